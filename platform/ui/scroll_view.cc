/*
 * Scrolls by moving the bounds origin, which serves as the content offset. A pan moves it
 * directly, the release picks a target, and a repeating timer then closes the distance; each
 * change of origin is reported to the delegate, the refresh control and the observers. dragging_
 * and decelerating_ mark the phase, and a new deceleration first stops the old one. When a finger
 * catches a moving scroll view, interruptedSettle_ keeps the old target until a drag takes it over
 * or the fingers lift.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/clock.h"
#include "platform/timer.h"
#include "platform/ui/gesture.h"
#include "platform/ui/refresh_control.h"

namespace platform::ui {
namespace {

// Sets only how often a step runs; the distance of a step comes from the measured time.
constexpr double kFrameInterval = 1.0 / 60;
constexpr double kScrollAnimationDuration = 0.3;
// Releases slower than this (points per second) do not decelerate.
constexpr double kMinimumFlingVelocity = 50;

}  // namespace

// The scroll view's own drag: it starts only along an axis the content can
// move on, and stops a deceleration when a finger lands. When the fingers
// lift without a drag, the content settles where it may rest.
class ScrollView::Pan : public PanGestureRecognizer {
 public:
  explicit Pan(ScrollView* owner) : owner_(owner) {}
  void touchesBegan(const TouchList& touches) override {
    // Acts only when the new touches are all the active ones, so a second finger joining later
    // doesn't count as a landing.
    if (owner_ && activeTouchCount() == touches.size()) owner_->touchDown();
    PanGestureRecognizer::touchesBegan(touches);
  }
  // Runs once every finger of the sequence has lifted, whatever the
  // recogniser made of it.
  void reset() override {
    PanGestureRecognizer::reset();
    if (owner_) owner_->touchesLifted();
  }
  // A plain back pointer, cleared by the scroll view's destructor because others may still hold
  // the recogniser.
  ScrollView* owner_;

 protected:
  bool canBeginWithTranslation(Point t) override {
    if (!owner_ || !owner_->scrollEnabled_) return false;
    // The larger component picks the axis and a tie counts as vertical: (3, -8) asks whether the
    // content can move vertically.
    const bool horizontalMove = std::fabs(t.x) > std::fabs(t.y);
    return horizontalMove ? owner_->canScrollHorizontally() : owner_->canScrollVertically();
  }
};

ScrollView::ScrollView() : ScrollView(Rect()) {}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
  setClipsToBounds(true);
  auto pan = std::make_shared<Pan>(this);
  pan->addAction([this](GestureRecognizer&) { handlePan(); });
  pan_ = pan;
  addGestureRecognizer(pan_);
  pinch_ = std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer&) { handlePinch(); });
  addGestureRecognizer(pinch_);
}

ScrollView::~ScrollView() {
  // pan_ is created as a Pan in the constructor, which this cast relies on. The recognisers'
  // actions hold a raw this, so they are removed as well.
  static_cast<Pan*>(pan_.get())->owner_ = nullptr;
  pan_->removeAllActions();
  pinch_->removeAllActions();
  if (decelTimer_) decelTimer_->invalidate();
  if (scrollAnimationTimer_) scrollAnimationTimer_->invalidate();
}

void ScrollView::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
  // Does not move the content: a new inset takes effect on the position at the next settle or
  // clamp.
  contentInset_ = insets;
  setNeedsLayout();
}

void ScrollView::setContentOffset(Point offset) {
  // The offset is taken as given, not clamped. During a drag it lasts only until the next pan
  // change, which computes the position afresh from dragStartOffset_.
  if (!dragging_) stopDeceleration();
  setBounds(Rect(offset, bounds().size));
}

// The offset jumps at once; animated only adds the end-of-animation callback 0.3 seconds later. A
// second animated call drops the first one's pending callback.
void ScrollView::setContentOffset(Point offset, bool animated) {
  setContentOffset(offset);
  if (!animated) return;
  if (scrollAnimationTimer_) scrollAnimationTimer_->invalidate();
  // The timer holds the view weakly, so a pending callback doesn't keep it alive.
  std::weak_ptr<View> weak = weak_from_this();
  scrollAnimationTimer_ = Timer::schedule(kScrollAnimationDuration, false, [weak](Timer&) {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self) return;
    if (auto d = self->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

void ScrollView::boundsOriginDidChange() {
  setNeedsLayout();
  // A callback may drop the last reference to this view, so one is held until the function ends.
  std::shared_ptr<View> keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
  if (refresh_) refresh_->scrollViewDidScroll(*this);
  if (!offsetObservers_.empty()) {
    // A copy: a watcher may add or remove watchers while told.
    const auto observers = offsetObservers_;
    for (const auto& [id, observer] : observers) {
      // A watcher removed by an earlier one in this round is skipped, and one added now waits for
      // the next change.
      const bool still = std::any_of(offsetObservers_.begin(), offsetObservers_.end(),
                                     [id = id](const auto& entry) { return entry.first == id; });
      if (still) (*observer)(*this);
    }
  }
  contentOffsetDidChange();
}

std::uint64_t ScrollView::addContentOffsetObserver(ContentOffsetObserver observer) {
  const std::uint64_t id = nextObserverId_++;
  // Held by shared_ptr so that a watcher can remove itself while running: the copied list still
  // owns the function.
  offsetObservers_.emplace_back(id, std::make_shared<ContentOffsetObserver>(std::move(observer)));
  return id;
}

void ScrollView::removeContentOffsetObserver(std::uint64_t id) {
  std::erase_if(offsetObservers_, [id](const auto& entry) { return entry.first == id; });
}

void ScrollView::layoutSubviews() {
  if (refresh_) refresh_->placeInScrollView(*this);
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  const Size s = bounds().size;
  // For content smaller than the view the maximum falls back to the minimum. Height 300 in a view
  // of 480 with a top inset of 20 gives max(-180, -20) = -20. This also keeps lo <= hi, which
  // std::clamp requires.
  return {std::max(contentSize_.width + contentInset_.right - s.width, -contentInset_.left),
          std::max(contentSize_.height + contentInset_.bottom - s.height, -contentInset_.top)};
}

Point ScrollView::clampOffset(Point p) const {
  Point lo = minimumContentOffset();
  Point hi = maximumContentOffset();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

bool ScrollView::canScrollHorizontally() const {
  // The half point of slack stops rounding from making content scrollable: 320.4 in a view of 320
  // stays put.
  return alwaysBounceHorizontal_ ||
         contentSize_.width + contentInset_.left + contentInset_.right > bounds().width() + 0.5;
}

bool ScrollView::canScrollVertically() const {
  return alwaysBounceVertical_ ||
         contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height() + 0.5;
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  Rect r = standardized(rect);
  const Rect b = bounds();
  Point o = b.origin;
  // The far edge is handled first and the near edge last, so a rect larger than the view shows its
  // start. For a view 320 wide at 0 and a rect from 100 to 500, o.x becomes 180 and then 100.
  if (r.maxX() > b.maxX()) o.x = r.maxX() - b.width();
  if (r.minX() < o.x) o.x = r.minX();
  if (r.maxY() > b.maxY()) o.y = r.maxY() - b.height();
  if (r.minY() < o.y) o.y = r.minY();
  setContentOffset(clampOffset(o), animated);
}

void ScrollView::scrollToTop() {
  if (!scrollsToTop_) return;
  auto d = delegate_.lock();
  if (d && !d->scrollViewShouldScrollToTop(*this)) return;
  // The offset has already moved when scrollViewDidScrollToTop is sent; only the animation
  // callback comes later.
  setContentOffset({contentOffset().x, -contentInset_.top}, true);
  if (d) d->scrollViewDidScrollToTop(*this);
}

void ScrollView::setScrollEnabled(bool on) {
  scrollEnabled_ = on;
  pan_->setEnabled(on);
}

void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> control) {
  if (refresh_) refresh_->removeFromSuperview();
  refresh_ = std::move(control);
  if (!refresh_) return;
  // Index 0 puts the control behind the other subviews.
  insertSubview(refresh_, 0);
  refresh_->placeInScrollView(*this);
}

// ---- Dragging --------------------------------------------------------------------

void ScrollView::handlePan() {
  // Keeps the view alive through the delegate calls below.
  std::shared_ptr<View> keep = weak_from_this().lock();
  auto d = delegate_.lock();
  switch (pan_->state()) {
    case GestureState::Began:
      stopDeceleration();
      dragging_ = true;
      dragStartOffset_ = contentOffset();
      // A drag that catches a settle counts its pages from where the settle
      // was going, so quick swipes each move on a page.
      pageOrigin_ = interruptedSettle_ ? *interruptedSettle_ : dragStartOffset_;
      // Cleared here so that touchesLifted doesn't start a second settle after this drag.
      interruptedSettle_.reset();
      // The movement spent on recognising the drag is dropped, so the content doesn't jump when it
      // begins.
      pan_->setTranslation({}, this);
      if (d) d->scrollViewWillBeginDragging(*this);
      break;
    case GestureState::Changed: {
      const Point t = pan_->translationInView(this);
      // Computed from the drag's start, not from the last position, so the halving below doesn't
      // add up from event to event.
      Point want{dragStartOffset_.x - (canScrollHorizontally() ? t.x : 0),
                 dragStartOffset_.y - (canScrollVertically() ? t.y : 0)};
      // Pulling down 100 points from offset 0 without an inset wants -100 and clamps to 0; the
      // content shows at -50, or at 0 without bouncing.
      const Point clamped = clampOffset(want);
      // Rubber band: beyond the range the content follows at half speed.
      want.x = bounces_ ? clamped.x + (want.x - clamped.x) / 2 : clamped.x;
      want.y = bounces_ ? clamped.y + (want.y - clamped.y) / 2 : clamped.y;
      setBounds(Rect(want, bounds().size));
      break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: {
      // Must be cleared before the refresh control is told: if its handler ends the refresh at
      // once, the control moves the offset back only when no drag is on.
      dragging_ = false;
      // A pull past the refresh threshold grows the top inset first, so the
      // content springs back to just below the control.
      if (refresh_) refresh_->scrollViewDidEndDragging(*this);
      // A cancelled pan counts as a release at rest, so it can't fling.
      const Point fingerV = pan_->state() == GestureState::Ended ? pan_->velocityInView(this) : Point{};
      // Content moves against the finger, hence the minus signs, and an axis that can't scroll
      // gets no velocity.
      Point v{canScrollHorizontally() ? -fingerV.x : 0, canScrollVertically() ? -fingerV.y : 0};
      if (std::hypot(v.x, v.y) < kMinimumFlingVelocity) v = {};
      // Distance of a deceleration at `rate` per ms: v/1000 · r/(1 − r).
      const double reach = decelerationRate_ / (1 - decelerationRate_) / 1000;
      // Read after the refresh control has acted, so position and target include its inset. With a
      // deceleration rate of 0.998, reach is 0.499 and a release at 1000 points per second aims
      // 499 points on.
      const Point here = contentOffset();
      Point target = clampOffset({here.x + v.x * reach, here.y + v.y * reach});
      if (paging_) {
        const Size page = bounds().size;
        // A fling moves one page on from the page the drag counts from; a
        // slow release takes the nearest page.
        auto snap = [](double offset, double start, double origin, double velocity, double size) {
          if (size <= 0) return offset;
          // Page width 320, a drag from 320 to 400 and a fling forward: index 1 becomes 2, target
          // 640. If the drag caught a settle heading for 640, counting starts at 2 and the same
          // fling aims for 960.
          double index = std::round(origin / size);
          // A fling against the drag's net movement changes no index, so the content returns to
          // the page it counts from.
          if (velocity > 0 && offset > start) index += 1;
          if (velocity < 0 && offset < start) index -= 1;
          if (velocity == 0) index = std::round(offset / size);
          return index * size;
        };
        target = clampOffset({snap(here.x, dragStartOffset_.x, pageOrigin_.x, v.x, page.width),
                              snap(here.y, dragStartOffset_.y, pageOrigin_.y, v.y, page.height)});
      }
      // The delegate gets the velocity in points per millisecond and may rewrite target, which is
      // not clamped afterwards.
      if (d) d->scrollViewWillEndDragging(*this, {v.x / 1000, v.y / 1000}, &target);
      bool decelerate = std::fabs(target.x - here.x) > 0.5 || std::fabs(target.y - here.y) > 0.5;
      // Springing back from a rubber band, or settling on a page, is quick.
      const bool springs = paging_ || clampOffset(here) != here;
      // Taken after the refresh control grew its inset, so the comparison below sees only what the
      // delegate changes.
      const EdgeInsets insetsBefore = contentInset();
      if (d) d->scrollViewDidEndDragging(*this, decelerate);
      // A delegate that changed the insets here (a pull-to-refresh header
      // making room for itself) moves where the content comes to rest.
      if (!paging_ && contentInset() != insetsBefore) {
        // Starts again from the velocity under the new insets, replacing a target set in
        // scrollViewWillEndDragging.
        target = clampOffset({here.x + v.x * reach, here.y + v.y * reach});
        decelerate = std::fabs(target.x - here.x) > 0.5 || std::fabs(target.y - here.y) > 0.5;
      }
      if (decelerate) {
        if (d) d->scrollViewWillBeginDecelerating(*this);
        decelerateTo(target, springs ? kDecelerationRateFast : decelerationRate_, true);
      }
      break;
    }
    default:
      break;
  }
}

void ScrollView::touchDown() {
  // Saved before stopDeceleration, for the drag or the lift that follows.
  if (decelerating_) interruptedSettle_ = decelTarget_;
  stopDeceleration();
}

void ScrollView::touchesLifted() {
  // Goes on only if a finger stopped a settle and no drag came of it; a drag has already cleared
  // the saved target.
  if (!interruptedSettle_ || dragging_ || decelerating_) return;
  interruptedSettle_.reset();
  // A touch stopped the content on its way: it goes on to where it may rest,
  // the nearest page when paging, else back into range.
  Point target = clampOffset(contentOffset());
  if (paging_) {
    const Size page = bounds().size;
    auto nearest = [](double offset, double size) { return size > 0 ? std::round(offset / size) * size : offset; };
    target = clampOffset({nearest(contentOffset().x, page.width), nearest(contentOffset().y, page.height)});
  } else if (target == contentOffset()) {
    return;  // stopped in range: it stays
  }
  decelerateTo(target, kDecelerationRateFast, false);
}

// The delegate isn't told of a deceleration cut short; scrollViewDidEndDecelerating is sent only
// on arrival.
void ScrollView::stopDeceleration() {
  if (decelTimer_) decelTimer_->invalidate();
  decelTimer_.reset();
  decelerating_ = false;
}

void ScrollView::decelerateTo(Point target, double rate, bool /*afterDrag*/) {
  stopDeceleration();
  decelerating_ = true;
  decelTarget_ = target;
  // A rate of 1 would keep the whole distance at each step and never arrive, so it is held below
  // 1.
  decelRate_ = std::clamp(rate, 0.5, 0.9999);
  lastStepTime_ = monotonicNow();
  std::weak_ptr<View> weak = weak_from_this();
  decelTimer_ = Timer::schedule(kFrameInterval, true, [weak](Timer&) {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->decelerationStep();
  });
}

