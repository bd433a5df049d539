// The connection's work queue across sessions: shutdown ends its thread once
// the work already queued has run (a task waiting for the main thread too),
// and the next task starts a new one.
#include <gtest/gtest.h>

#include <atomic>

#include "connection/tests/conn_peer_env.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"

namespace connection::testing {
namespace {

// Counted by a thread-local object's destructor: part of a thread's exit work.
std::atomic<int> threadExits{0};
struct OnThreadExit {
  ~OnThreadExit() { threadExits.fetch_add(1); }
};

using WorkQueueTest = ConnPeerTest;

TEST_F(WorkQueueTest, ShutdownEndsTheQueuesThreadAfterItsWorkAndTheNextTaskStartsAnother) {
  threadExits = 0;
  std::atomic<int> ran{0};
  std::atomic<int> onQueue{0};
  auto task = [&] {
    thread_local OnThreadExit onExit;
    (void)onExit;
    if (c().onWorkQueue()) ++onQueue;
    ++ran;
  };
  c().addTaskToQueue(task);
  c().addTaskToQueue([&] { platform::runOnMainAndWait([&] { ++ran; }); });
  EXPECT_FALSE(c().onWorkQueue());
  c().shutdown();
  EXPECT_EQ(ran.load(), 2);
  EXPECT_EQ(threadExits.load(), 1) << "the queue's thread is gone when shutdown returns";

  c().addTaskToQueue(task);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return ran.load() == 3; }, 5));
  c().shutdown();
  EXPECT_EQ(threadExits.load(), 2);
  EXPECT_EQ(onQueue.load(), 2);
}

}  // namespace
}  // namespace connection::testing
