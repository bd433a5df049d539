/*
 * Checks the order in which RunLoop runs posts, timers and descriptor sources, and how other
 * threads hand work to the main loop and wait for it. Under the manual clock the test thread is
 * main, and its loop turns when the test calls settle(), advance(), run() or runUntilIdle(). A
 * worker blocked on main therefore needs one of these calls before main joins it. Waits that could
 * never end are expected as captured failures, not hangs. The last two tests use the real clock.
 */
#include "platform/runloop.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/queue.h"
#include "platform/test_clock.h"
#include "platform/thread.h"
#include "platform/timer.h"

namespace platform {
namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
  std::vector<std::string> log_;
};

TEST_F(RunLoopTest, PostedTasksAndTimersInterleaveByDueTimeThenSequence) {
  RunLoop& loop = RunLoop::main();
  // Posted first but due last. The order goes by due time and then by posting order: a, timer0 and
  // b at 0, then timer0.5 ahead of after0.5 because it was scheduled first, then after1.
  loop.postAfter(1.0, [&] { log_.push_back("after1"); });
  loop.post([&] { log_.push_back("a"); });
  auto t0 = Timer::schedule(0, false, [&](Timer&) { log_.push_back("timer0"); });
  loop.post([&] { log_.push_back("b"); });
  auto tHalf = Timer::schedule(0.5, false, [&](Timer&) { log_.push_back("timer0.5"); });
  loop.postAfter(0.5, [&] { log_.push_back("after0.5"); });

  VirtualTime::advance(2);
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "timer0", "b", "timer0.5", "after0.5", "after1"}));
}

TEST_F(RunLoopTest, TaskPostedDuringATurnRunsInTheNextTurn) {
  RunLoop& loop = RunLoop::main();
  loop.post([&] {
    log_.push_back("first");
    loop.post([&] { log_.push_back("posted by first"); });
  });
  loop.post([&] { log_.push_back("second"); });

  // The count includes the task that "first" posted while running. It comes after "second", which
  // was already queued for the current turn.
  EXPECT_EQ(loop.runUntilIdle(), 3);
  EXPECT_EQ(log_, (std::vector<std::string>{"first", "second", "posted by first"}));
  // Infinity means nothing is left to wait for.
  EXPECT_EQ(loop.nextDueTime(), std::numeric_limits<double>::infinity());
}

TEST_F(RunLoopTest, RunOnMainAndWaitOnMainRunsInlineBeforeQueuedWork) {
  dispatchAsyncMain([&] { log_.push_back("queued"); });
  // On main the call runs directly, since queueing it and then waiting would block the very thread
  // that has to run it. It therefore overtakes "queued".
  runOnMainAndWait([&] { log_.push_back("inline"); });
  EXPECT_EQ(log_, (std::vector<std::string>{"inline"}));
  VirtualTime::settle();
  EXPECT_EQ(log_, (std::vector<std::string>{"inline", "queued"}));
}

TEST_F(RunLoopTest, RunOnMainAndWaitFromWorkerBlocksUntilMainRanIt) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> workerResumed{false};
  Thread worker("poster", [&] {
    runOnMainAndWait([&] { ranOnMain = isMainThread(); });
    // Copies the flag that main sets. If the wait returned before main had run the block, this
    // would store false.
    workerResumed = ranOnMain.load();
  });
  // Runs the worker's block on main. It has to come before join(), because main can't serve the
  // worker while it is joining it.
  VirtualTime::settle();
  worker.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(workerResumed);
}

TEST_F(RunLoopTest, ExceptionInRunOnMainAndWaitReachesHandlerAndReleasesWaiter) {
  ScopedFailureCapture failures;
  std::atomic<bool> resumed{false};
  Thread worker("thrower", [&] {
    // The exception is thrown on main, not on the worker. It must go to the failure handler and
    // still release the worker, which resumed shows.
    runOnMainAndWait([] { throw std::runtime_error("bad row"); });
    resumed = true;
  });
  VirtualTime::settle();
  worker.join();
  EXPECT_TRUE(resumed);
  ASSERT_EQ(failures.count(), 1u);
  EXPECT_EQ(failures.failures()[0].name, "std::runtime_error");
  EXPECT_EQ(failures.failures()[0].reason, "bad row");
}

