/*
 * Runs the conversation store against a real SQLite database: batches of offline messages, receipt
 * rows, recalls and pinned messages. A test seeds conversations and then messages through dao(),
 * performs one operation, and compares its return value with the rows read back through q(). Where
 * the interface is told of changes, a NotificationRecorder shows what was posted and in which
 * order. User 1001 is the signed-in user throughout, so a message from that sender counts as the
 * user's own.
 */
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Dictionary;
using testing::ConvStoreTest;
using testing::cmds;

TEST_F(ConvStoreTest, OfflineBatchSkipsDuplicatesAndEmptyBodiesAndTakesTheLaterOfEqualTimes) {
  addConv("2002", kConvSingle);
  addConv("g1", kConvGroup);
  dao().addConvRecord_temp(msg("2002", 2002, "1", "100", "already"));
  // The third argument of msg is the sender's own message id. A message is a duplicate when sender
  // and that id are both known already; conversation, time and body play no part. Entry 0 repeats
  // the seeded (2002, "1") with another time and body, and entry 3 repeats (2002, "5") from entry
  // 1 of this same batch.
  const platform::Array batch = {msg("2002", 2002, "1", "300", "dup of stored"),  // 0 duplicate
                                 msg("g1", 2002, "5", "400", "first"),            // 1
                                 msg("g1", 3003, "6", "400", "same time"),        // 2
                                 msg("g1", 2002, "5", "500", "dup in batch"),     // 3 duplicate
                                 msg("2002", 2002, "7", "200", "\r\n"),           // 4 empty
                                 msg("2002", 2002, "8", "250", "new")};           // 5
  platform::NotificationRecorder rec;
  OfflineBatchResult r = dao().saveOfflineMsgs(batch);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.transactional);
  // These are positions in the input batch, not message ids. Duplicates are acknowledged although
  // nothing is written for them, because their message is already stored; only the empty body at 4
  // is left out.
  EXPECT_EQ(r.acknowledgeable, (std::vector<std::size_t>{0, 1, 2, 3, 5}));
  // Only entries 1, 2 and 5 became rows. The connection is handed the same list that the result
  // returns, and each entry must carry the msg_id its row really received.
  ASSERT_EQ(r.stored.size(), 3u);
  EXPECT_EQ(conn->offLineMsgs, r.stored);
  for (const auto& e : r.stored) {
    EXPECT_NE(q("SELECT count(*) FROM conv_records WHERE id=" + e["msg_id"].stringValue() + " AND conv_id='" +
                e["conv_id"].stringValue() + "'"),
              "0");
  }
  // One seeded row plus the three stored ones.
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "4");
  // Two messages of the same second: the last one is the later (larger id),
  // the one the chat shows last, and the newest record agrees.
  EXPECT_EQ(q("SELECT last_msg_body FROM conversation WHERE conv_id='g1'"), "same time");
  EXPECT_EQ(q("SELECT last_msg_id FROM conversation WHERE conv_id='g1'"),
            q("SELECT id FROM conv_records WHERE msg_body='same time'"));
  // The second argument counts from the oldest message, so with two rows in g1 index 1 is the last
  // one. With equal times of 400 the row id decides the order.
  EXPECT_EQ((*dao().getConvMsgTime("g1", 1))["msg_body"].stringValue(), "same time");
  EXPECT_EQ((*dao().getConvMsgTime("g1", 0))["msg_body"].stringValue(), "first");
  EXPECT_TRUE(rec.records().empty());  // the caller announces
}

// An incoming message puts a conversation back in the list whatever its age, but the last-message
// columns move only forward in time. The message of time 100 turns display_flag from 1 to 0 and
// leaves "newest" of 900 in place; the one of 950 then replaces it.
TEST_F(ConvStoreTest, AnOlderOfflineMessageRelistsButKeepsTheNewerLast) {
  addConv("2002", kConvSingle);
  dao().addConvRecord_temp(msg("2002", 2002, "1", "900", "newest"));
  dao().updateDisplayFlag("2002", 1);
  dao().saveOfflineMsgs({msg("2002", 2002, "2", "100", "old")});
  EXPECT_EQ(q("SELECT last_msg_body||'/'||last_msg_time||'/'||display_flag FROM conversation"), "newest/900/0");
  // A newer one in the next batch takes its place.
  dao().saveOfflineMsgs({msg("2002", 2002, "3", "950", "newer still")});
  EXPECT_EQ(q("SELECT last_msg_body||'/'||last_msg_time FROM conversation"), "newer still/950");
}

