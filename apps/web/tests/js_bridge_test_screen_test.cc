// The bridge test screen of debug builds: its light-app handlers answer its
// own bundle page only, open a chat from codes (one colleague: the single
// chat; too many: the limit alert) and hand out employee rows.
#include <gtest/gtest.h>

#ifndef NDEBUG

#include "apps/web/js_object_c_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

namespace ui = platform::ui;

// Pushes a real bridge test screen onto a navigation stack with a scripted web view, so tests can
// play page messages from a chosen origin and read what the screen posts back.
class JsBridgeTestScreenTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    platform::Application::shared().resetForTesting();
    ui::WebView::setDefaultBackend(ui::WebView::Backend::Scripted);
    for (auto [id, code] : {std::pair{1001, "ada"}, {2002, "bob"}, {3003, "cy"}, {4004, "dee"}}) {
      // Employee 4004 gets a row first: an UPDATE that matches no row changes nothing and is no
      // SQL error, so the assertion would not notice.
      if (id == 4004) addEmp(4004, "Dee");
      ASSERT_EQ(raw->exec("UPDATE employee SET emp_code='" + std::string(code) + "' WHERE emp_id=" + std::to_string(id)),
                "");
    }
    auto& c = connection::conn::getConn();
    // The logged-in user is "ada", so the chat tests count her as a member beside the codes they
    // pass.
    c.user_code.set("ada");
    previousMax_ = c.maxGroupMember.load();
    // A limit this low lets four people exceed it. It is set before the screen is pushed, and the
    // first test expects maxGroupNum() to give 3.
    c.maxGroupMember = 3;
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    nav_->pushViewController(screen_, false);
  }
  // The connection, the application and the web view's default backend are shared by the whole
  // process, so values left here would leak into later tests.
  void TearDown() override {
    window_->setRootViewController(nullptr);
    auto& c = connection::conn::getConn();
    c.user_code.set("");
    c.maxGroupMember = previousMax_;
    ui::WebView::setDefaultBackend(ui::WebView::Backend::Headless);
    platform::Application::shared().resetForTesting();
    ConvStoreTest::TearDown();
  }
  // A page call as the bridge's envelope from a document of `origin`.
  void call(const std::string& handler, const std::string& data, const std::string& origin) {
    // `data` is pasted in as raw JSON, not quoted, so callers must pass a complete JSON value.
    screen_->webView()->receiveMessage(
        R"({"handlerName":")" + handler + R"(","data":)" + data + R"(,"callbackId":"cb1"})", origin);
    // Moves the virtual clock on, so delayed work has run before the test looks at the result.
    platform::VirtualTime::advance(0.1);
  }

  // Holds 80 only until SetUp saves the real limit. When a fatal assertion ends SetUp earlier,
  // TearDown still runs and writes this value back.
  int previousMax_ = 80;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<JsObjectCViewController> screen_ = std::make_shared<JsObjectCViewController>();
};

TEST_F(JsBridgeTestScreenTest, LoadsTheBundlePageWithItsWebViewUnderTag101) {
  EXPECT_EQ(screen_->title(), JsObjectCViewController::kTitle);
  EXPECT_EQ(screen_->view()->viewWithTag(101), screen_->webView());
  ASSERT_FALSE(screen_->webView()->loads().empty());
  // rfind with position 0 matches only at the start, so this checks the prefix.
  EXPECT_EQ(screen_->webView()->loads()[0].url.rfind("file://", 0), 0u);
  EXPECT_NE(screen_->webView()->loads()[0].url.find("ExampleApp.html"), std::string::npos);
  EXPECT_EQ(screen_->maxGroupNum(), 3);
}

TEST_F(JsBridgeTestScreenTest, LightAppHandlersAnswerOnlyTheBundlePage) {
  // Both handlers are tried from a foreign origin first, while no message has been posted, so a
  // single reply would show up.
  call("openContact", R"({"usercode":"BOB"})", "http://evil.example.test");
  call("share2vorpelt", R"({"content":"c"})", "http://evil.example.test");
  EXPECT_TRUE(screen_->webView()->postedMessages().empty());

  // "BOB" finds the employee stored as "bob": the code is matched without regard to case.
  call("openContact", R"({"usercode":"BOB"})", "file://");
  ASSERT_EQ(screen_->webView()->postedMessages().size(), 1u);
  const std::string reply = screen_->webView()->postedMessages()[0];
  EXPECT_NE(reply.find("Bob"), std::string::npos) << reply;
  EXPECT_NE(reply.find("emp_dept"), std::string::npos) << reply;
  call("share2vorpelt", R"({"content":"c"})", "file://");
  ASSERT_EQ(screen_->webView()->postedMessages().size(), 2u);
  EXPECT_NE(screen_->webView()->postedMessages()[1].find("\"share\""), std::string::npos);
}

