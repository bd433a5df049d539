// The agent's session against the local peer: login, requests, the receive
// thread's handling of what the server sends, and the end of a connection.
#include <cstring>

#include "agent/commands.h"
#include "agent/wire.h"
#include "testpeer/tests/agent_peer_fixture.h"

namespace agent::peertest {
namespace {

using platform::VirtualTime;

std::string lvAt(const HostRecord& r, std::size_t at) {
  const auto body = r.body();
  return std::string(reinterpret_cast<const char*>(body.data() + at + 1), body[at]);
}

class AgentSessionTest : public AgentPeerTest {};

TEST_F(AgentSessionTest, PeerReadsTheLoginFrameAndItsKey) {
  ASSERT_TRUE(connectAndLogin());
  const auto logins = im().logins();
  ASSERT_EQ(logins.size(), 1u);
  const SessionKey key = agentCipher().sessionKey();
  EXPECT_EQ(logins[0].sessionKey, std::string(key.data(), key.size()));
  EXPECT_EQ(logins[0].request.account, "alice");
  EXPECT_EQ(logins[0].request.password, "alice-pass-16byt");
  EXPECT_EQ(logins[0].request.appType, "3.01.001");
  EXPECT_EQ(logins[0].request.token, "token-device");
  EXPECT_EQ(logins[0].request.terminalType, 2);
  EXPECT_EQ(logins[0].request.option, testpeer::Bytes(6, 0));
  ASSERT_EQ(im().received(CMD_LOGIN).size(), 1u);
  EXPECT_EQ(im().received(CMD_LOGIN)[0].frameType, CMD_RSA_ENCRYPT_SEND_DATA_REQ);
  EXPECT_EQ(h()->userId, 1001u);
  EXPECT_EQ(h()->companyId, 7u);
  // Nothing secret reaches the log.
  const std::string log = logText();
  for (const char* secret : {"alice-pass-16byt", "token-device"}) EXPECT_EQ(log.find(secret), std::string::npos);
  EXPECT_EQ(log.find(std::string(key.data(), key.size())), std::string::npos);
}

TEST_F(AgentSessionTest, LoginAnswerExpandsToItsHostOffsets) {
  const auto before = static_cast<std::uint32_t>(platform::wallNow());
  ASSERT_TRUE(connectAndLogin());
  const auto r = nextOf(CMD_LOGINACK);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->bodyLength(), 1178u);
  EXPECT_EQ(r->body()[0], 0);
  EXPECT_EQ(lvAt(*r, 1), "welcome");
  EXPECT_EQ(lvAt(*r, 257), "token-alice-0001");
  EXPECT_EQ(lvAt(*r, 513), "Alice Varga");
  EXPECT_EQ(lvAt(*r, 642), "Alice");
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 771), 305419896u);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 775), 7u);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 779), 1001u);
  EXPECT_EQ(r->body()[783], 2);
  // The fixture's stamps; the server time (the last) is the machine's clock.
  for (std::size_t i = 0; i < 17; ++i) EXPECT_EQ(hostAt<std::uint32_t>(*r, 784 + 4 * i), 1700000000u + i) << i;
  EXPECT_GE(hostAt<std::uint32_t>(*r, 784 + 4 * 17), before);
  EXPECT_LE(hostAt<std::uint32_t>(*r, 784 + 4 * 17), platform::wallNow());
  EXPECT_EQ(hostAt<std::uint16_t>(*r, 856), 3);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 858), 1u);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 862), 500u);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 866), 2u);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 870), 104857600u);
  EXPECT_EQ(r->body()[954], 3);
  EXPECT_EQ(hostAt<std::uint16_t>(*r, 957), 300);
  EXPECT_EQ(hostAt<std::uint16_t>(*r, 961), 180);
  EXPECT_EQ(r->body()[965], 0x12);  // 4660 stays in network order
  EXPECT_EQ(r->body()[966], 0x34);
  EXPECT_EQ(r->body()[967], 24);
  EXPECT_EQ(hostAt<std::uint16_t>(*r, 968), 100);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 1174), 1700000018u);
  EXPECT_EQ(std::count(r->bytes.begin() + 2 + 1178, r->bytes.end(), 0), static_cast<long>(2502 - 1178));
}

