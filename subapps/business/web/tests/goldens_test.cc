// How the web modules' screens look on the golden phone: each page with a
// page of its own, the portrait after a scan, the article and its menu, the
// share panel, the shop and the outside page, the address entries.
#include <gtest/gtest.h>

#include "platform/device_profile.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/url.h"
#include "subapps/business/web/address_entry.h"
#include "subapps/business/web/monitor_pages.h"
#include "subapps/business/web/opinion_pages.h"
#include "subapps/business/web/shop_page.h"
#include "subapps/business/web/tests/screen_fixture.h"
#include "subapps/business/web/web_pages.h"
#include "subapps/news/fair/share_sheet.h"

namespace business {
namespace {

namespace ui = platform::ui;

// Renders the web screens against a loopback server and compares each whole-screen picture with a
// stored PNG in this folder. A test first gives the server a small document, then pushes the
// screen, waits until the document's text shows and only then calls `golden`, so no picture is
// taken of a half-loaded page. The fixture fixes the device profile and the text measurer, since
// either would change the pixels. Between pictures in one test, `home` empties the stack down to
// its root.
constexpr char kGoldens[] = "subapps/business/web/tests/goldens/";

class WebGoldensTest : public testing::WebScreenTest {
 protected:
  // The server's port is known only at run time, so the three base addresses are built here
  // instead of being fixed in the settings.
  platform::Dictionary moreSettings() const override {
    const platform::Value here("http://127.0.0.1:" + std::to_string(server_.port()));
    return platform::Dictionary{{"webWeekReportBaseUrl", here}, {"webCostControlBaseUrl", here},
                                {"businessServerBaseUrl", here}};
  }
  // Compares the current screen with `<name>.png`. A mismatch is reported with EXPECT, so the test
  // goes on and the remaining pictures are still checked.
  void golden(const std::string& name) {
    // The condition is never true, so this runs a full virtual second. Dialogs and pages pushed
    // just before get their time to appear, and the animations they start are then waited out
    // before rendering.
    platform::VirtualTime::runUntil([] { return false; }, 1);
    driver_.waitForAnimations(10);
    driver_.settle();
    const auto result = ui::checkGolden(ui::Window::renderScreen(), std::string(kGoldens) + name + ".png");
    EXPECT_TRUE(result.passed) << result.message;
  }
  // Pops without animation and settles, so the next picture does not catch the previous screen on
  // its way out.
  void home() {
    nav_->popToRootViewController(false);
    driver_.settle();
  }

