// Gesture recognisers. A recogniser on a view sees the touches of that view
// and its descendants before the hit view does, and moves through the
// phone's states: possible 0, began 1, changed 2, ended (recognised) 3,
// cancelled 4, failed 5. Its actions run at every change to began,
// changed, ended and cancelled.
//
// Arbitration, as on the phone:
// - A recogniser that requires another to fail waits (in possible) until
//   that one fails, and fails itself when that one recognises.
// - The delegate's shouldBegin can veto the start.
// - While one recogniser has begun or recognised, another sharing its
//   touches cannot start unless either delegate allows both at once; a
//   continuous recogniser that begins makes the others still possible fail.
// - cancelsTouchesInView (default on): once recognised, the hit view gets
//   touchesCancelled and no more of those touches. delaysTouchesEnded
//   (default on): the view's touchesEnded waits while a recogniser may still
//   recognise (a double tap). delaysTouchesBegan (default off) holds the
//   view's touchesBegan until the recognisers have failed.
// - An enabled control wins over one-tap recognisers on its ancestors.
// Numbers: multi-tap 0.35 s and 10 pt; long press 0.5 s and 10 pt; pan
// 10 pt; swipe 50 pt within 0.5 s.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace platform {
class Timer;
}

namespace platform::ui {

enum class GestureState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };
inline constexpr GestureState kGestureRecognized = GestureState::Ended;

inline constexpr double kMultiTapInterval = 0.35;
inline constexpr double kTapSlop = 10;
inline constexpr double kLongPressDuration = 0.5;
inline constexpr double kLongPressMovement = 10;
inline constexpr double kPanThreshold = 10;
inline constexpr double kSwipeMinimumDistance = 50;
inline constexpr double kSwipeMaximumDuration = 0.5;

class GestureRecognizer;

// Every call has a default; the recogniser holds its delegate weakly.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
  virtual bool shouldReceiveTouch(GestureRecognizer& /*recognizer*/, const Touch& /*touch*/) { return true; }
  virtual bool shouldRecognizeSimultaneously(GestureRecognizer& /*recognizer*/, GestureRecognizer& /*other*/) {
    return false;
  }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  explicit GestureRecognizer(Action action = nullptr);
  virtual ~GestureRecognizer();
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  virtual const char* className() const { return "UIGestureRecognizer"; }

  // Actions run in the order added.
  void addAction(Action action);
  void removeAllActions() { actions_.clear(); }

  GestureState state() const { return state_; }
  // The view it is attached to (View::addGestureRecognizer), or null.
  View* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  // Switching off a recogniser that has begun cancels it.
  void setEnabled(bool enabled);
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
  bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
  void setDelaysTouchesBegan(bool on) { delaysTouchesBegan_ = on; }
  bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
  void setDelaysTouchesEnded(bool on) { delaysTouchesEnded_ = on; }

  // This recogniser waits for `other` to fail before it recognises (held
  // weakly).
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

  // The centroid of the touches down now (else of the last ones seen), in
  // `view`'s coordinates (null: the window's).
  Point locationInView(const View* view) const;
  std::size_t numberOfTouches() const;

  // ---- For subclasses and the touch dispatcher ----------------------------
  // Touch handlers; `touches` changed in this event. Defaults do nothing.
  virtual void touchesBegan(const TouchList& /*touches*/) {}
  virtual void touchesMoved(const TouchList& /*touches*/) {}
  virtual void touchesEnded(const TouchList& /*touches*/) {}
  virtual void touchesCancelled(const TouchList& touches);
  // Back to possible after a gesture ended; subclasses clear their state.
  virtual void reset() {}

  // Whether the recogniser may still recognise (it is possible, or waiting
  // for another to fail).
  bool isUndecided() const { return state_ == GestureState::Possible; }

 protected:
  // Requests a state change; the arbitration above may turn a start into a
  // wait or a failure. Changes out of a final state are ignored until reset.
  void setState(GestureState state);
  // Touches tracked in this gesture (ended ones stay until reset).
  const std::vector<std::shared_ptr<Touch>>& touches() const { return touches_; }
  std::size_t activeTouchCount() const;

 private:
  friend class View;
  friend struct GestureArbiter;

  void runActions();
  void enterFailed();
  bool sharesTouchesWith(const GestureRecognizer& other) const;
  bool mayRunWith(GestureRecognizer& other);

  std::vector<Action> actions_;
  View* view_ = nullptr;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
  std::vector<std::shared_ptr<Touch>> touches_;
  Point lastCentroid_;
  GestureState state_ = GestureState::Possible;
  GestureState pending_ = GestureState::Possible;  // a start waiting on mustFail_
  bool enabled_ = true;
  bool engaged_ = false;  // tracking a gesture (touched since the last reset)
  bool cancelsTouchesInView_ = true;
  bool delaysTouchesBegan_ = false;
  bool delaysTouchesEnded_ = true;
};

