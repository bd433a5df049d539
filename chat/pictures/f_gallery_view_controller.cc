/*
 * Shows a set of pictures as side-by-side zoomable pages and lets the user save, forward or use
 * one as a chat background. The controller builds one page per picture when its view loads, and
 * makes a loader for a page the first time that page or a near neighbour is shown. A loader reads
 * a local file or downloads an address, then reports to the controller's Private object, which
 * finds the page by the loader's tag, so tag, page position and loader key must stay the same
 * index. Private outlives neither duty nor controller by accident: its owner pointer is cleared on
 * destruction and callbacks check it. The source must be set before the view loads, because the
 * pictures are counted once there.
 */
#include "chat/pictures/f_gallery_view_controller.h"

#include <algorithm>
#include <cmath>

#include "chat/display_pic_view_controller.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/build_switches.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/display_formats.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "chat/forwarding_screen.h"
#include "chat/pictures/picture_util.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/clock.h"
#include "platform/device_profile.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/media/ui/photo_library.h"
#include "platform/media/ui/photo_views.h"
#include "platform/runloop.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "platform/user_defaults.h"
#include "settings/chat_background_util.h"
#include "store/conv_record.h"

namespace message {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;
using foundation::StringUtil::getDisplayFileSize;

namespace {

// Addresses starting with this are not fetched as they stand: PictureUtil turns them into the real
// address and into a local name.
constexpr const char* kGalleryPreviewPrefix = "PreviewH5ImageUrl";
constexpr const char* kGalleryServicePrefix = "PublicServiceMessage";
constexpr const char* kGalleryMissingPhoto = "nonexistentPhoto.jpg";
constexpr const char* kGalleryProgressFormat = "正在下载%@/%@";
constexpr const char* kGalleryChatBackgroundChanged = "is_chat_backgroud_change";
constexpr double kGalleryTimeout = 60;
// Seconds a single tap waits before it is reported, which leaves time for a second tap to cancel
// it and zoom instead.
constexpr double kGalleryTapDelay = 0.5;
constexpr double kGalleryMaxZoom = 3;
constexpr ui::Color kGalleryProgressColor = ui::Color::rgb255(41, 163, 230);

bool galleryStartsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix simply compares
  // unequal: "Pre" against "PreviewH5ImageUrl" gives false.
  return text.substr(0, prefix.size()) == prefix;
}

// The path of an outside name in the received-files folder; "" when the
// sanitiser refuses it.
std::string galleryStorePath(const std::string& name) {
  // An empty result means "no file" to the callers: reads give a null image and saves are skipped.
  if (name.empty()) return {};
  auto path = platform::safeOutsideChild(foundation::StringUtil::newRcvFilePath(), name);
  if (!path) {
    foundation::LogUtil::debug("FGalleryPhoto: refused local name " + name);
    return {};
  }
  return *path;
}

// A picture stored through the encrypted file store; null when absent or not
// a picture.
ui::Image galleryReadStored(const std::string& path) {
  // A missing file, an empty one and undecodable bytes all end as the same null image, so callers
  // test isNull() and cannot tell the cases apart.
  if (path.empty()) return {};
  std::optional<platform::Data> bytes = files::EncryptFileManege::getDataWithPath(path);
  if (!bytes || bytes->empty()) return {};
  auto image = ui::Image::decode(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
  return image ? *image : ui::Image();
}

// Only the file server is sent its "vovidezo" header.
bool galleryIsFileServerHost(const platform::Url& url) {
  // Compares host and port of a parsed address with the configured file server. Only the
  // configured name is lowered here, so url.host has to be in lower case already to match. Without
  // a configured host nothing matches.
  auto& servers = foundation::ServerConfig::shareServerConfig();
  const std::optional<std::string> host = servers.getFileServer();
  if (!host || host->empty()) return false;
  std::string lowered = *host;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lowered != url.host) return false;
  const int port = servers.fileServerPort();
  // A configured port of 0 or less accepts any port. With 8080 configured, an address whose
  // effective port is 443 is refused even on the same host.
  return port <= 0 || port == url.effectivePort();
}

// The platform's activity counter, so other users of the indicator keep it.
void galleryNetworkActivity(int delta) {
  // Only the sign of delta counts: a positive one begins a single activity, anything else ends
  // one. Each begin needs exactly one end, which GalleryLoad ensures with its counted flag.
  if (delta > 0) {
    platform::Application::shared().beginNetworkActivity();
  } else {
    platform::Application::shared().endNetworkActivity();
  }
}

}  // namespace

// ===========================================================================
// FGalleryPhoto

namespace {

// One load (thumbnail or full size) of a loader.
struct GalleryLoad {
  // Held so that stop() can cancel the request; it stays null for local reads, which cannot be
  // cancelled and are dropped by generation instead.
  std::shared_ptr<platform::HttpTask> task;
  platform::Data data;
  bool counted = false;  // counted in the activity indicator
  // Bumped by each stop, so a local read finishing later is dropped.
  int generation = 0;

  // Counts the load in the activity indicator at its first chunk, so a request still waiting for
  // its body does not show there.
  void append(const platform::Data& chunk) {
    if (!counted) {
      counted = true;
      galleryNetworkActivity(+1);
    }
    data.insert(data.end(), chunk.begin(), chunk.end());
  }
  // The bytes received; the load is over.
  platform::Data finish() {
    // Ends a load that completed. Unlike stop() it leaves generation alone, since there is no late
    // result to drop.
    task.reset();
    uncount();
    platform::Data bytes = std::move(data);
    // A moved-from container has no promised content, so it is cleared explicitly before the next
    // load appends to it.
    data.clear();
    return bytes;
  }
  // Abandons the load in whatever state it is. A second call finds no task and nothing counted, so
  // unloading an idle loader does no harm beyond raising generation.
  void stop() {
    if (task) task->cancel();
    task.reset();
    uncount();
    ++generation;
    data.clear();
  }
  // The flag makes this a no-op for a load that was never counted, which keeps the begin and end
  // calls paired.
  void uncount() {
    if (counted) galleryNetworkActivity(-1);
    counted = false;
  }
};

// A GET of a picture address, or none for an address that is not http or
// https (nothing else is ever fetched). The memory cache answers alone
// when it holds the answer.
std::optional<platform::HttpRequest> galleryPictureRequest(const std::string& address, bool fileServerHeader) {
  platform::HttpRequest request;
  // Escaping comes before parsing, so the scheme and host checked below belong to the very text
  // that will be requested.
  request.url = platform::percentEscape(address, platform::PercentSet::LegacyUrlKeepEscapes);
  request.timeoutSeconds = kGalleryTimeout;
  // Caps the body, which is collected in memory as a whole before it is decoded.
  request.maxBodyBytes = FGalleryPhoto::kMaxPictureBytes;
  const auto parsed = platform::parseUrl(request.url);
  if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https")) {
    foundation::LogUtil::debug("FGalleryPhoto: not an http address");
    return std::nullopt;
  }
  // Both conditions are needed: the caller asks for the header (full-size loads do, thumbnails do
  // not) and the address must lead to the configured file server.
  if (fileServerHeader && galleryIsFileServerHost(*parsed)) request.headers.set("vovidezo", "vovidezo");
  request.cachePolicy = platform::HttpCachePolicy::UseMemoryCache;
  return request;
}

ui::Image galleryDecode(const platform::Data& bytes) {
  auto image = ui::Image::decode(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  return image ? *image : ui::Image();
}

}  // namespace

// The two loads are independent: stopping or unloading the thumbnail leaves a running full-size
// download untouched, and the reverse.
struct FGalleryPhoto::Private {
  GalleryLoad thumb;
  GalleryLoad full;
};

FGalleryPhoto::FGalleryPhoto() : p_(std::make_unique<Private>()) {}

// Cancels what still runs and gives back any count in the activity indicator. The callbacks hold
// weak pointers, so one that comes later finds no loader and returns.
FGalleryPhoto::~FGalleryPhoto() {
  p_->thumb.stop();
  p_->full.stop();
}

// Makes a loader whose two strings are addresses. It has to live in a shared_ptr, because the
// loads take weak_from_this() for their callbacks.
std::shared_ptr<FGalleryPhoto> FGalleryPhoto::initWithThumbnailUrl(std::string thumbUrl, std::string fullsizeUrl,
                                                                   std::weak_ptr<FGalleryPhotoDelegate> delegate) {
  std::shared_ptr<FGalleryPhoto> photo(new FGalleryPhoto());
  photo->useNetwork_ = true;
  photo->thumbUrl_ = std::move(thumbUrl);
  photo->fullsizeUrl_ = std::move(fullsizeUrl);
  photo->delegate_ = std::move(delegate);
  return photo;
}

