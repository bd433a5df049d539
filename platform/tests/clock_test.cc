#include "platform/clock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

double cpuSeconds() {
  timespec ts;
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Stands for a thread that a loaded machine starves: it has the CPU for a
// millisecond now and then, for `seconds` of real time. The watchdog judges
// real time, so the waits here are real.
void runStarved(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const double until = cpuSeconds() + 0.001; cpuSeconds() < until;) {
    }
  }
}

// How the main thread waits for a busy worker: it settles, or joins it.
enum class MainWait { Settle, Join };

TEST_F(VirtualTimeTest, WatchdogLetsAStarvedThreadFinishWhateverTheRealTime) {
  ScopedFailureCapture failures;
  VirtualTime::setWatchdog(0.2);
  for (const MainWait how : {MainWait::Settle, MainWait::Join}) {
    bool done = false;
    Thread worker("starved", [&] {
      runStarved(0.6);
      dispatchAsyncMain([&] { done = true; });
    });
    if (how == MainWait::Settle) VirtualTime::settle();
    worker.join();
    VirtualTime::settle();
    EXPECT_TRUE(done) << static_cast<int>(how);
  }
  VirtualTime::setWatchdog(10);
  EXPECT_EQ(failures.count(), 0u) << (failures.count() ? failures.failures()[0].reason : "");
}

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

TEST_F(VirtualTimeTest, WatchdogReportsAHangWithTheThreadList) {
  struct Hang {
    const char* what;
    void (*body)(int releaseFd);
    const char* reason;
  };
  const Hang hangs[] = {
      {"a spin", [](int fd) { while (!readable(fd)) {} }, "'hung' used"},
      {"a read outside the platform's waits",
       [](int fd) {
         char c;
         (void)!::read(fd, &c, 1);
       },
       "nothing ran for 0.1 s"},
      {"real sleeps outside the platform's waits",
       [](int fd) {
         while (!readable(fd)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
       },
       "it went on for 0.6 s"},
  };
  ScopedFailureCapture failures;
  VirtualTime::setWatchdog(0.1);
  for (const Hang& hang : hangs) {
    for (const MainWait how : {MainWait::Settle, MainWait::Join}) {
      SCOPED_TRACE(std::string(hang.what) + (how == MainWait::Settle ? ", settling" : ", joining"));
      int release[2];
      ASSERT_EQ(::pipe(release), 0);
      const std::size_t before = failures.count();
      {
        Thread hung("hung", [&hang, fd = release[0]] { hang.body(fd); });
        if (how == MainWait::Settle) VirtualTime::settle();
        if (how == MainWait::Join) hung.join();  // given up on: the thread runs on detached
        ASSERT_EQ(failures.count(), before + 1);
        const UncaughtFailure f = failures.failures().back();
        EXPECT_EQ(f.name, "VirtualTime watchdog");
        EXPECT_NE(f.reason.find(hang.reason), std::string::npos) << f.reason;
        EXPECT_NE(f.reason.find("'hung': running"), std::string::npos) << f.reason;
        ASSERT_EQ(::write(release[1], "x", 1), 1);
      }
      VirtualTime::settle();  // the detached one has ended
      ::close(release[0]);
      ::close(release[1]);
    }
  }
  VirtualTime::setWatchdog(10);
  EXPECT_EQ(failures.count(), 6u);
}

TEST_F(VirtualTimeTest, SettleOffTheMainThreadIsRefused) {
  ScopedFailureCapture failures;
  Thread worker("impostor", [] { VirtualTime::settle(); });
  worker.join();
  EXPECT_EQ(failures.count(), 1u);
}

}  // namespace
}  // namespace platform
