/*
 * Turns touches into gestures. Each recogniser follows its touches and asks for state changes
 * through setState; a start from Possible goes to a shared arbiter, which weighs failure
 * requirements, the delegate and recognisers already running on the same touches before the
 * actions run. A touch has to be engaged before touchesBegan sees it, because the recognisers
 * count the new finger among their own. beginTouchEvent and endTouchEvent bracket an event, and
 * finished recognisers go back to Possible outside such brackets, once their fingers are up. The
 * arbiter's state is shared by the whole process and has no lock.
 */
#include "platform/ui/gesture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/clock.h"
#include "platform/timer.h"
#include "platform/ui/internal_touch.h"
#include "platform/ui/internal_ui.h"
#include "platform/ui/touch.h"

namespace platform::ui {
namespace {

double distanceBetween(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Lifted touches stay in a recogniser's list until its reset, so counts and centroids have to
// filter by phase.
bool isActive(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled; }

bool isFinal(GestureState s) {
  return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}

// Ended counts too: a recogniser that has finished stays engaged until its reset and still blocks
// rivals on the same touches.
bool isRunningOrRecognized(GestureState s) {
  return s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
}

void invalidate(std::shared_ptr<Timer>& timer) {
  if (timer) timer->invalidate();
  timer.reset();
}

}  // namespace

// Recognisers that are tracking a gesture, in the order they got their first
// touch. Arbitration looks only among these.
struct GestureArbiter {
  struct State {
    // Strong references keep a recogniser alive from its first touch until its reset.
    std::vector<std::shared_ptr<GestureRecognizer>> engaged;
    int eventDepth = 0;
    const Clock* clock = nullptr;
  };

  static State& state() {
    static State* s = new State();
    // Gestures in progress under the previous test's clock are void.
    if (internal::clockChanged(s->clock)) s->engaged.clear();
    return *s;
  }

  // Returns a copy on purpose: actions, failures and resets change the list while callers loop
  // over it, and the copy also keeps each recogniser alive meanwhile.
  static std::vector<std::shared_ptr<GestureRecognizer>> engaged() { return state().engaged; }

  // A recogniser is listed once, at its first touch, while each further touch is just added to it.
  // It must be owned by a shared_ptr for shared_from_this to work.
  static void engage(GestureRecognizer& r, const std::shared_ptr<Touch>& touch) {
    if (!r.engaged_) {
      r.engaged_ = true;
      state().engaged.push_back(r.shared_from_this());
    }
    r.touches_.push_back(touch);
  }

  static void resetOne(GestureRecognizer& r) {
    r.state_ = GestureState::Possible;
    r.pending_ = GestureState::Possible;
    r.touches_.clear();
    r.engaged_ = false;
    // This may drop the last outside reference; the copy held by resetFinished keeps r alive for
    // the reset call below.
    std::erase_if(state().engaged, [&r](const auto& e) { return e.get() == &r; });
    r.reset();
  }

  static void resetFinished() {
    State& s = state();
    // During an event nothing is reset, so a recogniser that finished early in it still counts
    // against those handled later. The finger test below keeps a swipe that ended mid-stroke from
    // starting again before the finger lifts.
    if (s.eventDepth > 0) return;
    for (const auto& r : engaged())
      if (isFinal(r->state_) && r->activeTouchCount() == 0) resetOne(*r);
  }

  static bool needsToFail(const GestureRecognizer& r, const GestureRecognizer& other) {
    for (const auto& w : r.mustFail_)
      if (w.lock().get() == &other) return true;
    return false;
  }

