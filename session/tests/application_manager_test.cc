// The application manager against the local peer on the manual clock: the
// automatic login and its stops, the 5 s and 15 s timers, reachability,
// background expiry, the version, kick and disable alerts, and the share
// extension's records.
#include <gtest/gtest.h>

#include "agent/commands.h"
#include "chat/talk_session_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/conn_events.h"
#include "foundation/notification_util.h"
#include "foundation/server_config.h"
#include "platform/notification_center.h"
#include "platform/reachability.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/user_defaults.h"
#include "session/auth_model.h"
#include "session/shared_records.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

namespace UD = foundation::UserDefaults;
using platform::VirtualTime;

// Hands out the one shared manager, so what a test sets on it has to be undone or set again by the
// fixture.
ApplicationManager& manager() { return ApplicationManager::getManager(); }

// ---- the stops of the automatic login (no peer needed) ----

class NeedAutoConnectTest : public SessionTest {};

// Each case raises a single stop, expects no, takes it back and expects yes. The second check
// matters as much as the first: it proves that the stop was the only reason for the no, and that
// nothing is left over to make the next case pass by accident.
TEST_F(NeedAutoConnectTest, EachStopAnswersNo) {
  auto& c = connection::conn::getConn();
  // The undo must restore everything its set changed, since all cases run in one test on the same
  // manager and connection.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<void()> undo;
  } cases[] = {
      {"background", [] { platform::Application::shared().resignActive(true); },
       [] { platform::Application::shared().returnToForeground(); }},
      {"kick", [&] { c.isKick = true; }, [&] { c.isKick = false; }},
      {"disable", [&] { c.isDisable = true; }, [&] { c.isDisable = false; }},
      {"wrong password", [&] { c.isInvalidPassword = true; }, [&] { c.isInvalidPassword = false; }},
      {"logged out", [] { UD::saveUserIsExit(true); }, [] { UD::saveUserIsExit(false); }},
      {"no network", [] { manager().setIsNetworkOk(false); }, [] { manager().setIsNetworkOk(true); }},
      {"forced update", [&] { c.forceUpdate = true; }, [&] { c.forceUpdate = false; }},
      {"unknown account", [] { manager().setAccessFactsProvider([] { return AccessFacts{false, "no such user"}; }); },
       [] { manager().setAccessFactsProvider(nullptr); }},
      {"optional-update alert", [&] {
         // This stop needs the alert to be on screen, so the undo has three parts: the dialog, the
         // new-version flag and the manager's own pointer to the alert.
         c.hasNewVersion = true;
         manager().showVersionAlert();
       },
       [&] {
         dismissDialogs();
         c.hasNewVersion = false;
         manager().setVersionAlert(nullptr);
       }},
  };
  platform::Application::shared().launch();
  UD::saveUserIsExit(false);
  // The baseline: launched, not logged out and with no stop raised, the answer is yes. Without it
  // a no in the loop would prove nothing.
  ASSERT_TRUE(manager().needAutoConnect());
  for (auto& k : cases) {
    k.set();
    driver_.settle();
    EXPECT_FALSE(manager().needAutoConnect()) << k.name;
    k.undo();
    driver_.settle();
    EXPECT_TRUE(manager().needAutoConnect()) << k.name;
  }
}

TEST_F(NeedAutoConnectTest, UpdatePagesOpenOnlyOverHttps) {
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {{"https://update.example.com/app", true},
               {"itms-services://?action=download-manifest&url=https://x/m.plist", false},
               {"http://update.example.com/app", false},
               {"https:///nohost", false},
               {"", false}};
  for (const auto& k : cases) EXPECT_EQ(ApplicationManager::openUpdatePage(k.url), k.opened) << k.url;
  // Counts what reached the application, so a refused address must not only answer false but also
  // never be opened.
  ASSERT_EQ(platform::Application::shared().openedURLs().size(), 1u);
}

