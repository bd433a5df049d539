// The access step against the local access servers: the agent's exchange
// (CLIENT_ConnectAccess, CLIENT_AccessRequest) and the host's AccessConn.
#include "agent/access_conn.h"
#include "platform/clock.h"
#include "testpeer/tests/agent_peer_fixture.h"

namespace agent::peertest {
namespace {

using platform::VirtualTime;

// Plays the host for AccessConn: the getters hand out public fields a test can set, and the
// setters record what is stored, so a test reads the outcome from the same object. The -1 defaults
// tell a value never stored from a stored 0.
class FakeEnvironment : public AccessEnvironment {
 public:
  bool isNetworkUsable() override { return networkUsable; }
  int netType() override { return net; }
  ServerAddress primaryServer() override { return primary; }
  ServerAddress secondServer() override { return second; }
  std::string account() override { return "alice"; }
  std::string runningVersion() override { return running; }
  // Brackets around the key let a test see which key was looked up and that the text went through
  // here.
  std::string localizedString(std::string_view key) override { return "[" + std::string(key) + "]"; }
  void setOverloadAutoConnectTime(int seconds) override { overload = seconds; }
  void setLastConnIp(const std::string& host) override { lastHost = host; }
  void setLastConnPort(int port) override { lastPort = port; }
  void setLastConnTime(std::int64_t seconds) override { lastTime = seconds; }
  // With nothing stored, the running version counts as the newest known, so no update appears to
  // be waiting.
  std::string newAppVersion() override { return newVersion.empty() ? running : newVersion; }
  void setNewAppVersion(const std::string& v) override { newVersion = v; }
  std::string newVersionUrl() override { return newUrl; }
  void setNewVersionUrl(const std::string& url) override { newUrl = url; }
  void setNewVersionTipUrl(const std::string& url) override { tipUrl = url; }
  void setCurrentServer(const std::string& host) override { currentServer = host; }
  void setUpdateState(const UpdateState& s) override { update = s; }

  bool networkUsable = true;
  int net = 2;
  ServerAddress primary, second;
  std::string running = "2.3.0";
  int overload = -1;
  std::string lastHost;
  int lastPort = -1;
  std::int64_t lastTime = -1;
  std::string newVersion, newUrl, tipUrl, currentServer;
  UpdateState update;
};

class AgentAccessTest : public AgentPeerTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since the lines below read ports from peer_.
    AgentPeerTest::SetUp();
    env_ = std::make_shared<FakeEnvironment>();
    env_->primary = {"127.0.0.1", peer_->primary().port()};
    env_->second = {"127.0.0.1", peer_->second().port()};
  }
  // A fresh handle per attempt, as the connection layer makes one.
  int attempt(AccessConn& access) {
    // The old handle is released before the new one is made, so an attempt never starts on a
    // connected handle. Counts that must last from one attempt to the next therefore live in the
    // AccessConn, not in the handle.
    if (handle_) CLIENT_UnInit(std::move(handle_));
    handle_ = CLIENT_Init(0, home_.base() + "/client");
    return access.connectServer(h());
  }
  // Gives both servers the same answer, so a rejection by the primary cannot be covered up by a
  // success from the second.
  void answerBoth(testpeer::AccessAnswerSpec a) {
    peer_->primary().setAnswer(a);
    peer_->second().setAnswer(a);
  }
  testpeer::AccessAnswerSpec answer() { return peer_->defaultAnswer(); }

  std::shared_ptr<FakeEnvironment> env_;
};

TEST_F(AgentAccessTest, RequestCarriesAccountVersionAndTerminal) {
  ASSERT_EQ(connect(), kAgentOk);
  EXPECT_TRUE(h()->connected);
  const auto seen = peer_->primary().requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].account, "alice");
  EXPECT_EQ(seen[0].version, "2.3.0");
  EXPECT_EQ(seen[0].terminalType, 2);
  EXPECT_EQ(seen[0].requestByte, 0);
  EXPECT_EQ(peer_->primary().violations(), std::vector<std::string>{});
  AccessAckRecord kept;
  ASSERT_EQ(CLIENT_GetAccessAck(h(), kept), kAgentOk);
  EXPECT_EQ(kept.imPort(), im().port());
  EXPECT_EQ(kept.newestVersion(), "2.3.0");
  // The peer counts the connection on its own side, possibly after connect has returned, so the
  // test waits for it.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return im().accepted() == 1; }, 5));
}

