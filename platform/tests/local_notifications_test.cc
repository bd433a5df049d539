/*
 * Drives local and remote notifications on a manual clock and checks where each one ends up. A
 * scheduled note waits in the list until its date; then an active app's delegate hears of it,
 * while in the background it joins the shown list. Opening a shown entry brings the app forward or
 * launches it, and the delegate receives the notification or finds it in the launch options. The
 * recording delegate writes these calls to one log, so most checks compare their exact order. The
 * application and the notification service are shared objects, so the fixture resets both around
 * each test.
 */
#include "platform/local_notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/thread.h"

namespace platform {
namespace {

constexpr double kHour = 3600;

// Writes lifecycle calls and notifications into one log so that their relative order can be
// compared. The number in brackets is the application state during the call: 0 while active, 1
// while inactive. Tokens and registration errors go to lists of their own and leave the log alone.
class RecordingDelegate : public ApplicationDelegate {
 public:
  bool didFinishLaunching(Application&, const Dictionary& options) override {
    launchOptions = options;
    log.push_back("launch");
    return true;
  }
  void willEnterForeground(Application&) override { log.push_back("willEnterForeground"); }
  void didBecomeActive(Application&) override { log.push_back("didBecomeActive"); }
  void didReceiveLocalNotification(Application& a, const LocalNotification& n) override {
    log.push_back("local:" + n.alertBody + "(" + std::to_string(static_cast<int>(a.state())) + ")");
    // Once false it stays false, so one check at the end covers all earlier local notifications.
    onMain = onMain && isMainThread();
  }
  void didReceiveRemoteNotification(Application& a, const Dictionary& payload) override {
    log.push_back("remote:" + payload.stringForKey("msg") + "(" + std::to_string(static_cast<int>(a.state())) +
                  ")");
  }
  void didRegisterForRemoteNotifications(Application&, const Data& token) override { tokens.push_back(token); }
  void didFailToRegisterForRemoteNotifications(Application&, const Status& error) override {
    failures.push_back(error);
  }

  std::vector<std::string> log;
  Dictionary launchOptions;
  std::vector<Data> tokens;
  std::vector<Status> failures;
  bool onMain = true;
};

class LocalNotificationsTest : public ::testing::Test {
 protected:
  // Both objects outlive a single test, so leftovers of an earlier one are cleared before the
  // delegate is attached.
  void SetUp() override {
    app_.resetForTesting();
    ln_.resetForTesting();
    app_.setDelegate(delegate_);
  }
  // Runs before the fixture's members are destroyed, so the manual clock and the test home are
  // still in place during the resets.
  void TearDown() override {
    ln_.resetForTesting();
    app_.resetForTesting();
  }
  // The second argument is in seconds from the current wall time, and a negative one gives a past
  // date. The id goes into the user info, where the cancel test looks it up.
  static LocalNotification note(std::string body, double in, int id = 0) {
    LocalNotification n;
    n.fireDate = wallNow() + in;
    n.alertBody = std::move(body);
    n.alertAction = "打开";
    n.soundName = UILocalNotificationDefaultSoundName;
    n.userInfo = Dictionary{{"localNoticeId", id}, {"notificationType", "HelperSchedule"}};
    return n;
  }
  // Leaves the app launched but no longer active, with the lifecycle calls of getting there wiped
  // from the log.
  void launchIntoBackground() {
    app_.launch();
    app_.resignActive();
    delegate_->log.clear();
  }

