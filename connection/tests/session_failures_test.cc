// What goes wrong on the login road, against the local peer on the manual
// clock: refused logins, a dead access server, kick / disable / lost
// connection, and the offline phase's time-outs.
#include <gtest/gtest.h>

#include "agent/access_conn.h"
#include "agent/commands.h"
#include "connection/dispatcher.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/conn_events.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_bodies.h"
#include "testpeer/peer_protocol.h"

namespace connection::testing {
namespace {

class SessionFailuresTest : public ConnPeerTest {
 protected:
  // Tests that raise allowUnknownReceipts_ get their own check of the peer here: complaints about
  // receipts are dropped, and any other complaint still fails the test.
  void TearDown() override {
    if (allowUnknownReceipts_ && peer_) {
      // Notices a test sent past the post office are acknowledged too.
      c().shutdown();
      auto v = peer_->im().violations();
      std::erase_if(v, [](const std::string& s) { return s.find("receipt") != std::string::npos; });
      EXPECT_EQ(v, std::vector<std::string>{});
      // The peer is let go before the base teardown runs, so the base no longer finds the one
      // whose receipt complaints were just excused.
      peer_.reset();
    }
    ConnPeerTest::TearDown();
  }

  // Answers the offline request with `count` and the first `delivered`
  // offline notices of that many.
  void answerOfflineWith(std::uint16_t count, std::uint16_t delivered) {
    // The announced count and the number of notices sent are separate, so a shortfall can be
    // staged: (3, 2) promises three and sends two, (3, 0) sends none. Each notice still carries
    // the full total, so the client can tell that some are missing.
    im().setHandler(agent::CMD_GETOFFLINEMSGNUM, [count, delivered](const testpeer::ReceivedPacket&) {
      std::vector<testpeer::Reply> replies{{agent::CMD_GETOFFLINEMSGNUMACK, testpeer::buildOfflineCount(count)}};
      for (std::uint16_t i = 1; i <= delivered; ++i) {
        testpeer::MessageSpec m;
        m.sender = 1002;
        m.receiver = 1001;
        // Message id, net id and time all grow with i, so no notice can be taken for a repeat of
        // another; the first has id 0x4000000000005001.
        m.msgId = 0x4000000000005000 + i;
        m.offline = 1;
        m.offlineTotal = count;
        m.offlineSequence = i;
        m.netId = 9000 + i;
        m.time = 1700000300 + i;
        m.body = textField("held " + std::to_string(i));
        replies.push_back({agent::CMD_MSGNOTICE, testpeer::buildMessageNotice(m)});
      }
      return replies;
    });
  }

  std::size_t storedRecords() {
    return store::uVarloDAO::getDatabase().querySql("SELECT id FROM conv_records").size();
  }

  // Off by default: a test must ask for the leniency in its own body.
  bool allowUnknownReceipts_ = false;
};

// One refused account with the result code expected back and the flag that code has to raise.
struct RefusedLogin {
  const char* account;
  const char* password;
  int result;
  bool invalidPassword;
  bool disabled;
};

// Alice's row leaves isInvalidPassword raised and Carol's expects it down, so the order of the
// rows also checks that a new attempt clears the reason of the last one.
TEST_F(SessionFailuresTest, RefusedLoginsReportTheResultAndStopAutomaticLogin) {
  const RefusedLogin cases[] = {
      {"alice", "not-her-password", testpeer::login_result::kWrongPassword, true, false},
      {"carol", "carol-pass", testpeer::login_result::kDisabled, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.account);
    useAccount(k.account, k.password);
    platform::NotificationRecorder recorder;
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return recorder.count(foundation::LOGIN) == 1; }, 10));
    const auto login = recorder.named(foundation::LOGIN)[0];
    EXPECT_EQ(cmdOf(login), foundation::kLoginRefused);
    // The result sits three levels deep: the post's object is a uVarloNotification, its info map
    // holds the result key, and the value there is a ConnResult.
    auto n = login.object.object<foundation::uVarloNotification>();
    ASSERT_TRUE(n && n->info());
    auto result = (*n->info())[foundation::kResultKey].object<agent::ConnResult>();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultCode, k.result);
    EXPECT_EQ(c().isInvalidPassword.load(), k.invalidPassword);
    EXPECT_EQ(c().isDisable.load(), k.disabled);
    EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
    const auto tulve = recorder.named(foundation::com_tulve_uvarlo_im_login);
    ASSERT_EQ(tulve.size(), 1u);
    EXPECT_EQ(tulve[0].userInfo[foundation::kLoginRetCodeKey].intValue(), k.result);
    EXPECT_EQ(c().userId.get(), "") << "a refused login leaves no session user";
    // The next case connects and logs in again as the application does.
  }
}

TEST_F(SessionFailuresTest, NoAccessServerFailsTheConnectWithMinusOne) {
  // Both access servers have to refuse, otherwise the connect could still succeed on the other
  // one.
  peer_->primary().setRefusing(true);
  peer_->second().setRefusing(true);
  platform::NotificationRecorder recorder;
  EXPECT_FALSE(c().initConn());
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
  const auto tulve = recorder.named(foundation::com_tulve_uvarlo_im_login);
  // A failed connect is reported once, from initConn itself; the clock is not moved before the
  // check.
  ASSERT_EQ(tulve.size(), 1u);
  EXPECT_EQ(tulve[0].userInfo[foundation::kLoginRetCodeKey].intValue(), foundation::kLoginRetConnectFailed);
  EXPECT_FALSE(c().login()) << "nothing to log in on";
}

