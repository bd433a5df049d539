// Log-out from the settings screen in the launched client: the settings tab
// the launch registered, its settings row, the log-out button and the
// confirmation, against the peer.
#include <gtest/gtest.h>

#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/localized_strings.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/ui/button.h"
#include "platform/user_defaults.h"
#include "session/app_delegate.h"
#include "session/guide_overlay.h"
#include "session/tests/session_test_env.h"
#include "session/vesk_login_view_controller.h"
#include "settings/ui/setting_view_controller.h"
#include "settings/ui/vesk_setting_view_controller.h"

namespace session::testing {
namespace {

// Launches the client through its delegate, logs in against the peer, and walks the settings tab
// to the log-out confirmation. What confirming does depends on the connection state at that
// moment: ready tells the peer and shows the login screen, not connected shows the login screen
// without sending, and the other states tried leave the session as it was. Tests therefore change
// the state while the alert is up, then check the shown screen, the saved exit flag and the
// log-out commands the peer received.
class SettingsLogoutLaunchTest : public SessionPeerTest {
 protected:
  // The hook is shared by the whole process, so its window is cleared to keep later tests from
  // working on one of this launch.
  ~SettingsLogoutLaunchTest() override { MainScreenHook::sharedUtil().setWindow({}); }
  void SetUp() override {
    SessionPeerTest::SetUp();
    // Tab positions, the guide flag and the delegate must all be set before launch(), which builds
    // the screens from them.
    useBuildTabs();
    platform::Application::shared().setDelegate(delegate_);
    platform::Application::shared().launch();
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(waitLoginThreads());
    driver_.settle();
  }

  // Looks at the window's outer stack, not at a tab's own. With the settings screen pushed inside
  // its tab, this still gives the main tabs controller; it gives null when the root is no
  // navigation controller.
  ui::ViewController* shownScreen() {
    auto* nav = dynamic_cast<ui::NavigationController*>(delegate_->window()->rootViewController().get());
    return nav ? nav->topViewController() : nullptr;
  }
  // The settings tab selected, its settings row tapped: the settings screen.
  std::shared_ptr<settings::settingViewController> openSettingsScreen() {
    // Steps that fail return null, since gtest's ASSERT macros need a void function; callers must
    // check the result.
    auto tabs = conversations::TabbarUtil::getTabbarController();
    if (!tabs) return nullptr;
    const auto position = static_cast<std::size_t>(foundation::uVarloConfig::getConfig().settingIndex());
    auto* tab = dynamic_cast<settings::VESKSettingViewController*>(tabs->rootAt(position));
    if (!tab) {
      ADD_FAILURE() << "no settings tab at " << position;
      return nullptr;
    }
    if (!driver_.tap(*tabs->buttonAt(position))) {
      ADD_FAILURE() << "the settings tab's button took no tap";
      return nullptr;
    }
    driver_.waitForAnimations();
    // Section 2, row 0 of the tab's table.
    ui::TableViewCell* row = tab->settingTable()->cellForRow({2, 0});
    if (!row || !driver_.tap(*row)) {
      ADD_FAILURE() << "the settings row took no tap";
      return nullptr;
    }
    driver_.waitForAnimations();
    auto* top = tabs->stackAt(position)->topViewController();
    // The cast gives null if the tap led to some other screen.
    return std::dynamic_pointer_cast<settings::settingViewController>(top ? top->shared_from_this() : nullptr);
  }
  // The log-out button, then the confirmation's "confirm".
  // `beforeConfirming` runs while the confirmation shows.
  void confirmLogOut(settings::settingViewController& screen, const std::function<void()>& beforeConfirming = {}) {
    ASSERT_TRUE(driver_.tap(*screen.logOutButton()));
    // topAlert joins title and message with a slash; the bare slash at the end means an empty
    // message.
    ASSERT_EQ(topAlert(), foundation::StringUtil::getLocalizableString("settings_log_out?") + "/");
    if (beforeConfirming) beforeConfirming();
    ui::visibleDialogs().back()->pressButton(1);
    driver_.waitForAnimations();
  }
  std::shared_ptr<platform::UserDefaults> appGroup() {
    return platform::UserDefaults::suite(foundation::ServerConfig::shareServerConfig().getShareName());
  }

  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
};

TEST_F(SettingsLogoutLaunchTest, ConfirmedWhenReadyLogsOutAtThePeerAndShowsLogin) {
  ASSERT_TRUE(appGroup()->objectForKey("isLogin").boolValue());
  auto screen = openSettingsScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_NO_FATAL_FAILURE(confirmLogOut(*screen));
  EXPECT_NE(dynamic_cast<VESKLoginViewController*>(shownScreen()), nullptr);
  // The log-out reaches the peer after the screen has already changed, so it is awaited for up to
  // 10 virtual seconds.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !im().logoutTypes().empty(); }, 10));
  EXPECT_EQ(im().logoutTypes(), std::vector<std::uint8_t>{1});
  // The key is removed, not set to false.
  EXPECT_TRUE(appGroup()->objectForKey("isLogin").isAbsent());
  EXPECT_TRUE(foundation::UserDefaults::userIsExit());
  // No automatic login comes back.
  platform::VirtualTime::advance(30);
  // The one login is the launch's own.
  EXPECT_EQ(logins(), 1u);
}

TEST_F(SettingsLogoutLaunchTest, ConfirmedWhileNotConnectedSendsNothing) {
  auto screen = openSettingsScreen();
  ASSERT_NE(screen, nullptr);
  c().shutdown();
  platform::VirtualTime::advance(1);
  // Counted after the shutdown, so that the final comparison covers only what confirming sends.
  const std::size_t logouts = im().received(23).size();
  ASSERT_NO_FATAL_FAILURE(
      confirmLogOut(*screen, [&] { c().setConnStatus(foundation::kConnStatusNotConnected); }));
  EXPECT_NE(dynamic_cast<VESKLoginViewController*>(shownScreen()), nullptr);
  EXPECT_TRUE(foundation::UserDefaults::userIsExit());
  platform::VirtualTime::advance(5);
  EXPECT_EQ(im().received(23).size(), logouts);
}

TEST_F(SettingsLogoutLaunchTest, StateChangedBeforeConfirmingDoesNothing) {
  auto screen = openSettingsScreen();
  ASSERT_NE(screen, nullptr);
  for (int state : {1, 2, 3}) {
    SCOPED_TRACE(state);
    // Each round starts from ready again, because the previous one left its own state. The same
    // settings screen serves all rounds, as nothing closes it.
    c().setConnStatus(foundation::kConnStatusReady);
    ASSERT_NO_FATAL_FAILURE(confirmLogOut(*screen, [&] { c().setConnStatus(state); }));
    EXPECT_EQ(shownScreen(), conversations::mainViewController::current().get());
    EXPECT_FALSE(foundation::UserDefaults::userIsExit());
  }
  // Back to ready for five seconds, so a log-out that was merely postponed would go out and be
  // caught by the last check.
  c().setConnStatus(foundation::kConnStatusReady);
  platform::VirtualTime::advance(5);
  EXPECT_TRUE(im().received(23).empty());
}

}  // namespace
}  // namespace session::testing
