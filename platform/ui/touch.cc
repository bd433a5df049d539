/*
 * Turns synthetic finger steps into touch deliveries for recognisers and views. down() hit-tests a
 * point, picks the recognisers that take part and files a Record under a new id; move, up and
 * cancel look that id up and do nothing for an unknown id or a lifted finger. In each step the
 * recognisers see the change first, and the view gets its call only if none of them holds it back
 * or has cancelled it. Held calls stay as flags in the Record, and flush() releases them when an
 * event scope closes or a recogniser reports a new state. The gesture functions below are built
 * from these steps, with waits in between.
 */
#include "platform/ui/touch.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/timer.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/internal_touch.h"
#include "platform/ui/internal_ui.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// One finger's journey, kept until every delivery it owes the view is done.
struct Record {
  std::shared_ptr<Touch> touch;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;  // engaged for this touch
  bool beganDelivered = false;
  bool endedDelivered = false;
  // Once set, the view gets no further calls for this touch, while the engaged recognisers still
  // follow the finger.
  bool viewCancelled = false;
  bool beganHeldByRecognizer = false;  // delaysTouchesBegan
  bool beganHeldByScroll = false;      // delaysContentTouches
  bool endedHeld = false;              // delaysTouchesEnded
  // Blocks further move, up and cancel calls for the id. The record itself stays until the three
  // held flags are clear as well.
  bool fingerUp = false;
  std::shared_ptr<Timer> scrollDelay;
};

struct Dispatcher {
  // Shared pointers, because a delivery can lead to the entry being erased while a caller still
  // works on the record.
  std::map<int, std::shared_ptr<Record>> live;
  // Ids start at 1, so the -1 that down() returns for a dropped touch never matches an entry, and
  // a later up(-1) does nothing.
  int nextId = 1;
  // So far in the past that the first touch cannot count as a repeat tap.
  double lastUpTime = -1e300;
  Point lastUpPoint;
  int lastTapCount = 0;
  const Clock* clock = nullptr;
};

// The one shared state of all fingers, never destroyed. When the clock has changed, live touches
// are dropped and the last lift is forgotten, since times from two clocks cannot be compared. Ids
// keep counting, so an id from before the change does not match a new touch.
Dispatcher& dispatcher() {
  static Dispatcher* d = new Dispatcher();
  if (internal::clockChanged(d->clock)) {
    d->live.clear();
    d->lastUpTime = -1e300;
  }
  return *d;
}

// A recogniser in one of these states is finished with the current touch: it is not engaged for
// new ones and gets no more calls.
bool isFinal(GestureState s) {
  return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}

bool isOneTap(const GestureRecognizer& r) {
  auto* tap = dynamic_cast<const TapGestureRecognizer*>(&r);
  return tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1;
}

// Calls the view with the touch showing the phase being delivered, then puts the real phase back.
// The two differ for late deliveries: a held Began may go out after the finger has lifted, when
// the real phase is already Ended. The delivered flags are set before the call, so code that runs
// inside it sees them up to date.
void deliver(Record& r, TouchPhase phase) {
  Touch& t = *r.touch;
  const TouchPhase real = t.phase;
  t.phase = phase;
  TouchList list{&t};
  std::shared_ptr<View> view = t.view;  // alive for the call
  switch (phase) {
    case TouchPhase::Began:
      r.beganDelivered = true;
      view->touchesBegan(list);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      view->touchesMoved(list);
      break;
    case TouchPhase::Ended:
      r.endedDelivered = true;
      view->touchesEnded(list);
      break;
    case TouchPhase::Cancelled:
      r.endedDelivered = true;
      view->touchesCancelled(list);
      break;
  }
  t.phase = real;
}

// Only an undecided recogniser holds the touch. Once it leaves Possible, by recognising or by
// failing, the hold is over at the next flush.
bool holdsBegan(const Record& r) {
  for (const auto& g : r.recognizers)
    if (g->delaysTouchesBegan() && g->state() == GestureState::Possible) return true;
  return false;
}

