/*
 * Sends synthesised touches through a window and checks which recognisers fire, in which states,
 * and what the touched view still hears. TouchSynthesizer supplies the fingers and, with its
 * waits, moves a manual clock, so time limits are tested exactly and without delay. Recognisers
 * report into state lists through attach, while TouchLog records the touches that reach the view.
 * Both records matter, since a recogniser that succeeds usually cancels the view's touch.
 */
#include "platform/ui/gesture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

using TS = TouchSynthesizer;

// A view that records what reaches it.
class TouchLog : public View {
 public:
  using View::View;
  std::vector<std::string> events;
  void touchesBegan(const TouchList& t) override { events.push_back("began" + count(t)); }
  void touchesMoved(const TouchList&) override {
    // A run of moves is logged once, so the expected lists don't depend on how many steps a drag
    // is made of.
    if (events.empty() || events.back() != "moved") events.push_back("moved");
  }
  void touchesEnded(const TouchList& t) override { events.push_back("ended" + count(t)); }
  void touchesCancelled(const TouchList&) override { events.push_back("cancelled"); }

 private:
  static std::string count(const TouchList& t) {
    // A suffix is added from the second tap on: a double tap logs "began", "ended", "beganx2",
    // "endedx2".
    return t.front()->tapCount > 1 ? "x" + std::to_string(t.front()->tapCount) : "";
  }
};

class GestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window_->makeKeyAndVisible();
    target_ = std::make_shared<TouchLog>(Rect(20, 20, 200, 200));
    window_->addSubview(target_);
  }
  // Records the recogniser's states as its actions see them.
  template <class R>
  std::shared_ptr<R> attach(View& v, std::vector<GestureState>* states) {
    // The action writes through the pointer, so the caller's list has to live as long as touches
    // can reach the recogniser.
    auto r = std::make_shared<R>([states](GestureRecognizer& g) { states->push_back(g.state()); });
    v.addGestureRecognizer(r);
    return r;
  }

  // Declared first, so the manual clock is in place before the window exists and until after it is
  // gone.
  ScopedManualClock clock_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<TouchLog> target_;
};

TEST_F(GestureTest, TapRecognisesAndCancelsTheViewsTouchUnlessToldNotTo) {
  std::vector<GestureState> states;
  auto tap = attach<TapGestureRecognizer>(*target_, &states);
  TS::tap({50, 50});
  EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Ended}));
  // The view gets the touch at once and loses it when the tap is recognised as the finger lifts,
  // so it sees "cancelled" in place of "ended".
  EXPECT_EQ(target_->events, (std::vector<std::string>{"began", "cancelled"}));
  EXPECT_EQ(tap->state(), GestureState::Possible);  // reset after the gesture

  tap->setCancelsTouchesInView(false);
  target_->events.clear();
  // Lets the tap count lapse; otherwise the next tap would be logged as "beganx2".
  TS::wait(1);
  TS::tap({50, 50});
  EXPECT_EQ(states.size(), 2u);
  EXPECT_EQ(target_->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
  std::vector<GestureState> single, twice;
  auto one = attach<TapGestureRecognizer>(*target_, &single);
  auto two = attach<TapGestureRecognizer>(*target_, &twice);
  two->setNumberOfTapsRequired(2);
  // Makes the single tap hold back until the double tap has failed, which costs it the whole
  // waiting time.
  one->requireGestureRecognizerToFail(two);

  TS::tap({50, 50});
  EXPECT_TRUE(single.empty());
  TS::wait(0.34);
  EXPECT_TRUE(single.empty());
  TS::wait(0.02);  // the 0.35 s window closed: the double tap failed
  EXPECT_EQ(single.size(), 1u);
  EXPECT_TRUE(twice.empty());

  TS::wait(1);
  TS::tap({50, 50}, 2);
  EXPECT_EQ(twice.size(), 1u);
  TS::wait(1);
  EXPECT_EQ(single.size(), 1u);  // the second gesture was a double tap only

  // A second tap too far away fails the double tap, which releases the
  // first one as a single tap.
  TS::tap({50, 50});
  TS::wait(0.1);
  // 20 points from the first tap, although soon enough after it.
  TS::tap({70, 50});
  TS::wait(1);
  EXPECT_EQ(twice.size(), 1u);
  EXPECT_EQ(single.size(), 2u);
}

TEST_F(GestureTest, LongPressBeginsAfterHalfASecondWithTheFingerDown) {
  std::vector<GestureState> states;
  attach<LongPressGestureRecognizer>(*target_, &states);
  int id = TS::down({60, 60});
  TS::wait(0.49);
  EXPECT_TRUE(states.empty());
  TS::wait(0.02);
  EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began}));
  // 30 points here do no harm, while 11 points before the press has begun make it fail below.
  TS::move(id, {90, 60});  // once begun, movement is a change
  TS::up(id);
  EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));

  states.clear();
  id = TS::down({60, 60});
  TS::wait(0.2);
  TS::move(id, {60, 71});  // more than 10 points: fails
  TS::wait(1);
  TS::up(id);
  EXPECT_TRUE(states.empty());
}

