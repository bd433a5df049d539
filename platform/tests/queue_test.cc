/*
 * Checks serial, global and main queues, operation queues and dispatch groups under a manual
 * clock, so delays of many seconds pass at once and end at exact instants. A test queues work,
 * lets virtual time advance or settle, then compares the numbers its tasks logged through the
 * fixture. Work that is due later stays put until the clock moves, so the assertions belong after
 * that step. Misuse that would block forever is expected to be reported, and those tests collect
 * the reports and inspect them.
 */
#include "platform/queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/thread.h"

namespace platform {
namespace {

// Tracks how many tasks run at once.
class Concurrency {
 public:
  void enter() {
    std::lock_guard<std::mutex> l(mu_);
    // The count is raised before the comparison, so the entering task is included. A task must
    // pair this with leave(), or later readings are too high.
    max_ = std::max(max_, ++now_);
  }
  void leave() {
    std::lock_guard<std::mutex> l(mu_);
    --now_;
  }
  int max() const {
    std::lock_guard<std::mutex> l(mu_);
    return max_;
  }

 private:
  mutable std::mutex mu_;
  int now_ = 0;
  int max_ = 0;
};

// The clock is a member, so manual time is in force before a test body starts and until after its
// local queues are destroyed. The log has its own lock because tasks write to it from other
// threads.
class QueueTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
  std::mutex mu_;
  std::vector<int> order_;
  void note(int i) {
    std::lock_guard<std::mutex> l(mu_);
    order_.push_back(i);
  }
  // Returns a copy made under the lock, so a comparison cannot race with a task that is still
  // logging.
  std::vector<int> order() {
    std::lock_guard<std::mutex> l(mu_);
    return order_;
  }
};

TEST_F(QueueTest, SerialQueueRunsFifoOneAtATime) {
  auto q = makeSerialQueue("orgQueue");
  EXPECT_EQ(q->label(), "orgQueue");
  Concurrency c;
  std::vector<int> expected;
  for (int i = 0; i < 50; ++i) {
    expected.push_back(i);
    // i is captured by value because the loop changes it. The references stay valid, since the
    // advance below finishes every task before the locals go away.
    q->async([&, i] {
      c.enter();
      if (i % 10 == 0) sleepFor(0.001);  // a parked task must still hold the queue
      note(i);
      c.leave();
    });
  }
  // Five tasks (0, 10, 20, 30 and 40) sleep a millisecond each, 0.005 seconds in all, so one
  // second is ample.
  VirtualTime::advance(1);
  EXPECT_EQ(order(), expected);
  EXPECT_EQ(c.max(), 1);
}

// Set by a thread-local object's destructor: part of the thread's exit work.
std::atomic<int> threadExitsDone{0};
struct OnThreadExit {
  ~OnThreadExit() { threadExitsDone.fetch_add(1); }
};

TEST_F(QueueTest, EndingASerialQueueRunsWhatIsDueAndReturnsWithItsThreadGone) {
  // The counter outlives a single test, so it is cleared in case the test is repeated in the same
  // process.
  threadExitsDone = 0;
  auto q = makeSerialQueue("ending");
  q->async([&] {
    // Constructed on the queue's thread when the task gets here, and destroyed when that thread
    // exits. That ties the counter to the end of the thread rather than the end of the task.
    thread_local OnThreadExit onExit;
    (void)onExit;
    note(1);
  });
  // A due task that waits for the main thread still runs to its end.
  q->async([&] { runOnMainAndWait([&] { note(2); }); });
  // Due at second 5 while the clock is still at the start, so ending the queue drops it. The later
  // advance to 10 shows that it does not come back.
  q->after(5, [&] { note(99); });
  // Called on the main thread while a queued task needs that same thread, so the call has to keep
  // serving main work as it waits; otherwise the two would wait for each other.
  endSerialQueue(*q);
  EXPECT_EQ(threadExitsDone.load(), 1) << "the thread's exit work is done when it returns";
  q->async([&] { note(98); });
  VirtualTime::advance(10);
  EXPECT_EQ(order(), (std::vector<int>{1, 2}));
  endSerialQueue(*q);  // a second end is nothing
}

TEST_F(QueueTest, EndingAQueueFromItsOwnTaskOrAQueueThatIsNotSerialIsReported) {
  ScopedFailureCapture failures;
  auto q = makeSerialQueue("self-ending");
  // The block runs as the queue's own task, so ending here would mean waiting for itself to
  // finish.
  q->sync([&] { endSerialQueue(*q); });
  endSerialQueue(mainQueue());
  ASSERT_EQ(failures.count(), 2u);
  EXPECT_NE(failures.failures()[0].reason.find("'self-ending'"), std::string::npos);
  EXPECT_NE(failures.failures()[1].reason.find("'main'"), std::string::npos);
  q->sync([&] { note(1); });
  EXPECT_EQ(order(), (std::vector<int>{1})) << "the queue refused to end still runs";
}

TEST_F(QueueTest, SyncReturnsAfterTheTaskRanOnTheQueue) {
  auto q = makeSerialQueue("recordQueue");
  bool ranOnQueue = false;
  q->async([&] { note(1); });
  // The earlier async task is ahead in the queue, so it logs 1 before this block logs 2. No time
  // has to pass, as sync itself waits for both.
  q->sync([&] {
    ranOnQueue = q->isCurrent();
    note(2);
  });
  EXPECT_TRUE(ranOnQueue);
  EXPECT_FALSE(q->isCurrent());
  EXPECT_EQ(order(), (std::vector<int>{1, 2}));
}

TEST_F(QueueTest, SyncOntoTheQueueYouAreOnIsReportedInsteadOfDeadlocking) {
  ScopedFailureCapture failures;
  auto q = makeSerialQueue("self");
  q->async([&] {
    // The refused sync returns without running its block, so 99 is not logged and the surrounding
    // task goes on to log 1.
    q->sync([&] { note(99); });
    note(1);
  });
  VirtualTime::settle();
  EXPECT_EQ(order(), (std::vector<int>{1}));
  ASSERT_EQ(failures.count(), 1u);
  EXPECT_EQ(failures.failures()[0].name, "DispatchQueue::sync");
  EXPECT_NE(failures.failures()[0].reason.find("'self'"), std::string::npos);
}

TEST_F(QueueTest, SyncCycleBetweenTwoQueuesIsReported) {
  ScopedFailureCapture failures;
  auto a = makeSerialQueue("a");
  auto b = makeSerialQueue("b");
  // The main thread waits on a, a's task waits on b, and b's task asks for a again. Queue a is
  // busy with the first block, so this closes a circle.
  a->sync([&] { b->sync([&] { a->sync([] {}); }); });
  VirtualTime::settle();
  // Whichever side parks second sees the cycle and gives up its wait, which
  // lets the other side finish.
  ASSERT_EQ(failures.count(), 1u);
  EXPECT_EQ(failures.failures()[0].name, "Deadlock");
}

TEST_F(QueueTest, AfterRunsAtItsVirtualInstantInOrder) {
  auto q = makeSerialQueue("delays");
  // Added before the shorter delay on the same queue, so the order must come from the due times
  // and not from the calls.
  q->after(2, [&] { note(2); });
  q->after(1, [&] { note(1); });
  globalQueue().after(1.5, [&] { note(15); });
  mainQueue().after(3, [&] { note(3); });
  VirtualTime::advance(0.999);
  EXPECT_TRUE(order().empty());
  // Brings the clock to 3.999, past the last due time of 3. The number 15 marks the task due at
  // 1.5.
  VirtualTime::advance(3);
  EXPECT_EQ(order(), (std::vector<int>{1, 15, 2, 3}));
}

TEST_F(QueueTest, MainQueueRunsOnMainAndRefusesSyncFromMain) {
  ScopedFailureCapture failures;
  bool onMain = false;
  mainQueue().async([&] { onMain = mainQueue().isCurrent(); });
  VirtualTime::settle();
  EXPECT_TRUE(onMain);
  // The test body is itself on the main thread, so this block could never get its turn while the
  // caller waits. It is reported and skipped.
  mainQueue().sync([&] { note(1); });
  EXPECT_EQ(failures.count(), 1u);
  EXPECT_TRUE(order().empty());
}

TEST_F(QueueTest, GlobalQueueRunsAtLeastTwoTasksAtOnce) {
  // Each task waits for the other: only concurrent execution finishes both.
  Semaphore aReady, bReady;
  std::atomic<int> met{0};
  globalQueue(QueuePriority::High).async([&] {
    // Signals before waiting; if both tasks waited first, neither would ever be released.
    aReady.signal();
    if (bReady.waitFor(60)) ++met;
  });
  globalQueue(QueuePriority::Background).async([&] {
    bReady.signal();
    if (aReady.waitFor(60)) ++met;
  });
  VirtualTime::settle();
  EXPECT_EQ(met, 2);
  // The clock has not moved, so both waits ended by a signal and not by the 60-second limit.
  EXPECT_EQ(monotonicNow(), 0);
}

TEST_F(QueueTest, GlobalSyncAndIsCurrent) {
  bool current = false;
  // The global queues of different priorities count as different queues, so a task on the default
  // one is not current on Low. sync has returned before the flag is read.
  globalQueue().sync([&] { current = globalQueue().isCurrent() && !globalQueue(QueuePriority::Low).isCurrent(); });
  EXPECT_TRUE(current);
}

class OperationQueueTest : public QueueTest {};

TEST_F(OperationQueueTest, LimitOfOneRunsOperationsOneAtATimeInOrder) {
  OperationQueue q("recordQueue", 1);
  Concurrency c;
  for (int i = 0; i < 6; ++i)
    q.add([&, i] {
      c.enter();
      sleepFor(1);
      note(i);
      c.leave();
    });
  // Counts running and waiting operations alike. At one second each and one at a time, three are
  // done after 3 seconds and three remain.
  EXPECT_EQ(q.operationCount(), 6);
  VirtualTime::advance(3);
  EXPECT_EQ(order().size(), 3u);
  EXPECT_EQ(q.operationCount(), 3);
  VirtualTime::advance(3);
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(c.max(), 1);
  EXPECT_EQ(q.operationCount(), 0);
}

// A worker left idle by earlier work does not hold a later burst to one at
// a time: the queue still runs up to its limit at once.
TEST_F(OperationQueueTest, ABurstAfterAnIdleWorkerRunsUpToTheLimitAtOnce) {
  OperationQueue q("transfer requests", 3);
  // Leaves a worker behind with nothing to do, the state this test needs before the burst.
  q.add([] {});
  VirtualTime::settle();
  ASSERT_EQ(q.operationCount(), 0);
  Concurrency c;
  for (int i = 0; i < 3; ++i)
    q.add([&, i] {
      c.enter();
      sleepFor(1);
      note(i);
      c.leave();
    });
  // Three one-second sleeps fit into one second only if they overlap; run in turn, just the first
  // would have finished.
  VirtualTime::advance(1);
  EXPECT_EQ(c.max(), 3);
  EXPECT_EQ(order().size(), 3u);
  EXPECT_EQ(q.operationCount(), 0);
}

TEST_F(OperationQueueTest, DependentOperationStartsAfterItsDependencyFinished) {
  OperationQueue q("deps", 4);
  OperationQueue other("other");
  auto a = std::make_shared<Operation>([&] {
    sleepFor(2);
    note(1);
  });
  auto b = std::make_shared<Operation>([&] { note(2); });
  auto c = std::make_shared<Operation>([&] { note(3); });
  b->addDependency(a);
  c->addDependency(b);
  // Queued against the order needed, across two queues: c waits for b in the other queue, and b
  // waits for a, which is added last. The dependencies were set before queueing, so nothing can
  // start early.
  q.add(c);
  other.add(b);
  q.add(a);
  VirtualTime::advance(1);
  EXPECT_TRUE(order().empty());
  // The two are a, still asleep, and c, which is waiting; b counts towards the other queue. When a
  // ends at second 2, b and c follow without further time.
  EXPECT_EQ(q.operationCount(), 2);
  VirtualTime::advance(1);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(c->isFinished());
}

TEST_F(OperationQueueTest, CancelAllDropsPendingAndFlagsRunning) {
  OperationQueue q("orgQueue", 1);
  std::atomic<bool> sawCancel{false};
  auto running = q.add([&] {
    while (!currentOperationIsCancelled()) sleepFor(1);
    sawCancel = true;
  });
  auto pending = q.add([&] { note(2); });
  auto dependent = std::make_shared<Operation>([&] { note(3); });
  dependent->addDependency(pending);
  // The dependent operation lives in another queue, so cancelAll on q does not cancel it and it
  // can show what a cancelled dependency does.
  OperationQueue other("other");
  other.add(dependent);
  VirtualTime::advance(2);
  EXPECT_EQ(q.operationCount(), 2);

  q.cancelAll();
  EXPECT_EQ(q.operationCount(), 1);  // the running one, until it notices
  EXPECT_TRUE(pending->isCancelled());
  EXPECT_TRUE(pending->isFinished());
  // The running operation checks its flag once per virtual second, so it sees the cancellation
  // within this step and ends by itself.
  VirtualTime::advance(1);
  EXPECT_TRUE(sawCancel);
  EXPECT_EQ(q.operationCount(), 0);
  EXPECT_EQ(order(), (std::vector<int>{3}));  // a cancelled dependency counts as finished
  EXPECT_FALSE(currentOperationIsCancelled());
}

TEST_F(OperationQueueTest, WaitUntilAllFinishedOnMainLetsVirtualTimePass) {
  OperationQueue q("uploads");
  for (int i = 1; i <= 3; ++i)
    q.add([&, i] {
      sleepFor(i * 10);
      note(i);
    });
  // Nobody advances the clock here; the wait lets it move from one sleep to the next. The three
  // operations overlap and end at 10, 20 and 30, whereas one after another they would need 60
  // seconds.
  q.waitUntilAllFinished();
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
  EXPECT_DOUBLE_EQ(monotonicNow(), 30);
  EXPECT_EQ(q.operationCount(), 0);
}

TEST_F(OperationQueueTest, DestructionCancelsPendingAndWaitsForRunning) {
  std::atomic<bool> finished{false};
  {
    OperationQueue q("short-lived", 1);
    q.add([&] {
      sleepFor(5);
      finished = true;
    });
    q.add([&] { note(1); });
    // Lets the first operation start before the queue is destroyed. Still pending, it would be
    // cancelled like the second one. The destructor then waits out its 5-second sleep.
    VirtualTime::settle();
  }
  EXPECT_TRUE(finished);
  EXPECT_TRUE(order().empty());
}

// ---- Dispatch groups ----------------------------------------------------------

class DispatchGroupTest : public QueueTest {};

TEST_F(DispatchGroupTest, NotifiesOnceAfterBothTasksWhicheverFinishesFirst) {
  struct Case {
    double first, second;  // when each task leaves
  };
  for (const Case& c : {Case{1, 2}, Case{2, 1}}) {
    SCOPED_TRACE(c.first);
    DispatchGroup group;
    auto a = makeSerialQueue("a");
    auto b = makeSerialQueue("b");
    // Both enters come before either task is scheduled, so the first leave cannot empty the group.
    group.enter();
    group.enter();
    // The tasks hold copies of the group that share one count with the original. The lambda is
    // mutable because leave() changes its captured copy.
    a->after(c.first, [group]() mutable { group.leave(); });
    b->after(c.second, [group]() mutable { group.leave(); });
    int notified = 0;
    double at = -1;
    group.notify(mainQueue(), [&] {
      ++notified;
      at = monotonicNow();
    });
    // The clock keeps running between the two cases: the first one uses 6.5 seconds, so the second
    // does not start at zero.
    const double start = monotonicNow();
    VirtualTime::advance(1.5);
    EXPECT_EQ(notified, 0);
    VirtualTime::advance(5);
    EXPECT_EQ(notified, 1);
    EXPECT_DOUBLE_EQ(at - start, 2);
  }
}

TEST_F(DispatchGroupTest, NotifyOnAnEmptyGroupRunsOnTheQueuesNextTurn) {
  // Never entered, so the group is already empty and both notifications are due at once, yet they
  // must go through their queues.
  DispatchGroup group;
  auto q = makeSerialQueue("q");
  bool onMain = false;
  group.notify(mainQueue(), [&] { onMain = mainQueue().isCurrent(); });
  group.notify(q, [&] { note(1); });
  EXPECT_FALSE(onMain);  // not inline
  VirtualTime::settle();
  EXPECT_TRUE(onMain);
  EXPECT_EQ(order(), (std::vector<int>{1}));
}

TEST_F(DispatchGroupTest, ALeaveWithoutAnEnterIsReportedAndNeverUndercounts) {
  ScopedFailureCapture failures;
  DispatchGroup group;
  group.leave();
  ASSERT_EQ(failures.count(), 1u);
  EXPECT_EQ(failures.failures()[0].name, "DispatchGroup::leave");
  // If the stray leave had been counted as minus one, this enter would bring the count to zero and
  // the notification would run too early.
  group.enter();
  group.notify(mainQueue(), [&] { note(1); });
  VirtualTime::settle();
  EXPECT_TRUE(order().empty());  // still one outstanding
  group.leave();
  VirtualTime::settle();
  EXPECT_EQ(order(), (std::vector<int>{1}));
}

TEST_F(DispatchGroupTest, WaitTimesOutInVirtualTimeOrReturnsAtTheDrain) {
  DispatchGroup group;
  EXPECT_TRUE(group.wait(0));
  group.enter();
  double start = monotonicNow();
  // Nobody leaves, so the wait runs its full five virtual seconds. Giving up does not undo the
  // enter, so the group is still occupied for the next part.
  EXPECT_FALSE(group.wait(5));
  EXPECT_DOUBLE_EQ(monotonicNow() - start, 5);
  auto q = makeSerialQueue("leaver");
  // The delay counts from the present instant, second 5, so the leave comes at 6 and the second
  // wait ends after one second.
  q->after(1, [group]() mutable { group.leave(); });
  start = monotonicNow();
  EXPECT_TRUE(group.wait(5));
  EXPECT_DOUBLE_EQ(monotonicNow() - start, 1);
}

TEST_F(DispatchGroupTest, NotifyRacingTheLastLeaveRunsExactlyOncePerDrain) {
  std::atomic<int> notified{0};
  constexpr int kRounds = 200;
  for (int i = 0; i < kRounds; ++i) {
    DispatchGroup group;
    group.async(globalQueue(), [] {});
    // The empty task may finish before or after this registration, and either way the block must
    // run once. The local group goes away each round while work may still be queued, so its state
    // has to last until that work is done.
    group.notify(globalQueue(), [&] { notified.fetch_add(1); });
  }
  VirtualTime::settle();
  EXPECT_EQ(notified.load(), kRounds);
  // A second drain of the same group notifies only what was registered for it.
  DispatchGroup group;
  group.enter();
  group.notify(mainQueue(), [&] { note(1); });
  group.leave();
  group.enter();
  // The main queue has had no turn since the first drain, so its block may still be waiting.
  // Registering a second one must neither replace the first nor run it twice.
  group.notify(mainQueue(), [&] { note(2); });
  group.leave();
  VirtualTime::settle();
  EXPECT_EQ(order(), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace platform
