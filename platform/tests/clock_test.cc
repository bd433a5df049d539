#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/failure.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/thread.h"
#include "platform/timer.h"

namespace platform {
namespace {

TEST(SystemClockTest, MonotonicProgressesAndWallMatchesTheRealtimeClock) {
  EXPECT_FALSE(clock().isManual());
  const double m0 = monotonicNow();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the real clock is the subject here
  const double m1 = monotonicNow();
  EXPECT_GE(m1 - m0, 0.019);
  EXPECT_LT(m1 - m0, 5.0);

  const double w = wallNow();
  EXPECT_NEAR(w, static_cast<double>(::time(nullptr)), 2.0);
  EXPECT_DOUBLE_EQ(w * 1000, std::round(w * 1000));  // millisecond precision
}

TEST(ManualClockTest, WallTimeIsBasePlusVirtualTime) {
  ScopedManualClock scoped(1000.0);
  EXPECT_TRUE(clock().isManual());
  EXPECT_EQ(monotonicNow(), 0);
  EXPECT_EQ(wallNow(), 1000.0);
  VirtualTime::advance(1.2345);
  EXPECT_DOUBLE_EQ(monotonicNow(), 1.2345);
  EXPECT_DOUBLE_EQ(wallNow(), 1001.235);  // rounded to the millisecond
  scoped.clock().setWallBase(2000.0);
  EXPECT_DOUBLE_EQ(wallNow(), 2001.235);
}

TEST(ManualClockTest, ScopeEndRestoresTheSystemClock) {
  { ScopedManualClock scoped; }
  EXPECT_FALSE(clock().isManual());
}

TEST(ManualClockTest, WorkLeftPendingByOneTestDoesNotLeakIntoTheNext) {
  int ran = 0;
  {
    ScopedManualClock first;
    dispatchAfterMain(5, [&] { ++ran; });
    Timer::schedule(5, true, [&](Timer&) { ++ran; });
  }
  ScopedManualClock second;
  VirtualTime::advance(10);
  EXPECT_EQ(ran, 0);
}

class VirtualTimeTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
};

TEST_F(VirtualTimeTest, AdvanceEndsExactlyAtTheTargetAndIgnoresNegativeSteps) {
  dispatchAfterMain(0.25, [] {});
  VirtualTime::advance(0.75);
  EXPECT_DOUBLE_EQ(monotonicNow(), 0.75);
  VirtualTime::advance(-3);
  EXPECT_DOUBLE_EQ(monotonicNow(), 0.75);
}

TEST_F(VirtualTimeTest, AdvanceStopsAtEachDeadlineInOrderAcrossThreadsAndLoops) {
  std::mutex mu;
  std::vector<std::pair<double, int>> seen;
  auto note = [&](int who) {
    std::lock_guard<std::mutex> l(mu);
    seen.emplace_back(monotonicNow(), who);
  };
  Thread worker("worker", [&] {
    sleepFor(1.5);
    note(1);
    dispatchAsyncMain([&] { note(2); });
    sleepFor(1.0);
    note(3);
  });
  dispatchAfterMain(2.0, [&] { note(4); });
  VirtualTime::advance(3);
  worker.join();
  EXPECT_EQ(seen, (std::vector<std::pair<double, int>>{{1.5, 1}, {1.5, 2}, {2.0, 4}, {2.5, 3}}));
}

TEST_F(VirtualTimeTest, RunUntilStopsWhenThePredicateHoldsOrAtTheLimit) {
  bool done = false;
  dispatchAfterMain(7, [&] { done = true; });
  EXPECT_TRUE(VirtualTime::runUntil([&] { return done; }, 60));
  EXPECT_DOUBLE_EQ(monotonicNow(), 7);

  EXPECT_FALSE(VirtualTime::runUntil([] { return false; }, 30));
  EXPECT_DOUBLE_EQ(monotonicNow(), 37);
}

TEST_F(VirtualTimeTest, DescribeThreadsNamesEachParkedSite) {
  Semaphore sem;
  Thread sleeper("sleeper", [] { sleepFor(100); });
  Thread waiter("waiter", [&] { sem.wait(); });
  VirtualTime::settle();
  const std::string text = VirtualTime::describeThreads();
  EXPECT_NE(text.find("'sleeper': parked in sleepFor until 100"), std::string::npos) << text;
  EXPECT_NE(text.find("'waiter': parked in Semaphore::wait"), std::string::npos) << text;
  sem.signal();
  VirtualTime::advance(100);
}

TEST_F(VirtualTimeTest, WatchdogReportsAThreadThatNeverParks) {
  ScopedFailureCapture failures;
  VirtualTime::setWatchdog(0.2);
  std::atomic<bool> stop{false};
  Thread spinner("spinner", [&] {
    while (!stop) {
    }
  });
  VirtualTime::settle();
  stop = true;
  spinner.join();
  VirtualTime::setWatchdog(10);
  ASSERT_EQ(failures.count(), 1u);
  const UncaughtFailure f = failures.failures()[0];
  EXPECT_EQ(f.name, "VirtualTime watchdog");
  EXPECT_NE(f.reason.find("'spinner': running"), std::string::npos) << f.reason;
}

TEST_F(VirtualTimeTest, SettleOffTheMainThreadIsRefused) {
  ScopedFailureCapture failures;
  Thread worker("impostor", [] { VirtualTime::settle(); });
  worker.join();
  EXPECT_EQ(failures.count(), 1u);
}

}  // namespace
}  // namespace platform
