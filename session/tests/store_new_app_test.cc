// The business module's new rows as the launch installs them: row 4 opens
// the coupons, row 5 the price changes, row 7 the new-product reports and
// the last row the customer count on the me tab's stack, whose scan button
// pushes the QR scanner there.
#include <gtest/gtest.h>

#include "apps/ui/scanner_view_controller.h"
#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/uvarlo_config.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/storetasks/customercount/zive_page.h"

namespace session::testing {
namespace {

using StoreNewAppTest = MainTabsTest;

TEST_F(StoreNewAppTest, TheBusinessMenusLastRowOpensTheCustomerCount) {
  showMainTabs();
  const auto me = static_cast<std::size_t>(foundation::uVarloConfig::getConfig().myIndex());
  auto* stack = tabStack(me);
  ASSERT_NE(stack, nullptr);
  ASSERT_TRUE(apps::openAppPage(*stack->topViewController(), gridApp(133, "业务", "KTWBusinessMainViewController")));
  driver_.waitForAnimations();
  auto* table = dynamic_cast<ui::TableView*>(driver_.findByClass("UITableView"));
  ASSERT_NE(table, nullptr);
  for (const auto& [row, opened] : {std::pair{4, "VeskBusiness_ShopManagerViewController"},
                                     std::pair{5, "VeskBusiness_PriceChangedViewController"},
                                     std::pair{7, "VeskBusiness_NewProductViewController"}}) {
    ASSERT_NE(table->cellForRow({0, static_cast<std::size_t>(row)}), nullptr);
    ASSERT_TRUE(driver_.tap(*table->cellForRow({0, static_cast<std::size_t>(row)})));
    driver_.waitForAnimations();
    EXPECT_STREQ(stack->topViewController()->className(), opened);
    stack->popViewController(false);
    driver_.waitForAnimations();
  }
  table->scrollToRow({0, 10}, ui::TableViewScrollPosition::Bottom, false);
  ui::TableViewCell* row = table->cellForRow({0, 10});
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(driver_.tap(*row));
  driver_.waitForAnimations();
  auto* page = dynamic_cast<business::ZiveMainViewController*>(stack->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_NE(driver_.findByText(business::kZiveHint), nullptr);
  // The bar's scan button, as a user taps it.
  ui::View* scan = driver_.findByTagPath("300");
  ASSERT_NE(scan, nullptr);
  ASSERT_TRUE(driver_.tap(*scan));
  driver_.waitForAnimations();
  EXPECT_NE(dynamic_cast<apps::ScannerViewController*>(stack->topViewController()), nullptr);
  stack->popToRootViewController(false);
  driver_.waitForAnimations();
}

}  // namespace
}  // namespace session::testing
