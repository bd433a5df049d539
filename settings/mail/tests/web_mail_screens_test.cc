// The web-mail screens against the peer's web mail ("/owa") on a loopback
// server: the attachment screen's names, folder and viewers, the client
// builds' mail page, and this build's page signing in with the stored
// account once, on the web-mail origin only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/plist.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/text_encoding.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "settings/mail/email_for_file_view_controller.h"
#include "settings/mail/email_view_controller.h"
#include "settings/mail/vesk_email_util_arc.h"
#include "settings/mail/vesk_web_view_controller_arc.h"
#include "settings/mail/web_mail_screens.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_owa.h"
#include "testpeer/peer_net.h"

namespace settings {
namespace {

namespace ui = platform::ui;
using testpeer::PeerOwa;

// Quote, double quote, backslash, CR, LF, the two JavaScript line
// separators, an emoji and the end of a script element.
const std::string kHostilePassword = "' \" \\ \r \n \xE2\x80\xA8 \xE2\x80\xA9 \xF0\x9F\x98\x80 </script>";

class WebMailScreensTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    platform::Application::shared().resetForTesting();
    owa_.install(server_);
    ASSERT_TRUE(server_.start().isOk());
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    platform::Application::shared().resetForTesting();
    ConvStoreTest::TearDown();
  }

  // The web-mail server setting as a deployment's configuration layer gives it.
  static void configureWebMail(const std::string& server) {
    ASSERT_TRUE(platform::writePlistFile(foundation::uVarloConfig::userConfigPath(),
                                         platform::Value(platform::Dictionary{{kWebMailServerKey, server}}),
                                         platform::PlistFormat::Xml)
                    .isOk());
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

  template <typename Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    nav_->pushViewController(screen, false);
    window_->layoutIfNeeded();
    return screen;
  }
  std::shared_ptr<EmailForFileViewController> openAttachment(const std::string& url) {
    auto screen = std::make_shared<EmailForFileViewController>();
    screen->setUrlstr(url);
    push(screen);
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return !screen->isDownloading(); }, 30));
    return screen;
  }
  static const PeerOwa::Attachment& attachment(const std::string& id) {
    for (const auto& a : PeerOwa::attachments()) {
      if (a.id == id) return a;
    }
    return PeerOwa::attachments().front();
  }
  std::string attachmentUrl(const std::string& id) const { return server_.url(PeerOwa::attachmentLink(attachment(id))); }
  // Lets a headless page load, and the screens it pushes settle.
  static bool settle(ui::WebView& web) {
    const bool done = platform::VirtualTime::runUntil([&] { return !web.isLoading(); }, 30);
    platform::VirtualTime::advance(1);
    return done;
  }

  PeerOwa owa_;
  platform::HttpTestServer server_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

TEST_F(WebMailScreensTest, AttachmentNameIsTheFileNameMemberDecodedAndKeptInsideTheFolder) {
  struct Case {
    const char* url;
    const char* name;  // "" for a generated name
  } cases[] = {
      {"https://mail.example/a?id=1&fileName=%E4%B8%AD.txt", "中.txt"},
      {"https://mail.example/a?fileName=report.TXT&id=1", "report.TXT"},
      {"https://mail.example/a?x=1&fileName=a%20b.xls&y=2", "a b.xls"},
      {"https://mail.example/a?id=1&fileName=..%2F..%2Fetc%2Fpasswd", "passwd"},
      {"https://mail.example/a?id=1&fileName=dir%5Cphoto.jpg", "photo.jpg"},
      {"https://mail.example/a?id=1&fileName=..", ""},
      {"https://mail.example/a?id=1&fileName=.", ""},
      {"https://mail.example/a?id=1&fileName=", ""},
      {"https://mail.example/a?id=1&fileName=%2F", ""},
      {"https://mail.example/a?id=1&fileName=%ZZ", "%ZZ"},  // a broken escape stays as written
      {"https://mail.example/a?id=1&myfileName=x.txt", ""},
      {"https://mail.example/a?id=1", ""},
  };
  for (const Case& c : cases) {
    const std::string name = EmailForFileViewController::attachmentFileName(c.url);
    if (*c.name) {
      EXPECT_EQ(name, c.name) << c.url;
    } else {
      EXPECT_EQ(name.rfind("attachment_", 0), 0u) << c.url << " gave " << name;
    }
  }
  EXPECT_NE(EmailForFileViewController::attachmentFileName("https://m/a?fileName=.."),
            EmailForFileViewController::attachmentFileName("https://m/a?fileName=.."));
}