// One way for a session to end. The inject member is a plain function pointer, so the lambdas in
// the table must not capture anything.
struct ConnectionEnd {
  const char* what;
  void (*inject)(testpeer::ImServer&);
  const char* posted;
  bool kicked;
  bool disabled;
};

// Each row logs in anew after the one before ended its session. The last row expects both flags
// down although earlier rows raised them, so the test also needs a new login to reset them.
TEST_F(SessionFailuresTest, KickDisableAndLossArePostedOnce) {
  const ConnectionEnd cases[] = {
      {"kick", [](testpeer::ImServer& im) { im.kick(1001); }, foundation::USER_NOTICE_OFFLINE, true, false},
      {"disable", [](testpeer::ImServer& im) { im.disable(1001); }, foundation::USER_DISABLE_NOTIFICATION, false,
       true},
      {"cut", [](testpeer::ImServer& im) { im.cut(1001); }, foundation::NO_CONNECT_NOTIFICATION, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(waitReady());
    // Created only once the session is ready, so posts from the login or from the previous row are
    // not counted.
    platform::NotificationRecorder recorder;
    k.inject(im());
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return recorder.count(k.posted) == 1; }, 10));
    platform::VirtualTime::advance(5);  // five more polls of a dead connection
    EXPECT_EQ(recorder.count(k.posted), 1u);
    // The sum over all three names must be one: a kicked or disabled user must not be told of a
    // lost connection as well.
    EXPECT_EQ(recorder.count(foundation::USER_NOTICE_OFFLINE) + recorder.count(foundation::USER_DISABLE_NOTIFICATION) +
                  recorder.count(foundation::NO_CONNECT_NOTIFICATION),
              1u);
    EXPECT_EQ(c().isKick.load(), k.kicked);
    EXPECT_EQ(c().isDisable.load(), k.disabled);
    EXPECT_EQ(c().userStatus.load(), 2);
    EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
    // The next case connects and logs in again as the application does.
  }
}

// The peer takes the count request and stays silent. The phase must still end as usual, with its
// one notification and the ready state, only later.
TEST_F(SessionFailuresTest, UnansweredOfflineCountEndsThePhaseAfterFiveSeconds) {
  im().setOfflineCountAnswered(false);
  platform::NotificationRecorder recorder;
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !im().received(agent::CMD_GETOFFLINEMSGNUM).empty(); }, 10));
  const double asked = platform::monotonicNow();
  ASSERT_TRUE(waitReady(10));
  // Checked from both sides: ending the phase at once would fail just as waiting too long would.
  EXPECT_NEAR(platform::monotonicNow() - asked, kOfflineCountTimeout, 0.1);
  EXPECT_EQ(recorder.count(foundation::RCV_OFFLINE_MSG_NOTIFICATION), 1u);
  EXPECT_EQ(recorder.count(foundation::TIMEOUT_NOTIFICATION), 0u) << "the offline count's time-out posts nothing";
  EXPECT_FALSE(c().isGetOfflineMsgNumCmd.load());
}

// The count of three is answered but no notice follows, so the longer wait for a first message
// applies, measured from the moment the total is known.
TEST_F(SessionFailuresTest, FirstOfflineMessageIsAwaitedThirtySeconds) {
  answerOfflineWith(3, 0);
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return c().offline().offlineMsgTotal() == 3; }, 10));
  const double counted = platform::monotonicNow();
  // The allowance of 40 s lies above the 30 s wait, so the phase ends by its own limit before the
  // test gives up.
  ASSERT_TRUE(waitReady(40));
  EXPECT_NEAR(platform::monotonicNow() - counted, kFirstOfflineMsgWait, 0.1);
  EXPECT_EQ(storedRecords(), 0u);
}

TEST_F(SessionFailuresTest, MissingOfflineMessagesEndThePhaseFiveSecondsAfterTheLast) {
  // The handler sends these notices itself, past the post office, so the peer does not know the
  // ids in their receipts.
  allowUnknownReceipts_ = true;
  answerOfflineWith(3, 2);
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return c().offline().offlineMsgCurCount() == 2; }, 10));
  // The time runs from the second message, the last to arrive: the short wait counts from the
  // latest message, not from the start of the phase.
  const double second = platform::monotonicNow();
  ASSERT_TRUE(waitReady(40));
  EXPECT_NEAR(platform::monotonicNow() - second, kNextOfflineMsgWait, 0.1);
  // Becoming ready does not mean the saving and the receipts are done, so the counts are read only
  // after the work has settled.
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(storedRecords(), 2u);
  EXPECT_EQ(c().offline().batchStored().size(), 2u);
  // Two receipts for two stored messages; the third, announced but never delivered, gets none.
  EXPECT_EQ(im().acks().size(), 2u);
}

// Two of three messages are in memory when the line is cut. They must be neither stored nor
// acknowledged, since a receipt without a stored row would tell the server that a message had
// arrived which the user cannot read.
TEST_F(SessionFailuresTest, ConnectionLostMidPhaseSavesAndAcknowledgesNothing) {
  answerOfflineWith(3, 2);
  platform::NotificationRecorder recorder;
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return c().offline().offlineMsgCurCount() == 2; }, 10));
  im().cut(1001);
  // Waits for the phase itself to finish, because a session without a line does not become ready
  // and waitReady would not serve here.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return c().offline().isOfflineMsgFinish(); }, 40));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(storedRecords(), 0u);
  EXPECT_TRUE(im().acks().empty());
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
  EXPECT_EQ(recorder.count(foundation::NO_CONNECT_NOTIFICATION), 1u);
}

}  // namespace
}  // namespace connection::testing
