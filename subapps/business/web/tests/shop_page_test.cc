// My shop over TLS from a loopback server on the test clock: the signed
// address and the user agent the server sees, the share and open links,
// the external page and the way back, and the reconnect alert.
#include "subapps/business/web/shop_page.h"

#include <gtest/gtest.h>

#include "foundation/user_defaults.h"
#include "platform/ui/alert.h"
#include "platform/ui/web_page.h"
#include "platform/url.h"
#include "subapps/business/web/monitor_pages.h"
#include "subapps/business/web/tests/screen_fixture.h"
#include "subapps/news/fair/share_sheet.h"
#include "testpeer/peer_web_pages.h"

namespace business {
namespace {

namespace ui = platform::ui;

constexpr char kShopPage[] = R"(<title>S</title><script>
var shared = 0;
function shareCallback() { shared++; document.getElementById('n').textContent = '已分享' + shared; }
function go(link) { location.href = link; }
</script><p id='n'>小店首页</p>)";

class ShopPageTest : public testing::WebScreenTest {
 protected:
  platform::Dictionary moreSettings() const override {
    return platform::Dictionary{{"webShopBaseUrl", platform::Value(shop_.url("").substr(0, shop_.url("").size()))},
                                {"shopBrandMarker", platform::Value("维斯克")},
                                {"shopBranchMarker", platform::Value("分公司")},
                                {"shopSecondBrandMarker", platform::Value("瓦克")},
                                {"shopWeChatAppId3", platform::Value("wx3333")},
                                // The page's client trusts the loopback server's CA by the setting.
                                {"webPagesCaFile", platform::Value(platform::HttpTestServer::trustedCaFile())}};
  }
  void SetUp() override {
    shop_.route("GET", "/mobileSeller/index.html", [this](const platform::TestHttpRequest& r) {
      std::lock_guard<std::mutex> lock(mu_);
      agents_.push_back(r.headers.value("User-Agent"));
      return platform::TestHttpResponse::text(200, kShopPage, "text/html; charset=utf-8");
    });
    shop_.route("GET", "/", [](const platform::TestHttpRequest& r) {
      return platform::TestHttpResponse::text(200, std::string("<title>E</title>入口 ") + r.query, "text/html; charset=utf-8");
    });
    ASSERT_TRUE(shop_.start().isOk());
    testing::WebScreenTest::SetUp();
    // What the launch does once (installWebModules).
    applyWebPagesCaFile();
    page("/outside", "<title>O</title>外部页面");
  }
  void TearDown() override {
    testing::WebScreenTest::TearDown();
    (void)platform::ui::webHttpClient().setExtraCaFile("");
  }
  std::shared_ptr<KTWMyShopMainViewController> open() {
    auto shop = push(std::make_shared<KTWMyShopMainViewController>());
    EXPECT_TRUE(shows(shop->webView(), "小店首页"));
    return shop;
  }
  static void go(KTWMyShopMainViewController& shop, const std::string& link) {
    shop.webView()->callFunction("go", platform::Array{platform::Value(link)});
    platform::VirtualTime::runUntil([] { return false; }, 0.5);
  }
  // What the shop presented (its navigation stack presents for it).
  ui::ViewController* presented() const {
    return nav_->presentedViewController() ? nav_->presentedViewController()
                                           : nav_->topViewController()->presentedViewController();
  }
  fair::ActionSheetView* panel() const {
    for (const auto& v : window_->subviews()) {
      if (auto* sheet = dynamic_cast<fair::ActionSheetView*>(v.get())) return sheet;
    }
    return nullptr;
  }

