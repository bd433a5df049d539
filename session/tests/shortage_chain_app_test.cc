// The shortage notices as the launch installs them: the grid opens the
// business module on the tab's own stack, and its row 缺断货通知 raises the
// portal's refresh flag and pushes the categories screen.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/uvarlo_config.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/storetasks/manager/shortage_categories.h"

namespace session::testing {
namespace {

using ShortageChainAppTest = MainTabsTest;

TEST_F(ShortageChainAppTest, TheBusinessRowOpensTheCategoriesWithTheFlagRaised) {
  showMainTabs();
  const auto me = static_cast<std::size_t>(foundation::uVarloConfig::getConfig().myIndex());
  auto* stack = tabStack(me);
  ASSERT_NE(stack, nullptr);
  business::BusinessPortalDelegate::shareInstance().setRefresh(0);
  const auto app = gridApp(133, "业务", "KTWBusinessMainViewController");
  ASSERT_TRUE(apps::openAppPage(*stack->topViewController(), app));
  driver_.waitForAnimations();
  auto* table = dynamic_cast<ui::TableView*>(driver_.findByClass("UITableView"));
  ASSERT_NE(table, nullptr);
  ui::TableViewCell* row = table->cellForRow({0, 6});
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(driver_.tap(*row));
  driver_.waitForAnimations();
  EXPECT_STREQ(stack->topViewController()->className(), business::VeskBusiness_OutOfStoreViewController::kClassName);
  EXPECT_EQ(business::BusinessPortalDelegate::shareInstance().refresh(), 1);
  stack->popToRootViewController(false);
  driver_.waitForAnimations();
  business::BusinessPortalDelegate::shareInstance().setRefresh(0);
}

}  // namespace
}  // namespace session::testing
