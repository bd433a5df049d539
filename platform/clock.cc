#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/internal_runloop.h"

namespace platform {
namespace {

double toSeconds(const timespec& ts) {
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

SystemClock& systemClock() {
  static SystemClock* c = new SystemClock;
  return *c;
}

std::atomic<Clock*> gClock{nullptr};

// Every clock ever installed stays alive: a thread may still be reading one
// it fetched just before a test swapped clocks.
std::vector<std::shared_ptr<Clock>>& keptClocks() {
  static auto* v = new std::vector<std::shared_ptr<Clock>>;
  return *v;
}
std::mutex& keptMutex() {
  static auto* m = new std::mutex;
  return *m;
}

}  // namespace

double SystemClock::monotonicNow() const {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return toSeconds(ts);
}

double SystemClock::wallNow() const {
  timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  const long long ms = static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  return static_cast<double>(ms) / 1000.0;
}

Clock& clock() {
  Clock* c = gClock.load(std::memory_order_acquire);
  return c ? *c : systemClock();
}

void installClock(std::shared_ptr<Clock> c) {
  {
    std::lock_guard<std::mutex> l(keptMutex());
    Clock* raw = c.get();
    if (c) keptClocks().push_back(std::move(c));
    gClock.store(raw, std::memory_order_release);
  }
  // Pending loop work is due on the old clock's scale; it would fire at a
  // meaningless time on the new one.
  internal::dropPendingLoopWork();
}

}  // namespace platform
