// Two clients through the peer: bob, a bare agent handle in a second process
// (the agent's session key is process-wide), sends 1,000 texts to alice,
// who runs the whole connection layer here. Alice's line is cut three times
// and comes back each time; every message is stored once, in order, and
// acknowledged once.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "agent/client_agent.h"
#include "agent/conn_cb.h"
#include "agent/message_id.h"
#include "agent/session_cipher.h"
#include "connection/tests/conn_peer_env.h"
#include "platform/thread.h"

extern char** environ;

namespace connection::testing {
namespace {

constexpr int kMessages = 1000;

// Every received message is its own store commit, flushed to disk: a
// thousand of them on a busy disk take longer than this test should. The
// home (made under TMPDIR) lives in memory when the machine offers it; the
// flushes then cost nothing and the test measures the road, not the disk.
const bool kHomeInMemory = [] {
  if (std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 0);
  return true;
}();
constexpr std::uint32_t kBaseTime = 1700001000;

std::string bodyOf(int i) { return "m" + std::to_string(10000 + i).substr(1); }

class TwoClientsTest : public ConnPeerTest {
 protected:
  void TearDown() override {
    if (bob_ > 0) {
      kill(bob_, SIGKILL);
      waitpid(bob_, nullptr, 0);
    }
    ConnPeerTest::TearDown();
  }

  // Starts bob's process: this binary running its sender case.
  void startBob() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("UVARLO_BOB_PORT=" + std::to_string(peer_->primary().port()));
    env.push_back("UVARLO_BOB_HOME=" + foundation::StringUtil::getHomeDir());
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=TwoClientsSender.DISABLED_BobSends";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    ASSERT_EQ(posix_spawn(&bob_, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  }
  bool bobEnded() {
    if (bob_ <= 0) return true;
    int status = 0;
    if (waitpid(bob_, &status, WNOHANG) != bob_) return false;
    bobStatus_ = status;
    bob_ = 0;
    return true;
  }
  std::size_t alicesAcks() {
    std::size_t n = 0;
    for (const auto& a : im().acks()) n += a.userId == 1001 ? 1 : 0;
    return n;
  }

  pid_t bob_ = 0;
  int bobStatus_ = -1;
};

// Bob's messages go out while virtual time here runs ahead of bob's real
// time: the limits are virtual and generous.
constexpr double kLong = 1e6;

TEST_F(TwoClientsTest, AThousandTextsArriveOnceInOrderAcrossThreeCuts) {
  // Bob's real-time stream keeps this process busy until it is processed.
  platform::VirtualTime::setWatchdog(60);
  holdOrgStamps("1001");
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  startBob();

  // Three times alice's line goes while bob sends, and she reconnects the
  // application's way: initConn and login again, nothing torn down.
  for (std::size_t at : {150u, 400u, 650u}) {
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return alicesAcks() >= at || bobEnded(); }, kLong));
    im().cut(1001);
    ASSERT_TRUE(platform::VirtualTime::runUntil([] { return c().userStatus.load() == 2; }, 10));
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(waitReady(120));
  }
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return bobEnded(); }, kLong));
  ASSERT_TRUE(WIFEXITED(bobStatus_) && WEXITSTATUS(bobStatus_) == 0) << "bob's process failed";
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().waiting(1001).empty(); }, 60));
  ASSERT_TRUE(waitIdle(30));

  std::vector<std::uint64_t> sentIds;
  for (const auto& m : im().sent()) {
    if (m.sender == 1002) sentIds.push_back(m.msgId);
  }
  ASSERT_EQ(sentIds.size(), static_cast<std::size_t>(kMessages));
  const auto rows = store::uVarloDAO::getDatabase().querySql(
      "SELECT msg_body FROM conv_records WHERE conv_id='1002' ORDER BY CAST(msg_time AS INTEGER), id");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kMessages));
  for (int i = 0; i < kMessages; ++i) {
    ASSERT_EQ(rows[static_cast<std::size_t>(i)]["msg_body"].stringValue(), bodyOf(i));
  }
  std::map<std::uint64_t, int> acked;
  for (const auto& a : im().acks()) {
    if (a.userId == 1001) ++acked[a.msgId];
  }
  EXPECT_EQ(acked.size(), static_cast<std::size_t>(kMessages));
  for (std::uint64_t id : sentIds) EXPECT_EQ(acked[id], 1) << id;
  platform::VirtualTime::setWatchdog(10);
}

// Bob's side, run only in the process the test above starts (real clock).
TEST(TwoClientsSender, DISABLED_BobSends) {
  const char* port = std::getenv("UVARLO_BOB_PORT");
  const char* home = std::getenv("UVARLO_BOB_HOME");
  if (!port || !home) GTEST_SKIP() << "started by TwoClientsTest only";
  ASSERT_EQ(agent::CLIENT_SetKeyFilePath(std::string(home) + "/rsa_public.key"), agent::kAgentOk);
  agent::AgentHandle bob = agent::CLIENT_Init(0, std::string(home) + "/bob");
  ASSERT_EQ(agent::CLIENT_ConnectAccess(bob.get(), "127.0.0.1", static_cast<std::uint16_t>(std::atoi(port)), "bob", 0,
                                        "2.3.0", 2, 5, 5, "", 0),
            agent::kAgentOk);
  ASSERT_EQ(agent::CLIENT_Login(bob.get(), "bob", "bob-pass", 2, "3.01.001", nullptr, "token-bob"), agent::kAgentOk);
  for (int i = 0; i < 500 && !bob->loggedIn.load(); ++i) platform::sleepFor(0.01);
  ASSERT_TRUE(bob->loggedIn.load());
  int answers = 0;
  agent::HostRecord record;
  auto drain = [&] {
    while (agent::CLIENT_GetMessage(bob.get(), &record) == agent::kAgentOk) {
      answers += record.command() == agent::CMD_SENDMSGACK ? 1 : 0;
    }
  };
  for (int i = 0; i < kMessages; ++i) {
    agent::MessageHead head;
    head.receiverId = 1001;
    head.time = kBaseTime + static_cast<std::uint32_t>(i);
    head.msgId = agent::CLIENT_GetNewMsgId(1002, agent::kTerminalPhone, head.time);
    const std::string body = std::string(10, '\0') + bodyOf(i);
    ASSERT_EQ(agent::CLIENT_SendSMS(bob.get(), head,
                                    std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())),
              agent::kAgentOk);
    // Paced, so alice's line can be cut while bob is still sending.
    if (i % 50 == 49) platform::sleepFor(0.15);
    drain();
  }
  for (int i = 0; i < 500 && answers < kMessages; ++i) {
    platform::sleepFor(0.01);
    drain();
  }
  EXPECT_EQ(answers, kMessages);
  agent::CLIENT_UnInit(std::move(bob));
}

}  // namespace
}  // namespace connection::testing
