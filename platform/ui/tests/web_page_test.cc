// The headless page against the loopback HTTP server: navigations and their
// policy questions, scripts, timers on the manual clock, loads by type and
// charset, start scripts by origin, the message bridge and the drawn page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/text_encoding.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/web_bridge.h"
#include "platform/ui/web_page.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// Quote, double quote, backslash, CR, LF, the two JavaScript line
// separators, an emoji and the end of a script element.
const std::string kHostile = "' \" \\ \r \n \xE2\x80\xA8 \xE2\x80\xA9 \xF0\x9F\x98\x80 </script>";
// The same text as a JavaScript literal in a page.
const char* const kHostileLiteral = R"("' \" \\ \r \n \u2028 \u2029 \ud83d\ude00 <\/script>")";

// One server answers under two host names. Browsers treat them as different origins, so
// cross-origin cases need no second server. There is no trailing slash, matching documentOrigin().
std::string originOf(const HttpTestServer& s, bool localhost) {
  return (localhost ? "http://localhost:" : "http://127.0.0.1:") + std::to_string(s.port());
}

// Turns the delegate calls into lines of text, so a test can compare a whole navigation as one
// list. In these tests type 0 is a link click, 1 a form, 3 a reload and 5 any other start.
// Subframe requests and methods other than GET add their details to the line.
class Recorder : public WebViewDelegate {
 public:
  std::vector<std::string> calls;
  // "<url> from <frame origin>" of every request asked about.
  std::vector<std::string> starters;
  // A piece of the address to refuse; empty refuses nothing.
  std::string refuse;
  bool shouldStartRequest(WebView&, const WebRequest& r, WebNavigationType type) override {
    // The frame origin is kept apart from the call list, so tests that compare calls need not
    // spell it out.
    starters.push_back(r.url + " from " + r.frameOrigin);
    std::string line = "should " + r.url + " " + std::to_string(static_cast<int>(type));
    if (r.subframe) line += " subframe";
    if (r.method != "GET") line += " " + r.method + " " + r.body;
    calls.push_back(line);
    // Searching for an empty string finds it at position 0, which would refuse every request. The
    // second condition lets them through.
    return r.url.find(refuse) == std::string::npos || refuse.empty();
  }
  void didStartLoad(WebView&) override { calls.push_back("start"); }
  void didFinishLoad(WebView& w) override { calls.push_back("finish " + w.pageTitle()); }
  void didFailLoad(WebView&, const Status& e) override { calls.push_back("fail " + e.message()); }
};

// Joins a loopback server, a temporary home folder, a headless web view and a recording delegate.
// Tests add their own routes, load a page and then compare the delegate calls, the page's state
// and the requests the server received.
class WebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object is shared by the whole process. It is reset here and again in
    // TearDown, so opened addresses and activity counts do not leak between tests.
    Application::shared().resetForTesting();
    setDebugLogSink([this](const std::string& line) { log_.push_back(line); });
    web_->setDelegate(delegate_);
    // The start page for the navigation table. The GET form covers the encoding cases: a space in
    // a, a quote in the hidden b, an unchecked c that must not be sent, and a checked d without a
    // value, which is sent as "on".
    const std::string nav = R"(<html><head><title>Start</title></head><body>
      <a id="l" href="/target?x=1">go</a>
      <form id="f" action="/form"><input name="a" value="1 2"><input type="hidden" name="b" value="&quot;x">
        <input type="checkbox" name="c"><input type="checkbox" name="d" checked></form>
      <form id="p" method="post" action="/post"><textarea name="q">你</textarea></form>
      <iframe id="fr"></iframe></body></html>)";
    serve("/nav", nav);
    serve("/target", "<title>Target</title><p>arrived</p>");
    serve("/form", "<title>Form</title>");
    serve("/post", "<title>Posted</title>");
    serve("/frame", "<p>framed</p>");
    // The target is relative, so the redirect must be resolved against the address that answered
    // with it.
    server_.route("GET", "/redirect", [](const TestHttpRequest&) {
      TestHttpResponse r = TestHttpResponse::text(302, "");
      r.headers.set("Location", "/target");
      return r;
    });
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a server that
    // did not start. Tests go on adding routes after this point.
    ASSERT_TRUE(server_.start().isOk());
  }
  void TearDown() override {
    // The view goes first, while the sink and the server are still there. The sink captures this
    // fixture, so it must be cleared before the fixture is destroyed.
    web_.reset();
    setDebugLogSink(nullptr);
    Application::shared().resetForTesting();
  }

  void serve(const std::string& path, const std::string& html, const std::string& type = "text/html") {
    // The closures copy the page and its type, so callers may pass temporaries. GET and POST get
    // the same answer, which lets a form page be served like any other.
    server_.route("GET", path, [html, type](const TestHttpRequest&) { return TestHttpResponse::text(200, html, type); });
    server_.route("POST", path, [html, type](const TestHttpRequest&) { return TestHttpResponse::text(200, html, type); });
  }

  // Gives up after 30 seconds of virtual time and returns false if the page is still loading. It
  // also returns at once when no load has begun, so after a script has started a navigation, let
  // time pass before calling it.
  bool settle() { return VirtualTime::runUntil([&] { return !web_->isLoading(); }, 30); }

  void load(const std::string& url) {
    web_->loadRequest(url);
    // A fatal assertion leaves only this helper: the calling test carries on after a load that did
    // not settle.
    ASSERT_TRUE(settle());
  }

  // Requests the server saw for `path`.
  std::vector<TestHttpRequest> requestsFor(const std::string& path) {
    std::vector<TestHttpRequest> out;
    for (auto& r : server_.requests()) {
      if (r.path == path) out.push_back(r);
    }
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the manual clock exists before
  // the server and the web view and outlives both.
  ScopedManualClock clock_;
  ScopedTestHome home_;
  HttpTestServer server_;
  std::vector<std::string> log_;
  std::shared_ptr<WebView> web_ = std::make_shared<WebView>(Rect(0, 0, 320, 480), WebView::Backend::Headless);
  std::shared_ptr<Recorder> delegate_ = std::make_shared<Recorder>();
};