TEST_F(NeedAutoConnectTest, ShareRecordsCarryTheAccountButNeverThePassword) {
  UD::setPassword("secret-pass", "alice");
  UD::setDeviceToken(std::string(64, 'a'));
  auto shared = platform::UserDefaults::suite(foundation::ServerConfig::shareServerConfig().getShareName());
  // Planted so that the test shows the save removes an existing password, not merely that it
  // writes none.
  shared->set(kSharePasswordKey, platform::Value("left by an old version"));
  manager().saveRecentConvForSharing();
  EXPECT_EQ(shared->stringForKey(kShareAccountKey), "alice");
  // Looks for the key itself, because a password overwritten with empty text would still leave the
  // key behind.
  EXPECT_FALSE(shared->dictionaryRepresentation().contains(kSharePasswordKey));
  EXPECT_EQ(shared->stringForKey(kShareServiceKey), "testService");
  EXPECT_EQ(shared->stringForKey(kShareDeviceTokenKey), std::string(64, 'a'));

  store::Conversation group;
  group.conv_id = "g1";
  group.conv_type = 1;
  // A group, type 1 here, has no single employee behind it: its record carries an empty logo list
  // and the id "0".
  EXPECT_TRUE(shareRecordOfConv(group).arrayForKey("emp_logo").empty());
  EXPECT_EQ(shareRecordOfConv(group).stringForKey("emp_id"), "0");

  // With the switch on nothing is written.
  shared->set(kShareAccountKey, platform::Value("before"));
  foundation::uVarloConfig::getConfig().setSupportShareExtension(true);
  manager().saveRecentConvForSharing();
  EXPECT_EQ(shared->stringForKey(kShareAccountKey), "before");
}

TEST_F(NeedAutoConnectTest, ReleaseNotesArriveAfterTheAlertShows) {
  platform::HttpTestServer server;
  server.route("GET", "/notes", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(200, "1. 更快的登录\n2. 修复已知问题");
  });
  ASSERT_TRUE(server.start().isOk());
  // The bundle and the notes address must be in place before the alert is shown, since showing it
  // starts the fetch.
  useOwnMainBundle("DasKelBundle");  // a build that shows release notes
  UD::setNewVersionTipUrl(server.url("/notes"));
  auto& c = connection::conn::getConn();
  c.hasNewVersion = true;
  manager().showVersionAlert();
  // Shown at once with the plain message: nothing waited for the notes.
  auto alert = manager().versionAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->isVisible());
  EXPECT_NE(alert->message(), "");
  // The plain message is cleared once the notes are in, so an empty message is the sign to look
  // for them in the alert's subviews.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return alert->message().empty(); }, 20));
  auto labels = alert->subviews();
  bool found = false;
  for (const auto& v : labels) {
    // The text may sit in a subview of the alert or one level below it, so both are searched.
    for (const auto& inner : v->subviews()) found = found || ui::UIDriver::textOf(*inner).find("更快的登录") != std::string::npos;
    found = found || ui::UIDriver::textOf(*v).find("更快的登录") != std::string::npos;
  }
  EXPECT_TRUE(found);
  dismissDialogs();
  c.hasNewVersion = false;
}

TEST_F(NeedAutoConnectTest, NotificationLaunchAsksForTheConversationTab) {
  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_NE(tabs, nullptr);
  // Moves away from the chats first, so that the index check below proves a real switch.
  tabs->showMyPage();
  manager().enterAppByClickNotification(platform::Dictionary{{"aps", "message"}});
  // The running tabs show the chats at once; no request is kept for the
  // main screen's next showing.
  EXPECT_FALSE(manager().needSelectContactTab());
  EXPECT_EQ(tabs->selectedIndex(), static_cast<std::size_t>(foundation::uVarloConfig::getConfig().conversationIndex()));
  // A launch without a notification asks for no tab at all.
  manager().enterAppByClickNotification(std::nullopt);
  EXPECT_FALSE(manager().needSelectContactTab());
  EXPECT_FALSE(manager().needSelectMyTab());
}