  // Comes first so that it is in force before the members below are built and is released after
  // them.
  ScopedManualClock clock_;
  ScopedTestHome home_;
  ScopedDeviceProfile profile_{DeviceProfile::golden()};
  Application& app_ = Application::shared();
  LocalNotifications& ln_ = LocalNotifications::shared();
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(LocalNotificationsTest, FiresAtItsDateToTheActiveAppOnMain) {
  app_.launch();
  delegate_->log.clear();
  ln_.schedule(note("meeting", 60));
  // At 59.9 seconds the note is still listed and unheard. The last 0.1 reaches its date, which
  // both delivers it and takes it off the list.
  VirtualTime::advance(59.9);
  EXPECT_TRUE(delegate_->log.empty());
  EXPECT_EQ(ln_.scheduledList().size(), 1u);
  VirtualTime::advance(0.1);
  EXPECT_EQ(delegate_->log, (std::vector<std::string>{"local:meeting(0)"}));
  EXPECT_TRUE(delegate_->onMain);
  EXPECT_TRUE(ln_.scheduledList().empty());
  EXPECT_TRUE(ln_.shown().empty());  // nothing is shown to an active app
}

TEST_F(LocalNotificationsTest, PastAndAbsentDatesFireAtOnce) {
  app_.launch();
  delegate_->log.clear();
  ln_.schedule(note("late", -100));
  LocalNotification now;
  now.alertBody = "now";
  ln_.schedule(now);
  // Index 1 because "late" is still in the list: schedule() itself delivers nothing, even for a
  // date already past.
  EXPECT_EQ(ln_.scheduledList().at(1).fireDate, wallNow());  // absent → now
  VirtualTime::settle();
  EXPECT_EQ(delegate_->log, (std::vector<std::string>{"local:late(0)", "local:now(0)"}));
}

TEST_F(LocalNotificationsTest, ListKeepsSchedulingOrderAndCancelRemovesTheFirstMatch) {
  app_.launch();
  delegate_->log.clear();
  const LocalNotification a = note("a", 100, 1);
  ln_.schedule(a);
  ln_.schedule(note("b", 50, 2));
  ln_.schedule(a);  // an identical twin
  ln_.schedule(note("c", 70, 3));
  std::vector<std::string> bodies;
  for (const auto& n : ln_.scheduledList()) bodies.push_back(n.alertBody);
  EXPECT_EQ(bodies, (std::vector<std::string>{"a", "b", "a", "c"}));

  // The front note equals its twin in every field, and only the first of the two goes, which
  // leaves b, a, c.
  EXPECT_TRUE(ln_.cancel(ln_.scheduledList().front()));
  // Removes c by its id. What remains is b, due at 50 seconds, and the second a, due at 100.
  EXPECT_TRUE(ln_.cancelFirst(
      [](const LocalNotification& n) { return n.userInfo.intForKey("localNoticeId") == 3; }));
  EXPECT_FALSE(ln_.cancel(note("never scheduled", 1)));
  EXPECT_EQ(ln_.scheduledList().size(), 2u);
  VirtualTime::advance(200);
  EXPECT_EQ(delegate_->log, (std::vector<std::string>{"local:b(0)", "local:a(0)"}));

  ln_.schedule(note("d", 10));
  ln_.cancelAll();
  VirtualTime::advance(20);
  // Still the two entries from before, so the cancelled "d" did not arrive although its date has
  // passed.
  EXPECT_EQ(delegate_->log.size(), 2u);
}

TEST_F(LocalNotificationsTest, SchedulingFromAnotherThread) {
  app_.launch();
  delegate_->log.clear();
  {
    Thread messages("message", [&] {
      // The dates run from 5 to 24 seconds ahead, so the advance by 30 below covers all twenty.
      for (int i = 0; i < 20; ++i) ln_.schedule(note("m", 5 + i, i));
    });
    messages.join();
  }
  EXPECT_EQ(ln_.scheduledList().size(), 20u);
  VirtualTime::advance(30);
  EXPECT_EQ(delegate_->log.size(), 20u);
  // The notes were scheduled on another thread, but delivery must still happen on the main one.
  EXPECT_TRUE(delegate_->onMain);
}

TEST_F(LocalNotificationsTest, InBackgroundItIsShownAndOpeningForegroundsTheApp) {
  launchIntoBackground();
  // Sound is left out although note() sets a sound name, so the shown entry must report no sound.
  ln_.setAllowedTypes(kNotificationTypeAlert | kNotificationTypeBadge);
  LocalNotification n = note("new message", 10);
  n.applicationIconBadgeNumber = 3;
  ln_.schedule(n);
  VirtualTime::advance(10);
  EXPECT_TRUE(delegate_->log.empty());
  const auto shown = ln_.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].alert);
  EXPECT_FALSE(shown[0].sound);  // sounds not allowed
  EXPECT_TRUE(shown[0].badge);
  // The badge changes when the notification is shown, before anyone opens it.
  EXPECT_EQ(app_.applicationIconBadgeNumber(), 3);

  // An index past the end is refused and must leave the one shown entry in place for the next
  // call.
  EXPECT_FALSE(ln_.openShown(5));
  EXPECT_TRUE(ln_.openShown(0));
  // The delegate hears of it while inactive, between the two foreground calls.
  EXPECT_EQ(delegate_->log,
            (std::vector<std::string>{"willEnterForeground", "local:new message(1)", "didBecomeActive"}));
  EXPECT_TRUE(ln_.shown().empty());
}

TEST_F(LocalNotificationsTest, OpeningLaunchesAnAppThatIsNotRunning) {
  // The app has not been launched in this test, so the notification can only be shown.
  ln_.presentNow(note("wake", 0));
  ASSERT_EQ(ln_.shown().size(), 1u);
  ASSERT_TRUE(ln_.openShown(0));
  // A launch carries the notification in its options, so there is neither a "local:" entry nor a
  // call for entering the foreground.
  EXPECT_EQ(delegate_->log, (std::vector<std::string>{"launch", "didBecomeActive"}));
  auto carried = delegate_->launchOptions[UIApplicationLaunchOptionsLocalNotificationKey].object<LocalNotification>();
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->alertBody, "wake");
}

