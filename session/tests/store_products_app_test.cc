// The store menu's new-product row as the launch installs it: row 2 opens
// the choice on the me tab's stack, its second row the new-model form, and
// the form's brand button the brand picker there.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/uvarlo_config.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/storetasks/clerk/brand_picker.h"
#include "subapps/business/storetasks/clerk/new_product_report.h"

namespace session::testing {
namespace {

using StoreProductsAppTest = MainTabsTest;

TEST_F(StoreProductsAppTest, TheStoreMenusThirdRowLeadsToTheNewModelFormAndItsBrands) {
  showMainTabs();
  const auto me = static_cast<std::size_t>(foundation::uVarloConfig::getConfig().myIndex());
  auto* stack = tabStack(me);
  ASSERT_NE(stack, nullptr);
  ASSERT_TRUE(apps::openAppPage(*stack->topViewController(), gridApp(132, "门店缺断货", "KTWStoreMainViewController")));
  driver_.waitForAnimations();
  auto* menu = dynamic_cast<ui::TableView*>(driver_.findByClass("UITableView"));
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->cellForRow({0, 2}), nullptr);
  ASSERT_TRUE(driver_.tap(*menu->cellForRow({0, 2})));
  driver_.waitForAnimations();
  auto* choice = dynamic_cast<business::VeskStore_NewProductCallViewController*>(stack->topViewController());
  ASSERT_NE(choice, nullptr);
  ASSERT_NE(choice->tableView().cellForRow({0, 1}), nullptr);
  ASSERT_TRUE(driver_.tap(*choice->tableView().cellForRow({0, 1})));
  driver_.waitForAnimations();
  auto* form = dynamic_cast<business::VeskStore_NewProductInformationAeraViewController*>(stack->topViewController());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->titleStr(), "新型号");
  ASSERT_NE(form->brandButton(), nullptr);
  ASSERT_TRUE(driver_.tap(*form->brandButton()));
  driver_.waitForAnimations();
  EXPECT_NE(dynamic_cast<business::VeskStore_ChooseClassifyViewController*>(stack->topViewController()), nullptr);
  stack->popToRootViewController(false);
  driver_.waitForAnimations();
}

}  // namespace
}  // namespace session::testing
