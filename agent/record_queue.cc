#include "agent/record_queue.h"

#include <algorithm>
#include <new>

namespace agent {

mqueue::mqueue(std::size_t maximum) : maximum_(maximum) {}

QueuePush mqueue::push(const HostRecord& record) {
  // The single producer is the only one that raises the count, so a test
  // outside the lock can only be stale in the safe direction.
  if (count() >= maximum_) return kQueueFull;
  const std::size_t used = std::min(record.length, record.bytes.size());
  try {
    std::vector<std::uint8_t> copy(record.bytes.begin(), record.bytes.begin() + static_cast<std::ptrdiff_t>(used));
    std::lock_guard<std::mutex> l(lock_);
    records_.push_back(std::move(copy));
    count_.fetch_add(1, std::memory_order_release);
    arrived_.notifyAll();
  } catch (const std::bad_alloc&) {
    return kQueueNoMemory;
  }
  return kQueuePushed;
}

bool mqueue::pop(HostRecord& out) {
  std::vector<std::uint8_t> front;
  {
    std::lock_guard<std::mutex> l(lock_);
    if (records_.empty()) return false;
    front = std::move(records_.front());
    records_.pop_front();
    count_.fetch_sub(1, std::memory_order_release);
  }
  out.bytes.fill(0);
  std::copy(front.begin(), front.end(), out.bytes.begin());
  out.length = front.size();
  return true;
}

bool mqueue::waitForRecord(double seconds) {
  std::unique_lock<std::mutex> l(lock_);
  arrived_.waitFor(l, seconds, [this] { return !records_.empty() || waitsStopped_; });
  return !records_.empty();
}

void mqueue::stopWaits() {
  std::lock_guard<std::mutex> l(lock_);
  waitsStopped_ = true;
  arrived_.notifyAll();
}

bool mqueue::waitsStopped() const {
  std::lock_guard<std::mutex> l(lock_);
  return waitsStopped_;
}

void mqueue::clear() {
  std::lock_guard<std::mutex> l(lock_);
  records_.clear();
  count_.store(0, std::memory_order_release);
}

}  // namespace agent