  platform::HttpTestServer shop_{platform::HttpTestServer::Tls::Trusted};
  std::vector<std::string> agents_;
};

TEST_F(ShopPageTest, TheSignedShopLoadsOverTlsWithTheAgentSuffixAndTheLogKeepsNoSignature) {
  auto shop = open();
  EXPECT_EQ(shop->title(), "我的小店");
  EXPECT_EQ(testpeer::checkSignedPageAddress(shop->url, testpeer::WebPageKeys(), platform::wallNow()), 200);
  {
    std::lock_guard<std::mutex> lock(mu_);
    ASSERT_FALSE(agents_.empty());
    EXPECT_TRUE(agents_.back().ends_with("/WDiOS")) << agents_.back();
    EXPECT_FALSE(agents_.back().ends_with("/WDiOS/WDiOS"));
  }
  const std::string sign = shop->url.substr(shop->url.rfind('/') + 1);
  EXPECT_TRUE(logged("收到消息"));
  EXPECT_FALSE(logged(sign));
  nav_->popToRootViewController(false);
  shop.reset();
  platform::VirtualTime::settle();
  const auto t = tracked();
  EXPECT_NE(std::find(t.begin(), t.end(), "121 enter"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "121 leave"), t.end());
}

TEST_F(ShopPageTest, OneShareAtATimeAndAPanelClosedUnchosenLetsTheNextOneThrough) {
  auto shop = open();
  const std::string link = "objc://jsShare/店铺&$二&$" + base_ + "/outside&$" + base_ + "/none.png";
  const std::size_t loads = shop->webView()->loads().size();
  go(*shop, link);
  EXPECT_TRUE(shop->isShareing);
  fair::ActionSheetView* first = panel();
  ASSERT_NE(first, nullptr);
  go(*shop, link);  // dropped while the first is prepared
  EXPECT_EQ(shop->webView()->loads().size(), loads);
  first->tappedCancel();
  EXPECT_FALSE(shop->isShareing);
  platform::VirtualTime::runUntil([&] { return panel() == nullptr; }, 2);

  go(*shop, link);
  ASSERT_NE(panel(), nullptr);
  auto* chat = dynamic_cast<ui::Button*>(panel()->viewWithTag(fair::ActionSheetView::kGridTagBase + 1));
  ASSERT_NE(chat, nullptr);
  panel()->BtnClick(*chat);
  auto& kit = ui::ShareKit::shared();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !kit.shares().empty(); }, 10));
  EXPECT_EQ(kit.shares().back().platform, ui::SharePlatform::WeChatTimeline);
  EXPECT_EQ(kit.shares().back().title, "店铺");
  EXPECT_EQ(kit.shares().back().description, "店铺");
  EXPECT_EQ(kit.shares().back().webpageUrl, base_ + "/outside");
  EXPECT_FALSE(shop->isShareing);
  EXPECT_TRUE(shows(shop->webView(), "已分享1"));
  EXPECT_EQ(kit.appIdOf(ui::SharePlatform::WeChatSession), "wx3333");  // no department: the third account
}

TEST_F(ShopPageTest, TheDepartmentChoosesTheWeChatAccount) {
  EXPECT_EQ(BTAppManager::appIdIndexOf("华北维斯克门店"), 1);
  EXPECT_EQ(BTAppManager::appIdIndexOf("上海分公司"), 1);
  EXPECT_EQ(BTAppManager::appIdIndexOf("瓦克旗舰店"), 2);
  EXPECT_EQ(BTAppManager::appIdIndexOf(""), 3);
}

TEST_F(ShopPageTest, OnlyWebAddressesOpenAndClosingThemBringsTheEntryBackOnce) {
  auto shop = open();
  for (const std::string& bad : {std::string("objc://jsOpenNewURL/标题&$#ff0000&$file:///etc/passwd"), "objc://jsOpenNewURL/" + base_ + "/outside"}) {
    go(*shop, bad);
    EXPECT_EQ(presented(), nullptr) << bad;
  }
  go(*shop, "objc://jsOpenNewURL/外部&$不是颜色&$" + base_ + "/outside");
  auto* outside = dynamic_cast<ThirdPartyViewController*>(presented());
  ASSERT_NE(outside, nullptr);
  EXPECT_TRUE(shows(outside->webView(), "外部页面"));
  EXPECT_EQ(outside->header()->backgroundColor(), ui::Color::whiteColor());
  EXPECT_EQ(foundation::UserDefaults::getStringValueForKey("ThirdPartyBack").stringValue(), "YES");
  outside->dismissBackView();
  ASSERT_TRUE(shows(shop->webView(), "入口 qd=app_ios"));
  EXPECT_EQ(foundation::UserDefaults::getStringValueForKey("ThirdPartyBack").stringValue(), "NO");
  const std::size_t loads = shop->webView()->loads().size();
  shop->viewWillAppear(false);
  EXPECT_EQ(shop->webView()->loads().size(), loads);
}

TEST_F(ShopPageTest, ACancelledLoadIsIgnoredAndAnyOtherFailureOffersToReconnect) {
  auto shop = open();
  shop->didFailLoad(*shop->webView(), platform::Status::error(platform::Status::Code::Cancelled, "cancelled"));
  EXPECT_TRUE(ui::visibleDialogs().empty());
  shop->didFailLoad(*shop->webView(), platform::Status::ioError("refused"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return !ui::visibleDialogs().empty(); }, 5));
  EXPECT_EQ(shop->webView()->superview(), nullptr);
  ui::Dialog* alert = ui::visibleDialogs().back();
  EXPECT_EQ(alert->dialogMessage(), "连接失败,请点击重新连接");
  EXPECT_EQ(alert->dialogButtonTitles(), (std::vector<std::string>{"取消", "确定"}));
  const std::size_t loads = shop->webView()->loads().size();
  alert->pressButton(1);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return shop->webView()->loads().size() > loads; }, 5));
  EXPECT_EQ(shop->webView()->superview(), shop->view().get());
}

}  // namespace
}  // namespace business