TEST_F(GestureTest, PanStartsAfterTenPointsAndReportsVelocity) {
  std::vector<GestureState> states;
  auto pan = attach<PanGestureRecognizer>(*target_, &states);
  Point translation, velocity;
  // Added after the recording action from attach; both run on each state change.
  pan->addAction([&](GestureRecognizer&) {
    translation = pan->translationInView(target_.get());
    velocity = pan->velocityInView(target_.get());
  });
  int id = TS::down({50, 50});
  TS::wait(0.01);
  // 9 points are too few to start the pan; the next move makes it 11.
  TS::move(id, {59, 50});
  EXPECT_TRUE(states.empty());
  TS::wait(0.01);
  TS::move(id, {61, 50});
  EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began}));
  EXPECT_EQ(target_->events, (std::vector<std::string>{"began", "moved", "cancelled"}));
  for (int i = 1; i <= 10; ++i) {
    TS::wait(0.02);
    TS::move(id, {61.0 + 10 * i, 50});  // 500 points per second
  }
  // Counted from where the finger went down, not from where the pan began: the last move is to x =
  // 161, and 161 − 50 = 111.
  EXPECT_DOUBLE_EQ(translation.x, 111);
  EXPECT_NEAR(velocity.x, 500, 1e-6);
  TS::up(id);
  EXPECT_EQ(states.back(), GestureState::Ended);
}

TEST_F(GestureTest, SwipeNeedsFiftyPointsWithinHalfASecondInItsDirection) {
  std::vector<GestureState> states;
  auto swipe = attach<SwipeGestureRecognizer>(*target_, &states);
  swipe->setDirection(kSwipeLeft);
  // The first case covers 60 points to the left in 0.2 s. The last one goes only 30 to the left
  // but 60 down, so its main direction is wrong.
  struct Case {
    Point from;
    Point to;
    double duration;
    bool recognised;
  } cases[] = {
      {{200, 100}, {140, 100}, 0.2, true},
      {{200, 100}, {140, 100}, 0.8, false},  // too slow
      {{100, 100}, {160, 100}, 0.2, false},  // wrong way
      {{200, 100}, {170, 160}, 0.2, false},  // mostly down
  };
  for (const Case& c : cases) {
    states.clear();
    TS::drag(c.from, c.to, c.duration, 10);
    // Separates the cases in time, so that a drag isn't affected by the one before.
    TS::wait(1);
    EXPECT_EQ(!states.empty(), c.recognised) << c.from.x << "→" << c.to.x << " in " << c.duration;
  }
}

// A view whose handling of each move takes a fifth of a second, as a loaded
// run loop delivers a synthesised flick late.
class SlowToMove : public View {
 public:
  using View::View;
  // Moves the clock while the event is being handled, so the time of handling drifts away from the
  // time at which the finger moved.
  void touchesMoved(const TouchList&) override { VirtualTime::advance(0.2); }
};

TEST_F(GestureTest, AFlickKeepsItsSpeedWhenItsEventsAreHandledLate) {
  // A swipe of 100 points in 0.2 s stays one though its moves took 2 s to handle.
  auto swipeArea = std::make_shared<SlowToMove>(Rect(0, 240, 320, 100));
  window_->addSubview(swipeArea);
  std::vector<GestureState> swipes;
  attach<SwipeGestureRecognizer>(*swipeArea, &swipes)->setDirection(kSwipeLeft);
  // Timed by the late clock, these 100 points would take 2 s, well over the half second a swipe is
  // given. The recogniser has to go by the events' own times.
  TS::drag({300, 290}, {200, 290}, 0.2, 10);
  EXPECT_FALSE(swipes.empty());

  // A pan's speed is the finger's, 500 points per second.
  auto panArea = std::make_shared<SlowToMove>(Rect(0, 360, 320, 100));
  window_->addSubview(panArea);
  std::vector<GestureState> pans;
  auto pan = attach<PanGestureRecognizer>(*panArea, &pans);
  // Otherwise the pan would cancel the view's touch when it begins, and the view would stop
  // slowing down the later moves.
  pan->setCancelsTouchesInView(false);
  Point velocity;
  pan->addAction([&](GestureRecognizer&) { velocity = pan->velocityInView(panArea.get()); });
  TS::drag({300, 410}, {200, 410}, 0.2, 10);
  ASSERT_FALSE(pans.empty());
  // 100 points in 0.2 s, negative because the finger goes left. By the late clock it would be
  // about a tenth of that.
  EXPECT_NEAR(velocity.x, -500, 1e-6);
}

TEST_F(GestureTest, PinchScalesWithTheFingers) {
  std::vector<GestureState> states;
  auto pinch = attach<PinchGestureRecognizer>(*target_, &states);
  double scale = 0;
  pinch->addAction([&](GestureRecognizer&) { scale = pinch->scale(); });
  TS::pinch({120, 120}, 1.5);
  EXPECT_EQ(states.front(), GestureState::Began);
  EXPECT_EQ(states.back(), GestureState::Ended);
  // The scale is relative to the distance between the fingers at the start, so it ends at the
  // factor that was asked for.
  EXPECT_NEAR(scale, 1.5, 1e-9);
}

