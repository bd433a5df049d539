/*
 * Checks that the shared monitor posts the significant time change notification at local midnight,
 * on a zone change and on a set of the wall clock, but only while it runs. Each case starts at
 * 08:00 in Shanghai with the clock under manual control, and the recorder counts the posts. Posts
 * are delivered on main, so a test settles or advances before counting. The monitor is a singleton
 * and has to be stopped after each test.
 */
#include "platform/time_change.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/application.h"
#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/system_notifications.h"
#include "platform/test_clock.h"
#include "platform/testsupport/notification_recorder.h"

namespace platform {
namespace {

class TimeChangeTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so profile_ is built from the profile in force
  // before the switch to Shanghai.
  TimeChangeTest() {
    DeviceProfile p;
    p.timeZoneIdentifier = "Asia/Shanghai";
    setDeviceProfile(p);
  }
  // Runs before the members are destroyed, so the monitor stops while the manual clock and the
  // recorder still exist.
  ~TimeChangeTest() override { SignificantTimeChangeMonitor::shared().stop(); }

  std::size_t posts() const { return recorder_.count(UIApplicationSignificantTimeChangeNotification); }

  ScopedManualClock clock_;  // 2026-01-01 00:00 UTC: 08:00 in Shanghai
  ScopedDeviceProfile profile_{deviceProfile()};
  NotificationRecorder recorder_;
};

TEST_F(TimeChangeTest, PostsOnMainAtEveryLocalMidnight) {
  SignificantTimeChangeMonitor::shared().start();
  // Midnight is 16 hours away. This stops half a second short of it, and the next step ends half a
  // second past it.
  VirtualTime::advance(16 * 3600 - 0.5);
  EXPECT_EQ(posts(), 0u);
  VirtualTime::advance(1);
  ASSERT_EQ(posts(), 1u);
  // 1767225600 at the start plus 57600 seconds. The comparison is exact, so the post must happen
  // at the midnight itself and not merely near it.
  EXPECT_TRUE(recorder_.records()[0].wall == 1767283200.0);  // 2026-01-02 00:00 in Shanghai
  VirtualTime::advance(24 * 3600);
  EXPECT_EQ(posts(), 2u);
  SignificantTimeChangeMonitor::shared().stop();
  VirtualTime::advance(3 * 24 * 3600);
  EXPECT_EQ(posts(), 2u);
}

TEST_F(TimeChangeTest, AZoneChangePostsAndMovesTheNextMidnight) {
  SignificantTimeChangeMonitor::shared().start();
  DeviceProfile same = deviceProfile();
  // A profile change that leaves the zone alone must not count as a time change.
  same.screenWidth = 320;
  setDeviceProfile(same);  // not a zone change
  VirtualTime::settle();
  EXPECT_EQ(posts(), 0u);
  DeviceProfile west = deviceProfile();
  west.timeZoneIdentifier = "America/New_York";  // 19:00 on 31 December there
  setDeviceProfile(west);
  VirtualTime::settle();
  EXPECT_EQ(posts(), 1u);
  // New York is at 19:00, five hours from midnight, while Shanghai's is 16 hours off. The steps
  // end one second before and one second after New York's.
  VirtualTime::advance(5 * 3600 - 1);
  EXPECT_EQ(posts(), 1u);
  VirtualTime::advance(2);
  EXPECT_EQ(posts(), 2u);  // New York's midnight, not Shanghai's
}

TEST_F(TimeChangeTest, AZoneChangeReportedTwiceOffMainPostsOnce) {
  SignificantTimeChangeMonitor::shared().start();
  DeviceProfile west = deviceProfile();
  west.timeZoneIdentifier = "America/New_York";
  // Both reports arrive before main runs either.
  std::thread([&west] {
    setDeviceProfile(west);
    setDeviceProfile(west);
  }).join();
  VirtualTime::settle();
  EXPECT_EQ(posts(), 1u);
  // Had each report armed its own midnight timer, the count here would be 3.
  VirtualTime::advance(5 * 3600 + 1);
  EXPECT_EQ(posts(), 2u);  // New York's midnight, armed once
  VirtualTime::advance(24 * 3600);
  EXPECT_EQ(posts(), 3u);
}

TEST_F(TimeChangeTest, SettingTheWallClockPostsOnlyWhileRunning) {
  // The monitor has not been started, so this set goes unreported.
  clock_.clock().setWallBase(1767225600.0 + 3600);
  VirtualTime::settle();
  EXPECT_EQ(posts(), 0u);
  SignificantTimeChangeMonitor::shared().start();
  clock_.clock().setWallBase(1767225600.0 + 15 * 3600);  // 23:00 in Shanghai
  VirtualTime::settle();
  EXPECT_EQ(posts(), 1u);
  // The set left one hour to midnight, so 3601 seconds pass it by one. The count shows that the
  // set also re-armed the timer.
  VirtualTime::advance(3601);
  EXPECT_EQ(posts(), 2u);
}

TEST_F(TimeChangeTest, AMidnightUnderASecondAwayIsNotSkipped) {
  const double midnight = 1767283200.0;  // 2026-01-02 00:00 in Shanghai
  // Armed by the start, and re-armed by a clock set that posts at once.
  for (bool bySettingTheClock : {false, true}) {
    SCOPED_TRACE(bySettingTheClock ? "clock set" : "start");
    SignificantTimeChangeMonitor::shared().stop();
    // Order matters in both passes. Started before the set, the monitor posts for it at once;
    // started after it, further down, it only arms the midnight.
    if (bySettingTheClock) SignificantTimeChangeMonitor::shared().start();
    const std::size_t before = posts();
    // Wall time is the base plus the monotonic time. The second pass starts with time already
    // elapsed, so that is subtracted to land exactly half a second before midnight.
    clock_.clock().setWallBase(midnight - 0.5 - clock_.clock().monotonicNow());
    if (!bySettingTheClock) SignificantTimeChangeMonitor::shared().start();
    VirtualTime::settle();
    const std::size_t armed = posts();
    EXPECT_EQ(armed, before + (bySettingTheClock ? 1 : 0));
    // Ends 0.1 s before midnight, and the next step 0.1 s after it. The day-long step then stops
    // 0.9 s short of the following midnight.
    VirtualTime::advance(0.4);
    EXPECT_EQ(posts(), armed);
    VirtualTime::advance(0.2);
    EXPECT_EQ(posts(), armed + 1);
    // That midnight once; the next one a day on.
    VirtualTime::advance(24 * 3600 - 1);
    EXPECT_EQ(posts(), armed + 1);
    VirtualTime::advance(2);
    EXPECT_EQ(posts(), armed + 2);
  }
}

TEST_F(TimeChangeTest, NextMidnightIsAlwaysAhead) {
  EXPECT_DOUBLE_EQ(SignificantTimeChangeMonitor::secondsToNextMidnight(1767225600.0), 16 * 3600);
  // Exactly at midnight the answer is a full day, not 0. A zero would make the monitor fire again
  // at the same instant.
  EXPECT_DOUBLE_EQ(SignificantTimeChangeMonitor::secondsToNextMidnight(1767283200.0), 24 * 3600);
}

TEST_F(TimeChangeTest, TheLaunchStartsTheMonitorAndAResetStopsIt) {
  // The application is shared as well, so it is reset first in case an earlier test had launched
  // it.
  Application::shared().resetForTesting();
  EXPECT_FALSE(SignificantTimeChangeMonitor::shared().isRunning());
  Application::shared().launch();
  EXPECT_TRUE(SignificantTimeChangeMonitor::shared().isRunning());
  VirtualTime::advance(16 * 3600 + 1);
  EXPECT_EQ(posts(), 1u);
  Application::shared().resetForTesting();
  EXPECT_FALSE(SignificantTimeChangeMonitor::shared().isRunning());
}

}  // namespace
}  // namespace platform
