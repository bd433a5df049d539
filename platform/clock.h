// The one process clock. Every sleep, timed wait, timer and timeout in the
// program reads it, so tests can swap in a ManualClock (test_clock.h) and run
// a 90 s heartbeat or a 30 s login timeout in microseconds.
#pragma once

#include <memory>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on a monotonic scale, for timers and timeouts.
  virtual double monotonicNow() const = 0;
  // Unix seconds (millisecond precision), for dates, ids and file names.
  virtual double wallNow() const = 0;
  // True for a clock that only moves when a test advances it.
  virtual bool isManual() const { return false; }
};

// The installed clock (the system clock unless a test installed another).
Clock& clock();
inline double monotonicNow() { return clock().monotonicNow(); }
inline double wallNow() { return clock().wallNow(); }

// CLOCK_MONOTONIC / CLOCK_REALTIME.
class SystemClock final : public Clock {
 public:
  double monotonicNow() const override;
  double wallNow() const override;
};

// Installs `c` process-wide; must happen before any platform thread starts.
// Passing nullptr restores the system clock.
void installClock(std::shared_ptr<Clock> c);

}  // namespace platform
