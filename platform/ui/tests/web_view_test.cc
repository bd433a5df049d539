/*
 * Runs a scripted WebView through loading, history, script answers and telephone links, and checks
 * what its delegate was told. The delegate writes each callback into one list of strings, so tests
 * can compare both content and order. Loads finish on virtual time: a test has to settle or
 * advance the clock before it can expect a finish callback. The shared Application is reset before
 * and after each test, because the URLs it records as opened would otherwise carry over.
 */
#include "platform/ui/web_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/test_clock.h"

namespace platform::ui {
namespace {

class Policy : public WebViewDelegate {
 public:
  std::vector<std::string> calls;
  std::string refuse;
  bool shouldStartLoad(WebView&, const std::string& url, WebNavigationType type) override {
    calls.push_back("should " + url + " " + std::to_string(static_cast<int>(type)));
    return url != refuse;
  }
  void didStartLoad(WebView&) override { calls.push_back("start"); }
  void didFinishLoad(WebView& w) override { calls.push_back("finish " + w.pageTitle()); }
  void didFailLoad(WebView&, const Status& e) override { calls.push_back("fail " + e.message()); }
};

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::shared().resetForTesting();
    web_->setDelegate(policy_);
  }
  void TearDown() override { Application::shared().resetForTesting(); }

  // Declared first so that it is constructed before the web view and destroyed after it.
  ScopedManualClock clock_;
  std::shared_ptr<WebView> web_ = std::make_shared<WebView>(Rect(0, 0, 320, 480), WebView::Backend::Scripted);
  std::shared_ptr<Policy> policy_ = std::make_shared<Policy>();
};

TEST_F(WebViewTest, LoadsPassThePolicyThenStartAndFinishInLaterTurns) {
  web_->scriptTitle("Portal");
  web_->loadRequest("https://intra.example/portal", 15);
  EXPECT_TRUE(web_->isLoading());
  // Before any virtual time passes, the policy question is the only callback made, although the
  // view already reports that it is loading.
  EXPECT_EQ(policy_->calls, (std::vector<std::string>{"should https://intra.example/portal 5"}));
  VirtualTime::settle();
  EXPECT_EQ(policy_->calls.back(), "finish Portal");
  EXPECT_FALSE(web_->isLoading());
  ASSERT_EQ(web_->loads().size(), 1u);
  EXPECT_EQ(web_->loads()[0].timeout, 15);
  EXPECT_EQ(web_->evaluatedScripts(), (std::vector<std::string>{"document.title"}));

  // A refused navigation leaves both the current URL and the list of loads as they were.
  policy_->refuse = "https://elsewhere/";
  web_->navigate("https://elsewhere/", WebNavigationType::LinkClicked);
  EXPECT_EQ(web_->currentURL(), "https://intra.example/portal");
  EXPECT_EQ(web_->loads().size(), 1u);
}

TEST_F(WebViewTest, GoingBackWalksThePagesLeftAndReloadsAddNone) {
  web_->loadRequest("https://intra.example/a");
  web_->navigate("https://intra.example/b", WebNavigationType::LinkClicked);
  // If this reload added a history entry, the second goBack below would land on b again instead of
  // a.
  web_->reload();
  web_->navigate("https://intra.example/c", WebNavigationType::LinkClicked);
  VirtualTime::settle();
  web_->goBack();
  EXPECT_EQ(web_->currentURL(), "https://intra.example/b");
  EXPECT_EQ(web_->loads().back().type, WebNavigationType::BackForward);
  ASSERT_TRUE(web_->canGoBack());
  web_->goBack();
  EXPECT_EQ(web_->currentURL(), "https://intra.example/a");
  EXPECT_FALSE(web_->canGoBack());
}

TEST_F(WebViewTest, ScriptedPagesAnswerScriptsAndFailOnRequest) {
  web_->scriptAnswer("backSelect('a','b');", "ok");
  EXPECT_EQ(web_->evaluateJavaScript("backSelect('a','b');"), "ok");
  EXPECT_EQ(web_->evaluateJavaScript("syntax error("), "");
  // With automatic finishing off, the load stays in progress through 60 seconds of virtual time
  // until failLoad ends it.
  web_->setAutoFinish(false);
  web_->loadRequest("https://slow/");
  VirtualTime::advance(60);
  EXPECT_TRUE(web_->isLoading());
  web_->failLoad(Status::error(Status::Code::TimedOut, "timed out"));
  EXPECT_EQ(policy_->calls.back(), "fail timed out");
  web_->finishLoad();  // nothing in progress: ignored
  EXPECT_EQ(policy_->calls.back(), "fail timed out");
}

TEST_F(WebViewTest, TelephoneLinksNeverLoadAndBecomeDials) {
  auto hidden = std::make_shared<WebView>(Rect(), WebView::Backend::Scripted);
  hidden->setHidden(true);
  hidden->loadRequest("tel:10086");
  // The tel: link is still recorded in loads(), but marked as handed to the system, and the number
  // after the scheme turns up as a dial in the shared Application.
  EXPECT_FALSE(hidden->isLoading());
  ASSERT_EQ(hidden->loads().size(), 1u);
  EXPECT_TRUE(hidden->loads()[0].handedToSystem);
  std::vector<OpenedURL> opened = Application::shared().openedURLs();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].kind, OpenedURL::Kind::Dial);
  EXPECT_EQ(opened[0].target, "10086");
}

}  // namespace
}  // namespace platform::ui