std::shared_ptr<FGalleryPhoto> FGalleryPhoto::initWithThumbnailPath(std::string thumbPath, std::string fullsizePath,
                                                                    std::weak_ptr<FGalleryPhotoDelegate> delegate) {
  std::shared_ptr<FGalleryPhoto> photo(new FGalleryPhoto());
  // With this flag off, thumbUrl_ and fullsizeUrl_ hold file paths instead of addresses, and the
  // two store paths below come out empty.
  photo->useNetwork_ = false;
  photo->thumbUrl_ = std::move(thumbPath);
  photo->fullsizeUrl_ = std::move(fullsizePath);
  photo->delegate_ = std::move(delegate);
  return photo;
}

std::string FGalleryPhoto::thumbnailPhotoPath() const {
  if (!useNetwork_ || thumbUrl_.empty()) return {};
  // The "small" prefix keeps a thumbnail apart from a full picture with the same key: key k1 gives
  // smallk1.png here and k1.png in fullPhotoPath().
  return galleryStorePath("small" + foundation::StringUtil::getKeyStrOfPicUrl(thumbUrl_) + ".png");
}

// Where the downloaded full picture is stored, chosen by the form of the address: preview pictures
// have their own name and folder, others go to the received-files folder by key. Both reading and
// saving use this method, so a change here leaves earlier stored pictures unfound.
std::string FGalleryPhoto::fullPhotoPath() const {
  if (!useNetwork_ || fullsizeUrl_.empty()) return {};
  if (galleryStartsWith(fullsizeUrl_, kGalleryPreviewPrefix)) {
    const auto name = PictureUtil::getPreviewImageLocalName(fullsizeUrl_);
    if (!name) return {};
    return PictureUtil::getPreviewImageLocalPath(*name).value_or(std::string());
  }
  // Service-account pictures are stored by their message record, which
  // this build cannot find from the address yet: only a loaded copy shows.
  if (galleryStartsWith(fullsizeUrl_, kGalleryServicePrefix)) return {};
  return galleryStorePath(foundation::StringUtil::getKeyStrOfPicUrl(fullsizeUrl_) + ".png");
}

// Looks in memory first, then in the store. What is read from the store is not kept in thumbnail_,
// so repeated calls read and decode the file again.
ui::Image FGalleryPhoto::getLocalThumbImage() {
  if (thumbUrl_.empty()) return {};
  if (!thumbnail_.isNull()) return thumbnail_;
  return galleryReadStored(thumbnailPhotoPath());
}

// Works without starting a load. For a local loader the store path is empty, so this stays null
// until loadFullsize() has filled fullsize_.
ui::Image FGalleryPhoto::getLocalFullImage() {
  if (!fullsize_.isNull()) return fullsize_;
  return galleryReadStored(fullPhotoPath());
}

namespace {

// The file a local load reads: the path as given when it exists, else the
// same name inside the application bundle.
std::string galleryLocalFile(const std::string& path) {
  if (platform::pathExists(path)) return path;
  // Only the last path component is looked up in the bundle, split at its last dot: a missing
  // /tmp/a/logo.big.png is searched as resource "logo.big" of type "png". A name without a dot is
  // searched with an empty type.
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  auto bundle = platform::Bundle::main();
  if (!bundle || name.empty()) return path;
  auto found = dot == std::string::npos ? bundle->pathForResource(name, "")
                                        : bundle->pathForResource(name.substr(0, dot), name.substr(dot + 1));
  // When the bundle has no such file either, the path comes back unchanged and the read that
  // follows ends with a null image.
  return found.value_or(path);
}

// Reads and decodes a local picture on a thread of its own, then runs `done`
// on the main thread, the reading thread waiting for it.
void galleryReadLocal(std::string path, std::function<void(ui::Image)> done) {
  // Both arguments are moved into the thread's own closure, so nothing refers to the caller's
  // variables once this returns.
  platform::Thread::detach("FGalleryPhoto load", [path = std::move(path), done = std::move(done)] {
    const std::string file = galleryLocalFile(path);
    ui::Image image;
    if (auto loaded = ui::Image::load(file)) {
      image = *loaded;
    } else {
      // A received picture kept through the encrypted file store opens only
      // there.
      image = galleryReadStored(file);
    }
    // The capture by reference is sound because this thread stays blocked until done has returned,
    // so image lives long enough.
    platform::runOnMainAndWait([&] { done(std::move(image)); });
  });
}

}  // namespace

void FGalleryPhoto::loadThumbnail() {
  // Repeated calls are dropped while a load runs and after one has ended. unloadThumbnail() clears
  // both flags and so allows a new try.
  if (thumbUrl_.empty() || isThumbLoading_ || hasThumbLoaded_) return;
  auto delegate = delegate_.lock();
  std::weak_ptr<FGalleryPhoto> weak = weak_from_this();
  if (!useNetwork_) {
    if (delegate) delegate->galleryPhotoWillLoadThumbnailFromPath(*this, thumbUrl_);
    isThumbLoading_ = true;
    // Remembered before the read starts. If the read begins at generation 0 and unloadThumbnail()
    // raises it to 1, the result carrying 0 is ignored, even when a newer read is already under
    // way.
    const int generation = p_->thumb.generation;
    galleryReadLocal(thumbUrl_, [weak, generation](ui::Image image) {
      auto self = weak.lock();
      if (!self || generation != self->p_->thumb.generation) return;
      self->thumbnail_ = std::move(image);
      self->isThumbLoading_ = false;
      // Set for a null image too, so an unreadable file is not read again until the thumbnail is
      // unloaded.
      self->hasThumbLoaded_ = true;
      if (auto d = self->delegate_.lock()) d->galleryPhotoDidLoadThumbnail(*self, self->thumbnail_);
    });
    return;
  }
  if (delegate) delegate->galleryPhotoWillLoadThumbnailFromUrl(*this, thumbUrl_);
  isThumbLoading_ = true;
  std::optional<platform::HttpRequest> request = galleryPictureRequest(thumbUrl_, false);
  if (!request) {
    // Resets the loading flag before the delegate hears of the failure; without it a later
    // loadThumbnail() would return at once.
    unloadThumbnail();
    if (auto d = delegate_.lock()) d->galleryPhotoDidFailWithError(*this, platform::HttpError::BadUrl);
    return;
  }
  platform::HttpCallbacks callbacks;
  callbacks.onResponseHeaders = [weak](const platform::HttpResponse& head) {
    if (auto self = weak.lock()) {
      self->thumbStatus_ = head.status;
      // A new response head starts the body afresh, so bytes of an earlier response never mix with
      // the ones that follow.
      self->p_->thumb.data.clear();
    }
  };
  callbacks.onData = [weak](const platform::Data& chunk) {
    if (auto self = weak.lock()) self->p_->thumb.append(chunk);
  };
  callbacks.onFinish = [weak](const platform::HttpResponse& response) {
    auto self = weak.lock();
    if (!self) return;
    self->thumbStatus_ = response.status;
    // Taking the bytes out also drops the task and the activity count, which must happen whatever
    // the status turns out to be.
    const platform::Data bytes = self->p_->thumb.finish();
    self->isThumbLoading_ = false;
    // The load counts as done even for a status such as 404: image stays null, the delegate is
    // told, and no further request goes out until an unload.
    self->hasThumbLoaded_ = true;
    const ui::Image image = response.status == 200 ? galleryDecode(bytes) : ui::Image();
    // An error page or a body that is no picture must not become the
    // thumbnail for good.
    const std::string path = self->thumbnailPhotoPath();
    // The bytes are stored as received, without encoding them again, so the next
    // getLocalThumbImage() after an unload decodes the same data.
    if (!image.isNull() && !path.empty()) files::EncryptFileManege::saveFileWithPath(path, bytes);
    self->thumbnail_ = image;
    if (auto d = self->delegate_.lock()) d->galleryPhotoDidLoadThumbnail(*self, self->thumbnail_);
  };
  callbacks.onFailure = [weak](const platform::HttpResponse& response) {
    auto self = weak.lock();
    if (!self) return;
    self->unloadThumbnail();
    if (auto d = self->delegate_.lock()) d->galleryPhotoDidFailWithError(*self, response.error);
  };
  // The request was checked for a value above and is moved away here, so it must not be used after
  // this line.
  p_->thumb.task = platform::HttpClient::shared().start(std::move(*request), std::move(callbacks));
}

