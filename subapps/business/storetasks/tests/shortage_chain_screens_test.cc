// The shortage chain's screens in a window against the peer's shortage
// model over loopback, on the test clock: the business menu's row into the
// categories, the permission code's layouts, brands and models with their
// paging, order and colours, and the refresh flag counted at the peer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/storetasks/install.h"
#include "subapps/business/storetasks/manager/business_menu.h"
#include "subapps/business/storetasks/manager/shortage_categories.h"
#include "subapps/business/storetasks/manager/shortage_lists.h"
#include "subapps/business/storetasks/tests/store_tasks_peer.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Value;

class ShortageChainScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installStoreTasks();
    BusinessPortalDelegate::shareInstance().setRefresh(0);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    driver_.settle();
    BusinessPortalDelegate::shareInstance().setRefresh(0);
  }
  template <class Screen>
  std::shared_ptr<Screen> top() {
    auto* screen = dynamic_cast<Screen*>(nav_->topViewController());
    return screen ? screen->template sharedAs<Screen>() : nullptr;
  }

  // The business menu in the window and its row 6 or 8 tapped.
  template <class Screen>
  std::shared_ptr<Screen> openRow(std::size_t row) {
    auto menu = std::make_shared<KTWBusinessMainViewController>();
    nav_ = std::make_shared<ui::NavigationController>(menu);
    window_->setRootViewController(nav_);
    driver_.waitForAnimations();
    menu->didSelectRow(menu->businessMainTableView(), {0, row});
    driver_.waitForAnimations();
    auto screen = top<Screen>();
    EXPECT_TRUE(screen);
    return screen;
  }
  bool until(const std::function<bool()>& done) { return platform::VirtualTime::runUntil(done, 30); }
  std::size_t sentTo(const std::string& op) const { return peer_.sent(op).size(); }
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  testing::StoreTasksPeer peer_;
  ui::UIDriver driver_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(ShortageChainScreensTest, TheCodePicksLayoutTitleAndCounts) {
  struct Case {
    const char* auth;
    bool bothForms;
    const char* title;
  };
  for (const Case& c : {Case{"11111100", true, "全国各品类缺断货信息"}, Case{"11001110", true, "全国各品类缺断货信息"},
                        Case{"10110100", false, "各品类缺断货信息"}, Case{"10100001", false, "各品类缺断货信息"},
                        Case{"99999999", false, "各品类缺断货信息"}}) {
    SCOPED_TRACE(c.auth);
    peer_.tasks().shortage().setAuth(c.auth);
    auto screen = openRow<VeskBusiness_OutOfStoreViewController>(6);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(until([&] { return screen->outOfStoreArray().size() == 2; }));
    driver_.waitForAnimations();
    EXPECT_EQ(screen->auth(), c.auth);
    EXPECT_TRUE(driver_.findByText(c.title));
    EXPECT_TRUE(driver_.findByText(c.bothForms ? "集采" : "地采"));
    EXPECT_EQ(driver_.findByText("集采") != nullptr, c.bothForms);
    // 冰箱: two central brands, no local one.
    EXPECT_TRUE(driver_.findByText(c.bothForms ? "2个" : "0个"));
  }
}

TEST_F(ShortageChainScreensTest, TheFlagDecidesWhoReloadsOnTheWayBack) {
  const std::string categories = "sapFeedbackApp/getByEmp";
  const std::string brands = "sapFeedbackApp/getByEmpCategoryBuytype";
  const std::string models = "sapFeedbackApp/getByEmpCategoryBuytypeBrand";
  auto screen = openRow<VeskBusiness_OutOfStoreViewController>(6);
  ASSERT_TRUE(until([&] { return screen->outOfStoreArray().size() == 2; }));
  EXPECT_EQ(sentTo(categories), 1u);
  screen->openBrands(0, "集采");
  driver_.waitForAnimations();
  auto brandList = top<VeskBusiness_OutOfStoreBrandViewController>();
  ASSERT_TRUE(brandList);
  ASSERT_TRUE(until([&] { return brandList->rows().size() == 2; }));
  EXPECT_TRUE(driver_.findByText("冰箱各品牌集采缺断货信息"));
  brandList->didSelectRow(brandList->listTableView(), {0, 0});
  driver_.waitForAnimations();
  auto modelList = top<VeskBusiness_OutOfStoreModelViewController>();
  ASSERT_TRUE(modelList);
  ASSERT_TRUE(until([&] { return modelList->rows().size() == 2; }));
  // States 2 and 1 come sorted 1, 2: red then white in the notice flow.
  EXPECT_EQ(modelList->rows()[0]["goodsCode"], Value("100236"));
  EXPECT_TRUE(driver_.findByText("1.海尔冰箱BCD-470"));
  EXPECT_TRUE(driver_.findByText("海尔各型号集采缺断货信息"));
  // Plain backs: 0, and nothing below reloads.
  modelList->goBack();
  driver_.waitForAnimations();
  EXPECT_EQ(BusinessPortalDelegate::shareInstance().refresh(), 0);
  brandList->goBack();
  driver_.waitForAnimations();
  EXPECT_EQ(sentTo(brands), 1u);
  EXPECT_EQ(sentTo(categories), 1u);
  // At 5 (an answer went through) every screen on the way back asks once.
  screen->openBrands(0, "集采");
  driver_.waitForAnimations();
  brandList = top<VeskBusiness_OutOfStoreBrandViewController>();
  ASSERT_TRUE(until([&] { return brandList->rows().size() == 2; }));
  brandList->didSelectRow(brandList->listTableView(), {0, 0});
  driver_.waitForAnimations();
  modelList = top<VeskBusiness_OutOfStoreModelViewController>();
  ASSERT_TRUE(until([&] { return modelList->rows().size() == 2; }));
  chainAnswered();
  modelList->goBack();
  driver_.waitForAnimations();
  ASSERT_TRUE(until([&] { return sentTo(brands) == 3; }));
  brandList->goBack();
  driver_.waitForAnimations();
  ASSERT_TRUE(until([&] { return sentTo(categories) == 2; }));
  EXPECT_EQ(sentTo(models), 2u);
}

TEST_F(ShortageChainScreensTest, BrandsPageUntilTheEndAndSayNoMore) {
  auto screen = openRow<VeskBusiness_OutOfStoreViewController>(6);
  ASSERT_TRUE(until([&] { return screen->outOfStoreArray().size() == 2; }));
  screen->openBrands(0, "集采");
  driver_.waitForAnimations();
  auto brandList = top<VeskBusiness_OutOfStoreBrandViewController>();
  ASSERT_TRUE(until([&] { return brandList->rows().size() == 2; }));
  brandList->loadMore();
  ASSERT_TRUE(until([&] { return !brandList->isRefresh(); }));
  EXPECT_EQ(peer_.sent("sapFeedbackApp/getByEmpCategoryBuytype").back().stringForKey("currentItemNo"), "2");
  EXPECT_TRUE(driver_.findByText("没有更多数据了"));
  driver_.settle();
  brandList->loadMore();  // past the end: the notice again, no request
  EXPECT_EQ(sentTo("sapFeedbackApp/getByEmpCategoryBuytype"), 2u);
  EXPECT_EQ(brandList->rows().size(), 2u);
}

}  // namespace
}  // namespace business
