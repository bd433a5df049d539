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
#include "platform/internal_scheduler.h"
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

// Real threads that hang: the watchdog ends the main thread's wait once and
// names the hung thread. Which of its measures trips first depends on how
// much CPU a loaded machine leaves the thread, so the reasons are judged on
// samples below.
TEST_F(VirtualTimeTest, WatchdogReportsAHangWithTheThreadList) {
  const std::pair<const char*, void (*)(int releaseFd)> hangs[] = {
      {"a spin", [](int fd) { while (!readable(fd)) {} }},
      {"a read outside the platform's waits",
       [](int fd) {
         char c;
         (void)!::read(fd, &c, 1);
       }},
      {"real sleeps outside the platform's waits",
       [](int fd) {
         while (!readable(fd)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
       }},
  };
  ScopedFailureCapture failures;
  for (const auto& [what, body] : hangs) {
    for (const MainWait how : {MainWait::Settle, MainWait::Join}) {
      SCOPED_TRACE(std::string(what) + (how == MainWait::Settle ? ", settling" : ", joining"));
      int release[2];
      ASSERT_EQ(::pipe(release), 0);
      const std::size_t before = failures.count();
      {
        VirtualTime::setWatchdog(0.1);
        Thread hung("hung", [body = body, fd = release[0]] { body(fd); });
        if (how == MainWait::Settle) VirtualTime::settle();
        if (how == MainWait::Join) hung.join();  // given up on: the thread runs on detached
        VirtualTime::setWatchdog(10);  // the detached thread's end may be slow in coming
        ASSERT_EQ(failures.count(), before + 1);
        const UncaughtFailure f = failures.failures().back();
        EXPECT_EQ(f.name, "VirtualTime watchdog");
        EXPECT_NE(f.reason.find("'hung': running"), std::string::npos) << f.reason;
        ASSERT_EQ(::write(release[1], "x", 1), 1);
      }
      VirtualTime::settle();  // the detached one has ended
      ::close(release[0]);
      ::close(release[1]);
    }
  }
  EXPECT_EQ(failures.count(), 6u);
}

// The watch's verdict on a run of samples taken every 5 ms of real time, a
// limit of 1 s: `cpu(t)` is the one watched thread's CPU seconds at real time
// t (every other thread's too), and the caller notes progress every
// `progressEvery` seconds (0: never). Returns the first verdict and its time.
struct Verdict {
  double at = -1;
  std::string why;
};
Verdict watchFor(double seconds, double (*cpu)(double), double progressEvery = 0) {
  internal::HangWatch watch(1.0, 0);
  const int thread = 0;
  double nextProgress = progressEvery;
  for (int i = 1; i * 0.005 <= seconds; ++i) {
    const double t = i * 0.005;
    if (progressEvery > 0 && t >= nextProgress) {
      watch.noteProgress();
      nextProgress += progressEvery;
    }
    internal::HangWatch::Sample s;
    s.now = t;
    s.othersCpu = cpu(t);
    s.threads.push_back({&thread, "w", cpu(t)});
    if (auto why = watch.judge(s)) return {t, *why};
  }
  return {};
}

TEST(HangWatchTest, TellsASpinAStuckThreadAndEndlessSlowWorkFromWorkThatIsOnlySlow) {
  struct Case {
    const char* what;
    double (*cpu)(double);
    double progressEvery;
    double at;  // -1: no verdict while it runs
    const char* why;
  };
  const Case cases[] = {
      {"a spin with a core of its own", [](double t) { return t; }, 0, 1.0, "'w' used 1.0 s of CPU time"},
      {"a spin that the machine starves (a tenth of a core)", [](double t) { return t / 10; }, 0, 6.0,
       "it went on for 6.0 s of real time; 'w' used 0.6 s of CPU time"},
      {"a thread stuck where nothing wakes it", [](double) { return 0.0; }, 0, 1.0,
       "nothing ran for 1.0 s of real time"},
      {"a thread that takes a little CPU forever", [](double t) { return std::floor(t * 10) * 0.002; }, 0, 6.0,
       "it went on for 6.0 s of real time; 'w' used 0.1 s of CPU time"},
      {"work the caller does alone, forever", [](double) { return 0.0; }, 0.5, 6.0,
       "it went on for 6.0 s of real time"},
      {"a starved thread that ends after 3 s",
       [](double t) { return std::floor(std::min(t, 3.0) * 2) * 0.001; }, 0.0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Verdict v = watchFor(c.at < 0 ? 3.0 : 10.0, c.cpu, c.progressEvery);
    EXPECT_NEAR(v.at, c.at, 0.011);  // within two samples
    EXPECT_EQ(v.why, c.why);
  }
}

TEST_F(VirtualTimeTest, SettleOffTheMainThreadIsRefused) {
  ScopedFailureCapture failures;
  Thread worker("impostor", [] { VirtualTime::settle(); });
  worker.join();
  EXPECT_EQ(failures.count(), 1u);
}

}  // namespace
}  // namespace platform
