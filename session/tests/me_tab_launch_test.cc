// The client build's table me tab and a tapped app reminder that launches
// the client: the launch hands the reminder to the application manager; with
// no tabs yet (the login screen shows) the manager keeps it and the me tab
// takes it over once as it loads, opening the app when the user is online;
// with tabs shown at once (a stored login) the tab waits for the automatic
// login. Against the peer, through the application delegate.
#include <gtest/gtest.h>

#include <filesystem>

#include "apps/web/agent_list_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/session_port.h"
#include "conversations/tabbar_util.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "platform/local_notifications.h"
#include "platform/ui/navigation_controller.h"
#include "session/app_delegate.h"
#include "session/new_login_view_controller.h"
#include "session/tests/session_test_env.h"
#include "settings/ui/my_table_view_controllers.h"

namespace session::testing {
namespace {

constexpr std::size_t kMeTab = 3;

class MeTabLaunchTest : public SessionPeerTest {
 protected:
  ~MeTabLaunchTest() override { MainScreenHook::sharedUtil().setWindow({}); }
  void SetUp() override {
    SessionPeerTest::SetUp();
    // The client build, its tab positions and its table me tab (the build's
    // own plists, as the launch reads them), the shipped pictures and texts.
    const std::string root = home_.base() + "/main-client";
    foundation::testing::writePlist(root + "/Info.plist", platform::Dictionary{{"AppBundleName", "DasKelBundle"}});
    foundation::testing::writePlist(bundle_ + "/AppConfig.plist",
                                    platform::Dictionary{{"MyViewModeType", 3},
                                                         {"ConversationIndex", 0},
                                                         {"OrgIndex", 1},
                                                         {"MyIndex", static_cast<int>(kMeTab)},
                                                         {"SettingIndex", 2}});
    std::filesystem::create_directory_symlink(bundle_, root + "/DasKelBundle.bundle");
    platform::AppHome::setBundleRoot(root);
    reminder_ = platform::Dictionary{{"msgtype", 3},
                                     {"appid", 205},
                                     {"lighturl", peer_->http().url("/light/205")},
                                     {"message", "请审批"},
                                     {"title", "审批"}};
    platform::Application::shared().setDelegate(delegate_);
  }
  void TearDown() override {
    platform::LocalNotifications::shared().resetForTesting();
    SessionPeerTest::TearDown();
  }

  // The reminder shown while the client does not run, tapped: the tap
  // launches the client with it.
  void tapReminderToLaunch() {
    platform::LocalNotification n;
    n.alertTitle = "审批";
    n.alertBody = "请审批";
    n.userInfo = reminder_;
    auto& notifications = platform::LocalNotifications::shared();
    notifications.presentNow(n);
    ASSERT_EQ(notifications.shown().size(), 1u);
    ASSERT_TRUE(notifications.openShown(0));
    ASSERT_TRUE(platform::Application::shared().isLaunched());
  }
  settings::CustomTableMeTab* meTab() {
    auto tabs = conversations::TabbarUtil::getTabbarController();
    return tabs ? dynamic_cast<settings::CustomTableMeTab*>(tabs->rootAt(kMeTab)) : nullptr;
  }
  // The web-app screen on top of the me tab's stack, if one is.
  apps::AgentListViewController* openedApp() {
    auto tabs = conversations::TabbarUtil::getTabbarController();
    ui::NavigationController* nav = tabs ? tabs->stackAt(kMeTab) : nullptr;
    return nav ? dynamic_cast<apps::AgentListViewController*>(nav->topViewController()) : nullptr;
  }
  // The login screen the window shows, filled in with the peer's account
  // and its button tapped.
  void logInAtTheLoginScreen() {
    auto* root = dynamic_cast<ui::NavigationController*>(delegate_->window()->rootViewController().get());
    auto* login = root ? dynamic_cast<NewLoginViewController*>(root->topViewController()) : nullptr;
    ASSERT_NE(login, nullptr);
    login->accountField().setText("alice");
    login->passwordField().setText("alice-pass-16byt");
    ASSERT_TRUE(driver_.tap(login->loginButton()));
  }
  bool waitForOpenedApp() {
    return platform::VirtualTime::runUntil([this] { return openedApp() != nullptr; }, 60);
  }
  // Opened once, to the reminder's light app; nothing left for a later tab.
  void expectOpenedOnce() {
    auto tabs = conversations::TabbarUtil::getTabbarController();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->selectedIndex(), kMeTab);
    ASSERT_NE(openedApp(), nullptr);
    EXPECT_EQ(openedApp()->urlstr(), reminder_.stringForKey("lighturl"));
    EXPECT_EQ(tabs->stackAt(kMeTab)->viewControllers().size(), 2u);
    ASSERT_NE(meTab(), nullptr);
    EXPECT_FALSE(meTab()->appInfo().has_value());
    EXPECT_FALSE(meTab()->isWaitingForLoginToken());
    EXPECT_FALSE(ApplicationManager::getManager().needOpenAgent());
    EXPECT_FALSE(ApplicationManager::getManager().takeStartAppInfo().has_value());
  }

