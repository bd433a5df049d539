// The significant-time-change notice: UIApplicationSignificantTimeChangeNotification
// posted on the main thread at every local midnight of the device's zone,
// when the device's time zone changes and when the wall clock is set. The
// application starts the monitor at launch; observers (the calendar's today,
// local notifications bound to a wall-clock time) react on main.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace platform {

class Timer;

class SignificantTimeChangeMonitor {
 public:
  static SignificantTimeChangeMonitor& shared();

  // Main thread. Arms the midnight timer on the main loop; starting a
  // running monitor re-arms it (a new clock drops the old timer).
  void start();
  void stop();
  bool isRunning() const;

  // Any thread: the zone may have changed (the device profile calls it on
  // every replacement). Posts on main when the monitor runs and the zone
  // differs from the one it armed with.
  void noteZoneMaybeChanged();
  // Any thread: the wall clock was set. Posts on main when the monitor runs.
  void noteWallClockSet();

  // Seconds from `wall` to the next local midnight (always above 0).
  static double secondsToNextMidnight(double wall);

 private:
  SignificantTimeChangeMonitor() = default;
  // Under mu_. Arms for the first local midnight after now, or after
  // `passed` (the midnight a timer has just waited for) when that is later.
  void armLocked(double passed = 0);
  // Main thread: re-arms (the next midnight may have moved), then posts.
  void midnightPassed(double passed = 0);
  // midnightPassed() on main.
  void postAndRearm();

  mutable std::mutex mu_;
  bool running_ = false;
  std::string zone_;
  std::shared_ptr<Timer> timer_;
};

}  // namespace platform
