#include "agent/record_queue.h"

#include <gtest/gtest.h>

#include "agent/tests/bytes.h"
#include "platform/clock.h"
#include "platform/test_clock.h"
#include "platform/thread.h"

namespace agent {
namespace {

HostRecord record(std::uint16_t command, std::size_t bodyLength, std::uint8_t fill) {
  HostRecord r;
  r.reset(command);
  std::fill_n(r.body().begin(), bodyLength, fill);
  r.setBodyLength(bodyLength);
  return r;
}

TEST(RecordQueue, PopsInOrderWholeAndZeroPastTheBody) {
  mqueue q(5);
  ASSERT_EQ(q.push(record(63, 3, 0xAA)), kQueuePushed);
  ASSERT_EQ(q.push(record(22, 1178, 0x55)), kQueuePushed);
  EXPECT_EQ(q.count(), 2u);

  HostRecord out = record(1, kHostRecordBodyCapacity, 0xFF);  // stale bytes must not survive
  ASSERT_TRUE(q.pop(out));
  EXPECT_EQ(out.command(), 63);
  EXPECT_EQ(out.length, 5u);
  EXPECT_EQ(testing::hexOf(std::span(out.bytes).first(6)), "3f00aaaaaa00");
  EXPECT_EQ(std::count(out.bytes.begin() + 5, out.bytes.end(), 0), static_cast<long>(kHostRecordSize - 5));

  ASSERT_TRUE(q.pop(out));
  EXPECT_EQ(out.command(), 22);
  EXPECT_EQ(out.bodyLength(), 1178u);
  EXPECT_TRUE(q.empty());
  EXPECT_FALSE(q.pop(out));
  EXPECT_EQ(out.command(), 22);  // untouched when empty
}

TEST(RecordQueue, RefusesPastItsMaximumAndTakesAgainAfterAPop) {
  mqueue q(kRecordQueueMax);
  for (std::size_t i = 0; i < kRecordQueueMax; ++i) ASSERT_EQ(q.push(record(63, 8, 1)), kQueuePushed);
  EXPECT_EQ(q.push(record(63, 8, 2)), kQueueFull);
  EXPECT_EQ(q.count(), kRecordQueueMax);
  HostRecord out;
  ASSERT_TRUE(q.pop(out));
  EXPECT_EQ(q.push(record(63, 8, 3)), kQueuePushed);
  q.clear();
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.push(record(63, 8, 4)), kQueuePushed);
}

TEST(RecordQueue, AWaitEndsWhenARecordArrivesOrItsTimePasses) {
  platform::ScopedManualClock clock;
  auto q = mq_create(4);
  // Nothing arrives: the wait ends after its time, on the platform clock.
  const double before = platform::monotonicNow();
  EXPECT_FALSE(q->waitForRecord(0.05));
  EXPECT_NEAR(platform::monotonicNow() - before, 0.05, 1e-9);

  // A push from another thread ends the wait before its time.
  bool got = false;
  double waited = 0;
  platform::Thread waiter("waiter", [&] {
    const double start = platform::monotonicNow();
    got = q->waitForRecord(10);
    waited = platform::monotonicNow() - start;
  });
  platform::VirtualTime::settle();  // the waiter is parked
  ASSERT_EQ(q->push(record(7, 3, 1)), kQueuePushed);
  waiter.join();
  EXPECT_TRUE(got);
  EXPECT_LT(waited, 10.0);
  EXPECT_TRUE(q->waitForRecord(0)) << "a queued record answers at once";
}

TEST(RecordQueue, StoppedWaitsEndNowAndLater) {
  platform::ScopedManualClock clock;
  auto q = mq_create(4);
  double waited = -1;
  platform::Thread waiter("waiter", [&] {
    const double start = platform::monotonicNow();
    EXPECT_FALSE(q->waitForRecord(10));
    waited = platform::monotonicNow() - start;
  });
  platform::VirtualTime::settle();  // the waiter is parked
  q->stopWaits();
  waiter.join();
  EXPECT_EQ(waited, 0.0) << "a tear-down must not wait out the poller's pause";
  EXPECT_TRUE(q->waitsStopped());
  const double before = platform::monotonicNow();
  EXPECT_FALSE(q->waitForRecord(10));
  EXPECT_EQ(platform::monotonicNow(), before) << "a later wait returns at once";
}

}  // namespace
}  // namespace agent