void ScrollView::decelerationStep() {
  std::shared_ptr<View> keep = weak_from_this().lock();
  const double now = monotonicNow();
  // Real elapsed time keeps the curve the same when the timer fires late. At a rate of 0.99, 16 ms
  // keep about 0.85 of the distance, so 100 points left become about 85.
  const double ms = (now - lastStepTime_) * 1000;
  lastStepTime_ = now;
  // The remaining distance shrinks by the rate every millisecond.
  const double keepFraction = std::pow(decelRate_, ms);
  Point o = contentOffset();
  Point next{decelTarget_.x + (o.x - decelTarget_.x) * keepFraction,
             decelTarget_.y + (o.y - decelTarget_.y) * keepFraction};
  // Shrinking by a fraction never quite reaches the target, so within half a point on both axes it
  // jumps there.
  const bool arrived = std::fabs(next.x - decelTarget_.x) < 0.5 && std::fabs(next.y - decelTarget_.y) < 0.5;
  if (arrived) next = decelTarget_;
  setBounds(Rect(next, bounds().size));
  if (!arrived) return;
  // Stopped before the delegate is told, so a scroll the delegate starts in reply keeps its own
  // timer.
  stopDeceleration();
  if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
}

// ---- Zoom --------------------------------------------------------------------------

void ScrollView::setZoomScale(double scale, bool /*animated*/) {
  auto d = delegate_.lock();
  View* target = d ? d->viewForZoomingInScrollView(*this) : nullptr;
  // The inner max keeps the bounds in order if the maximum zoom is set below the minimum.
  scale = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
  if (!target) {
    zoom_ = scale;
    return;
  }
  const Rect f = target->frame();
  // Works back to the size at scale 1, so zoom_ must match the view's current frame: 200 wide at
  // zoom 2 gives 100, and scale 3 makes it 300.
  const Size base{zoom_ > 0 ? f.width() / zoom_ : f.width(), zoom_ > 0 ? f.height() / zoom_ : f.height()};
  zoom_ = scale;
  target->setFrame(Rect(f.origin, {base.width * scale, base.height * scale}));
  setContentSize(target->frame().size);
  d->scrollViewDidZoom(*this);
}

