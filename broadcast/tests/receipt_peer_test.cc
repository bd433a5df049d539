// Read notices through the connection against the local peer, with the
// receipt store installed as the launch installs it: notices of recipients
// (75) live, before their message, in the offline phase and from strangers,
// and this user's own notices (73) accepted by the server (74).
#include <gtest/gtest.h>

#include "broadcast/receipt_dao.h"
#include "connection/tests/conn_peer_env.h"
#include "testpeer/peer_receipts.h"

namespace broadcast {
namespace {

using connection::testing::cmdOf;
using platform::Dictionary;
using testpeer::ReadNoticeScript;

// The roles are those of the receipt message: alice, the logged-in user, sent it, bob received it,
// and carol has no part in the chat.
constexpr std::uint32_t kReceiptSender = 1001;
constexpr std::uint32_t kReceiptReader = 1002;
constexpr std::uint32_t kReceiptStranger = 1003;

// Runs the whole path: the peer sends or answers a notice, the connection hands it to the receipt
// store, and the store updates the row and posts a notification. Tests wait for that notification
// or for the stored record before they look at the database.
class ReceiptPeerTest : public connection::testing::ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    installReceiptServices(connection::conn::getConn());
  }
  // The tips callback is static and would otherwise stay set for later tests.
  void TearDown() override {
    ConnPeerTest::TearDown();
    store::ConvDAO::setReceiptTips(nullptr);
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }
  static ReceiptDAO& receipts() { return ReceiptDAO::getDataBase(); }

  // The local id of `sender`'s record with that protocol id; 0 when none.
  static std::int32_t localId(std::uint64_t msgId, std::uint32_t sender) {
    // Looks up by protocol id and sender together. The 0 for a missing record lets tests poll this
    // until the message has been stored.
    const auto ids = dao().getMsgIdArrayByOriginMsgId(std::to_string(msgId), static_cast<std::int32_t>(sender));
    return ids.empty() ? 0 : platform::Value(ids.front()).intValue();
  }
  // No ordering is needed, as the chats here have a single recipient.
  static std::string readRows(std::int32_t id) {
    const auto rows = dao().querySql(
        "SELECT group_concat(emp_id||':'||read_flag||':'||ifnull(read_time,'-'),' ') AS r FROM msg_read_state "
        "WHERE msg_id=?",
        {id});
    return rows.empty() ? "" : rows[0]["r"].stringValue();
  }
  // Alice's receipt message to bob, stored as the chat screen stores it.
  std::uint64_t aliceSends(const std::string& text) {
    // Only stored locally, never sent to the peer. The id comes from the connection, so a notice
    // the peer sends later can name this record. The chat's id is the partner's user id, 1002.
    const std::int64_t msgId = c().getNewMsgId();
    dao().addConversation({Dictionary{{"conv_id", "1002"}, {"conv_type", "0"}, {"conv_title", "Bob"},
                                      {"recv_flag", "0"}, {"create_emp_id", "1001"}, {"create_time", "1"}}});
    EXPECT_TRUE(dao().addConvRecord_temp(Dictionary{{"conv_id", "1002"}, {"emp_id", 1001}, {"msg_type", 0},
                                                    {"msg_body", text}, {"msg_time", c().getSCurrentTime()},
                                                    {"read_flag", 0}, {"msg_flag", 0}, {"send_flag", 1},
                                                    {"receipt_msg_flag", store::kReceiptMsgFlag},
                                                    {"origin_msg_id", std::to_string(msgId)}}));
    return static_cast<std::uint64_t>(msgId);
  }
  // Local message ids announced under one command, oldest first. A notification without info still
  // adds an empty string, so the size remains a true count.
  static std::vector<std::string> posted(const platform::NotificationRecorder& rec, int cmd) {
    std::vector<std::string> out;
    for (const auto& r : rec.named(foundation::CONVERSATION_NOTIFICATION)) {
      if (cmdOf(r) != cmd) continue;
      auto n = r.object.object<foundation::uVarloNotification>();
      out.push_back(n && n->info() ? (*n->info())[foundation::kMsgIdKey].stringValue() : "");
    }
    return out;
  }
  // The scripts derive their times from p.time: bob's read time is expected 60 later, hence the
  // script.time + 60 in the tests below.
  testpeer::ReadNoticePlay play(std::uint64_t msgId, std::uint32_t reader) {
    testpeer::ReadNoticePlay p;
    p.sender = kReceiptSender;
    p.partner = kReceiptReader;
    p.reader = reader;
    p.msgId = msgId;
    p.time = im().serverTime() + 10;
    return p;
  }
};

