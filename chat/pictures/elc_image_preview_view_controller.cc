/*
 * Pages full-screen pictures horizontally, one zoomable scroll view per picture inside an outer
 * paging scroller. The controller asks its weakly held source for the count, entries and chosen
 * state, and loads pictures only around the current page. Viewing starts in viewWillAppear, after
 * viewDidLoad has built the pages; from then on, each finished swipe updates the index, title,
 * choose button and loaded pictures. Single taps travel from a page through its delegate to toggle
 * the bars, while double taps stay in the page as zoom. currentIndex_ ties these parts together
 * and is -1 when there are no pictures.
 */
#include "chat/pictures/elc_image_preview_view_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/format.h"
#include "platform/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

namespace message {

namespace ui = platform::ui;

namespace {

constexpr const char* kPreviewChosenImage = "photo_Selection_ok@2x.png";
constexpr const char* kPreviewUnchosenImage = "photo_Selection@2x.png";

}  // namespace

// ---- ELCImagePreView ---------------------------------------------------------------

ELCImagePreView::ELCImagePreView(const ui::Rect& frame) : ui::ScrollView(frame) {
  imageView_ = std::make_shared<ui::ImageView>(ui::Rect(ui::Point(), frame.size));
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  imageView_->setBackgroundColor(ui::Color::clearColor());
  addSubview(imageView_);
  setMinimumZoomScale(1);
  setMaximumZoomScale(3);
  setDecelerationRate(kDecelerationRate);
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setContentSize(frame.size);
}

// The timer's callback holds a plain pointer to this page, so a pending tap must be cancelled
// before the page goes away.
ELCImagePreView::~ELCImagePreView() { cancelTapTimer(); }

bool ELCImagePreView::hasImage() const { return !imageView_->image().isNull(); }

void ELCImagePreView::setImage(ui::Image image) { imageView_->setImage(std::move(image)); }

void ELCImagePreView::clearImage() { imageView_->setImage(ui::Image()); }

ui::View* ELCImagePreView::viewForZoomingInScrollView(ui::ScrollView&) { return imageView_.get(); }

// Keeps the flag right after a pinch too, so the next double tap knows whether to zoom in or out.
void ELCImagePreView::scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double scale) {
  isZoomed_ = scale != minimumZoomScale();
}

void ELCImagePreView::zoomAt(ui::Point point) {
  // Any zoom above the minimum counts: a page pinched to 1.4 goes back to 1 on a double tap, not
  // further in.
  if (isZoomed_) {
    setZoomScale(minimumZoomScale(), true);
    isZoomed_ = false;
    return;
  }
  zoomToRect(platform::media::doubleTapZoomRect(point, bounds().size), true);
  isZoomed_ = zoomScale() != minimumZoomScale();
}

void ELCImagePreView::resetZoom() {
  setZoomScale(minimumZoomScale(), false);
  isZoomed_ = false;
}

void ELCImagePreView::cancelTapTimer() {
  if (tapTimer_) tapTimer_->invalidate();
  tapTimer_ = nullptr;
}

bool ELCImagePreView::singleTapPending() const { return tapTimer_ && tapTimer_->isValid(); }

// The first tap of a double tap arrives with a count of 1 and starts the timer; the second arrives
// with 2 and cancels it, so the bars do not toggle on a zoom. Higher counts do nothing.
void ELCImagePreView::tapped(int taps, ui::Point point) {
  if (taps == 1) {
    cancelTapTimer();
    tapTimer_ = platform::Timer::schedule(kSingleTapDelay, false, [this](platform::Timer&) {
      // Cleared before the delegate is called, so singleTapPending() is already false inside the
      // callback.
      tapTimer_ = nullptr;
      if (photoDelegate_) photoDelegate_->didTapELCImagePreView(*this);
    });
  } else if (taps == 2) {
    cancelTapTimer();
    zoomAt(point);
  }
}

void ELCImagePreView::touchesEnded(const ui::TouchList& touches) {
  ui::ScrollView::touchesEnded(touches);
  // Touches with several fingers, and those that end a drag or a pinch, are not taps.
  if (touches.size() != 1 || isDragging() || isZooming()) return;
  const ui::Touch* touch = touches.front();
  // The point is taken in the image view's coordinates because that is the view being zoomed; on a
  // zoomed page they differ from the page's own.
  tapped(touch->tapCount, touch->locationInView(imageView_.get()));
}

