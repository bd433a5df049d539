// The QEMra app rows' pending counts against the peer's pending-count service
// over HTTPS on loopback, on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "connection/conn.h"
#include "conversations/app_unread.h"
#include "foundation/conn_events.h"
#include "foundation/notification_util.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "platform/test_clock.h"
#include "testpeer/peer_backlog.h"
#include "testpeer/peer_net.h"

namespace conversations {
namespace {

// Counts the three callbacks separately, so a test can tell a changed count from a reloaded list
// or a single changed row.
class FakeAppList final : public AppUnreadHost {
 public:
  void appUnreadChanged() override { ++changes; }
  void appListReloaded() override { ++reloads; }
  void appRowChanged() override { ++rowChanges; }
  int changes = 0, reloads = 0, rowChanges = 0;
};

// Runs one AppUnread, with apps 7 and 9 at zero, against a local service that is started before
// its host and key are read into the settings. Employee "E1001" is the user whose count is asked
// for. Tests change the service's answers or the app list, trigger a request, then check the
// stored counts and the host's callbacks.
class AppUnreadTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    useOwnMainBundle("QemraBundle");
    foundation::UserDefaults::setPassword("secret", "alice");
    connection::conn::getConn().user_code.set("E1001");
    ASSERT_TRUE(peer_.start().isOk());
    setAppUnreadSettings({peer_.host(), peer_.publicKeyBase64(), testpeer::PeerBacklog::caFile()});
    apps_ = {{7, 0, {}}, {9, 0, {}}};
    // Captures the fixture and copies apps_ at each call, so a test can replace the list and have
    // it picked up on the next load. TearDown clears the source because the lambda must not
    // outlive the fixture.
    setAppListSource([this] { return apps_; });
    unread_ = AppUnread::create(list_);
    unread_->loadAppList();
  }
  void TearDown() override {
    // Goes first, while the source, the settings, the service and the list it was created with
    // still exist.
    unread_.reset();
    setAppListSource(nullptr);
    setAppUnreadSettings({});
    EXPECT_EQ(peer_.violations(), std::vector<std::string>{});
  }

  // Runs the main loop until no request is under way.
  bool answered(double seconds = 5) {
    // The seconds are measured on the manual clock, so a long allowance costs little real time.
    return platform::VirtualTime::runUntil([&] { return !unread_->requestRunning(); }, seconds);
  }

  testpeer::PeerBacklog peer_;
  std::vector<AppItem> apps_;
  FakeAppList list_;
  std::shared_ptr<AppUnread> unread_;
};

TEST_F(AppUnreadTest, ThePeerDecryptsTheSignAndTheFirstAppKeepsItsCount) {
  peer_.setCount("E1001", 12);
  unread_->getAppUnread();
  ASSERT_TRUE(answered());
  ASSERT_EQ(peer_.asked().size(), 1u);
  const auto asked = peer_.asked()[0];
  EXPECT_EQ(asked.employeeId, "E1001");
  EXPECT_EQ(asked.key.size(), 32u);
  EXPECT_TRUE(std::all_of(asked.key.begin(), asked.key.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }));
  EXPECT_EQ(list_.changes, 1);
  EXPECT_EQ(foundation::UserDefaults::getAppUnreadWithAppId(7), 12);
  // The service reports one number per employee, and it is credited to the first app in the list;
  // app 9 stays at zero.
  EXPECT_EQ(foundation::UserDefaults::getAppUnreadWithAppId(9), 0);
  EXPECT_EQ(unread_->firstAppUnread(), 12);
  EXPECT_EQ(unread_->appItemArray()[0].unread, 12);

  // The same count again: no redisplay, no badge; a fresh key each time.
  unread_->getAppUnread();
  ASSERT_TRUE(answered());
  ASSERT_EQ(peer_.asked().size(), 2u);
  EXPECT_NE(peer_.asked()[1].key, asked.key);
  // Still 1, because the answer 12 equals the count already stored.
  EXPECT_EQ(list_.changes, 1);
}