TEST_F(ConvStoreTest, AnOfflineBatchWhoseTransactionFailsStoresNothing) {
  addConv("2002", kConvSingle);
  {
    // The block ends the lock before saveOfflineMsgs uses the same connection.
    DbConnection::Lock lock(*dao().getDbHandle());
    sqlite3_limit(lock.db(), SQLITE_LIMIT_LENGTH, 64);  // the big body fails with "too big"
  }
  OfflineBatchResult r = dao().saveOfflineMsgs(
      {msg("2002", 2002, "1", "100", "a"), msg("2002", 2002, "2", "101", std::string(100, 'x')),
       msg("2002", 2002, "3", "102", "c")});
  // The first message is short enough to be stored, yet it must vanish with the second. Nothing
  // may be reported as stored or acknowledgeable then, since an acknowledged message without a row
  // would be lost, and nothing is handed over to the connection.
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.stored.empty());
  EXPECT_TRUE(r.acknowledgeable.empty());
  EXPECT_EQ(conn->handOvers, 0);
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "0");
}

// The second argument holds read marks that arrived along with the batch. They can only work on
// rows that exist, so they are applied after the inserts. The mark at 200 lies between the two
// messages: the one of 150 becomes read (0) and the one of 300 stays unread (1).
TEST_F(ConvStoreTest, ParkedReadSyncsApplyAfterTheBatch) {
  addConv("2002", kConvSingle);
  OfflineBatchResult r =
      dao().saveOfflineMsgs({msg("2002", 2002, "51", "150"), msg("2002", 2002, "52", "300")},
                            {Dictionary{{"conv_id", "2002"}, {"msg_timestamp", 200}}});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(q("SELECT group_concat(read_flag) FROM conv_records WHERE msg_flag=1 ORDER BY id"), "0,1");
}

TEST_F(ConvStoreTest, ReceiptRowsOnlyForTheUsersOwnReceiptMessages) {
  addConv("g1", kConvGroup);
  dao().addConvEmp({Dictionary{{"conv_id", "g1"}, {"emp_id", 1001}}, Dictionary{{"conv_id", "g1"}, {"emp_id", 2002}},
                    Dictionary{{"conv_id", "g1"}, {"emp_id", 3003}}, Dictionary{{"conv_id", "g1"}, {"emp_id", 4004}}});
  // rows is the expected list of emp_id values in msg_read_state. It is "NULL" where no row is
  // expected, because group_concat over nothing yields NULL. The sender never appears in the list.
  struct Case {
    int sender;
    int flag;
    const char* rows;
  } cases[] = {{1001, kReceiptMsgFlag, "2002,3003"}, {1001, kDavediMsgFlag, "2002,3003"}, {1001, 0, "NULL"},
               {2002, kReceiptMsgFlag, "NULL"}};
  int n = 0;
  for (const Case& c : cases) {
    // The id has to differ for each case, r1 to r4: three cases share sender 1001, and a repeated
    // id would be taken for a duplicate and not stored.
    Dictionary m = msg("g1", c.sender, "r" + std::to_string(++n), "100");
    m.set("receipt_msg_flag", c.flag);
    auto stored = dao().addConvRecord_temp(m);
    ASSERT_TRUE(stored);
    EXPECT_EQ(q("SELECT group_concat(emp_id) FROM (SELECT emp_id FROM msg_read_state WHERE msg_id=" +
                (*stored)["msg_id"].stringValue() + " ORDER BY emp_id)"),
              c.rows)
        << c.sender << "/" << c.flag;
  }
}

TEST_F(ConvStoreTest, RecallOfAnUnreadLastMessagePosts12Then7ThenTheResult) {
  addConv("2002", kConvSingle);
  auto stored = dao().addConvRecord_temp(msg("2002", 2002, "1", "100", "secret"));
  const std::string id = (*stored)["msg_id"].stringValue();
  // Created after the message is stored, so that it records only what the recall posts.
  platform::NotificationRecorder rec;
  EXPECT_TRUE(dao().recallMsgWithMsgId(id));
  auto conv = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  ASSERT_EQ(conv.size(), 2u);
  EXPECT_EQ(conv[0].first, kNewConvRecordRead);
  EXPECT_EQ(conv[1].first, kNewConvLastRecord);
  auto result = cmds(rec, foundation::RECALL_MSG_RESULT);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].first, kRecallDone);
  EXPECT_EQ(result[0].second["RECALL_MSG_ID"].stringValue(), id);
  // The result comes after the conversation notifications, so whoever reacts to it finds the
  // conversation already updated.
  EXPECT_EQ(rec.names().back(), foundation::RECALL_MSG_RESULT);
  // A recall keeps the row and rewrites it: the type becomes 8, the message is marked read and the
  // body is replaced, while the sender's message id "1" stays. An unknown id returns false.
  EXPECT_EQ(q("SELECT msg_type||'/'||read_flag||'/'||origin_msg_id FROM conv_records"), "8/0/1");
  EXPECT_NE(q("SELECT msg_body FROM conv_records"), "secret");
  EXPECT_FALSE(dao().recallMsgWithMsgId("999"));
}