TEST(ResolveWebUrl, AnAbsoluteAppLinkStaysAsWrittenAndRelativeOnesResolve) {
  EXPECT_EQ(resolveWebUrl("http://h/a/b", "c"), "http://h/a/c");
  // An app link has a scheme of its own and carries ampersands, escapes and a nested address. It
  // must come back byte for byte, because normalising any of it would change what the app parses.
  const std::string link = "objc://openNewWindow&&x&&%7B%22url%22:%22http://h/%22%7D";
  EXPECT_EQ(resolveWebUrl("http://h/a", link), link);
}

TEST_F(WebPageTest, ScriptsSetTheTitleAndLoadsEndInOrder) {
  serve("/title", "<html><head><title>Old</title></head><body><p>Hello</p>"
                  "<script>document.title = 'New ' + (1 + 1);</script></body></html>");
  load(server_.url("/title"));
  // The finish line already has the title the script set, so page scripts run before the load is
  // reported as finished.
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"should " + server_.url("/title") + " 5", "start",
                                                        "finish New 2"}));
  EXPECT_EQ(web_->pageTitle(), "New 2");
  EXPECT_EQ(web_->currentURL(), server_.url("/title"));
  EXPECT_EQ(web_->documentOrigin(), "http://127.0.0.1:" + std::to_string(server_.port()));
  // A finished load must hand back the activity it counted.
  EXPECT_EQ(Application::shared().networkActivityCount(), 0);
}

TEST_F(WebPageTest, SameOriginExternalScriptsRunInDocumentOrder) {
  serve("/a.js", "document.title += ' a';", "application/javascript");
  serve("/b.js", "document.title += ' b';", "application/javascript");
  // The same script file is asked for twice, first through localhost, which is another origin, and
  // then relative to the page. The title gains a single " b", from the second.
  serve("/scripts", "<title>T</title><script src=\"/a.js\"></script><script>document.title += ' inline';</script>"
                    "<script src=\"" + server_.localhostUrl("/b.js") + "\"></script><script src=\"b.js\"></script>");
  load(server_.url("/scripts"));
  EXPECT_EQ(delegate_->calls.back(), "finish T a inline b");
  EXPECT_EQ(requestsFor("/b.js").size(), 1u) << "the script of another origin is not fetched";
}

// The policy learns which frame started a navigation: an iframe of another
// origin inside the page is not the page.
TEST_F(WebPageTest, ANavigationNamesTheOriginOfTheFrameThatStartedIt) {
  serve("/outer", "<title>O</title><iframe id=\"fr\" src=\"" + server_.localhostUrl("/inner") + "\"></iframe>");
  serve("/inner", "<title>I</title><script>location.href = '/elsewhere';</script>");
  serve("/elsewhere", "<title>E</title>");
  load(server_.url("/outer"));
  // The predicate never holds, so this simply lets two virtual seconds pass. The frame's
  // navigation begins in a later turn, and settling straight away could return before it starts.
  VirtualTime::runUntil([&] { return false; }, 2);
  ASSERT_TRUE(settle());
  const auto& s = delegate_->starters;
  const std::string page = originOf(server_, false);
  const std::string frame = originOf(server_, true);
  // The app's own load has no starting frame, so its origin is empty and the line ends after "from
  // ".
  EXPECT_NE(std::find(s.begin(), s.end(), server_.url("/outer") + " from "), s.end()) << "the view's own load";
  EXPECT_NE(std::find(s.begin(), s.end(), server_.localhostUrl("/inner") + " from " + page), s.end());
  // The relative address resolves against the frame's document, hence localhost, and the starter
  // is the frame and not the page around it.
  EXPECT_NE(std::find(s.begin(), s.end(), server_.localhostUrl("/elsewhere") + " from " + frame), s.end());
}