// ---- ELCImagePreViewViewController -------------------------------------------------

ELCImagePreViewViewController::ELCImagePreViewViewController(long index) : currentIndex_(index) {}

ELCImagePreViewViewController::~ELCImagePreViewViewController() {
  // Pages are shared and may outlive the controller, while their delegate is a plain pointer;
  // clearing it keeps a late tap from reaching a destroyed object.
  for (auto& page : photoViews_) page->setPhotoDelegate(nullptr);
}

// Asks the source afresh on every call. A source that is gone, gives no count or answers a
// negative number reads as 0, so callers need only handle 0.
long ELCImagePreViewViewController::count() const {
  auto source = photoSource_.lock();
  if (!source || !source->respondsToNumberOfPhotos()) return 0;
  return std::max(0L, source->numberOfPhotosForELCImagePreViewViewController(
                          const_cast<ELCImagePreViewViewController&>(*this)));
}

// Null covers a missing source, an index outside 0 to count - 1 and a source without an entry, so
// every caller must check the result.
platform::media::AssetGridItem* ELCImagePreViewViewController::entryAt(long index) {
  auto source = photoSource_.lock();
  if (!source || !source->respondsToAssetAtIndex() || index < 0 || index >= count()) return nullptr;
  return source->imagePreViewViewControllerELCAssetAtIndex(*this, index);
}

void ELCImagePreViewViewController::loadView() {
  // The black root view: the container of the pages.
  setView(std::make_shared<ui::View>(ui::Rect(ui::Point(), ui::Screen::bounds().size)));
  view()->setBackgroundColor(ui::Color::blackColor());
}

