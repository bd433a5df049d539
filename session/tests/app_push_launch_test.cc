// The launch installs the app platform's IM side: tokens (173), pushes
// (174), app changes (171) and app reminders (71 of type 3) sent by the peer
// reach the store, the keychain, local notifications and the notification
// bus of the running client.
#include <gtest/gtest.h>

#include "apps/app_platform_dao.h"
#include "apps/app_push.h"
#include "foundation/user_defaults.h"
#include "platform/local_notifications.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/user_defaults.h"
#include "session/tests/session_test_env.h"
#include "store/row_models.h"
#include "testpeer/peer_app_push.h"
#include "testpeer/peer_apps_http.h"

namespace session::testing {
namespace {

// The peer addresses every push, reminder and app change in these tests to this id.
constexpr std::uint32_t kAppPushUser = 1001;

// The local notification centre is a shared object, so it is reset both before and after each
// test. Otherwise a notification shown by one test would count in the next one's shown().
class AppPushLaunchTest : public SessionPeerTest {
 protected:
  // The base fixture is set up first and torn down last, so the resets here run inside its
  // lifetime.
  void SetUp() override {
    SessionPeerTest::SetUp();
    platform::LocalNotifications::shared().resetForTesting();
    // This build's application type (not a combined build): pushes raise the badge.
    foundation::UserDefaults::setAppType(platform::Value("3.01.001"));
  }
  void TearDown() override {
    platform::LocalNotifications::shared().resetForTesting();
    SessionPeerTest::TearDown();
  }

  // Builds the row that stands for an app the client already knows. With the default showflag of 0
  // the app is not marked as listed as a conversation; pass kAppListedAsConversation to get the
  // conversation row as well.
  static apps::APPListModel app(std::int32_t id, const std::string& name, std::int32_t showflag = 0) {
    apps::APPListModel a;
    a.appid = id;
    a.appname = name;
    a.updatetype = apps::kAppAdded;
    a.showflag = showflag;
    a.apptype = 1;
    return a;
  }
  static apps::APPPlatformDOA& store() { return apps::APPPlatformDOA::getDatabase(); }

  // Runs until `done` or 10 s of virtual time.
  static bool until(const std::function<bool()>& done) { return platform::VirtualTime::runUntil(done, 10); }

  // Reads the list afresh on each call, so a condition that polls shown().size() sees
  // notifications that arrive while it waits.
  std::vector<platform::ShownNotification> shown() { return platform::LocalNotifications::shared().shown(); }
};

// The cases build on each other, since they share one keychain entry. The first stores tok-1, the
// four incomplete or unreadable ones must leave it there, and the last must still be able to
// replace it with tok-4. Reordering them changes the expected values.
TEST_F(AppPushLaunchTest, TokenIsKeptInTheKeychainOnlyWithAUserCodeAndAToken) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  struct Case {
    const char* json;
    const char* kept;
  } cases[] = {
      {R"({"usercode":"alice","token":"tok-1"})", "tok-1"},
      {R"({"token":"tok-2"})", "tok-1"},                 // no user code
      {R"({"usercode":"","token":"tok-3"})", "tok-1"},   // empty user code
      {R"({"usercode":"alice"})", "tok-1"},              // no token: nothing stored
      {R"(not json)", "tok-1"},
      {R"({"usercode":"alice","token":"tok-4"})", "tok-4"},
  };
  for (const Case& c : cases) {
    testpeer::sendAppToken(im(), kAppPushUser, c.json);
    // Comparing against a filled optional means that an absent token fails the case just as a
    // wrong one does.
    ASSERT_TRUE(until([&] { return foundation::UserDefaults::getAppToken() == std::optional<std::string>(c.kept); }))
        << c.json;
  }
  // Nothing of it in the plain user defaults.
  EXPECT_TRUE(platform::UserDefaults::standard()->objectForKey("APP_TOKEN").isAbsent());
}

TEST_F(AppPushLaunchTest, PushOfAStoredAppIsStoredWithItsLocalTimeAndNotifiedInTheBackgroundOnly) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  // The app has to be in the store before the push comes, or the push would be held for an app
  // list sync, as the unknown-app test shows. The showflag is what gives it the conversation row
  // checked further down.
  ASSERT_TRUE(store().addOneAPPInfo(app(300, "审批", apps::kAppListedAsConversation)));
  // Starting from 2 shows that the push adds to the badge: the notification below carries 3, not
  // 1.
  platform::Application::shared().setApplicationIconBadgeNumber(2);
  platform::Application::shared().resignActive(true);