TEST_F(AgentSessionTest, RefusedLoginsLeaveTheSessionLoggedOut) {
  struct Case {
    const char* account;
    const char* password;
    std::uint8_t result;
  } cases[] = {{"alice", "wrong", 3}, {"carol", "carol-pass", 12}, {"mallory", "x", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    if (!handle_) handle_ = CLIENT_Init(0, home_.base() + "/client");
    ASSERT_EQ(connect(), kAgentOk);
    ASSERT_EQ(CLIENT_Login(h(), c.account, c.password, 2, "3.01.001", nullptr, ""), kAgentOk);
    const auto r = nextOf(CMD_LOGINACK);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body()[0], c.result);
    EXPECT_FALSE(h()->loggedIn);
    EXPECT_EQ(CLIENT_CheckTime(h(), 1), kAgentNotLoggedIn);
    CLIENT_UnInit(std::move(handle_));
  }
}

TEST_F(AgentSessionTest, LoginTextsLongerThanTheirFieldsAreRefusedBeforeSending) {
  ASSERT_EQ(connect(), kAgentOk);
  const std::string a33(33, 'a'), p17(17, 'p'), t129(129, 't'), app21(21, '1');
  struct Case {
    std::string_view account, password, app, token;
  } cases[] = {{a33, "pw", "3", "t"}, {"alice", p17, "3", "t"}, {"alice", "pw", app21, "t"}, {"alice", "pw", "3", t129}};
  for (const auto& c : cases) {
    EXPECT_EQ(CLIENT_Login(h(), c.account, c.password, 2, c.app, nullptr, c.token), kAgentBadArgument);
  }
  EXPECT_EQ(CLIENT_Login(h(), "", "pw", 2, "3", nullptr, ""), kAgentBadArgument);
  VirtualTime::advance(1);
  EXPECT_TRUE(im().received().empty());
  // The longest texts that fit go out whole.
  EXPECT_EQ(CLIENT_Login(h(), "alice", "alice-pass-16byt", 2, std::string(20, '3'), nullptr, std::string(128, 't')),
            kAgentOk);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !im().logins().empty() && h()->loggedIn; }, 5));
  EXPECT_EQ(im().logins()[0].request.token, std::string(128, 't'));
}

TEST_F(AgentSessionTest, SequenceNumbersRiseByOnePerPacket) {
  ASSERT_TRUE(connectAndLogin());
  EXPECT_EQ(CLIENT_CheckTime(h(), 1), kAgentOk);
  EXPECT_EQ(CLIENT_GetOfflineMsgNum(h(), 2), kAgentOk);
  EXPECT_EQ(CLIENT_SyncEmpLogo(h(), 0, 2), kAgentOk);  // frame 105
  testpeer::MessageSpec notice;
  notice.sender = 1002;
  notice.msgId = 77;
  notice.body = "hi";
  const std::uint32_t netId = im().post(1001, notice);
  ASSERT_EQ(netId, 1u);
  EXPECT_EQ(CLIENT_SendMsgAck(h(), 77, netId), kAgentOk);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return im().received().size() == 5; }, 5));
  const auto got = im().received();
  for (std::size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i].sequence, got[i - 1].sequence + 1) << i;
  EXPECT_EQ(got[3].frameType, CMD_SEND_OR_RECV_DATA);
  EXPECT_EQ(got[2].frameType, CMD_ENCRYPT_SEND_DATA_REQ);
  // The packet the peer decrypted is the layout: own id 1001, message id 77, net id 1.
  EXPECT_EQ(testpeer::hexText(got[4].body), "000003e9000000000000004d00000001");
}

TEST_F(AgentSessionTest, RequestsBeforeLoginSendNothing) {
  ASSERT_EQ(connect(), kAgentOk);
  EXPECT_EQ(CLIENT_CheckTime(h(), 1), kAgentNotLoggedIn);
  EXPECT_EQ(CLIENT_Logout(h(), 3, 0), kAgentNotLoggedIn);
  EXPECT_EQ(CLIENT_CheckTime(nullptr, 1), kAgentNoHandle);
  EXPECT_EQ(CLIENT_DeleteHelperSchedule(h(), nullptr), kAgentBadArgument);
  VirtualTime::advance(1);
  EXPECT_TRUE(im().received().empty());
}