TEST_F(WebPageTest, NavigationsThePageStartsAskThePolicyWithTheirType) {
  // Cut out of the recorded lines below, so the table does not depend on the server's port.
  const std::string base = server_.url("");
  struct Row {
    const char* name;
    const char* script;
    const char* refuse;
    std::vector<std::string> calls;  // after the script, with base stripped
  };
  // Some expectations are easy to misread. A frame load asks the policy but reports no start or
  // finish. A redirect asks a second time without a second start. A refusal up front leaves just
  // the question, while a refused redirect has already started and so must end in a failure.
  const Row rows[] = {
      {"link click", "document.getElementById('l').click()", "", {"should /target?x=1 0", "start", "finish Target"}},
      {"form submit", "document.getElementById('f').submit()", "",
       {"should /form?a=1%202&b=%22x&d=on 1", "start", "finish Form"}},
      {"post form", "document.forms[1].submit()", "", {"should /post 1 POST q=%E4%BD%A0", "start", "finish Posted"}},
      {"location", "location.href = '/target'", "", {"should /target 5", "start", "finish Target"}},
      {"iframe", "document.getElementById('fr').src = '/frame'", "", {"should /frame 5 subframe"}},
      {"redirect", "location.href = '/redirect'", "",
       {"should /redirect 5", "start", "should /target 5", "finish Target"}},
      {"refused", "location.href = '/refused'", "/refused", {"should /refused 5"}},
      {"reload", "location.reload()", "", {"should /nav 3", "start", "finish Start"}},
      {"telephone link", "location.href = 'tel:10086'", "", {"should tel:10086 5"}},
      {"refused redirect", "location.href = '/redirect'", "/target",
       {"should /redirect 5", "start", "should /target 5", "fail redirect refused"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The previous row's refusal must be lifted before the start page is loaded. The calls and
    // requests from that load are then cleared, so the row sees only what its script causes.
    delegate_->refuse = "";
    load(server_.url("/nav"));
    delegate_->calls.clear();
    server_.clearRequests();
    delegate_->refuse = row.refuse;
    web_->evaluateJavaScript(row.script);
    EXPECT_TRUE(delegate_->calls.empty()) << "navigations wait for a later turn";
    VirtualTime::runUntil([&] { return false; }, 2);
    ASSERT_TRUE(settle());
    std::vector<std::string> calls;
    for (std::string c : delegate_->calls) {
      // Erasing shifts the rest of the string, so the search starts again until the base no longer
      // occurs.
      for (auto at = c.find(base); at != std::string::npos; at = c.find(base)) c.erase(at, base.size());
      calls.push_back(c);
    }
    EXPECT_EQ(calls, row.calls);
    if (*row.refuse) {
      // Refusing must stop the request itself and not just the display: the server never sees the
      // path.
      EXPECT_TRUE(requestsFor(row.refuse).empty());
    }
    if (std::string(row.name) == "post form") {
      auto posted = requestsFor("/post");
      // Fatal because the next lines read the first entry. The body is the UTF-8 bytes of the
      // one-character text, percent-encoded.
      ASSERT_EQ(posted.size(), 1u);
      EXPECT_EQ(posted[0].method, "POST");
      EXPECT_EQ(posted[0].body, "q=%E4%BD%A0");
    }
  }
  // The last row's redirect was refused, so the start page and its iframe are still in place. The
  // refusal still set does not match this address.
  web_->evaluateJavaScript("document.getElementById('fr').src = '/frame'");
  VirtualTime::runUntil([&] { return false; }, 2);
  EXPECT_NE(web_->visibleText().find("framed"), std::string::npos);
  // The telephone link went to the system, not the page.
  std::vector<OpenedURL> opened = Application::shared().openedURLs();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].kind, OpenedURL::Kind::Dial);
}

TEST_F(WebPageTest, ALoadTimesOutOnThePlatformClockAndCountsAsNetworkActivity) {
  server_.stall("GET", "/stall");
  // The time limit is five seconds on the manual clock. After four the load is still pending and
  // counts as activity; settling then passes the limit without any real waiting.
  web_->loadRequest(server_.url("/stall"), 5);
  VirtualTime::advance(4);
  EXPECT_TRUE(web_->isLoading());
  EXPECT_EQ(Application::shared().networkActivityCount(), 1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(delegate_->calls.back(), "fail load failed: " + std::string(httpErrorName(HttpError::Timeout)));
  EXPECT_EQ(Application::shared().networkActivityCount(), 0);
}

TEST_F(WebPageTest, CertificatesAreChecked) {
  // A server of its own, since the fixture's speaks plain HTTP. Its page would load but for the
  // certificate, so the empty text below shows that the body was not displayed.
  HttpTestServer untrusted(HttpTestServer::Tls::Untrusted);
  untrusted.route("GET", "/", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "<p>x</p>", "text/html"); });
  ASSERT_TRUE(untrusted.start().isOk());
  load(untrusted.url("/"));
  EXPECT_EQ(delegate_->calls.back(), "fail load failed: " + std::string(httpErrorName(HttpError::Tls)));
  EXPECT_EQ(web_->visibleText(), "");
}

