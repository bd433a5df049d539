// The news centre as the launch installs it: the grid's news app pushes the
// centre's root on the grid's own stack, and the shell can open the slide
// container by name.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "session/tests/session_test_env.h"
#include "subapps/news/centre/root_screens.h"

namespace session::testing {
namespace {

class NewsAppTest : public SessionTest {};

TEST_F(NewsAppTest, TheLaunchPutsTheNewsRootOnTheGrid) {
  ApplicationManager::getManager().callWhenAppLaunch();
  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();

  ASSERT_TRUE(apps::isAppPagePresent("VeskMainViewController"));
  EXPECT_TRUE(platform::ClassRegistry::shared().contains("LeftSlideViewController"));
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_NE(tabs, nullptr);
  auto* chats = tabs->stackAt(static_cast<std::size_t>(foundation::uVarloConfig::getConfig().conversationIndex()));
  ASSERT_NE(chats, nullptr);
  apps::APPListModel app;
  app.appid = 131;
  app.appname = "新闻资讯";
  app.apppage1 = "VeskMainViewController";
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), app));
  driver_.waitForAnimations();
  auto* root = dynamic_cast<news::VeskMainViewController*>(chats->topViewController());
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(chats->isNavigationBarHidden());
  chats->popViewController(false);
  driver_.waitForAnimations();
  EXPECT_FALSE(chats->isNavigationBarHidden());
}

}  // namespace
}  // namespace session::testing