bool holdsEnded(const Record& r) {
  for (const auto& g : r.recognizers)
    if (g->delaysTouchesEnded() && g->state() == GestureState::Possible) return true;
  return false;
}

// The record goes only when the finger is up and no delivery is pending. An id that is already
// gone is ignored, so calling this twice is harmless.
void dropIfDone(Dispatcher& d, int id) {
  auto it = d.live.find(id);
  if (it == d.live.end()) return;
  const Record& r = *it->second;
  if (r.fingerUp && !r.beganHeldByRecognizer && !r.beganHeldByScroll && !r.endedHeld) d.live.erase(it);
}

// Delivers what recognisers no longer hold back.
void flush() {
  Dispatcher& d = dispatcher();
  // Works on a copy, since the view code called below may start or end touches and change the map.
  std::vector<std::pair<int, std::shared_ptr<Record>>> records(d.live.begin(), d.live.end());
  for (auto& [id, r] : records) {
    if (!r->viewCancelled) {
      if (r->beganHeldByRecognizer && !holdsBegan(*r)) {
        r->beganHeldByRecognizer = false;
        if (!r->beganHeldByScroll) deliver(*r, TouchPhase::Began);
      }
      // Ended waits for Began. With a quick tap under a recogniser that delays Began, both are
      // held at lift; when it fails, this pass delivers Began above and Ended here, in that order.
      if (r->endedHeld && !holdsEnded(*r) && !r->beganHeldByRecognizer) {
        r->endedHeld = false;
        if (!r->beganDelivered) deliver(*r, TouchPhase::Began);
        deliver(*r, TouchPhase::Ended);
      }
    }
    dropIfDone(d, id);
  }
}

// Finds the nearest enclosing scroll view that delays touches and can scroll. The search starts at
// the superview, so a touch on the bare scroll view itself is not delayed on its own account.
ScrollView* delayingScrollView(View* hit) {
  for (View* v = hit->superview(); v; v = v->superview())
    if (auto* s = dynamic_cast<ScrollView*>(v); s && s->delaysContentTouches() && s->isScrollEnabled()) return s;
  return nullptr;
}

void settle() {
  if (clock().isManual())
    VirtualTime::settle();
  else
    RunLoop::main().runUntilIdle();
}

// RAII span of one touch event: recogniser resets wait until it ends.
struct EventScope {
  EventScope() { internal::beginTouchEvent(); }
  // Flushing comes after the event is closed, so holds are judged on the states the recognisers
  // reached in this event.
  ~EventScope() {
    internal::endTouchEvent();
    flush();
  }
};

}  // namespace

Point Touch::locationInView(const View* v) const { return v ? v->convertPointFromView(location, nullptr) : location; }

Point Touch::previousLocationInView(const View* v) const {
  return v ? v->convertPointFromView(previousLocation, nullptr) : previousLocation;
}

// ---- Dispatch ------------------------------------------------------------------