  platform::Dictionary reminder_;
  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
};

TEST_F(MeTabLaunchTest, AReminderTappedBeforeTheTabsExistIsOpenedByTheMeTabAfterTheLogin) {
  // Logged out: the launch shows the login screen, no tabs.
  foundation::UserDefaults::saveUserIsExit(true);
  ASSERT_NO_FATAL_FAILURE(tapReminderToLaunch());
  driver_.settle();
  ASSERT_EQ(conversations::TabbarUtil::getTabbarController(), nullptr);
  EXPECT_TRUE(ApplicationManager::getManager().needOpenAgent());
  EXPECT_TRUE(ApplicationManager::getManager().needSelectMyTab());

  ASSERT_NO_FATAL_FAILURE(logInAtTheLoginScreen());
  // The main tabs come with the me tab chosen; it takes the reminder over.
  ASSERT_TRUE(waitForOpenedApp());
  ASSERT_NO_FATAL_FAILURE(expectOpenedOnce());
}

TEST_F(MeTabLaunchTest, AReminderOpenedAtAColdStartIsNotOpenedAgainAfterLoggingOutAndIn) {
  foundation::UserDefaults::saveUserIsExit(true);
  ASSERT_NO_FATAL_FAILURE(tapReminderToLaunch());
  driver_.settle();
  ASSERT_NO_FATAL_FAILURE(logInAtTheLoginScreen());
  ASSERT_TRUE(waitForOpenedApp());
  ASSERT_TRUE(waitLoginThreads());

  // Logged out as the settings screen does: the tabs go, the login shows.
  c().logout(1);
  foundation::UserDefaults::saveUserIsExit(true);
  conversations::backRoot();
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return !conversations::TabbarUtil::getTabbarController(); }, 5));
  ASSERT_NO_FATAL_FAILURE(logInAtTheLoginScreen());
  ASSERT_TRUE(platform::VirtualTime::runUntil([this] { return meTab() && c().userStatus.load() == 0; }, 60));
  ASSERT_TRUE(waitLoginThreads());
  conversations::TabbarUtil::showMyPage();
  driver_.settle();
  ASSERT_TRUE(meTab()->isViewLoaded());
  // The new me tab found nothing to open: the reminder was used once.
  EXPECT_EQ(openedApp(), nullptr);
  EXPECT_EQ(conversations::TabbarUtil::getTabbarController()->stackAt(kMeTab)->viewControllers().size(), 1u);
  EXPECT_FALSE(meTab()->appInfo().has_value());
  EXPECT_FALSE(meTab()->isWaitingForLoginToken());
  EXPECT_FALSE(ApplicationManager::getManager().takeStartAppInfo().has_value());
}

TEST_F(MeTabLaunchTest, AReminderThatLaunchesTheClientWaitsForTheAutomaticLoginThenOpens) {
  // A stored login: the tabs show at once from the stored data while the
  // automatic login runs; the me tab waits for it.
  ASSERT_NO_FATAL_FAILURE(tapReminderToLaunch());
  ASSERT_TRUE(conversations::TabbarUtil::getTabbarController());
  // The running tabs took it: nothing is kept for a later me tab.
  EXPECT_FALSE(ApplicationManager::getManager().needOpenAgent());
  ASSERT_NE(meTab(), nullptr);
  EXPECT_TRUE(meTab()->isWaitingForLoginToken());
  EXPECT_EQ(openedApp(), nullptr);

  ASSERT_TRUE(waitForOpenedApp());
  ASSERT_NO_FATAL_FAILURE(expectOpenedOnce());
  ASSERT_TRUE(waitLoginThreads());
  // The rest of the login (its answer, the connection's state) opens nothing more.
  driver_.settle();
  EXPECT_EQ(conversations::TabbarUtil::getTabbarController()->stackAt(kMeTab)->viewControllers().size(), 2u);
}

}  // namespace
}  // namespace session::testing