  // 08:00 on 1 January 2016 on a device eight hours ahead of UTC.
  testpeer::sendAppPush(im(), kAppPushUser, testpeer::appPushJson(300, "报销单待审批", "张伟提交", "2016-01-01 08:00:00", "OA"));
  ASSERT_TRUE(until([] { return store().getMsgCountByAppId("300") == 1; }));
  const auto pushes = store().getAPPPushNotificationWithAppid("300");
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].msgId, 1);
  // 1451606400 is 2016-01-01 00:00:00 UTC. The push says 08:00 without a zone, so it is read as
  // device time and eight hours come off.
  EXPECT_EQ(pushes[0].notitime, 1451606400);
  EXPECT_EQ(pushes[0].read_flag, 0);
  EXPECT_EQ(pushes[0].src, "OA");
  ASSERT_TRUE(until([&] { return shown().size() == 1; }));
  // The alert is the app's name, a colon and the push title. The summary appears only in the
  // conversation row, which in turn leaves out the app's name.
  EXPECT_EQ(shown()[0].local->alertBody, "审批:报销单待审批");
  EXPECT_EQ(shown()[0].local->soundName, platform::UILocalNotificationDefaultSoundName);
  EXPECT_EQ(shown()[0].local->applicationIconBadgeNumber, 3);
  // Listed as a conversation: its type-4 row shows "title: summary".
  auto conv = store::uVarloDAO::getDatabase().searchConversationBy("300");
  ASSERT_TRUE(conv);
  EXPECT_EQ((*conv)["conv_type"].intValue(), 4);
  EXPECT_EQ((*conv)["last_msg_body"].stringValue(), "报销单待审批: 张伟提交");

  platform::Application::shared().returnToForeground();
  testpeer::sendAppPush(im(), kAppPushUser, testpeer::appPushJson(300, "第二条", "", "2016-01-01 09:00:00"));
  ASSERT_TRUE(until([] { return store().getMsgCountByAppId("300") == 2; }));
  // The count is still that of the first push: the second reached the store, as the wait above
  // proves, but raised no notification in the foreground.
  EXPECT_EQ(shown().size(), 1u);
}

TEST_F(AppPushLaunchTest, PushOfAnUnknownAppIsStoredAfterTheSyncBringsItAndDroppedWhenItDoesNot) {
  testpeer::PeerAppsHttp served;
  served.install(peer_->http());
  served.setApps(platform::Array{platform::Dictionary{{"updatetpe", 1}, {"appid", 301}, {"appname", "巡店"},
                                                      {"apptype", 1}, {"sort", 1}}});
  // Has to come before the launch, so that the client's app list requests go to the peer's server,
  // which knows app 301 and not 999.
  useServersOfPeer();
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  // Taken after the login, so that list requests made while logging in are not mistaken for the
  // sync that the pushes cause.
  const std::size_t listsBefore = served.listRequests();

  testpeer::sendAppPush(im(), kAppPushUser, testpeer::appPushJson(301, "今日巡店", "3 家门店", "2016-01-01 08:00:00"));
  testpeer::sendAppPush(im(), kAppPushUser, testpeer::appPushJson(999, "无此应用", "", "2016-01-01 08:00:00"));
  // Both halves are needed. The count shows that 301 was stored, and the empty hold shows that 999
  // has been decided too; without it, the zero count for 999 could merely mean that its push was
  // still waiting.
  ASSERT_TRUE(until([] { return store().getMsgCountByAppId("301") == 1 && apps::AppPushConn::heldPushCount() == 0; }));
  EXPECT_GT(served.listRequests(), listsBefore);
  EXPECT_EQ(store().getMsgCountByAppId("999"), 0);
  EXPECT_EQ(store().getAPPPushNotificationWithAppid("301").at(0).title, "今日巡店");
}

TEST_F(AppPushLaunchTest, AppChangeDeletingOneAppPostsNoListUpdate) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(store().addOneAPPInfo(app(5, "五")));
  ASSERT_TRUE(store().addOneAPPInfo(app(6, "六")));
  // Created after the two apps are added, so it records only what follows from the change sent by
  // the peer.
  platform::NotificationRecorder recorder;
  testpeer::sendAppListChange(im(), kAppPushUser, R"({"upapplist":[{"updatetpe":3,"appid":6}]})");
  ASSERT_TRUE(until([] { return !store().isExistAppByAppId(6); }));
  // The check below is for something that must not happen, so the client first has to finish its
  // work; the row's removal alone would not show that no notification follows it.
  ASSERT_TRUE(waitIdle());
  EXPECT_TRUE(store().isExistAppByAppId(5));
  // Other list updates may be posted; only one with command 43 fails the test.
  for (const auto& r : recorder.named(apps::APPLIST_UPDATE_NOTIFICATION)) EXPECT_NE(connection::testing::cmdOf(r), 43);
}