int TouchSynthesizer::down(Point screenPoint) {
  checkMainThread("TouchSynthesizer::down");
  if (Application::shared().isIgnoringInteractionEvents()) return -1;
  Dispatcher& d = dispatcher();
  auto [window, hit] = Window::hitTestScreen(screenPoint);
  if (!hit) return -1;
  const double now = monotonicNow();
  auto touch = std::make_shared<Touch>();
  touch->id = d.nextId++;
  touch->phase = TouchPhase::Began;
  touch->location = window->convertFromScreen(screenPoint);
  touch->previousLocation = touch->location;
  touch->timestamp = now;
  touch->view = hit->shared_from_this();
  touch->window = std::static_pointer_cast<Window>(window->shared_from_this());
  // A touch counts as a repeat when it lands soon enough after the last lift and close enough to
  // it. Its count is then one more than that of the lifted touch, so a third quick tap carries
  // tapCount 3.
  const bool repeat = now - d.lastUpTime <= kMultiTapInterval &&
                      std::hypot(touch->location.x - d.lastUpPoint.x, touch->location.y - d.lastUpPoint.y) <= kTapSlop;
  touch->tapCount = repeat ? d.lastTapCount + 1 : 1;

  auto rec = std::make_shared<Record>();
  rec->touch = touch;
  // Filed before any recogniser runs, because cancelViewTouches finds the touches to cancel
  // through this map.
  d.live[touch->id] = rec;

  EventScope scope;
  // Recognisers from the hit view up; one-tap recognisers above an enabled
  // control give way to it.
  bool aboveControl = false;
  // The control flag is set after a view's own recognisers are looked at, so a one-tap recogniser
  // on the control itself still takes part and only those on its ancestors give way.
  for (View* v = hit; v; v = v->superview()) {
    for (const auto& g : v->gestureRecognizers()) {
      if (!g->isEnabled() || isFinal(g->state())) continue;
      if (aboveControl && isOneTap(*g)) continue;
      if (auto del = g->delegate(); del && !del->shouldReceiveTouch(*g, *touch)) continue;
      rec->recognizers.push_back(g);
    }
    if (auto* c = dynamic_cast<Control*>(v); c && c->isEnabled()) aboveControl = true;
  }
  for (const auto& g : rec->recognizers) {
    internal::engageRecognizer(*g, touch);
    if (!isFinal(g->state())) g->touchesBegan({touch.get()});
  }
  // A recogniser may have cancelled the touch in its touchesBegan. The view then never hears of
  // it.
  if (rec->viewCancelled) return touch->id;
  // Asked after the recognisers have seen the touch, so one that failed at once holds nothing.
  if (holdsBegan(*rec)) rec->beganHeldByRecognizer = true;
  if (delayingScrollView(hit)) {
    rec->beganHeldByScroll = true;
    // The record owns the timer, so the callback keeps only a weak pointer; a strong one would
    // make the two keep each other alive. If a recogniser still holds Began when the delay ends,
    // only the scroll hold is cleared and flush() delivers later.
    std::weak_ptr<Record> weak = rec;
    rec->scrollDelay = Timer::schedule(kContentTouchDelay, false, [weak](Timer&) {
      auto r = weak.lock();
      if (!r || !r->beganHeldByScroll) return;
      r->beganHeldByScroll = false;
      if (!r->viewCancelled && !r->beganHeldByRecognizer) deliver(*r, TouchPhase::Began);
    });
  }
  if (!rec->beganHeldByRecognizer && !rec->beganHeldByScroll) deliver(*rec, TouchPhase::Began);
  return touch->id;
}

void TouchSynthesizer::move(int id, Point screenPoint) { moveAt(id, screenPoint, monotonicNow()); }

void TouchSynthesizer::moveAt(int id, Point screenPoint, double timestamp) {
  Dispatcher& d = dispatcher();
  auto it = d.live.find(id);
  if (it == d.live.end() || it->second->fingerUp) return;
  std::shared_ptr<Record> rec = it->second;
  Touch& t = *rec->touch;
  t.previousLocation = t.location;
  t.location = t.window->convertFromScreen(screenPoint);
  t.timestamp = timestamp;
  t.phase = TouchPhase::Moved;
  EventScope scope;
  for (const auto& g : rec->recognizers)
    if (!isFinal(g->state())) g->touchesMoved({&t});
  // A view that has not had Began gets no Moved either, and missed moves are not replayed. A late
  // Began shows the touch at its latest position.
  if (rec->beganDelivered && !rec->viewCancelled && !rec->endedDelivered) deliver(*rec, TouchPhase::Moved);
}

void TouchSynthesizer::up(int id) { upAt(id, monotonicNow()); }