TEST_F(AgentAccessTest, AnswerSplitOverSeveralWritesIsReadWhole) {
  // The first cut falls inside the two-byte length at the front of the answer and the second right
  // behind it; the later ones fall further into the answer.
  peer_->primary().setDelivery({.delay = 0, .splitAt = {1, 2, 9, 30, 60}, .gap = 0.4});
  ASSERT_EQ(connect(), kAgentOk);
  AccessAckRecord kept;
  CLIENT_GetAccessAck(h(), kept);
  EXPECT_EQ(kept.updateUrl(), "https://update.vesk.example/uvarlo.ipa");
  EXPECT_EQ(kept.updateTipUrl(), "https://update.vesk.example/notes.html");
}

TEST_F(AgentAccessTest, AnswerLaterThanTheTimeoutFails) {
  // One second past the 5 s limit given to connect below. Time is the manual clock's, so the
  // elapsed time can be compared exactly.
  peer_->primary().setDelivery({.delay = 6});
  const double start = platform::monotonicNow();
  EXPECT_EQ(connect(5), kAgentRecvTimeout);
  EXPECT_DOUBLE_EQ(platform::monotonicNow() - start, 5);
  EXPECT_FALSE(h()->connected);
  EXPECT_EQ(im().accepted(), 0u);
}

TEST_F(AgentAccessTest, TransportFailuresAndBadAnswers) {
  const std::uint16_t port = peer_->primary().port();
  // A raw answer opens with its length, high byte first: 0x0b 0xb8 announces 3000. In the last
  // case the announced 12 bytes are all there, but the text inside claims 200 bytes where only "a"
  // and "b" remain.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    AgentCode code;
  } cases[] = {
      {"refused", [&] { peer_->primary().setRefusing(true); }, kAgentConnectFailed},
      {"closed without an answer", [&] { peer_->primary().setDropWithoutAnswer(true); }, kAgentPeerClosed},
      {"announces 3000 bytes", [&] { peer_->primary().setRawAnswer(testpeer::Bytes{0x0b, 0xb8, 0, 9, 0, 0, 0, 0}); },
       kAgentFrameTooLong},
      {"announces fewer bytes than a header", [&] { peer_->primary().setRawAnswer(testpeer::Bytes{0, 4, 0, 9}); },
       kAgentBadFrame},
      {"text runs past the answer",
       [&] { peer_->primary().setRawAnswer(testpeer::Bytes{0, 12, 0, 9, 0, 0, 0, 0, 0, 200, 'a', 'b'}); },
       kAgentBadFrame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // The first case uses the fixture's handle. Later ones need a new one, because each round ends
    // by giving the handle away.
    if (!handle_) handle_ = CLIENT_Init(0, home_.base() + "/client");
    EXPECT_EQ(CLIENT_ConnectAccess(h(), "127.0.0.1", port, "alice", 0, "2.3.0", 2, 5, 5, "", 0), c.code);
    EXPECT_FALSE(h()->connected);
    CLIENT_UnInit(std::move(handle_));
    // All three switches are put back whichever was used, so that no case runs under the previous
    // one's failure.
    peer_->primary().setRefusing(false);
    peer_->primary().setDropWithoutAnswer(false);
    peer_->primary().setRawAnswer(std::nullopt);
  }
  if (!handle_) handle_ = CLIENT_Init(0, home_.base() + "/client");
  // The primary answers normally again by now, so the two failures below come from the arguments:
  // an account of 33 characters, and a host whose first part, 300, is above 255.
  EXPECT_EQ(CLIENT_ConnectAccess(h(), "127.0.0.1", port, std::string(33, 'a'), 0, "2.3.0", 2, 5, 5, "", 0),
            kAgentBadArgument);
  EXPECT_EQ(CLIENT_ConnectAccess(h(), "300.1.1.1", port, "alice", 0, "2.3.0", 2, 5, 5, "", 0), kAgentHostLookup);
}

TEST_F(AgentAccessTest, ImServerThatRefusesFailsTheConnect) {
  im().setRefusing(true);
  EXPECT_EQ(connect(), kAgentConnectFailed);
  EXPECT_FALSE(h()->connected);
  EXPECT_FALSE(h()->running);
  // The IM server still refuses, yet the expected code changes: a bad host in the access answer
  // fails at the lookup, before any connecting. It has its own code, apart from kAgentHostLookup
  // for the access server's host.
  auto a = answer();
  a.imHost = "300.0.0.1";
  peer_->primary().setAnswer(a);
  EXPECT_EQ(connect(), kAgentServerLookup);
}

