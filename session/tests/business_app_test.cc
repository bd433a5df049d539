// The business sub-app as the launch installs it: the grid can open its
// staff-home app, which comes up over the tabs in the sub-app's own
// container and leaves by its 返回; single bar buttons of the messenger's
// screens sit behind the app-wide spacer.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "conversations/main_view_controller.h"
#include "platform/local_notifications.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace session::testing {
namespace {

using BusinessAppTest = MainTabsTest;
using BusinessAppLaunchTest = DelegateLaunchTest;

// The grid's entry of the staff-home app.
apps::APPListModel staffHome() { return gridApp(130, "企业应用", "KTWMainViewController"); }

TEST_F(BusinessAppTest, TheLaunchPutsTheStaffHomeOnTheGridAndTheSpacerOnEveryBar) {
  showMainTabs();

  ui::NavigationItem messengerItem;
  auto done = ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Plain, nullptr);
  messengerItem.setRightBarButtonItem(done);
  ASSERT_EQ(messengerItem.rightBarButtonItems().size(), 2u);
  EXPECT_EQ(messengerItem.rightBarButtonItems()[0]->width(), business::barSpacer(business::kRightItemSpacer)->width());
  EXPECT_EQ(messengerItem.rightBarButtonItem(), done);

  ASSERT_TRUE(apps::isAppPagePresent("KTWMainViewController"));
  auto* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), staffHome()));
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

// Leaving the sub-app by its 返回 gives back the tab the user opened it
// from, with the tabs' bar, whichever tab that was, also after a message
// notice tapped while the client ran in the background had shown the chats.
TEST_F(BusinessAppLaunchTest, LeavingTheSubAppShowsTheTabItWasOpenedFrom) {
  ASSERT_NO_FATAL_FAILURE(launchThroughDelegate());
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_NE(tabs, nullptr);
  auto& config = foundation::uVarloConfig::getConfig();
  const auto chats = static_cast<std::size_t>(config.conversationIndex());
  const auto me = static_cast<std::size_t>(config.myIndex());
  const struct {
    const char* way;
    std::size_t position;
    bool noticeFirst;
  } cases[] = {{"from the me tab", me, false},
               {"from the chats tab", chats, false},
               {"from the me tab after a tapped message notice", me, true}};
  const apps::APPListModel app = staffHome();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    if (c.noticeFirst) {
      auto& application = platform::Application::shared();
      auto& notifications = platform::LocalNotifications::shared();
      application.resignActive();
      notifications.deliverRemote(platform::Dictionary{{"aps", platform::Dictionary{{"alert", "王芳: 你好"}}}});
      driver_.settle();
      ASSERT_EQ(notifications.shown().size(), 1u);
      ASSERT_TRUE(notifications.openShown(0));
      ASSERT_TRUE(waitIdle());
      driver_.waitForAnimations();
      ASSERT_EQ(tabs->selectedIndex(), chats);
    }
    ASSERT_NE(tabs->buttonAt(c.position), nullptr);
    ASSERT_TRUE(driver_.tap(*tabs->buttonAt(c.position)));
    driver_.waitForAnimations();
    ASSERT_EQ(tabs->selectedIndex(), c.position);
    auto* stack = tabs->stackAt(c.position);
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(apps::openAppPage(*stack->topViewController(), app));
    driver_.waitForAnimations();
    auto* container = dynamic_cast<business::KTWRootNavigationController*>(visiblePresented());
    ASSERT_NE(container, nullptr);
    auto* home = dynamic_cast<business::KTWMainViewController*>(container->topViewController());
    ASSERT_NE(home, nullptr);
    home->backAction();
    driver_.waitForAnimations();
    driver_.settle();
    EXPECT_EQ(visiblePresented(), nullptr);
    EXPECT_EQ(tabs->selectedIndex(), c.position);
    EXPECT_TRUE(ui::UIDriver::isShown(*stack->topViewController()->view()));
    EXPECT_TRUE(tabs->buttonAt(c.position)->isSelected());
    EXPECT_TRUE(ui::UIDriver::isShown(*tabs->buttonAt(c.position)));
  }
}

}  // namespace
}  // namespace session::testing