// Loads the full picture from file or network. The network path announces itself first, which lets
// the delegate show a thumbnail and progress, then reports head, chunks and end. Every way out
// resets or completes the flags before the delegate gets the final message.
void FGalleryPhoto::loadFullsize() {
  if (isFullsizeLoading_ || hasFullsizeLoaded_) return;
  std::weak_ptr<FGalleryPhoto> weak = weak_from_this();
  if (!useNetwork_) {
    // A local full-size load is announced through the thumbnail's path message; the gallery
    // answers it by starting the page's spinner.
    if (auto d = delegate_.lock()) d->galleryPhotoWillLoadThumbnailFromPath(*this, fullsizeUrl_);
    isFullsizeLoading_ = true;
    const int generation = p_->full.generation;
    galleryReadLocal(fullsizeUrl_, [weak, generation](ui::Image image) {
      auto self = weak.lock();
      // Same check as for thumbnails: an unload since the start of the read has raised the
      // generation, so this picture is no longer wanted.
      if (!self || generation != self->p_->full.generation) return;
      self->fullsize_ = std::move(image);
      self->isFullsizeLoading_ = false;
      self->hasFullsizeLoaded_ = true;
      if (auto d = self->delegate_.lock()) d->galleryPhotoDidLoadFullsize(*self, self->fullsize_);
    });
    return;
  }
  // realUrl is what gets requested, while fullsizeUrl_ stays as given, because the stored name and
  // the prefix tests depend on it.
  std::string realUrl = fullsizeUrl_;
  if (galleryStartsWith(fullsizeUrl_, kGalleryPreviewPrefix)) {
    auto real = PictureUtil::getRealImageUrl(fullsizeUrl_);
    // Leaves without a delegate call and before any flag is set, so the loader still counts as
    // idle and a later call tries again.
    if (!real || !PictureUtil::getPreviewImageLocalName(fullsizeUrl_)) return;
    realUrl = *real;
  }
  // Marked first: announcing starts the thumbnail, whose failure must find
  // the picture loading.
  isFullsizeLoading_ = true;
  if (auto d = delegate_.lock()) d->galleryPhotoWillLoadFullsizeFromUrl(*this, fullsizeUrl_);

  std::optional<platform::HttpRequest> request = galleryPictureRequest(realUrl, true);
  if (!request) {
    // Must come before the failure message: the gallery ignores a failure while
    // isFullsizeLoading() is true, so the missing-picture image would not appear and the progress
    // bar would stay.
    unloadFullsize();
    if (auto d = delegate_.lock()) d->galleryPhotoDidFailWithError(*this, platform::HttpError::BadUrl);
    return;
  }
  // Decided now and captured by value for onFinish: preview pictures are stored in their own size,
  // all others may be scaled down first.
  const bool chatPicture = !galleryStartsWith(fullsizeUrl_, kGalleryPreviewPrefix);

  platform::HttpCallbacks callbacks;
  callbacks.onResponseHeaders = [weak](const platform::HttpResponse& head) {
    auto self = weak.lock();
    if (!self) return;
    self->fullsizeStatus_ = head.status;
    self->p_->full.data.clear();
    const std::string length = head.headers.value("Content-Length");
    // Without the header the length is -1. The gallery then keeps the bar at zero and shows the
    // expected size as 0, while the received bytes still count up.
    self->expectedContentLength_ = length.empty() ? -1 : std::strtoll(length.c_str(), nullptr, 10);
    self->currentContentLength_ = 0;
    if (auto d = self->delegate_.lock()) d->galleryPhotoDidReceiveResponse(*self, head);
  };
  callbacks.onData = [weak](const platform::Data& chunk) {
    auto self = weak.lock();
    if (!self) return;
    self->p_->full.append(chunk);
    // Taken from the collected data, so it is the running total and not the chunk: chunks of 300
    // and 200 bytes report 300 and then 500.
    self->currentContentLength_ = static_cast<std::int64_t>(self->p_->full.data.size());
    if (auto d = self->delegate_.lock()) d->galleryPhotoDidReceiveDataCurrentContentLength(*self, self->currentContentLength_);
  };
  callbacks.onFinish = [weak, chatPicture](const platform::HttpResponse& response) {
    auto self = weak.lock();
    if (!self) return;
    // Emptied before the status test, so that the failure path too starts from a finished load.
    const platform::Data bytes = self->p_->full.finish();
    self->fullsizeStatus_ = response.status;
    if (response.status != 200) {
      // Clears the loading flag first, for otherwise the gallery would take the failure for one of
      // the thumbnail and keep showing progress.
      self->unloadFullsize();
      // HttpError::None because the transfer itself worked; the reason is in the status kept in
      // fullsizeStatus_.
      if (auto d = self->delegate_.lock()) d->galleryPhotoDidFailWithError(*self, platform::HttpError::None);
      return;
    }
    self->isFullsizeLoading_ = false;
    self->hasFullsizeLoaded_ = true;
    const ui::Image image = galleryDecode(bytes);
    const std::string path = self->fullPhotoPath();
    // A body that does not decode is not stored, so it cannot hide a good picture on later visits.
    // An empty path means the address has no place in the store, and the picture lives in memory
    // only.
    if (!image.isNull() && !path.empty()) {
      ui::Image stored = image;
      if (chatPicture) {
        const ui::Size crop = chat::talkSessionUtil::getImageSizeAfterCrop(image.size());
        // Only the stored copy is scaled; fullsize_ keeps the decoded picture. A picture shown
        // right after its download can therefore be larger than the same one read back later. A
        // crop size without area leaves the copy as it is.
        if (crop.width > 0 && crop.height > 0) stored = foundation::ImageUtil::scaledImage(image, crop, 3);
      }
      // The bytes are JPEG even where the path ends in .png, so a reader has to go by the content
      // and not by the extension.
      if (auto jpeg = stored.encodeJpeg(1.0)) {
        files::EncryptFileManege::saveFileWithPath(path, platform::Data(jpeg->begin(), jpeg->end()));
      }
    }
    self->fullsize_ = image;
    // The order of these two messages matters. The first hides progress and placeholder, the
    // second shows the picture or, for a null one, brings the placeholder back with the
    // missing-picture image. Swapped, that image would be hidden again at once.
    if (auto d = self->delegate_.lock()) d->galleryPhotoDidFinishLoadingData(*self);
    // The delegate is locked anew because the first message may have led to its release.
    if (auto d = self->delegate_.lock()) d->galleryPhotoDidLoadFullsize(*self, self->fullsize_);
  };
  callbacks.onFailure = [weak](const platform::HttpResponse& response) {
    auto self = weak.lock();
    if (!self) return;
    // Unloading before reporting lets the gallery see that the picture itself failed, and lets
    // loadFullsize() run again later.
    self->unloadFullsize();
    if (auto d = self->delegate_.lock()) d->galleryPhotoDidFailWithError(*self, response.error);
  };
  p_->full.task = platform::HttpClient::shared().start(std::move(*request), std::move(callbacks));
}

// Returns the thumbnail to its unloaded state. Stopping comes first, so no local result or network
// callback fills the fields again after they are cleared.
void FGalleryPhoto::unloadThumbnail() {
  p_->thumb.stop();
  thumbnail_ = ui::Image();
  isThumbLoading_ = false;
  hasThumbLoaded_ = false;
}

// Cancels a running download as well as dropping the picture. The stored file is left, so
// getLocalFullImage() can still find it.
void FGalleryPhoto::unloadFullsize() {
  p_->full.stop();
  fullsize_ = ui::Image();
  isFullsizeLoading_ = false;
  hasFullsizeLoaded_ = false;
}

// ===========================================================================
// FGalleryPhotoView

struct FGalleryPhotoView::Private : ui::ScrollViewDelegate {
  // A plain pointer that does not own the page. The page's destructor clears it, because the
  // scroll view and a pending tap timer may still hold this object.
  FGalleryPhotoView* page = nullptr;

  ui::View* viewForZoomingInScrollView(ui::ScrollView&) override { return page ? page->imageView_.get() : nullptr; }
  void scrollViewDidEndZooming(ui::ScrollView& scroll, ui::View*, double scale) override {
    // Pinching sets the flag here, double taps set it in zoomAtPoint(). A pinch that ends exactly
    // at the minimum scale counts as unzoomed, so the next double tap zooms in.
    if (page) page->isZoomed_ = scale != scroll.minimumZoomScale();
  }
};

