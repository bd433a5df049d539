#include "platform/time_change.h"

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

void SignificantTimeChangeMonitor::armLocked() {
  if (timer_) timer_->invalidate();
  zone_ = currentTimeZoneIdentifier();
  // Measured from a second past now: a timer that fires a hair before
  // midnight must not arm a second one for the same midnight.
  const double wall = wallNow();
  double delay = secondsToNextMidnight(wall);
  if (delay < 1) delay += secondsToNextMidnight(wall + delay + 1);
  timer_ = Timer::scheduleOn(RunLoop::main(), delay, false, [this](Timer&) { midnightPassed(); });
}

void SignificantTimeChangeMonitor::midnightPassed() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!running_) return;
    armLocked();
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
