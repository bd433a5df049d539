// The conversation list's status line against the local peer on the manual
// clock: the title per connection state (also when the state changes on
// another thread), the login refusals, the kick and the reconnect button
// through the session's gate.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "agent/access_conn.h"
#include "connection/tests/conn_peer_env.h"
#include "conversations/conv_list_status.h"
#include "conversations/session_port.h"
#include "foundation/localized_strings.h"
#include "foundation/notification_util.h"
#include "platform/format.h"
#include "platform/ui/alert.h"
#include "platform/ui/controls.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view.h"

namespace conversations {
namespace {

namespace S = foundation::StringUtil;
using connection::testing::ConnPeerTest;

// The list as the status line sees it.
class FakeList final : public ConvListStatusHost {
 public:
  void setStatusTitle(const std::string& t) override { title = t; }
  void setStatusTableHeader(std::shared_ptr<platform::ui::View> h) override { header = std::move(h); }
  void scrollStatusTableToTop() override { ++scrolls; }
  platform::ui::NavigationBar* statusNavigationBar() override { return &bar; }
  void groupMembersChanged(const platform::Notification&) override { ++groupEvents; }
  void readElsewhere(const foundation::uVarloNotification&) override { ++readEvents; }

  std::string title;
  std::shared_ptr<platform::ui::View> header;
  // The counters show not just that an event reached the list but that it came exactly once.
  int scrolls = 0;
  int groupEvents = 0;
  int readEvents = 0;
  platform::ui::NavigationBar bar;
};

// The session as the port shows it; the gate works as the application
// manager's does (one lock, state 1 taken once).
class FakePort final : public SessionPort {
 public:
  bool isNetworkOk() const override { return network; }
  bool needAutoConnect() override { return autoConnect; }
  void startAutoConnTimer() override { ++timerStarts; }
  void stopAutoConnTimer() override { ++timerStops; }
  bool beginConnecting() override {
    // The test of the state and the change to connecting happen under one lock. Of two threads
    // asking together, one gets true and the other finds state 1 and gets false.
    std::lock_guard<std::mutex> lock(mu);
    // Counted before the state is looked at, so refused asks are included.
    ++gateAsks;
    auto& c = connection::conn::getConn();
    if (c.connStatus() == foundation::kConnStatusConnecting) return false;
    c.setConnStatus(foundation::kConnStatusConnecting);
    return true;
  }
  void userDisable() override { ++disableAlerts; }
  void showLogin() override { ++logins; }

  // Atomic because a reconnect runs on its own thread and may use the port while the test thread
  // sets or reads these values.
  std::atomic<bool> network{true};
  std::atomic<bool> autoConnect{false};
  std::atomic<int> timerStarts{0}, timerStops{0}, gateAsks{0}, disableAlerts{0}, logins{0};
  std::mutex mu;
};

// Builds the expected title from the same string tables the status line uses, so the tests do not
// depend on the language in use.
std::string withChats(const char* key) {
  return platform::format(S::getLocalizableString(key), {S::getAppLocalizableString("main_chats")});
}

class ConvListStatusTest : public ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    // The connection outlives a single test and this count of access failures adds up, so failures
    // from an earlier test could otherwise change the "not connected" title.
    c().displayLinkingStatusTime = 0;
    port_ = std::make_shared<FakePort>();
    installSessionPort(port_);
    status_ = ConvListStatus::create(list_);
    status_->viewDidLoad();
    status_->viewWillAppear();
  }
  void TearDown() override {
    status_.reset();
    // Open dialogs are not tied to the fixture, so one left behind would be counted by the next
    // test. They are closed and the loop is run while the port is still installed, since an
    // alert's button can lead to showLogin.
    for (auto* d : platform::ui::visibleDialogs()) d->pressButton(0);
    settle();
    installSessionPort(nullptr);
    ConnPeerTest::TearDown();
  }

  // Lets queued main-loop work and dialog animations run.
  static void settle() { platform::VirtualTime::advance(1); }

  static void postLogin(int cmdId, std::optional<platform::Dictionary> info = std::nullopt) {
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        foundation::LOGIN, foundation::uVarloNotification::make(cmdId, std::move(info)));
  }
  // Posts a refusal the way the login code reports it, with the result object inside the
  // notification's dictionary. No server takes part, so any code can be tried.
  static void refuse(int code) {
    auto result = std::make_shared<agent::ConnResult>();
    result->resultCode = code;
    postLogin(foundation::kLoginRefused,
              platform::Dictionary{{foundation::kResultKey, platform::Value::object(result)}});
  }

  // The indicator may not exist yet, so a null one counts as not running.
  bool indicatorRunning() const { return status_->topIndicator() && status_->topIndicator()->isAnimating(); }
  // The header is checked for null first, otherwise two null pointers would compare equal and
  // count as a shown header.
  bool reLinkShown() const { return list_.header && list_.header == status_->reLinkView(); }

  FakeList list_;
  std::shared_ptr<FakePort> port_;
  std::shared_ptr<ConvListStatus> status_;
};