// Builds the page with its picture at the bottom and the placeholder, bar and label above it, the
// last three hidden until a load needs them. The frames set here are provisional; layoutSubviews()
// places everything.
FGalleryPhotoView::FGalleryPhotoView(const ui::Rect& frame) : ui::ScrollView(frame), p_(std::make_shared<Private>()) {
  p_->page = this;
  setDelegate(p_);
  setUserInteractionEnabled(true);
  setClipsToBounds(true);
  setMinimumZoomScale(1);
  setMaximumZoomScale(kGalleryMaxZoom);
  setDecelerationRate(0.85);
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setContentSize(frame.size);

  imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, frame.size.width, frame.size.height});
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  addSubview(imageView_);

  nailImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 100, 120});
  nailImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  nailImageView_->setBackgroundColor(ui::Color::clearColor());
  nailImageView_->setHidden(true);
  addSubview(nailImageView_);

  activity_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
  // The spinner is a child of the placeholder, so it can be seen only while the placeholder is
  // shown.
  nailImageView_->addSubview(activity_);

  progressView_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default);
  progressView_->setFrame({0, 0, 200, 2});
  progressView_->setProgressTintColor(kGalleryProgressColor);
  progressView_->setTrackTintColor(ui::Color::whiteColor());
  progressView_->setProgress(0);
  progressView_->setHidden(true);
  addSubview(progressView_);

  progressLab_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 20});
  progressLab_->setTextColor(ui::Color::whiteColor());
  progressLab_->setFont(ui::Font::systemFont(12));
  progressLab_->setTextAlignment(ui::TextAlignment::Center);
  progressLab_->setBackgroundColor(ui::Color::clearColor());
  progressLab_->setText("正在下载0k/0k");
  progressLab_->setHidden(true);
  addSubview(progressLab_);
}

// Order matters little, but both steps are needed: the pointer stops late delegate calls, the
// timer stops a tap that is still waiting.
FGalleryPhotoView::~FGalleryPhotoView() {
  p_->page = nullptr;
  if (tapTimer_) tapTimer_->invalidate();
}

void FGalleryPhotoView::layoutSubviews() {
  ui::ScrollView::layoutSubviews();
  const ui::Size page = bounds().size;
  // During a pinch the scroll view moves the picture itself, and setting frames here would work
  // against it. Otherwise picture and content follow the zoom: a page of 400 by 800 at scale 2
  // gives 800 by 1600.
  if (!isZooming()) {
    const double zoom = zoomScale();
    const ui::Point origin = imageView_->frame().origin;
    imageView_->setFrame({origin.x, origin.y, page.width * zoom, page.height * zoom});
    setContentSize({page.width * zoom, page.height * zoom});
  }
  // The bar in the middle of the visible page, its label above it, the
  // placeholder above both.
  const ui::Point centre{bounds().origin.x + page.width / 2, bounds().origin.y + page.height / 2};
  // The centre includes the scroll offset, so the bar stays in view on a zoomed page. A 400 by 800
  // page scrolled to (100, 200) puts the bar at (300, 600), the label at y 580 and the placeholder
  // at y 490.
  progressView_->setCenter(centre);
  progressLab_->setCenter({centre.x, centre.y - 20});
  nailImageView_->setCenter({centre.x, centre.y - 110});
  activity_->setCenter({nailImageView_->bounds().size.width / 2, nailImageView_->bounds().size.height / 2});
}

// Goes back to the minimum scale without animation. The flag is set by hand so that the next
// double tap zooms in whatever the scroll view reports.
void FGalleryPhotoView::resetZoom() {
  setZoomScale(minimumZoomScale(), false);
  setContentSize(bounds().size);
  isZoomed_ = false;
}

// Toggles: a zoomed page returns to the minimum scale and the point is ignored; an unzoomed one
// zooms in around the point.
void FGalleryPhotoView::zoomAtPoint(ui::Point point) {
  if (isZoomed_) {
    setZoomScale(minimumZoomScale(), true);
    isZoomed_ = false;
    return;
  }
  // The touch in the unzoomed page's coordinates.
  const double scale = zoomScale() > 0 ? zoomScale() : 1;
  // Dividing by the scale undoes the current zoom: at scale 2 a touch at (200, 300) becomes (100,
  // 150). The guard above replaces a scale of 0 by 1 to avoid dividing by zero.
  zoomToRect(platform::media::doubleTapZoomRect({point.x / scale, point.y / scale}, bounds().size), true);
  isZoomed_ = true;
}

void FGalleryPhotoView::killActivityIndicator() { activity_->stopAnimating(); }

// Tells a single tap from a double one. The first tap starts a timer, a second one cancels it and
// zooms; higher tap counts do nothing here. Only an empty list goes on to the scroll view's own
// handling.
void FGalleryPhotoView::touchesEnded(const ui::TouchList& touches) {
  if (touches.empty()) {
    ui::ScrollView::touchesEnded(touches);
    return;
  }
  const ui::Touch& touch = *touches.front();
  if (touch.tapCount == 1) {
    // A single tap counts once no second one followed within the delay.
    if (tapTimer_) tapTimer_->invalidate();
    std::weak_ptr<Private> weak = p_;
    // The timer holds Private weakly instead of the page, so a pending tap neither keeps a closed
    // page alive nor reaches it.
    tapTimer_ = platform::Timer::schedule(kGalleryTapDelay, false, [weak](platform::Timer&) {
      auto p = weak.lock();
      if (!p || !p->page) return;
      if (auto d = p->page->photoDelegate_.lock()) d->didTapPhotoView(*p->page);
    });
  } else if (touch.tapCount == 2) {
    // Has to happen before zooming, or the first tap of the pair would still fire and close the
    // gallery.
    if (tapTimer_) tapTimer_->invalidate();
    tapTimer_.reset();
    zoomAtPoint(convertPointFromView(touch.location, nullptr));
  }
}

// ===========================================================================
// FGalleryViewController

namespace {

// The source the shell's "open FGalleryViewController tokens=a,b index=1"
// gives the gallery: the file server's pictures of those tokens, as a chat's
// pictures are addressed (full size only: no thumbnail request goes first).
class GalleryTokenSource : public FGalleryViewControllerDelegate {
 public:
  explicit GalleryTokenSource(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}
  int numberOfPhotosForPhotoGallery(FGalleryViewController&) override { return static_cast<int>(tokens_.size()); }
  int photoGallerySourceTypeForPhotoAtIndex(FGalleryViewController&, std::size_t) override {
    return FGalleryPhotoSourceTypeNetwork;
  }
  std::string photoGalleryUrlForPhotoSize(FGalleryViewController&, int size, std::size_t index) override {
    // A loader asks for both sizes when it is made. The empty thumbnail address makes
    // loadThumbnail() return at once, and an index past the end gets the same empty answer.
    if (index >= tokens_.size() || size != FGalleryPhotoSizeFullsize) return {};
    return PictureUtil::pictureDownloadAddress(tokens_[index]);
  }

 private:
  std::vector<std::string> tokens_;
};

// One local picture file (the own profile's logo viewer).
class GalleryLocalFileSource : public FGalleryViewControllerDelegate {
 public:
  explicit GalleryLocalFileSource(std::string path) : path_(std::move(path)) {}
  int numberOfPhotosForPhotoGallery(FGalleryViewController&) override { return 1; }
  int photoGallerySourceTypeForPhotoAtIndex(FGalleryViewController&, std::size_t) override {
    return FGalleryPhotoSourceTypeLocal;
  }
  // The same file serves for thumbnail and full size, whatever size or index is asked for.
  std::string photoGalleryFilePathForPhotoSize(FGalleryViewController&, int, std::size_t) override { return path_; }

 private:
  std::string path_;
};

}  // namespace

