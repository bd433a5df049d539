// The employee sales report on real pages from a loopback server: its two
// pages and their dots, the menu's pages with their signed addresses, and
// the employee-sales page's way back.
#include "subapps/business/report/report_screens.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/window.h"
#include "subapps/business/web/tests/screen_fixture.h"
#include "testpeer/peer_web_pages.h"

namespace business {
namespace {

namespace ui = platform::ui;

class ReportScreensTest : public testing::WebScreenTest {
 protected:
  void SetUp() override {
    testing::WebScreenTest::SetUp();
    for (const char* path : {"/VaxoPay/summary", "/VaxoPay/param", "/report/employee_sale"}) {
      page(path, std::string("<title>V</title><script>function go(l) { location.href = l; }</script>") + path);
    }
  }
  static int verdict(ui::WebView* view) {
    return testpeer::checkSignedPageAddress(view->currentURL(), testpeer::WebPageKeys(), platform::wallNow());
  }
};

TEST_F(ReportScreensTest, TheDotsFollowThePagesAndTheMenuOpensSignedPages) {
  auto report = push(std::make_shared<KTWVaxoReportViewController>());
  EXPECT_EQ(report->title(), "员工销售报表");
  ASSERT_EQ(report->viewControllers().size(), 2u);
  auto* summary = dynamic_cast<SummaryController*>(report->viewControllers()[0].get());
  ASSERT_NE(summary, nullptr);
  ASSERT_TRUE(shows(summary->webView(), "/VaxoPay/summary"));
  EXPECT_EQ(verdict(summary->webView()), 200);
  EXPECT_EQ(summary->userID, "10086");
  EXPECT_EQ(summary->userName, "员工");
  EXPECT_EQ(report->selectedButton(), report->dot(0));
  EXPECT_FALSE(report->dot(0)->isEnabled());

  report->titleClick(*report->dot(1));
  platform::VirtualTime::runUntil([] { return false; }, 2);
  EXPECT_EQ(report->selectedButton(), report->dot(1));
  EXPECT_TRUE(report->dot(0)->isEnabled());
  EXPECT_EQ(report->showingIndex(), 1);

  auto* menu = dynamic_cast<ReportViewController*>(report->viewControllers()[1].get());
  ASSERT_NE(menu, nullptr);
  (void)menu->view();
  const char* titles[] = {"Vaxo支付", "扫码支付", "分享下单"};
  for (std::size_t row = 0; row < 3; ++row) {
    menu->didSelectRow(*menu->reportTableView(), ui::IndexPath{0, row});
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return nav_->viewControllers().size() == 3; }, 5));
    auto* pageOpened = dynamic_cast<SalesWebPage*>(nav_->topViewController());
    ASSERT_NE(pageOpened, nullptr);
    EXPECT_EQ(pageOpened->title(), titles[row]);
    ASSERT_TRUE(shows(pageOpened->webView(), row == 0 ? "/VaxoPay/param" : "/report/employee_sale"));
    EXPECT_EQ(verdict(pageOpened->webView()), 200) << pageOpened->webView()->currentURL();
    if (row > 0) {
      EXPECT_NE(pageOpened->webView()->currentURL().find("_sales_type=" + std::to_string(row)), std::string::npos);
      EXPECT_NE(pageOpened->webView()->currentURL().find("_device=iOS/9.0/iPhone6/10086"), std::string::npos);
    }
    nav_->popViewController(false);
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return nav_->viewControllers().size() == 2; }, 5));
  }
  EXPECT_EQ(report->viewControllers()[1].get(), menu);  // made once
  nav_->popToRootViewController(false);
  report.reset();
  platform::VirtualTime::settle();
  const auto t = tracked();
  EXPECT_EQ(std::count(t.begin(), t.end(), "131 enter"), 1);
  // (A report of an earlier test may leave late, while this one runs.)
  EXPECT_GE(std::count(t.begin(), t.end(), "131 leave"), 1);
}

TEST_F(ReportScreensTest, OnlyTheExactReturnLinkGoesBackToTheReport) {
  auto report = push(std::make_shared<KTWVaxoReportViewController>());
  report->titleClick(*report->dot(1));
  platform::VirtualTime::runUntil([] { return false; }, 2);
  auto* menu = dynamic_cast<ReportViewController*>(report->viewControllers()[1].get());
  menu->scan("扫码支付", "1");
  platform::VirtualTime::runUntil([] { return false; }, 1);
  auto* scan = dynamic_cast<ScanPayViewController*>(nav_->topViewController());
  ASSERT_NE(scan, nullptr);
  ASSERT_TRUE(shows(scan->webView(), "/report/employee_sale"));
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  scan->webView()->callFunction("go", platform::Array{platform::Value("objc://report/turnBack?x=1")});
  platform::VirtualTime::runUntil([] { return false; }, 1);
  EXPECT_EQ(nav_->topViewController(), scan);
  scan->webView()->callFunction("go", platform::Array{platform::Value("objc://report/turnBack")});
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return nav_->topViewController() == report.get(); }, 5));
  EXPECT_FALSE(nav_->isNavigationBarHidden());
}

}  // namespace
}  // namespace business