TEST_F(WebMailScreensTest, TextAttachmentsShowAsEscapedTextInEitherEncoding) {
  auto utf8 = openAttachment(attachmentUrl("1"));
  EXPECT_EQ(utf8->fileName(), "门店巡检说明.TXT");
  EXPECT_EQ(utf8->filePath(), EmailForFileViewController::attachmentFolder() + "/门店巡检说明.TXT");
  auto mode = platform::itemAttributes(EmailForFileViewController::attachmentFolder());
  ASSERT_TRUE(mode.ok());
  EXPECT_EQ(mode.value().permissions, 0700u);
  EXPECT_NE(utf8->webView()->loadedHTML().find("每周一上午检查收银台与货架。<br>"), std::string::npos);

  auto gb = openAttachment(attachmentUrl("2"));
  EXPECT_NE(gb->webView()->loadedHTML().find("客流同比增长百分之十二"), std::string::npos);

  // Markup in a text file stays text.
  server_.route("GET", "/att", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(200, "<script>document.title='x'</script>&\n");
  });
  auto markup = openAttachment(server_.url("/att?fileName=page.txt"));
  EXPECT_NE(markup->webView()->loadedHTML().find("&lt;script&gt;document.title='x'&lt;/script&gt;&amp;<br>"),
            std::string::npos);
  EXPECT_FALSE(markup->webView()->scriptsEnabled());
}

TEST_F(WebMailScreensTest, PicturesOpenTheViewerThatZoomsToTwoAndAHalfAndBackCentred) {
  for (const char* id : {"3", "4"}) {  // .JPG and .bmp
    auto screen = openAttachment(attachmentUrl(id));
    ASSERT_TRUE(screen->scrollView()) << id;
    EXPECT_FALSE(screen->webView()->superview()) << id;
    EXPECT_EQ(screen->scrollView()->minimumZoomScale(), 0.5);
    EXPECT_EQ(screen->scrollView()->maximumZoomScale(), 2.5);
    EXPECT_FALSE(screen->imageView()->image().isNull()) << id;
    const ui::Rect normal = screen->imageView()->frame();
    EXPECT_TRUE(screen->zoomOutIn());

    screen->handleDoubleTap();
    platform::VirtualTime::advance(1);
    EXPECT_DOUBLE_EQ(screen->scrollView()->zoomScale(), 2.5) << id;
    EXPECT_FALSE(screen->zoomOutIn());
    screen->handleDoubleTap();
    platform::VirtualTime::advance(1);
    EXPECT_DOUBLE_EQ(screen->scrollView()->zoomScale(), 1) << id;
    EXPECT_TRUE(screen->zoomOutIn());
    EXPECT_EQ(screen->imageView()->frame(), normal) << id;
  }
}

TEST_F(WebMailScreensTest, OtherFilesLoadInTheWebViewAndDotNamesAreRenamed) {
  auto sheet = openAttachment(attachmentUrl("5"));
  ASSERT_FALSE(sheet->webView()->loads().empty());
  EXPECT_EQ(sheet->webView()->loads().back().url, platform::fileUrlOfPath(sheet->filePath()));
  EXPECT_FALSE(sheet->scrollView());

  auto dots = openAttachment(attachmentUrl("6"));
  EXPECT_EQ(dots->fileName().rfind("attachment_", 0), 0u);
  EXPECT_EQ(dots->filePath(), EmailForFileViewController::attachmentFolder() + "/" + dots->fileName());
  EXPECT_EQ(platform::readWholeText(dots->filePath()).value(), "a file whose name is only dots\n");
}

TEST_F(WebMailScreensTest, FailedDownloadSaysTheFileCannotBeOpened) {
  auto screen = openAttachment(server_.url("/owa/attachment.ashx?id=99&fileName=gone.txt"));
  EXPECT_EQ(screen->tipLabel()->text(), "文件打开失败");
  EXPECT_FALSE(screen->tipLabel()->isHidden());
  EXPECT_FALSE(platform::pathExists(screen->filePath()));
}