TEST_F(AgentSessionTest, LogoutAnswerClosesTheConnectionUnlessItsStatusSaysOtherwise) {
  struct Case {
    std::uint8_t status;
    bool closes;
  } cases[] = {{0, true}, {3, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.status));
    if (!handle_) handle_ = CLIENT_Init(0, home_.base() + "/client");
    im().setLogoutStatus(c.status);
    ASSERT_TRUE(connectAndLogin());
    ASSERT_EQ(CLIENT_Logout(h(), 3, 1), kAgentOk);
    if (c.closes) {
      ASSERT_TRUE(VirtualTime::runUntil([&] { return !h()->connected && im().open() == 0; }, 5));
      EXPECT_FALSE(h()->loggedIn);
      EXPECT_EQ(h()->socket.fd(), 0);
      HostRecord r;
      EXPECT_EQ(CLIENT_GetMessage(h(), &r), kAgentNotConnected);
      EXPECT_NE(logText().find("CMD_LOGOUTACK close"), std::string::npos);
    } else {
      const auto r = nextOf(CMD_LOGOUTACK);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->body()[4], 1);
      VirtualTime::advance(1);
      EXPECT_TRUE(h()->connected);
      EXPECT_EQ(im().open(), 1u);
    }
    const auto logout = im().received(CMD_LOGOUT);
    ASSERT_FALSE(logout.empty());
    EXPECT_EQ(testpeer::hexText(logout.back().body), "000003e9030001");
    CLIENT_UnInit(std::move(handle_));
  }
}

TEST_F(AgentSessionTest, GetMessageReportsKickedThenDisabledThenNotConnectedThenEmpty) {
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(nextOf(CMD_LOGINACK));
  HostRecord r;
  EXPECT_EQ(CLIENT_GetMessage(h(), &r), kAgentNothingQueued);
  EXPECT_EQ(CLIENT_GetMessage(h(), nullptr), kAgentBadArgument);
  EXPECT_EQ(CLIENT_GetMessage(nullptr, &r), kAgentBadArgument);

  // Notices for another user change nothing and are delivered.
  im().kick(1002);
  im().disable(1002);
  EXPECT_EQ(nextOf(CMD_KICKNOTICE)->command(), CMD_KICKNOTICE);
  EXPECT_EQ(nextOf(CMD_FORBIDNOTICE)->command(), CMD_FORBIDNOTICE);

  // A queued message is hidden once the session is disabled, and disabled
  // by a kick.
  im().sendMessage({.sender = 1002, .receiver = 1001, .msgId = 9, .body = "hi"});
  ASSERT_TRUE(VirtualTime::runUntil([&] { return h()->queue->count() == 1; }, 5));
  im().disable(1001);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return h()->disabled.load(); }, 5));
  EXPECT_EQ(CLIENT_GetMessage(h(), &r), kAgentDisabled);
  im().kick(1001);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return h()->kicked.load(); }, 5));
  EXPECT_EQ(CLIENT_GetMessage(h(), &r), kAgentKicked);

  // A new handle: the connection ends with a record still queued.
  CLIENT_UnInit(std::move(handle_));
  handle_ = CLIENT_Init(0, home_.base() + "/client");
  ASSERT_TRUE(connectAndLogin());
  im().sendMessage({.sender = 1002, .receiver = 1001, .msgId = 10, .body = "hi"});
  ASSERT_TRUE(VirtualTime::runUntil([&] { return h()->queue->count() == 2; }, 5));
  im().dropConnections();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !h()->connected.load(); }, 5));
  EXPECT_EQ(CLIENT_GetMessage(h(), &r), kAgentNotConnected);
}

