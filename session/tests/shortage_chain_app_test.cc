// The shortage chain as the launch installs it: the grid opens the business
// module on the tab's own stack; its rows 缺断货通知 and 缺断货考核通知申诉
// raise the portal's refresh flag and push the notices' categories and the
// assessment weeks, 缺断货考核通知审批 pushes the appeal approval.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/uvarlo_config.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/storetasks/manager/shortage_approval.h"
#include "subapps/business/storetasks/manager/shortage_categories.h"
#include "subapps/business/storetasks/manager/shortage_weeks.h"

namespace session::testing {
namespace {

using ShortageChainAppTest = MainTabsTest;

TEST_F(ShortageChainAppTest, TheBusinessRowsOpenTheChainsScreens) {
  showMainTabs();
  const auto me = static_cast<std::size_t>(foundation::uVarloConfig::getConfig().myIndex());
  auto* stack = tabStack(me);
  ASSERT_NE(stack, nullptr);
  struct Case {
    std::size_t row;
    const char* screen;
    std::int64_t flag;
  };
  for (const Case& c : {Case{6, business::VeskBusiness_OutOfStoreViewController::kClassName, 1},
                        Case{8, business::VeskShortageByWeeklyViewController::kClassName, 1},
                        Case{9, business::VeskAgreeRefuseViewController::kClassName, 0}}) {
    SCOPED_TRACE(c.row);
    business::BusinessPortalDelegate::shareInstance().setRefresh(0);
    const auto app = gridApp(133, "业务", "KTWBusinessMainViewController");
    ASSERT_TRUE(apps::openAppPage(*stack->topViewController(), app));
    driver_.waitForAnimations();
    auto* table = dynamic_cast<ui::TableView*>(driver_.findByClass("UITableView"));
    ASSERT_NE(table, nullptr);
    table->scrollToRow({0, c.row}, ui::TableViewScrollPosition::Middle, false);
    driver_.settle();
    ui::TableViewCell* row = table->cellForRow({0, c.row});
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(driver_.tap(*row));
    driver_.waitForAnimations();
    EXPECT_STREQ(stack->topViewController()->className(), c.screen);
    EXPECT_EQ(business::BusinessPortalDelegate::shareInstance().refresh(), c.flag);
    stack->popToRootViewController(false);
    driver_.waitForAnimations();
  }
  business::BusinessPortalDelegate::shareInstance().setRefresh(0);
}

}  // namespace
}  // namespace session::testing