TEST_F(WebMailScreensTest, MailPageOpensAttachmentsOverItselfAndTakesThePageTitle) {
  std::string logged;
  platform::setDebugLogSink([&logged](const std::string& line) { logged += line + "\n"; });
  ui::WebView::setDefaultBackend(ui::WebView::Backend::Scripted);
  auto page = std::make_shared<EmailViewController>();
  page->setUrlstr("https://mail.example/owa/?sig=a%2Fb&name=张 三");
  push(page);
  ui::WebView& web = *page->webView();
  ui::WebView::setDefaultBackend(ui::WebView::Backend::Headless);
  ASSERT_EQ(web.loads().size(), 1u);
  // Only what cannot stand in an address is escaped; the signature's own
  // escape stays.
  EXPECT_EQ(web.loads()[0].url, "https://mail.example/owa/?sig=a%2Fb&name=%E5%BC%A0%20%E4%B8%89");
  EXPECT_EQ(page->title(), "邮件");

  web.setAutoFinish(false);
  platform::VirtualTime::settle();
  EXPECT_TRUE(web.isHidden());
  EXPECT_EQ(page->tipLabel()->text(), "加载中...");
  EXPECT_TRUE(page->titleCheck().isRunning());
  web.scriptTitle("收件箱");
  platform::VirtualTime::advance(0.01);
  EXPECT_EQ(page->title(), "收件箱");
  EXPECT_FALSE(web.isHidden());
  EXPECT_FALSE(page->titleCheck().isRunning());
  web.finishLoad();

  web.navigate(server_.url("/owa/attachment.ashx?id=1&fileName=%E4%B8%AD.txt"), ui::WebNavigationType::LinkClicked);
  platform::VirtualTime::advance(1);
  auto* attachmentScreen = dynamic_cast<EmailForFileViewController*>(nav_->topViewController());
  ASSERT_TRUE(attachmentScreen);
  EXPECT_EQ(attachmentScreen->fileName(), "中.txt");
  EXPECT_EQ(attachmentScreen->title(), "收件箱");
  EXPECT_EQ(web.currentURL(), web.loads()[0].url);  // the page stayed
  nav_->popViewController(false);

  web.navigate("https://mail.example/owa/folder?id=2", ui::WebNavigationType::LinkClicked);
  platform::VirtualTime::settle();
  EXPECT_EQ(web.loads().back().url, "https://mail.example/owa/folder?id=2");
  EXPECT_EQ(page->tipLabel()->text(), "链接中...");
  EXPECT_TRUE(web.isHidden());
  // The signed addresses stay out of the log.
  platform::setDebugLogSink(nullptr);
  EXPECT_NE(logged.find("EmailViewController::shouldStartLoad"), std::string::npos);
  EXPECT_EQ(logged.find("sig="), std::string::npos) << logged;
  EXPECT_EQ(logged.find("folder?id=2"), std::string::npos) << logged;

  // A load that finishes before the check's first tick still gives its title.
  ASSERT_TRUE(page->titleCheck().isRunning());
  web.scriptTitle("收件箱 - 2");
  web.finishLoad();
  EXPECT_EQ(page->title(), "收件箱 - 2");
  EXPECT_FALSE(page->titleCheck().isRunning());
}

TEST_F(WebMailScreensTest, WebMailSignsInOnceWithTheStoredAccountAsGiven) {
  configureWebMail(server_.url(""));
  VESKUserDefaults::saveVESKEmailAccount("demo@vesk.example", kHostilePassword);
  auto page = push(std::make_shared<VESKWebViewControllerArc>());
  EXPECT_EQ(page->urlStr(), origin() + "/owa");
  ASSERT_TRUE(settle(*page->webView()));
  ASSERT_EQ(owa_.logons().size(), 1u);
  EXPECT_EQ(owa_.logons()[0].username, "demo");
  EXPECT_EQ(owa_.logons()[0].password, kHostilePassword);
  EXPECT_TRUE(page->loginSubmitted());
  EXPECT_EQ(page->title(), "收件箱 - Outlook Web App");
  EXPECT_EQ(nav_->topViewController(), page.get());

  // A link in the mailbox opens one more page; back returns to the mailbox.
  page->webView()->evaluateJavaScript("document.getElementsByTagName('a')[0].click()");
  platform::VirtualTime::advance(1);
  auto* second = dynamic_cast<VESKWebViewControllerArc*>(nav_->topViewController());
  ASSERT_TRUE(second);
  EXPECT_NE(second, page.get());
  EXPECT_EQ(second->urlStr(), attachmentUrl("1"));
  ASSERT_TRUE(settle(*second->webView()));
  nav_->popViewController(false);
  platform::VirtualTime::advance(1);
  EXPECT_EQ(nav_->topViewController(), page.get());
  EXPECT_EQ(owa_.logons().size(), 1u);
}