  // A start of `r` to state `target`, through the arbitration.
  static void tryStart(GestureRecognizer& r, GestureState target) {
    // Cleared first because this may be a second attempt, made after a required recogniser failed;
    // the loop sets it again if another one is still undecided.
    r.pending_ = GestureState::Possible;
    if (!r.enabled_ || !r.view_) {
      r.enterFailed();
      return;
    }
    // Take a single tap that requires a double tap to fail. After the first lift the double tap is
    // still Possible, so the single tap is parked with Ended pending. If the double tap times out,
    // dependentsMayStart retries the single tap and it fires; if the double tap recognises, the
    // single tap fails.
    for (const auto& w : r.mustFail_) {
      std::shared_ptr<GestureRecognizer> o = w.lock();
      if (!o || o->state_ == GestureState::Failed) continue;
      if (o->state_ == GestureState::Possible) {
        if (!o->engaged_) continue;  // never touched: as good as failed
        r.pending_ = target;         // wait for it to decide
        return;
      }
      r.enterFailed();  // it recognised (or is running): this one loses
      return;
    }
    // Asked after the requirements, so a parked attempt does not reach the delegate until it can
    // really go ahead.
    if (auto d = r.delegate_.lock(); d && !d->gestureRecognizerShouldBegin(r)) {
      r.enterFailed();
      return;
    }
    // Recognisers compete only over a common touch; gestures made with different fingers run side
    // by side.
    for (const auto& other : engaged()) {
      if (other.get() == &r || !r.sharesTouchesWith(*other)) continue;
      if (isRunningOrRecognized(other->state_) && !r.mayRunWith(*other)) {
        r.enterFailed();
        return;
      }
    }
    // An action may release the last reference to r, which is still used in the loop after it.
    std::shared_ptr<GestureRecognizer> keep = r.weak_from_this().lock();
    // Set before the actions so that they read the new state.
    r.state_ = target;
    if (r.cancelsTouchesInView_) internal::cancelViewTouches(r);
    r.runActions();
    // Takes a fresh copy, as the actions may have changed the list. A recogniser that goes
    // straight to Ended does not fail its undecided rivals here unless they waited for it; they
    // are stopped by the check above when they try to start.
    for (const auto& other : engaged()) {
      if (other.get() == &r || other->state_ != GestureState::Possible) continue;
      // Whoever waited for this one to fail has lost.
      if (other->pending_ != GestureState::Possible && needsToFail(*other, r)) {
        other->enterFailed();
        continue;
      }
      // A continuous gesture that starts takes the touches from the others.
      if (target == GestureState::Began && r.sharesTouchesWith(*other) && !r.mayRunWith(*other)) other->enterFailed();
    }
  }

  // A retried recogniser may be parked again by another requirement, or fail and wake its own
  // dependents in turn. The recursion ends because enterFailed acts only on a Possible recogniser.
  static void dependentsMayStart(GestureRecognizer& failed) {
    for (const auto& other : engaged()) {
      if (other->state_ != GestureState::Possible || other->pending_ == GestureState::Possible) continue;
      if (needsToFail(*other, failed)) tryStart(*other, other->pending_);
    }
  }
};

// ---- GestureRecognizer -----------------------------------------------------

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addAction(Action action) {
  if (action) actions_.push_back(std::move(action));
}

// Disabling in mid-gesture cancels a running recogniser, with its actions, and fails an undecided
// one, which frees those waiting for it. Enabling again does not revive the gesture that was
// dropped.
void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) return;
  if (state_ == GestureState::Began || state_ == GestureState::Changed)
    setState(GestureState::Cancelled);
  else if (state_ == GestureState::Possible && engaged_)
    setState(GestureState::Failed);
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
  // Requiring itself would park a recogniser for good, since it would wait for its own decision.
  if (other && other.get() != this) mustFail_.push_back(other);
}

std::size_t GestureRecognizer::activeTouchCount() const {
  return static_cast<std::size_t>(
      std::count_if(touches_.begin(), touches_.end(), [](const auto& t) { return isActive(*t); }));
}

std::size_t GestureRecognizer::numberOfTouches() const { return activeTouchCount(); }

// Averages the active touches, so fingers at (0, 0) and (10, 20) give (5, 10). Touch locations are
// window coordinates, and a null view returns them unconverted.
Point GestureRecognizer::locationInView(const View* view) const {
  Point sum;
  std::size_t n = 0;
  for (const auto& t : touches_)
    if (isActive(*t)) {
      sum.x += t->location.x;
      sum.y += t->location.y;
      ++n;
    }
  // Once the last finger is up, the lifted touches still give Ended actions a position; after a
  // reset has cleared them, the centroid saved by setState serves.
  if (n == 0)
    for (const auto& t : touches_) {
      sum.x += t->location.x;
      sum.y += t->location.y;
      ++n;
    }
  Point inWindow = n ? Point{sum.x / n, sum.y / n} : lastCentroid_;
  return view ? view->convertPointFromView(inWindow, nullptr) : inWindow;
}

