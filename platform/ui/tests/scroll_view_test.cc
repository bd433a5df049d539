/*
 * Drives a 320 by 480 scroll view over 2000 points of content with synthesized touches, and checks
 * its offsets and the messages its delegate gets. The fixture puts the view in a key window, and
 * ScrollLog records what the view reports. Time comes from a manual clock, so a test can stop in
 * the middle of a fling, a page settle or an animation and look at the offset there. A drag's
 * distance and duration set its speed, which decides whether a fling follows.
 */
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

using TS = TouchSynthesizer;

// Keeps the order of the phase messages in calls but only a count of the scrolls, as one drag or
// fling can report many of them.
class ScrollLog : public ScrollViewDelegate {
 public:
  std::vector<std::string> calls;
  int scrolls = 0;
  Point lastVelocity;
  // Borrowed, so a test that sets it must keep the view alive while the scroll view may ask for
  // it.
  View* zoomView = nullptr;
  void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
  void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
  // The Point pointer is left untouched, so the resting place is the scroll view's own choice.
  void scrollViewWillEndDragging(ScrollView&, Point v, Point*) override {
    lastVelocity = v;
    calls.push_back("willEndDragging");
  }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    calls.push_back(decelerate ? "didEndDragging decelerating" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
  View* viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
};

class ScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    scroll_ = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
    scroll_->setContentSize({320, 2000});
    scroll_->setDelegate(log_);
    window_->addSubview(scroll_);
  }

  // Declared first, so the manual clock is in place before the window is built and goes away after
  // it.
  ScopedManualClock clock_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<ScrollView> scroll_;
  std::shared_ptr<ScrollLog> log_ = std::make_shared<ScrollLog>();
};

// Watchers hear every change after the delegate; one removed while told
// (by itself or by an earlier watcher) is not told again.
TEST_F(ScrollViewTest, OffsetWatchersHearChangesAndMayLeaveWhileTold) {
  std::vector<std::string> heard;
  // Declared ahead of the first watcher, whose lambda captures it by reference; it holds the real
  // id by the time offset 50 is set.
  std::uint64_t second = 0;
  const std::uint64_t first = scroll_->addContentOffsetObserver([&](ScrollView& s) {
    heard.push_back("first " + std::to_string(static_cast<int>(s.contentOffset().y)) + " after " +
                    std::to_string(log_->scrolls));
    if (s.contentOffset().y == 50) scroll_->removeContentOffsetObserver(second);
  });
  second = scroll_->addContentOffsetObserver([&](ScrollView&) { heard.push_back("second"); });
  scroll_->setContentOffset({0, 10});
  // The first watcher removes the second during this change, so "second" is heard for 10 but not
  // for 50. The change to 60 finds both gone and adds nothing.
  scroll_->setContentOffset({0, 50});
  scroll_->removeContentOffsetObserver(first);
  scroll_->setContentOffset({0, 60});
  EXPECT_EQ(heard, (std::vector<std::string>{"first 10 after 1", "second", "first 50 after 2"}));
}

TEST_F(ScrollViewTest, OffsetsAreFreeAndEveryChangeIsReported) {
  scroll_->setContentOffset({0, -300});
  EXPECT_EQ(scroll_->contentOffset(), (Point{0, -300}));
  EXPECT_EQ(scroll_->bounds().origin, (Point{0, -300}));
  scroll_->setContentOffset({0, 100}, true);
  // Checked before the clock moves: the animated change has already been reported once, while its
  // end message waits for the animation to run.
  EXPECT_EQ(log_->scrolls, 2);
  VirtualTime::advance(0.3);
  EXPECT_EQ(log_->calls, (std::vector<std::string>{"didEndScrollingAnimation"}));
  // The insets widen the range at both ends: top 64 gives a minimum of -64, and bottom 49 gives a
  // maximum of 1569.
  scroll_->setContentInset({64, 0, 49, 0});
  EXPECT_EQ(scroll_->minimumContentOffset(), (Point{0, -64}));
  EXPECT_EQ(scroll_->maximumContentOffset(), (Point{0, 2000 + 49 - 480}));
}