TEST_F(AppUnreadTest, RefusedNullMissingAndBrokenAnswersChangeNothing) {
  // The stored 5 differs from the service's 12, so an answer accepted by mistake would show.
  foundation::UserDefaults::saveAppUnreadWithAppId(7, 5);
  peer_.setCount("E1001", 12);
  struct Case {
    const char* what;
    testpeer::PeerBacklog::Answer answer;
  };
  const Case cases[] = {
      {"result 1", testpeer::PeerBacklog::Answer::Refused},
      {"result null", testpeer::PeerBacklog::Answer::NullResult},
      {"no unReadCount", testpeer::PeerBacklog::Answer::NoCount},
      {"broken JSON", testpeer::PeerBacklog::Answer::Broken},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    peer_.setAnswer(k.answer);
    // The service is shared by all the cases, so the check is relative. Exactly one more request
    // also shows that a bad answer, unlike a timeout, is not retried.
    const auto before = peer_.requestCount();
    unread_->getAppUnread();
    ASSERT_TRUE(answered());
    EXPECT_EQ(peer_.requestCount(), before + 1);
    EXPECT_EQ(foundation::UserDefaults::getAppUnreadWithAppId(7), 5);
    EXPECT_EQ(list_.changes, 0);
  }
  // These go straight to the parser: empty text, JSON that is not an object, data that is a
  // number, and a null count must all be refused.
  for (const char* text : {"", "null", "[]", R"({"result":"0","data":3})", R"({"result":0,"data":{"unReadCount":null}})"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(unread_->parseAppUnreadResponse(text));
  }
  EXPECT_EQ(foundation::UserDefaults::getAppUnreadWithAppId(7), 5);
}

TEST_F(AppUnreadTest, AStallOfSixSecondsGivesOneRetry) {
  peer_.setCount("E1001", 3);
  peer_.stallNext(1);
  unread_->getAppUnread();
  // Stops just short of the timeout, at 5.9 s, where the first request must still be waiting
  // alone. The next step reaches 6.9 s, past the timeout.
  platform::VirtualTime::advance(AppUnread::kTimeoutSeconds - 0.1);
  EXPECT_EQ(peer_.requestCount(), 1u);
  EXPECT_EQ(list_.changes, 0);
  platform::VirtualTime::advance(1);  // 6 s after the first: the retry went out and was answered
  ASSERT_TRUE(answered());
  EXPECT_EQ(peer_.requestCount(), 2u);
  EXPECT_EQ(foundation::UserDefaults::getAppUnreadWithAppId(7), 3);

  // Both attempts stalled: one retry only, then nothing changes.
  peer_.setCount("E1001", 4);
  peer_.stallNext(2);
  unread_->getAppUnread();
  // Allows for two full timeouts plus a second, 13 s in all. The further 30 s would expose a third
  // attempt; the total of 4 is two requests from the first half and two from this one.
  ASSERT_TRUE(answered(2 * AppUnread::kTimeoutSeconds + 1));
  platform::VirtualTime::advance(30);
  EXPECT_EQ(peer_.requestCount(), 4u);
  EXPECT_EQ(foundation::UserDefaults::getAppUnreadWithAppId(7), 3);
}

TEST_F(AppUnreadTest, ASecondAppearanceCancelsTheFirstRequest) {
  peer_.setCount("E1001", 8);
  peer_.stallNext(1);
  unread_->getAppUnread();
  // Waits until the first request has reached the service, so that it takes the stall and the
  // second call cancels something really under way.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return peer_.requestCount() == 1; }, 1));
  unread_->getAppUnread();
  ASSERT_TRUE(answered());
  // Runs well past the timeout, so a timer left over from the cancelled request would show up as a
  // third request.
  platform::VirtualTime::advance(30);
  EXPECT_EQ(peer_.requestCount(), 2u) << "the cancelled request is not retried";
  EXPECT_EQ(list_.changes, 1);
}

TEST_F(AppUnreadTest, OnlyHttpsAddressesAndADeploymentWithAKeyAreAsked) {
  // A plain-http override is ignored: the deployment's https address is asked
  // (the override names a port of this test's own where nothing listens).
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  ASSERT_TRUE(closed.valid());
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get()));
  foundation::UserDefaults::setDaibanUnreadRul(nowhere + "/moad/backlog/getEmployeeBlackLog.do");
  unread_->getAppUnread();
  ASSERT_TRUE(answered());
  EXPECT_EQ(peer_.requestCount(), 1u);

  // An https override is used (here one the service does not serve).
  foundation::UserDefaults::setDaibanUnreadRul("https://" + peer_.host() + "/elsewhere");
  unread_->getAppUnread();
  ASSERT_TRUE(answered());
  EXPECT_EQ(peer_.requestCount(), 2u);
  // The service counted two requests but decoded one question: the second went to a path it does
  // not serve.
  EXPECT_TRUE(peer_.asked().size() == 1u);

  // Without a key the feature idles.
  setAppUnreadSettings({peer_.host(), "", testpeer::PeerBacklog::caFile()});
  unread_->getAppUnread();
  // Checked before the clock moves: with no key a request is not even started.
  EXPECT_FALSE(unread_->requestRunning());
  platform::VirtualTime::advance(1);
  EXPECT_EQ(peer_.requestCount(), 2u);
}