TEST_F(AgentSessionTest, HeartbeatAnswersActOnTheSession) {
  struct Case {
    std::uint32_t result;
    AgentCode poll;     // what GetMessage says afterwards
    bool queued;
  } cases[] = {{2, kAgentKicked, true}, {12, kAgentDisabled, true}, {5, kAgentNotConnected, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    if (!handle_) handle_ = CLIENT_Init(0, home_.base() + "/client");
    im().setHeartbeatResult(c.result);
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(nextOf(CMD_LOGINACK));
    ASSERT_TRUE(VirtualTime::runUntil([&] { return !h()->connected.load(); }, 200));
    EXPECT_FALSE(h()->loggedIn);
    EXPECT_EQ(h()->socket.fd(), 0);
    HostRecord r;
    EXPECT_EQ(CLIENT_GetMessage(h(), &r), c.poll);
    EXPECT_EQ(h()->queue->count(), c.queued ? 1u : 0u);
    CLIENT_UnInit(std::move(handle_));
  }
}

TEST_F(AgentSessionTest, MessageNoticesArriveConvertedAndRewritten) {
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(nextOf(CMD_LOGINACK));
  // Group flag 3 from the server: delivered as 0 with sender and receiver exchanged.
  im().sendMessage({.sender = 1001, .receiver = 1002, .msgId = 0x0102030405060708ULL, .groupFlag = 3,
                    .time = 1767225600, .netId = 42, .body = "hello"},
                   {.splitAt = {7, 30}, .gap = 0.2});
  const auto r = nextOf(CMD_MSGNOTICE);
  ASSERT_TRUE(r);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 0), 1002u);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 4), 1001u);
  EXPECT_EQ(hostAt<std::uint64_t>(*r, 28), 0x0102030405060708ULL);
  EXPECT_EQ(r->body()[36], 0);
  EXPECT_EQ(hostAt<std::uint16_t>(*r, 59), 5);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 61), 1767225600u);
  EXPECT_EQ(hostAt<std::uint32_t>(*r, 65), 42u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->body().data() + 69), 5), "hello");
}

TEST_F(AgentSessionTest, FullStatusBitmapBecomesStatusListsOf400) {
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(nextOf(CMD_LOGINACK));
  const std::vector<std::uint8_t> values(1000, 1);
  im().sendStatusBitmap(1, 1000, values);
  const std::uint32_t sizes[] = {400, 400, 200};
  std::uint32_t firstId = 1;
  for (std::uint32_t size : sizes) {
    const auto r = next();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->command(), CMD_USERSTATUSNOTICE);
    ASSERT_EQ(hostAt<std::uint32_t>(*r, 0), size);
    EXPECT_EQ(hostAt<std::uint32_t>(*r, 4), firstId);
    EXPECT_EQ(r->body()[8], 1);   // status
    EXPECT_EQ(r->body()[9], 3);   // login type
    EXPECT_EQ(hostAt<std::uint32_t>(*r, 4 + 6 * (size - 1)), firstId + size - 1);
    firstId += size;
  }
  HostRecord r;
  EXPECT_EQ(CLIENT_GetMessage(h(), &r), kAgentNothingQueued);
  EXPECT_NE(logText().find("get a full user status start userid 1 end userid 1000"), std::string::npos);
}

