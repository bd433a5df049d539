// FGalleryViewController: a series of pictures full screen, one zoomable page
// (FGalleryPhotoView) per picture, paged sideways. Each picture has a loader
// (FGalleryPhoto) that takes its thumbnail and full-size picture from a file
// or from the network, keeping downloads in the received-files folder
// through the encrypted file store. Only the picture shown is ever
// downloaded; a neighbour shows at once when its file is already stored.
//
// Openers supply the pictures through FGalleryViewControllerDelegate (the
// photo source, held weakly) and push the screen. From a page the user saves
// the picture to the album, sends it to a colleague, or (chat-background
// mode) makes it the chat's background.
//
// Downloads go through the platform HTTP client with a 60 s time-out, over
// http and https only; the "vovidezo" header goes only to the file server's
// own host. A picture the shared memory cache holds is answered from it
// without the network. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/status.h"
#include "platform/ui/image.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Timer;
}  // namespace platform

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class ProgressView;
}  // namespace platform::ui

namespace store {
class ConvRecord;
}  // namespace store

namespace message {

class FGalleryViewController;

// What a photo source answers for each picture.
enum FGalleryPhotoSourceType : int { FGalleryPhotoSourceTypeNetwork = 0, FGalleryPhotoSourceTypeLocal = 1 };
enum FGalleryPhotoSize : int { FGalleryPhotoSizeThumbnail = 0, FGalleryPhotoSizeFullsize = 1 };

// The photo source, implemented by each opener.
class FGalleryViewControllerDelegate {
 public:
  // Who the source is, where the gallery behaves differently for it.
  enum class Kind {
    Other,
    ChatScreen,   // status and navigation bars hidden while shown
    PictureWall,  // likewise
    WebPreview,   // PictureUtil's web-app previews: the bars never hide
  };

  virtual ~FGalleryViewControllerDelegate() = default;
  virtual int numberOfPhotosForPhotoGallery(FGalleryViewController& gallery) = 0;
  // FGalleryPhotoSourceTypeNetwork or FGalleryPhotoSourceTypeLocal; any
  // other value is a programming error that stops the process.
  virtual int photoGallerySourceTypeForPhotoAtIndex(FGalleryViewController& gallery, std::size_t index) = 0;
  // Network pictures: the address of that size (FGalleryPhotoSize).
  virtual std::string photoGalleryUrlForPhotoSize(FGalleryViewController& /*gallery*/, int /*size*/,
                                                  std::size_t /*index*/) {
    return {};
  }
  // Local pictures: the file of that size.
  virtual std::string photoGalleryFilePathForPhotoSize(FGalleryViewController& /*gallery*/, int /*size*/,
                                                       std::size_t /*index*/) {
    return {};
  }
  // Told just before the gallery closes.
  virtual void photoGalleryClickOnBackBtn(FGalleryViewController& /*gallery*/) {}
  virtual Kind photoGallerySourceKind() const { return Kind::Other; }
};

class FGalleryPhoto;

// What a loader reports to the gallery (main thread).
class FGalleryPhotoDelegate {
 public:
  virtual ~FGalleryPhotoDelegate() = default;
  virtual void galleryPhotoWillLoadThumbnailFromPath(FGalleryPhoto& /*photo*/, const std::string& /*path*/) {}
  virtual void galleryPhotoWillLoadThumbnailFromUrl(FGalleryPhoto& /*photo*/, const std::string& /*url*/) {}
  virtual void galleryPhotoWillLoadFullsizeFromUrl(FGalleryPhoto& /*photo*/, const std::string& /*url*/) {}
  virtual void galleryPhotoDidLoadThumbnail(FGalleryPhoto& /*photo*/, const platform::ui::Image& /*image*/) {}
  virtual void galleryPhotoDidLoadFullsize(FGalleryPhoto& /*photo*/, const platform::ui::Image& /*image*/) {}
  virtual void galleryPhotoDidReceiveResponse(FGalleryPhoto& /*photo*/, const platform::HttpResponse& /*head*/) {}
  virtual void galleryPhotoDidReceiveDataCurrentContentLength(FGalleryPhoto& /*photo*/, std::int64_t /*bytes*/) {}
  virtual void galleryPhotoDidFinishLoadingData(FGalleryPhoto& /*photo*/) {}
  // `error` is None for an answer with a status other than 200.
  virtual void galleryPhotoDidFailWithError(FGalleryPhoto& /*photo*/, platform::HttpError /*error*/) {}
};

// The loader of one picture's thumbnail and full-size picture.
class FGalleryPhoto : public std::enable_shared_from_this<FGalleryPhoto> {
 public:
  // An answer announcing or sending more fails unread: addresses come from
  // anywhere on the web.
  static constexpr std::int64_t kMaxPictureBytes = 32 << 20;
  // Network picture (addresses), or local picture (file paths).
  static std::shared_ptr<FGalleryPhoto> initWithThumbnailUrl(std::string thumbUrl, std::string fullsizeUrl,
                                                             std::weak_ptr<FGalleryPhotoDelegate> delegate);
  static std::shared_ptr<FGalleryPhoto> initWithThumbnailPath(std::string thumbPath, std::string fullsizePath,
                                                              std::weak_ptr<FGalleryPhotoDelegate> delegate);
  ~FGalleryPhoto();
  FGalleryPhoto(const FGalleryPhoto&) = delete;
  FGalleryPhoto& operator=(const FGalleryPhoto&) = delete;

