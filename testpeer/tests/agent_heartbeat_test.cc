// The heartbeat thread's period on the manual clock: 90 s, or the server's
// interval when that is longer and lies between 40 and 1809 s.
#include "agent/commands.h"
#include "platform/clock.h"
#include "testpeer/tests/agent_peer_fixture.h"

namespace agent::peertest {
namespace {

using platform::VirtualTime;

class AgentHeartbeatTest : public AgentPeerTest {
 protected:
  // Times (seconds after `start`) at which the first `n` heartbeats of this
  // handle left. Read on the agent's side: the peer may see a beat a tick
  // late when loopback delivery lags behind the clock's jump.
  std::vector<double> beats(unsigned n, double start) {
    std::vector<double> at;
    for (unsigned k = 1; k <= n; ++k) {
      if (!VirtualTime::runUntil([&] { return h()->heartbeatsSent.load() >= k; }, 5000)) break;
      at.push_back(h()->lastHeartbeatAt.load() - start);
    }
    // Each one reached the server with the user's id.
    EXPECT_TRUE(VirtualTime::runUntil([&] { return im().received(CMD_ALIVE).size() >= received_ + at.size(); }, 5));
    for (const auto& p : im().received(CMD_ALIVE)) EXPECT_EQ(testpeer::hexText(p.body), "000003e9");
    received_ += at.size();
    return at;
  }
  std::size_t received_ = 0;
};

TEST_F(AgentHeartbeatTest, PeriodFollowsTheServersIntervalWithinItsRange) {
  struct Case {
    int interval;
    double first, second;  // second 0: one beat is enough (a long virtual run)
  } cases[] = {
      {30, 90, 180},     // below 40: the 90 s floor
      {180, 180, 360},   // in range and longer: the server's interval
      {40, 90, 180},     // in range but shorter than 90
      {1809, 1809, 0},
      {2000, 90, 180},   // out of range: the previous period (the start's 5, so 90)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    if (!handle_) handle_ = CLIENT_Init(0, home_.base() + "/client");
    // Beats are counted from the connect, when the thread starts.
    ASSERT_EQ(connect(), kAgentOk);
    const double start = platform::monotonicNow();
    ASSERT_TRUE(login());
    CLIENT_SetAliveInterval(h(), c.interval);
    const auto at = beats(c.second == 0 ? 1 : 2, start);
    ASSERT_EQ(at.size(), c.second == 0 ? 1u : 2u);
    EXPECT_DOUBLE_EQ(at[0], c.first);
    if (c.second != 0) {
      EXPECT_DOUBLE_EQ(at[1], c.second);
    }
    CLIENT_UnInit(std::move(handle_));
  }
}

TEST_F(AgentHeartbeatTest, IntervalOutOfRangeKeepsThePreviousPeriod) {
  ASSERT_EQ(connect(), kAgentOk);
  const double start = platform::monotonicNow();
  ASSERT_TRUE(login());
  CLIENT_SetAliveInterval(h(), 180);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return h()->heartbeatsSent.load() == 1; }, 500));
  EXPECT_DOUBLE_EQ(h()->lastHeartbeatAt - start, 180);
  CLIENT_SetAliveInterval(h(), 2000);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return h()->heartbeatsSent.load() == 2; }, 500));
  EXPECT_DOUBLE_EQ(h()->lastHeartbeatAt - start, 360);
}

TEST_F(AgentHeartbeatTest, NoBeatBeforeLogin) {
  ASSERT_EQ(connect(), kAgentOk);
  VirtualTime::advance(200);
  EXPECT_TRUE(im().received(CMD_ALIVE).empty());
  EXPECT_TRUE(h()->connected);
}

}  // namespace
}  // namespace agent::peertest