void TouchSynthesizer::upAt(int id, double timestamp) {
  Dispatcher& d = dispatcher();
  auto it = d.live.find(id);
  if (it == d.live.end() || it->second->fingerUp) return;
  std::shared_ptr<Record> rec = it->second;
  Touch& t = *rec->touch;
  t.previousLocation = t.location;
  t.timestamp = timestamp;
  t.phase = TouchPhase::Ended;
  rec->fingerUp = true;
  // Kept for the tap count of the next touch. cancel() leaves these three alone, so a cancelled
  // touch does not count towards a double tap.
  d.lastUpTime = t.timestamp;
  d.lastUpPoint = t.location;
  d.lastTapCount = t.tapCount;
  {
    EventScope scope;
    for (const auto& g : rec->recognizers)
      if (!isFinal(g->state())) g->touchesEnded({&t});
    // If a recogniser cancelled the touch during touchesEnded, the view has already had Cancelled
    // where it was due and must not get Ended too.
    if (!rec->viewCancelled) {
      if (rec->beganHeldByScroll) {
        // Lifted before the delay ran out: the view sees the whole tap now.
        if (rec->scrollDelay) rec->scrollDelay->invalidate();
        rec->beganHeldByScroll = false;
        if (!rec->beganHeldByRecognizer) deliver(*rec, TouchPhase::Began);
      }
      // With Began still held, Ended has to be held as well, or the view would see the end of a
      // touch it never saw begin.
      if (rec->beganHeldByRecognizer || holdsEnded(*rec))
        rec->endedHeld = true;
      else if (rec->beganDelivered)
        deliver(*rec, TouchPhase::Ended);
    }
  }
  dropIfDone(d, id);
}

void TouchSynthesizer::cancel(int id) {
  Dispatcher& d = dispatcher();
  auto it = d.live.find(id);
  if (it == d.live.end() || it->second->fingerUp) return;
  std::shared_ptr<Record> rec = it->second;
  Touch& t = *rec->touch;
  t.timestamp = monotonicNow();
  t.phase = TouchPhase::Cancelled;
  rec->fingerUp = true;
  {
    EventScope scope;
    for (const auto& g : rec->recognizers)
      if (!isFinal(g->state())) g->touchesCancelled({&t});
    if (rec->scrollDelay) rec->scrollDelay->invalidate();
    // Held deliveries are discarded, not released: a view that never got Began gets no Cancelled.
    // The flags must be clear before the scope closes, or its flush() could still act on them.
    rec->beganHeldByScroll = rec->beganHeldByRecognizer = rec->endedHeld = false;
    if (rec->beganDelivered && !rec->endedDelivered && !rec->viewCancelled) deliver(*rec, TouchPhase::Cancelled);
    rec->viewCancelled = true;
  }
  dropIfDone(d, id);
}

namespace internal {

// Withdraws from the views each live touch this recogniser is engaged for. The records stay in the
// map, so the recognisers go on receiving moves and the lift.
void cancelViewTouches(const GestureRecognizer& recognizer) {
  Dispatcher& d = dispatcher();
  std::vector<std::shared_ptr<Record>> records;
  for (auto& [id, r] : d.live) records.push_back(r);
  for (auto& r : records) {
    if (r->viewCancelled) continue;
    bool mine = false;
    for (const auto& g : r->recognizers) mine = mine || g.get() == &recognizer;
    if (!mine) continue;
    // Set before the delivery, so a nested call from the view's touchesCancelled skips this
    // record.
    r->viewCancelled = true;
    if (r->scrollDelay) r->scrollDelay->invalidate();
    r->beganHeldByScroll = r->beganHeldByRecognizer = r->endedHeld = false;
    if (r->beganDelivered && !r->endedDelivered) deliver(*r, TouchPhase::Cancelled);
  }
}

// Flushes first, so holds are judged on the states just reached, before finished recognisers are
// reset.
void recognizerStateChanged() {
  flush();
  resetFinishedRecognizers();
}

}  // namespace internal

// ---- Synthetic gestures --------------------------------------------------------

void TouchSynthesizer::wait(double seconds) {
  if (clock().isManual()) {
    VirtualTime::advance(seconds);
    return;
  }
  // On the real clock the finger stays down for the real time, so a long
  // press is recognised in the running program too.
  auto& loop = RunLoop::main();
  if (seconds <= 0) {
    loop.runUntilIdle();
    return;
  }
  // run() blocks until the posted stop fires, so the main loop keeps working while the finger is
  // down.
  loop.postAfter(seconds, [&loop] { loop.stop(); });
  loop.run();
}

