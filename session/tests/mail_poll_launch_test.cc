// The mail account and the unread-mail poll in the launched client against
// the peer's mail service: activation on the account screen, reminders of
// the mail app 10000 from the answers, the refused account's warning, and
// the poll stopping at logout and network loss (wired by the launch).
#include <gtest/gtest.h>

#include "apps/app_platform_dao.h"
#include "apps/app_push.h"
#include "foundation/localized_strings.h"
#include "foundation/user_defaults.h"
#include "platform/local_notifications.h"
#include "platform/reachability.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/label.h"
#include "platform/ui/text_input.h"
#include "settings/mail/vesk_email_util_arc.h"
#include "settings/mail/vesk_mail_activation.h"
#include "session/tests/session_test_env.h"
#include "store/uvarlo_dao.h"
#include "testpeer/peer_mail.h"

namespace session::testing {
namespace {

using settings::VESKEmailUtilArc;
using settings::VESKUserDefaults;
using testpeer::PeerMail;

constexpr char kMailAccount[] = "alice";
constexpr char kMailPassword[] = "alice-pass-16byt";  // the fixture's

class MailPollLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    mail_ = servePeerMail();
    util().resetForTesting();
  }
  void TearDown() override {
    util().resetForTesting();
    platform::ReachabilityWatch::setTestStatus(std::nullopt);
    SessionPeerTest::TearDown();
  }

  static VESKEmailUtilArc& util() { return VESKEmailUtilArc::getEmailUtil(); }
  static apps::APPPlatformDOA& apps() { return apps::APPPlatformDOA::getDatabase(); }
  static bool until(const std::function<bool()>& done, double seconds = 10) {
    return platform::VirtualTime::runUntil(done, seconds);
  }
  // An accepted account stored, as the account screen leaves it, and the
  // poll started (its first check goes out at once).
  void activate() {
    VESKUserDefaults::saveVESKEmailAccount(std::string(kMailAccount) + "@vesk.example", kMailPassword);
    VESKUserDefaults::saveVESKEmailStatus("success");
    util().startEmailTimer();
  }
  std::size_t checks() const { return mail_->checks().size(); }
  // Waits for the peer to have answered `n` checks and the client to have
  // handled the last.
  bool polled(std::size_t n) {
    return until([&] { return checks() >= n && !util().isFetching(); });
  }
  // The mail reminders: msg_id → read_flag.
  static std::map<std::string, int> reminders() {
    std::map<std::string, int> out;
    for (const auto& row : store::uVarloDAO::getDatabase().getBroadcastList(3, settings::kMailAppId)) {
      out[row["msg_id"].stringValue()] = row["read_flag"].intValue();
    }
    return out;
  }
  static int unread() { return apps().getUnreadAppMsgCount(settings::kMailAppId); }
  int warnings() {
    int n = 0;
    for (const auto& child : window_->rootViewController()->childViewControllers()) {
      n += dynamic_cast<settings::VESKEmailWarningViewControllerArc*>(child.get()) != nullptr;
    }
    return n;
  }

  std::unique_ptr<PeerMail> mail_;
};

