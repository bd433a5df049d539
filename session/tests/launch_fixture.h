// The launch set-ups the launch tests share:
// - MainTabsTest: the launch's preparation and the main tabs, without a
//   login, for what the grid's apps open from a tab's stack;
// - DelegateLaunchTest: the client launched through its delegate with the
//   build's tabs, logged in against the peer and idle, as the running
//   client starts; its window, notices and dialogs go with the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/app_platform_dao.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/local_notifications.h"
#include "session/app_delegate.h"
#include "session/tests/session_test_env.h"

namespace session::testing {

// The controller presented last over the window's root, or null.
inline ui::ViewController* presentedOver(ui::Window& window) {
  ui::ViewController* presented = nullptr;
  for (auto* vc = window.rootViewController().get(); vc && vc->presentedViewController();) {
    presented = vc = vc->presentedViewController();
  }
  return presented;
}

// A grid app whose page is the screen registered as `page`.
inline apps::APPListModel gridApp(std::int32_t id, const std::string& name, const std::string& page) {
  apps::APPListModel app;
  app.appid = id;
  app.appname = name;
  app.apppage1 = page;
  return app;
}

// The stack of the tab at `position` of the launch's main tabs (null when
// there is none).
inline ui::NavigationController* tabStack(std::size_t position) {
  auto tabs = conversations::TabbarUtil::getTabbarController();
  return tabs ? tabs->stackAt(position) : nullptr;
}

inline std::size_t chatsTab() {
  return static_cast<std::size_t>(foundation::uVarloConfig::getConfig().conversationIndex());
}

class MainTabsTest : public SessionTest {
 protected:
  // The launch prepared and its main tabs shown.
  void showMainTabs() {
    ApplicationManager::getManager().callWhenAppLaunch();
    MainScreenHook::sharedUtil().showMainTabs();
    driver_.settle();
  }
  ui::ViewController* visiblePresented() const { return presentedOver(*window_); }
};

class DelegateLaunchTest : public SessionPeerTest {
 protected:
  ~DelegateLaunchTest() override { MainScreenHook::sharedUtil().setWindow({}); }
  void TearDown() override {
    dismissDialogs();
    platform::LocalNotifications::shared().resetForTesting();
    SessionPeerTest::TearDown();
  }

  // Launched through the delegate, logged in, the login's work done and the
  // screen settled, with the build's tabs.
  void launchThroughDelegate() {
    useBuildTabs();
    platform::Application::shared().setDelegate(delegate_);
    platform::Application::shared().launch();
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(waitLoginThreads());
    ASSERT_TRUE(waitIdle());
    driver_.settle();
  }
  ui::ViewController* visiblePresented() const { return presentedOver(*delegate_->window()); }

  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
};

}  // namespace session::testing