void ELCImagePreViewViewController::viewDidLoad() {
  setTitle(foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_preview"));
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(
      navigationItem(), "",
      [this] {
        if (auto* nav = navigationController()) nav->popViewController(true);
      },
      true);
  auto source = photoSource_.lock();
  // Without entries there is no chosen state to show, so selectBtn_ stays null and showSelectImage
  // does nothing.
  if (source && source->respondsToAssetAtIndex()) {
    selectBtn_ = foundation::UIAdapterUtil::setRightButtonItemWithImageName(navigationItem(), kPreviewUnchosenImage,
                                                                            [this] { selectCurrentImage(); });
    selectImageName_ = kPreviewUnchosenImage;
  }
  innerContainer_ = std::make_shared<ui::View>(ui::Rect(ui::Point(), ui::Screen::bounds().size));
  view()->addSubview(innerContainer_);
  scroller_ = std::make_shared<ui::ScrollView>(innerContainer_->bounds());
  scroller_->setPagingEnabled(true);
  scroller_->setShowsHorizontalScrollIndicator(false);
  scroller_->setShowsVerticalScrollIndicator(false);
  scroller_->setBackgroundColor(ui::Color::blackColor());
  scroller_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
  innerContainer_->addSubview(scroller_);
  buildPages();
}

// Pages start without pictures; loadPage fills them later. Page i begins at i times the width:
// with pages 320 wide, page 2 starts at 640 and five pages make a content width of 1600.
void ELCImagePreViewViewController::buildPages() {
  const long n = count();
  const ui::Size size = scroller_->bounds().size;
  for (long i = 0; i < n; ++i) {
    auto page = std::make_shared<ELCImagePreView>(ui::Rect(size.width * static_cast<double>(i), 0, size.width,
                                                           size.height));
    page->setDelegate(page);
    // Set for each page so that its single taps reach didTapELCImagePreView.
    page->setPhotoDelegate(this);
    scroller_->addSubview(page);
    photoViews_.push_back(std::move(page));
  }
  scroller_->setContentSize(ui::Size(size.width * static_cast<double>(n), size.height));
  built_ = true;
}

// Refits everything after a size change such as a rotation, and keeps the same picture in view.
void ELCImagePreViewViewController::layoutPages() {
  const ui::Rect bounds(ui::Point(), view()->bounds().size);
  // Layout passes are frequent; stopping when the size is unchanged keeps them from undoing the
  // user's zoom or moving the scroller in mid-swipe.
  if (innerContainer_->frame() == bounds) return;
  innerContainer_->setFrame(bounds);
  scroller_->setFrame(bounds);
  const double w = bounds.width();
  for (std::size_t i = 0; i < photoViews_.size(); ++i) {
    auto& page = photoViews_[i];
    // The zoom goes back to the minimum before the new sizes are set, so they apply to an unscaled
    // picture.
    page->resetZoom();
    page->setFrame(ui::Rect(w * static_cast<double>(i), 0, w, bounds.height()));
    page->setContentSize(bounds.size);
    page->imageView().setFrame(ui::Rect(ui::Point(), bounds.size));
  }
  scroller_->setContentSize(ui::Size(w * static_cast<double>(photoViews_.size()), bounds.height()));
  // The old offset belongs to the old width: for index 2, going from 320 to 480 moves it from 640
  // to 960.
  if (currentIndex_ >= 0) scroller_->setContentOffset(ui::Point(std::trunc(w * static_cast<double>(currentIndex_)), 0));
}

void ELCImagePreViewViewController::viewWillAppear(bool animated) {
  (void)animated;
  ui::Screen::setStatusBarStyle(preferredStatusBarStyle());
  // Also turns the index given to the constructor into a valid one, and starts the first loading
  // of pictures.
  moveToPhotoAtIndex(currentIndex_, false);
}

ui::StatusBarStyle ELCImagePreViewViewController::preferredStatusBarStyle() const {
  // The phone's style 2 (light content, translucent) is the light style here.
  return ui::StatusBarStyle::LightContent;
}

void ELCImagePreViewViewController::viewWillDisappear(bool animated) {
  (void)animated;
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
}

void ELCImagePreViewViewController::viewDidLayoutSubviews() {
  // Layout may run before viewDidLoad has finished; until built_ is set, the container and
  // scroller may not exist.
  if (built_) layoutPages();
  placeToolbarButton();
}

void ELCImagePreViewViewController::placeToolbarButton() {
  auto* nav = navigationController();
  if (!nav) return;
  // The button's left edge sits 74 from the screen's right edge: 246 on a screen 320 wide.
  const double x = ui::Screen::bounds().width() - 74;
  for (const auto& sub : nav->toolbar().subviews()) {
    auto* button = dynamic_cast<ui::Button*>(sub.get());
    if (!button || button->isHidden()) continue;
    ui::Rect frame = button->frame();
    if (frame.origin.x != x) {
      frame.origin.x = x;
      button->setFrame(frame);
    }
    // Only the first visible button is placed; the toolbar's other items keep their positions.
    return;
  }
}

void ELCImagePreViewViewController::moveToPhotoAtIndex(long index, bool animated) {
  const long n = count();
  if (n == 0) {
    currentIndex_ = -1;
  } else {
    // Out-of-range requests land on the nearest picture: with 5 pictures, -1 gives 0 and 9 gives
    // 4.
    currentIndex_ = std::clamp(index, 0L, n - 1);
    // The scroller exists only after viewDidLoad; an earlier call still records the index for
    // viewWillAppear to use.
    if (scroller_) {
      const double w = scroller_->bounds().width();
      scroller_->setContentOffset(ui::Point(std::trunc(w * static_cast<double>(currentIndex_)), 0), animated);
    }
  }
  refreshTitle();
  refreshSelectButton();
  if (!animated) preload();
}

void ELCImagePreViewViewController::refreshTitle() {
  const long n = count();
  if (n > 1) {
    const std::string slash = platform::Bundle::main() ? platform::Bundle::main()->localizedString("/", "/") : "/";
    // The index counts from 0 and the title from 1: index 2 of 10 reads "3 / 10". The separator
    // can be localized.
    setTitle(std::to_string(currentIndex_ + 1) + " " + slash + " " + std::to_string(n));
  } else {
    setTitle(foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_preview"));
  }
}

void ELCImagePreViewViewController::showSelectImage(bool chosen) {
  if (!selectBtn_) return;
  selectImageName_ = chosen ? kPreviewChosenImage : kPreviewUnchosenImage;
  const ui::Image image = foundation::StringUtil::getImageByResName(selectImageName_);
  // The same picture is set for all three states, so pressing the button does not briefly show a
  // different mark.
  for (unsigned state : {ui::kControlStateNormal, ui::kControlStateHighlighted, ui::kControlStateSelected}) {
    selectBtn_->setImage(image, state);
  }
}

void ELCImagePreViewViewController::refreshSelectButton() {
  // With no entry, the button keeps the picture it had.
  if (auto* entry = entryAt(currentIndex_)) showSelectImage(entry->isSelected());
}

void ELCImagePreViewViewController::selectCurrentImage() {
  auto source = photoSource_.lock();
  if (!source || !source->respondsToDidSelectAtIndex() || currentIndex_ < 0) return;
  // Shows the state the source answers rather than assuming a flip, since the source may refuse
  // the choice.
  showSelectImage(source->imagePreViewViewControllerDidSelectAtIndex(*this, currentIndex_));
}

void ELCImagePreViewViewController::loadPage(long index) {
  if (index < 0 || index >= static_cast<long>(photoViews_.size())) return;
  auto& page = photoViews_[static_cast<std::size_t>(index)];
  // A page that already has its picture is skipped, so repeated preloads do not decode it again.
  if (page->hasImage()) return;
  auto* entry = entryAt(index);
  if (!entry || !entry->asset()) return;
  // The decoded picture is the only thing kept; the asset's temporaries go
  // with this scope.
  ui::Image image = entry->asset()->fullScreenImage();
  // A picture that could not be read leaves the page empty, so a later preload tries it once more.
  if (!image.isNull()) page->setImage(std::move(image));
}

void ELCImagePreViewViewController::preload() {
  if (currentIndex_ < 0) return;
  // The picture in view loads first, then its neighbours: index 5 loads 5, 4, 3, 6, 7. Offsets
  // beyond either end are dropped by loadPage.
  for (long offset : {0L, -1L, -2L, 1L, 2L}) loadPage(currentIndex_ + offset);
}

// Both ways a swipe can finish end here. The scrolling flag is cleared before the early returns,
// so taps work again even if the page did not change.
void ELCImagePreViewViewController::swipeEnded() {
  isScrolling_ = false;
  const double w = scroller_->bounds().width();
  if (w <= 0) return;
  // Whole pages scrolled past: an offset of 960 with pages 320 wide gives index 3.
  long index = static_cast<long>(std::floor(scroller_->contentOffset().x / w));
  if (index == currentIndex_) return;
  if (currentIndex_ >= 0 && currentIndex_ < static_cast<long>(photoViews_.size())) {
    // Done while currentIndex_ still names the page being left, so that page is unzoomed when the
    // user returns to it.
    photoViews_[static_cast<std::size_t>(currentIndex_)]->resetZoom();
  }
  const long n = count();
  if (n == 0) return;
  currentIndex_ = std::clamp(index, 0L, n - 1);
  refreshTitle();
  refreshSelectButton();
  preload();
}

void ELCImagePreViewViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  if (&scrollView == scroller_.get()) isScrolling_ = true;
}

void ELCImagePreViewViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  // With deceleration to follow, the final page is not settled yet; scrollViewDidEndDecelerating
  // finishes the swipe instead.
  if (&scrollView == scroller_.get() && !willDecelerate) swipeEnded();
}

void ELCImagePreViewViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (&scrollView == scroller_.get()) swipeEnded();
}

void ELCImagePreViewViewController::didTapELCImagePreView(ELCImagePreView&) {
  // A single tap is reported with a delay, so a drag may have begun in the meantime; the bars then
  // stay as they are.
  if (isScrolling_) return;
  setFullscreen(!isFullscreen_);
}

void ELCImagePreViewViewController::setFullscreen(bool on) {
  isFullscreen_ = on;
  ui::Screen::setStatusBarHidden(on);
  if (auto* nav = navigationController()) {
    nav->setNavigationBarHidden(on, true);
    nav->setToolbarHidden(on, true);
  }
}

// Keeps only the picture in view. The emptied pages count as not loaded, so the next preload near
// them decodes them again.
void ELCImagePreViewViewController::didReceiveMemoryWarning() {
  for (std::size_t i = 0; i < photoViews_.size(); ++i) {
    if (static_cast<long>(i) != currentIndex_) photoViews_[i]->clearImage();
  }
}

}  // namespace message