TEST_F(MailPollLaunchTest, UnreadMailsBecomeRemindersAndOnlyAChangedAnswerRewritesThem) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  for (const char* subject : {"周报", "巡店安排", "季度预算"}) ASSERT_TRUE(mail_->deliver(kMailAccount, subject));
  activate();
  ASSERT_TRUE(util().isPolling());
  ASSERT_TRUE(until([] { return unread() == 3; }));
  auto first = reminders();
  ASSERT_EQ(first.size(), 3u);
  for (const auto& row : store::uVarloDAO::getDatabase().getBroadcastList(3, settings::kMailAppId)) {
    EXPECT_EQ(row["asz_titile"].stringValue(), "it-service@vesk.example(IT服务台)季度预算");
    EXPECT_EQ(row["recver_id"].stringValue(), "1001");
  }
  // The check carried the name before "@", enciphered, and the user id.
  EXPECT_EQ(mail_->checks().at(0).account, kMailAccount);
  EXPECT_EQ(mail_->checks().at(0).userId, "1001");
  EXPECT_TRUE(mail_->checks().at(0).accepted);

  // The next tick, 300 s later, gets the same answer: nothing is written.
  platform::VirtualTime::advance(VESKEmailUtilArc::kPollInterval);
  ASSERT_TRUE(polled(2));
  EXPECT_EQ(reminders(), first);

  // All read on the server: the reminders are marked read, none written.
  mail_->markAllRead(kMailAccount);
  platform::VirtualTime::advance(VESKEmailUtilArc::kPollInterval);
  ASSERT_TRUE(polled(3));
  ASSERT_TRUE(until([] { return unread() == 0; }));
  EXPECT_EQ(reminders().size(), 3u);

  // 100,000 unread mails: 99 reminders.
  mail_->setUnreadOverride(kMailAccount, 100000);
  platform::VirtualTime::advance(VESKEmailUtilArc::kPollInterval);
  ASSERT_TRUE(polled(4));
  ASSERT_TRUE(until([] { return unread() == VESKEmailUtilArc::kMaxMailReminders; }));
  EXPECT_EQ(reminders().size(), 99u);
  // And the same answer again keeps them.
  const auto many = reminders();
  platform::VirtualTime::advance(VESKEmailUtilArc::kPollInterval);
  ASSERT_TRUE(polled(5));
  EXPECT_EQ(reminders(), many);
}

TEST_F(MailPollLaunchTest, InTheBackgroundNewMailRaisesTheBadgeAndOneNotification) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  auto& notices = platform::LocalNotifications::shared();
  notices.resetForTesting();
  notices.setAllowedTypes(platform::kNotificationTypeAlert | platform::kNotificationTypeSound |
                          platform::kNotificationTypeBadge);
  platform::Application::shared().setApplicationIconBadgeNumber(2);
  platform::Application::shared().resignActive(true);
  platform::NotificationRecorder recorder;
  for (const char* subject : {"周报", "巡店安排", "季度预算"}) ASSERT_TRUE(mail_->deliver(kMailAccount, subject));
  activate();
  ASSERT_TRUE(until([&] { return notices.shown().size() == 1; }));
  const auto& local = *notices.shown()[0].local;
  EXPECT_EQ(local.alertBody, "it-service@vesk.example(IT服务台)季度预算");
  EXPECT_EQ(local.soundName, platform::UILocalNotificationDefaultSoundName);
  EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 5);
  ASSERT_TRUE(until([&] { return recorder.count(apps::new_remind_notification) == 1; }));
  notices.resetForTesting();
  platform::Application::shared().returnToForeground();
}

TEST_F(MailPollLaunchTest, ARefusedAccountStopsThePollAndShowsOneWarning) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  window_->setRootViewController(std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()));
  activate();
  ASSERT_TRUE(polled(1));
  mail_->setAnswer(PeerMail::Answer::Error);
  platform::VirtualTime::advance(VESKEmailUtilArc::kPollInterval);
  ASSERT_TRUE(polled(2));
  ASSERT_TRUE(until([&] { return warnings() == 1; }));
  EXPECT_FALSE(util().isPolling());
  EXPECT_EQ(VESKUserDefaults::getVESKEmailStatus(), "error");
  // No further polls until the account screen is used again: neither the
  // timer nor one asked for by hand (the web mail closing).
  util().getNewMailCountAsync();
  platform::VirtualTime::advance(3 * VESKEmailUtilArc::kPollInterval);
  ASSERT_TRUE(until([] { return !util().isFetching(); }));
  EXPECT_EQ(checks(), 2u);
  EXPECT_EQ(warnings(), 1);
  // "Remind me later" takes the overlay away.
  ASSERT_TRUE(driver_.tapText(foundation::StringUtil::getLocalizableString("remind_me_later")));
  driver_.settle();
  EXPECT_EQ(warnings(), 0);
}

TEST_F(MailPollLaunchTest, AnAnswerThatIsNotJsonLeavesEverythingAndPollingGoesOn) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(mail_->deliver(kMailAccount, "周报"));
  activate();
  ASSERT_TRUE(until([] { return unread() == 1; }));
  const auto before = reminders();
  for (auto answer : {PeerMail::Answer::NotJson, PeerMail::Answer::Empty}) {
    mail_->setAnswer(answer);
    const std::size_t n = checks();
    platform::VirtualTime::advance(VESKEmailUtilArc::kPollInterval);
    ASSERT_TRUE(polled(n + 1));
    EXPECT_TRUE(util().isPolling());
    EXPECT_EQ(VESKUserDefaults::getVESKEmailStatus(), "success");
    EXPECT_EQ(reminders(), before);
  }
}