// The rect is in content coordinates at the current zoom. The smaller ratio wins so that all of it
// fits: 160 x 120 in a view of 320 x 480 at zoom 1 gives min(2, 4) = 2.
void ScrollView::zoomToRect(const Rect& rect, bool animated) {
  Rect r = standardized(rect);
  if (r.width() <= 0 || r.height() <= 0) return;
  const double oldZoom = zoom_;
  const double scale = std::min(bounds().width() / r.width(), bounds().height() / r.height()) * oldZoom;
  setZoomScale(scale, animated);
  // Uses the zoom actually reached, which the limits may have cut. An origin of (50, 40) moves to
  // (100, 80) at factor 2.
  const double factor = oldZoom > 0 ? zoom_ / oldZoom : 1;
  setContentOffset(clampOffset({r.x() * factor, r.y() * factor}));
  auto d = delegate_.lock();
  if (d) d->scrollViewDidEndZooming(*this, d->viewForZoomingInScrollView(*this), zoom_);
}

void ScrollView::handlePinch() {
  auto d = delegate_.lock();
  if (!d || !d->viewForZoomingInScrollView(*this) || maxZoom_ <= minZoom_) return;
  switch (pinch_->state()) {
    case GestureState::Began:
      zooming_ = true;
      // Each change multiplies this start value by the pinch's scale, so steps don't compound: 2
      // at a scale of 1.5 gives 3.
      pinchStartZoom_ = zoom_;
      setZoomScale(pinchStartZoom_ * pinch_->scale());
      break;
    case GestureState::Changed:
      setZoomScale(pinchStartZoom_ * pinch_->scale());
      break;
    case GestureState::Ended:
    case GestureState::Cancelled:
      zooming_ = false;
      d->scrollViewDidEndZooming(*this, d->viewForZoomingInScrollView(*this), zoom_);
      break;
    default:
      break;
  }
}

}  // namespace platform::ui
