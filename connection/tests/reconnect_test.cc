// Reconnects the way the application manager makes them: after a cut it
// calls initConn and login again, never a tear-down in between. Whatever
// the first session was doing when its line went (waiting for the login
// answer, a step of the chain, the offline count, the first offline
// message, the rest of them), the next login reaches the ready state with
// every offline message stored once, in order, and acknowledged once; the
// first session's timers, firing inside the second, change nothing.
#include <gtest/gtest.h>

#include <functional>

#include "agent/commands.h"
#include "connection/sync_chain.h"
#include "connection/tests/conn_peer_env.h"
#include "testpeer/peer_answers.h"

namespace connection::testing {
namespace {

constexpr int kOffline = 3;

struct DropPoint {
  const char* name;
  // Makes the first session stop at the drop point.
  std::function<void(testpeer::ImServer&, const std::vector<testpeer::MessageSpec>&)> hold;
  // The first session reached it.
  std::function<bool(testpeer::ImServer&)> reached;
};

// The count answer and the first `delivered` of the waiting notices, built
// as the post office would hand them out (their real net ids), so a receipt
// of one in the first session is a fault the peer reports.
testpeer::RequestHandler offlineAnswer(const std::vector<testpeer::MessageSpec>& waiting, std::size_t delivered) {
  std::vector<testpeer::Reply> replies{
      {agent::CMD_GETOFFLINEMSGNUMACK, testpeer::buildOfflineCount(static_cast<std::uint32_t>(waiting.size()))}};
  for (std::size_t i = 0; i < delivered && i < waiting.size(); ++i) {
    testpeer::MessageSpec m = waiting[i];
    m.offline = 1;
    m.offlineTotal = static_cast<std::uint16_t>(waiting.size());
    m.offlineSequence = static_cast<std::uint16_t>(i + 1);
    replies.push_back({agent::CMD_MSGNOTICE, testpeer::buildMessageNotice(m)});
  }
  return testpeer::answerWith(std::move(replies));
}

bool sent(testpeer::ImServer& im, std::uint16_t command) { return !im.received(command).empty(); }

const DropPoint kDropPoints[] = {
    {"LoginUnanswered", [](testpeer::ImServer& im, const auto&) { im.setLoginAnswered(false); },
     [](testpeer::ImServer& im) { return !im.logins().empty(); }},
    {"ChainFixedGroups",
     [](testpeer::ImServer& im, const auto&) { im.setHandler(agent::CMD_SYNCREGULARGROUP, testpeer::answerWith({})); },
     [](testpeer::ImServer& im) { return sent(im, agent::CMD_SYNCREGULARGROUP); }},
    {"ChainRobots",
     [](testpeer::ImServer& im, const auto&) { im.setHandler(agent::CMD_ROBOTSYNC, testpeer::answerWith({})); },
     [](testpeer::ImServer& im) { return sent(im, agent::CMD_ROBOTSYNC); }},
    {"OfflineCountUnanswered", [](testpeer::ImServer& im, const auto&) { im.setOfflineCountAnswered(false); },
     [](testpeer::ImServer& im) { return sent(im, agent::CMD_GETOFFLINEMSGNUM); }},
    {"OfflineNoneDelivered",
     [](testpeer::ImServer& im, const auto& waiting) {
       im.setHandler(agent::CMD_GETOFFLINEMSGNUM, offlineAnswer(waiting, 0));
     },
     [](testpeer::ImServer&) { return conn::getConn().offline().offlineMsgTotal() == kOffline; }},
    {"OfflineMidway",
     [](testpeer::ImServer& im, const auto& waiting) {
       im.setHandler(agent::CMD_GETOFFLINEMSGNUM, offlineAnswer(waiting, kOffline - 1));
     },
     [](testpeer::ImServer&) { return conn::getConn().offline().offlineMsgCurCount() == kOffline - 1; }},
};

class ReconnectTest : public ConnPeerTest, public ::testing::WithParamInterface<DropPoint> {
 protected:
  // Three texts from bob wait for alice; their specs as posted.
  std::vector<testpeer::MessageSpec> postOffline() {
    std::vector<testpeer::MessageSpec> waiting;
    for (int i = 0; i < kOffline; ++i) {
      testpeer::MessageSpec m;
      m.sender = 1002;
      m.receiver = 1001;
      m.msgId = 0x4000000000007000 + static_cast<std::uint64_t>(i);
      m.time = 1700000500 + static_cast<std::uint32_t>(i);
      m.body = textField("waiting " + std::to_string(i));
      m.netId = im().post(1001, m);
      waiting.push_back(m);
    }
    return waiting;
  }