TEST_F(MailPollLaunchTest, APollDuringAStalledFetchIsSkipped) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  mail_->setAnswer(PeerMail::Answer::Stall);
  activate();
  ASSERT_TRUE(until([&] { return checks() == 1; }));
  ASSERT_TRUE(util().isFetching());
  util().getNewMailCountAsync();
  util().getNewMailCountAsync();
  EXPECT_FALSE(util().getNewMailCount());
  platform::VirtualTime::advance(VESKEmailUtilArc::kFetchTimeout / 2);
  EXPECT_EQ(checks(), 1u);
  // The stalled fetch gives up; the next tick is answered.
  mail_->setAnswer(PeerMail::Answer::Normal);
  ASSERT_TRUE(mail_->deliver(kMailAccount, "周报"));
  ASSERT_TRUE(until([] { return !util().isFetching(); }, VESKEmailUtilArc::kFetchTimeout));
  platform::VirtualTime::advance(VESKEmailUtilArc::kPollInterval);
  ASSERT_TRUE(until([] { return unread() == 1; }));
  EXPECT_EQ(checks(), 2u);
}

TEST_F(MailPollLaunchTest, LogoutAndNetworkLossStopThePoll) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  activate();
  ASSERT_TRUE(polled(1));
  ASSERT_TRUE(util().isPolling());
  c().logout(0);
  EXPECT_FALSE(util().isPolling());
  platform::VirtualTime::advance(2 * VESKEmailUtilArc::kPollInterval);
  EXPECT_EQ(checks(), 1u);

  activate();
  ASSERT_TRUE(polled(2));
  ASSERT_TRUE(util().isPolling());
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::NotReachable);
  driver_.settle();
  EXPECT_FALSE(util().isPolling());
  platform::VirtualTime::advance(2 * VESKEmailUtilArc::kPollInterval);
  EXPECT_EQ(checks(), 2u);
}

// ---- the account screen ----

class MailAccountScreenTest : public MailPollLaunchTest {
 protected:
  std::shared_ptr<settings::VESKRegisterMailViewControllerArc> openScreen() {
    auto screen = std::make_shared<settings::VESKRegisterMailViewControllerArc>();
    window_->setRootViewController(std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()));
    driver_.settle();
    static_cast<ui::NavigationController&>(*window_->rootViewController()).pushViewController(screen, false);
    driver_.settle();
    return screen;
  }
  void fill(ui::TextField& field, const std::string& text) {
    ASSERT_TRUE(driver_.tap(field));
    field.setText("");
    ASSERT_TRUE(driver_.type(text));
  }
  static std::size_t placeholders() {
    std::size_t n = 0;
    for (const auto& row : store::uVarloDAO::getDatabase().getBroadcastList(3, settings::kMailAppId)) {
      n += row["asz_titile"].stringValue() == "没有新邮件";
    }
    return n;
  }
};

TEST_F(MailAccountScreenTest, EmptyFieldsAndLongTextAreRefused) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  auto screen = openScreen();
  EXPECT_TRUE(screen->passwordTextField().isSecureTextEntry());
  screen->commitClick();
  EXPECT_TRUE(ui::UIDriver::isShown(screen->accountWarning()));
  EXPECT_EQ(screen->accountWarning().text(), "请输入邮箱账号");
  fill(screen->accountTextField(), "alice");
  EXPECT_FALSE(ui::UIDriver::isShown(screen->accountWarning()));
  screen->commitClick();
  EXPECT_EQ(screen->passwordWarning().text(), "请输入邮箱密码");
  EXPECT_TRUE(ui::UIDriver::isShown(screen->passwordWarning()));
  EXPECT_EQ(checks(), 0u);

  // A 31st character is refused in either field.
  for (ui::TextField* field : {&screen->accountTextField(), &screen->passwordTextField()}) {
    fill(*field, std::string(30, 'a'));
    EXPECT_EQ(field->text().size(), 30u);
    driver_.type("b");
    EXPECT_EQ(field->text(), std::string(30, 'a'));
  }
}

