// The plain web page: the scheme rule, back past a scan, the tip by
// navigation kind, the title, the browser (http and https only), forwarding
// (type 52, from-type 101), and the user information a real headless page of
// an allowed origin reads, which no other origin and no logged-out session
// gets.
#include <gtest/gtest.h>

#include "apps/web/open_web_view_controller.h"
#include "apps/web/web_app_origins.h"
#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "chat/forwarding_screen.h"
#include "platform/application.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

namespace ui = platform::ui;

// Stands in for screens opened by name: it reports the class name it was given and keeps the
// arguments it receives. The tests use it both as the scanner and as the forwarding picker.
class ArgumentsScreen : public ui::ViewController, public ui::OpenArgumentsReceiver {
 public:
  explicit ArgumentsScreen(std::string name) : name_(std::move(name)) {}
  const char* className() const override { return name_.c_str(); }
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override {
    arguments_ = arguments;
    return platform::Status::ok();
  }
  std::string name_;
  platform::Dictionary arguments_;
};

// Runs pages on a real navigation stack with the scripted web view, whose loads, titles and
// failures the test controls; the user information test switches to the headless one.
class OpenWebPageTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    platform::Application::shared().resetForTesting();
    ui::WebView::setDefaultBackend(ui::WebView::Backend::Scripted);
    // Registered under the picker's name so the forwarding code can create it by name; TearDown
    // unregisters it because the registry is shared.
    platform::ClassRegistry::shared().registerClass<ui::ViewController>(
        kForwardPicker, [] { return std::make_shared<ArgumentsScreen>(kForwardPicker); });
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    platform::ClassRegistry::shared().unregisterClass(kForwardPicker);
    ui::WebView::setDefaultBackend(ui::WebView::Backend::Headless);
    auto& c = connection::conn::getConn();
    c.userEmail.set("");
    c.userId.set("");
    // The trusted hosts outlive a test, so an emptied list keeps the loopback server's address
    // from staying allowed in later ones.
    setTrustedWebAppHosts({});
    platform::Application::shared().resetForTesting();
    ConvStoreTest::TearDown();
  }

  std::shared_ptr<openWebViewController> open(const std::string& url) {
    auto page = std::make_shared<openWebViewController>();
    // Set before the push, because viewDidLoad loads the address once and a later setUrlstr would
    // not load anything.
    page->setUrlstr(url);
    nav_->pushViewController(page, false);
    return page;
  }

  static constexpr const char* kForwardPicker = "ForwardingRecentViewController";
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

TEST(OpenWebAddress, SchemeIsAddedOnlyWithoutOne) {
  const std::pair<const char*, const char*> rows[] = {
      {"www.example.test/a", "http://www.example.test/a"},
      {"HTTP://www.example.test/", "HTTP://www.example.test/"},
      {"https://www.example.test/", "https://www.example.test/"},
      {"HTTPS://www.example.test/", "http://HTTPS://www.example.test/"},
      {"go?to=http://www.example.test/", "go?to=http://www.example.test/"},
  };
  for (const auto& [given, loaded] : rows) EXPECT_EQ(openWebViewController::normalizedAddress(given), loaded) << given;
}

TEST(OpenWebAddress, LogLinesLeaveOutTokenValues) {
  // The token in the query is emptied, while the one after '#' stays because the scan ends at the
  // fragment.
  EXPECT_EQ(webLogAddress("https://a/p?x=1&token=s3cr3t&y=2#token=f"), "https://a/p?x=1&token=&y=2#token=f");
  EXPECT_EQ(webLogAddress("https://a/p?token=s3cr3t"), "https://a/p?token=");
  EXPECT_EQ(webLogAddress("https://a/p?mytoken=k"), "https://a/p?mytoken=k");
  // The cloud disk's authorisation page codes the login token into its state; a shared file's page carries it.
  EXPECT_EQ(webLogAddress("http://g:18080/cloud/oauth?state=eyJhY3Rpb24iOiJvYXV0aCJ9%2B%3D"),
            "http://g:18080/cloud/oauth?state=");
  EXPECT_EQ(webLogAddress("https://g/f?id=7&custom_token=L0g1n&x=1"), "https://g/f?id=7&custom_token=&x=1");
  // "estate" merely ends in a key's name, and a bare "state" has no '=' and so no value; neither
  // is changed.
  EXPECT_EQ(webLogAddress("https://a/p?estate=k&state"), "https://a/p?estate=k&state");
}