TEST_F(ConvListStatusTest, TitleFollowsTheStateSetOnAnotherThread) {
  struct Case {
    const char* what;
    int state;
    bool network;
    std::string orgTips;
    std::string title;
    bool indicator;
  };
  // The network matters in state 1: without it the title says "not connected" and the indicator
  // stays off. In state 2 the progress text is the whole title, without the chats name, and an
  // empty one falls back to conn_sync_org.
  const Case cases[] = {
      {"ready", 4, true, "", S::getAppLocalizableString("main_chats"), false},
      {"not connected", 0, true, "", withChats("contact_noConnecting"), false},
      {"connecting", 1, true, "", withChats("contact_connecting"), true},
      {"connecting without a network", 1, false, "", withChats("contact_noConnecting"), false},
      {"organisation with progress", 2, true, "部门 3/10", "部门 3/10", true},
      {"organisation, no progress yet", 2, true, "", S::getLocalizableString("conn_sync_org"), true},
      {"loading", 3, true, "", withChats("contact_loading"), true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    port_->network = k.network;
    c().setDownloadOrgTips(k.orgTips);
    const std::string before = list_.title;
    // The changing thread never waits for the main thread.
    std::thread changer([&] { c().setConnStatus(k.state); });
    // The main thread is blocked here, so a setter that waited for the main loop would hang the
    // test.
    changer.join();
    EXPECT_EQ(list_.title, before) << "shown only when the main loop runs";
    settle();
    EXPECT_EQ(list_.title, k.title);
    EXPECT_EQ(status_->title(), k.title);
    EXPECT_EQ(indicatorRunning(), k.indicator);
    EXPECT_EQ(list_.header, nullptr) << "no reconnect header without a kick";
  }
}

TEST_F(ConvListStatusTest, TwoPasswordRefusalsLeaveOneAlertWhoseButtonReturnsToLogin) {
  c().setConnStatus(0);
  settle();
  // Each refusal raises an alert, and the second one replaces the first, so one dialog is left to
  // answer.
  refuse(35);
  settle();
  refuse(35);
  settle();
  auto dialogs = platform::ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogMessage(), S::getLocalizableString("connResult_invalidPasswd"));
  EXPECT_EQ(port_->logins.load(), 0) << "dismissing the older alert leads nowhere";
  EXPECT_FALSE(indicatorRunning());

  // Set to false first, so that the true found below can come from nothing but the button.
  foundation::UserDefaults::saveUserIsExit(false);
  ASSERT_TRUE(dialogs[0]->pressButton(0));
  settle();
  EXPECT_TRUE(foundation::UserDefaults::userIsExit());
  EXPECT_EQ(port_->logins.load(), 1);
  EXPECT_TRUE(platform::ui::visibleDialogs().empty());
}

TEST_F(ConvListStatusTest, RefusalCodesAndTimeOut) {
  struct Case {
    const char* what;
    std::function<void()> post;
    bool alert;
    int disableAlerts;
    bool header;
  };
  // Three outcomes are told apart: code 3 raises an alert, 12 and 36 go to the port's userDisable
  // and show the reconnect header, and code 4 and the time-out change neither. All five end with
  // the "not connected" title.
  const Case cases[] = {
      {"wrong password (3)", [] { refuse(3); }, true, 0, false},
      {"disabled (12)", [] { refuse(12); }, false, 1, true},
      {"disabled (36)", [] { refuse(36); }, false, 1, true},
      {"unknown account (4)", [] { refuse(4); }, false, 0, false},
      {"time-out", [] { postLogin(foundation::kLoginTimedOut); }, false, 0, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    c().setConnStatus(0);
    settle();
    // A header shown by an earlier case would stay in the list and make reLinkShown true for the
    // next one.
    list_.header.reset();
    port_->disableAlerts = 0;
    k.post();
    settle();
    EXPECT_EQ(platform::ui::visibleDialogs().size(), k.alert ? 1u : 0u);
    EXPECT_EQ(port_->disableAlerts.load(), k.disableAlerts);
    EXPECT_EQ(reLinkShown(), k.header);
    EXPECT_EQ(list_.title, withChats("contact_noConnecting"));
    for (auto* d : platform::ui::visibleDialogs()) d->pressButton(0);
    settle();
  }
}

TEST_F(ConvListStatusTest, NotConnectedShowsConnectingWhileAnAutomaticReconnectFollowsAccessFailures) {
  port_->autoConnect = true;
  // Stands for two earlier access failures. Together with a due automatic reconnect it turns the
  // title of state 0 into "connecting".
  c().displayLinkingStatusTime = 2;
  c().setConnStatus(0);
  settle();
  EXPECT_EQ(list_.title, withChats("contact_connecting"));
  EXPECT_TRUE(indicatorRunning());
  // A lower bound, because the line may be displayed more than once and start the timer each time.
  EXPECT_GE(port_->timerStarts.load(), 1);
  c().displayLinkingStatusTime = 0;
}

TEST_F(ConvListStatusTest, GroupAndReadEventsGoToTheList) {
  // The group's conv_id travels in the notification's own dictionary, not in the cmdId object.
  // Both events are checked without running the main loop, so they have to be delivered during the
  // send.
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(foundation::kGroupMembersChanged),
      platform::Dictionary{{"conv_id", "g1"}});
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::CONVERSATION_NOTIFICATION,
      foundation::uVarloNotification::make(foundation::kReadStateSynchronised, platform::Dictionary{}));
  EXPECT_EQ(list_.groupEvents, 1);
  EXPECT_EQ(list_.readEvents, 1);
}