// Two taps take 0.05 + 0.1 + 0.05 s on the manual clock; there is no pause after the last one.
void TouchSynthesizer::tap(Point screenPoint, int taps) {
  for (int i = 0; i < taps; ++i) {
    int id = down(screenPoint);
    settle();
    wait(0.05);
    up(id);
    settle();
    if (i + 1 < taps) wait(0.1);
  }
}

// Cuts the view's screen frame down by each clipping ancestor and by the window, then hit-tests
// the centre of what is left. Layout runs before the frames are read, so pending changes count.
std::optional<Point> TouchSynthesizer::reachablePoint(const View& view) {
  Window* w = view.window();
  if (!w || !w->isVisible()) return std::nullopt;
  for (const View* v = &view; v; v = v->superview())
    if (v->isHidden() || v->alpha() < 0.01) return std::nullopt;
  w->layoutIfNeeded();
  Rect r = view.frameOnScreen();
  for (const View* a = view.superview(); a; a = a->superview())
    if (a->clipsToBounds()) r = intersection(r, a->frameOnScreen());
  r = intersection(r, w->frameOnScreen());
  if (r.isNull() || r.isEmpty()) return std::nullopt;
  const Point p = r.center();
  View* hit = Window::hitTestScreen(p).second;
  if (!hit) return std::nullopt;
  // The touch lands on the view, inside it, or on an ancestor that takes it
  // for the view (a cell under its label); anything else covers the view.
  if (!hit->isDescendantOf(&view) && !view.isDescendantOf(hit)) return std::nullopt;
  return p;
}

bool TouchSynthesizer::tap(const View& view) {
  const auto p = reachablePoint(view);
  if (!p) return false;
  tap(*p, 1);
  return true;
}

void TouchSynthesizer::longPress(Point screenPoint, double duration) {
  int id = down(screenPoint);
  settle();
  wait(duration);
  up(id);
  settle();
}

// Moves are evenly spaced and stamped with planned times. From x 0 to 100 in 0.2 s with 4 steps,
// they are at 25, 50, 75 and 100, stamped 0.05 s apart. The last move and the lift share the time
// start + duration. Fewer than one step is raised to one, which keeps the divisions valid.
void TouchSynthesizer::drag(Point from, Point to, double duration, int steps) {
  if (steps < 1) steps = 1;
  const double start = monotonicNow();
  int id = down(from);
  settle();
  for (int i = 1; i <= steps; ++i) {
    wait(duration / steps);
    const double f = static_cast<double>(i) / steps;
    moveAt(id, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, start + duration * f);
    settle();
  }
  upAt(id, start + duration);
  settle();
}

// Direction bits add up, so right and down together give a diagonal, while opposite bits cancel
// out. Screen y grows downwards, so up subtracts. The defaults move 15 points per step, at 800
// points a second.
void TouchSynthesizer::swipe(Point from, unsigned direction, double distance, double duration) {
  Point to = from;
  if (direction & kSwipeRight) to.x += distance;
  if (direction & kSwipeLeft) to.x -= distance;
  if (direction & kSwipeUp) to.y -= distance;
  if (direction & kSwipeDown) to.y += distance;
  drag(from, to, duration, 8);
}

void TouchSynthesizer::pinch(Point centre, double scale, double duration, int steps) {
  if (steps < 1) steps = 1;
  constexpr double kHalf = 50;
  const double start = monotonicNow();
  int a = down({centre.x - kHalf, centre.y});
  int b = down({centre.x + kHalf, centre.y});
  settle();
  for (int i = 1; i <= steps; ++i) {
    wait(duration / steps);
    const double f = static_cast<double>(i) / steps;
    // Grows in a straight line from 1 to scale. With scale 2 and 10 steps, the first step gives
    // 1.1, so the fingers are 110 points apart, and the last gives 2, so 200.
    const double s = 1 + (scale - 1) * f;
    moveAt(a, {centre.x - kHalf * s, centre.y}, start + duration * f);
    moveAt(b, {centre.x + kHalf * s, centre.y}, start + duration * f);
    settle();
  }
  upAt(a, start + duration);
  upAt(b, start + duration);
  settle();
}

}  // namespace platform::ui
