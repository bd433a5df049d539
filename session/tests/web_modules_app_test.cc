// The web modules as the launch installs them: every page is there by its
// class name, and a grid tile opens the sales report and my shop on the
// tab's own stack, against the peer's pages (the signed summary, the shop
// over TLS, trusted by the CA file the launch applied, seeing the user
// agent's suffix).
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/ui/web_view.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/report/report_screens.h"
#include "subapps/business/web/monitor_pages.h"
#include "subapps/business/web/shop_page.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_web_pages.h"

namespace session::testing {
namespace {

class WebModulesAppTest : public MainTabsTest {
 protected:
  void SetUp() override {
    MainTabsTest::SetUp();
    // The test keys the peer signs with.
    const testpeer::WebPageKeys keys;
    foundation::testing::writePlist(platform::AppHome::bundleRoot() + "/Secrets.plist",
                                    platform::Dictionary{{"webPortraitSigningKey", keys.portrait},
                                                         {"webShopSigningKey", keys.shop}});
    ASSERT_TRUE(http_.start().isOk());
    pages_.install(http_);
    pages_.serveOn(shop_, "https");
    ASSERT_TRUE(shop_.start().isOk());
    const std::string base = "http://127.0.0.1:" + std::to_string(http_.port()) + "/";
    platform::Bundle::setInfoOverrides(platform::Dictionary{
        {business::kVaxoPayBaseUrlSetting, base},
        {business::kShopBaseUrlSetting, "https://127.0.0.1:" + std::to_string(shop_.port()) + "/shop"},
        {business::kWebPagesCaFileSetting, platform::HttpTestServer::trustedCaFile()}});
  }
  void TearDown() override {
    if (auto* stack = tabStack(chatsTab())) stack->popToRootViewController(false);
    driver_.settle();
    platform::Bundle::setInfoOverrides({});
    (void)ui::webHttpClient().setExtraCaFile("");
    MainTabsTest::TearDown();
  }
  // What the grid's tile opens, on the tab's own stack.
  ui::ViewController* openTile(ui::NavigationController& stack, const apps::APPListModel& tile) {
    EXPECT_TRUE(apps::openAppPage(*stack.topViewController(), tile));
    driver_.waitForAnimations();
    return stack.topViewController();
  }
  bool shows(ui::WebView* view, const std::string& text) {
    return platform::VirtualTime::runUntil(
        [&] { return view && !view->isLoading() && view->visibleText().find(text) != std::string::npos; }, 40);
  }

  testpeer::PeerHttp http_;
  platform::HttpTestServer shop_{platform::HttpTestServer::Tls::Trusted};
  testpeer::PeerWebPages pages_;
};

TEST_F(WebModulesAppTest, TheGridOpensTheReportAndTheShopFromTheirTiles) {
  showMainTabs();
  for (const char* page : {"KTWAutomationMonitorViewController", "KTWSystemsMonitoringMainViewController",
                           "KTWEmpRobotViewController", "KTWIntelligentPortraitViewController",
                           "KTWVocherURLViewController", "KTWJiraUrlViewController", "YuQinH5Controller",
                           "KTWVaxoReportViewController", "KTWMyShopMainViewController", "KTWWeekReportViewController"}) {
    EXPECT_TRUE(apps::isAppPagePresent(page)) << page;
  }
  auto* stack = tabStack(chatsTab());
  ASSERT_NE(stack, nullptr);
  auto* report = dynamic_cast<business::KTWVaxoReportViewController*>(
      openTile(*stack, gridApp(9131, "销售报表", business::KTWVaxoReportViewController::kClassName)));
  ASSERT_NE(report, nullptr);
  auto* summary = dynamic_cast<business::SummaryController*>(report->viewControllers().front().get());
  ASSERT_TRUE(shows(summary->webView(), "签名有效"));
  stack->popViewController(false);
  driver_.settle();

  auto* shop = dynamic_cast<business::KTWMyShopMainViewController*>(
      openTile(*stack, gridApp(9121, "我的小店", business::KTWMyShopMainViewController::kClassName)));
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shows(shop->webView(), "标识 WDiOS"));
  EXPECT_EQ(shop->webView()->documentOrigin(), "https://127.0.0.1:" + std::to_string(shop_.port()));
}

}  // namespace
}  // namespace session::testing
