// Sending against the local peer: what goes on the wire (checked by the
// peer), the send answers, and resending after a reconnect.
#include <gtest/gtest.h>

#include "agent/commands.h"
#include "connection/msg_sender.h"
#include "connection/private_chat_text.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/conn_events.h"
#include "testpeer/peer_requests.h"

namespace connection::testing {
namespace {

// Sends messages as user 1001 through the connection's sender and checks three things: the packet
// the test peer records, the send state in the store, and the notifications posted when the peer
// answers. The fixture logs in before a test body runs, so tests start from a ready session. The
// tests that look at send state store a record in state 0 under a fresh message id; that id then
// links the record, the packet and the answer. Time is virtual, so waits are made by running the
// clock until a condition holds.
class MsgSendTest : public ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    loginReady();
  }

  // The record the chat screen stores before sending: send state 0.
  void storeSending(const std::string& convId, std::int64_t msgId, const std::string& body) {
    store::uVarloDAO::getDatabase().addConversation({platform::Dictionary{
        {"conv_id", convId}, {"conv_type", "0"}, {"conv_title", convId}, {"recv_flag", "0"},
        {"create_emp_id", "1001"}, {"create_time", c().getSCurrentTime()}}});
    // An ASSERT in a void helper leaves only the helper: the test is marked failed but its body
    // goes on.
    ASSERT_TRUE(store::uVarloDAO::getDatabase().addConvRecord_temp(platform::Dictionary{
        {"conv_id", convId},
        {"emp_id", 1001},
        {"msg_type", 0},
        {"msg_body", body},
        {"msg_time", c().getSCurrentTime()},
        {"read_flag", 0},
        {"msg_flag", 0},
        {"send_flag", 0},
        {"origin_msg_id", std::to_string(msgId)}}));
  }
  std::string sendFlagOf(std::int64_t msgId) {
    auto rows = store::uVarloDAO::getDatabase().querySql("SELECT send_flag FROM conv_records WHERE origin_msg_id=?",
                                                         {std::to_string(msgId)});
    return rows.empty() ? "<none>" : rows[0]["send_flag"].stringValue();
  }
  // Returns a copy of the first packet with this id, so a second copy of the same message would go
  // unnoticed here.
  std::optional<testpeer::SentMessage> sentWithId(std::int64_t msgId) {
    for (const auto& m : im().sent()) {
      if (m.msgId == static_cast<std::uint64_t>(msgId)) return m;
    }
    return std::nullopt;
  }
};

// One row of the wire table: the arguments given to sendMsg, then the packet fields the peer must
// see for them.
struct WireCase {
  const char* what;
  std::string convId;
  int convType;
  int msgType;
  std::string text;
  int receipt;
  std::uint32_t receiver;
  std::string groupId;
  std::uint8_t privateFlag;
  std::uint8_t receiptByte;
  std::uint64_t extraId;
  std::string wireText;  // the body after the prefix (or the whole body without one)
  bool prefixed;
};

TEST_F(MsgSendTest, TextsGoOutAsThePeerExpects) {
  // Makes 1003 the robot, so the last row of the table expects its text wrapped by the formatter
  // set below.
  foundation::UserDefaults::saveIRobotId(1003);
  c().setRobotFormatter([](const std::string& t) { return "<robotRequest>" + t + "</robotRequest>"; });
  // Several rows show a value derived from the input. Conversation "123|1002" splits into extra id
  // 123 and receiver 1002, and its receipt 1 goes out as byte 2 where a plain conversation sends
  // 1. Receipt 100 leaves the receipt byte 0 and sets the private flag instead. A group has
  // receiver 0 and carries its id as text.
  const WireCase cases[] = {
      {"plain text", "1002", 0, 0, "hello", 0, 1002, "", 0, 0, 0, "hello", true},
      {"receipt message", "1002", 0, 0, "sign", 1, 1002, "", 0, 1, 0, "sign", true},
      {"read confirmation", "1002", 0, 0, "seen", 100, 1002, "", 1, 0, 0, "seen", true},
      {"image-text", "1002", 0, 52, "<wiki/>", 0, 1002, "", 0, 0, 0, "<wiki/>", true},
      {"long-message inline", "1002", 0, 7, "abc", 0, 1002, "", 0, 0, 0, "abc", false},
      {"first|second", "123|1002", 8, 0, "pair", 1, 1002, "", 0, 2, 123, "pair", true},
      {"group", "g-team-0001", 1, 0, "all", 0, 0, "g-team-0001", 0, 0, 0, "all", true},
      {"private chat", "m_1002", 0, 0, "secret", 0, 1002, "", 1, 0, 0, private_chat::formatRaZevuMsg("secret"), true},
      {"robot", "1003", 0, 0, "menu", 0, 1003, "", 0, 0, 0, "<robotRequest>menu</robotRequest>", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::int64_t id = c().getNewMsgId();
    ASSERT_TRUE(c().sender().sendMsg(k.convId, k.convType, k.msgType, k.text, id, c().getCurrentTime(), k.receipt));
    // A true result from sendMsg does not mean the packet has arrived, so the clock runs for up to
    // 5 seconds until the peer has it.
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sentWithId(id).has_value(); }, 5));
    const auto m = *sentWithId(id);
    EXPECT_EQ(m.receiver, k.receiver);
    EXPECT_EQ(m.groupId, k.groupId);
    EXPECT_EQ(m.type, k.msgType);
    EXPECT_EQ(m.privateFlag, k.privateFlag);
    EXPECT_EQ(m.receiptByte, k.receiptByte);
    EXPECT_EQ(m.extraId, k.extraId);
    const std::string body(m.body.begin(), m.body.end());
    // The prefix is ten zero bytes, so "hello" makes a body of 15 bytes. Both strings are built
    // with explicit lengths because a zero byte would end a C string.
    EXPECT_EQ(body, k.prefixed ? std::string(10, '\0') + k.wireText : k.wireText);
    EXPECT_EQ(testpeer::sendFaults(m, 1001), std::vector<std::string>{});
  }
  c().setRobotFormatter(nullptr);
}

