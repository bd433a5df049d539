// The web mail in the launched client: the launch registers the web-mail
// screens by name, and leaving the web mail over the app message list (the
// conversation tab's top screen, through the lookup the launch hands in)
// asks the peer's mail service for a fresh count; over any other screen it
// does not.
#include <gtest/gtest.h>

#include "conversations/tabbar_util.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "session/main_screen.h"
#include "session/tests/session_test_env.h"
#include "settings/mail/vesk_email_util_arc.h"
#include "settings/mail/vesk_web_view_controller_arc.h"
#include "testpeer/peer_mail.h"
#include "testpeer/peer_owa.h"

namespace session::testing {
namespace {

using settings::VESKEmailUtilArc;
using testpeer::PeerMail;

// Stands in for the app message list the mail reminder is opened from.
class MailListStandIn : public ui::ViewController {
 public:
  explicit MailListStandIn(const char* name) : name_(name) {}
  const char* className() const override { return name_; }

 private:
  const char* name_;
};

class WebMailLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    mail_ = servePeerMail();
    owa_.install(peer_->http().server());
    VESKEmailUtilArc::getEmailUtil().resetForTesting();
  }
  void TearDown() override {
    VESKEmailUtilArc::getEmailUtil().resetForTesting();
    SessionPeerTest::TearDown();
  }

  // Pushes the web mail over a screen named `below` on the conversation tab
  // and leaves it; answers the mail checks the peer saw meanwhile.
  std::size_t checksAfterLeavingOver(const char* below) {
    ui::ViewController* top = conversations::TabbarUtil::getConvTabTopVC();
    EXPECT_TRUE(top && top->navigationController());
    if (!top || !top->navigationController()) return 0;
    ui::NavigationController& nav = *top->navigationController();
    nav.pushViewController(std::make_shared<MailListStandIn>(below), false);
    auto page = ui::makeScreen(settings::VESKWebViewControllerArc::kClassName);
    EXPECT_TRUE(dynamic_cast<settings::VESKWebViewControllerArc*>(page.get()));
    auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(page.get());
    if (receiver) receiver->setOpenArguments({{"urlStr", peer_->http().url("owa")}});
    nav.pushViewController(page, false);
    platform::VirtualTime::advance(1);
    const std::size_t before = mail_->checks().size();
    nav.popViewController(false);
    platform::VirtualTime::runUntil(
        [&] { return mail_->checks().size() > before && !VESKEmailUtilArc::getEmailUtil().isFetching(); }, 10);
    nav.popViewController(false);
    platform::VirtualTime::advance(1);
    return mail_->checks().size() - before;
  }

  std::unique_ptr<PeerMail> mail_;
  testpeer::PeerOwa owa_;
};

TEST_F(WebMailLaunchTest, LeavingOverTheAppMessageListAsksForAFreshCount) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();
  for (const char* name : {"EmailViewController", "EmailForFileViewController", "VESKWebViewControllerArc"}) {
    EXPECT_STREQ(ui::makeScreen(name)->className(), name);
  }
  // An accepted account, loaded by the poll as the account screen leaves it.
  settings::VESKUserDefaults::saveVESKEmailAccount("alice@vesk.example", "alice-pass-16byt");
  settings::VESKUserDefaults::saveVESKEmailStatus("success");
  VESKEmailUtilArc::getEmailUtil().startEmailTimer();
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return mail_->checks().size() == 1 && !VESKEmailUtilArc::getEmailUtil().isFetching(); }, 10));
  VESKEmailUtilArc::getEmailUtil().stopEmailTimer();

  EXPECT_EQ(checksAfterLeavingOver(settings::VESKWebViewControllerArc::kAppMsgListClassName), 1u);
  EXPECT_EQ(checksAfterLeavingOver("APPListViewController"), 0u);
  // No web-mail server is configured here: the peer's login page is not
  // the web-mail origin's, so nothing was filled.
  EXPECT_TRUE(owa_.logons().empty());
}

}  // namespace
}  // namespace session::testing