  // The stored thumbnail ("small<key>.png"), or a null image.
  platform::ui::Image getLocalThumbImage();
  // The loaded full-size picture, else the stored file named after the
  // address, or a null image.
  platform::ui::Image getLocalFullImage();
  void loadThumbnail();
  void loadFullsize();
  void unloadThumbnail();
  void unloadFullsize();

  bool useNetwork() const { return useNetwork_; }
  bool isThumbLoading() const { return isThumbLoading_; }
  bool hasThumbLoaded() const { return hasThumbLoaded_; }
  bool isFullsizeLoading() const { return isFullsizeLoading_; }
  bool hasFullsizeLoaded() const { return hasFullsizeLoaded_; }
  const platform::ui::Image& thumbnail() const { return thumbnail_; }
  const platform::ui::Image& fullsize() const { return fullsize_; }
  const std::string& thumbUrl() const { return thumbUrl_; }
  const std::string& fullsizeUrl() const { return fullsizeUrl_; }
  // The picture's index in its gallery.
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  void setDelegate(std::weak_ptr<FGalleryPhotoDelegate> delegate) { delegate_ = std::move(delegate); }
  std::int64_t expectedContentLength() const { return expectedContentLength_; }
  std::int64_t currentContentLength() const { return currentContentLength_; }
  int fullsizeConnectionResponseStatusCode() const { return fullsizeStatus_; }
  int thumbConnectionResponseStatusCode() const { return thumbStatus_; }
  // The full-size file's path in the local store ("" when the address names
  // none: a refused name, a preview without a local name).
  std::string fullPhotoPath() const;
  std::string thumbnailPhotoPath() const;

  struct Private;

 private:
  FGalleryPhoto();
  std::unique_ptr<Private> p_;
  bool useNetwork_ = false;
  bool isThumbLoading_ = false;
  bool hasThumbLoaded_ = false;
  bool isFullsizeLoading_ = false;
  bool hasFullsizeLoaded_ = false;
  platform::ui::Image thumbnail_;
  platform::ui::Image fullsize_;
  std::string thumbUrl_;
  std::string fullsizeUrl_;
  std::weak_ptr<FGalleryPhotoDelegate> delegate_;
  int tag_ = 0;
  std::int64_t expectedContentLength_ = 0;
  std::int64_t currentContentLength_ = 0;
  int thumbStatus_ = 0;
  int fullsizeStatus_ = 0;
};

// What a page reports.
class FGalleryPhotoViewDelegate {
 public:
  virtual ~FGalleryPhotoViewDelegate() = default;
  virtual void didTapPhotoView(class FGalleryPhotoView& view) = 0;
};

// One zoomable page: the picture, the small placeholder with its spinner,
// the download bar and its label.
class FGalleryPhotoView : public platform::ui::ScrollView {
 public:
  explicit FGalleryPhotoView(const platform::ui::Rect& frame);
  ~FGalleryPhotoView() override;
  const char* className() const override { return "FGalleryPhotoView"; }

  platform::ui::ImageView& imageView() const { return *imageView_; }
  platform::ui::ImageView& nailImageView() const { return *nailImageView_; }
  platform::ui::ActivityIndicatorView& activity() const { return *activity_; }
  platform::ui::ProgressView& progressView() const { return *progressView_; }
  platform::ui::Label& progressLab() const { return *progressLab_; }
  bool isZoomed() const { return isZoomed_; }
  void setPhotoDelegate(std::weak_ptr<FGalleryPhotoViewDelegate> delegate) { photoDelegate_ = std::move(delegate); }
  std::int64_t expectedContentLength = 0;
  std::int64_t currentContentLength = 0;

  // Back to the smallest scale at once; the content size is the page's.
  void resetZoom();
  // A double tap at `point` (page coordinates).
  void zoomAtPoint(platform::ui::Point point);
  void killActivityIndicator();

