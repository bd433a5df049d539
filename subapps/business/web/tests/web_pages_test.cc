// The web-module pages on real documents from a loopback server on the test
// clock: what "Report" answers each page's script, to whom, and what the
// page does to the navigation around it.
#include "subapps/business/web/web_pages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/web/page_signatures.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Value;

// Every answer lands in `got` under the callback's name.
constexpr char kScript[] = R"(<title>Page</title><script>
var got = {};
function keep(name) { window[name] = function(empty, value) { got[name] = empty + '|' + value; }; }
['tok', 'enc', 'sig', 'card'].forEach(keep);
function run(code) { try { code(); got.ran = (got.ran || 0) + 1; } catch (e) { got.error = String(e); } }
</script>)";

class WebPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBundle_ = platform::AppHome::bundleRoot();
    platform::AppHome::setBundleRoot(UVARLO_TEST_SOURCE_ROOT "/resources");
    platform::setDebugLogSink([this](const std::string& line) { log_.push_back(line); });
    for (const char* path : {"/qe-h5/index.html", "/nh-spide-h5/", "/app/index.html", "/manager/index.html", "/jiraexpand/"}) {
      server_.route("GET", path, [](const platform::TestHttpRequest&) {
        return platform::TestHttpResponse::text(200, kScript, "text/html");
      });
    }
    ASSERT_TRUE(server_.start().isOk());
    const Value base("http://127.0.0.1:" + std::to_string(server_.port()));
    platform::Bundle::setInfoOverrides(platform::Dictionary{{kWebPlatformBaseUrlSetting, base},
                                                            {kCostControlBaseUrlSetting, base},
                                                            {kWeekReportBaseUrlSetting, base}});
    connection::conn::getConn().user_code.set("1008601");
  }
  void TearDown() override {
    window_.reset();
    nav_.reset();
    platform::VirtualTime::settle();
    platform::Bundle::setInfoOverrides({});
    platform::setDebugLogSink(nullptr);
    platform::AppHome::setBundleRoot(previousBundle_);
  }

  template <class T>
  std::shared_ptr<T> open() {
    auto page = std::make_shared<T>();
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    nav_->pushViewController(page, false);
    EXPECT_TRUE(platform::VirtualTime::runUntil(
        [&] { return page->webView() && !page->webView()->isLoading() && page->webView()->pageTitle() == "Page"; },
        30));
    return page;
  }

  static std::string js(KTWWebModulePage& page, const std::string& code) {
    return page.webView()->evaluateJavaScript(code);
  }
  bool logged(const std::string& start) const {
    for (const auto& l : log_) {
      if (l.rfind(start, 0) == 0) return true;
    }
    return false;
  }

  platform::ScopedManualClock clock_;
  platform::ScopedTestHome home_;
  platform::HttpTestServer server_;
  std::string previousBundle_;
  std::vector<std::string> log_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<ui::Window> window_;
};

TEST_F(WebPagesTest, CallbacksGetTheAnswerAndTooFewArgumentsGetNothing) {
  foundation::UserDefaults::saveVESKToken("01234567890");  // 11: enciphered
  auto page = open<KTWQualityAssessmentMainViewController>();
  js(*page, "run(function() { Report.getToken('tok'); Report.encrypt('意见', 7, 'enc'); Report.getSign('订单', 'sig');"
            " Report.getToken(); Report.encrypt('x'); Report.getSign('x'); })");
  EXPECT_EQ(js(*page, "got.ran"), "1");
  EXPECT_EQ(js(*page, "got.tok"), "|" + pageCipher("01234567890", "Qa7bC9dE2fG4hJ6k"));
  EXPECT_EQ(js(*page, "got.tok.length"), "33");
  EXPECT_EQ(js(*page, "got.enc"), "|04aa69b52d5b89215109bcca1362bcdc");
  EXPECT_EQ(js(*page, "got.sig"), "|" + bridgeSignature("订单", "Qa7bC9dE2fG4hJ6k", false));
  EXPECT_EQ(js(*page, "Object.keys(got).length"), "4");  // the three answers and "ran"

  foundation::UserDefaults::saveVESKToken("012345678901");  // 12: as stored
  js(*page, "Report.getToken('tok')");
  EXPECT_EQ(js(*page, "got.tok"), "|012345678901");
}

