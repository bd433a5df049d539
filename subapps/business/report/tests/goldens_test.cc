// How the sales report looks on the golden phone: the summary with its
// dots, the menu, the Vaxo-pay page and the employee-sales page.
#include <gtest/gtest.h>

#include "platform/device_profile.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "subapps/business/report/report_screens.h"
#include "subapps/business/web/tests/screen_fixture.h"

namespace business {
namespace {

namespace ui = platform::ui;

constexpr char kGoldens[] = "subapps/business/report/tests/goldens/";

class ReportGoldensTest : public testing::WebScreenTest {
 protected:
  void golden(const std::string& name) {
    platform::VirtualTime::runUntil([] { return false; }, 1);
    driver_.waitForAnimations(10);
    driver_.settle();
    const auto result = ui::checkGolden(ui::Window::renderScreen(), std::string(kGoldens) + name + ".png");
    EXPECT_TRUE(result.passed) << result.message;
  }

  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  ui::UIDriver driver_;
};

TEST_F(ReportGoldensTest, TheReportAndItsPages) {
  page("/VaxoPay/summary", "<title>S</title>销售汇总 本月销售额 ¥ 86,400");
  page("/VaxoPay/param", "<title>V</title>Vaxo支付页 本月销售额 ¥ 86,400");
  page("/report/employee_sale", "<title>E</title>员工销售 扫码订单 12 笔");
  auto report = push(std::make_shared<KTWVaxoReportViewController>());
  auto* summary = dynamic_cast<SummaryController*>(report->viewControllers()[0].get());
  ASSERT_TRUE(shows(summary->webView(), "销售汇总"));
  golden("web-report-summary");
  report->titleClick(*report->dot(1));
  golden("web-report-menu");
  auto* menu = dynamic_cast<ReportViewController*>(report->viewControllers()[1].get());
  menu->pushNewString("Vaxo支付");
  platform::VirtualTime::runUntil([] { return false; }, 1);
  auto* vaxo = dynamic_cast<SalesWebPage*>(nav_->topViewController());
  ASSERT_NE(vaxo, nullptr);
  ASSERT_TRUE(shows(vaxo->webView(), "Vaxo支付页"));
  golden("web-report-vaxo");
  nav_->popViewController(false);
  platform::VirtualTime::runUntil([] { return false; }, 1);
  menu->scan("扫码支付", "1");
  platform::VirtualTime::runUntil([] { return false; }, 1);
  auto* scan = dynamic_cast<SalesWebPage*>(nav_->topViewController());
  ASSERT_NE(scan, nullptr);
  ASSERT_TRUE(shows(scan->webView(), "扫码订单"));
  golden("web-report-scan");
}

}  // namespace
}  // namespace business