TEST_F(WebPageTest, EvaluateAnswersTextAndAScriptErrorIsOneLogLine) {
  load(server_.url("/nav"));
  EXPECT_EQ(web_->evaluateJavaScript("1+1"), "2");
  EXPECT_EQ(web_->evaluateJavaScript("'a' + 'b'"), "ab");
  EXPECT_EQ(web_->evaluateJavaScript("document.getElementsByName('a')[0].value"), "1 2");
  // Counts the inputs a to d. The textarea in the second form is a different element.
  EXPECT_EQ(web_->evaluateJavaScript("document.getElementsByTagName('input').length"), "4");
  // An object has no text answer, so the result is empty, the same as for a script that throws.
  EXPECT_EQ(web_->evaluateJavaScript("({})"), "");
  // Loading may have logged, and the count below must cover the thrown error alone.
  log_.clear();
  EXPECT_EQ(web_->evaluateJavaScript("throw new Error('boom')"), "");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("boom"), std::string::npos);
  // Values reach page functions as JSON, never as script text.
  web_->evaluateJavaScript("function echo(a, b) { return a + '|' + b.k; }");
  // The first argument holds quotes, line breaks and a script end tag. Getting it back unchanged,
  // with the 7 read from a dictionary, shows that arguments arrive as values.
  EXPECT_EQ(web_->callFunction("echo", Array{Value(kHostile), Value(Dictionary{{"k", Value(7)}})}), kHostile + "|7");
}

TEST_F(WebPageTest, ScriptsOffRunNothing) {
  serve("/scripted", "<title>Own</title><script>document.title = 'ran';</script>");
  // Has to be off before the load. The start script names the page's origin, so it would have run
  // otherwise, and evaluating from native code is switched off as well.
  web_->setScriptsEnabled(false);
  web_->addStartScript("document.title = 'start ran';", {originOf(server_, false)});
  load(server_.url("/scripted"));
  EXPECT_EQ(web_->pageTitle(), "Own");
  EXPECT_EQ(web_->evaluateJavaScript("1+1"), "");
}

TEST_F(WebPageTest, TimersFireInOrderOnTheManualClock) {
  // b and c share a due time of 200 ms and must fire in the order they were set. The 150 ms timer
  // is cancelled, and the last one checks that extra arguments reach the callback.
  serve("/timers", R"(<script>
    var log = [];
    setTimeout(function () { log.push('b'); }, 200);
    setTimeout(function () { log.push('a'); }, 100);
    var t = setTimeout(function () { log.push('x'); }, 150);
    clearTimeout(t);
    setTimeout(function (v) { log.push(v); }, 200, 'c');
    console.log('timers armed');
  </script>)");
  load(server_.url("/timers"));
  EXPECT_EQ(web_->evaluateJavaScript("log.join()"), "");
  // Stops one millisecond short of the first timer; the next step reaches 100 ms exactly, which
  // must be enough for it to fire.
  VirtualTime::advance(0.099);
  EXPECT_EQ(web_->evaluateJavaScript("log.join()"), "");
  VirtualTime::advance(0.001);
  EXPECT_EQ(web_->evaluateJavaScript("log.join()"), "a");
  VirtualTime::advance(0.2);
  EXPECT_EQ(web_->evaluateJavaScript("log.join()"), "a,b,c");
  // Page console output arrives in the debug log with a fixed prefix.
  EXPECT_NE(std::find(log_.begin(), log_.end(), "web console: timers armed"), log_.end());
}