TEST_F(GestureTest, ControlsWinOverOneTapRecognisersAbove) {
  std::vector<GestureState> states;
  attach<TapGestureRecognizer>(*target_, &states);
  // The frame is in the target's coordinates. With the target at (20, 20) the button covers 30 to
  // 80 in the window, so the tap at (40, 40) hits it.
  auto button = std::make_shared<Button>(ButtonType::Custom, Rect(10, 10, 50, 50));
  int taps = 0;
  button->addAction(kControlEventTouchUpInside, [&](Control&, ControlEvent) { ++taps; });
  target_->addSubview(button);
  TS::tap({40, 40});
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(states.empty());
  TS::tap({150, 150});  // beside the button the recogniser still works
  EXPECT_EQ(states.size(), 1u);
}

class Veto : public GestureRecognizerDelegate {
 public:
  // Plain switches that the test flips between drags; the recogniser's delegate is asked anew for
  // each gesture.
  bool begin = true;
  bool together = false;
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
  bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return together; }
};

TEST_F(GestureTest, DelegateVetoesAndSimultaneousRecognition) {
  std::vector<GestureState> inner, outer;
  auto child = std::make_shared<View>(Rect(0, 0, 100, 100));
  target_->addSubview(child);
  auto a = attach<PanGestureRecognizer>(*child, &inner);
  auto b = attach<PanGestureRecognizer>(*target_, &outer);
  auto veto = std::make_shared<Veto>();
  // Only the inner recogniser has a delegate, so its consent alone must be enough for both to run
  // together.
  a->setDelegate(veto);

  // The child lies inside the target, so both pans follow this finger and compete for it.
  TS::drag({40, 40}, {90, 40});
  EXPECT_FALSE(inner.empty());
  EXPECT_TRUE(outer.empty());  // the first to begin takes the touch

  inner.clear();
  veto->together = true;
  TS::drag({40, 40}, {90, 40});
  EXPECT_FALSE(inner.empty());
  EXPECT_FALSE(outer.empty());

  inner.clear();
  outer.clear();
  // A vetoed pan must not block the other one: the outer recogniser now gets the drag alone.
  veto->begin = false;
  TS::drag({40, 40}, {90, 40});
  EXPECT_TRUE(inner.empty());
  EXPECT_FALSE(outer.empty());
}

TEST_F(GestureTest, TouchesAreDroppedWhileInteractionIsIgnoredOrNoViewIsHit) {
  Application::shared().beginIgnoringInteractionEvents();
  // −1 stands for a touch that was not delivered, in place of a finger's id.
  EXPECT_EQ(TS::down({50, 50}), -1);
  // The application object is shared, so this has to be undone or later touches would be dropped
  // too.
  Application::shared().endIgnoringInteractionEvents();
  EXPECT_TRUE(target_->events.empty());
  target_->setUserInteractionEnabled(false);
  // With the target disabled the window itself could still be hit, so it is disabled as well.
  window_->setUserInteractionEnabled(false);
  EXPECT_EQ(TS::down({50, 50}), -1);
}

TEST_F(GestureTest, ScrollViewsDelayContentTouchesAndCancelThemOnScroll) {
  auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
  scroll->setContentSize({320, 2000});
  auto content = std::make_shared<TouchLog>(Rect(0, 0, 320, 2000));
  scroll->addSubview(content);
  // Added after the target and as large as the window, so it lies on top and takes the touches.
  window_->addSubview(scroll);

  int id = TS::down({100, 300});
  TS::wait(0.1);
  EXPECT_TRUE(content->events.empty());  // held for 150 ms
  TS::move(id, {100, 250});              // a scroll: the content never hears of it
  TS::wait(0.2);
  TS::move(id, {100, 200});
  TS::up(id);
  EXPECT_TRUE(content->events.empty());
  EXPECT_GT(scroll->contentOffset().y, 0);

  TS::wait(10);  // let the deceleration end (and the tap count lapse)
  TS::tap({100, 300});
  // A tap shorter than the delay isn't lost: the held touch is handed over when the finger lifts.
  EXPECT_EQ(content->events, (std::vector<std::string>{"began", "ended"}));

  content->events.clear();
  TS::wait(1);
  id = TS::down({100, 300});
  TS::wait(0.2);  // past the delay the content sees the touch begin
  EXPECT_EQ(content->events, (std::vector<std::string>{"began"}));
  // The content already has this touch, so when scrolling starts it must be told that the touch
  // was cancelled.
  TS::move(id, {100, 200});
  TS::up(id);
  EXPECT_EQ(content->events, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(GestureTest, RepeatedTapsCountTaps) {
  TS::tap({50, 50}, 3);
  EXPECT_EQ(target_->events, (std::vector<std::string>{"began", "ended", "beganx2", "endedx2", "beganx3", "endedx3"}));
}

}  // namespace
}  // namespace platform::ui