TEST_F(AgentAccessTest, DirectConnectSkipsTheAccessStep) {
  EXPECT_EQ(CLIENT_ConnectServer(h(), "127.0.0.1", im().port(), 5), kAgentOk);
  EXPECT_TRUE(h()->connected);
  // Nothing is expected to be listening on port 1, so kAgentOk shows that the existing connection
  // was kept.
  EXPECT_EQ(CLIENT_ConnectServer(h(), "127.0.0.1", 1, 5), kAgentOk);  // already connected: nothing to do
  EXPECT_TRUE(peer_->primary().requests().empty());
  ASSERT_TRUE(login());
}

TEST_F(AgentAccessTest, PrimaryRefusedThenTheSecondAnswers) {
  // The second server on another loopback address, so the stored host tells them apart.
  testpeer::AccessServer second("127.0.0.2", 0, answer());
  ASSERT_TRUE(second.ok());
  env_->second = {"127.0.0.2", second.port()};
  peer_->primary().setRefusing(true);
  AccessConn access(env_);
  EXPECT_EQ(attempt(access), 0);
  EXPECT_TRUE(h()->connected);
  // currentServer names the access server that answered, whereas the last host and port below are
  // those of the IM server named in its answer.
  EXPECT_EQ(env_->currentServer, "127.0.0.2");
  EXPECT_EQ(env_->lastHost, "127.0.0.1");
  EXPECT_EQ(env_->lastPort, im().port());
  EXPECT_EQ(env_->lastTime, static_cast<std::int64_t>(platform::wallNow()));
  EXPECT_EQ(access.displayLinkingStatusTime, 0);
  EXPECT_TRUE(access.isUserExist);
  EXPECT_EQ(second.requests().size(), 1u);
  // The local server is destroyed when the test body ends, before the fixture's tear-down, so the
  // handle is released here while that server still exists.
  CLIENT_UnInit(std::move(handle_));
}

TEST_F(AgentAccessTest, UnknownAccountStopsTheConnectingDisplay) {
  auto a = answer();
  a.result = 4;
  answerBoth(a);
  AccessConn access(env_);
  // Starts above zero so that the reset to 0 can be seen.
  access.displayLinkingStatusTime = 3;
  EXPECT_EQ(attempt(access), -1);
  // errCode is signed and the constant has its top bit set, hence the cast.
  EXPECT_EQ(access.errCode, static_cast<std::int32_t>(0xE0030033));
  EXPECT_FALSE(access.isUserExist);
  EXPECT_EQ(access.errMsg, "[user_is_not_exist]");
  EXPECT_EQ(access.displayLinkingStatusTime, 0);
  // A rejected access request must not lead to an IM connection.
  EXPECT_EQ(im().accepted(), 0u);
}

TEST_F(AgentAccessTest, OverloadedAnswerStoresItsWait) {
  auto a = answer();
  a.result = 2;
  a.overloadWait = 30;
  answerBoth(a);
  AccessConn access(env_);
  EXPECT_EQ(attempt(access), -1);
  EXPECT_EQ(access.errCode, static_cast<std::int32_t>(0xE0030002));
  EXPECT_EQ(env_->overload, 30);
  // Unlike result 4, an overloaded server says nothing against the account.
  EXPECT_TRUE(access.isUserExist);

  // The same AccessConn tries again: a successful answer must replace the stored wait of 30 with
  // 0.
  answerBoth(answer());
  EXPECT_EQ(attempt(access), 0);
  EXPECT_EQ(env_->overload, 0);
}

TEST_F(AgentAccessTest, NetworkFailuresCountUpToFiveAndWrap) {
  peer_->primary().setRefusing(true);
  peer_->second().setRefusing(true);
  AccessConn access(env_);
  // An attempt counts once although both servers refuse it. The fifth failure brings the count
  // back to 0 instead of 5.
  for (int expected : {1, 2, 3, 4, 0}) {
    EXPECT_EQ(attempt(access), -1);
    EXPECT_EQ(access.errCode, static_cast<std::int32_t>(kAgentConnectFailed));
    EXPECT_EQ(access.displayLinkingStatusTime, expected);
  }
  // The wrapped count stands at 0 here, so a failure that was counted would show as 1.
  env_->networkUsable = false;
  EXPECT_EQ(attempt(access), -1);
  EXPECT_EQ(access.displayLinkingStatusTime, 0);  // not tried: nothing counted
}

