/*
 * Presents a folder of media files as a photo library and simulates saving to it. Each enumeration
 * or URL lookup scans the folder afresh and builds new groups and assets, so nothing is cached
 * between calls. Saves write no file: they add a record to the shared script and answer later.
 * That script also holds the folder and the scripted failures, which are consumed when a request
 * is made, not when its answer is delivered.
 */
#include "platform/media/ui/photo_library.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/media/movie_file.h"
#include "platform/ui/window.h"

namespace platform::media {
namespace {

constexpr double kThumbnailPoints = 75;

// Lower-cased text after the last dot: "a.b.PNG" gives "png", while "photo" and "photo." both give
// "". The unsigned char parameter matters because std::tolower is undefined for negative values.
std::string extensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// Goes by the extension alone and never opens the file, so a damaged picture still becomes an
// asset and fails only when decoded.
std::optional<AssetType> typeOf(const std::string& name) {
  const std::string ext = extensionOf(name);
  if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif") return AssetType::Photo;
  if (ext == "mp4" || ext == "mov") return AssetType::Video;
  return std::nullopt;
}

// The media files of one folder, in name order.
std::vector<std::shared_ptr<Asset>> assetsIn(const std::string& folder, int& nextId) {
  // nextId is shared by the whole scan and advances only for media files, so ids stay unique
  // across folders. A folder that cannot be listed gives no assets.
  std::vector<std::shared_ptr<Asset>> out;
  auto names = listFolder(folder);
  if (!names.ok()) return out;
  for (const auto& name : names.value()) {
    auto path = safeChild(folder, name);
    if (!path.ok() || isFolder(path.value())) continue;
    if (auto type = typeOf(name)) out.push_back(std::make_shared<Asset>(path.value(), *type, nextId++));
  }
  return out;
}

std::vector<std::shared_ptr<AssetsGroup>> scanLibrary(unsigned types) {
  std::vector<std::shared_ptr<AssetsGroup>> groups;
  const std::string folder = PhotoLibraryScript::shared().folder();
  if (folder.empty() || !isFolder(folder)) return groups;
  int nextId = 1;
  // The camera roll is scanned even when it was not asked for, because its files use up the first
  // ids. With three files there, the first album asset is number 4 whatever the types are, so a
  // URL from an albums-only enumeration still matches in assetForURL(). The ids hold only while
  // the folder's contents stay the same.
  auto roll = assetsIn(folder, nextId);
  if (types & kAssetsGroupSavedPhotos) {
    groups.push_back(std::make_shared<AssetsGroup>("Camera Roll", kAssetsGroupSavedPhotos, std::move(roll)));
  }
  auto names = listFolder(folder);
  if (!names.ok()) return groups;
  for (const auto& name : names.value()) {
    auto path = safeChild(folder, name);
    if (!path.ok() || !isFolder(path.value())) continue;
    auto assets = assetsIn(path.value(), nextId);
    if (types & kAssetsGroupAlbum) {
      groups.push_back(std::make_shared<AssetsGroup>(name, kAssetsGroupAlbum, std::move(assets)));
    }
  }
  return groups;
}

ui::Image decoded(const std::string& path) {
  auto image = ui::Image::load(path);
  return image.ok() ? image.value() : ui::Image();
}

std::string upperExtension(const std::string& path) {
  std::string ext = extensionOf(path);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext;
}

// Takes the scripted failure at once, so of two saves in a row the first one gets it. The record
// is made before the answer is queued, so a completion already finds its own save in saved(),
// failed or not.
template <class Fn>
void recordSaveAndAnswer(SavedMedia s, Fn answer) {
  auto failure = PhotoLibraryScript::shared().takeSaveFailure();
  s.succeeded = !failure;
  s.time = wallNow();
  PhotoLibraryScript::shared().recordSave(s);
  answerLater([answer = std::move(answer), failure] { answer(failure); });
}

}  // namespace

// ---- Asset -----------------------------------------------------------------------

Asset::Asset(std::string path, AssetType type, int id) : path_(std::move(path)), type_(type), id_(id) {}

// The id is the asset's place in the scan: a ".jpeg" file with id 3 ends in
// "asset.JPEG?id=3&ext=JPEG". assetForURL() compares the whole string, so a change of format here
// affects lookups too.
std::string Asset::url() const {
  const std::string ext = upperExtension(path_);
  return "assets-library://asset/asset." + ext + "?id=" + std::to_string(id_) + "&ext=" + ext;
}

Date Asset::date() const {
  auto attrs = itemAttributes(path_);
  return attrs.ok() ? attrs.value().modified : Date{};
}

ui::Image Asset::thumbnail() const {
  if (type_ != AssetType::Photo) return ui::Image();
  const ui::Image full = decoded(path_);
  if (full.isNull()) return full;
  const int side = std::min(full.pixelWidth(), full.pixelHeight());
  // Centre crop in pixels: a 400 × 300 picture has side 300 and is cut from x = 50, y = 0.
  auto square = full.cropped(ui::Rect((full.pixelWidth() - side) / 2, (full.pixelHeight() - side) / 2, side, side));
  if (!square.ok()) return ui::Image();
  return square.value().resized(ui::Size(kThumbnailPoints, kThumbnailPoints), ui::Screen::scale());
}

ui::Image Asset::fullScreenImage() const {
  if (type_ != AssetType::Photo) return ui::Image();
  const ui::Image full = decoded(path_);
  if (full.isNull()) return full;
  const ui::Size screen = ui::Screen::bounds().size;
  const double scale = ui::Screen::scale();
  // Works in pixels and takes the tighter side. On a 320 × 480 point screen at scale 2 (640 × 960
  // pixels), a 1280 × 960 photo gets min(1, 0.5, 1) = 0.5 and becomes 1280 × 0.5 / 2 = 320 by 240
  // points. The null check above keeps the divisors from being zero.
  const double fit = std::min({1.0, screen.width * scale / full.pixelWidth(), screen.height * scale / full.pixelHeight()});
  if (fit >= 1.0) return full.withScale(scale);
  return full.resized(ui::Size(full.pixelWidth() * fit / scale, full.pixelHeight() * fit / scale), scale);
}

ui::Image Asset::fullResolutionImage() const { return type_ == AssetType::Photo ? decoded(path_) : ui::Image(); }

double Asset::duration() const { return type_ == AssetType::Video ? movieDuration(path_) : 0; }

// ---- AssetsGroup -----------------------------------------------------------------

AssetsGroup::AssetsGroup(std::string name, AssetsGroupType type, std::vector<std::shared_ptr<Asset>> assets)
    : name_(std::move(name)), type_(type), assets_(std::move(assets)) {}

// Counts through enumerateAssets(), so the filter applies and the count agrees with the indexes
// handed out there.
int AssetsGroup::numberOfAssets() const {
  int n = 0;
  enumerateAssets([&](const std::shared_ptr<Asset>&, int, bool&) { ++n; });
  return n;
}

void AssetsGroup::enumerateAssets(
    const std::function<void(const std::shared_ptr<Asset>&, int index, bool& stop)>& fn) const {
  int index = 0;
  for (const auto& a : assets_) {
    if (filter_ == AssetsFilter::AllPhotos && a->type() != AssetType::Photo) continue;
    if (filter_ == AssetsFilter::AllVideos && a->type() != AssetType::Video) continue;
    bool stop = false;
    // The index counts only assets that pass the filter: photo, video, photo under AllPhotos gives
    // 0 and 1.
    fn(a, index++, stop);
    if (stop) return;
  }
}

// ---- Script -----------------------------------------------------------------------

PhotoLibraryScript& PhotoLibraryScript::shared() {
  static PhotoLibraryScript* s = new PhotoLibraryScript();  // leaked: answers in flight refer to it
  return *s;
}

void PhotoLibraryScript::setFolder(std::string folder) {
  std::lock_guard<std::mutex> lock(mu_);
  folder_ = std::move(folder);
}
std::string PhotoLibraryScript::folder() const {
  std::lock_guard<std::mutex> lock(mu_);
  return folder_;
}
void PhotoLibraryScript::failNextEnumeration(MediaError error) {
  std::lock_guard<std::mutex> lock(mu_);
  // There is one slot, so a second call before the next enumeration replaces the first error.
  enumerationFailure_ = std::move(error);
}
void PhotoLibraryScript::setEnumerationNeverAnswers(bool never) {
  std::lock_guard<std::mutex> lock(mu_);
  never_ = never;
}
void PhotoLibraryScript::failNextSave(MediaError error) {
  std::lock_guard<std::mutex> lock(mu_);
  saveFailure_ = std::move(error);
}
std::vector<SavedMedia> PhotoLibraryScript::saved() const {
  std::lock_guard<std::mutex> lock(mu_);
  return saved_;
}
std::optional<MediaError> PhotoLibraryScript::takeEnumerationFailure() { return takeOnce(mu_, enumerationFailure_); }
bool PhotoLibraryScript::enumerationNeverAnswers() const {
  std::lock_guard<std::mutex> lock(mu_);
  return never_;
}
std::optional<MediaError> PhotoLibraryScript::takeSaveFailure() { return takeOnce(mu_, saveFailure_); }
void PhotoLibraryScript::recordSave(SavedMedia s) {
  std::lock_guard<std::mutex> lock(mu_);
  saved_.push_back(std::move(s));
}
void PhotoLibraryScript::resetForTesting() {
  log.clear();
  std::lock_guard<std::mutex> lock(mu_);
  folder_.clear();
  enumerationFailure_.reset();
  never_ = false;
  saveFailure_.reset();
  saved_.clear();
}

// ---- AssetsLibrary ------------------------------------------------------------------

void AssetsLibrary::enumerateGroups(unsigned types, GroupBlock block, FailureBlock failure) {
  auto& script = PhotoLibraryScript::shared();
  script.log.record("enumerateGroups", std::to_string(types));
  // Checked before the failure is taken, so a scripted failure stays pending while enumerations
  // are silenced.
  if (script.enumerationNeverAnswers()) return;
  if (auto error = script.takeEnumerationFailure()) {
    answerLater([failure = std::move(failure), e = *error] {
      if (failure) failure(e);
    });
    return;
  }
  // The scan runs inside the later turn and sees the folder as it is then. An empty library yields
  // just the closing null call; a block that sets stop gets no closing call.
  answerLater([types, block = std::move(block)] {
    bool stop = false;
    for (const auto& g : scanLibrary(types)) {
      if (block) block(g, stop);
      if (stop) return;
    }
    if (block) block(nullptr, stop);
  });
}

// Scans on the calling thread. The result is a new object, so compare it with an enumerated asset
// by URL, not by pointer.
std::shared_ptr<Asset> AssetsLibrary::assetForURL(const std::string& url) const {
  for (const auto& g : scanLibrary(kAssetsGroupAll)) {
    std::shared_ptr<Asset> found;
    g->enumerateAssets([&](const std::shared_ptr<Asset>& a, int, bool& stop) {
      if (a->url() == url) {
        found = a;
        stop = true;
      }
    });
    if (found) return found;
  }
  return nullptr;
}

void AssetsLibrary::writeImageToSavedPhotosAlbum(
    const ui::Image& image, const Dictionary& /*metadata*/,
    std::function<void(const std::string&, const std::optional<MediaError>&)> completion) {
  PhotoLibraryScript::shared().log.record("writeImageToSavedPhotosAlbum");
  SavedMedia s;
  s.imageSize = image.size();
  // Counted before this save is recorded, so the first is "saved-1"; failed saves take a number
  // too. Such an id is never a scan number, so assetForURL() does not find these URLs.
  const std::size_t n = PhotoLibraryScript::shared().saved().size() + 1;
  recordSaveAndAnswer(s, [completion = std::move(completion), n](const std::optional<MediaError>& e) {
    if (completion) completion(e ? "" : "assets-library://asset/asset.JPG?id=saved-" + std::to_string(n) + "&ext=JPG", e);
  });
}

void imageWriteToSavedPhotosAlbum(const ui::Image& image,
                                  std::function<void(const std::optional<MediaError>&)> completion) {
  PhotoLibraryScript::shared().log.record("imageWriteToSavedPhotosAlbum");
  SavedMedia s;
  s.imageSize = image.size();
  recordSaveAndAnswer(s, [completion = std::move(completion)](const std::optional<MediaError>& e) {
    if (completion) completion(e);
  });
}

// The extension is tested first, so movieDuration() runs only for video names; a length of 0 is
// refused.
bool videoAtPathIsCompatibleWithSavedPhotosAlbum(const std::string& path) {
  const auto type = typeOf(path);
  return type == AssetType::Video && movieDuration(path) > 0;
}

void saveVideoAtPathToSavedPhotosAlbum(
    const std::string& path, std::function<void(const std::string&, const std::optional<MediaError>&)> completion) {
  PhotoLibraryScript::shared().log.record("saveVideoAtPathToSavedPhotosAlbum");
  SavedMedia s;
  s.type = AssetType::Video;
  s.path = path;
  recordSaveAndAnswer(s, [completion = std::move(completion), path](const std::optional<MediaError>& e) {
    // The path is handed back on failure as well, so callers must look at the error to tell the
    // outcome.
    if (completion) completion(path, e);
  });
}

}  // namespace platform::media
