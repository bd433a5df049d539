// The sales tasks as the launch installs them: the business module's rows
// 0, 1 and 3 open the store tasks, the split records and the category
// tasks on the tab's own stack, the store module's row 1 the clerk's own
// tasks, and a task detail's back returns to its list over the real stack.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/uvarlo_config.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/storetasks/manager/sales_task_lists.h"

namespace session::testing {
namespace {

using SalesTasksAppTest = MainTabsTest;

TEST_F(SalesTasksAppTest, TheModuleRowsOpenTheSalesTaskListsAndADetailGoesBackToItsList) {
  showMainTabs();
  const auto me = static_cast<std::size_t>(foundation::uVarloConfig::getConfig().myIndex());
  auto* stack = tabStack(me);
  ASSERT_NE(stack, nullptr);
  const struct {
    apps::APPListModel app;
    std::size_t row;
    const char* opened;
  } rows[] = {{gridApp(133, "业务", "KTWBusinessMainViewController"), 0, "VeskBusiness_StoretaskViewController"},
              {gridApp(133, "业务", "KTWBusinessMainViewController"), 1, "VeskBusiness_SplittaskViewController"},
              {gridApp(133, "业务", "KTWBusinessMainViewController"), 3, "VeskBusiness_ZGStoretaskViewController"},
              {gridApp(132, "门店缺断货", "KTWStoreMainViewController"), 1, "VeskStore_SaletaskViewController"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.opened);
    ASSERT_TRUE(apps::openAppPage(*stack->topViewController(), r.app));
    driver_.waitForAnimations();
    auto* table = dynamic_cast<ui::TableView*>(driver_.findByClass("UITableView"));
    ASSERT_NE(table, nullptr);
    ui::TableViewCell* row = table->cellForRow({0, r.row});
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(driver_.tap(*row));
    driver_.waitForAnimations();
    ui::ViewController* list = stack->topViewController();
    EXPECT_STREQ(list->className(), r.opened);
    if (r.row == 3) {
      // [grid, menu, list, detail]: the detail's back lands on the list.
      auto detail = std::make_shared<business::VeskBusiness_ZGStoretaskDetailViewController>();
      stack->pushViewController(detail, false);
      driver_.waitForAnimations();
      detail->returnBack();
      driver_.waitForAnimations();
      EXPECT_EQ(stack->topViewController(), list);
    }
    stack->popToRootViewController(false);
    driver_.waitForAnimations();
  }
}

}  // namespace
}  // namespace session::testing