class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~TapGestureRecognizer() override;
  const char* className() const override { return "UITapGestureRecognizer"; }
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int n) { taps_ = n < 1 ? 1 : n; }
  int numberOfTouchesRequired() const { return fingers_; }
  void setNumberOfTouchesRequired(int n) { fingers_ = n < 1 ? 1 : n; }

  void touchesBegan(const TouchList& touches) override;
  void touchesMoved(const TouchList& touches) override;
  void touchesEnded(const TouchList& touches) override;
  void reset() override;

 private:
  int taps_ = 1;
  int fingers_ = 1;
  int tapsSeen_ = 0;
  std::size_t maxDown_ = 0;
  Point start_;
  std::shared_ptr<Timer> timer_;
};

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~LongPressGestureRecognizer() override;
  const char* className() const override { return "UILongPressGestureRecognizer"; }
  double minimumPressDuration() const { return duration_; }
  void setMinimumPressDuration(double seconds) { duration_ = seconds; }
  double allowableMovement() const { return movement_; }
  void setAllowableMovement(double points) { movement_ = points; }

  void touchesBegan(const TouchList& touches) override;
  void touchesMoved(const TouchList& touches) override;
  void touchesEnded(const TouchList& touches) override;
  void reset() override;

 private:
  double duration_ = kLongPressDuration;
  double movement_ = kLongPressMovement;
  Point start_;
  std::shared_ptr<Timer> timer_;
};

class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  const char* className() const override { return "UIPanGestureRecognizer"; }
  std::size_t minimumNumberOfTouches() const { return minTouches_; }
  void setMinimumNumberOfTouches(std::size_t n) { minTouches_ = n; }
  std::size_t maximumNumberOfTouches() const { return maxTouches_; }
  void setMaximumNumberOfTouches(std::size_t n) { maxTouches_ = n; }

  // Movement since the touch went down (or since the last setTranslation),
  // in points (the same in every unscaled view).
  Point translationInView(const View* view) const;
  void setTranslation(Point translation, const View* view);
  // Points per second over the last 100 ms of movement.
  Point velocityInView(const View* view) const;

  void touchesBegan(const TouchList& touches) override;
  void touchesMoved(const TouchList& touches) override;
  void touchesEnded(const TouchList& touches) override;
  void reset() override;

 protected:
  // Asked once the movement passes the threshold; false fails the gesture
  // (a vertical scroller refusing a sideways drag).
  virtual bool canBeginWithTranslation(Point /*translation*/) { return true; }

 private:
  struct Sample {
    double time;
    Point point;
  };
  Point centroid() const;

  std::size_t minTouches_ = 1;
  std::size_t maxTouches_ = static_cast<std::size_t>(-1);
  Point start_;
  std::vector<Sample> history_;
};

enum SwipeDirection : unsigned {
  kSwipeRight = 1 << 0,
  kSwipeLeft = 1 << 1,
  kSwipeUp = 1 << 2,
  kSwipeDown = 1 << 3,
};

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  const char* className() const override { return "UISwipeGestureRecognizer"; }
  // A mask of SwipeDirection; default right.
  unsigned direction() const { return direction_; }
  void setDirection(unsigned direction) { direction_ = direction; }
  // Where the swipe started (window coordinates).
  Point startLocation() const { return start_; }

  void touchesBegan(const TouchList& touches) override;
  void touchesMoved(const TouchList& touches) override;
  void touchesEnded(const TouchList& touches) override;

 private:
  unsigned direction_ = kSwipeRight;
  Point start_;
  double startTime_ = 0;
};

class PinchGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  const char* className() const override { return "UIPinchGestureRecognizer"; }
  // Finger distance over the distance when the second finger went down.
  double scale() const { return scale_; }
  void setScale(double scale);
  // Scale per second.
  double velocity() const { return velocity_; }

  void touchesBegan(const TouchList& touches) override;
  void touchesMoved(const TouchList& touches) override;
  void touchesEnded(const TouchList& touches) override;
  void reset() override;

 private:
  double distance() const;

  double startDistance_ = 0;
  double scale_ = 1;
  double scaleBase_ = 1;
  double velocity_ = 0;
  double lastTime_ = 0;
};

}  // namespace platform::ui
