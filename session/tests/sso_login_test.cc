// The single-sign-on step: golden query and body strings, the forms login
// and portal against an HTTPS peer (302 with SMSESSION, 401, a portal answer
// without SM_KEY), refusal of plain HTTP, and numeric version comparison.
#include "session/sso_login.h"
#include "session/sso_login_view_controller.h"

#include "platform/http.h"
#include "platform/ui/text_input.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_net.h"

namespace session {
namespace {

// Checks single sign-on from the strings it builds up to the login screen. The settings made here
// serve the string tests as they are, while the peer fixtures replace the two addresses with those
// of a local TLS server and install the result globally. A login posts the form first, and the
// answer's status and cookie decide whether it fails, succeeds alone or goes on to the portal. The
// fixtures put empty settings back afterwards because the installed ones are shared by the whole
// process.
SsoSettings sampleSettings() {
  SsoSettings s;
  s.formsLoginUrl = "https://sso.example.test/siteminderagent/forms/login.fcc";
  s.realmId = "06-0001a2b3-c4d5-e6f7-8899-aabbccddeeff";
  s.agentName = "QWdlbnQuTmFtZS9h+b=";
  s.portalLoginUrl = "https://portal.example.test/login.aspx";
  return s;
}

TEST(SsoStringsTest, QueryAndBodyMatchTheirGoldenForms) {
  const SsoSettings s = sampleSettings();
  // The query and the body escape differently. The query uses lower-case hex and escapes dots as
  // well, so + becomes %2b and . becomes %2e, and it puts -SM- before the agent name and the
  // target.
  EXPECT_EQ(SsoLogin::formsLoginQuery(s),
            "TYPE=33554433&REALMOID=06-0001a2b3-c4d5-e6f7-8899-aabbccddeeff&GUID=&SMAUTHREASON=0&METHOD=GET"
            "&SMAGENTNAME=-SM-QWdlbnQuTmFtZS9h%2bb%3d"
            "&TARGET=-SM-https%3a%2f%2fportal%2eexample%2etest%2flogin%2easpx");
  // The body uses upper-case hex and leaves dots alone. The password covers the reserved
  // characters, a space, which becomes %20 and not +, and 中, which is sent as its three UTF-8
  // bytes.
  EXPECT_EQ(SsoLogin::formsLoginBody(s, "zh.san@x", "p&s=w d!*'();:+$,/?%#[]中"),
            "SMENC=ISO-8859-1&SMLOCALE=US-EN&USER=zh.san%40x"
            "&PASSWORD=p%26s%3Dw%20d%21%2A%27%28%29%3B%3A%2B%24%2C%2F%3F%25%23%5B%5D%E4%B8%AD"
            "&smauthreason=0&smagentname=QWdlbnQuTmFtZS9h%2Bb%3D&postpreservationdata="
            "&target=https%3A%2F%2Fportal.example.test%2Flogin.aspx");
  const auto h = SsoLogin::formsLoginHeaders(s);
  EXPECT_EQ(h.value("Host"), "sso.example.test");
  EXPECT_EQ(h.value("Referer"), s.formsLoginUrl);
  EXPECT_EQ(h.value("Connection"), "keep-alive");
  EXPECT_EQ(SsoLogin::portalHeaders(s, "SMSESSION=abc").value("Cookie"), "SMSESSION=abc");
  EXPECT_FALSE(SsoLogin::portalHeaders(s, "x").contains("Connection"));
}

TEST(SsoVersionTest, VersionsCompareFieldByFieldAsNumbers) {
  struct Case {
    const char* app;
    const char* reported;
    bool older;
  };
  // 2.9 is older than 2.10 because 9 is less than 10 as a number, though as text it would sort
  // after it. A missing field makes 1.2 older than 1.2.1, and an empty reported version makes no
  // app older.
  const Case cases[] = {{"2.9", "2.10", true},  {"2.10", "2.9", false}, {"1.0.0", "1.0.0", false},
                        {"1.2", "1.2.1", true}, {"10.0", "9.9", false}, {"1.0", "", false}};
  for (const Case& c : cases) EXPECT_EQ(appVersionIsOlder(c.app, c.reported), c.older) << c.app << " " << c.reported;
}

class SsoPeerTest : public testing::SessionTest {
 protected:
  // EXPECT is used since ASSERT returns from its function and cannot stand in a constructor. The
  // server has to run before url() is asked for its addresses.
  SsoPeerTest() {
    EXPECT_TRUE(server_.start().isOk());
    EXPECT_TRUE(SsoLogin::client().setExtraCaFile(platform::HttpTestServer::trustedCaFile()).isOk());
    SsoSettings s = sampleSettings();
    s.formsLoginUrl = server_.url("/forms/login.fcc");
    s.portalLoginUrl = server_.url("/login.aspx");
    SsoSettings::install(s);
    // The handler reads portalGivesKey_ when a request arrives, so a test can still change it
    // after the fixture has been built.
    server_.route("POST", "/login.aspx", [this](const platform::TestHttpRequest& r) {
      portalCookie_ = r.headers.value("Cookie");
      platform::TestHttpResponse a;
      a.headers.set("SM_USER", "u1001");
      if (portalGivesKey_) a.headers.set("SM_KEY", "key-2");
      return a;
    });
  }
  ~SsoPeerTest() override {
    // Cancelled first, while the counters that the callbacks write to still exist.
    login_.cancel();
    SsoSettings::install(SsoSettings());
    // The identity is stored outside the fixture, so the values the portal gave are reset here and
    // do not reach the next test.
    SsoIdentity::save(SsoIdentity::kSmUser, std::nullopt);
    SsoIdentity::save(SsoIdentity::kSmKey, std::nullopt);
  }

