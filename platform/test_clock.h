// Virtual time for tests. Install a ManualClock before anything starts; then
// advance() moves time forward, waking timers and parked threads in deadline
// order and letting the process settle after each, so a 30 s time-out costs
// microseconds and threaded code runs deterministically.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"

namespace platform {

class ManualClock;
namespace internal {
void setManualNow(Clock& c, double t);
}

class ManualClock final : public Clock {
 public:
  // wallBase: the Unix time that monotonic 0 maps to.
  explicit ManualClock(double wallBase = 1767225600.0 /* 2026-01-01 00:00 UTC */);
  double monotonicNow() const override;
  double wallNow() const override;
  bool isManual() const override { return true; }
  void setWallBase(double wallBase);

  struct Impl;

 private:
  friend void internal::setManualNow(Clock& c, double t);
  std::unique_ptr<Impl> impl_;
};

// Drives the main loop and virtual time from the main (test) thread.
//
// A platform wait on the main thread under the manual clock (a sleepFor, a
// join, a timed condition wait, RunLoop::main().run()) also lets time pass:
// while every other platform thread is parked and no fd is ready, time jumps
// to the earliest deadline. Main-loop work does not run during such a wait.
class VirtualTime {
 public:
  // Runs main-loop work until the process is quiescent: nothing due on any
  // loop, every platform thread parked in a platform wait, and no fd that a
  // parked thread or loop source waits on is readable. Fails the process
  // (reportFailure, naming each thread's parked site) when the settle hangs:
  // a thread that used the watchdog's limit in CPU time within it (a spin or
  // a live-lock), or the limit in real time in which nothing ran. A slow
  // machine alone never trips it. The limit is 10 s unless setWatchdog()
  // changed it. Main thread only.
  static void settle();
  // Repeatedly takes the earliest deadline up to now + d, moves time to it,
  // wakes it and settles; ends at exactly now + d.
  static void advance(double seconds);
  // Settles and advances in steps of deadlines until pred() holds or the
  // virtual limit passes. Returns pred().
  static bool runUntil(const std::function<bool()>& pred, double virtualLimitSeconds);
  static void setWatchdog(double seconds);
  // A human-readable list of platform threads and where they are parked.
  static std::string describeThreads();
};

// Test fixture helper: installs a fresh ManualClock, makes the calling thread
// the main thread and empties the main loop. Restores the system clock on
// destruction.
//
// One per test, in sequence, is fine. Installing a clock drops the work
// pending on every run loop (due times belong to the clock that set them), so
// nothing leaks from one test into the next. Threads are not stopped: every
// platform thread a test starts must have ended, or be parked without a
// deadline (an idle queue), before its ScopedManualClock goes.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(double wallBase = 1767225600.0);
  ~ScopedManualClock();
  ManualClock& clock() { return *clock_; }

 private:
  std::shared_ptr<ManualClock> clock_;
};

}  // namespace platform