// Three posts separate the conditions: command 36 for the open group and command 37 for another
// group show nothing, and only command 37 for the open group raises the alert.
TEST_F(NeedAutoConnectTest, RemovalFromTheOpenGroupAlertsOnlyItsViewer) {
  manager().callWhenAppLaunch();
  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_NE(tabs, nullptr);
  auto* chats = tabs->stackAt(static_cast<std::size_t>(foundation::uVarloConfig::getConfig().conversationIndex()));
  ASSERT_NE(chats, nullptr);
  auto talk = chat::talkSessionViewController::getTalkSession();
  // The id is set before the push, so the chat on top of the chats stack is g1 when the posts
  // arrive.
  talk->convId = "g1";
  chats->pushViewController(talk, false);
  driver_.settle();
  auto post = [](int cmdId, const std::string& convId) {
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        foundation::CONVERSATION_NOTIFICATION,
        foundation::uVarloNotification::make(cmdId, platform::Dictionary{{"conv_id", convId}}));
  };
  post(36, "g1");
  post(37, "g2");
  driver_.settle();
  // Checked before the third post, so that the single dialog found afterwards can only come from
  // that one.
  EXPECT_TRUE(ui::visibleDialogs().empty());
  post(37, "g1");
  driver_.settle();
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogTag(), kRemovedFromGroupAlertTag);
  // Its button takes the chats tab back to the list.
  dismissDialogs();
  driver_.waitForAnimations();
  // One controller left means that the chat was popped and only the list remains.
  EXPECT_EQ(chats->viewControllers().size(), 1u);
  // The chat screen is a shared object; without this, g1 would still be its conversation in a
  // later test.
  talk->resetForTesting();
}

// ---- against the peer ----

class ApplicationManagerTest : public SessionPeerTest {};

TEST_F(ApplicationManagerTest, ActivationWhileOfflineLogsInOnceAndReachesReady) {
  launchManager();
  EXPECT_TRUE(manager().isNetworkOk());
  manager().callWhenAppActive();
  // A second trigger while the first connect runs starts nothing.
  manager().callWhenAppActive();
  ASSERT_TRUE(waitReady());
  // Ready can be reached while another login thread still runs. Waiting for the threads to end
  // first makes the count of one login final.
  ASSERT_TRUE(waitLoginThreads());
  EXPECT_EQ(logins(), 1u);
  EXPECT_EQ(c().userId.get(), "1001");
}

TEST_F(ApplicationManagerTest, AcceptedLoginFillsTheRightsModels) {
  // Stale rights and limits from an earlier account. The login has to replace them: merging 0xFFFF
  // with the granted 3 would leave 0xFFFF, and the check for exactly 3 would fail.
  AuthModel::getModel().setAuth(0xFFFF);
  AuthModel::getModel().setAuthDic({{"8", "9"}});
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  // The default fixture grants rights 3 and the limits (1, 500), (2, 104857600).
  EXPECT_EQ(AuthModel::getModel().auth(), 3u);
  EXPECT_FALSE(AuthModel::getModel().canYHBY());
  EXPECT_EQ(AuthModel::getModel().maxYHWY(), 0);  // replaced, not merged
  const auto dic = AuthModel::getModel().authDic();
  ASSERT_TRUE(dic.count("1") && dic.count("2"));
  EXPECT_EQ(dic.at("1"), "500");
  EXPECT_EQ(dic.at("2"), "104857600");
}

TEST_F(ApplicationManagerTest, NoPasswordOrLoggedOutStartsNothing) {
  launchManager();
  UD::saveUserIsExit(true);
  manager().callWhenAppActive();
  // Twice the 5 s of the automatic connect timer, so a login that was merely delayed would show up
  // too.
  VirtualTime::advance(10);
  EXPECT_EQ(logins(), 0u);
  EXPECT_EQ(manager().loginThreadsRunning(), 0);
}

// Counts both stages: one access request at the primary server and one login at the IM peer. A
// trigger stopped only before the login would still show as a second access request.
TEST_F(ApplicationManagerTest, ConcurrentTriggersEnterConnectingOnce) {
  launchManager();
  platform::NotificationRecorder recorder;
  for (int i = 0; i < 4; ++i) manager().startAutoLoginThread();
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  EXPECT_EQ(logins(), 1u);
  EXPECT_EQ(peer_->primary().requests().size(), 1u);
}

TEST_F(ApplicationManagerTest, AutoConnectTimerIsOneShotAndIdempotent) {
  launchManager();
  manager().startAutoConnTimer();
  // The second start must neither add a timer nor lead to a second login, which the count of one
  // below confirms.
  manager().startAutoConnTimer();
  EXPECT_TRUE(manager().hasAutoConnTimer());
  // Just short of the 5 s, so an early firing would be caught.
  VirtualTime::advance(4.9);
  EXPECT_EQ(logins(), 0u);
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  EXPECT_FALSE(manager().hasAutoConnTimer());
  EXPECT_EQ(logins(), 1u);
  // Not while connected.
  manager().startAutoConnTimer();
  EXPECT_FALSE(manager().hasAutoConnTimer());
}