// setState turns this into a silent failure when the gesture had not started yet.
void GestureRecognizer::touchesCancelled(const TouchList& /*touches*/) { setState(GestureState::Cancelled); }

bool GestureRecognizer::sharesTouchesWith(const GestureRecognizer& other) const {
  for (const auto& t : touches_)
    for (const auto& u : other.touches_)
      if (t == u) return true;
  return false;
}

// One delegate's consent is enough, whichever recogniser it belongs to; without a delegate on
// either side the answer is no.
bool GestureRecognizer::mayRunWith(GestureRecognizer& other) {
  if (auto d = delegate_.lock(); d && d->shouldRecognizeSimultaneously(*this, other)) return true;
  if (auto d = other.delegate_.lock(); d && d->shouldRecognizeSimultaneously(other, *this)) return true;
  return false;
}

void GestureRecognizer::runActions() {
  // An action may drop the last reference to this recogniser while the loop still passes it on.
  std::shared_ptr<GestureRecognizer> keep = weak_from_this().lock();
  std::vector<Action> actions = actions_;  // an action may add or remove actions
  for (auto& a : actions) a(*this);
}

// Runs no actions. The state has to be Failed before the dependents are tried, or tryStart would
// see this one as undecided and park them again.
void GestureRecognizer::enterFailed() {
  if (state_ != GestureState::Possible) return;
  state_ = GestureState::Failed;
  pending_ = GestureState::Possible;
  GestureArbiter::dependentsMayStart(*this);
}

// Final states hold until the arbiter's reset, so late requests from timers or touches are
// ignored. Ended from Possible is a one-step recognition and needs arbitration; Ended from a
// running state does not. Failed asked of a running gesture becomes Cancelled, because its actions
// have already seen it begin.
void GestureRecognizer::setState(GestureState s) {
  if (isFinal(state_)) return;
  std::shared_ptr<GestureRecognizer> keep = weak_from_this().lock();
  switch (s) {
    case GestureState::Possible:
      return;
    case GestureState::Began:
    case GestureState::Ended:
      if (state_ == GestureState::Possible) {
        // This may leave the recogniser started, failed or still Possible and parked, so callers
        // must not assume that the request was granted.
        GestureArbiter::tryStart(*this, s);
      } else if (s == GestureState::Ended) {
        state_ = GestureState::Ended;
        runActions();
      }
      break;
    case GestureState::Changed:
      if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        state_ = GestureState::Changed;
        runActions();
      }
      break;
    case GestureState::Cancelled:
    case GestureState::Failed:
      if (state_ == GestureState::Possible) {
        enterFailed();
      } else {
        state_ = GestureState::Cancelled;
        runActions();
      }
      break;
  }
  lastCentroid_ = locationInView(nullptr);
  internal::recognizerStateChanged();
}

namespace internal {

void engageRecognizer(GestureRecognizer& recognizer, const std::shared_ptr<Touch>& touch) {
  GestureArbiter::engage(recognizer, touch);
}

void resetFinishedRecognizers() { GestureArbiter::resetFinished(); }

void beginTouchEvent() { ++GestureArbiter::state().eventDepth; }

void endTouchEvent() {
  GestureArbiter::State& s = GestureArbiter::state();
  // An unmatched call cannot take the depth below zero. With nested events the reset below does
  // nothing until the outermost one ends.
  if (s.eventDepth > 0) --s.eventDepth;
  GestureArbiter::resetFinished();
}

}  // namespace internal

// ---- Tap -------------------------------------------------------------------

TapGestureRecognizer::~TapGestureRecognizer() { invalidate(timer_); }