  // Sets the forms login's answer and may be called again for each case. The handler copies both
  // arguments because it runs after this call has returned; an empty cookie sends no Set-Cookie
  // header at all.
  void answerForms(int status, std::string cookie) {
    server_.route("POST", "/forms/login.fcc", [status, cookie](const platform::TestHttpRequest&) {
      platform::TestHttpResponse a;
      a.status = status;
      if (status == 302) a.headers.set("Location", "https://portal.example.test/");
      if (!cookie.empty()) a.headers.add("Set-Cookie", cookie);
      return a;
    });
  }
  SsoLogin::Callbacks callbacks() {
    return {[this] { ++authenticated_; }, [this] { ++failed_; }, [this](bool) { ++portalDone_; }};
  }

  platform::HttpTestServer server_{platform::HttpTestServer::Tls::Trusted};
  SsoLogin login_;
  int authenticated_ = 0, failed_ = 0, portalDone_ = 0;
  bool portalGivesKey_ = true;
  std::string portalCookie_;
};

TEST_F(SsoPeerTest, RedirectWithSessionCookieStartsLoginAndSavesIdentity) {
  answerForms(302, "SMSESSION=Zm9v; path=/; secure");
  login_.start("staff7", "pw", callbacks());
  // portalDone_ is the last callback of a full login, so the other counters and the saved identity
  // can be read once it has come.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return portalDone_ == 1; }, 30));
  EXPECT_EQ(authenticated_, 1);
  EXPECT_EQ(failed_, 0);
  // The Set-Cookie value goes to the portal whole, with its path and secure attributes.
  EXPECT_EQ(portalCookie_, "SMSESSION=Zm9v; path=/; secure");
  EXPECT_EQ(SsoIdentity::load(SsoIdentity::kSmUser).value_or(""), "u1001");
  EXPECT_EQ(SsoIdentity::load(SsoIdentity::kSmKey).value_or(""), "key-2");
  // The form is posted before the portal is asked, so it is the first request on record.
  const auto forms = server_.requests().front();
  EXPECT_TRUE(forms.tls);
  EXPECT_EQ(forms.query, SsoLogin::formsLoginQuery(SsoSettings::current()));
  EXPECT_EQ(forms.body, SsoLogin::formsLoginBody(SsoSettings::current(), "staff7", "pw"));
}

TEST_F(SsoPeerTest, TheFormsLoginRedirectIsAPlainAnswerNeverFollowed) {
  answerForms(302, "SMSESSION=Zm9v");
  platform::HttpRequest request;
  request.method = "POST";
  request.url = SsoSettings::current().formsLoginUrl;
  const platform::HttpResponse r = SsoLogin::client().send(request);
  EXPECT_TRUE(r.ok()) << r.errorMessage;
  // The Location names a host other than this server, so the request count alone would not show a
  // followed redirect; the kept 302 status does.
  EXPECT_EQ(r.status, 302);
  EXPECT_EQ(r.headers.value("Location"), "https://portal.example.test/");
  EXPECT_EQ(server_.requestCount(), 1u);
}

TEST_F(SsoPeerTest, PortalAnswerWithoutKeyKeepsTheSavedKey) {
  // A key from an earlier login is put in place first. The portal's answer then replaces the user
  // but must leave this key as it was. The 200 answer also shows that a session cookie is enough
  // without a redirect.
  SsoIdentity::save(SsoIdentity::kSmKey, "old-key");
  portalGivesKey_ = false;
  answerForms(200, "SMSESSION=abc");
  login_.start("staff7", "pw", callbacks());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return portalDone_ == 1; }, 30));
  EXPECT_EQ(SsoIdentity::load(SsoIdentity::kSmKey).value_or(""), "old-key");
  EXPECT_EQ(SsoIdentity::load(SsoIdentity::kSmUser).value_or(""), "u1001");
}

TEST_F(SsoPeerTest, RefusalOrCookieWithoutSessionSendsNoPortalRequest) {
  struct Case {
    int status;
    const char* cookie;
    int authenticated, failed;
  };
  // A 401 fails, and so does a 302 without a cookie. A 302 with some other cookie counts as
  // authenticated, yet without SMSESSION there is nothing to take to the portal.
  const Case cases[] = {{401, "", 0, 1}, {302, "", 0, 1}, {302, "OTHER=1", 1, 0}};
  for (const Case& c : cases) {
    authenticated_ = failed_ = 0;
    // The server counts requests across all cases, so each case compares with its own starting
    // value.
    const std::size_t before = server_.requestCount();
    answerForms(c.status, c.cookie);
    login_.start("staff7", "pw", callbacks());
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return authenticated_ + failed_ == 1; }, 30)) << c.status;
    // The extra second gives a portal request time to arrive, so that its absence means something.
    platform::VirtualTime::advance(1);
    EXPECT_EQ(authenticated_, c.authenticated) << c.status << c.cookie;
    EXPECT_EQ(failed_, c.failed) << c.status << c.cookie;
    EXPECT_EQ(server_.requestCount(), before + 1) << c.status << c.cookie;  // no portal request
  }
  EXPECT_EQ(portalDone_, 0);
}

