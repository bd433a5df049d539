/*
 * Checks threads, sleeps, descriptor waits, condition variables and semaphores against virtual
 * time. advance() moves the clock and lets sleepers and timed waits that fall due run, while
 * settle() lets threads run without moving it. Most tests stop just short of a deadline, check
 * that nothing has happened, then step onto it. Plain variables shared with a worker are read
 * after join(), and those polled earlier are atomic.
 */
#include "platform/thread.h"

#include <arpa/inet.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"

namespace platform {
namespace {

class ThreadTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
};

TEST_F(ThreadTest, HeartbeatLoopSleeping90sFiresThreeTimesIn270s) {
  std::atomic<int> beats{0};
  Thread heartbeat("heartbeat", [&] {
    while (!Thread::currentIsCancelled()) {
      sleepFor(90);
      // Checked again because cancel() may come during the sleep. Without this the sleep that ends
      // at 360 would count a fourth beat.
      if (!Thread::currentIsCancelled()) ++beats;
    }
  });
  VirtualTime::advance(89.999);
  EXPECT_EQ(beats, 0);
  // Brings the total to exactly 270, so the beats at 90, 180 and 270 have all happened.
  VirtualTime::advance(270 - 89.999);
  EXPECT_EQ(beats, 3);
  EXPECT_DOUBLE_EQ(monotonicNow(), 270);
  heartbeat.cancel();
  VirtualTime::advance(90);  // lets the last sleep end
  heartbeat.join();
  EXPECT_EQ(beats, 3);
}

class SocketPairTest : public ThreadTest {
 protected:
  SocketPairTest() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  ~SocketPairTest() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int fds_[2];
};

TEST_F(SocketPairTest, WaitReadableTimesOutInVirtualTimeThenSeesAPeersWrite) {
  std::atomic<int> timeouts{0};
  std::atomic<bool> gotByte{false};
  Thread reader("reader", [&] {
    // The select loop of a socket reader: one-second waits until data.
    for (;;) {
      // Gives 1 when readable, 0 on timeout and -1 on error. An error leaves the loop with gotByte
      // false, so the test fails instead of spinning.
      int r = waitReadable(fds_[0], 1.0);
      if (r == 0) {
        ++timeouts;
        continue;
      }
      char c = 0;
      gotByte = r == 1 && ::read(fds_[0], &c, 1) == 1 && c == 'p';
      return;
    }
  });
  // Three waits end at 1, 2 and 3, and a fourth starts that would end at 4. The byte written at
  // 3.5 arrives inside it, so timeouts stays at 3.
  VirtualTime::advance(3);
  EXPECT_EQ(timeouts, 3);
  EXPECT_FALSE(gotByte);

  Thread writer("writer", [&] {
    sleepFor(0.5);
    ASSERT_EQ(::write(fds_[1], "p", 1), 1);
  });
  VirtualTime::advance(0.5);
  reader.join();
  writer.join();
  EXPECT_TRUE(gotByte);
  EXPECT_EQ(timeouts, 3);
}

TEST_F(ThreadTest, FdWaitsReportBadDescriptors) {
  EXPECT_EQ(waitReadable(-1, 1.0), -1);
  EXPECT_EQ(errno, EBADF);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  ::close(p[1]);
  // The pipe supplies a descriptor number that was valid once, to cover a closed descriptor as
  // well as a negative one.
  EXPECT_EQ(waitWritable(p[1], 1.0), -1);
  EXPECT_EQ(errno, EBADF);
}

TEST_F(ThreadTest, LoopbackTcpBetweenPlatformThreadsWorksUnderTheManualClock) {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Listening starts before either thread does, so the client's connect can't be refused,
  // whichever runs first.
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t len = sizeof addr;
  // The port was left at zero for the system to choose. This reads the chosen one back into addr,
  // which the client then connects to.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);

  Thread server("server", [&] {
    if (waitReadable(listener, -1) != 1) return;
    int conn = ::accept(listener, nullptr, nullptr);
    char buf[4];
    // The negation marks write's result as used, because a plain void cast does not silence the
    // warning in some compilers.
    if (waitReadable(conn, 30) == 1 && ::read(conn, buf, 4) == 4) (void)!::write(conn, "pong", 4);
    ::close(conn);
  });
  std::string answer;
  Thread client("client", [&] {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::write(s, "ping", 4) == 4 &&
        waitReadable(s, 30) == 1) {
      char buf[4];
      if (::read(s, buf, 4) == 4) answer.assign(buf, 4);
    }
    ::close(s);
  });
  VirtualTime::settle();
  // Joining the client first orders its write to answer before the read below.
  client.join();
  server.join();
  ::close(listener);
  EXPECT_EQ(answer, "pong");
  EXPECT_EQ(monotonicNow(), 0);  // real I/O took no virtual time
}

