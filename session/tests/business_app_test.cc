// The business sub-app as the launch installs it: the grid can open its
// staff-home app, which comes up over the tabs in the sub-app's own
// container and leaves by its 返回; single bar buttons of the messenger's
// screens sit behind the app-wide spacer.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/uvarlo_config.h"
#include "session/tests/session_test_env.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace session::testing {
namespace {

class BusinessAppTest : public SessionTest {
 protected:
  // The controller shown over the window's root, or null.
  ui::ViewController* visiblePresented() const {
    ui::ViewController* presented = nullptr;
    for (auto* vc = window_->rootViewController().get(); vc && vc->presentedViewController();) {
      presented = vc = vc->presentedViewController();
    }
    return presented;
  }
};

TEST_F(BusinessAppTest, TheLaunchPutsTheStaffHomeOnTheGridAndTheSpacerOnEveryBar) {
  ApplicationManager::getManager().callWhenAppLaunch();
  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();

  ui::NavigationItem messengerItem;
  auto done = ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Plain, nullptr);
  messengerItem.setRightBarButtonItem(done);
  ASSERT_EQ(messengerItem.rightBarButtonItems().size(), 2u);
  EXPECT_EQ(messengerItem.rightBarButtonItems()[0]->width(), business::barSpacer(business::kRightItemSpacer)->width());
  EXPECT_EQ(messengerItem.rightBarButtonItem(), done);

  ASSERT_TRUE(apps::isAppPagePresent("KTWMainViewController"));
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_NE(tabs, nullptr);
  auto* chats = tabs->stackAt(static_cast<std::size_t>(foundation::uVarloConfig::getConfig().conversationIndex()));
  ASSERT_NE(chats, nullptr);
  apps::APPListModel app;
  app.appid = 130;
  app.appname = "企业应用";
  app.apppage1 = "KTWMainViewController";
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), app));
  driver_.waitForAnimations();
  auto* container = dynamic_cast<business::KTWRootNavigationController*>(visiblePresented());
  ASSERT_NE(container, nullptr);
  auto* home = dynamic_cast<business::KTWMainViewController*>(container->topViewController());
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(container->navigationBar().barTintColor().has_value());
  home->backAction();
  driver_.waitForAnimations();
  EXPECT_EQ(visiblePresented(), nullptr);
}

}  // namespace
}  // namespace session::testing
