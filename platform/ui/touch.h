// Touches, their delivery, and synthetic fingers.
//
// A touch that goes down is hit-tested in the highest visible window that
// has a view under it; that view receives touchesBegan/Moved/Ended/Cancelled
// (unhandled ones go up the responder chain), after the gesture recognisers
// of the view and its ancestors have seen each change. Touches are dropped
// while the application ignores interaction events. Inside a scroll view
// that delays content touches, the view's touchesBegan waits 150 ms (or
// until the finger lifts), so a drag that becomes a scroll never reaches it.
//
// TouchSynthesizer moves fingers the way a person would: every step reads
// the platform clock, and the waits between steps advance the manual clock
// (test_clock.h) and let the main loop settle, so recognisers see real
// durations and velocities.
#pragma once

#include <memory>
#include <optional>

#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace platform::ui {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Point location;  // in the window's coordinates
  Point previousLocation;
  int tapCount = 1;
  double timestamp = 0;        // platform clock (monotonic)
  std::shared_ptr<View> view;  // the view hit when the touch began
  std::shared_ptr<Window> window;

  // In `view`'s coordinates (null: the window's).
  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;
};

// Delay of content touches in scroll views (delaysContentTouches).
inline constexpr double kContentTouchDelay = 0.15;

class TouchSynthesizer {
 public:
  // ---- Raw steps (screen points), each delivered now --------------------
  // The new touch's id, or -1 when it was dropped (no window there, or the
  // application ignores interaction).
  static int down(Point screenPoint);
  static void move(int id, Point screenPoint);
  static void up(int id);
  static void cancel(int id);
  // Lets `seconds` pass on the manual clock (a settle on other clocks).
  static void wait(double seconds);

  // ---- Gestures ------------------------------------------------------------
  // `taps` quick taps 0.1 s apart, each held 0.05 s.
  static void tap(Point screenPoint, int taps = 1);
  // The centre of the view's visible part on screen, where a touch lands on
  // it; nullopt when the view is not in a visible window, is hidden, off
  // screen, or another view takes the touch there.
  static std::optional<Point> reachablePoint(const View& view);
  // At reachablePoint; false when there is none.
  static bool tap(const View& view);
  static void longPress(Point screenPoint, double duration = 0.6);
  // Down at `from`, `steps` moves to `to` spread over `duration`, up.
  static void drag(Point from, Point to, double duration = 0.3, int steps = 10);
  // A quick 120-point flick in a direction (a SwipeDirection bit).
  static void swipe(Point from, unsigned direction, double distance = 120, double duration = 0.15);
  // Two fingers around `centre`, 100 pt apart at first, ending `scale`
  // times as far apart.
  static void pinch(Point centre, double scale, double duration = 0.3, int steps = 10);

 private:
  // Raw steps stamped with the time they were planned for: a synthesised
  // gesture keeps its speed however late a loaded run loop delivers it.
  static void moveAt(int id, Point screenPoint, double timestamp);
  static void upAt(int id, double timestamp);
};

namespace internal {
// Called by recognisers: a recogniser recognised and cancels its touches in
// the views, or changed state in a way that may release held deliveries.
void cancelViewTouches(const GestureRecognizer& recognizer);
void recognizerStateChanged();
}  // namespace internal

}  // namespace platform::ui