TEST_F(MsgSendTest, RefusedSendsSendNothing) {
  const std::size_t before = im().sent().size();
  EXPECT_FALSE(c().sender().sendMsg("1002", 7, 0, "to a mass chat", c().getNewMsgId(), 0, 0)) << "conversation type 7";
  EXPECT_FALSE(c().sender().sendMsg("1002", 0, 0, std::string(1791, 'x'), c().getNewMsgId(), 0, 0)) << "1801 bytes with the prefix";
  EXPECT_TRUE(c().sender().sendMsg("1002", 0, 0, std::string(1790, 'x'), c().getNewMsgId(), 0, 0)) << "1800 bytes fit";
  // A private-chat file whose wrapped text is too long: the inner send's
  // refusal is the answer.
  EXPECT_FALSE(c().sender().sendMsg("m_1002", 0, 1, 10, "p.png", std::string(1800, 'u'), c().getNewMsgId(), 0, 0));
  // Only the status field changes here while the peer stays connected, so the refusal comes from
  // the status alone. It is set back before the clock moves.
  c().userStatus = 2;
  EXPECT_FALSE(c().sender().sendMsg("1002", 0, 0, "offline", c().getNewMsgId(), 0, 0));
  c().userStatus = 0;
  // Absence cannot be waited for, so a second passes to let a wrongly sent packet arrive. The one
  // accepted send, 1790 characters plus the 10 byte prefix, accounts for the single extra packet.
  platform::VirtualTime::advance(1);
  EXPECT_EQ(im().sent().size(), before + 1);
}

TEST_F(MsgSendTest, SendAnswersSetTheStateOrReportTheCode) {
  // Must exist before the first send, since the counts below are totals over the whole test: 1
  // after the accepted message, 2 after the refused one.
  platform::NotificationRecorder recorder;
  const std::int64_t accepted = c().getNewMsgId();
  storeSending("1002", accepted, "accepted");
  ASSERT_TRUE(c().sender().sendMsg("1002", 0, 0, "accepted", accepted, c().getCurrentTime(), 0));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return recorder.count(foundation::CONVERSATION_NOTIFICATION) == 1; }, 5));
  auto posts = recorder.named(foundation::CONVERSATION_NOTIFICATION);
  EXPECT_EQ(cmdOf(posts[0]), foundation::kMessageSent);
  auto info = posts[0].object.object<foundation::uVarloNotification>()->info();
  ASSERT_TRUE(info);
  EXPECT_EQ((*info)["conv_id"].stringValue(), "1002");
  EXPECT_EQ(sendFlagOf(accepted), "1");

  // The peer keeps answering with this code until it is set back to 0 further down.
  im().setSendResult(7);
  const std::int64_t refused = c().getNewMsgId();
  storeSending("1002", refused, "refused");
  ASSERT_TRUE(c().sender().sendMsg("1002", 0, 0, "refused", refused, c().getCurrentTime(), 0));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return recorder.count(foundation::CONVERSATION_NOTIFICATION) == 2; }, 5));
  posts = recorder.named(foundation::CONVERSATION_NOTIFICATION);
  EXPECT_EQ(cmdOf(posts[1]), foundation::kMessageRefused);
  const auto refusal = *posts[1].object.object<foundation::uVarloNotification>()->info();
  EXPECT_EQ(refusal[foundation::kResultCodeKey].intValue(), 7);
  // The refusal names the record by the store's own message id, not by the origin id used for
  // sending. The fallback "?" turns a missing row into a mismatch.
  EXPECT_EQ(refusal[foundation::kMsgIdKey].stringValue(),
            store::uVarloDAO::getDatabase().getMsgIdByOriginMsgId(std::to_string(refused)).value_or("?"));
  // Failed: answered, so the end of the offline phase leaves it alone.
  EXPECT_EQ(sendFlagOf(refused), "3");
  const std::size_t sentBefore = im().sent().size();
  c().sender().autoSendMsgAndGetGroupInfo();
  platform::VirtualTime::advance(1);
  EXPECT_EQ(im().sent().size(), sentBefore);

  im().setSendResult(0);
  ASSERT_TRUE(c().sender().sendMsg("1002", 0, 0, "never stored", c().getNewMsgId(), c().getCurrentTime(), 0));
  // Three packets by now: accepted, refused and this one. The extra second afterwards gives the
  // answer time to come back before the count is checked to be still 2.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().sent().size() >= 3; }, 5));
  platform::VirtualTime::advance(1);
  EXPECT_EQ(recorder.count(foundation::CONVERSATION_NOTIFICATION), 2u) << "an unknown id is only logged";
}