// Receives the messages of the scroller, pages, loaders, menu and forwarding screen on behalf of
// the controller. As a separate shared object it can be held weakly or outlive the controller, and
// what needs the controller checks owner first.
struct FGalleryViewController::Private : ui::ScrollViewDelegate,
                                        FGalleryPhotoViewDelegate,
                                        FGalleryPhotoDelegate,
                                        ForwardingDelegate,
                                        ui::ActionSheetDelegate {
  // Not owning; cleared first thing in the controller's destructor.
  FGalleryViewController* owner = nullptr;
  // Keeps alive the source that setOpenArguments() builds, which has no holder outside the
  // gallery.
  std::shared_ptr<FGalleryViewControllerDelegate> ownedSource;  // opened by name
  // True from viewDidAppear to viewWillDisappear. Delayed taps arriving outside that span are
  // ignored.
  bool isActive = false;
  // True from the start of a drag until the scroller has come to rest. Meanwhile taps do not close
  // the gallery and layoutViews() leaves the offset alone.
  bool isScrolling = false;
  // This offset and the next are taken at the start of a drag and when the finger lifts;
  // scrollingHasEnded() compares them to tell the direction of the pull.
  float startContentOffsetX = 0;
  float willEndContentOffsetX = 0;
  std::shared_ptr<ui::View> container;
  std::shared_ptr<ui::View> innerContainer;
  std::shared_ptr<ui::Button> switchButton;
  std::shared_ptr<ui::ViewController> displayPic;
  // Set once the pages exist. Until then setCurrentIndex() only stores the index.
  bool built = false;
  // The size of the last layout, starting empty, so the first real layout counts as a change too.
  ui::Size laidOutSize;

  FGalleryPhotoView* pageFor(const FGalleryPhoto& photo) const {
    // The loader's tag is its page number. A negative tag is raised to 0, since casting it to
    // size_t would give a huge index.
    return owner ? owner->photoViewAt(static_cast<std::size_t>(std::max(0, photo.tag()))) : nullptr;
  }

  // ---- the scroller ----
  void scrollViewWillBeginDragging(ui::ScrollView& scroll) override {
    if (!owner) return;
    isScrolling = true;
    startContentOffsetX = static_cast<float>(scroll.contentOffset().x);
    if (!owner->displayNavigationBar_) owner->enterFullscreen();
  }
  void scrollViewWillEndDragging(ui::ScrollView& scroll, ui::Point, ui::Point*) override {
    // Taken as the finger lifts, before the page springs back, because afterwards the offset no
    // longer shows how far it was pulled.
    willEndContentOffsetX = static_cast<float>(scroll.contentOffset().x);
  }
  void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override {
    // When the scroller will glide on, scrollViewDidEndDecelerating() finishes the job instead, so
    // the end of one drag is handled once.
    if (willDecelerate || !owner) return;
    isScrolling = false;
    owner->scrollingHasEnded();
  }
  void scrollViewDidEndDecelerating(ui::ScrollView&) override {
    if (!owner) return;
    isScrolling = false;
    owner->scrollingHasEnded();
  }

  // ---- pages ----
  void didTapPhotoView(FGalleryPhotoView& page) override {
    if (!owner || isScrolling || !isActive) return;
    // The bars are restored before leaving, so the screen below does not appear without them.
    owner->exitFullscreen();
    // Detaches the page, so another tap during the closing animation cannot dismiss a second time.
    page.setPhotoDelegate({});
    owner->dimissFGalleryViewController();
  }

  // ---- loaders ----
  void galleryPhotoWillLoadThumbnailFromPath(FGalleryPhoto& photo, const std::string&) override {
    if (auto* page = pageFor(photo)) page->activity().startAnimating();
  }
  void galleryPhotoWillLoadThumbnailFromUrl(FGalleryPhoto& photo, const std::string&) override {
    if (auto* page = pageFor(photo)) page->activity().startAnimating();
  }
  void galleryPhotoWillLoadFullsizeFromUrl(FGalleryPhoto& photo, const std::string&) override {
    auto* page = pageFor(photo);
    if (!page) return;
    // Cleared first, so a picture left from an earlier load does not show while the new one is
    // fetched.
    page->nailImageView().setImage({});
    ui::Image thumb = photo.getLocalThumbImage();
    if (!thumb.isNull()) {
      page->nailImageView().setImage(thumb);
    } else {
      // This can fail at once and call back into galleryPhotoDidFailWithError(). The full-size
      // load is already marked as running, so that call only stops the spinner and the progress
      // shown below is kept.
      photo.loadThumbnail();
    }
    page->nailImageView().setHidden(false);
    page->progressView().setHidden(false);
    page->progressLab().setHidden(false);
    page->setNeedsLayout();
  }
  void galleryPhotoDidLoadThumbnail(FGalleryPhoto& photo, const ui::Image& image) override {
    auto* page = pageFor(photo);
    if (!page) return;
    // A thumbnail arriving after the full picture must not replace what the placeholder shows, and
    // a null one leaves it as it was.
    if (!photo.hasFullsizeLoaded() && !image.isNull()) page->nailImageView().setImage(image);
    page->killActivityIndicator();
  }
  void galleryPhotoDidReceiveResponse(FGalleryPhoto& photo, const platform::HttpResponse&) override {
    auto* page = pageFor(photo);
    if (!page) return;
    page->expectedContentLength = photo.expectedContentLength();
    page->currentContentLength = 0;
    page->progressLab().setText(progressText(0, page->expectedContentLength));
  }
  void galleryPhotoDidReceiveDataCurrentContentLength(FGalleryPhoto& photo, std::int64_t bytes) override {
    auto* page = pageFor(photo);
    if (!page) return;
    page->currentContentLength = bytes;
    const double expected = static_cast<double>(page->expectedContentLength);
    // With an unknown or zero length the bar stays at 0 instead of dividing by it; 250 of 1000
    // bytes gives 0.25.
    page->progressView().setProgress(expected > 0 ? static_cast<double>(bytes) / expected : 0, true);
    page->progressLab().setText(progressText(bytes, page->expectedContentLength));
  }
  void galleryPhotoDidFinishLoadingData(FGalleryPhoto& photo) override {
    auto* page = pageFor(photo);
    if (!page) return;
    hideProgress(*page);
    page->nailImageView().setImage({});
    page->nailImageView().setHidden(true);
  }
  void galleryPhotoDidLoadFullsize(FGalleryPhoto& photo, const ui::Image& image) override {
    if (!owner) return;
    if (photo.tag() != owner->currentIndex_) {
      // The user moved on while it loaded.
      photo.unloadFullsize();
      return;
    }
    auto* page = pageFor(photo);
    auto source = owner->photoSource();
    if (!page || !source) return;
    const int type = source->photoGallerySourceTypeForPhotoAtIndex(*owner, static_cast<std::size_t>(photo.tag()));
    if (type == FGalleryPhotoSourceTypeNetwork) {
      if (!image.isNull()) {
        page->imageView().setImage(image);
      } else {
        // Reached when the download ended with status 200 but its body did not decode.
        page->imageView().setImage({});
        page->nailImageView().setImage(foundation::StringUtil::getImageByResName(kGalleryMissingPhoto));
        page->nailImageView().setHidden(false);
      }
    } else {
      // Progress is hidden here because local loads never send galleryPhotoDidFinishLoadingData(),
      // which does it for downloads.
      page->imageView().setImage(image);
      hideProgress(*page);
      page->nailImageView().setHidden(true);
    }
    page->killActivityIndicator();
  }
  void galleryPhotoDidFailWithError(FGalleryPhoto& photo, platform::HttpError) override {
    auto* page = pageFor(photo);
    if (!page) return;
    page->killActivityIndicator();
    // A thumbnail that failed while the picture itself still downloads: the
    // download's progress stays, and nothing says the picture is missing.
    if (photo.isFullsizeLoading()) return;
    hideProgress(*page);
    page->nailImageView().setImage(foundation::StringUtil::getImageByResName(kGalleryMissingPhoto));
    page->nailImageView().setHidden(false);
  }

  // ---- the older-style menu: "save_image", "send_to_someone" ----
  std::shared_ptr<ui::ActionSheet> menuSheet;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override {
    if (!owner || index == sheet.cancelButtonIndex()) return;
    // Buttons are told apart by their localised titles, so these lookups must use the same keys as
    // showPhotoMenu().
    const std::string title = sheet.buttonTitleAtIndex(index);
    if (title == getLocalizableString("save_image")) owner->savePhoto();
    if (title == getLocalizableString("send_to_someone")) owner->sendToSomeone();
  }

  // ---- forwarding ----
  void showTransferTips() override {
    if (owner) owner->showTransferTips();
  }

  static std::string progressText(std::int64_t received, std::int64_t expected) {
    // An unknown length of -1 is raised to 0 here, so no negative size is shown.
    return platform::format(kGalleryProgressFormat,
                            {foundation::StringUtil::getDisplayFileSize(received),
                             foundation::StringUtil::getDisplayFileSize(std::max<std::int64_t>(0, expected))});
  }
  static void hideProgress(FGalleryPhotoView& page) {
    // Everything goes back to its starting values, so the next load on this page does not begin
    // with old numbers.
    page.progressView().setProgress(0);
    page.progressView().setHidden(true);
    page.progressLab().setText("正在下载0k/0k");
    page.progressLab().setHidden(true);
  }
};