  // As fixture members, the profile and the measurer are in force before googletest calls SetUp
  // and stay so until after TearDown. Screens are therefore laid out and measured under them from
  // the start.
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  ui::UIDriver driver_;
};

TEST_F(WebGoldensTest, Pages) {
  page("/montitorApp/index", "<title>A</title>自动化监控 设备在线 128 台");
  page("/access/index", "<title>S</title>系统监控 服务 24 个");
  page("/HOWebApp/RobotMonitoringWeb/", "<title>R</title>机器人首页 EMP卡状态正常");
  // The document carries its own `portrait.scanned`, which writes the scanned text into the
  // paragraph. The second portrait picture thus shows that the scan came through the page's
  // script.
  page("/Portrait/page/param",
       "<title>P</title>智能画像 <p id='r'>等待扫码</p><script>var portrait = { scanned: function(t) {"
       " document.getElementById('r').textContent = '扫描结果: ' + t; } };</script>");
  const struct {
    std::shared_ptr<KTWPlainWebPage> screen;
    const char* name;
  } pages[] = {{std::make_shared<KTWAutomationMonitorViewController>(), "web-automation"},
               {std::make_shared<KTWSystemsMonitoringMainViewController>(), "web-system"},
               {std::make_shared<KTWEmpRobotViewController>(), "web-robot"}};
  for (const auto& p : pages) {
    push(p.screen);
    ASSERT_TRUE(shows(p.screen->webView(), ""));
    golden(p.name);
    home();
  }
  auto portrait = push(std::make_shared<KTWIntelligentPortraitViewController>());
  ASSERT_TRUE(shows(portrait->webView(), "等待扫码"));
  golden("web-portrait");
  portrait->scanWithCallBack("portrait.scanned");
  platform::VirtualTime::runUntil([] { return false; }, 1);
  // No camera is involved: the test hands the code to the portrait page as if the scanner on top
  // had found it, then pops that scanner itself. The page ends up showing "扫描结果: 门店A12-客户0086".
  portrait->barcodeFound(*nav_->topViewController(), "门店A12-客户0086");
  nav_->popViewController(false);
  ASSERT_TRUE(shows(portrait->webView(), "扫描结果"));
  golden("web-portrait-scan");
  home();

  auto voucher = push(std::make_shared<KTWVocherURLViewController>());
  golden("web-voucher-entry");
  home();
  auto jira = push(std::make_shared<KTWJiraUrlViewController>());
  jira->urlText()->setText("http://jira.example/browse/VX-12");
  jira->buttonClick();
  golden("web-jira-confirm");
  // Button 0 is "取消", so the confirmation closes without opening the address and `home` finds no
  // dialog left over.
  ui::visibleDialogs().back()->pressButton(0);
  home();
}

TEST_F(WebGoldensTest, BridgePages) {
  const struct {
    const char* path;
    const char* className;
    const char* name;
  } pages[] = {{"/manager/index.html", "KTWWeekReportViewController", "web-week"},
               {"/app/index.html", "KTWCostControlViewController", "web-cost"},
               {"/qe-h5/index.html", "KTWQualityAssessmentMainViewController", "web-quality"},
               {"/nh-spide-h5/", "KTWVocherMainViewController", "web-voucher"},
               {"/zelt-pr-h5/", "KTWPersonalReportMainViewController", "web-personal"},
               {"/jiraexpand/", "KTWJiraMainViewController", "web-issues"}};
  for (const auto& p : pages) {
    // The picture's name is part of the document, for example "web-week 模块页". A class that opened
    // another module's path would miss the expected text or show the wrong name.
    page(p.path, std::string("<title>M</title>") + p.name + " 模块页");
    auto screen = push(makeWebModulePage(p.className));
    ASSERT_TRUE(shows(screen->webView(), "模块页")) << p.name;
    golden(p.name);
    home();
  }
}

TEST_F(WebGoldensTest, OpinionArticleAndShare) {
  page("/opinionSituation/param", "<title>O</title>舆情 今日舆情 3 条");
  page("/article/1", "<title>N</title>门店客流分析 本周门店客流同比上升12%。");
  auto opinion = push(std::make_shared<YuQinH5Controller>());
  ASSERT_TRUE(shows(opinion->webView(), "今日舆情"));
  golden("web-opinion");
  auto article = std::make_shared<YuQingThirdPartyViewController>();
  // The article screen takes its data as percent-escaped JSON. The raw literal is interrupted for
  // `base_`, because the article's address needs the run-time port.
  article->dataJsonString = platform::percentEscape(
      R"({"title":"门店客流分析","media":"舆情监测","url":")" + base_ + R"(/article/1"})", platform::PercentSet::LegacyUrl);
  push(article);
  ASSERT_TRUE(shows(article->webView(), "本周门店客流"));
  golden("web-article");
  article->showMenuTable();
  golden("web-article-menu");
  // The menu is closed first so that the next picture holds the share panel alone over the
  // article.
  article->hideMenu();
  article->shareWithUM();
  golden("web-article-share");
}

TEST_F(WebGoldensTest, ShopAndOutsidePage) {
  page("/mobileSeller/index.html", "<title>S</title>我的小店 店主 10086");
  page("/outside", "<title>O</title>品牌官网 外部页面");
  auto shop = push(std::make_shared<KTWMyShopMainViewController>());
  ASSERT_TRUE(shows(shop->webView(), "店主"));
  golden("web-shop");
  auto outside = std::make_shared<ThirdPartyViewController>();
  outside->naviTitle = "品牌官网";
  outside->naviColor = "#e53935";
  outside->loadURL = base_ + "/outside";
  // The outside page is presented over the shop, not pushed, so it brings its own header, drawn
  // from the title and colour set above.
  shop->presentViewController(outside, false);
  ASSERT_TRUE(shows(outside->webView(), "外部页面"));
  golden("web-shop-outside");
}

}  // namespace
}  // namespace business
