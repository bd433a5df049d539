/*
 * Checks when timers fire, in what order, and what invalidation, firing by hand and delayed
 * performs do to the schedule. Timers belong to a run loop, and most tests reach it through
 * VirtualTime::advance(), which visits each due instant in turn. The usual pattern is to stop a
 * millisecond early, check, then step onto the instant. The last test puts in a clock that jumps,
 * to show what a late loop does with missed fires.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/thread.h"

namespace platform {
namespace {

class TimerTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
  std::vector<std::string> log_;
  std::shared_ptr<Timer> record(double interval, bool repeats, std::string name) {
    // The name is captured by value because the timer fires after this call has returned. The log
    // is reached through this, so the fixture must outlive the timer.
    return Timer::schedule(interval, repeats, [this, name](Timer&) { log_.push_back(name); });
  }
};

TEST_F(TimerTest, OneShotFiresOnceAtItsInstantAndThenIsInvalid) {
  auto t = record(1.5, false, "fired");
  EXPECT_DOUBLE_EQ(t->fireDate(), 1.5);
  VirtualTime::advance(1.499);
  EXPECT_TRUE(log_.empty());
  VirtualTime::advance(0.001);
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_FALSE(t->isValid());
  VirtualTime::advance(10);
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(TimerTest, TimersFireInDueOrderAndFifoAtEqualTimes) {
  // Scheduled out of order on purpose. "1s second" is created after "2s" yet fires before it, and
  // follows "1s first" because equal times keep the scheduling order.
  auto c = record(3, false, "3s");
  auto a = record(1, false, "1s first");
  auto b = record(2, false, "2s");
  auto a2 = record(1, false, "1s second");
  VirtualTime::advance(3);
  EXPECT_EQ(log_, (std::vector<std::string>{"1s first", "1s second", "2s", "3s"}));
}

TEST_F(TimerTest, InvalidatedTimerNeverFiresAndInvalidateIsIdempotent) {
  auto t = record(1, true, "tick");
  t->invalidate();
  t->invalidate();
  EXPECT_FALSE(t->isValid());
  VirtualTime::advance(5);
  EXPECT_TRUE(log_.empty());
}

TEST_F(TimerTest, RepeatingTimerFiresAtEveryScheduledInstant) {
  std::vector<double> at;
  auto t = Timer::schedule(1, true, [&](Timer&) { at.push_back(monotonicNow()); });
  VirtualTime::advance(10);
  ASSERT_EQ(at.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(at[i], i + 1.0);
  // After the tenth fire the next date is 11, one interval past the last scheduled instant.
  EXPECT_DOUBLE_EQ(t->fireDate(), 11.0);
  EXPECT_TRUE(t->isValid());
  t->invalidate();
}

TEST_F(TimerTest, TimerArmedInsideACallbackFiresInALaterTurnNeverInline) {
  std::shared_ptr<Timer> inner;
  bool insideOuter = false;
  auto outer = Timer::schedule(1, false, [&](Timer&) {
    insideOuter = true;
    // A delay of 0 is due at the same instant as the outer timer, but must wait until the outer
    // callback has returned. insideOuter would still be true if it ran inline.
    inner = Timer::schedule(0, false, [&](Timer&) {
      EXPECT_FALSE(insideOuter);
      log_.push_back("inner");
    });
    log_.push_back("outer");
    insideOuter = false;
  });
  VirtualTime::advance(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimerTest, TimerInvalidatedByAnEarlierCallbackInTheSameTurnDoesNotFire) {
  // Declared before the first timer so that its callback can capture it. Both are due at 1 and the
  // first was scheduled earlier, so it gets to invalidate the second in time.
  std::shared_ptr<Timer> second;
  auto first = Timer::schedule(1, false, [&](Timer&) {
    log_.push_back("first");
    second->invalidate();
  });
  second = record(1, false, "second");
  VirtualTime::advance(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"first"}));
}

TEST_F(TimerTest, FireRunsNowWithoutMovingTheSchedule) {
  auto poll = record(300, true, "poll");
  poll->fire();  // "fired once at once"
  EXPECT_EQ(log_.size(), 1u);
  // Still the original date. Firing by hand adds a call without restarting the 300 seconds, so the
  // scheduled one follows at 300.
  EXPECT_DOUBLE_EQ(poll->fireDate(), 300);
  VirtualTime::advance(300);
  EXPECT_EQ(log_.size(), 2u);
  poll->invalidate();

  auto once = record(5, false, "once");
  once->fire();
  // For a one-shot timer the manual call is its single fire. The ten seconds below pass its old
  // date and add nothing.
  EXPECT_FALSE(once->isValid());
  VirtualTime::advance(10);
  EXPECT_EQ(log_.size(), 3u);
}

TEST_F(TimerTest, LoopKeepsAScheduledTimerAliveUntilItIsInvalidated) {
  int fires = 0;
  // The returned pointer is dropped, so the loop's own hold keeps the timer alive. The callback
  // ends it through the reference it is given.
  Timer::schedule(1, true, [&](Timer& t) {
    if (++fires == 3) t.invalidate();
  });
  VirtualTime::advance(10);
  EXPECT_EQ(fires, 3);
}

TEST_F(TimerTest, ScheduleOnFromAnotherThreadFiresOnThatLoop) {
  std::atomic<bool> onMain{false};
  std::shared_ptr<Timer> t;
  Thread worker("arming", [&] {
    t = Timer::scheduleOn(RunLoop::main(), 2, false, [&](Timer&) { onMain = isMainThread(); });
  });
  // The timer has to be armed before the clock moves, or its two seconds would count from a later
  // time.
  worker.join();
  VirtualTime::advance(2);
  EXPECT_TRUE(onMain);
}

TEST_F(TimerTest, TimerOnAQueueThreadNeverFiresAndIsLogged) {
  std::mutex mu;
  std::vector<std::string> lines;
  setDebugLogSink([&](const std::string& line) {
    // Lines may arrive from the queue's thread, so the list is guarded.
    std::lock_guard<std::mutex> l(mu);
    lines.push_back(line);
  });
  std::atomic<int> fires{0};
  std::shared_ptr<Timer> t;
  // A queue thread does not run a run loop, so a timer scheduled on it has nothing to fire it.
  globalQueue().sync([&] { t = Timer::schedule(1, false, [&](Timer&) { ++fires; }); });
  VirtualTime::advance(5);
  // The sink captures locals by reference, so it is removed before they go out of scope.
  setDebugLogSink(nullptr);
  EXPECT_EQ(fires, 0);
#ifndef NDEBUG
  // The log line is expected in debug builds only, while the missing fire is checked in all
  // builds.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("never fire"), std::string::npos) << lines[0];
#endif
}

TEST_F(TimerTest, PerformAfterDelayDebouncesAndCancelsByTargetAndKey) {
  int searches = 0;
  int saves = 0;
  // Only the addresses matter, as identities of two targets. The equal values show that targets
  // are not compared by content.
  const int owner = 0;
  const int other = 0;
  auto typed = [&] {
    // Each call drops the pending search and starts a new 0.3 s wait. With calls at 0, 0.2 and
    // 0.4, the single search runs at 0.7.
    cancelPreviousPerform(&owner, "search");
    performAfterDelay(&owner, "search", 0.3, [&] { ++searches; });
  };
  typed();
  VirtualTime::advance(0.2);
  typed();
  VirtualTime::advance(0.2);
  typed();
  VirtualTime::advance(0.299);
  EXPECT_EQ(searches, 0);
  VirtualTime::advance(0.001);
  EXPECT_EQ(searches, 1);

  performAfterDelay(&owner, "save", 1, [&] { ++saves; });
  performAfterDelay(&owner, "search", 1, [&] { ++searches; });
  performAfterDelay(&other, "save", 1, [&] { ++saves; });
  // Without a key this drops both of owner's requests. The "save" of other has the same key but
  // another target, so it stays.
  cancelPreviousPerform(&owner);
  VirtualTime::advance(1);
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(saves, 1);  // only the other target's
}

// A clock that only moves when set, but behaves as the real one (not manual),
// so the late-loop rule can be checked without sleeping. Atomic: queue
// threads left from earlier tests read whatever clock is installed.
class SteppedClock final : public Clock {
 public:
  double monotonicNow() const override { return now.load(); }
  double wallNow() const override { return now.load(); }
  std::atomic<double> now{0};
};

TEST(TimerRealClockTest, LateLoopSkipsMissedFiresAndStaysOnTheGrid) {
  auto c = std::make_shared<SteppedClock>();
  installClock(c);
  RunLoop::setMainThread();
  int fires = 0;
  auto t = Timer::schedule(1, true, [&](Timer&) { ++fires; });
  c->now = 3.5;  // three and a half intervals late
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(fires, 1);
  // The fires due at 1, 2 and 3 collapse into one. The next date is 4, on the original grid, and
  // not 4.5, which counting from the late fire would give.
  EXPECT_DOUBLE_EQ(t->fireDate(), 4.0);
  c->now = 4.0;
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(fires, 2);
  EXPECT_DOUBLE_EQ(t->fireDate(), 5.0);
  // The main loop outlives this test and holds the timer, whose callback refers to the local
  // fires, so it has to be invalidated here.
  t->invalidate();
  installClock(nullptr);
}

}  // namespace
}  // namespace platform