FGalleryViewController::FGalleryViewController(const std::shared_ptr<FGalleryViewControllerDelegate>& photoSource)
    : FGalleryViewController(photoSource, 0) {}

FGalleryViewController::FGalleryViewController(const std::shared_ptr<FGalleryViewControllerDelegate>& photoSource,
                                               std::int64_t currentIndex)
    : photoSource_(photoSource), currentIndex_(currentIndex), p_(std::make_shared<Private>()) {
  p_->owner = this;
  // Decided once, from the source given here. A source installed later by setOpenArguments() does
  // not change it.
  displayNavigationBar_ =
      photoSource && photoSource->photoGallerySourceKind() == FGalleryViewControllerDelegate::Kind::WebPreview;
}

FGalleryViewController::~FGalleryViewController() {
  // Cleared first, so whatever the teardown below sets off finds no controller to call.
  p_->owner = nullptr;
  for (auto& [key, loader] : photoLoaders_) {
    // Detached before unloading, since someone else may still hold the loader.
    loader->setDelegate({});
    loader->unloadFullsize();
    loader->unloadThumbnail();
  }
  for (auto& page : photoViews_) page->setPhotoDelegate({});
  if (scroller_) scroller_->setDelegate({});
}

void FGalleryViewController::setCurrentIndex(std::int64_t index) {
  // Stored unchecked; gotoImageByIndex() brings it into range, now or when the screen appears.
  currentIndex_ = index;
  if (p_->built && isViewLoaded()) gotoImageByIndex(index, false);
}

// Replaces the source when the gallery is opened by name. A "file" argument wins and "tokens" is
// then not read. It has to run before the view loads, since viewDidLoad() counts the pictures. On
// an error the earlier source and index stay.
platform::Status FGalleryViewController::setOpenArguments(const platform::Dictionary& arguments) {
  if (arguments.contains("file")) {
    const std::string path = arguments.get("file").stringValue();
    if (path.empty()) return platform::Status::invalidArgument("file: a local picture file");
    p_->ownedSource = std::make_shared<GalleryLocalFileSource>(path);
    photoSource_ = p_->ownedSource;
    currentIndex_ = 0;
    return platform::Status::ok();
  }
  std::vector<std::string> tokens;
  const std::string list = arguments.get("tokens").stringValue();
  std::size_t start = 0;
  // The limit is inclusive so that a trailing comma ends the loop normally: in "a,,b," the last
  // round starts at the end and finds an empty token. Empty tokens are dropped, leaving a and b.
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    const std::string token = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!token.empty()) tokens.push_back(token);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (tokens.empty()) return platform::Status::invalidArgument("tokens: a comma-separated list of picture tokens");
  p_->ownedSource = std::make_shared<GalleryTokenSource>(std::move(tokens));
  photoSource_ = p_->ownedSource;
  // Taken as given; a value outside the list is clamped when the screen appears.
  if (arguments.contains("index")) currentIndex_ = arguments.get("index").intValue();
  return platform::Status::ok();
}

// The pointer stays owned by photoViews_. An index past the end gives null, which callers test
// for.
FGalleryPhotoView* FGalleryViewController::photoViewAt(std::size_t index) const {
  return index < photoViews_.size() ? photoViews_[index].get() : nullptr;
}

std::shared_ptr<FGalleryPhoto> FGalleryViewController::loaderAt(std::size_t index) const {
  // Keys are the index as decimal text, 3 becoming "3", and must match those written by
  // loaderFor(). Unlike that method, this one never creates a loader.
  auto it = photoLoaders_.find(platform::format("%i", {platform::Value(static_cast<std::int64_t>(index))}));
  return it == photoLoaders_.end() ? nullptr : it->second;
}

void FGalleryViewController::loadView() {
  const ui::Rect screen = ui::Screen::bounds();
  p_->container = std::make_shared<ui::View>(screen);
  p_->container->setBackgroundColor(ui::Color::blackColor());
  p_->innerContainer = std::make_shared<ui::View>(ui::Rect{0, 0, screen.size.width, screen.size.height});
  p_->innerContainer->setBackgroundColor(ui::Color::blackColor());
  p_->container->addSubview(p_->innerContainer);

  scroller_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, screen.size.width, screen.size.height});
  scroller_->setPagingEnabled(true);
  scroller_->setShowsHorizontalScrollIndicator(false);
  scroller_->setShowsVerticalScrollIndicator(false);
  scroller_->setAlwaysBounceHorizontal(true);
  scroller_->setDecelerationRate(1.0);
  scroller_->setDelegate(p_);
  p_->innerContainer->addSubview(scroller_);

  // Read only here, so it has to be set before the view is first asked for.
  if (needDisplaySwitchButton) {
    p_->switchButton = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    p_->switchButton->setImage(foundation::StringUtil::getImageByResName("switch_to_thumb_list.png"));
    // The shell and the scripted runs find the switch by this tag.
    p_->switchButton->setTag(3961);
    std::weak_ptr<Private> weak = p_;
    p_->switchButton->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
      if (auto p = weak.lock(); p && p->owner) p->owner->switchToPictureWall();
    });
    // Added after the scroller, so that the button lies above the pages and gets the touches.
    p_->innerContainer->addSubview(p_->switchButton);
  }
  setView(p_->container);
}

void FGalleryViewController::viewDidLoad() {
  auto source = photoSource();
  // The count is read once. Pictures the source gains later get no page; a negative count is
  // treated as none.
  const int count = source ? std::max(0, source->numberOfPhotosForPhotoGallery(*this)) : 0;
  std::weak_ptr<Private> weak = p_;
  for (int i = 0; i < count; ++i) {
    auto page = std::make_shared<FGalleryPhotoView>(scroller_->bounds());
    page->setPhotoDelegate(p_);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
      // The recogniser reports several states during one press; reacting only to the first opens
      // the menu once.
      if (g.state() != ui::GestureState::Began) return;
      if (auto p = weak.lock(); p && p->owner) p->owner->showPhotoMenu();
    });
    press->setMinimumPressDuration(0.5);
    page->addGestureRecognizer(press);
    scroller_->addSubview(page);
    photoViews_.push_back(std::move(page));
  }
  // -1 stands for "no picture". layoutViews(), savePhoto() and sendToSomeone() test for it before
  // using the index.
  if (count == 0) currentIndex_ = -1;
  p_->built = true;
  layoutViews();
}

void FGalleryViewController::viewDidLayoutSubviews() { layoutViews(); }

void FGalleryViewController::layoutViews() {
  // Without a container loadView() has not run, so there is nothing to place.
  if (!p_->container) return;
  const ui::Size size = p_->container->bounds().size;
  if (size.width != p_->laidOutSize.width || size.height != p_->laidOutSize.height) {
    // A new screen size (a turn of the device): every page starts unzoomed.
    p_->laidOutSize = size;
    for (auto& page : photoViews_) page->resetZoom();
  }
  p_->innerContainer->setFrame({0, 0, size.width, size.height});
  scroller_->setFrame({0, 0, size.width, size.height});
  for (std::size_t i = 0; i < photoViews_.size(); ++i) {
    // Pages lie edge to edge: at a width of 400, page 2 starts at x 800, and five pages make a
    // content width of 2000.
    photoViews_[i]->setFrame({size.width * static_cast<double>(i), 0, size.width, size.height});
  }
  scroller_->setContentSize({size.width * static_cast<double>(photoViews_.size()), size.height});
  if (p_->switchButton) p_->switchButton->setFrame({size.width - 90, size.height - 60, 90, 60});
  // Puts the current page back in view after a change of width, but not during a drag, where it
  // would pull the page from under the finger.
  if (currentIndex_ >= 0 && !p_->isScrolling) {
    scroller_->setContentOffset({std::trunc(size.width * static_cast<double>(currentIndex_)), 0});
  }
}