TEST_F(OpenWebPageTest, BackFromAPageOpenedByAScanReturnsBelowTheScanner) {
  auto scanner = std::make_shared<ArgumentsScreen>("ScannerViewController");
  nav_->pushViewController(scanner, false);
  auto page = open("https://www.example.test/");
  // Root, scanner and page. One tap on back must remove two of them, leaving the root alone.
  ASSERT_EQ(nav_->viewControllers().size(), 3u);
  page->backButtonPressed();
  platform::VirtualTime::advance(1);
  EXPECT_EQ(nav_->viewControllers().size(), 1u);

  // With no scanner on the stack, back removes just the top page.
  auto plain = open("https://www.example.test/");
  auto second = open("https://www.example.test/b");
  second->backButtonPressed();
  platform::VirtualTime::advance(1);
  EXPECT_EQ(nav_->topViewController(), plain.get());
}

TEST_F(OpenWebPageTest, TipFollowsTheNavigationKindAndTheTitleTheCustomOne) {
  auto page = open("https://www.example.test/");
  // Keeps the load open until finishLoad, so the state between start and finish can be examined.
  page->webView()->setAutoFinish(false);
  page->customTitle = "公告";
  platform::VirtualTime::settle();
  EXPECT_TRUE(page->webView()->isHidden());
  EXPECT_EQ(page->tipLabel()->text(), foundation::StringUtil::getLocalizableString("loading"));
  page->webView()->scriptTitle("Page");
  // One tick of the title check is enough to uncover the page, although the load has not finished.
  platform::VirtualTime::advance(TitleCheck::kInterval);
  EXPECT_FALSE(page->webView()->isHidden());
  EXPECT_EQ(page->title(), "Page");
  page->webView()->finishLoad();
  // The custom title replaces the page's own only once the load finishes.
  EXPECT_EQ(page->title(), "公告");
  EXPECT_FALSE(page->isChecking());

  // The finished load cleared isFirstLoad_, so this link takes the "linking" branch and not
  // "loading" again.
  page->webView()->navigate("https://www.example.test/next", ui::WebNavigationType::LinkClicked);
  platform::VirtualTime::settle();
  EXPECT_TRUE(page->webView()->isHidden());
  EXPECT_EQ(page->tipLabel()->text(), foundation::StringUtil::getLocalizableString("linking"));
  EXPECT_EQ(page->navigationType(), ui::WebNavigationType::LinkClicked);
  page->webView()->failLoad(platform::Status::error(platform::Status::Code::TimedOut, "t"));
  EXPECT_FALSE(page->tipLabel()->isHidden()) << "a failure leaves the tip";
  EXPECT_FALSE(page->isChecking());

  // A form is neither a first load nor a followed link, so the tip left by the failure is hidden.
  page->webView()->navigate("https://www.example.test/form", ui::WebNavigationType::FormSubmitted);
  platform::VirtualTime::settle();
  EXPECT_TRUE(page->tipLabel()->isHidden());
}

TEST_F(OpenWebPageTest, OnlyWebPagesGoToTheBrowser) {
  const std::pair<const char*, bool> rows[] = {{"http://www.example.test/", true},
                                               {"https://www.example.test/", true},
                                               {"file:///etc/passwd", false},
                                               {"javascript:alert(1)", false},
                                               {"ftp://www.example.test/", false}};
  auto page = open("https://www.example.test/");
  for (const auto& [address, opened] : rows) {
    // Clears the list of opened addresses for each row, so the expected count is 1 or 0 and not a
    // running total.
    platform::Application::shared().resetForTesting();
    page->webView()->navigate(address, ui::WebNavigationType::Other);
    // The return value and the recorded openings are checked separately, so a refusal must also
    // have opened nothing.
    EXPECT_EQ(page->openCurrentPageInBrowser(), opened) << address;
    EXPECT_EQ(platform::Application::shared().openedURLs().size(), opened ? 1u : 0u) << address;
  }
}

