// The store tasks as the launch installs them: the grid opens the store
// and business modules on the tab's own stack, and their rows push the
// clerk's reports and the manager's receipts.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/uvarlo_config.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/storetasks/clerk/feedback_screens.h"
#include "subapps/business/storetasks/clerk/store_menu.h"
#include "subapps/business/storetasks/manager/business_menu.h"
#include "subapps/business/storetasks/manager/receipt_screens.h"

namespace session::testing {
namespace {

using StoreTasksAppTest = MainTabsTest;

// Opens the store and business modules from the grid in turn and follows one row of each to its
// report list. Both run on the me tab's own navigation stack, so each step is checked by looking
// at the top controller after the animations end. Every round has to return to the root, because
// the next one starts from the grid.
TEST_F(StoreTasksAppTest, TheGridOpensBothModulesAndTheirRowsOpenTheReportLists) {
  showMainTabs();
  const auto me = static_cast<std::size_t>(foundation::uVarloConfig::getConfig().myIndex());
  auto* stack = tabStack(me);
  ASSERT_NE(stack, nullptr);
  const struct {
    apps::APPListModel app;
    std::size_t row;
    const char* opened;
  } modules[] = {{gridApp(132, "门店缺断货", "KTWStoreMainViewController"), 0, "VeskStore_FeedbackViewController"},
                 {gridApp(133, "业务", "KTWBusinessMainViewController"), 2, "VeskBusiness_FeedbackViewController"}};
  for (const auto& m : modules) {
    SCOPED_TRACE(m.app.appname);
    ASSERT_TRUE(apps::isAppPagePresent(m.app.apppage1));
    // Kept so that a push can be told apart from a call that reported success but left the grid on
    // top.
    ui::ViewController* grid = stack->topViewController();
    ASSERT_TRUE(apps::openAppPage(*grid, m.app));
    driver_.waitForAnimations();
    ui::ViewController* menu = stack->topViewController();
    ASSERT_NE(menu, grid);
    // The page name in the app model doubles as the class name of the controller that must open.
    EXPECT_STREQ(menu->className(), m.app.apppage1.c_str());
    auto* table = dynamic_cast<ui::TableView*>(driver_.findByClass("UITableView"));
    ASSERT_NE(table, nullptr);
    ui::TableViewCell* row = table->cellForRow({0, m.row});
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(driver_.tap(*row));
    driver_.waitForAnimations();
    EXPECT_STREQ(stack->topViewController()->className(), m.opened);
    stack->popToRootViewController(false);
    driver_.waitForAnimations();
  }
}

}  // namespace
}  // namespace session::testing