void FGalleryViewController::viewWillAppear(bool animated) {
  auto source = photoSource();
  const auto kind = source ? source->photoGallerySourceKind() : FGalleryViewControllerDelegate::Kind::Other;
  if (kind == FGalleryViewControllerDelegate::Kind::ChatScreen ||
      kind == FGalleryViewControllerDelegate::Kind::PictureWall) {
    ui::Screen::setStatusBarHidden(true);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
  }
  if (navigationController()) {
    view()->setBackgroundColor(ui::Color::blackColor());
    std::weak_ptr<Private> weak = p_;
    foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
      if (auto p = weak.lock(); p && p->owner) p->owner->dimissFGalleryViewController();
    });
    // The title is fixed at this moment, while the handler reads the flag and saveAction at each
    // press. Using the picture as a background comes first, then a saveAction supplied from
    // outside, then plain saving.
    const std::string right =
        is_from_chatbackgroud ? std::string("使用") : getLocalizableString("chats_talksession_message_photo_save");
    foundation::UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), right, [weak] {
      auto p = weak.lock();
      if (!p || !p->owner) return;
      if (p->owner->is_from_chatbackgroud) {
        p->owner->useAsChatBackground();
      } else if (p->owner->saveAction) {
        p->owner->saveAction();
      } else {
        p->owner->savePhoto();
      }
    });
  }
  ui::Screen::setStatusBarStyle(ui::StatusBarStyle::LightContent);
  // Back from the picture wall: the picture tapped there, once.
  if (auto wall = std::dynamic_pointer_cast<chat::DisplayPicViewController>(p_->displayPic)) {
    if (wall->selectedIndex != 0) setCurrentIndex(wall->selectedIndex);
    // Dropped after use, so a later appearance does not jump to that picture again.
    p_->displayPic.reset();
  }
  // Brings the index into range and starts the loading; until the screen first appears no loader
  // has been made.
  gotoImageByIndex(currentIndex_, false);
  if (foundation::UIAdapterUtil::isBelSarApp()) foundation::UIAdapterUtil::hideTabBar(*this);
}

void FGalleryViewController::viewDidAppear(bool) { p_->isActive = true; }

void FGalleryViewController::viewWillDisappear(bool) {
  // Comes first, so a tap still waiting in its timer no longer closes anything.
  p_->isActive = false;
  // The screens below get their bars back however the gallery is left.
  if (isFullscreen_) exitFullscreen();
}

void FGalleryViewController::viewDidDisappear(bool) {
  // With a navigation controller or a presenter left, the gallery is only covered, for example by
  // the picture wall, and its downloads go on.
  if (!navigationController() && !presentingViewController()) {
    // Gone for good: nothing keeps loading or holds pictures.
    for (auto& [key, loader] : photoLoaders_) {
      loader->setDelegate({});
      loader->unloadFullsize();
      loader->unloadThumbnail();
    }
    p_->displayPic.reset();
    forwardRecord.reset();
  }
}

unsigned FGalleryViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskAll; }

void FGalleryViewController::updateTitle() {
  const std::size_t count = photoViews_.size();
  if (count > 1) {
    // The index is shown counting from one: index 2 of 5 pictures gives 3 and 5, joined by the
    // localised separator.
    setTitle(platform::format("%i %@ %i", {platform::Value(currentIndex_ + 1), platform::Value(getLocalizableString("/")),
                                           platform::Value(static_cast<std::int64_t>(count))}));
  } else {
    setTitle(is_from_chatbackgroud ? std::string() : getLocalizableString("chats_talksession_message_photo_preview"));
  }
}

void FGalleryViewController::gotoImageByIndex(std::int64_t index, bool animated) {
  const auto count = static_cast<std::int64_t>(photoViews_.size());
  if (count == 0) {
    currentIndex_ = -1;
    return;
  }
  // With three pictures, 7 becomes 2 and -4 becomes 0. The empty case had to return above, as
  // clamp needs an upper bound not below the lower.
  currentIndex_ = std::clamp<std::int64_t>(index, 0, count - 1);
  const double width = scroller_->bounds().size.width;
  scroller_->setContentOffset({std::trunc(width * static_cast<double>(currentIndex_)), 0}, animated);
  updateTitle();
  // An animated jump changes only offset and title; the calls in this class pass false and so
  // start loading.
  if (!animated) preloadThumbnailImages();
}

void FGalleryViewController::preloadThumbnailImages() {
  const auto count = static_cast<std::int64_t>(photoViews_.size());
  // Shows the current picture first, then two neighbours on each side from what is already
  // available. On index 0 of four pictures it visits 0, 1 and 2.
  for (std::int64_t offset : {0, -1, -2, 1, 2}) {
    const std::int64_t index = currentIndex_ + offset;
    // The range is checked on the signed value, because a negative index cast to size_t would
    // become a huge one.
    if (index >= 0 && index < count) loadFullsizeImageWithIndex(static_cast<std::size_t>(index));
  }
}

// Returns the picture's loader, making it on first use. The source is asked for type and addresses
// only then, so later changes in its answers have no effect on an existing loader.
std::shared_ptr<FGalleryPhoto> FGalleryViewController::loaderFor(std::size_t index) {
  const std::string key = platform::format("%i", {platform::Value(static_cast<std::int64_t>(index))});
  if (auto it = photoLoaders_.find(key); it != photoLoaders_.end()) return it->second;
  auto source = photoSource();
  if (!source) return nullptr;
  const int type = source->photoGallerySourceTypeForPhotoAtIndex(*this, index);
  std::shared_ptr<FGalleryPhoto> loader;
  if (type == FGalleryPhotoSourceTypeNetwork) {
    loader = FGalleryPhoto::initWithThumbnailUrl(source->photoGalleryUrlForPhotoSize(*this, FGalleryPhotoSizeThumbnail, index),
                                                 source->photoGalleryUrlForPhotoSize(*this, FGalleryPhotoSizeFullsize, index),
                                                 p_);
  } else if (type == FGalleryPhotoSourceTypeLocal) {
    loader = FGalleryPhoto::initWithThumbnailPath(
        source->photoGalleryFilePathForPhotoSize(*this, FGalleryPhotoSizeThumbnail, index),
        source->photoGalleryFilePathForPhotoSize(*this, FGalleryPhotoSizeFullsize, index), p_);
  } else {
    platform::reportFailure("Invalid photo source type",
                            platform::format("The specified source type of %d is invalid", {platform::Value(type)}));
    return nullptr;
  }
  // Must be set before any load starts, because the callbacks find their page through it.
  loader->setTag(static_cast<int>(index));
  photoLoaders_[key] = loader;
  return loader;
}

// Fills a page from memory or the store if possible and downloads otherwise. Making the loader
// alone does not start a request.
void FGalleryViewController::loadFullsizeImageWithIndex(std::size_t index) {
  auto loader = loaderFor(index);
  auto* page = photoViewAt(index);
  if (!loader || !page) return;
  ui::Image stored = loader->getLocalFullImage();
  if (!stored.isNull()) {
    // A page that already has a picture keeps it; one that was blanked by a memory warning is
    // filled again.
    if (page->imageView().image().isNull()) {
      page->imageView().setImage(stored);
      page->nailImageView().setHidden(true);
    }
    // A picture found locally is not downloaded again.
    return;
  }
  // Only the picture shown is ever downloaded.
  if (static_cast<std::int64_t>(index) == currentIndex_) loader->loadFullsize();
}

// Works out which page the scroller has stopped on. A change of page loads the new one; staying on
// the first page may mean the user pulled it away to close the gallery.
void FGalleryViewController::scrollingHasEnded() {
  if (photoViews_.empty()) return;
  const double width = scroller_->bounds().size.width;
  if (width <= 0) return;
  // Pulling beyond the first page gives a negative offset, which is treated as 0. At a width of
  // 400, an offset of 800 gives page 2.
  const double offset = std::max(0.0, scroller_->contentOffset().x);
  const auto newIndex = static_cast<std::int64_t>(std::floor(offset / width));
  if (newIndex != currentIndex_) {
    // Uses the old index, so it has to run before currentIndex_ changes. The page just left is
    // then unzoomed when the user comes back.
    if (auto* left = photoViewAt(static_cast<std::size_t>(std::max<std::int64_t>(0, currentIndex_)))) left->resetZoom();
    currentIndex_ = std::min<std::int64_t>(newIndex, static_cast<std::int64_t>(photoViews_.size()) - 1);
    updateTitle();
    preloadThumbnailImages();
    return;
  }
  // A smaller offset at lift than at the start means a pull to the right. Start 0 and lift at -60
  // closes the gallery; start 0 and lift at 30, springing back, does not.
  if (newIndex == 0 && p_->startContentOffsetX > p_->willEndContentOffsetX) {
    // The first picture pulled to the right.
    exitFullscreen();
    dimissFGalleryViewController();
  }
}

void FGalleryViewController::enterFullscreen() {
  // A gallery that keeps its navigation bar never enters this mode.
  if (displayNavigationBar_) return;
  isFullscreen_ = true;
  ui::Screen::setStatusBarHidden(true);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, true);
}