TEST_F(RunLoopTest, WaitOnMainWhileMainWaitsForThatThreadIsReportedNotHung) {
  ScopedFailureCapture failures;
  auto q = makeSerialQueue("store");
  // Main blocks in sync() until the queue's block ends, and that block waits for main, so neither
  // could go on.
  q->sync([&] { runOnMainAndWait([] {}); });
  VirtualTime::settle();  // whichever wait was kept now completes
  ASSERT_EQ(failures.count(), 1u);
  const UncaughtFailure f = failures.failures()[0];
  EXPECT_EQ(f.name, "Deadlock");
  // The report has to name both waits and the queue, so that a reader can see the whole cycle.
  EXPECT_NE(f.reason.find("runOnMainAndWait"), std::string::npos) << f.reason;
  EXPECT_NE(f.reason.find("DispatchQueue::sync"), std::string::npos) << f.reason;
  EXPECT_NE(f.reason.find("'store'"), std::string::npos) << f.reason;
}

TEST_F(RunLoopTest, WaitingOnMainWhileHoldingAStoreLockIsReported) {
  ScopedFailureCapture failures;
  StoreMutex storeLock;
  Thread worker("dao", [&] {
    // The lock is held across the wait. Main could need the same lock before it reaches the block,
    // so the wait itself is reported even though nothing hangs here.
    std::lock_guard<StoreMutex> l(storeLock);
    runOnMainAndWait([] {});
  });
  VirtualTime::settle();
  worker.join();
  ASSERT_EQ(failures.count(), 1u);
  EXPECT_EQ(failures.failures()[0].name, "StoreLockHeld");
  EXPECT_FALSE(storeLockHeld());
}

TEST_F(RunLoopTest, MainRunUnderTheManualClockLetsVirtualTimePass) {
  RunLoop& loop = RunLoop::main();
  int ticks = 0;
  // Four ticks 30 seconds apart end at 120. The callback has to call stop(), since run() does not
  // return while it is left running.
  auto t = Timer::schedule(30, true, [&](Timer& self) {
    if (++ticks == 4) {
      self.invalidate();
      loop.stop();
    }
  });
  loop.run();
  EXPECT_EQ(ticks, 4);
  EXPECT_DOUBLE_EQ(monotonicNow(), 120);
}

#ifndef NDEBUG
TEST_F(RunLoopTest, MainThreadCheckReportsUseFromAnotherThread) {
  ScopedFailureCapture failures;
  // The call from main must record nothing. The single failure counted below comes from the worker
  // alone.
  checkMainThread("view");
  Thread worker("bg", [] { checkMainThread("view"); });
  worker.join();
  ASSERT_EQ(failures.count(), 1u);
  EXPECT_EQ(failures.failures()[0].name, "NotMainThread");
  EXPECT_NE(failures.failures()[0].reason.find("'bg'"), std::string::npos);
}
#endif

class FdSourceTest : public RunLoopTest {
 protected:
  // fds_[0] is the end the sources watch, and send() writes one byte into fds_[1].
  FdSourceTest() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  ~FdSourceTest() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  void send() { ASSERT_EQ(::write(fds_[1], "x", 1), 1); }
  int fds_[2];
};