TEST_F(WebPageTest, FilesTypesAndCharsetsDecideWhatLoads) {
  const std::string folder = home_.base();
  ASSERT_TRUE(atomicWrite(folder + "/page.html", std::string("<title>File</title><p>local</p>")).isOk());
  ASSERT_TRUE(atomicWrite(folder + "/sheet.xls", std::string("PK\x03\x04")).isOk());
  const std::string gb = utf8ToGb18030("<title>中文</title><p>你好，世界</p>").value();
  server_.route("GET", "/gb-header", [gb](const TestHttpRequest&) {
    return TestHttpResponse::text(200, gb, "text/html; charset=GB18030");
  });
  // The header names no charset here, so the meta tag has to decide. It is plain ASCII and can be
  // read before the encoding is known.
  server_.route("GET", "/gb-meta", [gb](const TestHttpRequest&) {
    return TestHttpResponse::text(200, "<meta charset=\"gb18030\">" + gb, "text/html");
  });
  // These title bytes are all seven-bit, so ignoring the declared charset would not fail; it would
  // quietly show the wrong characters.
  server_.route("GET", "/jis", [](const TestHttpRequest&) {
    return TestHttpResponse::text(200, "<title>\x1B$BF|K\\\x1B(B</title>", "text/html; charset=ISO-2022-JP");
  });
  // The last byte is not valid UTF-8 on its own, so the word comes out right only if the header's
  // charset is used.
  serve("/latin1", "caf\xE9", "text/plain; charset=iso-8859-1");
  // The leading space, the mixed case and the space before the semicolon must not stop the type
  // from being recognised as HTML.
  serve("/spaced", "<title>Spaced</title>", " Text/HTML ; charset=utf-8");
  // As plain text, the less-than sign must not open a tag and the line break must survive.
  serve("/plain", "a < b\nsecond line", "text/plain");
  serve("/binary", "GIF89a", "image/gif");
  struct Row {
    std::string url;
    std::string last;
    std::string text;
  };
  // Each row gives an address, the last delegate call and a piece of the visible text. Plain text
  // documents have no title, so their finish line ends after the space.
  const Row rows[] = {
      {"file://" + folder + "/page.html", "finish File", "local"},
      {"file://" + folder + "/sheet.xls", "fail cannot show content of type unknown", ""},
      {"file://" + folder + "/missing.html", "fail the file could not be read", ""},
      {server_.url("/gb-header"), "finish 中文", "你好，世界"},
      {server_.url("/gb-meta"), "finish 中文", "你好，世界"},
      {server_.url("/jis"), "finish 日本", ""},
      {server_.url("/latin1"), "finish ", "café"},
      {server_.url("/spaced"), "finish Spaced", ""},
      {server_.url("/plain"), "finish ", "a < b\nsecond line"},
      {server_.url("/binary"), "fail cannot show content of type image/gif", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.url);
    // One view loads the rows in turn, so a refused type or a missing file must not spoil the load
    // that follows it.
    load(row.url);
    EXPECT_EQ(delegate_->calls.back(), row.last);
    // An empty text means that the row makes no claim about the text, not that the page must be
    // blank.
    if (!row.text.empty()) {
      EXPECT_NE(web_->visibleText().find(row.text), std::string::npos) << web_->visibleText();
    }
  }
  EXPECT_EQ(Application::shared().networkActivityCount(), 0);
}

TEST_F(WebPageTest, AFileDocumentReadsNoOtherFile) {
  const std::string folder = home_.base();
  ASSERT_TRUE(atomicWrite(folder + "/secret.txt", std::string("secret")).isOk());
  ASSERT_TRUE(atomicWrite(folder + "/lib.js", std::string("document.title = 'lib ran';")).isOk());
  // The script, the iframe and the link all name files beside the document, so sharing its folder
  // gives no right to read them.
  ASSERT_TRUE(atomicWrite(folder + "/doc.html",
                          std::string("<title>Doc</title><script src=\"lib.js\"></script>"
                                      "<iframe src=\"secret.txt\"></iframe><a id=\"a\" href=\"secret.txt\">x</a>"))
                  .isOk());
  load("file://" + folder + "/doc.html");
  // The script file would have changed the title had it run.
  EXPECT_EQ(web_->pageTitle(), "Doc");
  EXPECT_EQ(web_->documentOrigin(), "file://");
  delegate_->calls.clear();
  web_->evaluateJavaScript("document.getElementById('a').click(); location.href = 'secret.txt'");
  VirtualTime::runUntil([&] { return false; }, 1);
  // Neither the click nor the assignment gets as far as the delegate, which would have said yes:
  // the page's attempt to reach another file ends before the policy is asked.
  EXPECT_TRUE(delegate_->calls.empty());
  EXPECT_EQ(web_->visibleText().find("secret"), std::string::npos);
}

TEST_F(WebPageTest, StartScriptsRunInEachNewDocumentOfTheirOriginsOnly) {
  serve("/one", "<title>One</title>");
  serve("/two", "<title>Two</title><script>var seen = window.fromStart;</script>");
  // The origin is written in capitals with a trailing slash and must still match. Data comes in
  // through the values object and not pasted into the source, and the counter would expose a
  // second run in one document.
  web_->addStartScript("window.fromStart = values.name; window.runs = (window.runs || 0) + 1;"
                       "document.title = values.name;",
                       {"HTTP://127.0.0.1:" + std::to_string(server_.port()) + "/"},
                       Value(Dictionary{{"name", Value(kHostile)}}));
  load(server_.url("/one"));
  // The title set by the start script prevails over the page's own title element.
  EXPECT_EQ(web_->pageTitle(), kHostile);
  web_->evaluateJavaScript("location.href = '/two'");
  VirtualTime::runUntil([&] { return false; }, 1);
  ASSERT_TRUE(settle());
  // The page's inline script saved this value, so the start script ran before it.
  EXPECT_EQ(web_->evaluateJavaScript("seen"), kHostile);
  // A new document has a fresh global object. A count of 1 means one run here and nothing carried
  // over from the first page.
  EXPECT_EQ(web_->evaluateJavaScript("runs"), "1");
  // The same server under its other name is another origin, so the script must leave this document
  // alone.
  load(server_.localhostUrl("/two"));
  EXPECT_EQ(web_->documentOrigin(), originOf(server_, true));
  EXPECT_EQ(web_->pageTitle(), "Two");
  EXPECT_EQ(web_->evaluateJavaScript("typeof fromStart"), "undefined");
}