TEST_F(ScrollViewTest, AFlingDeceleratesOnTheClockAndStopsInRange) {
  TS::drag({100, 400}, {100, 100}, 0.3, 10);  // 1000 points per second upwards
  EXPECT_EQ(log_->calls, (std::vector<std::string>{"willBeginDragging", "willEndDragging",
                                                   "didEndDragging decelerating", "willBeginDecelerating"}));
  EXPECT_NEAR(log_->lastVelocity.y, 1.0, 1e-6);  // points per millisecond, of the offset
  EXPECT_TRUE(scroll_->isDecelerating());
  // The further travel is measured from the release, not from the start of the drag. The factor
  // 0.499 follows from r = 0.998, as 0.998 / 0.002 / 1000.
  const double released = scroll_->contentOffset().y;
  VirtualTime::advance(10);
  EXPECT_EQ(log_->calls.back(), "didEndDecelerating");
  EXPECT_FALSE(scroll_->isDecelerating());
  // v · r / (1 − r) / 1000 = 1000 × 0.499 points further.
  EXPECT_NEAR(scroll_->contentOffset().y, released + 499, 1);
}

TEST_F(ScrollViewTest, DragsPastTheEndRubberBandAndSpringBack) {
  TS::drag({100, 100}, {100, 300}, 2, 20);  // slow, so no fling
  EXPECT_LT(scroll_->contentOffset().y, -50);
  EXPECT_GT(scroll_->contentOffset().y, -200);  // half the finger's travel
  VirtualTime::advance(5);
  EXPECT_EQ(scroll_->contentOffset().y, 0);
  scroll_->setBounces(false);
  TS::drag({100, 100}, {100, 300}, 2, 20);
  EXPECT_EQ(scroll_->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, PagingSnapsToTheNextPageInTheFlingsDirection) {
  scroll_->setPagingEnabled(true);
  // 70 points in 0.1 s is 700 points per second. The travel is far below half of a 480-point page,
  // so the fling's direction, not the nearest page, selects page 1.
  TS::drag({100, 400}, {100, 330}, 0.1, 5);
  VirtualTime::advance(5);
  EXPECT_EQ(scroll_->contentOffset().y, 480);
  TS::drag({100, 300}, {100, 280}, 2, 10);  // a slow nudge stays on its page
  VirtualTime::advance(5);
  EXPECT_EQ(scroll_->contentOffset().y, 480);
}

TEST_F(ScrollViewTest, ATouchStopsADeceleration) {
  TS::drag({100, 400}, {100, 100}, 0.3, 10);
  VirtualTime::advance(0.2);
  int id = TS::down({100, 200});
  // Read once the finger is down, so the next check shows that a full second of clock time adds
  // nothing while it holds.
  const double held = scroll_->contentOffset().y;
  VirtualTime::advance(1);
  EXPECT_EQ(scroll_->contentOffset().y, held);
  TS::up(id);
  VirtualTime::advance(1);
  EXPECT_EQ(scroll_->contentOffset().y, held) << "in range, it stays where the finger stopped it";
}

// A paged view always comes to rest on a page: a finger landing while it
// settles stops it, and lifting the finger (or a further swipe) settles it
// on a page on the platform clock.
TEST_F(ScrollViewTest, APagedViewTouchedWhileSettlingEndsOnAPage) {
  scroll_->setPagingEnabled(true);
  const struct {
    const char* what;
    double touchAfter;  // seconds into the settle of a swipe to page 1
    bool swipes;        // the second touch is a swipe of its own, else a tap
    double rest;
  } cases[] = {
      {"tap early: back to the nearest page", 0.02, false, 0},
      {"tap late: on to the nearest page", 0.15, false, 480},
      {"a second swipe moves on a page from where the first was going", 0.05, true, 960},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one scroll view, so each starts from page 0 with a second for anything left
    // over to finish.
    scroll_->setContentOffset({0, 0});
    VirtualTime::advance(1);
    TS::drag({100, 400}, {100, 330}, 0.1, 5);
    ASSERT_TRUE(scroll_->isDecelerating());
    VirtualTime::advance(c.touchAfter);
    const double stopped = scroll_->contentOffset().y;
    // The stop must lie strictly between pages 0 and 1, or the second touch would have no settling
    // to interrupt.
    ASSERT_GT(stopped, 0);
    ASSERT_LT(stopped, 480);
    if (c.swipes) {
      // The page is counted from the interrupted swipe's target: it was heading for 480, so one
      // page on is 960. Counting from the stopped offset, which is below 480, would end at 480.
      TS::drag({100, 400}, {100, 330}, 0.1, 5);
    } else {
      const int id = TS::down({100, 200});
      VirtualTime::advance(0.5);
      EXPECT_EQ(scroll_->contentOffset().y, stopped) << "held where the finger stopped it";
      // Drops the swipe's own messages, so the check below sees just what follows the lift: the
      // end of the settling and no drag messages.
      log_->calls.clear();
      TS::up(id);
    }
    VirtualTime::advance(2);
    EXPECT_EQ(scroll_->contentOffset().y, c.rest);
    EXPECT_FALSE(scroll_->isDecelerating());
    if (!c.swipes) {
      EXPECT_EQ(log_->calls, (std::vector<std::string>{"didEndDecelerating"}));
    }
  }
}

TEST_F(ScrollViewTest, PinchesZoomTheDelegatesViewWithinTheLimits) {
  auto content = std::make_shared<View>(Rect(0, 0, 320, 480));
  scroll_->addSubview(content);
  log_->zoomView = content.get();
  scroll_->setMinimumZoomScale(1);
  scroll_->setMaximumZoomScale(3);
  // Doubling takes the 320-point width to 640. The content height becomes the zoomed view's 2 ×
  // 480 = 960, in place of the fixture's 2000.
  TS::pinch({160, 240}, 2);
  EXPECT_NEAR(scroll_->zoomScale(), 2, 1e-9);
  EXPECT_NEAR(content->frame().width(), 640, 1e-9);
  EXPECT_NEAR(scroll_->contentSize().height, 960, 1e-9);
  scroll_->setZoomScale(10);
  EXPECT_EQ(scroll_->zoomScale(), 3);
}

TEST_F(ScrollViewTest, PullingPastTheThresholdRefreshesOnceAndEndingRestoresTheInset) {
  auto refresh = std::make_shared<RefreshControl>();
  int fired = 0;
  refresh->addAction(kControlEventValueChanged, [&](Control&, ControlEvent) { ++fired; });
  scroll_->setRefreshControl(refresh);
  TS::drag({100, 100}, {100, 200}, 1, 10);  // 50 points of pull: not enough
  VirtualTime::advance(5);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(refresh->refreshState(), RefreshControl::State::Idle);

  // The finger is moved by hand here so that the state can be read while it is still down. It
  // travels 200 points, twice the earlier drag, whose 50 points of pull fell short.
  int id = TS::down({100, 100});
  for (int i = 1; i <= 10; ++i) {
    TS::wait(0.1);
    TS::move(id, {100, 100.0 + 20 * i});  // 100 points of rubber-banded pull
  }
  EXPECT_EQ(refresh->refreshState(), RefreshControl::State::Pulling);
  TS::up(id);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(refresh->isRefreshing());
  EXPECT_EQ(scroll_->contentInset().top, RefreshControl::kHeight);
  VirtualTime::advance(5);
  EXPECT_EQ(scroll_->contentOffset().y, -RefreshControl::kHeight);  // rests below the control
  refresh->beginRefreshing();                                       // already refreshing: nothing changes
  refresh->endRefreshing();
  // Inset and offset are both back without the clock moving. The count stays at 1 because neither
  // beginRefreshing nor endRefreshing fires the action.
  EXPECT_EQ(scroll_->contentInset().top, 0);
  EXPECT_EQ(scroll_->contentOffset().y, 0);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace platform::ui