TEST_F(MsgSendTest, RecordsStillSendingAreResentAfterReconnect) {
  const std::int64_t pending = c().getNewMsgId();
  // The record is only stored, never passed to sendMsg, so the peer can get it only through the
  // resend.
  storeSending("1002", pending, "while the line was down");
  im().cut(1001);
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return c().userStatus.load() == 2; }, 10));
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  c().sender().autoSendMsgAndGetGroupInfo();
  // State 1 is set by the peer's answer, so once it shows, the packet has already been recorded
  // and the lookup below needs no wait.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sendFlagOf(pending) == "1"; }, 5));
  const auto m = sentWithId(pending);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text, "while the line was down");
}

}  // namespace
}  // namespace connection::testing

namespace connection::testing {
namespace {

TEST_F(MsgSendTest, ReadNoticesBothWays) {
  platform::NotificationRecorder recorder;
  // Alice read bob's receipt message: 73 out, 74 back, cmdId 39.
  testpeer::MessageSpec fromBob;
  fromBob.sender = 1002;
  fromBob.receiver = 1001;
  // The id is below 2^63, so the casts between signed and unsigned keep its value and both print
  // the same digits.
  fromBob.msgId = 0x4000000000020001;
  fromBob.receipt = 1;
  fromBob.time = 1700000600;
  fromBob.body = textField("please confirm");
  im().post(1001, fromBob);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().acks().size() == 1; }, 5));
  // Lets the handling of the incoming message finish first; its announcement, if posted after the
  // clear, would be counted as the read notice's result.
  ASSERT_TRUE(waitIdle());
  recorder.clear();  // the new message's own announcement
  // Built by hand rather than read from the store: the sender of the message, its origin id and
  // the receipt flag are enough for the notice.
  store::ConvRecord read;
  read.emp_id = 1002;
  read.origin_msg_id = static_cast<std::int64_t>(fromBob.msgId);
  read.receiptMsgFlag = store::kReceiptMsgFlag;
  ASSERT_TRUE(c().sender().sendMsgReadNotice(read));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return recorder.count(foundation::CONVERSATION_NOTIFICATION) == 1; }, 5));
  auto post = recorder.named(foundation::CONVERSATION_NOTIFICATION)[0];
  ASSERT_EQ(cmdOf(post), foundation::kReadNoticeResult);
  const auto info = post.object.object<foundation::uVarloNotification>()->info();
  ASSERT_TRUE(info);
  EXPECT_EQ((*info)[foundation::kOriginMsgIdKey].stringValue(), std::to_string(fromBob.msgId));

  // Bob read alice's message: 75 in, handed to the receipt store.
  std::mutex mu;
  std::vector<platform::Dictionary> notices;
  c().sender().setReadNoticeHooks(MsgSender::ReadNoticeHooks{[&](const platform::Dictionary& n) {
    std::lock_guard<std::mutex> lock(mu);
    notices.push_back(n);
  }, {}});
  const std::int64_t mine = c().getNewMsgId();
  storeSending("1002", mine, "did you read it");
  // The peer reports that 1002 read the message of 1001, so the hook gets 1002 as emp_id and 1001
  // as receiver_emp_id.
  im().sendReadNotice(1001, 1002, static_cast<std::uint64_t>(mine), 1700000700);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] {
    std::lock_guard<std::mutex> lock(mu);
    return !notices.empty();
  }, 5));
  std::lock_guard<std::mutex> lock(mu);
  // The whole dictionary is compared, so an added or missing key fails too. The origin id arrives
  // as a string, the other values as numbers, and the read time is passed on unchanged.
  EXPECT_EQ(notices[0], (platform::Dictionary{{"origin_msg_id", std::to_string(mine)}, {"emp_id", 1002},
                                              {"read_time", 1700000700}, {"receiver_emp_id", 1001}}));
}

}  // namespace
}  // namespace connection::testing