TEST_F(MailAccountScreenTest, AcceptedAccountIsStoredWithOnePlaceholderAndRefusedOneIsNot) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  auto screen = openScreen();
  EXPECT_FALSE(util().isPolling());
  // A wrong password: the warning, nothing stored.
  fill(screen->accountTextField(), "alice@vesk.example");
  fill(screen->passwordTextField(), "wrong");
  screen->commitClick();
  ASSERT_TRUE(until([&] { return !screen->isChecking(); }));
  EXPECT_EQ(screen->passwordWarning().text(), "邮箱账号与密码不符，请重新输入！");
  EXPECT_EQ(VESKUserDefaults::getVESKEmailAddress(), "");
  EXPECT_EQ(placeholders(), 0u);

  fill(screen->passwordTextField(), kMailPassword);
  screen->commitClick();
  ASSERT_TRUE(until([&] { return !screen->isChecking(); }));
  EXPECT_EQ(topAlert(), "激活成功/");
  EXPECT_EQ(mail_->checks().back().account, "alice");  // the name, not the address
  EXPECT_EQ(VESKUserDefaults::getVESKEmailAddress(), "alice@vesk.example");
  EXPECT_EQ(VESKUserDefaults::getVESKEmailAccount(), "alice");
  EXPECT_EQ(VESKUserDefaults::getVESKEmailPassword(), kMailPassword);
  EXPECT_EQ(VESKUserDefaults::getVESKEmailStatus(), "success");
  EXPECT_EQ(placeholders(), 1u);
  EXPECT_EQ(unread(), 0);

  // Its button closes the screen; released, it starts the poll.
  std::weak_ptr<settings::VESKRegisterMailViewControllerArc> weak = screen;
  screen.reset();
  ASSERT_TRUE(driver_.pressDialogButton("确定"));
  driver_.waitForAnimations();
  driver_.settle();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(util().isPolling());

  // A second activation adds no second placeholder; the screen shows the
  // whole address stored.
  screen = openScreen();
  EXPECT_EQ(screen->accountTextField().text(), "alice@vesk.example");
  EXPECT_FALSE(util().isPolling());
  screen->commitClick();
  ASSERT_TRUE(until([&] { return !screen->isChecking(); }));
  EXPECT_EQ(topAlert(), "激活成功/");
  EXPECT_EQ(placeholders(), 1u);
}

TEST_F(MailAccountScreenTest, AScreenReleasedAfterALogoutStartsNoPoll) {
  // Kicked out while the account screen is open: the login screen takes the
  // window and the account screen goes with it.
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  activate();
  ASSERT_TRUE(polled(1));
  auto screen = openScreen();
  EXPECT_FALSE(util().isPolling());
  c().logout(1);
  screen.reset();
  window_->setRootViewController(std::make_shared<ui::ViewController>());
  driver_.settle();
  EXPECT_FALSE(util().isPolling());
  platform::VirtualTime::advance(2 * VESKEmailUtilArc::kPollInterval);
  EXPECT_EQ(checks(), 1u);
}

TEST_F(MailAccountScreenTest, TheWarningOverlayOpensTheAccountScreen) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  showEmptyNavigation();
  ASSERT_TRUE(settings::VESKEmailWarningViewControllerArc::layOverWindow());
  driver_.settle();
  ASSERT_EQ(warnings(), 1);
  ASSERT_TRUE(driver_.tapText(foundation::StringUtil::getLocalizableString("update_immediately")));
  driver_.waitForAnimations();
  EXPECT_EQ(warnings(), 0);
  auto* presented = window_->rootViewController()->presentedViewController();
  ASSERT_NE(presented, nullptr);
  auto* nav = dynamic_cast<ui::NavigationController*>(presented);
  ASSERT_NE(nav, nullptr);
  EXPECT_NE(dynamic_cast<settings::VESKRegisterMailViewControllerArc*>(nav->viewControllers().at(0).get()), nullptr);
  // Its "cancel" dismisses it.
  ASSERT_TRUE(driver_.tapText(foundation::StringUtil::getLocalizableString("cancel")));
  driver_.waitForAnimations();
  EXPECT_EQ(window_->rootViewController()->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace session::testing