void TapGestureRecognizer::touchesBegan(const TouchList& touches) {
  // Already complete and waiting for another recogniser to fail: a new
  // finger is not part of this gesture and must not cost the one it has.
  if (tapsSeen_ >= taps_) return;
  // The next tap has come in time, so the timeout that would fail the gesture is stopped.
  invalidate(timer_);
  const Touch* t = touches.front();
  // The first finger of the first tap sets the reference point; the second touch of a double tap
  // must land within kTapSlop of it.
  if (tapsSeen_ == 0 && activeTouchCount() == 1)
    start_ = t->location;
  else if (distanceBetween(t->location, start_) > kTapSlop) {
    setState(GestureState::Failed);
    return;
  }
  // Fingers may lift one by one, so the highest count is kept for touchesEnded, which decides when
  // none is left.
  maxDown_ = std::max(maxDown_, activeTouchCount());
  if (activeTouchCount() > static_cast<std::size_t>(fingers_)) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches) {
  for (const Touch* t : touches)
    if (distanceBetween(t->location, start_) > kTapSlop) {
      invalidate(timer_);
      setState(GestureState::Failed);
      return;
    }
}

void TapGestureRecognizer::touchesEnded(const TouchList& /*touches*/) {
  if (activeTouchCount() > 0 || state() != GestureState::Possible) return;
  if (maxDown_ < static_cast<std::size_t>(fingers_)) {
    setState(GestureState::Failed);
    return;
  }
  maxDown_ = 0;
  // With taps_ at 2, the first lift counts 1 and starts the timer, and the second counts 2 and
  // asks for Ended.
  if (++tapsSeen_ >= taps_) {
    setState(GestureState::Ended);
    return;
  }
  // A weak reference, so the timer does not keep the recogniser alive and does nothing if it is
  // gone.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  timer_ = Timer::schedule(kMultiTapInterval, false, [weak](Timer&) {
    if (auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock())) self->setState(GestureState::Failed);
  });
}

void TapGestureRecognizer::reset() {
  invalidate(timer_);
  tapsSeen_ = 0;
  maxDown_ = 0;
}

// ---- Long press --------------------------------------------------------------

LongPressGestureRecognizer::~LongPressGestureRecognizer() { invalidate(timer_); }

void LongPressGestureRecognizer::touchesBegan(const TouchList& touches) {
  // A second finger neither restarts the wait nor fails it.
  if (activeTouchCount() != 1) return;
  start_ = touches.front()->location;
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  invalidate(timer_);
  timer_ = Timer::schedule(duration_, false, [weak](Timer&) {
    if (auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock()))
      self->setState(GestureState::Began);
  });
}

void LongPressGestureRecognizer::touchesMoved(const TouchList& touches) {
  if (state() == GestureState::Possible) {
    for (const Touch* t : touches)
      if (distanceBetween(t->location, start_) > movement_) {
        invalidate(timer_);
        setState(GestureState::Failed);
        return;
      }
  } else {
    // Once the press has begun, any movement is reported, with no distance limit. After a failure
    // setState ignores this.
    setState(GestureState::Changed);
  }
}