TEST_F(WebPagesTest, AHostileValueArrivesAsOneArgumentAndAnUnknownCallbackIsLogged) {
  auto page = open<KTWVocherMainViewController>();
  // Quote, backslash, line feed and U+2028 in one argument.
  js(*page, R"(Report.getSign("a'\\\"\n\u2028b", 'sig'))");
  EXPECT_EQ(js(*page, "got.sig"), "|" + bridgeSignature("a'\\\"\n\xE2\x80\xA8" "b", "V0UCH3R8K2Q4Z6X1", true));
  EXPECT_EQ(js(*page, "/^\\|[0-9A-F]{40}$/.test(got.sig)"), "true");
  js(*page, "Report.getToken('noSuchFunction')");
  EXPECT_TRUE(logged("异常信息:TypeError"));
}

TEST_F(WebPagesTest, EachPageOffersOnlyItsMethodsAndTheCardKeepsItsBlanks) {
  auto week = open<KTWWeekReportViewController>();
  EXPECT_EQ(js(*week, "typeof Report.turnBack + typeof Report.getToken"), "functionundefined");
  log_.clear();
  js(*week, "Report.getToken('tok')");
  EXPECT_TRUE(logged("异常信息:TypeError"));

  auto cost = open<KTWCostControlViewController>();
  js(*cost, "Report.getToken('card')");
  EXPECT_EQ(js(*cost, "JSON.parse(got.card.slice(1))['empID ']"), "10086");
  EXPECT_EQ(js(*cost, "typeof JSON.parse(got.card.slice(1))['empID']"), "undefined");
  EXPECT_EQ(js(*cost, "typeof Report.encrypt"), "undefined");
}

TEST_F(WebPagesTest, AnotherOriginGetsNoReport) {
  auto page = open<KTWQualityAssessmentMainViewController>();
  page->webView()->loadRequest(server_.localhostUrl("/qe-h5/index.html"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !page->webView()->isLoading(); }, 30));
  EXPECT_NE(page->webView()->documentOrigin(), page->bridgeOrigin());
  EXPECT_EQ(js(*page, "typeof Report"), "undefined");
}

TEST_F(WebPagesTest, TurnBackPopsToTheRootNextTurnAndSwipeBackComesBack) {
  auto page = open<KTWJiraMainViewController>();
  EXPECT_FALSE(nav_->interactivePopGestureRecognizer().isEnabled());
  js(*page, "Report.turnBack()");
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return nav_->viewControllers().size() == 1; }, 5));
  platform::VirtualTime::advance(1);
  EXPECT_TRUE(nav_->interactivePopGestureRecognizer().isEnabled());
  EXPECT_FALSE(nav_->isNavigationBarHidden());
}

TEST_F(WebPagesTest, OnlyTheQualityPageKeepsTheBarHiddenLeavingAsItsStacksRoot) {
  auto quality = open<KTWQualityAssessmentMainViewController>();
  quality->viewWillDisappear(false);  // over the root: the bar comes back
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  for (bool isQuality : {true, false}) {
    std::shared_ptr<KTWWebModulePage> page;
    if (isQuality) {
      page = std::make_shared<KTWQualityAssessmentMainViewController>();
    } else {
      page = std::make_shared<KTWJiraMainViewController>();
    }
    auto stack = std::make_shared<ui::NavigationController>(page);
    stack->view();
    page->view();
    ASSERT_TRUE(stack->isNavigationBarHidden());
    page->viewWillDisappear(false);
    EXPECT_EQ(stack->isNavigationBarHidden(), isQuality) << page->className();
  }
}

}  // namespace
}  // namespace business