TEST_F(ConvStoreTest, RecallOfTheUsersOwnMessageUsesItsOwnText) {
  addConv("2002", kConvSingle);
  auto stored = dao().addConvRecord_temp(msg("2002", 1001, "1", "100", "mine"));
  ASSERT_TRUE(dao().recallMsgWithMsgId((*stored)["msg_id"].stringValue()));
  EXPECT_EQ(q("SELECT msg_body FROM conv_records"),
            foundation::StringUtil::getLocalizableString("you_have_recall_a_message"));
}

// The first pin is a fixed text that offers a jump to the first new message. After it come the
// unread messages that mention the user or ask for a receipt, in the order they were stored. Plain
// messages and the user's own get no pin of their own.
TEST_F(ConvStoreTest, PinnedMessagesFollowTheirRules) {
  addConv("g1", kConvGroup);
  Dictionary receipt = msg("g1", 2002, "3", "103", "receipt");
  receipt.set("receipt_msg_flag", kReceiptMsgFlag);
  for (const Dictionary& m : {msg("g1", 2002, "0", "100", "read before"), msg("g1", 2002, "1", "101", "plain first"),
                              msg("g1", 3003, "2", "102", "hi @ADA look"), receipt,
                              msg("g1", 1001, "4", "104", "my own"), msg("g1", 3003, "5", "105", "plain")}) {
    dao().addConvRecord_temp(m);
  }
  // Leaves five unread rows. The count covers the user's own message too, as only the row with id
  // "0" is marked read here.
  raw->exec("UPDATE conv_records SET read_flag=0 WHERE origin_msg_id='0'");
  Dictionary pins = dao().getNewPinMsgs("g1");
  EXPECT_EQ(pins["unread_msg_count"].intValue(), 5);
  std::vector<std::string> bodies;
  for (const auto& v : pins["pin_msgs"].array()) bodies.push_back(v.object<ConvRecord>()->msg_body);
  EXPECT_EQ(bodies, (std::vector<std::string>{"点击跳转到第一条新消息", "hi @ADA look", "receipt"}));
  EXPECT_EQ(dao().getNewPinMsgs("none")["pin_msgs"].size(), 0u);
}

// An extra pin for an administrator's message needs both the QemraBundle bundle and group type 1.
// Sender 2002 is the administrator of g1 and 3003 is not, so "notice.jpg" is pinned in the first
// case only.
TEST_F(ConvStoreTest, TheAirlineBuildPinsWhatAFixedGroupsAdministratorSays) {
  struct Case {
    const char* bundle;
    int groupType;
    std::vector<std::string> pinned;
  } cases[] = {
      {"QemraBundle", 1, {"点击跳转到第一条新消息", "notice.jpg"}},
      {"VESKBundle", 1, {"点击跳转到第一条新消息"}},
      {"QemraBundle", 0, {"点击跳转到第一条新消息"}},
  };
  addConv("g1", kConvGroup);
  ASSERT_EQ(raw->exec("INSERT INTO conv_emp(conv_id,emp_id,is_admin) VALUES('g1',2002,1),('g1',3003,0)"), "");
  for (const Dictionary& m : {msg("g1", 3003, "1", "101", "first"), msg("g1", 2002, "2", "102", "notice.jpg", 1),
                              msg("g1", 3003, "3", "103", "plain")}) {
    dao().addConvRecord_temp(m);
  }
  // The messages are stored once and getNewPinMsgs is asked again for each case. Bundle and group
  // type are therefore read at the time of the call, not when a message is saved.
  for (const Case& c : cases) {
    useOwnMainBundle(c.bundle);
    dao().updateGroupTypeOfConv("g1", c.groupType);
    const Dictionary pins = dao().getNewPinMsgs("g1");
    std::vector<std::string> bodies;
    for (const auto& v : pins["pin_msgs"].array()) bodies.push_back(v.object<ConvRecord>()->msg_body);
    EXPECT_EQ(bodies, c.pinned) << c.bundle << " group type " << c.groupType;
  }
}

}  // namespace
}  // namespace store