// Shows both bars even if fullscreen was not on, which callers rely on when they leave the gallery
// without checking.
void FGalleryViewController::exitFullscreen() {
  isFullscreen_ = false;
  ui::Screen::setStatusBarHidden(false);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void FGalleryViewController::dimissFGalleryViewController() {
  // The source hears of it first, while the gallery is still in its stack.
  if (auto source = photoSource()) source->photoGalleryClickOnBackBtn(*this);
  auto self = shared_from_this();  // kept while it leaves its stack
  // Popping is preferred to dismissing. With neither a stack nor a presenter only the source's
  // callback takes place.
  if (auto* nav = navigationController()) {
    nav->popViewController(true);
  } else if (presentingViewController()) {
    dismissViewController(true);
  }
}

void FGalleryViewController::showPhotoMenu() {
  const platform::DeviceProfile& device = platform::deviceProfile();
  // atoi reads the leading number, so "7.1" gives 7 and uses the older sheet, and "10.3" gives 10
  // and passes. Devices that are not phones get the older sheet in any version.
  if (std::atoi(device.systemVersion.c_str()) < 8 || device.idiom != platform::UserInterfaceIdiom::Phone) {
    p_->menuSheet = std::make_shared<ui::ActionSheet>(
        "", std::static_pointer_cast<ui::ActionSheetDelegate>(p_), getLocalizableString("cancel"), std::nullopt,
        std::vector<std::string>{getLocalizableString("save_image"), getLocalizableString("send_to_someone")});
    p_->menuSheet->setBackgroundColor(ui::Color::rgb255(235, 240, 244));
    p_->menuSheet->showInView(view().get());
    return;
  }
  auto sheet = std::make_shared<ui::AlertController>("", "", ui::AlertControllerStyle::ActionSheet);
  std::weak_ptr<Private> weak = p_;
  sheet->addAction({getLocalizableString("save_image"), ui::AlertActionStyle::Default, true, [weak](const ui::AlertAction&) {
                      // The handlers hold Private weakly, so a menu answered after the gallery is
                      // gone does nothing.
                      if (auto p = weak.lock(); p && p->owner) p->owner->savePhoto();
                    }});
  sheet->addAction({getLocalizableString("send_to_someone"), ui::AlertActionStyle::Default, true,
                    [weak](const ui::AlertAction&) {
                      if (auto p = weak.lock(); p && p->owner) p->owner->sendToSomeone();
                    }});
  sheet->addAction({getLocalizableString("cancel"), ui::AlertActionStyle::Cancel, true, nullptr});
  presentViewController(sheet, true);
}

void FGalleryViewController::savePhoto() {
  auto* page = currentIndex_ >= 0 ? photoViewAt(static_cast<std::size_t>(currentIndex_)) : nullptr;
  // Saves what the page shows in full. A thumbnail in the placeholder does not count, so a picture
  // still downloading brings up the "not downloaded" message.
  if (!page || page->imageView().image().isNull()) {
    foundation::UserTipsUtil::showAlert("图片未下载,保存失败");
    return;
  }
  // The album answers later; only its answer says whether the picture is kept.
  platform::media::imageWriteToSavedPhotosAlbum(
      page->imageView().image(), [](const std::optional<platform::media::MediaError>& error) {
        // The callback captures nothing, so the answer can still be shown after the gallery has
        // closed.
        if (error) foundation::LogUtil::debug("FGalleryViewController::savePhoto album refused: " + error->description);
        foundation::UserTipsUtil::showAlert(getLocalizableString(error ? "chats_talksession_message_photo_save_fail"
                                                                       : "chats_talksession_message_photo_save_success"));
      });
}

// Writes a copy of the current picture under a new name and hands a fresh message record for it to
// the forwarding screen. It stops without one when there is no picture or the copy cannot be
// stored.
void FGalleryViewController::sendToSomeone() {
  auto loader = currentIndex_ >= 0 ? loaderAt(static_cast<std::size_t>(currentIndex_)) : nullptr;
  ui::Image image = loader ? loader->getLocalFullImage() : ui::Image();
  foundation::LogUtil::debug(platform::format(
      "%s,image is %@,image size is %@",
      {platform::Value("FGalleryViewController::sendToSomeone"), platform::Value(image.isNull() ? "(null)" : "picture"),
       platform::Value(platform::format("{%g, %g}", {platform::Value(image.size().width),
                                                     platform::Value(image.size().height)}))}));
  if (image.isNull()) return;
  // The name is the clock value times 1000 without decimals: 1700000000.25 gives 1700000000250.
  // Two copies within the same unit would share a name.
  const std::string name = platform::format("%.0f", {platform::Value(platform::wallNow() * 1000)});
  const std::string path = galleryStorePath(name + ".png");
  auto jpeg = image.encodeJpeg(1.0);
  // The copy is a message file like any other: kept through the encrypted
  // file store.
  if (path.empty() || !jpeg ||
      !files::EncryptFileManege::saveFileWithPath(path, platform::Data(jpeg->begin(), jpeg->end()))) {
    return;
  }
  auto record = std::make_shared<store::ConvRecord>();
  record->msg_type = store::kMsgTypePic;
  // The record carries the bare name while the file has ".png" added, so both must come from the
  // same string.
  record->msg_body = name;
  forwardRecord = record;

  // Private is passed as delegate, so the screen's showTransferTips() message comes back through
  // it and reaches the controller only if that still exists.
  if (!presentForwardingScreen(forwardRecord, kForwardFromLocationOrGallery, {},
                               std::static_pointer_cast<ForwardingDelegate>(p_))) {
    foundation::LogUtil::debug("FGalleryViewController::sendToSomeone no forwarding screen");
  }
}

void FGalleryViewController::showTransferTips() { showForwardSentTips(); }

void FGalleryViewController::useAsChatBackground() {
  std::string target;
  // An empty name means the background common to all chats. Otherwise the name is placed in the
  // chat background folder, and a refused one leaves target empty, so no file is touched.
  if (one_chat_imagename.empty()) {
    target = settings::ChatBackgroundUtil::getCommonBackgroundPath();
  } else if (auto path = platform::safeOutsideChild(foundation::StringUtil::newChatBackgroudPath(), one_chat_imagename)) {
    target = *path;
  }
  // The picture is moved, not copied, so after success imagePath no longer names a file.
  if (!target.empty() && !imagePath.empty()) {
    // File errors are ignored: the background simply stays as it was.
    (void)platform::removeItem(target);
    (void)platform::moveItem(imagePath, target);
  }
  platform::UserDefaults::standard()->set(kGalleryChatBackgroundChanged, platform::Value(true));
  if (!one_chat_imagename.empty()) {
    const std::string chat = chat::talkSessionViewController::getTalkSession()->getConvid();
    foundation::UserDefaults::setConvBackgroundSelected(chat, -1);
    // Copied out of the controller, so the completion does not depend on it still existing. It
    // runs once the gallery is dismissed.
    auto back = predelegeteBackToTalkSession;
    dismissViewController(true, [back] {
      if (back) back();
    });
  } else {
    foundation::UserDefaults::setBackgroundSelected(-1);
    dismissViewController(true);
  }
}

void FGalleryViewController::switchToPictureWall() {
  auto wall = ui::makeScreen("DisplayPicViewController");
  // A screen that takes no arguments is still shown, just without conversation and starting
  // picture.
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(wall.get())) {
    platform::Dictionary arguments;
    arguments.set("convId", platform::Value(convId));
    arguments.set("selectedIndex", platform::Value(currentIndex_));
    (void)receiver->setOpenArguments(arguments);
  }
  // Kept so that viewWillAppear() can read the picture chosen there once the wall has closed.
  p_->displayPic = wall;
  exitFullscreen();
  foundation::UIAdapterUtil::presentVC(std::make_shared<ui::NavigationController>(wall));
}

// Drops everything but the picture on show. The pages are blanked as well, since they hold the
// images too, and the cleared flags let loaders start again when their page is next visited.
void FGalleryViewController::didReceiveMemoryWarning() {
  for (auto& [key, loader] : photoLoaders_) {
    // Unloading this one would cancel a download the user is waiting for.
    if (loader->tag() == currentIndex_) continue;
    loader->unloadFullsize();
    loader->unloadThumbnail();
    if (auto* page = photoViewAt(static_cast<std::size_t>(std::max(0, loader->tag())))) {
      page->imageView().setImage({});
      page->nailImageView().setImage({});
    }
  }
}

// Registers the gallery for opening by name. It is created without a source, so unless
// setOpenArguments() supplies one before the view loads, it has no pages.
void installGalleryScreens() {
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      FGalleryViewController::kClassName,
      [] { return std::make_shared<FGalleryViewController>(std::shared_ptr<FGalleryViewControllerDelegate>()); });
}

}  // namespace message