TEST_F(WebMailScreensTest, RefusedSignInIsNotRepeated) {
  configureWebMail(server_.url(""));
  owa_.setAccounts({{"demo", "right"}});
  VESKUserDefaults::saveVESKEmailAccount("demo", "wrong");
  auto page = push(std::make_shared<VESKWebViewControllerArc>());
  ASSERT_TRUE(settle(*page->webView()));
  platform::VirtualTime::advance(5);
  ASSERT_EQ(owa_.logons().size(), 1u);
  EXPECT_FALSE(owa_.logons()[0].accepted);
  EXPECT_EQ(page->webView()->evaluateJavaScript("document.getElementById('warning').textContent"),
            "用户名或密码不正确");
}

TEST_F(WebMailScreensTest, NothingIsFilledWithoutAnAccountOffTheMailOriginOrWithoutTheForm) {
  // No stored account.
  configureWebMail(server_.url(""));
  auto empty = push(std::make_shared<VESKWebViewControllerArc>());
  ASSERT_TRUE(settle(*empty->webView()));
  EXPECT_TRUE(owa_.logons().empty());
  EXPECT_EQ(empty->webView()->evaluateJavaScript("document.getElementById('username').value"), "");

  VESKUserDefaults::saveVESKEmailAccount("demo", "secret");
  // The same login page on another origin ("localhost" is not 127.0.0.1).
  auto elsewhere = std::make_shared<VESKWebViewControllerArc>();
  elsewhere->setUrlStr(server_.localhostUrl("/owa"));
  push(elsewhere);
  ASSERT_TRUE(settle(*elsewhere->webView()));
  EXPECT_EQ(elsewhere->webView()->evaluateJavaScript("document.getElementById('password').value"), "");
  EXPECT_TRUE(owa_.logons().empty());

  // A page of the mail origin without the form is left as it is.
  server_.route("GET", "/owa/help", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(
        200, "<html><head><title>Help</title></head><body><input id=\"password\"></body></html>", "text/html");
  });
  auto help = std::make_shared<VESKWebViewControllerArc>();
  help->setUrlStr(server_.url("/owa/help"));
  push(help);
  ASSERT_TRUE(settle(*help->webView()));
  EXPECT_FALSE(help->loginSubmitted());
  EXPECT_EQ(help->webView()->evaluateJavaScript("document.getElementById('password').value"), "");
  EXPECT_EQ(help->webView()->evaluateJavaScript("typeof __uvarloFillLogonForm"), "undefined");
  EXPECT_TRUE(owa_.logons().empty());
}

TEST_F(WebMailScreensTest, WebMailAddressIsTheSettingWithOwa) {
  EXPECT_EQ(webMailAddress(), "");
  configureWebMail("https://mail.vesk.example/");
  EXPECT_EQ(webMailAddress(), "https://mail.vesk.example/owa");
  EXPECT_EQ(webMailOrigin(), "https://mail.vesk.example");
  configureWebMail("ftp://mail.vesk.example");
  EXPECT_EQ(webMailAddress(), "");
  EXPECT_EQ(webMailOrigin(), "null");
  // The password would cross the network in clear: plain http only to this machine.
  configureWebMail("http://mail.vesk.example");
  EXPECT_EQ(webMailAddress(), "");
  configureWebMail("http://127.0.0.1:9120");
  EXPECT_EQ(webMailAddress(), "http://127.0.0.1:9120/owa");
}

TEST_F(WebMailScreensTest, LoadFailureSaysSo) {
  // A port of this test's own where nothing listens.
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  ASSERT_TRUE(closed.valid());
  configureWebMail("http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get())));
  auto page = push(std::make_shared<VESKWebViewControllerArc>());
  ASSERT_TRUE(settle(*page->webView()));
  EXPECT_EQ(page->tipLabel()->text(), "加载失败");
  EXPECT_FALSE(page->tipLabel()->isHidden());
  EXPECT_FALSE(page->titleCheck().isRunning());
}

TEST_F(WebMailScreensTest, ScreensAreRegisteredByName) {
  installWebMailScreens(nullptr);
  for (const char* name : {"EmailViewController", "EmailForFileViewController", "VESKWebViewControllerArc"}) {
    auto screen = ui::makeScreen(name);
    ASSERT_TRUE(screen) << name;
    EXPECT_STREQ(screen->className(), name);
  }
}

}  // namespace
}  // namespace settings