TEST_F(AgentAccessTest, UpdateFlagsSetTheUpdateState) {
  // Flag 3 offers the update and stores its version and address; flag 1 forces it and empties
  // both. Flag 0 ignores the answer's version and falls back on the stored one: 2.10.0 is newer
  // than the running 2.3.0 when compared as numbers, though not as text.
  struct Case {
    std::int8_t flag;
    std::string storedVersion;  // newest version known before
    bool forced, hasNew;
    std::string updateVersion, updateUrl, newVersionAfter, newUrlAfter;
  } cases[] = {
      {3, "", false, true, "2.4.0", "https://u/2.4.0", "2.4.0", "https://u/2.4.0"},
      {1, "", true, true, "2.4.0", "https://u/2.4.0", "", ""},
      {0, "", false, false, "", "", "", "https://stored"},
      {0, "2.10.0", false, true, "2.10.0", "https://stored", "2.10.0", "https://stored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.flag));
    // Set anew for each case, because a connect can rewrite both; the flag 1 case leaves them
    // empty.
    env_->newVersion = c.storedVersion;
    env_->newUrl = "https://stored";
    auto a = answer();
    a.updateFlag = static_cast<std::uint8_t>(c.flag);
    a.newestVersion = "2.4.0";
    a.updateUrl = "https://u/2.4.0";
    a.updateTipUrl = "https://u/notes";
    peer_->primary().setAnswer(a);
    AccessConn access(env_);
    ASSERT_EQ(attempt(access), 0);
    EXPECT_EQ(env_->update.forcedUpdate, c.forced);
    EXPECT_EQ(env_->update.hasNewVersion, c.hasNew);
    EXPECT_EQ(env_->update.updateVersion, c.updateVersion);
    EXPECT_EQ(env_->update.updateUrl, c.updateUrl);
    EXPECT_EQ(env_->newVersion, c.newVersionAfter);
    EXPECT_EQ(env_->newUrl, c.newUrlAfter);
  }
}

TEST(AccessConnTimeout, MobileNetworkWaitsTenSeconds) {
  auto env = std::make_shared<FakeEnvironment>();
  AccessConn access(env);
  // Changed after the AccessConn was made, so this also shows that the network type is read at
  // each call and not kept from construction.
  env->net = 1;
  EXPECT_EQ(access.getConnectTimeout(), 10);
  env->net = 0;
  EXPECT_EQ(access.getConnectTimeout(), 5);
}

TEST(AccessConnVersions, CompareNumericallyPartByPart) {
  // As text, 2.9 would sort after 2.10; as numbers, 9 is less than 10.
  EXPECT_LT(compareVersions("2.9", "2.10"), 0);
  EXPECT_GT(compareVersions("2.10.1", "2.10"), 0);
  // A missing part counts as zero, so 2.1 equals 2.1.0, and an empty version is lower than 1.
  EXPECT_EQ(compareVersions("2.1", "2.1.0"), 0);
  EXPECT_LT(compareVersions("", "1"), 0);
}

TEST(ConnResultText, KeysByResultAndTheServersTextOtherwise) {
  auto localize = [](std::string_view key) { return "[" + std::string(key) + "]"; };
  // Different results may share a key, as 3 and 35 do, and 12 and 36.
  const std::pair<int, const char*> cases[] = {
      {4, "[connResult_invalidUser]"},    {1, "[connResult_noLogin]"},      {3, "[connResult_invalidPasswd]"},
      {35, "[connResult_invalidPasswd]"}, {5, "[connResult_reqtimeout]"},   {12, "[connResult_forbiddenUser]"},
      {36, "[connResult_forbiddenUser]"}, {7, "[connResult_unkonwmError]"},
  };
  for (const auto& [code, text] : cases) {
    ConnResult r;
    r.resultCode = code;
    EXPECT_EQ(r.getResultMsg(localize), text) << code;
  }
  // Code 7 again, now with a text from the server, which is shown in place of the key's text.
  ConnResult withText;
  withText.resultCode = 7;
  withText.serverRetMsg = "try later";
  EXPECT_EQ(withText.getResultMsg(localize), "try later");
}

}  // namespace
}  // namespace agent::peertest