TEST_F(AgentSessionTest, FullQueueWaits100MsAndRetriesOnce) {
  for (bool hostTakesOne : {true, false}) {
    SCOPED_TRACE(hostTakesOne);
    if (!handle_) handle_ = CLIENT_Init(0, home_.base() + "/client");
    const std::size_t logStart = logText().size();
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(nextOf(CMD_LOGINACK));
    for (std::uint64_t id = 1; id <= kRecordQueueMax + 1; ++id) {
      im().sendMessage({.sender = 1002, .receiver = 1001, .msgId = id, .body = "m"});
    }
    // The 5001st record finds the queue full: the thread waits.
    ASSERT_TRUE(VirtualTime::runUntil([&] { return h()->queue->count() == kRecordQueueMax && im().unsent() == 0; },
                                      30));
    HostRecord r;
    if (hostTakesOne) {
      ASSERT_EQ(CLIENT_GetMessage(h(), &r), kAgentOk);
      EXPECT_EQ(hostAt<std::uint64_t>(r, 28), 1u);
    }
    const std::size_t before = h()->queue->count();
    VirtualTime::advance(0.099);
    EXPECT_EQ(h()->queue->count(), before);
    VirtualTime::advance(0.001);
    EXPECT_EQ(h()->queue->count(), kRecordQueueMax);
    std::uint64_t last = 0;
    while (CLIENT_GetMessage(h(), &r) == kAgentOk) last = hostAt<std::uint64_t>(r, 28);
    EXPECT_EQ(last, hostTakesOne ? kRecordQueueMax + 1 : kRecordQueueMax);
    const std::string log = logText().substr(logStart);
    std::size_t lines = 0;
    for (std::size_t at = log.find("1:input queue fail:"); at != std::string::npos;
         at = log.find("1:input queue fail:", at + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, hostTakesOne ? 1u : 2u);
    CLIENT_UnInit(std::move(handle_));
  }
}

TEST_F(AgentSessionTest, KeyUpdateRewritesTheKeyFileAndTheNextLoginUsesIt) {
  ASSERT_TRUE(connectAndLogin());
  im().sendKeyUpdate({2773, 17});
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !h()->connected.load(); }, 5));
  EXPECT_EQ(h()->socket.fd(), 0);
  auto text = platform::readWholeText(keyPath_);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "      2773        17");
  ASSERT_TRUE(VirtualTime::runUntil([&] { return im().open() == 0; }, 5));

  CLIENT_UnInit(std::move(handle_));
  handle_ = CLIENT_Init(0, home_.base() + "/client");
  ASSERT_TRUE(connectAndLogin());
  const auto logins = im().logins();
  ASSERT_EQ(logins.size(), 2u);
  const SessionKey key = agentCipher().sessionKey();
  EXPECT_EQ(logins[1].sessionKey, std::string(key.data(), key.size()));
  EXPECT_EQ(logins[1].result, 0);
}

TEST_F(AgentSessionTest, EndOfEitherThreadLeavesNoHalfDeadConnection) {
  ASSERT_TRUE(connectAndLogin());
  im().dropConnections();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !h()->connected.load(); }, 5));
  EXPECT_FALSE(h()->loggedIn);
  EXPECT_FALSE(h()->running);
  EXPECT_EQ(h()->socket.fd(), 0);
  EXPECT_EQ(CLIENT_CheckTime(h(), 1), kAgentNotLoggedIn);
  // Both threads end on their own.
  VirtualTime::advance(2);
  const std::string threads = VirtualTime::describeThreads();
  EXPECT_EQ(threads.find("agent-recv"), std::string::npos) << threads;
  EXPECT_EQ(threads.find("agent-alive"), std::string::npos) << threads;
  EXPECT_NE(logText().find("recvthread exit"), std::string::npos);
  EXPECT_NE(logText().find("alivethread exit"), std::string::npos);
}

TEST_F(AgentSessionTest, UnInitJoinsBothThreadsAndLogsOut) {
  ASSERT_TRUE(connectAndLogin());
  CLIENT_UnInit(std::move(handle_));
  const std::string threads = VirtualTime::describeThreads();
  EXPECT_EQ(threads.find("agent-recv"), std::string::npos) << threads;
  EXPECT_EQ(threads.find("agent-alive"), std::string::npos) << threads;
  ASSERT_TRUE(VirtualTime::runUntil([&] { return im().open() == 0; }, 5));
  EXPECT_EQ(im().received(CMD_LOGOUT).size(), 1u);
}

TEST_F(AgentSessionTest, HostTextIsWrittenAsItIsNeverAsAFormat) {
  CLIENT_WriteLog(h(), "100% done %s %n %d");
  EXPECT_NE(logText().find("DEBUG 100% done %s %n %d\n"), std::string::npos);
}

TEST_F(AgentSessionTest, SecondConnectOnAConnectedHandleIsRefused) {
  ASSERT_EQ(connect(), kAgentOk);
  EXPECT_EQ(connect(), kAgentAlreadyConnected);
  EXPECT_EQ(peer_->primary().requests().size(), 1u);
}

}  // namespace
}  // namespace agent::peertest