TEST_F(WebPageTest, NativeObjectsAnswerTheirOriginSynchronouslyAndErrorsReachTheHandler) {
  std::vector<std::vector<std::string>> calls;
  web_->addNativeObject("Native",
                        {{"echo",
                          [&](const std::vector<std::string>& args) -> std::optional<std::string> {
                            // Arguments arrive as strings: the number 1 as "1" and null as an
                            // empty string.
                            calls.push_back(args);
                            // Answers with the last argument. No answer at all reaches the page as
                            // undefined, which differs from an empty string.
                            return args.empty() ? std::nullopt : std::optional<std::string>(args.back());
                          }}},
                        {server_.url("/")});
  std::vector<std::string> errors;
  web_->setExceptionHandler([&](const std::string& e) { errors.push_back(e); });
  // The inline script uses the result while the page is still loading, so the object must already
  // be there and must answer within the call itself.
  serve("/native", "<title>N</title><script>var first = Native.echo('a', 1, null);</script>");
  load(server_.url("/native"));
  EXPECT_EQ(web_->evaluateJavaScript("first"), "");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"a", "1", ""}));
  EXPECT_EQ(web_->evaluateJavaScript("typeof Native.echo()"), "undefined");
  EXPECT_EQ(web_->evaluateJavaScript("Native.echo(1, 'x')"), "x");
  // Calling a method that was not registered is an ordinary script error, and the handler receives
  // it.
  web_->evaluateJavaScript("Native.missing('x')");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("TypeError"), std::string::npos);
  load(server_.localhostUrl("/native"));
  // The object was offered to the first origin, so under localhost the name does not exist.
  EXPECT_EQ(web_->evaluateJavaScript("typeof Native"), "undefined");
}

TEST_F(WebPageTest, PagesSendTheWebClientsUserAgent) {
  // The client is shared, so the old value is put back right after the load, ahead of the fatal
  // assertion that could leave the test early.
  const std::string previous = webHttpClient().userAgent();
  webHttpClient().setUserAgent("Page/1 suffix");
  serve("/ua", "<title>U</title>");
  load(server_.url("/ua"));
  webHttpClient().setUserAgent(previous);
  ASSERT_EQ(requestsFor("/ua").size(), 1u);
  EXPECT_EQ(requestsFor("/ua")[0].headers.value("User-Agent"), "Page/1 suffix");
}