TEST_F(LocalNotificationsTest, ZoneBoundNotificationsKeepTheirWallClockTime) {
  app_.launch();
  delegate_->log.clear();
  // Two hours from now is 11:00 in Tokyo; bound to that zone, it fires at
  // 11:00 on the device's clock (Shanghai), an hour later.
  LocalNotification n = note("standup", 2 * kHour);
  n.timeZone = "Asia/Tokyo";
  ln_.schedule(n);
  // The device now reads 10:00 in Shanghai, one hour short of the 11:00 the note is bound to.
  VirtualTime::advance(2 * kHour);
  EXPECT_TRUE(delegate_->log.empty());
  // The device moves to Tokyo: 11:00 there is now.
  DeviceProfile tokyo = DeviceProfile::golden();
  tokyo.timeZoneIdentifier = "Asia/Tokyo";
  ScopedDeviceProfile moved(tokyo);
  // Makes the pending date be worked out again in the new zone. The clock does not advance here,
  // so delivery can only come from that.
  app_.simulateSignificantTimeChange();
  VirtualTime::settle();
  EXPECT_EQ(delegate_->log, (std::vector<std::string>{"local:standup(0)"}));
}

TEST_F(LocalNotificationsTest, RegistrationAnswersOnMainWithThePersistedToken) {
  ln_.registerForRemoteNotifications();
  EXPECT_TRUE(delegate_->tokens.empty());  // asynchronous
  VirtualTime::settle();
  ASSERT_EQ(delegate_->tokens.size(), 1u);
  const Data token = delegate_->tokens[0];
  EXPECT_EQ(token.size(), 32u);
  // Two lowercase hex digits per byte, so 32 bytes give 64 characters; the same text is what the
  // file holds.
  const std::string text = LocalNotifications::tokenText(token);
  EXPECT_EQ(text.size(), 64u);
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(*readWholeText(AppHome::library() + "/deviceToken"), text);

  ln_.registerForRemoteNotifications();
  VirtualTime::settle();
  ASSERT_EQ(delegate_->tokens.size(), 2u);
  EXPECT_EQ(delegate_->tokens[1], token);  // made once per install

  ln_.scriptRegistration(LocalNotifications::RegistrationAnswer::Failure,
                         Status::error(Status::Code::Unsupported, "no aps-environment"));
  ln_.registerForRemoteNotifications();
  // Set while the failure above is still undelivered. One failure must arrive all the same, so
  // each request keeps the answer that was scripted when it was made.
  ln_.scriptRegistration(LocalNotifications::RegistrationAnswer::Never);
  ln_.registerForRemoteNotifications();
  VirtualTime::settle();
  ASSERT_EQ(delegate_->failures.size(), 1u);
  EXPECT_EQ(delegate_->failures[0].message(), "no aps-environment");
  EXPECT_EQ(delegate_->tokens.size(), 2u);
  // Counts requests, not answers: two successes, one failure and the one that gets no reply.
  EXPECT_EQ(ln_.registrationCount(), 4);
}

TEST_F(LocalNotificationsTest, RemotePushesByApplicationState) {
  const Dictionary push{{"aps", Dictionary{{"alert", "hi"}, {"badge", 5}}}, {"msg", "p1"}};
  ln_.deliverRemote(push);  // not running: shown, then opening launches with it
  ASSERT_EQ(ln_.shown().size(), 1u);
  EXPECT_EQ(app_.applicationIconBadgeNumber(), 5);
  ASSERT_TRUE(ln_.openShown(0));
  // The whole payload travels in the launch options, not just the "aps" part.
  EXPECT_EQ(delegate_->launchOptions.dictionaryForKey(UIApplicationLaunchOptionsRemoteNotificationKey), push);

  delegate_->log.clear();
  ln_.deliverRemote(Dictionary{{"msg", "p2"}});  // active: straight to the delegate
  app_.resignActive();
  ln_.deliverRemote(Dictionary{{"msg", "p3"}});
  ASSERT_EQ(ln_.shown().size(), 1u);
  // This payload has no "aps" badge, unlike the first one.
  EXPECT_FALSE(ln_.shown()[0].badge);
  ln_.openShown(0);
  // "p2" came while active (0). "p3" waited until it was opened and arrived while the app was
  // still inactive (1), between the two foreground calls.
  EXPECT_EQ(delegate_->log,
            (std::vector<std::string>{"remote:p2(0)", "willEnterForeground", "remote:p3(1)", "didBecomeActive"}));
}

}  // namespace
}  // namespace platform
