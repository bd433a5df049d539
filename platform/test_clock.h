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
  friend class VirtualTime;
  std::unique_ptr<Impl> impl_;
};

// Drives the main loop and virtual time from the main (test) thread.
class VirtualTime {
 public:
  // Runs main-loop work until the process is quiescent: nothing due on any
  // loop, every platform thread parked in a platform wait, and no fd that a
  // parked thread or loop source waits on is readable. Fails the process
  // (uncaught-failure hook, naming each thread's parked site) after
  // `watchdogSeconds` of real time.
  static void settle();
  // Repeatedly takes the earliest deadline up to now + d, moves time to it,
  // wakes it and settles; ends at exactly now + d.
  static void advance(double seconds);
  // Settles and advances in steps of deadlines until pred() holds or the
  // virtual limit passes. Returns pred().
  static bool runUntil(const std::function<bool()>& pred, double virtualLimitSeconds);
  static void setWatchdog(double realSeconds);
  // A human-readable list of platform threads and where they are parked.
  static std::string describeThreads();
};

// Test fixture helper: installs a fresh ManualClock, makes the calling thread
// the main thread. Restores the system clock on destruction.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(double wallBase = 1767225600.0);
  ~ScopedManualClock();
  ManualClock& clock() { return *clock_; }

 private:
  std::shared_ptr<ManualClock> clock_;
};

}  // namespace platform