TEST_F(FdSourceTest, OneShotSourceFiresOnceUntilReEnabled) {
  RunLoop& loop = RunLoop::main();
  int calls = 0;
  // The true asks for a one-shot source. The callback leaves the byte unread on purpose, so the
  // descriptor stays readable and only the disabled state can hold back a second call.
  auto id = loop.addFdSource(fds_[0], RunLoop::FdEvent::Readable, true, [&](int fd) {
    EXPECT_EQ(fd, fds_[0]);
    ++calls;
  });
  VirtualTime::settle();
  EXPECT_EQ(calls, 0);
  send();
  VirtualTime::settle();
  EXPECT_EQ(calls, 1);
  VirtualTime::settle();  // still readable, but disabled
  EXPECT_EQ(calls, 1);
  // No new byte is sent. The one still waiting is enough to fire the source again.
  loop.enableSource(id);
  VirtualTime::settle();
  EXPECT_EQ(calls, 2);
  loop.removeSource(id);
}

TEST_F(FdSourceTest, PersistentSourceFiresForEachArrivalUntilRemoved) {
  RunLoop& loop = RunLoop::main();
  int calls = 0;
  auto id = loop.addFdSource(fds_[0], RunLoop::FdEvent::Readable, false, [&](int fd) {
    char c;
    // Takes the byte out of the socket. Left there, it would keep the descriptor readable and fire
    // this persistent source again without a new arrival.
    ASSERT_EQ(::read(fd, &c, 1), 1);
    ++calls;
  });
  send();
  VirtualTime::settle();
  send();
  VirtualTime::settle();
  EXPECT_EQ(calls, 2);
  loop.removeSource(id);
  send();
  VirtualTime::settle();
  EXPECT_EQ(calls, 2);
}

TEST_F(FdSourceTest, WorkerLoopRunsItsSourcesAndTimersOnItsThread) {
  std::atomic<int> reads{0};
  std::atomic<int> ticks{0};
  std::atomic<RunLoop*> workerLoop{nullptr};
  Thread worker("reader", [&] {
    // current() on the worker is the worker's own loop. The source and the timer are both in place
    // before run() starts.
    RunLoop& loop = RunLoop::current();
    loop.addFdSource(fds_[0], RunLoop::FdEvent::Readable, false, [&](int fd) {
      char c;
      if (::read(fd, &c, 1) == 1) ++reads;
    });
    auto tick = Timer::schedule(1.0, true, [&](Timer& t) {
      if (++ticks == 3) {
        t.invalidate();
        RunLoop::current().stop();
      }
    });
    workerLoop = &loop;
    loop.run();
  });
  // Lets the worker arm its timer at time 0 and enter its loop before the clock moves, so the
  // ticks fall at 1, 2 and 3.
  VirtualTime::settle();
  send();
  VirtualTime::settle();
  EXPECT_EQ(reads, 1);
  VirtualTime::advance(2);
  EXPECT_EQ(ticks, 2);
  // Five seconds would allow ticks up to 7, but the third one invalidates the timer and stops the
  // loop, which lets join() return.
  VirtualTime::advance(5);
  EXPECT_EQ(ticks, 3);
  worker.join();
}

TEST(RunLoopSystemClockTest, TimerFiresOnTheRealClock) {
  // There is no fixture here, so the test names its own thread as main before it uses the main
  // loop.
  RunLoop::setMainThread();
  RunLoop& loop = RunLoop::main();
  const double start = monotonicNow();
  double firedAt = 0;
  auto t = Timer::schedule(0.02, false, [&](Timer&) {
    firedAt = monotonicNow();
    loop.stop();
  });
  loop.run();
  // Only a lower bound is checked, since a real clock may fire late but must not fire early.
  EXPECT_GE(firedAt - start, 0.02);
  EXPECT_FALSE(t->isValid());
}

TEST(RunLoopSystemClockTest, WorkerPostWakesTheRunningMainLoop) {
  RunLoop::setMainThread();
  RunLoop& loop = RunLoop::main();
  bool ran = false;
  Thread worker("poster", [&] {
    dispatchAsyncMain([&] {
      // Written and later read on the main thread, so a plain bool is enough although a worker
      // posts the task.
      ran = isMainThread();
      loop.stop();
    });
  });
  loop.run();
  worker.join();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace platform