TEST_F(OpenWebPageTest, ForwardOffersTheImageTextMessage) {
  auto page = std::make_shared<openWebViewController>();
  // Goes through setOpenArguments, as an opening by name does; forwardStr must be set before the
  // push because viewDidLoad chooses the right button from it.
  ASSERT_TRUE(page->setOpenArguments({{"urlstr", "https://www.example.test/a"}, {"forwardStr", "{\"t\":1}"}}).isOk());
  nav_->pushViewController(page, false);
  ASSERT_TRUE(page->navigationItem().rightBarButtonItem());
  page->forward();
  platform::VirtualTime::advance(1);
  // The picker is presented inside a navigation controller of its own, so it is reached through
  // that controller's top screen.
  auto* presented = dynamic_cast<ui::NavigationController*>(nav_->presentedViewController());
  ASSERT_NE(presented, nullptr);
  auto* picker = dynamic_cast<ArgumentsScreen*>(presented->topViewController());
  ASSERT_NE(picker, nullptr);
  // The record travels as an object in the arguments; its body must be forwardStr unchanged.
  auto record = picker->arguments_[message::kForwardArgConvRecord].object<store::ConvRecord>();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->msg_type, 52);
  EXPECT_EQ(record->msg_body, "{\"t\":1}");
  EXPECT_EQ(picker->arguments_.intForKey(message::kForwardArgFromType), 101);
}

// The user information on real pages of two origins of one loopback server.
TEST_F(OpenWebPageTest, UserInfoReachesOnlyAllowedDocumentsUnchanged) {
  // A page script has to run for real here, which calls for the headless backend in place of the
  // scripted one.
  ui::WebView::setDefaultBackend(ui::WebView::Backend::Headless);
  platform::HttpTestServer server;
  server.route("GET", "/page", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(200, "<title>T</title><p>page</p>", "text/html");
  });
  ASSERT_TRUE(server.start().isOk());
  // Only the origin of url() is allowed. localhostUrl() reaches the same server under another host
  // name, which makes it a different origin.
  setTrustedWebAppHosts({server.url("/")});
  // Quotes, a backslash, line breaks, line separators, an emoji and a closing script tag would
  // break a value pasted into script source. Passed as JSON, the account must come back character
  // for character.
  const std::string hostile = "' \" \\ \r \n \xE2\x80\xA8 \xE2\x80\xA9 \xF0\x9F\x98\x80 </script>";
  auto& c = connection::conn::getConn();

  // The cases are an allowed origin with a user, another origin with the same user, and the
  // allowed origin without an account. The last has no information to give, because
  // currentWebUserInfo needs both account and id.
  struct Case {
    std::string url;
    std::string account;
    std::string expected;
  } cases[] = {{server.url("/page"), hostile, hostile + ":1001"},
               {server.localhostUrl("/page"), hostile, "undefined"},
               {server.url("/page"), "", "undefined"}};
  for (const Case& k : cases) {
    c.userEmail.set(k.account);
    c.userId.set("1001");
    auto page = std::make_shared<openWebViewController>();
    ASSERT_TRUE(page->setOpenArguments({{"urlstr", k.url}, {"needUserInfo", "1"}}).isOk());
    nav_->pushViewController(page, false);
    // Both conditions are needed: isLoading() alone could be false before the load begins, while
    // isFirstLoad() turns false only in didFinishLoad. The wait ends after 30 seconds at the
    // latest.
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !page->webView()->isLoading() && !page->isFirstLoad(); }, 30));
    // The typeof test lets a page without the object answer "undefined"; naming a missing variable
    // directly would throw.
    EXPECT_EQ(page->webView()->evaluateJavaScript("typeof Uvarlo == 'undefined' ? 'undefined' : Uvarlo.getUserInfo()"),
              k.expected)
        << k.url;
    // Takes the page off the stack, so each case starts from the root with a new page and web
    // view.
    nav_->popViewController(false);
  }
}

}  // namespace
}  // namespace apps