TEST_F(ConvListStatusTest, ThePeersKickShowsTheHeaderAndItsButtonLogsInAgain) {
  loginReady();
  settle();
  EXPECT_EQ(list_.title, S::getAppLocalizableString("main_chats"));
  im().kick(1001);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return reLinkShown(); }, 10));
  EXPECT_EQ(list_.title, withChats("contact_noConnecting"));
  // Taken after the kick, so the check further down can ask for exactly one more login.
  const auto loginsBefore = im().logins().size();

  platform::NotificationRecorder recorder;
  auto* button = dynamic_cast<platform::ui::Control*>(status_->reLinkView()->viewWithTag(ConvListStatus::kReLinkButtonTag));
  ASSERT_NE(button, nullptr);
  // Sends the touch event instead of calling the action directly, which also covers the link
  // between the button and the action.
  button->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(recorder.count(foundation::CONNECTING_NOTIFICATION), 1u);
  ASSERT_TRUE(waitReady());
  settle();
  EXPECT_EQ(im().logins().size(), loginsBefore + 1);
  EXPECT_EQ(port_->timerStops.load(), 1);
  EXPECT_EQ(list_.title, S::getAppLocalizableString("main_chats"));
  EXPECT_EQ(list_.header, nullptr);
  // The title can be ready before the reconnect thread has ended, so the test waits for it to
  // finish before the fixture is taken down.
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return status_->reLinkThreadsRunning() == 0; }, 5));
}

TEST_F(ConvListStatusTest, ReconnectWithoutANetworkOnlyAlerts) {
  port_->network = false;
  platform::NotificationRecorder recorder;
  status_->reLinkButtonAction();
  settle();
  auto dialogs = platform::ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogMessage(), S::getLocalizableString("contact_noConnection"));
  EXPECT_EQ(recorder.count(foundation::CONNECTING_NOTIFICATION), 0u);
  // The network is checked before the gate. Taking the gate first would leave the state at
  // connecting with no connect to end it.
  EXPECT_EQ(port_->gateAsks.load(), 0);
  EXPECT_EQ(status_->reLinkThreadsRunning(), 0);
}

TEST_F(ConvListStatusTest, ReconnectDuringAConnectStartsNone) {
  c().setConnStatus(foundation::kConnStatusConnecting);  // an automatic login holds the gate
  const auto accessBefore = peer_->primary().requests().size();
  platform::NotificationRecorder recorder;
  status_->reLinkButtonAction();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return status_->reLinkThreadsRunning() == 0; }, 5));
  // The press is announced even though the gate then refuses it, and the automatic timer is
  // stopped as well.
  EXPECT_EQ(recorder.count(foundation::CONNECTING_NOTIFICATION), 1u);
  EXPECT_EQ(port_->gateAsks.load(), 1);
  EXPECT_EQ(port_->timerStops.load(), 1);
  EXPECT_EQ(peer_->primary().requests().size(), accessBefore) << "no second connect";
  EXPECT_EQ(recorder.count(foundation::NO_CONNECT_NOTIFICATION), 0u);
  // The state belongs to the login that holds the gate. Setting it back here would let another
  // connect start while that one is still running.
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusConnecting);
}

TEST_F(ConvListStatusTest, AFailingReconnectEndsNotConnectedWithOneNotice) {
  configure({{"PrimaryServerPort", 1}, {"SecondServerPort", 1}});  // nobody listens
  // The gate refuses while the state is connecting, so the test starts from state 0.
  c().setConnStatus(0);
  platform::NotificationRecorder recorder;
  status_->reLinkButtonAction();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return status_->reLinkThreadsRunning() == 0; }, 60));
  settle();
  // Both servers fail, yet the user gets one notice for the whole attempt.
  EXPECT_EQ(recorder.count(foundation::NO_CONNECT_NOTIFICATION), 1u);
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
  EXPECT_EQ(list_.title, withChats("contact_noConnecting"));
  EXPECT_FALSE(indicatorRunning());

  // The access failures add up from one connect to the next, so while an
  // automatic reconnect is due the line keeps saying "connecting".
  EXPECT_EQ(c().displayLinkingStatusTime.load(), 1);
  status_->reLinkButtonAction();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return status_->reLinkThreadsRunning() == 0; }, 60));
  // A connect adds one failure although it tries two ports, so the second press takes the count
  // from 1 to 2.
  EXPECT_EQ(c().displayLinkingStatusTime.load(), 2);
  port_->autoConnect = true;
  // Called directly, because changing the port's flag sends no event that would refresh the title.
  status_->displayStatus();
  EXPECT_EQ(list_.title, withChats("contact_connecting"));
  EXPECT_TRUE(indicatorRunning());
}

}  // namespace
}  // namespace conversations