TEST_F(AppPushLaunchTest, TheSameReminderTwiceIsStoredAndAnnouncedOnce) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(store().addOneAPPInfo(app(200, "待办")));
  platform::NotificationRecorder recorder;
  // Both sends use this one spec, so the message id is the same, and that is what makes the second
  // a duplicate.
  testpeer::AppReminderSpec r{200, kAppPushUser, 0x5100000000000001ULL, 1451606400, "请审批报销单", "报销单 8 张"};
  testpeer::sendAppReminder(im(), kAppPushUser, r);
  testpeer::sendAppReminder(im(), kAppPushUser, r);
  // Waits for at least one announcement, then for idle and one more virtual second, so that a
  // second announcement would have time to arrive before the exact count is checked.
  ASSERT_TRUE(until([&] { return recorder.count(apps::new_remind_notification) >= 1; }));
  ASSERT_TRUE(waitIdle());
  platform::VirtualTime::advance(1);
  EXPECT_EQ(recorder.count(apps::new_remind_notification), 1u);
  const auto rows = store::uVarloDAO::getDatabase().getBroadcastList(3, "200");
  ASSERT_EQ(rows.size(), 1u);
  // The id 0x5100000000000001 in decimal. It is compared as text and in full, so a loss of
  // precision in its low digits would show.
  EXPECT_EQ(rows[0]["msg_id"].stringValue(), "5836665117072162817");
  EXPECT_EQ(rows[0]["asz_message"].stringValue(), "报销单 8 张");
  EXPECT_EQ(rows[0]["read_flag"].intValue(), 1);
  auto remind = recorder.named(apps::new_remind_notification)[0].userInfo[apps::kNewRemindKey].object<store::RemindModel>();
  ASSERT_TRUE(remind);
  EXPECT_EQ(remind->remindTitle, std::optional<std::string>("请审批报销单"));
}

TEST_F(AppPushLaunchTest, ReminderFieldsWithoutAZeroEndAtTheirFields) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  // Neither text leaves room for a closing zero, so the reader must stop at the field's end and
  // not run into the next one. The 300-character title comes back whole, while the message is cut
  // from 2000 characters to 990. App 201 is not added to the store, and the reminder is kept all
  // the same.
  testpeer::AppReminderSpec r{201, kAppPushUser, 0x5100000000000002ULL, 1451606400, std::string(300, 'T'),
                              std::string(2000, 'M')};
  auto body = testpeer::appReminderBody(r);
  testpeer::sendAppReminder(im(), kAppPushUser, r);
  ASSERT_TRUE(until([] { return !store::uVarloDAO::getDatabase().getBroadcastList(3, "201").empty(); }));
  const auto rows = store::uVarloDAO::getDatabase().getBroadcastList(3, "201");
  EXPECT_EQ(rows[0]["asz_titile"].stringValue(), std::string(300, 'T'));
  EXPECT_EQ(rows[0]["asz_message"].stringValue(), std::string(990, 'M'));
}

// Background reminders follow what the phone allows: nothing without alerts,
// silent without sounds.
TEST_F(AppPushLaunchTest, BackgroundReminderAlertAndSoundFollowTheAllowedTypes) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(store().addOneAPPInfo(app(202, "考勤")));
  platform::Application::shared().resignActive(true);
  struct Case {
    unsigned allowed;
    bool shows;
    bool sound;
  } cases[] = {
      {platform::kNotificationTypeAll, true, true},
      {platform::kNotificationTypeNone, false, false},
      {platform::kNotificationTypeAlert | platform::kNotificationTypeBadge, true, false},
  };
  // Raised before each send, because a repeated id would be taken for a duplicate and never
  // announced.
  std::uint64_t msgId = 0x5100000000000010ULL;
  for (const Case& c : cases) {
    platform::LocalNotifications::shared().resetForTesting();
    // Set after the reset and before the send, so each case starts with an empty list and its own
    // allowed types.
    platform::LocalNotifications::shared().setAllowedTypes(c.allowed);
    platform::NotificationRecorder recorder;
    testpeer::sendAppReminder(im(), kAppPushUser, {202, kAppPushUser, ++msgId, 1451606400, "打卡提醒", "请在九点前打卡"});
    // The announcement on the notification bus is expected in every case, even with no types
    // allowed. The phone's settings govern the alert, not the delivery inside the app.
    ASSERT_TRUE(until([&] { return recorder.count(apps::new_remind_notification) == 1; })) << c.allowed;
    // Leaves a moment after the announcement for the local notification, so that an empty list
    // really means that none was shown.
    platform::VirtualTime::advance(0.1);
    const auto presented = shown();
    if (!c.shows) {
      EXPECT_TRUE(presented.empty()) << c.allowed;
      continue;
    }
    ASSERT_EQ(presented.size(), 1u) << c.allowed;
    // The alert body is the reminder's title and the alert title is the app's name; the reminder's
    // message is not shown here.
    EXPECT_EQ(presented[0].local->alertBody, "打卡提醒");
    EXPECT_EQ(presented[0].local->alertTitle, "考勤");
    EXPECT_EQ(!presented[0].local->soundName.empty(), c.sound) << c.allowed;
  }
}

}  // namespace
}  // namespace session::testing