void LongPressGestureRecognizer::touchesEnded(const TouchList& /*touches*/) {
  if (activeTouchCount() > 0) return;
  // Stopped before the state is settled, so the timer cannot ask for Began after the finger has
  // left.
  invalidate(timer_);
  setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void LongPressGestureRecognizer::reset() { invalidate(timer_); }

// ---- Pan ---------------------------------------------------------------------

Point PanGestureRecognizer::centroid() const {
  Point sum;
  std::size_t n = 0;
  for (const auto& t : touches())
    if (isActive(*t)) {
      sum.x += t->location.x;
      sum.y += t->location.y;
      ++n;
    }
  // With no finger left, the last sample stands in, so an Ended action still reads the final
  // translation.
  if (n == 0) return history_.empty() ? start_ : history_.back().point;
  return {sum.x / n, sum.y / n};
}

namespace {
// When the touches of an event happened: their own time stamp, so a gesture's
// speed and length are those of the fingers, not of how soon the events were
// handled.
double eventTime(const TouchList& touches) {
  double at = 0;
  for (const Touch* t : touches) at = std::max(at, t->timestamp);
  // Touches without a positive time stamp are taken as happening now.
  return at > 0 ? at : monotonicNow();
}
}  // namespace

void PanGestureRecognizer::touchesBegan(const TouchList& touches) {
  const double now = eventTime(touches);
  // Equal counts mean that no earlier finger is down, so the anchor and the history start afresh.
  if (activeTouchCount() == touches.size()) {
    start_ = centroid();
    history_.assign(1, Sample{now, start_});
  } else if (!history_.empty()) {
    // A finger joined: the centroid jumps, the translation must not.
    Point c = centroid();
    // The anchor moves by the same jump. With the anchor at 100 and the last centroid at 130, a
    // finger that moves the centroid to 180 shifts the anchor to 150, and the translation stays
    // 30.
    start_.x += c.x - history_.back().point.x;
    start_.y += c.y - history_.back().point.y;
    history_.push_back(Sample{now, c});
  }
  // Extra fingers fail a pan that has not begun; a running one goes on.
  if (activeTouchCount() > maxTouches_ && state() == GestureState::Possible) setState(GestureState::Failed);
}

void PanGestureRecognizer::touchesMoved(const TouchList& touches) {
  const double now = eventTime(touches);
  const Point c = centroid();
  // The trimming below drops the front only while the second sample is itself older than 0.2
  // seconds. One older sample can thus remain as a base for velocityInView, which looks 0.1
  // seconds back.
  history_.push_back(Sample{now, c});
  while (history_.size() > 2 && now - history_[1].time > 0.2) history_.erase(history_.begin());
  if (state() == GestureState::Possible) {
    // Too few fingers means waiting, not failing, since another may still join.
    if (activeTouchCount() < minTouches_) return;
    if (distanceBetween(c, start_) < kPanThreshold) return;
    // Asked when the threshold is crossed; a refusal is final for these touches.
    if (!canBeginWithTranslation({c.x - start_.x, c.y - start_.y})) {
      setState(GestureState::Failed);
      return;
    }
    // The anchor stays put, so the first translation reported includes the distance of the
    // threshold.
    setState(GestureState::Began);
  } else {
    setState(GestureState::Changed);
  }
}

void PanGestureRecognizer::touchesEnded(const TouchList& touches) {
  if (activeTouchCount() > 0) {
    Point c = centroid();
    if (!history_.empty()) {
      // A lifted finger moves the centroid too, and the anchor follows as it does when one joins.
      start_.x += c.x - history_.back().point.x;
      start_.y += c.y - history_.back().point.y;
    }
    history_.push_back(Sample{eventTime(touches), c});
    return;
  }
  setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void PanGestureRecognizer::reset() { history_.clear(); }

Point PanGestureRecognizer::translationInView(const View* /*view*/) const {
  Point c = centroid();
  return {c.x - start_.x, c.y - start_.y};
}

// Moves the anchor instead of storing an offset. Setting zero at centroid 130 puts the anchor at
// 130, so a move to 135 then reads 5.
void PanGestureRecognizer::setTranslation(Point translation, const View* /*view*/) {
  Point c = centroid();
  start_ = {c.x - translation.x, c.y - translation.y};
}

// Measures from the nearest sample at least 0.1 seconds old, or the oldest one held. With x of 5,
// 20 and 40 at 0.05, 0.12 and 0.20 seconds, the base is the first, giving 35 / 0.15, about 233
// points a second.
Point PanGestureRecognizer::velocityInView(const View* /*view*/) const {
  if (history_.size() < 2) return {};
  const Sample& last = history_.back();
  const Sample* from = &history_.front();
  for (auto it = history_.rbegin() + 1; it != history_.rend(); ++it)
    if (last.time - it->time >= 0.1) {
      from = &*it;
      break;
    }
  const double dt = last.time - from->time;
  // Samples with one time stamp give zero velocity rather than a division by zero.
  if (dt <= 0) return {};
  return {(last.point.x - from->point.x) / dt, (last.point.y - from->point.y) / dt};
}

// ---- Swipe -------------------------------------------------------------------

void SwipeGestureRecognizer::touchesBegan(const TouchList& touches) {
  if (activeTouchCount() != 1) {
    setState(GestureState::Failed);
    return;
  }
  start_ = touches.front()->location;
  startTime_ = eventTime(touches);
}

void SwipeGestureRecognizer::touchesMoved(const TouchList& touches) {
  if (state() != GestureState::Possible) return;
  if (eventTime(touches) - startTime_ > kSwipeMaximumDuration) {
    setState(GestureState::Failed);
    return;
  }
  const Point p = touches.front()->location;
  const double dx = p.x - start_.x;
  const double dy = p.y - start_.y;
  double best = -1e300;
  for (unsigned dir : {kSwipeRight, kSwipeLeft, kSwipeUp, kSwipeDown}) {
    if (!(direction_ & dir)) continue;
    const bool horizontal = dir == kSwipeRight || dir == kSwipeLeft;
    // Distance travelled towards dir, negative when moving away; up is -dy because y grows
    // downwards.
    const double along = dir == kSwipeRight ? dx : dir == kSwipeLeft ? -dx : dir == kSwipeUp ? -dy : dy;
    const double across = std::fabs(horizontal ? dy : dx);
    // Sideways drift may be at most half the travel: 60 along allows 30 across but not 31. Success
    // is declared during the move, without waiting for the lift.
    if (along >= kSwipeMinimumDistance && across <= along / 2) {
      setState(GestureState::Ended);
      return;
    }
    // For a right swipe, 5 right and 30 down scores -25. The best score over the allowed
    // directions decides below whether the finger is heading elsewhere.
    best = std::max(best, along - across);
  }
  // Clearly heading elsewhere.
  if (best < -kTapSlop) setState(GestureState::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchList& /*touches*/) {
  if (state() == GestureState::Possible) setState(GestureState::Failed);
}

// ---- Pinch -------------------------------------------------------------------

double PinchGestureRecognizer::distance() const {
  const Touch* a = nullptr;
  const Touch* b = nullptr;
  for (const auto& t : touches()) {
    if (!isActive(*t)) continue;
    if (!a)
      a = t.get();
    else if (!b)
      b = t.get();
  }
  // Uses the first two active touches in order of arrival; zero means that there is no pair to
  // measure.
  return a && b ? distanceBetween(a->location, b->location) : 0;
}

void PinchGestureRecognizer::touchesBegan(const TouchList& touches) {
  if (activeTouchCount() == 2) {
    startDistance_ = distance();
    // The scale reached so far becomes the base, so a new second finger continues from it.
    scaleBase_ = scale_;
    lastTime_ = eventTime(touches);
  } else if (activeTouchCount() > 2 && state() == GestureState::Possible) {
    setState(GestureState::Failed);
  }
}

void PinchGestureRecognizer::touchesMoved(const TouchList& touches) {
  // A zero start distance would be a division by zero below.
  if (activeTouchCount() < 2 || startDistance_ <= 0) return;
  const double d = distance();
  const double now = eventTime(touches);
  // Fingers 100 apart that spread to 150 turn a base of 1 into 1.5.
  const double newScale = scaleBase_ * d / startDistance_;
  const double dt = now - lastTime_;
  // Needs the previous scale, so it comes before the assignment below. Events with the same time
  // stamp keep the last velocity.
  velocity_ = dt > 0 ? (newScale - scale_) / dt : velocity_;
  scale_ = newScale;
  lastTime_ = now;
  if (state() == GestureState::Possible) {
    // The scale is already up to date here, so the Began action reads the real value and not 1.
    if (std::fabs(d - startDistance_) > 5) setState(GestureState::Began);
  } else {
    setState(GestureState::Changed);
  }
}

void PinchGestureRecognizer::touchesEnded(const TouchList& /*touches*/) {
  // The first finger lifted ends a running pinch, while one that has not begun waits until no
  // finger is left before it fails.
  if (state() == GestureState::Began || state() == GestureState::Changed)
    setState(GestureState::Ended);
  else if (activeTouchCount() == 0 && state() == GestureState::Possible)
    setState(GestureState::Failed);
}

// Later moves are measured from the present distance: setting 1 with the fingers 150 apart makes
// 300 read as 2.
void PinchGestureRecognizer::setScale(double scale) {
  scale_ = scale;
  scaleBase_ = scale;
  startDistance_ = distance();
}

void PinchGestureRecognizer::reset() {
  scale_ = 1;
  scaleBase_ = 1;
  velocity_ = 0;
  startDistance_ = 0;
}

}  // namespace platform::ui
