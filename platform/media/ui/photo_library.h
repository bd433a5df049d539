// The photo library: the camera roll ("saved photos") and albums, read from
// a fixture folder, and saving pictures and videos to the album.
//
// Folder layout: the files at the top are the camera roll in name order
// (".png", ".jpg", ".jpeg", ".gif" photos; ".mp4", ".mov" videos); each
// subfolder is an album of its own. Names are resolved with safeChild, so a
// link pointing out of the folder is skipped.
//
// Group enumeration answers on the main loop in a later turn, as the phone
// does, so a worker thread may post it to main and wait on a semaphore.
// Saves are recorded and complete on main with success or the scripted
// error.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/scripted.h"
#include "platform/ui/image.h"
#include "platform/value.h"

namespace platform::media {

// An error as the phone's libraries give it: a domain and a code.
struct MediaError {
  std::string domain;
  int code = 0;
  std::string description;
};

enum class AssetType { Photo, Video };

class Asset {
 public:
  Asset(std::string path, AssetType type, int id);
  AssetType type() const { return type_; }
  // "assets-library://asset/asset.<EXT>?id=<n>&ext=<EXT>"
  std::string url() const;
  const std::string& filePath() const { return path_; }
  Date date() const;
  ui::ImageOrientation orientation() const { return ui::ImageOrientation::Up; }
  // The square grid picture (75 points at the screen's scale, centre crop).
  // Null for a picture that cannot be decoded; a video gives its first frame,
  // which is none (no codec).
  ui::Image thumbnail() const;
  // Fitted into the screen's size; never enlarged.
  ui::Image fullScreenImage() const;
  ui::Image fullResolutionImage() const;
  // Seconds, for videos (from the movie header); 0 for photos.
  double duration() const;

 private:
  std::string path_;
  AssetType type_;
  int id_;
};

enum class AssetsFilter { AllPhotos, AllVideos, AllAssets };

// The phone's group-type bits.
enum AssetsGroupType : unsigned {
  kAssetsGroupAlbum = 1u << 0,
  kAssetsGroupSavedPhotos = 1u << 4,
  kAssetsGroupAll = 0xFFFFFFFFu,
};

class AssetsGroup {
 public:
  AssetsGroup(std::string name, AssetsGroupType type, std::vector<std::shared_ptr<Asset>> assets);
  const std::string& name() const { return name_; }
  AssetsGroupType type() const { return type_; }
  void setAssetsFilter(AssetsFilter f) { filter_ = f; }
  int numberOfAssets() const;
  // Synchronous, on the calling thread: each asset passing the filter with
  // its index; setting stop ends the walk.
  void enumerateAssets(const std::function<void(const std::shared_ptr<Asset>&, int index, bool& stop)>& fn) const;

 private:
  std::string name_;
  AssetsGroupType type_;
  std::vector<std::shared_ptr<Asset>> assets_;
  AssetsFilter filter_ = AssetsFilter::AllAssets;
};

// One save to the album, as recorded.
struct SavedMedia {
  AssetType type = AssetType::Photo;
  std::string path;  // videos: the file saved
  ui::Size imageSize;
  bool succeeded = false;
  double time = 0;
};

// Process-wide per-test settings.
class PhotoLibraryScript {
 public:
  static PhotoLibraryScript& shared();

  // The folder the library reads; empty: an empty library.
  void setFolder(std::string folder);
  std::string folder() const;
  // The next group enumeration reports this instead of groups.
  void failNextEnumeration(MediaError error);
  // The next enumerations never answer.
  void setEnumerationNeverAnswers(bool never);
  // The next save to the album fails with this.
  void failNextSave(MediaError error);
  std::vector<SavedMedia> saved() const;

  CallLog log;
  void resetForTesting();

  // For the library itself.
  std::optional<MediaError> takeEnumerationFailure();
  bool enumerationNeverAnswers() const;
  std::optional<MediaError> takeSaveFailure();
  void recordSave(SavedMedia s);

 private:
  PhotoLibraryScript() = default;
  mutable std::mutex mu_;
  std::string folder_;
  std::optional<MediaError> enumerationFailure_;
  bool never_ = false;
  std::optional<MediaError> saveFailure_;
  std::vector<SavedMedia> saved_;
};

class AssetsLibrary {
 public:
  using GroupBlock = std::function<void(const std::shared_ptr<AssetsGroup>& group, bool& stop)>;
  using FailureBlock = std::function<void(const MediaError&)>;

  // Any thread. On the main loop in a later turn: `block` with each group of
  // the asked types (the camera roll first, then albums by name), then once
  // with null; or `failure` with the scripted error.
  void enumerateGroups(unsigned types, GroupBlock block, FailureBlock failure);
  // The asset of a url() from this library, or null.
  std::shared_ptr<Asset> assetForURL(const std::string& url) const;
  // Saves a picture; completion(asset URL or "", error) on main.
  void writeImageToSavedPhotosAlbum(const ui::Image& image, const Dictionary& metadata,
                                    std::function<void(const std::string&, const std::optional<MediaError>&)> completion);
};

// The system's album functions.
// completion(error) on main; nothing asked when completion is empty is still
// recorded.
void imageWriteToSavedPhotosAlbum(const ui::Image& image,
                                  std::function<void(const std::optional<MediaError>&)> completion);
// A readable ".mp4"/".mov" file with a movie header.
bool videoAtPathIsCompatibleWithSavedPhotosAlbum(const std::string& path);
// completion(path, error) on main.
void saveVideoAtPathToSavedPhotosAlbum(
    const std::string& path, std::function<void(const std::string&, const std::optional<MediaError>&)> completion);

}  // namespace platform::media