TEST_F(AppUnreadTest, AServiceWhoseCertificateIsNotTrustedHearsNothing) {
  // With the system's CAs alone the peer's certificate fails the check: the
  // enciphered employee code never reaches it and nothing changes.
  foundation::UserDefaults::saveAppUnreadWithAppId(7, 5);
  peer_.setCount("E1001", 12);
  // The empty last setting leaves out the service's own CA file. The host and key stay valid, so
  // the certificate is the one thing that can stop the request.
  setAppUnreadSettings({peer_.host(), peer_.publicKeyBase64(), ""});
  unread_->getAppUnread();
  ASSERT_TRUE(answered(2 * AppUnread::kTimeoutSeconds + 1));
  EXPECT_TRUE(peer_.asked().empty());
  EXPECT_EQ(foundation::UserDefaults::getAppUnreadWithAppId(7), 5);
  EXPECT_EQ(list_.changes, 0);
}

TEST_F(AppUnreadTest, OutsideTheCombinedQemraBuildNothingRuns) {
  // Switches the bundle after SetUp, so a second object is created under the other build. The
  // source still offers two apps, which makes the empty list below meaningful.
  useOwnMainBundle("VESKBundle");
  EXPECT_FALSE(AppUnread::isActive());
  auto other = AppUnread::create(list_);
  other->loadAppList();
  other->getAppUnread();
  EXPECT_TRUE(other->appItemArray().empty());
  EXPECT_EQ(other->firstAppUnread(), 0);
  platform::VirtualTime::advance(1);
  EXPECT_EQ(peer_.requestCount(), 0u);
}

TEST_F(AppUnreadTest, AppListEvents) {
  auto post = [](int cmdId, std::optional<platform::Dictionary> info = std::nullopt) {
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        APPLIST_UPDATE_NOTIFICATION, foundation::uVarloNotification::make(cmdId, std::move(info)));
  };
  post(kOneAppChanged, platform::Dictionary{{"app", platform::Dictionary{{"appid", 9}}}});
  // Read straight after posting, with no clock step, so the notification must be delivered
  // synchronously.
  EXPECT_EQ(list_.rowChanges, 1);
  post(kOneAppChanged, platform::Dictionary{{"app", platform::Dictionary{{"appid", 11}}}});
  // Both ids have rows here, so it is the number of entries that makes the event ignored.
  post(kOneAppChanged, platform::Dictionary{{"a", platform::Dictionary{{"appid", 9}}},
                                            {"b", platform::Dictionary{{"appid", 7}}}});
  EXPECT_EQ(list_.rowChanges, 1) << "an app without a row, or two entries: nothing";

  // Replaces the list before the event is posted, since handling it reads the source again. The
  // reload also starts a count request by itself, and app 11, now first, receives the 2.
  apps_ = {{11, 0, {}}};
  peer_.setCount("E1001", 2);
  post(kAppListChanged);
  EXPECT_EQ(list_.reloads, 1);
  ASSERT_EQ(unread_->appItemArray().size(), 1u);
  ASSERT_TRUE(answered());
  EXPECT_EQ(foundation::UserDefaults::getAppUnreadWithAppId(11), 2);
  EXPECT_EQ(list_.changes, 1);
}

}  // namespace
}  // namespace conversations