// Adds a native bridge and a page that uses it. The page's ask() sends a call and stores each
// answer as JSON text in answers, which tests read back by evaluating scripts. On the native side,
// calls_ holds what the "native" handler received and defaults_ what fell through to the default
// handler.
class WebBridgeTest : public WebPageTest {
 protected:
  void SetUp() override {
    // The base must run first, because it starts the server and prepares the web view the bridge
    // attaches to.
    WebPageTest::SetUp();
    // Receives calls whose name has no handler, and notes the name with the sender's origin.
    bridge_ = WebBridge::attach(web_, [this](const WebBridgeCall& call, WebBridge::Reply reply) {
      defaults_.push_back(call.handlerName + " " + call.origin);
      reply(Value("default"));
    });
    // The hostile text is spliced in as a ready-made JavaScript literal, giving the page its own
    // copy to compare with. The script uses the bridge object straight away, so the bridge must be
    // in place before page scripts run.
    serve("/bridge", std::string(R"(<title>Bridge</title><script>
      var HOSTILE = )") + kHostileLiteral + R"(;
      var answers = [];
      WebViewJavascriptBridge.registerHandler('echo', function (data, reply) { reply(data); });
      function ask(name, data) {
        WebViewJavascriptBridge.callHandler(name, data, function (r) { answers.push(JSON.stringify(r)); });
      }
      var ready = 0;
      document.addEventListener('WebViewJavascriptBridgeReady', function () { ready++; });
    </script>)");
    // Echoes the data unchanged, so whatever the page gets back has crossed in both directions.
    bridge_->registerHandler("native", [this](const WebBridgeCall& call, WebBridge::Reply reply) {
      calls_.push_back(call);
      reply(call.data);
    });
  }
  void TearDown() override {
    // The bridge is released before the base class drops the web view it was attached to.
    bridge_.reset();
    WebPageTest::TearDown();
  }
  // Lets half a virtual second pass, so that queued messages and their replies can cross.
  void turn() { VirtualTime::runUntil([&] { return false; }, 0.5); }

  std::shared_ptr<WebBridge> bridge_;
  std::vector<WebBridgeCall> calls_;
  std::vector<std::string> defaults_;
};

TEST_F(WebBridgeTest, HostileValuesRoundTripByteForByteBothWays) {
  load(server_.url("/bridge"));
  // The ready event reaches a listener that the page adds in its own script, and it arrives once.
  EXPECT_EQ(web_->evaluateJavaScript("ready"), "1");
  // Page → native → page.
  web_->evaluateJavaScript("ask('native', {s: HOSTILE, n: [1, null, true]})");
  turn();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].data["s"].string(), kHostile);
  EXPECT_EQ(calls_[0].origin, originOf(server_, false));
  // The comparison is made inside the page against its own copy, so no escaping on the way out can
  // hide a difference.
  EXPECT_EQ(web_->evaluateJavaScript("answers.length === 1 && JSON.parse(answers[0]).s === HOSTILE"), "true");
  // Messages cross as C strings: a NUL inside a value must not cut one short.
  web_->evaluateJavaScript("ask('native', 'a\\u0000b')");
  turn();
  ASSERT_EQ(calls_.size(), 2u);
  // The explicit length matters: built from the literal alone, the string would end at the NUL.
  EXPECT_EQ(calls_[1].data.string(), std::string("a\0b", 3));
  EXPECT_EQ(web_->evaluateJavaScript("JSON.parse(answers[1]) === 'a\\u0000b'"), "true");
  // Native → page → native.
  std::vector<Value> replies;
  bridge_->callHandler("echo", Value(kHostile), [&](const Value& v) { replies.push_back(v); });
  bridge_->callHandler("echo", Value(Dictionary{{"k", Value(kHostile)}}), [&](const Value& v) { replies.push_back(v); });
  // Covers the NUL case in the other direction, again with an explicit length.
  bridge_->callHandler("echo", Value(std::string("a\0b", 3)), [&](const Value& v) { replies.push_back(v); });
  turn();
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0].string(), kHostile);
  EXPECT_EQ(replies[1]["k"].string(), kHostile);
  EXPECT_EQ(replies[2].string(), std::string("a\0b", 3));
  // Unknown names reach the default handler, whose reply reaches the page.
  web_->evaluateJavaScript("ask('nobody', 1)");
  turn();
  EXPECT_EQ(defaults_, (std::vector<std::string>{"nobody " + originOf(server_, false)}));
  // Answers are kept as JSON, so a string comes with its quotes.
  EXPECT_EQ(web_->evaluateJavaScript("answers[2]"), "\"default\"");
}

TEST_F(WebBridgeTest, AReplyGoesOnceAndAHandlerMayReplaceItselfWhileItRuns) {
  int replaced = 0;
  bridge_->registerHandler("native", [&](const WebBridgeCall&, WebBridge::Reply reply) {
    // The handler replaces itself and then keeps running, so the bridge must keep the old callable
    // alive until the call returns. The new one takes effect from the next call.
    bridge_->registerHandler("native", [&](const WebBridgeCall&, WebBridge::Reply again) {
      ++replaced;
      again(Value("second"));
    });
    // Copies of a reply share one answer. The first use wins, so "late" through the copy and
    // "later" through the original are both dropped.
    WebBridge::Reply copy = reply;
    reply(Value("first"));
    copy(Value("late"));
    reply(Value("later"));
  });
  load(server_.url("/bridge"));
  web_->evaluateJavaScript("ask('native', 1)");
  turn();
  web_->evaluateJavaScript("ask('native', 2)");
  turn();
  // The second question went to the replacement, and went there once.
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(web_->evaluateJavaScript("answers.join()"), "\"first\",\"second\"");
  // The page's own handler answers once too.
  web_->evaluateJavaScript(
      "WebViewJavascriptBridge.registerHandler('twice', function (d, reply) { reply(1); reply(2); })");
  std::vector<Value> replies;
  bridge_->callHandler("twice", Value::null(), [&](const Value& v) { replies.push_back(v); });
  turn();
  // The page's handler replies with 1 and then 2, but the native callback hears just the first.
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], Value(1));
}

TEST_F(WebBridgeTest, CallsCarryTheOriginOfTheDocumentThatSentThem) {
  load(server_.url("/bridge"));
  // The bridge stays attached while the document changes, so a call must carry the origin of the
  // document now loaded, not of the one present before.
  load(server_.localhostUrl("/bridge"));
  web_->evaluateJavaScript("ask('native', 'from localhost')");
  turn();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].origin, originOf(server_, true));
  EXPECT_EQ(web_->documentOrigin(), calls_[0].origin);
}

TEST_F(WebBridgeTest, AFrameOfAnotherOriginCallsWithItsOwnOrigin) {
  // The call is made while the frame loads, so the bridge must be available inside frames and
  // before their own scripts.
  serve("/framecall", "<script>WebViewJavascriptBridge.callHandler('native', 'from the frame');</script>");
  serve("/framehost", "<title>Host</title><iframe src=\"" + server_.localhostUrl("/framecall") + "\"></iframe>");
  load(server_.url("/framehost"));
  turn();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].data.string(), "from the frame");
  // The frame's call carries the frame's origin, while the view still reports the outer page's.
  // Judging the sender by documentOrigin() would take the frame for the page.
  EXPECT_EQ(calls_[0].origin, originOf(server_, true));
  EXPECT_EQ(web_->documentOrigin(), originOf(server_, false));
}