TEST_F(JsBridgeTestScreenTest, BridgeHandlersServeTheBundlePageToo) {
  // A refusal shows in the title, which must still be kTitle; the same call from the bundle page
  // then proves the handler works.
  call("setRealTitle", R"({"realTitle":"evil"})", "http://evil.example.test");
  EXPECT_EQ(screen_->title(), JsObjectCViewController::kTitle);
  call("setRealTitle", R"({"realTitle":"bundle"})", "file://");
  EXPECT_EQ(screen_->title(), "bundle");
}

TEST_F(JsBridgeTestScreenTest, PickedColleaguesGoOnlyToTheBundlePageThatOpenedThePicker) {
  auto postFrom = [](const std::shared_ptr<ChooseMemberDelegate>& opener) {
    platform::Dictionary info;
    // With no opener the key is left out entirely, which gives the notification that names nobody.
    if (opener) info.set(kJsChooseOpenerKey, platform::Value::object(opener));
    platform::NotificationCenter::defaultCenter().post(
        kJsChooseNotification, platform::Value(platform::Array{platform::Value("bob")}), std::move(info));
    platform::VirtualTime::advance(0.1);
  };
  auto post = [&] { postFrom(std::static_pointer_cast<ChooseMemberDelegate>(screen_)); };
  // Another screen's picker, or one naming nobody: not this page's people.
  auto other = std::make_shared<JsObjectCViewController>();
  // The other opener has the same class as screen_, so telling them apart takes the object's
  // identity, not its type.
  postFrom(std::static_pointer_cast<ChooseMemberDelegate>(other));
  postFrom(nullptr);
  EXPECT_TRUE(screen_->webView()->postedMessages().empty());
  post();
  ASSERT_EQ(screen_->webView()->postedMessages().size(), 1u);
  EXPECT_NE(screen_->webView()->postedMessages()[0].find("openContactsHandler"), std::string::npos);
  screen_->webView()->navigate("http://evil.example.test/x", ui::WebNavigationType::LinkClicked);
  platform::VirtualTime::advance(0.1);
  // Confirms that the foreign page is really showing. The last post names the right opener, so
  // only the document's origin can be the reason the count stays at 1.
  ASSERT_EQ(screen_->webView()->documentOrigin(), "http://evil.example.test");
  post();
  EXPECT_EQ(screen_->webView()->postedMessages().size(), 1u);
}

TEST_F(JsBridgeTestScreenTest, InviteChatOpensTheSingleChatOrRefusesTooManyMembers) {
  // "nobody" has no employee row and is dropped. Bob and the user remain, two people, so the
  // single chat opens with Bob's id as its conversation id.
  screen_->inviteChat(platform::Value(platform::Dictionary{{"selectContact", false},
                                                           {"usercodes", platform::Array{"bob", "nobody"}}}),
                      nullptr);
  platform::VirtualTime::advance(1);
  auto talk = chat::talkSessionViewController::getTalkSession();
  EXPECT_EQ(nav_->topViewController(), talk.get());
  EXPECT_EQ(talk->titleStr, "Bob");
  EXPECT_EQ(talk->talkType, 0);
  EXPECT_EQ(talk->convId, "2002");
  // Returns to the bridge screen, so the last check can show that the refused group pushed
  // nothing.
  nav_->popViewController(false);
  platform::VirtualTime::advance(1);

  // Three colleagues plus the user make 4, one above the limit of 3: the call returns false and
  // the alert names the limit.
  EXPECT_FALSE(screen_->createConventWithUsercodesArr({"bob", "cy", "dee"}));
  auto dialogs = ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogMessage(), "群组的成员个数最多为3个");
  EXPECT_EQ(nav_->topViewController(), screen_.get());
}

}  // namespace
}  // namespace apps

#endif  // NDEBUG
