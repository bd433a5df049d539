#include "platform/time_change.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/timer.h"

namespace platform {

SignificantTimeChangeMonitor& SignificantTimeChangeMonitor::shared() {
  static SignificantTimeChangeMonitor* m = new SignificantTimeChangeMonitor();  // leaked: its timer refers to it
  return *m;
}

double SignificantTimeChangeMonitor::secondsToNextMidnight(double wall) {
  const Calendar cal = Calendar::current();
  const double start = cal.startOfDay(wall);
  DateComponents oneDay;
  oneDay.day = 1;
  auto next = cal.dateByAdding(oneDay, start);
  const double midnight = next.ok() ? *next : start + 86400;
  return midnight > wall ? midnight - wall : 86400;
}

void SignificantTimeChangeMonitor::start() {
  std::lock_guard<std::mutex> lock(mu_);
  running_ = true;
  armLocked();
}

void SignificantTimeChangeMonitor::stop() {
  std::lock_guard<std::mutex> lock(mu_);
  running_ = false;
  if (timer_) timer_->invalidate();
  timer_.reset();
}

bool SignificantTimeChangeMonitor::isRunning() const {
  std::lock_guard<std::mutex> lock(mu_);
  return running_;
}

void SignificantTimeChangeMonitor::armLocked(double passed) {
  if (timer_) timer_->invalidate();
  zone_ = currentTimeZoneIdentifier();
  // A midnight however near is still ahead; only the one a timer fired for
  // (maybe a hair early by the wall clock) is not armed again.
  const double wall = wallNow();
  const double from = std::max(wall, passed);
  const double midnight = from + secondsToNextMidnight(from);
  timer_ = Timer::scheduleOn(RunLoop::main(), midnight - wall, false,
                             [this, midnight](Timer&) { midnightPassed(midnight); });
}

void SignificantTimeChangeMonitor::midnightPassed(double passed) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!running_) return;
    armLocked(passed);
  }
  NotificationCenter::defaultCenter().post(UIApplicationSignificantTimeChangeNotification);
}

void SignificantTimeChangeMonitor::postAndRearm() {
  if (isMainThread()) {
    midnightPassed();
  } else {
    dispatchAsyncMain([this] { midnightPassed(); });
  }
}

void SignificantTimeChangeMonitor::noteZoneMaybeChanged() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    const std::string zone = currentTimeZoneIdentifier();
    if (!running_ || zone_ == zone) return;
    // Taken at once: a second report of the same change, arriving before
    // main has run the first, must not post again.
    zone_ = zone;
  }
  postAndRearm();
}

void SignificantTimeChangeMonitor::noteWallClockSet() {
  if (!isRunning()) return;
  postAndRearm();
}

}  // namespace platform