  void touchesEnded(const platform::ui::TouchList& touches) override;

  struct Private;

 protected:
  void layoutSubviews() override;

 private:
  std::shared_ptr<Private> p_;  // also the page's own scroll delegate
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::ImageView> nailImageView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activity_;
  std::shared_ptr<platform::ui::ProgressView> progressView_;
  std::shared_ptr<platform::ui::Label> progressLab_;
  bool isZoomed_ = false;
  std::shared_ptr<platform::Timer> tapTimer_;
  std::weak_ptr<FGalleryPhotoViewDelegate> photoDelegate_;
};

class FGalleryViewController : public platform::ui::ViewController, public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "FGalleryViewController";

  // Starts at index 0. A process-lifetime source may be passed with a no-op
  // deleter: the gallery only keeps a weak reference.
  explicit FGalleryViewController(const std::shared_ptr<FGalleryViewControllerDelegate>& photoSource);
  FGalleryViewController(const std::shared_ptr<FGalleryViewControllerDelegate>& photoSource,
                         std::int64_t currentIndex);
  ~FGalleryViewController() override;
  const char* className() const override { return kClassName; }

  // ---- settings for openers ----
  std::shared_ptr<FGalleryViewControllerDelegate> photoSource() const { return photoSource_.lock(); }
  std::int64_t currentIndex() const { return currentIndex_; }
  // May be set before the screen shows.
  void setCurrentIndex(std::int64_t index);
  bool needDisplaySwitchButton = false;
  std::string convId;
  bool is_from_chatbackgroud = false;
  std::string imagePath;           // chat-background mode: the picked picture's file
  std::string one_chat_imagename;  // chat-background mode: one chat's background name; "" common
  // Chat-background mode: told backToTalkSession when the user returns to
  // the chat (the background screen).
  std::function<void()> predelegeteBackToTalkSession;
  std::shared_ptr<store::ConvRecord> forwardRecord;
  // When set, the save key runs it instead of savePhoto (an opener that
  // saves its own picture and answers from the album's result).
  std::function<void()> saveAction;

  bool displayNavigationBar() const { return displayNavigationBar_; }
  bool isFullscreen() const { return isFullscreen_; }
  std::size_t numberOfPhotos() const { return photoViews_.size(); }
  FGalleryPhotoView* photoViewAt(std::size_t index) const;
  std::shared_ptr<FGalleryPhoto> loaderAt(std::size_t index) const;
  platform::ui::ScrollView* scroller() const { return scroller_.get(); }

  // ---- actions ----
  // Shows that picture (limited to the last; none: -1).
  void gotoImageByIndex(std::int64_t index, bool animated);
  // The back button: tells the source, then pops.
  void dimissFGalleryViewController();
  // The right button outside chat-background mode, and the menu's
  // "save_image".
  void savePhoto();
  // The menu's "send_to_someone".
  void sendToSomeone();
  // The right button "使用" in chat-background mode.
  void useAsChatBackground();
  // The switch button: the conversation's picture wall.
  void switchToPictureWall();
  // The forwarding screens report the picture sent.
  void showTransferTips();
  // The long-press menu: "save_image", "send_to_someone", "cancel".
  void showPhotoMenu();
  // Opened by name: "tokens" (comma-separated file-server picture tokens,
  // shown as a chat's pictures) and "index"; or "file" (one local picture).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  // Drops every picture but the current one's.
  void didReceiveMemoryWarning() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  unsigned supportedInterfaceOrientations() const override;

  struct Private;

 private:
  friend struct Private;
  void layoutViews();
  void updateTitle();
  // Full-size pictures of the current index, then -1, -2, +1, +2.
  void preloadThumbnailImages();
  std::shared_ptr<FGalleryPhoto> loaderFor(std::size_t index);
  void loadFullsizeImageWithIndex(std::size_t index);
  // A swipe came to rest.
  void scrollingHasEnded();
  void enterFullscreen();
  void exitFullscreen();

  std::weak_ptr<FGalleryViewControllerDelegate> photoSource_;
  std::int64_t currentIndex_ = 0;
  bool displayNavigationBar_ = false;
  bool isFullscreen_ = false;
  std::shared_ptr<platform::ui::ScrollView> scroller_;
  std::vector<std::shared_ptr<FGalleryPhotoView>> photoViews_;
  std::map<std::string, std::shared_ptr<FGalleryPhoto>> photoLoaders_;
  std::shared_ptr<Private> p_;
};

// Registers the gallery's screens for opening by name (the launch calls it).
void installGalleryScreens();

}  // namespace message
