// `mqueue`: the bounded queue of host records between the receive thread
// (the only producer) and the host's message thread (the only consumer).
// Each entry keeps a private copy of the record's used bytes; a pop hands
// the record back whole (2504 bytes, zero past its body).
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "agent/packet.h"
#include "platform/thread.h"

namespace agent {

// Records a handle's queue holds before pushes are refused.
inline constexpr std::size_t kRecordQueueMax = 5000;

enum QueuePush : int {
  kQueuePushed = 0,
  kQueueFull = -1,       // the count had reached the maximum (checked without the lock)
  kQueueNoMemory = -2,   // the copy could not be made; nothing was added
};

class mqueue {
 public:
  explicit mqueue(std::size_t maximum);
  mqueue(const mqueue&) = delete;
  mqueue& operator=(const mqueue&) = delete;

  // Copies `record` (its command and used body bytes) to the tail.
  QueuePush push(const HostRecord& record);
  // Moves the oldest record into `out`; false (and `out` untouched) when empty.
  bool pop(HostRecord& out);
  bool empty() const { return count() == 0; }
  std::size_t count() const { return count_.load(std::memory_order_acquire); }
  std::size_t maximum() const { return maximum_; }
  // Drops every record.
  void clear();
  // Waits until a record is queued or `seconds` pass (platform clock); true
  // when one is there. Returns at once when one already is, or once the
  // queue stopped waits.
  bool waitForRecord(double seconds);
  // Ends every wait, now and later: the handle is about to be torn down and
  // its poller must not hold it while waiting.
  void stopWaits();
  bool waitsStopped() const;

 private:
  const std::size_t maximum_;
  std::atomic<std::size_t> count_{0};
  mutable std::mutex lock_;
  platform::CondVar arrived_;
  bool waitsStopped_ = false;
  std::deque<std::vector<std::uint8_t>> records_;
};

// The queue's operations by the names the host's interface uses.
inline std::unique_ptr<mqueue> mq_create(std::size_t maximum) { return std::make_unique<mqueue>(maximum); }
inline QueuePush mq_push(mqueue& q, const HostRecord& record) { return q.push(record); }
inline bool mq_empty(const mqueue& q) { return q.empty(); }
inline bool mq_pop(mqueue& q, HostRecord& out) { return q.pop(out); }
inline void mq_clear(mqueue& q) { q.clear(); }

}  // namespace agent