TEST_F(ApplicationManagerTest, UnansweredForegroundCheckReconnectsAfter15s) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  VirtualTime::advance(5);  // past the 3 s between checks
  // An empty answer list leaves the time check unanswered from here on. It is installed after the
  // login, which therefore runs as usual.
  im().setHandler(agent::CMD_CHECKTIME, testpeer::answerWith({}));
  manager().callWhenAppActive();
  EXPECT_TRUE(manager().hasConnCheckTimer());
  // Just before the 15 s are up there is still only the first login; the second one may come only
  // after that.
  VirtualTime::advance(14.9);
  EXPECT_EQ(logins(), 1u);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return logins() == 2u; }, 30));
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
}

TEST_F(ApplicationManagerTest, AnsweredCheckStopsTheTimerAndACheckWithin3sStartsNone) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  VirtualTime::advance(5);
  manager().callWhenAppActive();
  EXPECT_TRUE(manager().hasConnCheckTimer());
  // The default peer answers the check, and the answer takes the timer away well before its 15 s.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !manager().hasConnCheckTimer(); }, 10));
  manager().callWhenAppActive();  // within 3 s of the last check
  EXPECT_FALSE(manager().hasConnCheckTimer());
  // Longer than the 15 s, so a timer that had survived the answer would have reconnected by now.
  VirtualTime::advance(20);
  EXPECT_EQ(logins(), 1u);
}

TEST_F(ApplicationManagerTest, ReachabilityLostAndRegained) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  platform::NotificationRecorder recorder;
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::NotReachable);
  driver_.settle();
  EXPECT_FALSE(manager().isNetworkOk());
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
  EXPECT_EQ(c().userStatus.load(), 2);
  // Losing the network is announced once as no connection. The "Network switch" notification
  // belongs to the way back, so its count is 0 here and 1 after the change below.
  EXPECT_EQ(recorder.count(foundation::NO_CONNECT_NOTIFICATION), 1u);
  EXPECT_EQ(recorder.count("Network switch"), 0u);

  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::ReachableViaWWAN);
  driver_.settle();
  EXPECT_TRUE(manager().isNetworkOk());
  EXPECT_EQ(manager().netType(), 1);
  EXPECT_EQ(recorder.count("Network switch"), 1u);
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  // The second login comes from the regained network alone; nothing here calls the manager to
  // start it.
  EXPECT_EQ(logins(), 2u);
  // Drops the test status, which is static and would otherwise outlast this test.
  platform::ReachabilityWatch::setTestStatus(std::nullopt);
}

TEST_F(ApplicationManagerTest, BackgroundExpiryLogsOutWithReason0) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  platform::Application::shared().resignActive(true);
  manager().callWhenAppEnterBackground();
  // One second before the profile's background time runs out there must be no logout yet; the wait
  // below then allows 5 s for it.
  VirtualTime::advance(platform::deviceProfile().backgroundTimeSeconds - 1);
  EXPECT_TRUE(im().received(agent::CMD_LOGOUT).empty());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !im().received(agent::CMD_LOGOUT).empty(); }, 5));
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
  // The background task has to be ended together with the logout, not left open.
  EXPECT_EQ(platform::Application::shared().backgroundTaskCount(), 0u);
}

TEST_F(ApplicationManagerTest, EnteringTheBackgroundSendsTheUnreadTotal) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  // None was sent during the login, so the one found below is due to entering the background.
  EXPECT_TRUE(im().received(agent::CMD_SETUNREADMSGNUM).empty());
  platform::Application::shared().resignActive(true);
  manager().callWhenAppEnterBackground();
  EXPECT_TRUE(VirtualTime::runUntil([&] { return !im().received(agent::CMD_SETUNREADMSGNUM).empty(); }, 5));
}

// One server answer combined with the local switch, and the alert expected from the two.
struct VersionCase {
  std::uint8_t updateFlag;
  bool alertSwitch;
  int alertTag;  // 0: no alert, the login goes on
};

