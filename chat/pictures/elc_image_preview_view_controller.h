// ELCImagePreViewViewController: the full-screen preview the photo grid
// pushes before sending, paging through all photos of the album or only the
// chosen ones, with zoom, and a choose button in the navigation bar. The
// grid is its photo source; choosing, limits and sending stay the grid's.
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/ui/photo_views.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Timer;
}  // namespace platform

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

namespace message {

class ELCImagePreViewViewController;
class ELCImagePreView;

// The preview's photo source. Every operation is optional: a source that does
// not answer the count has no pictures; one that does not answer the entry has
// no choose button and shows no pictures.
class ELCImagePreViewViewControllerDelegate {
 public:
  virtual ~ELCImagePreViewViewControllerDelegate() = default;
  virtual bool respondsToNumberOfPhotos() const { return true; }
  virtual bool respondsToAssetAtIndex() const { return true; }
  virtual bool respondsToDidSelectAtIndex() const { return true; }

  virtual long numberOfPhotosForELCImagePreViewViewController(ELCImagePreViewViewController& /*preview*/) {
    return 0;
  }
  // The source's entry for a picture: its asset and chosen flag (null: none).
  virtual platform::media::AssetGridItem* imagePreViewViewControllerELCAssetAtIndex(
      ELCImagePreViewViewController& /*preview*/, long /*index*/) {
    return nullptr;
  }
  // Toggles the picture; its chosen state afterwards.
  virtual bool imagePreViewViewControllerDidSelectAtIndex(ELCImagePreViewViewController& /*preview*/, long /*index*/) {
    return false;
  }
};

// A page's callback to the preview.
class ELCImagePreViewDelegate {
 public:
  virtual ~ELCImagePreViewDelegate() = default;
  virtual void didTapELCImagePreView(ELCImagePreView& page) = 0;
};

// One page: the picture, aspect fit, zoomable from 1 to 3. A single tap is
// reported 0.5 s after the touch ends unless a second tap came; a double tap
// zooms.
class ELCImagePreView : public platform::ui::ScrollView, public platform::ui::ScrollViewDelegate {
 public:
  static constexpr double kSingleTapDelay = 0.5;
  static constexpr double kDecelerationRate = 0.85;

  explicit ELCImagePreView(const platform::ui::Rect& frame);
  ~ELCImagePreView() override;
  const char* className() const override { return "ELCImagePreView"; }

  platform::ui::ImageView& imageView() { return *imageView_; }
  bool hasImage() const;
  void setImage(platform::ui::Image image);
  // Drops the picture (a memory warning).
  void clearImage();
  bool isZoomed() const { return isZoomed_; }
  void setPhotoDelegate(ELCImagePreViewDelegate* d) { photoDelegate_ = d; }

  // The double tap at `point` (this view's content coordinates): back to the
  // minimum when zoomed, else a third of the page centred on the point.
  void zoomAt(platform::ui::Point point);
  // Back to the minimum scale without animation.
  void resetZoom();
  // A touch ended with this many taps (1 or 2) at `point`.
  void tapped(int taps, platform::ui::Point point);
  bool singleTapPending() const;

  void touchesEnded(const platform::ui::TouchList& touches) override;
  platform::ui::View* viewForZoomingInScrollView(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndZooming(platform::ui::ScrollView& scrollView, platform::ui::View* view, double scale) override;

 private:
  void cancelTapTimer();
  std::shared_ptr<platform::ui::ImageView> imageView_;
  bool isZoomed_ = false;
  std::shared_ptr<platform::Timer> tapTimer_;
  ELCImagePreViewDelegate* photoDelegate_ = nullptr;
};

class ELCImagePreViewViewController : public platform::ui::ViewController,
                                      public ELCImagePreViewDelegate,
                                      public platform::ui::ScrollViewDelegate {
 public:
  // The index to show first (beyond the last shows the last; -1 the first).
  explicit ELCImagePreViewViewController(long index);
  ~ELCImagePreViewViewController() override;
  const char* className() const override { return "ELCImagePreViewViewController"; }

  void setPhotoSource(std::weak_ptr<ELCImagePreViewViewControllerDelegate> source) { photoSource_ = std::move(source); }

  // Toggles the chosen state of the picture shown, as the choose button does.
  void selectCurrentImage();

  long currentIndex() const { return currentIndex_; }
  bool isFullscreen() const { return isFullscreen_; }
  bool isScrolling() const { return isScrolling_; }
  platform::ui::Button* selectBtn() const { return selectBtn_.get(); }
  platform::ui::ScrollView* scroller() const { return scroller_.get(); }
  const std::vector<std::shared_ptr<ELCImagePreView>>& photoViews() const { return photoViews_; }
  // The picture name the choose button shows ("photo_Selection_ok@2x.png" or
  // "photo_Selection@2x.png").
  const std::string& selectImageName() const { return selectImageName_; }

  // Goes to a picture (limited to the last; -1 with none).
  void moveToPhotoAtIndex(long index, bool animated);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void didReceiveMemoryWarning() override;
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override;

  void didTapELCImagePreView(ELCImagePreView& page) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

 private:
  long count() const;
  platform::media::AssetGridItem* entryAt(long index);
  void buildPages();
  void layoutPages();
  void refreshTitle();
  void refreshSelectButton();
  void showSelectImage(bool chosen);
  void preload();
  void loadPage(long index);
  void swipeEnded();
  void setFullscreen(bool on);
  void placeToolbarButton();

  std::weak_ptr<ELCImagePreViewViewControllerDelegate> photoSource_;
  std::shared_ptr<platform::ui::View> innerContainer_;
  std::shared_ptr<platform::ui::ScrollView> scroller_;
  std::vector<std::shared_ptr<ELCImagePreView>> photoViews_;
  std::shared_ptr<platform::ui::Button> selectBtn_;
  std::string selectImageName_;
  long currentIndex_;
  bool isFullscreen_ = false;
  bool isScrolling_ = false;
  bool built_ = false;
};

}  // namespace message
