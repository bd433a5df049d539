#include "platform/ui/animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/view.h"

namespace platform::ui {
namespace {

class AnimationTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
  std::shared_ptr<View> view_ = std::make_shared<View>(Rect(0, 0, 10, 10));
  std::vector<bool> done_;
  AnimationCompletion record() {
    return [this](bool finished) { done_.push_back(finished); };
  }
};

TEST_F(AnimationTest, ChangesApplyAtOnceAndTheCompletionWaitsForDelayAndDuration) {
  animate(
      0.4, 0.1, kAnimationCurveEaseOut, [&] { view_->setAlpha(0); }, record());
  EXPECT_EQ(view_->alpha(), 0);  // the model value, at once
  EXPECT_EQ(animationsInFlight(), 1u);
  VirtualTime::advance(0.499);
  EXPECT_TRUE(done_.empty());
  VirtualTime::advance(0.001);
  EXPECT_EQ(done_, (std::vector<bool>{true}));
  EXPECT_EQ(animationsInFlight(), 0u);
}

TEST_F(AnimationTest, ALaterAnimationOfTheSamePropertyInterruptsTheEarlierOne) {
  animate(
      1, [&] { view_->setAlpha(0.5); }, record());
  animate(
      1, [&] { view_->setFrame(Rect(5, 5, 10, 10)); }, record());  // another property: no effect
  VirtualTime::advance(0.5);
  animate(
      0.2, [&] { view_->setAlpha(1); }, record());
  EXPECT_EQ(done_, (std::vector<bool>{false}));  // at once, not finished
  VirtualTime::advance(0.2);
  EXPECT_EQ(done_, (std::vector<bool>{false, true}));
  VirtualTime::advance(0.3);
  EXPECT_EQ(done_, (std::vector<bool>{false, true, true}));
}

TEST_F(AnimationTest, NestedBlocksShareTheOuterTiming) {
  animate(
      1,
      [&] {
        view_->setAlpha(0.2);
        animate(
            0.1,
            [&] {
              view_->setCenter({50, 50});
            },
            record());
      },
      record());
  VirtualTime::advance(0.5);
  EXPECT_TRUE(done_.empty());
  VirtualTime::advance(0.5);
  EXPECT_EQ(done_.size(), 2u);
}

TEST_F(AnimationTest, SwitchedOffAnimationsCompleteOnTheNextLoopTurn) {
  setAnimationsEnabled(false);
  animate(
      5, [&] { view_->setAlpha(0); }, record());
  EXPECT_TRUE(done_.empty());  // never inside the call
  VirtualTime::settle();
  EXPECT_EQ(done_, (std::vector<bool>{true}));
  setAnimationsEnabled(true);

  performWithoutAnimation([&] {
    animate(
        5, [&] { view_->setAlpha(1); }, record());
  });
  VirtualTime::settle();
  EXPECT_EQ(done_.size(), 2u);
  EXPECT_TRUE(areAnimationsEnabled());
}

TEST_F(AnimationTest, TransitionsRunTheirChangesAtOnceAndCompleteAfterTheDuration) {
  transition(
      *view_, 0.5, kTransitionCrossDissolve, [&] { view_->setHidden(true); }, record());
  EXPECT_TRUE(view_->isHidden());
  VirtualTime::advance(0.5);
  EXPECT_EQ(done_, (std::vector<bool>{true}));
}

// A clock change drops the flights of the earlier clock; the last reference
// to a view may sit in such a flight's completion, and that view leaves the
// owners table as it goes.
TEST(AnimationClockChangeTest, DroppedFlightsMayHoldTheLastReferenceToAnAnimatedView) {
  auto first = std::make_unique<ScopedManualClock>();
  std::vector<std::shared_ptr<View>> kept;
  for (int i = 0; i < 4; ++i) {
    auto held = std::make_shared<View>(Rect(0, 0, 10, 10));
    kept.push_back(std::make_shared<View>(Rect(0, 0, 10, 10)));
    animate(0.3, [&] { held->setAlpha(0); kept.back()->setAlpha(0); }, [held](bool) {});
  }
  first.reset();
  ScopedManualClock second;
  auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
  bool done = false;
  animate(0.2, [&] { view->setAlpha(0.5); }, [&](bool finished) { done = finished; });
  kept.clear();
  VirtualTime::advance(0.2);
  EXPECT_TRUE(done);
  EXPECT_EQ(animationsInFlight(), 0u);
}

// Such a completion may hold the last reference to a screen: it goes in a
// turn of the main loop, not inside the call that first meets the new clock
// (a view's destructor, in the middle of that screen's own work).
TEST(AnimationClockChangeTest, AnEarlierClocksCompletionGoesInALoopTurnNotInsideTheCallThatMeetsTheNewClock) {
  struct Witness {
    bool* gone;
    ~Witness() { *gone = true; }
  };
  bool gone = false;
  auto first = std::make_unique<ScopedManualClock>();
  auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
  {
    std::shared_ptr<Witness> screen(new Witness{&gone});
    animate(0.3, [&] { view->setAlpha(0); }, [screen](bool) {});
  }
  first.reset();
  ScopedManualClock second;
  view.reset();  // the first call of the new clock
  EXPECT_FALSE(gone);
  VirtualTime::advance(0);
  EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace platform::ui