TEST_F(SsoPeerTest, PlainHttpAddressesAreRefusedBeforeSending) {
  SsoSettings s = SsoSettings::current();
  // A port of this test's own where nothing listens.
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  ASSERT_TRUE(closed.valid());
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get()));
  s.formsLoginUrl = nowhere + "/forms/login.fcc";
  SsoSettings::install(s);
  login_.start("staff7", "pw", callbacks());
  // Checked straight after start() with no time advanced, so the refusal has to come within the
  // call itself.
  EXPECT_EQ(failed_, 1);
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(SsoPeerTest, ScreenChecksTheFormBeforeSending) {
  struct Case {
    const char* account;
    const char* password;
    bool network;
    const char* alert;
  };
  // Each case breaks one condition and leaves those before it met, so the alert tells which check
  // stopped the login: account, then password, then network.
  const Case cases[] = {{"", "pw", true, "登录/账号为空"},
                        {"Staff7", "", true, "登录/密码不能为空"},
                        {"Staff7", "pw", false, "登录/请检查网络"}};
  auto vc = show(std::make_shared<loginViewController>());
  for (const Case& c : cases) {
    ApplicationManager::getManager().setIsNetworkOk(c.network);
    vc->emailTextField().setText(c.account);
    vc->passwordTextField().setText(c.password);
    vc->ssoLoginAction();
    driver_.settle();
    EXPECT_EQ(topAlert(), c.alert) << c.alert;
    dismissDialogs();
  }
  EXPECT_EQ(server_.requestCount(), 0u);
  // The account is kept lower-cased and shown so again.
  EXPECT_EQ(SsoIdentity::load(SsoIdentity::kUsername).value_or(""), "staff7");
  auto again = std::make_shared<loginViewController>();
  show(again);
  EXPECT_EQ(again->emailTextField().text(), "staff7");
}

TEST_F(SsoPeerTest, ScreenShowsSsoFailureOn401) {
  answerForms(401, "");
  auto vc = show(std::make_shared<loginViewController>());
  vc->emailTextField().setText("staff7");
  vc->passwordTextField().setText("pw");
  vc->ssoLoginAction();
  // The answer comes over the network, so the test waits for the alert instead of settling once as
  // the local checks do.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !topAlert().empty(); }, 30));
  EXPECT_EQ(topAlert(), "登录/SSO认证失败");
  EXPECT_EQ(server_.requestCount(), 1u);
}

// The whole path against the local IM peer: single sign-on, then the IM
// login, then the account chooser.
class SsoImLoginTest : public testing::SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    ASSERT_TRUE(sso_.start().isOk());
    ASSERT_TRUE(SsoLogin::client().setExtraCaFile(platform::HttpTestServer::trustedCaFile()).isOk());
    SsoSettings s = sampleSettings();
    s.formsLoginUrl = sso_.url("/forms/login.fcc");
    s.portalLoginUrl = sso_.url("/login.aspx");
    SsoSettings::install(s);
    sso_.route("POST", "/forms/login.fcc", [](const platform::TestHttpRequest&) {
      platform::TestHttpResponse a;
      a.status = 302;
      // A cookie other than SMSESSION authenticates without a portal request, so this server needs
      // no route for /login.aspx and the IM login follows directly.
      a.headers.add("Set-Cookie", "OTHER=1");
      return a;
    });
  }
  void TearDown() override {
    SsoSettings::install(SsoSettings());
    SessionPeerTest::TearDown();
  }
  platform::HttpTestServer sso_{platform::HttpTestServer::Tls::Trusted};
};

TEST_F(SsoImLoginTest, AuthenticatedUserLandsOnTheChooser) {
  auto vc = show(std::make_shared<loginViewController>());
  vc->emailTextField().setText("Alice");
  vc->passwordTextField().setText("alice-pass-16byt");
  vc->ssoLoginAction();
  auto* nav = vc->navigationController();
  // Waits for a second controller on the stack and then reads index 1, not the top, so a further
  // push would not disturb the check.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return nav->viewControllers().size() >= 2; }, 60));
  EXPECT_STREQ(nav->viewControllers()[1]->className(), "userChooseViewController");
  EXPECT_EQ(logins(), 1u);
  // The account typed as Alice is lower-cased before it is used.
  EXPECT_EQ(vc->email(), "alice");
  // The login threads have to finish before the fixture is taken down.
  EXPECT_TRUE(waitLoginThreads());
  driver_.waitForAnimations();  // the pushes end before the window goes
}

}  // namespace
}  // namespace session