TEST_F(WebBridgeTest, LaterRegistrationsReplaceEarlierOnesAndLoggingNamesNoData) {
  bridge_->setLoggingEnabled(true);
  int second = 0;
  // Replaces the handler from SetUp, which is why calls_ must stay empty below.
  bridge_->registerHandler("native", [&](const WebBridgeCall&, WebBridge::Reply reply) {
    ++second;
    reply(Value("ok"));
  });
  load(server_.url("/bridge"));
  // Drops the lines from loading, so the loop below examines the two exchanges alone.
  log_.clear();
  web_->evaluateJavaScript("ask('native', {mail: 'colleague@example.com', s: HOSTILE})");
  turn();
  bridge_->callHandler("echo", Value("colleague@example.com"), [](const Value&) {});
  turn();
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(calls_.empty());
  bool named = false;
  for (const std::string& line : log_) {
    EXPECT_EQ(line.find("colleague"), std::string::npos) << line;
    EXPECT_EQ(line.find("script>"), std::string::npos) << line;
    // Without this the test would pass on an empty log. A line naming the handler proves that
    // logging was on, while the checks above keep the message data out.
    named = named || line.find("native") != std::string::npos;
  }
  EXPECT_TRUE(named);
}

TEST_F(WebPageTest, GoingBackToATextDocumentShowsTheTextNotItsBaseAddress) {
  serve("/base", "<title>Served</title><p>the server's page</p>");
  // Runs once with a base address the server really answers and once without a base, where the
  // document reports about:blank.
  for (const std::string& base : {server_.url("/base"), std::string()}) {
    web_->loadHTMLString("<title>Text</title><p>written <a id='l' href='" + server_.url("/target") + "'>on</a></p>",
                         base);
    ASSERT_TRUE(settle());
    web_->evaluateJavaScript("document.getElementById('l').click()");
    // The click navigates in a later turn, so waiting on isLoading() alone could end before
    // anything starts. Asking for the title too makes sure that the target has arrived.
    ASSERT_TRUE(VirtualTime::runUntil([&] { return !web_->isLoading() && web_->pageTitle() == "Target"; }, 30));
    ASSERT_TRUE(web_->canGoBack()) << base;
    web_->goBack();
    ASSERT_TRUE(settle());
    // The served page at the base has a different title, so going back by fetching that address
    // would show up here.
    EXPECT_EQ(web_->pageTitle(), "Text") << base;
    EXPECT_EQ(web_->currentURL(), base.empty() ? "about:blank" : base);
    web_->reload();
    ASSERT_TRUE(settle());
    EXPECT_EQ(web_->pageTitle(), "Text") << "a reload keeps the text";
  }
  // The base serves for resolving and naming alone: loading, going back and reloading never
  // request it.
  EXPECT_TRUE(requestsFor("/base").empty());
}

TEST_F(WebPageTest, TheViewDrawsTheTitleAndTheVisibleText) {
  web_->loadHTMLString(R"(<html><head><title>Weekly report</title><style>p { color: red }</style></head>
    <body><h1>Sales</h1><p>North: <b>12</b> orders, South: 9 orders.</p>
    <ul><li>第一项</li><li>Second item</li></ul>
    <p style="display: none">hidden text</p><script>document.write = 0;</script>
    <form><input name="q" value="search words"></form><p>End.</p></body></html>)",
                       "http://127.0.0.1/report");
  ASSERT_TRUE(settle());
  // Blocks and list items take a line each, inline bold text stays in its sentence, and a form
  // field shows its value in brackets. The hidden paragraph, the script and the style contribute
  // nothing.
  EXPECT_EQ(web_->visibleText(),
            "Sales\nNorth: 12 orders, South: 9 orders.\n第一项\nSecond item\n[search words]\nEnd.");
  GoldenResult r = checkGolden(web_->snapshot(1), "platform/ui/tests/fixtures/goldens/web-page-text.png");
  EXPECT_TRUE(r.passed) << r.message;

  // Drivers and lists read what it draws.
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->addSubview(web_);
  UIDriver driver;
  EXPECT_EQ(UIDriver::textOf(*web_), web_->visibleText());
  // A match is reported as the middle of the whole 320 by 480 view and not as the place where the
  // words are drawn.
  EXPECT_EQ(driver.findTextPiece("South: 9"), Point(160, 240));
  EXPECT_EQ(driver.findTextPiece("hidden text"), std::nullopt);
  // The window is local to this test, while the fixture still holds the view, so the two are
  // parted first.
  web_->removeFromSuperview();
}

}  // namespace
}  // namespace platform::ui