  void restoreAnswers() {
    im().setLoginAnswered(true);
    im().setOfflineCountAnswered(true);
    for (std::uint16_t command : {agent::CMD_SYNCREGULARGROUP, agent::CMD_ROBOTSYNC, agent::CMD_GETOFFLINEMSGNUM}) {
      im().setHandler(command, {});
    }
  }

  // Cuts alice's line (logged in or not yet) and lets the client see it.
  void cut() {
    im().dropConnections();
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().open() == 0; }, 10));
    platform::VirtualTime::advance(2);
    EXPECT_EQ(c().userStatus.load(), 2);
  }

  // Every waiting message stored once in order, acknowledged once, nothing
  // left at the server, and the session ready.
  void expectAllOnce(const std::vector<testpeer::MessageSpec>& waiting) {
    EXPECT_EQ(c().connStatus(), foundation::kConnStatusReady);
    EXPECT_TRUE(c().offline().isOfflineMsgFinish());
    const auto rows =
        store::uVarloDAO::getDatabase().querySql("SELECT msg_body FROM conv_records WHERE conv_id='1002' ORDER BY id");
    ASSERT_EQ(rows.size(), waiting.size());
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      EXPECT_EQ(rows[i]["msg_body"].stringValue(), "waiting " + std::to_string(i));
      ids.push_back(waiting[i].msgId);
    }
    EXPECT_EQ(im().checkAcks({1001, ids}), std::vector<std::string>{});
    EXPECT_TRUE(im().waiting(1001).empty());
  }
};

TEST_P(ReconnectTest, ADropThenTheApplicationsReconnectStoresEverythingOnce) {
  holdOrgStamps("1001");
  const auto waiting = postOffline();
  GetParam().hold(im(), waiting);
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return GetParam().reached(im()); }, 60));
  cut();
  restoreAnswers();

  // As the application manager does: connect and log in again.
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  // Long enough for every timer of the first session to have fired.
  platform::VirtualTime::advance(60);
  ASSERT_TRUE(waitIdle());
  expectAllOnce(waiting);
}

INSTANTIATE_TEST_SUITE_P(DropPoints, ReconnectTest, ::testing::ValuesIn(kDropPoints),
                         [](const ::testing::TestParamInfo<DropPoint>& info) { return info.param.name; });

TEST_F(ReconnectTest, AnOldOfflineTimerFiringInsideTheNextSessionChangesNothing) {
  holdOrgStamps("1001");
  const auto waiting = postOffline();
  // First session: the count comes, no message: the 30 s offline timer runs.
  im().setHandler(agent::CMD_GETOFFLINEMSGNUM, offlineAnswer(waiting, 0));
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return c().offline().offlineMsgTotal() == kOffline; }, 60));
  cut();
  restoreAnswers();

  // Second session: the robot step goes unanswered, so the chain waits its
  // 30 s there; the first session's timer falls due meanwhile.
  im().setHandler(agent::CMD_ROBOTSYNC, testpeer::answerWith({}));
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sent(im(), agent::CMD_ROBOTSYNC); }, 10));
  platform::VirtualTime::advance(kFirstOfflineMsgWait);
  EXPECT_EQ(c().chain().current(), ChainStep::Robots) << "still waiting for the robots";
  EXPECT_FALSE(c().offline().isOfflineMsgFinish()) << "the old timer ended the new phase";
  EXPECT_NE(c().connStatus(), foundation::kConnStatusReady);

  ASSERT_TRUE(waitReady());
  platform::VirtualTime::advance(60);
  ASSERT_TRUE(waitIdle());
  expectAllOnce(waiting);
}

}  // namespace
}  // namespace connection::testing