class VersionAlertTest : public SessionPeerTest, public ::testing::WithParamInterface<VersionCase> {};

// The update announcement comes with the access answer, before the IM login. Flag 3 with the
// switch on therefore gives one access request, an alert and 0 logins, until "later" is pressed.
// With the switch off the same flag lets the login go on without any dialog.
TEST_P(VersionAlertTest, UpdateAnnouncementsStopTheLoginOrNot) {
  const VersionCase k = GetParam();
  auto answer = peer_->defaultAnswer();
  answer.updateFlag = k.updateFlag;
  answer.newestVersion = "9.9.9";
  answer.updateUrl = "https://update.example.com/uvarlo";
  // Set before the manager starts, so that the first access request already gets this answer.
  peer_->primary().setAnswer(answer);
  launchManager();
  foundation::uVarloConfig::getConfig().setNeedShowAlertWhenOptionUpdate(k.alertSwitch);
  manager().callWhenAppActive();
  // The login thread ends whether it was stopped or went on, so this wait suits all the cases; the
  // extra second lets the alert appear.
  ASSERT_TRUE(waitLoginThreads());
  VirtualTime::advance(1);
  if (k.alertTag == 0) {
    ASSERT_TRUE(waitReady());
    EXPECT_TRUE(ui::visibleDialogs().empty());
    return;
  }
  EXPECT_EQ(logins(), 0u);
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogTag(), k.alertTag);
  // While the alert is up the automatic login must stay off, or a timer or an activation could log
  // in behind it.
  EXPECT_FALSE(manager().needAutoConnect());
  if (k.alertTag == kOptionalUpdateAlertTag) {
    // "later" sends the login without a new access step.
    ASSERT_TRUE(driver_.pressDialogButton(std::size_t{0}));
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(logins(), 1u);
    // Still the one request from before the alert: the answer already received is used again.
    EXPECT_EQ(peer_->primary().requests().size(), 1u);
  } else {
    // The forced alert's first button opens the update page and does not log in, unlike the
    // optional one's.
    ASSERT_TRUE(driver_.pressDialogButton(std::size_t{0}));
    EXPECT_EQ(platform::Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(logins(), 0u);
  }
  // Pressing a button must clear the manager's pointer in both kinds, because a remembered
  // optional-update alert counts as a stop for later logins.
  EXPECT_EQ(manager().versionAlert(), nullptr);
}

// Flag 1 is run with the switch both on and off to show that the switch has no say in a forced
// update; it decides only for flag 3.
INSTANTIATE_TEST_SUITE_P(ForcedOrOptionalTimesSwitch, VersionAlertTest,
                         ::testing::Values(VersionCase{1, false, kForcedUpdateAlertTag},
                                           VersionCase{1, true, kForcedUpdateAlertTag},
                                           VersionCase{3, true, kOptionalUpdateAlertTag},
                                           VersionCase{3, false, 0}));

TEST_F(ApplicationManagerTest, KickAndDisableAlertsStopReconnectsAndLeaveTheScreen) {
  // Switched on first, so that userDisable() at the end shows its alert.
  manager().setNeedShowAlertWhenUserDisable(true);
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  im().kick(1001);
  ASSERT_TRUE(VirtualTime::runUntil([] { return !ui::visibleDialogs().empty(); }, 10));
  EXPECT_EQ(topAlert(), "优瓦络/您的帐号已在其他设备登录");
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogTag(), 0);
  EXPECT_FALSE(manager().needAutoConnect());
  dismissDialogs();
  // A kick is not a logout: the saved exit flag stays false. It is the kick itself that keeps the
  // automatic login off.
  EXPECT_FALSE(UD::userIsExit());
  // Dismissing the alert does not lift the stop, so even an explicit start must leave no timer
  // running.
  manager().startAutoConnTimer();
  EXPECT_FALSE(manager().hasAutoConnTimer());

  // Called directly rather than sent by the peer, and after the kick alert is gone, so the top
  // alert can only be the new one.
  manager().userDisable();
  EXPECT_EQ(topAlert(), "优瓦络/帐号已被禁用");
}

}  // namespace
}  // namespace session::testing
