// PictureUtil: the web apps' picture helper. It takes a photo with the camera
// or a choice of album photos (through the photo grid), fits each to the
// upload size, writes it as JPEG at quality 0.5 and uploads the choice to the
// file server through the batch upload, reporting signed download addresses;
// it downloads pictures by token through the batch download; and it makes the
// gallery on a list of web picture addresses, acting as the gallery's photo
// source. One instance per process (getUtil); its lists last between calls:
// a choice can be uploaded later and the last upload's tokens downloaded by
// a call without tokens.
//
// Every local name made from outside text (a token, a web address) goes
// through the one sanitiser; a refused name writes nothing. Web pictures are
// stored under a digest of the whole address plus its extension, so equal
// last components of two hosts never share a file.
//
// ViewPicUtil names, finds and addresses the local files of picture messages.
//
// Main thread throughout; the album scan reports back on main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "files/file_batch.h"
#include "chat/pictures/picture_manager.h"
#include "chat/pictures/wo_al_asset.h"
#include "platform/media/ui/image_picker.h"
#include "platform/ui/image.h"

namespace platform::ui {
class ViewController;
}

namespace message {

class FGalleryViewController;

// A chosen picture: a camera picture's file path, or an album photo.
using PictureItem = std::variant<std::string, std::shared_ptr<WoALAsset>>;

// Both optional; main thread.
class PictureUtilDelegate {
 public:
  virtual ~PictureUtilDelegate() = default;
  virtual void didSelectPicture(const std::vector<PictureItem>& /*imageArray*/) {}
  virtual void didUploadPictureFinish(const std::vector<std::string>& /*addresses*/) {}
};

// The tag a preview entry carries before the web address.
inline constexpr char kPreviewH5ImageUrlTag[] = "PreviewH5ImageUrl";
// Camera pictures and prepared album pictures are written at this quality.
inline constexpr double kPictureUploadJpegQuality = 0.5;

class PictureUtil : public platform::media::ImagePickerDelegate,
                    public photosLibraryManagerDelegate,
                    public files::UploadFileDelegate,
                    public std::enable_shared_from_this<PictureUtil> {
 public:
  static std::shared_ptr<PictureUtil> getUtil();

  std::vector<PictureItem> imageArray;         // the last choice
  std::shared_ptr<PictureManager> pictureManager;
  std::vector<std::string> imageTokenArray;    // tokens of the last upload or given for download
  std::vector<std::string> previewImageArray;  // entries of the last web preview
  std::shared_ptr<FGalleryViewController> gallery;  // the last preview gallery
  std::shared_ptr<files::UploadFileUtil> uploadFileUtil;      // made at first use
  std::shared_ptr<files::DownloadFileUtil> downloadFileUtil;  // made at first use
  std::weak_ptr<PictureUtilDelegate> delegate;  // not owned

  // Take-photo, choose-photos and cancel, over the root screen. The caller
  // takes no part in it beyond asking.
  void presentSheet(platform::ui::ViewController* caller);
  // Alerts when the camera is refused or missing; else the camera picker.
  void getCameraPicture();
  // showCanNotAccessPhotos when the library is refused; else scans the album
  // and shows the photo grid with this helper as its opener.
  void selectExistingPicture();
  // The grid's choice: kept, "UploadPicFinished" posted, the delegate told.
  void showSelectedPic(const WoALAssetList& assets);
  // "请先选择图片" with nothing chosen; else prepares and uploads the choice.
  void uploadImage();
  // A non-empty list replaces the tokens; "请先上传图片" when none remain;
  // else every token is fetched to "<token>.jpg" of the received-files
  // folder (a token the sanitiser refuses is left out).
  void downloadImage(const std::optional<std::vector<std::string>>& tokens);
  // The gallery on these web addresses, kept in `gallery`, for the caller to
  // show; null for an empty list. It opens at the first address equal to
  // `curUrl` ignoring case, else at 0.
  std::shared_ptr<FGalleryViewController> previewImages(const std::vector<std::string>& urls,
                                                        std::string_view curUrl);

  // Preview entries ("PreviewH5ImageUrl|<address>").
  // The address when the entry splits on "|" into exactly two parts.
  static std::optional<std::string> getRealImageUrl(std::string_view entry);
  // "<md5 of the address>.<its extension, else png>"; none for an entry
  // without a real address.
  static std::optional<std::string> getPreviewImageLocalName(std::string_view entry);
  // The name's path in the received-files folder; none when refused.
  static std::optional<std::string> getPreviewImageLocalPath(std::string_view name);

  // As the gallery's photo source: every entry is a network picture, with
  // no thumbnail address and the entry itself for the full size.
  std::size_t numberOfPhotosForPhotoGallery() const { return previewImageArray.size(); }
  int photoGallerySourceTypeForPhotoAtIndex(std::size_t index) const;
  std::string photoGalleryUrlForPhotoSize(int size, std::size_t index) const;

  // ---- Callbacks ----
  void didFinishPickingMedia(platform::media::ImagePickerController& picker,
                             const platform::media::PickedMedia& info) override;
  void didCancel(platform::media::ImagePickerController& picker) override;
  void photosLibraryManagerPictureInfo(photosLibraryManager& manager, const WoALAssetList& items) override;
  void uploadFinish(files::UploadFileUtil& util,
                    const std::vector<std::shared_ptr<files::UploadFileObject>>& finished) override;

  // The picture address of a token: the file server's picture address, the
  // token (escaped as a query value) and the signed resumable query.
  static std::string pictureDownloadAddress(std::string_view token);
  static std::string smallPictureDownloadAddress(std::string_view token);
  // The upload size of a picture (talkSessionUtil's rule); the picture
  // scaled to it when both sides are positive, else itself.
  static platform::ui::Image fitForUpload(const platform::ui::Image& picture);

  void resetForTesting();

 private:
  PictureUtil();
  std::shared_ptr<PictureUtilDelegate> delegateNow() const { return delegate.lock(); }
  void openPhotoGrid(const WoALAssetList& items);

  // The grid's opener and the gallery's photo source, answering for this
  // helper.
  struct Roles;
  std::shared_ptr<Roles> roles_;
};

// Local files of picture messages; the message body holds the picture's
// file-server token. Picture type 2 is the full picture ("<body>.png"), 1
// the square thumbnail made on the phone ("square_<body>.png"), any other
// the small picture ("small<body>.png"). Names go through the one
// sanitiser: none for a body it refuses.
namespace ViewPicUtil {
std::optional<std::string> getPicNameWithMsgBody(std::string_view body, int picType);
std::optional<std::string> getPicPathWithMsgBody(std::string_view body, int picType);
// Read through the encrypted file store; null when there is none.
platform::ui::Image getPicWithMsgBody(std::string_view body, int picType);
// JPEG at quality 0.5; empty when it cannot be encoded.
std::vector<std::uint8_t> convertImageToData(const platform::ui::Image& image);
// The picture address for type 2, the small-picture address otherwise.
std::string getPicDownloadUrl(std::string_view body, int picType);
}  // namespace ViewPicUtil

}  // namespace message