TEST_F(ReceiptPeerTest, ARecipientsNoticeIsStoredAStrangersDropped) {
  loginReady();
  const std::uint64_t msgId = aliceSends("did you read it");
  const std::int32_t id = localId(msgId, kReceiptSender);
  ASSERT_NE(id, 0);
  // Created before the notice is sent, so the announcement cannot be missed.
  platform::NotificationRecorder rec;
  im().sendReadNotice(kReceiptSender, kReceiptReader, msgId, 1700000700);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return posted(rec, foundation::kReadNoticeOfOther).size() == 1; }, 5));
  EXPECT_EQ(posted(rec, foundation::kReadNoticeOfOther), std::vector<std::string>{std::to_string(id)});
  EXPECT_EQ(readRows(id), "1002:1:1700000700");
  auto shown = dao().getConvRecordByMsgId(std::to_string(id));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->receiptMsgFlag, store::kReceiptMsgFlag);
  // With a single recipient the tip is a word and not a count such as 1/1.
  EXPECT_EQ(shown->receiptTips, "回执 已读");

  testpeer::playReadNotices(im(), ReadNoticeScript::NonMember, play(msgId, kReceiptStranger));
  // Bob's second notice comes after carol's on the same line: once it is
  // announced, carol's has been handled.
  im().sendReadNotice(kReceiptSender, kReceiptReader, msgId, 1700000800);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return posted(rec, foundation::kReadNoticeOfOther).size() == 2; }, 5));
  // Only bob's row, with the later time: 1700000700 has become 1700000800 and carol has added
  // nothing.
  EXPECT_EQ(readRows(id), "1002:1:1700000800");
  // Carol's notice names a message that is stored, so it must be refused outright and not parked
  // for a later try.
  EXPECT_EQ(receipts().parkedNoticeCount(), 0u);
}

TEST_F(ReceiptPeerTest, ANoticeInTheOfflinePhaseWaitsForTheBatch) {
  // Alice is away: her message from another device and bob's notice wait.
  const std::uint64_t msgId = 0x4000000000030001;
  const testpeer::ReadNoticePlay script = play(msgId, kReceiptReader);
  // Played before the login, so the peer has to hold the notice until alice connects.
  testpeer::playReadNotices(im(), ReadNoticeScript::OfflinePhase, script);
  EXPECT_EQ(im().receipts().held(kReceiptSender), 1u);
  // Must exist before the login, because the announcement is posted during the offline phase.
  platform::NotificationRecorder rec;
  loginReady();
  const std::int32_t id = localId(msgId, kReceiptSender);
  ASSERT_NE(id, 0);
  EXPECT_EQ(readRows(id), "1002:1:" + std::to_string(script.time + 60));
  EXPECT_EQ(posted(rec, foundation::kReadNoticeOfOther), std::vector<std::string>{std::to_string(id)});
  // Whatever order the message and notice arrive in, nothing may be left waiting once the offline
  // batch is done.
  EXPECT_EQ(receipts().parkedNoticeCount(), 0u);
}

TEST_F(ReceiptPeerTest, ANoticeBeforeItsMessageOutlivesTheSession) {
  loginReady();
  const std::uint64_t msgId = 0x4000000000030002;
  platform::NotificationRecorder rec;
  const testpeer::ReadNoticePlay script = play(msgId, kReceiptReader);
  testpeer::playReadNotices(im(), ReadNoticeScript::NoMessageYet, script);
  // The script delivers the message after the notice. Waiting for the record shows that the
  // message did arrive within this session.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return localId(msgId, kReceiptSender) != 0; }, 5));
  ASSERT_TRUE(waitIdle());
  // Still parked although its message is now stored: a message arriving live does not trigger the
  // matching, only the end of an offline batch does.
  EXPECT_EQ(receipts().parkedNoticeCount(), 1u);
  // The next login's offline phase matches it.
  c().shutdown();
  // The same user logs in again, so the parked list must have survived the shutdown.
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitIdle());
  const std::int32_t id = localId(msgId, kReceiptSender);
  EXPECT_EQ(readRows(id), "1002:1:" + std::to_string(script.time + 60));
  // The recorder has run since the first session, so this also shows that nothing was announced
  // while the notice was parked.
  EXPECT_EQ(posted(rec, foundation::kReadNoticeOfOther), std::vector<std::string>{std::to_string(id)});
  EXPECT_EQ(receipts().parkedNoticeCount(), 0u);
}

TEST_F(ReceiptPeerTest, TheServerAcceptingTheUsersNoticeSetsTheFlag) {
  loginReady();
  testpeer::MessageSpec fromBob;
  fromBob.sender = kReceiptReader;
  fromBob.receiver = kReceiptSender;
  fromBob.msgId = 0x4000000000030003;
  // Marks the message as asking for a receipt, which alice then answers with her own notice.
  fromBob.receipt = 1;
  fromBob.time = 1700000600;
  fromBob.body = connection::testing::textField("please confirm");
  im().post(kReceiptSender, fromBob);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return localId(fromBob.msgId, kReceiptReader) != 0; }, 5));
  ASSERT_TRUE(waitIdle());
  const std::string id = std::to_string(localId(fromBob.msgId, kReceiptReader));
  auto record = dao().getConvRecordByMsgId(id);
  ASSERT_TRUE(record);
  // Receiving the message must not set the flag; that is left to the server's answer.
  EXPECT_EQ(record->readNoticeFlag, 0);
  platform::NotificationRecorder rec;
  // Success here only means the notice went out. The flag is checked after the result
  // notification, which follows the server's acceptance.
  ASSERT_TRUE(c().sender().sendMsgReadNotice(*record));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return posted(rec, foundation::kReadNoticeResult).size() == 1; }, 5));
  EXPECT_EQ(posted(rec, foundation::kReadNoticeResult), std::vector<std::string>{id});
  // Loaded again, since `record` was read before the notice was sent.
  EXPECT_EQ(dao().getConvRecordByMsgId(id)->readNoticeFlag, 1);
}

}  // namespace
}  // namespace broadcast
