// Two clients on one peer: alice (a bare client: the agent's cipher state
// is process-wide, so one process holds one agent session) sends texts to
// bob (the agent); bob's connection is cut midway and restored, and every
// text reaches bob once, in order, each acknowledged once; the peer checks
// the receipts.
#include <set>

#include "agent/commands.h"
#include "agent/wire.h"
#include "testpeer/tests/agent_peer_fixture.h"
#include "testpeer/tests/peer_bare_client.h"

namespace agent::peertest {
namespace {

using platform::VirtualTime;
using testpeer::baretest::BareClient;

constexpr int kTexts = 200;

class AgentTwoClientsTest : public AgentPeerTest {
 protected:
  bool loginBob() {
    return CLIENT_ConnectAccess(h(), "127.0.0.1", peer_->primary().port(), "bob", 0, "2.3.0", 2, 5, 5, "", 0) ==
               kAgentOk &&
           CLIENT_Login(h(), "bob", "bob-pass", 2, "3.01.001", nullptr, "token-device") == kAgentOk &&
           VirtualTime::runUntil([&] { return h()->loggedIn.load(); }, 5);
  }
  void sendTexts(BareClient& alice, int from, int to) {
    for (int i = from; i < to; ++i) {
      ids_.push_back(testpeer::baretest::idOf(1001, static_cast<std::uint64_t>(i + 1)));
      alice.send(testpeer::cmd::kSendMsg,
                 testpeer::baretest::sendBody(1001, 1002, "", ids_.back(), "text " + std::to_string(i)));
    }
    ASSERT_TRUE(VirtualTime::runUntil([&] { return im().sent().size() == static_cast<std::size_t>(to); }, 5));
  }
  // Takes bob's notices until none comes for `seconds` or `limit` were
  // taken, acknowledging each 10 ms apart; keeps the message ids in
  // first-arrival order.
  void drainBob(double seconds, int limit = kTexts * 2) {
    for (int n = 0; n < limit; ++n) {
      const auto r = nextOf(CMD_MSGNOTICE, seconds);
      if (!r) return;
      const std::uint64_t msgId = loadHost<std::uint64_t>(r->body().data() + 28);
      const std::uint32_t netId = loadHost<std::uint32_t>(r->body().data() + 65);
      if (seen_.insert(msgId).second) order_.push_back(msgId);
      ASSERT_EQ(CLIENT_SendMsgAck(h(), msgId, netId), kAgentOk);
      VirtualTime::advance(0.01);
    }
  }

  std::vector<std::uint64_t> ids_;
  std::set<std::uint64_t> seen_;
  std::vector<std::uint64_t> order_;
};

TEST_F(AgentTwoClientsTest, NothingIsLostWhenTheReceiversConnectionIsCutMidway) {
  BareClient alice(im().port());
  ASSERT_TRUE(alice.login("alice", "alice-pass-16byt"));
  ASSERT_TRUE(loginBob());
  sendTexts(alice, 0, kTexts / 2);
  // Cut after 30 of the 100 delivered notices: the other 70 are on bob's
  // side unacknowledged.
  drainBob(0.5, 30);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return im().acks().size() == 30; }, 5));
  im().cut(1002);
  sendTexts(alice, kTexts / 2, kTexts);
  CLIENT_UnInit(std::move(handle_));

  handle_ = CLIENT_Init(0, home_.base() + "/client2");
  ASSERT_TRUE(loginBob());
  ASSERT_EQ(CLIENT_GetOfflineMsgNum(h(), 2), kAgentOk);
  const auto count = nextOf(CMD_GETOFFLINEMSGNUMACK);
  ASSERT_TRUE(count);
  EXPECT_GE(loadHost<std::uint32_t>(count->body().data()), static_cast<std::uint32_t>(kTexts / 2));
  drainBob(0.5);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return im().waiting(1002).empty(); }, 5));

  EXPECT_EQ(order_, ids_);
  EXPECT_EQ(im().checkAcks({1002, ids_, 0.01, true}), std::vector<std::string>{});
}

}  // namespace
}  // namespace agent::peertest
