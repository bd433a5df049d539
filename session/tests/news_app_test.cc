// The news centre as the launch installs it: the grid's news app pushes the
// centre's root on the grid's own stack, and the shell can open the slide
// container by name.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "session/tests/launch_fixture.h"
#include "subapps/news/centre/root_screens.h"

namespace session::testing {
namespace {

using NewsAppTest = MainTabsTest;

TEST_F(NewsAppTest, TheLaunchPutsTheNewsRootOnTheGrid) {
  showMainTabs();

  ASSERT_TRUE(apps::isAppPagePresent("VeskMainViewController"));
  EXPECT_TRUE(platform::ClassRegistry::shared().contains("LeftSlideViewController"));
  auto* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), gridApp(131, "新闻资讯", "VeskMainViewController")));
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
