// Scroll views: a content size, an offset (the bounds origin) and insets,
// moved by code or by a finger through the view's own pan recogniser.
//
// The offset may be set freely (negative values included); a drag moves it
// with rubber-banding beyond the range [-inset, content + inset - size] and,
// on release, decelerates on the platform clock (rate 0.998 per ms) or
// springs back into range, snapping to pages when paging is on. A finger
// that lands while the content moves stops it; lifted without a drag, the
// content settles on the nearest page (paging) or back into range, so a
// paged view always comes to rest on a page. didScroll runs on every offset
// change, programmatic ones included.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/view.h"

namespace platform {
class Timer;
}

namespace platform::ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;
class RefreshControl;
class ScrollView;

inline constexpr double kDecelerationRateNormal = 0.998;
inline constexpr double kDecelerationRateFast = 0.99;

// Every call has a default; scroll views hold their delegate weakly.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
  virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
  // `velocity` in points per millisecond (the phone's unit), of the content
  // offset; the target may be changed.
  virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, Point /*velocity*/, Point* /*targetOffset*/) {}
  virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
  virtual View* viewForZoomingInScrollView(ScrollView& /*scrollView*/) { return nullptr; }
  virtual void scrollViewDidZoom(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndZooming(ScrollView& /*scrollView*/, View* /*view*/, double /*scale*/) {}
  virtual bool scrollViewShouldScrollToTop(ScrollView& /*scrollView*/) { return true; }
  virtual void scrollViewDidScrollToTop(ScrollView& /*scrollView*/) {}
};

class ScrollView : public View {
 public:
  ScrollView();
  explicit ScrollView(const Rect& frame);
  ~ScrollView() override;

  const char* className() const override { return "UIScrollView"; }

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  // Not clamped. Stops a deceleration in progress.
  void setContentOffset(Point offset);
  // Animated: the offset is set now and didEndScrollingAnimation follows
  // 0.3 s later (only the end state exists).
  void setContentOffset(Point offset, bool animated);
  const EdgeInsets& contentInset() const { return contentInset_; }
  void setContentInset(const EdgeInsets& insets);
  const EdgeInsets& scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(const EdgeInsets& insets) { indicatorInsets_ = insets; }
  // The range a drag or a deceleration ends in.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // Scrolls the least that makes `rect` (content coordinates) visible.
  void scrollRectToVisible(const Rect& rect, bool animated);
  // The status-bar tap: asks the delegate, goes to the top.
  void scrollToTop();

  bool bounces() const { return bounces_; }
  void setBounces(bool on) { bounces_ = on; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool on) { paging_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on);
  bool showsHorizontalScrollIndicator() const { return showsH_; }
  void setShowsHorizontalScrollIndicator(bool on) { showsH_ = on; }
  bool showsVerticalScrollIndicator() const { return showsV_; }
  void setShowsVerticalScrollIndicator(bool on) { showsV_ = on; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool on) { scrollsToTop_ = on; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate) { decelerationRate_ = rate; }
  bool isDirectionalLockEnabled() const { return directionalLock_; }
  void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
  // Content touches wait 150 ms to see whether the finger scrolls.
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isTracking() const { return dragging_; }

  // ---- Zoom ----------------------------------------------------------------
  // The delegate's viewForZooming is scaled (its frame size, and the content
  // size with it) within [minimumZoomScale, maximumZoomScale].
  double minimumZoomScale() const { return minZoom_; }
  void setMinimumZoomScale(double s) { minZoom_ = s; }
  double maximumZoomScale() const { return maxZoom_; }
  void setMaximumZoomScale(double s) { maxZoom_ = s; }
  double zoomScale() const { return zoom_; }
  void setZoomScale(double scale, bool animated = false);
  void zoomToRect(const Rect& rect, bool animated);
  bool isZooming() const { return zooming_; }

  PanGestureRecognizer& panGestureRecognizer() { return *pan_; }
  PinchGestureRecognizer& pinchGestureRecognizer() { return *pinch_; }

  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_.lock(); }

  // Watchers of the content offset beside the one delegate (a footer that
  // follows its table, say), told after the delegate on every offset change,
  // programmatic ones included, in the order added. A watcher may remove
  // itself or another while told; one removed is not told again.
  using ContentOffsetObserver = std::function<void(ScrollView&)>;
  std::uint64_t addContentOffsetObserver(ContentOffsetObserver observer);
  void removeContentOffsetObserver(std::uint64_t id);

  // Pull to refresh: the control sits above the content and follows drags.
  void setRefreshControl(std::shared_ptr<RefreshControl> control);
  RefreshControl* refreshControl() const { return refresh_.get(); }

  // Whether the content (with insets) can move along each axis.
  bool canScrollHorizontally() const;
  bool canScrollVertically() const;

 protected:
  void boundsOriginDidChange() override;
  void layoutSubviews() override;
  // The offset moved (after the delegate heard of it).
  virtual void contentOffsetDidChange() {}

 private:
  class Pan;
  friend class Pan;
  void handlePan();
  void handlePinch();
  void touchDown();
  void touchesLifted();
  void stopDeceleration();
  void decelerateTo(Point target, double rate, bool afterDrag);
  void decelerationStep();
  Point clampOffset(Point p) const;

  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets indicatorInsets_;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool paging_ = false;
  bool scrollEnabled_ = true;
  bool showsH_ = true;
  bool showsV_ = true;
  bool scrollsToTop_ = true;
  double decelerationRate_ = kDecelerationRateNormal;
  bool directionalLock_ = false;
  bool delaysContentTouches_ = true;
  bool dragging_ = false;
  bool decelerating_ = false;
  bool zooming_ = false;
  double minZoom_ = 1;
  double maxZoom_ = 1;
  double zoom_ = 1;
  double pinchStartZoom_ = 1;
  Point dragStartOffset_;
  Point pageOrigin_;  // the offset a paged drag counts its pages from
  // Where a settle a finger stopped was going, until the finger lifts.
  std::optional<Point> interruptedSettle_;
  Point decelTarget_;
  double decelRate_ = kDecelerationRateNormal;
  double lastStepTime_ = 0;
  std::shared_ptr<Timer> decelTimer_;
  std::shared_ptr<Timer> scrollAnimationTimer_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::shared_ptr<PinchGestureRecognizer> pinch_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<RefreshControl> refresh_;
  std::vector<std::pair<std::uint64_t, std::shared_ptr<ContentOffsetObserver>>> offsetObservers_;
  std::uint64_t nextObserverId_ = 1;
};

}  // namespace platform::ui