TEST_F(ThreadTest, CondVarWaitForTimesOutInVirtualTimeOrWakesOnNotify) {
  std::mutex mu;
  CondVar cv;
  bool flag = false;
  std::atomic<int> results{0};  // 1 = timed out, 2 = notified
  Thread waiter("waiter", [&] {
    std::unique_lock<std::mutex> l(mu);
    results = cv.waitFor(l, 5) ? 2 : 1;
    // Appends a second digit, so 12 means that the first wait timed out and the second was
    // notified.
    results = results * 10 + (cv.waitFor(l, 5, [&] { return flag; }) ? 2 : 1);
  });
  VirtualTime::advance(4.999);
  EXPECT_EQ(results, 0);
  VirtualTime::advance(0.001);
  EXPECT_EQ(results, 1);
  // The second wait began at 5 and would time out at 10. The notification comes at 6, well inside
  // it.
  VirtualTime::advance(1);
  {
    std::lock_guard<std::mutex> l(mu);
    // Set under the mutex, so the waiter can't test the flag, miss the change and then sleep
    // through the notification.
    flag = true;
  }
  cv.notifyAll();
  VirtualTime::settle();
  waiter.join();
  EXPECT_EQ(results, 12);
  EXPECT_DOUBLE_EQ(monotonicNow(), 6);
}

TEST_F(ThreadTest, SemaphoreCountsAndTimesOut) {
  Semaphore sem(1);
  // Takes the initial count, so the consumer starts at zero and depends on the two signals below.
  EXPECT_TRUE(sem.waitFor(0));  // the initial count
  std::atomic<int> got{0};
  Thread consumer("consumer", [&] {
    for (int i = 0; i < 2; ++i) got += sem.waitFor(10) ? 1 : 0;
    // Adding 100 makes a wrongly granted third wait stand out. With both signals used up, this
    // wait starts at 0 and times out at 10.
    got += sem.waitFor(10) ? 100 : 0;
  });
  sem.signal();
  sem.signal();
  VirtualTime::advance(9.999);
  EXPECT_EQ(got, 2);
  VirtualTime::advance(0.001);
  consumer.join();
  EXPECT_EQ(got, 2);
}

TEST_F(ThreadTest, MainThreadWaitsLetVirtualTimePass) {
  // A platform wait on main advances time itself once every other thread is
  // parked: the join returns when the worker's virtual sleep ends.
  Thread worker("sleeper", [] { sleepFor(42); });
  worker.join();
  EXPECT_DOUBLE_EQ(monotonicNow(), 42);
  sleepFor(8);
  EXPECT_DOUBLE_EQ(monotonicNow(), 50);
}

TEST_F(ThreadTest, NamesCancelFlagAndMainIdentity) {
  std::string name;
  std::atomic<bool> sawCancel{false};
  // Starts true, so the false expected at the end shows that the worker really stored its answer.
  std::atomic<bool> onMain{true};
  Thread worker("msg thread", [&] {
    name = Thread::currentName();
    onMain = isMainThread();
    while (!Thread::currentIsCancelled()) sleepFor(1);
    sawCancel = true;
  });
  VirtualTime::advance(3);
  EXPECT_FALSE(worker.isCancelled());
  worker.cancel();
  EXPECT_TRUE(worker.isCancelled());
  // The worker's current sleep ends at 4. Only then does it look at the cancel flag and leave its
  // loop.
  VirtualTime::advance(1);
  worker.join();
  EXPECT_TRUE(sawCancel);
  EXPECT_FALSE(onMain);
  EXPECT_EQ(name, "msg thread");
  EXPECT_EQ(Thread::currentName(), "main");
  EXPECT_FALSE(Thread::currentIsCancelled());
}

TEST_F(ThreadTest, DetachedThreadRunsAndCountsForSettle) {
  std::atomic<bool> done{false};
  Thread::detach("login", [&] {
    sleepFor(5);
    done = true;
  });
  // The thread runs up to its sleep, but no time passes, so done stays false. There is no handle
  // to join, and the later advance() has to cover the thread's end.
  VirtualTime::settle();
  EXPECT_FALSE(done);
  VirtualTime::advance(5);
  EXPECT_TRUE(done);
}

TEST_F(ThreadTest, ExceptionEscapingAThreadEntryReachesTheHandler) {
  ScopedFailureCapture failures;
  Thread worker("doomed", [] { throw std::out_of_range("index 7"); });
  // The join returns normally. The exception shows up in the captured failure, with its type as
  // the name and its what() text as the reason.
  worker.join();
  ASSERT_EQ(failures.count(), 1u);
  EXPECT_EQ(failures.failures()[0].name, "std::out_of_range");
  EXPECT_EQ(failures.failures()[0].reason, "index 7");
}

TEST_F(ThreadTest, JoiningAThreadThatWaitsOnMainIsReportedAsDeadlock) {
  ScopedFailureCapture failures;
  std::atomic<bool> resumed{false};
  Thread worker("waits on main", [&] {
    runOnMainAndWait([] {});
    resumed = true;
  });
  worker.join();  // main cannot run the worker's call while it joins
  ASSERT_GE(failures.count(), 1u);
  EXPECT_EQ(failures.failures()[0].name, "Deadlock");
  // Also needed for lifetime: the worker writes to resumed, a local, so it must finish before this
  // scope ends.
  VirtualTime::settle();  // the worker's call runs now; it finishes
  EXPECT_TRUE(resumed);
}

}  // namespace
}  // namespace platform
