#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/conn_events.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Array;
using platform::Dictionary;
using testing::cmds;
using testing::ConvStoreTest;

using O = ReceivedOutcome;

TEST_F(ConvStoreTest, AReceivedBatchTellsEachMessageAndMovesEachSummaryToItsNewest) {
  addConv("2002", kConvSingle);
  addConv("3003", kConvSingle);
  ASSERT_TRUE(dao().addConvRecord_temp(msg("2002", 2002, "1", "100", "before")));

  platform::NotificationRecorder rec;
  const Array batch{msg("2002", 2002, "1", "100", "before"),  // stored earlier
                    msg("2002", 2002, "2", "300", "newest"), msg("3003", 3003, "5", "200", "cy"),
                    msg("2002", 2002, "3", "250", "late"),     // older than "newest": summary
                                                               // stays
                    msg("2002", 2002, "4", "300", "\n\r\n"),   // nothing left after trimming
                    msg("2002", 2002, "2", "300", "newest")};  // twice in one batch
  const ReceivedBatchResult r = dao().saveReceivedMsgs(batch);

  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.outcomes,
            (std::vector<O>{O::AlreadyStored, O::Stored, O::Stored, O::Stored, O::Empty, O::AlreadyStored}));
  EXPECT_TRUE(r.unreadChanged);
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "4");
  EXPECT_EQ(std::to_string(r.msgIds[1]), q("SELECT id FROM conv_records WHERE origin_msg_id='2'"));
  EXPECT_EQ(r.msgIds[0], 0);
  EXPECT_EQ(q("SELECT last_msg_body || '/' || last_msg_id FROM conversation "
              "WHERE conv_id='2002'"),
            "newest/" + std::to_string(r.msgIds[1]));
  EXPECT_EQ(q("SELECT last_msg_body FROM conversation WHERE conv_id='3003'"), "cy");

  // The store acknowledges nothing and leaves the unread total to its caller.
  EXPECT_TRUE(conn->acks.empty());
  EXPECT_EQ(conn->localNotifications, 0);
  EXPECT_EQ(rec.count(foundation::IM_UNREAD_NOTIFICATION), 0u);
  auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].first, kNewConvRecordAdded);
  EXPECT_EQ(posted[0].second["origin_msg_id"].stringValue(), "2");
  EXPECT_EQ(posted[1].second["origin_msg_id"].stringValue(), "5");
}

TEST_F(ConvStoreTest, ARedeliveredDuplicateRebuildsAnEmptySummaryFromTheRecords) {
  addConv("2002", kConvSingle);
  auto older = dao().addConvRecord_temp(msg("2002", 2002, "1", "100", "older"));
  auto newest = dao().addConvRecord_temp(msg("2002", 2002, "2", "200", "newest"));
  ASSERT_TRUE(older && newest);
  // What a kill between the two writes of an older build left behind.
  ASSERT_EQ(raw->exec("UPDATE conversation SET "
                      "last_msg_body=NULL,last_msg_id=0,last_msg_time=NULL"),
            "");

  platform::NotificationRecorder rec;
  const ReceivedBatchResult r = dao().saveReceivedMsgs({msg("2002", 2002, "1", "100", "older")});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.outcomes, std::vector<O>{O::AlreadyStored});
  EXPECT_EQ(q("SELECT last_msg_body || '/' || last_msg_id || '/' || "
              "last_msg_time FROM conversation"),
            "newest/" + (*newest)["msg_id"].stringValue() + "/200");
  auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, kNewConvLastRecord);

  // A summary that names a message is left alone.
  rec.clear();
  ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_body='kept'"), "");
  ASSERT_TRUE(dao().saveReceivedMsgs({msg("2002", 2002, "1", "100", "older")}).ok);
  EXPECT_EQ(q("SELECT last_msg_body FROM conversation"), "kept");
  EXPECT_TRUE(rec.records().empty());
}

TEST_F(ConvStoreTest, AFailedSummaryWriteStoresNothingOfTheBatch) {
  addConv("2002", kConvSingle);
  addConv("3003", kConvSingle);
  ASSERT_EQ(raw->exec("CREATE TRIGGER refuse BEFORE UPDATE OF last_msg_body ON "
                      "conversation "
                      "WHEN NEW.conv_id='3003' BEGIN SELECT RAISE(ABORT,'refused'); END"),
            "");
  platform::NotificationRecorder rec;
  const ReceivedBatchResult r = dao().saveReceivedMsgs(
      {msg("2002", 2002, "1", "100"), msg("2002", 2002, "2", "100", ""), msg("3003", 3003, "1", "100")});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.outcomes, (std::vector<O>{O::Failed, O::Empty, O::Failed}));
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "0");
  EXPECT_EQ(q("SELECT count(*) FROM conversation WHERE last_msg_body IS NOT NULL"), "0");
  EXPECT_TRUE(rec.records().empty());

  // The offline batch has the same all-or-nothing rule.
  const OfflineBatchResult offline =
      dao().saveOfflineMsgs({msg("2002", 2002, "1", "100"), msg("3003", 3003, "1", "100")});
  EXPECT_FALSE(offline.ok);
  EXPECT_TRUE(offline.acknowledgeable.empty());
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "0");
}

// The unread total is kept between counts and moved by the received
// batches' own commits; after every kind of write it is what a fresh count
// of the file says.
TEST_F(ConvStoreTest, TheKeptUnreadTotalFollowsEveryWriteAsAFreshCountWould) {
  addConv("2002", kConvSingle);
  addConv("3003", kConvSingle);
  addConv("g1", kConvGroup);
  auto counted = [&] {
    return std::stoi(q("SELECT count(*) FROM conversation c JOIN conv_records r ON r.conv_id=c.conv_id "
                       "AND r.msg_flag=1 AND r.read_flag=1 WHERE c.display_flag=0"));
  };
  auto idOf = [&](const std::string& origin) {
    return q("SELECT id FROM conv_records WHERE origin_msg_id='" + origin + "'");
  };
  auto onStore = [&](const std::string& sql) { ASSERT_TRUE(dao().operateSql(sql, dao().getDbHandle(), nullptr)); };
  struct Step {
    const char* what;
    std::function<void()> run;
    int total;
  };
  const std::vector<Step> steps = {
      {"received into listed chats",
       [&] { dao().saveReceivedMsgs({msg("2002", 2002, "1", "100"), msg("2002", 2002, "2", "101"),
                                     msg("3003", 3003, "3", "102")}); },
       3},
      {"the user's own and a duplicate",
       [&] { dao().saveReceivedMsgs({msg("2002", 1001, "4", "103"), msg("2002", 2002, "2", "101")}); }, 3},
      {"one read by the chat", [&] { dao().updateReadStatusByMsgId(idOf("1")); }, 2},
      {"a hidden group's messages", [&] {
         dao().saveReceivedMsgs({msg("g1", 2002, "5", "104"), msg("g1", 3003, "6", "105")});
         onStore("UPDATE conversation SET display_flag=1 WHERE conv_id='g1'");
       }, 2},
      {"group information leaves it hidden",
       [&] { dao().saveReceivedMsgs({msg("g1", 2002, "7", "106", "renamed", kMsgTypeGroupInfo)}); }, 2},
      {"a message lists it again with its older ones",
       [&] { dao().saveReceivedMsgs({msg("g1", 2002, "8", "107")}); }, 6},
      {"the offline batch", [&] {
         onStore("UPDATE conversation SET display_flag=1 WHERE conv_id='3003'");
         dao().saveOfflineMsgs({msg("3003", 3003, "9", "108"), msg("2002", 2002, "10", "109")});
       }, 8},
      {"read by another connection", [&] { ASSERT_EQ(raw->exec("UPDATE conv_records SET read_flag=0 WHERE origin_msg_id='2'"), ""); }, 7},
      {"a record deleted", [&] { dao().deleteOneMsg(idOf("10")); }, 6},
      {"a chat in view stores its arrivals read", [&] {
         dao().setConvInView("2002");
         dao().saveReceivedMsgs({msg("2002", 2002, "11", "110"), msg("3003", 3003, "12", "111")});
         dao().setConvInView("");
       }, 7},
      {"a batch refused by its summary write", [&] {
         ASSERT_EQ(raw->exec("CREATE TRIGGER refuse BEFORE UPDATE OF last_msg_body ON conversation "
                             "WHEN NEW.conv_id='3003' BEGIN SELECT RAISE(ABORT,'refused'); END"), "");
         EXPECT_EQ(dao().getAllNumNotReadedMessge(), 7);
         EXPECT_FALSE(dao().saveReceivedMsgs({msg("2002", 2002, "14", "113"), msg("3003", 3003, "15", "114")}).ok);
       }, 7},
  };
  EXPECT_EQ(dao().getAllNumNotReadedMessge(), 0);
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(dao().getAllNumNotReadedMessge(), step.total) << step.what;
    EXPECT_EQ(counted(), step.total) << step.what;
  }
}

// A batch writes each conversation's last message once, from its last
// record that moves it; a hidden conversation is listed when any of them
// would list it, whatever kind the last one is.
TEST_F(ConvStoreTest, ABatchWritesEachSummaryOnceFromItsLastMoveAndListsAsAnyMoveWould) {
  addConv("g1", kConvGroup);
  addConv("g2", kConvGroup);
  ASSERT_EQ(raw->exec("UPDATE conversation SET display_flag=1"), "");
  ASSERT_TRUE(dao().saveReceivedMsgs({msg("g1", 2002, "1", "100", "text"), msg("g1", 2002, "2", "101", "renamed", kMsgTypeGroupInfo),
                                      msg("g1", 2002, "3", "99", "late"),
                                      msg("g2", 2002, "4", "100", "renamed too", kMsgTypeGroupInfo)})
                  .ok);
  EXPECT_EQ(q("SELECT group_concat(conv_id || ':' || last_msg_body || ':' || display_flag, ' ') FROM "
              "(SELECT * FROM conversation ORDER BY conv_id)"),
            "g1:renamed:0 g2:renamed too:1");
}

// Arrivals in the conversation in view are stored read in their own commit
// and told once to the screen; other conversations' arrivals stay unread.
// The observer hears of each one to be stored read before the batch is
// written, with the body as it is stored.
TEST_F(ConvStoreTest, ArrivalsInTheConversationInViewAreStoredReadAndToldOnce) {
  addConv("2002", kConvSingle);
  addConv("3003", kConvSingle);
  auto told = std::make_shared<std::vector<std::string>>();
  dao().setArrivalInViewObserver([this, told](const ConvDAO::ArrivalInView& a) {
    told->push_back(a.convId + ":" + std::to_string(a.msgType) + ":" + a.body + ":" +
                    q("SELECT count(*) FROM conv_records WHERE conv_id='" + a.convId + "'"));
  });
  dao().setConvInView("2002");
  const ReceivedBatchResult r = dao().saveReceivedMsgs(
      {msg("2002", 2002, "1", "100", "\nseen\r\n"), msg("3003", 3003, "2", "101"), msg("2002", 1001, "3", "102")});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(*told, std::vector<std::string>{"2002:0:seen:0"});  // none written yet
  EXPECT_TRUE(r.unreadChanged);
  EXPECT_EQ(q("SELECT group_concat(r) FROM (SELECT origin_msg_id || ':' || read_flag AS r FROM conv_records ORDER BY id)"), "1:0,2:1,3:0");
  EXPECT_TRUE(dao().takeReadOnArrival(r.msgIds[0]));
  EXPECT_FALSE(dao().takeReadOnArrival(r.msgIds[0]));
  EXPECT_FALSE(dao().takeReadOnArrival(r.msgIds[1]));
  EXPECT_FALSE(dao().takeReadOnArrival(r.msgIds[2]));
  // The offline batch's stay unread: the open chat shows them from its
  // unread records once the phase ends.
  ASSERT_TRUE(dao().saveOfflineMsgs({msg("2002", 2002, "5", "104")}).ok);
  EXPECT_EQ(q("SELECT read_flag FROM conv_records WHERE origin_msg_id='5'"), "1");

  // Changing the conversation in view forgets what was not taken; a record
  // whose chat moved on becomes unread again.
  const ReceivedBatchResult second = dao().saveReceivedMsgs({msg("2002", 2002, "4", "103")});
  EXPECT_EQ(told->size(), 2u);  // not the offline batch's
  dao().setArrivalInViewObserver({});
  dao().setConvInView("3003");
  EXPECT_FALSE(dao().takeReadOnArrival(second.msgIds[0]));
  platform::NotificationRecorder rec;
  dao().markUnreadAgain(second.msgIds[0]);
  EXPECT_EQ(q("SELECT read_flag FROM conv_records WHERE origin_msg_id='4'"), "1");
  EXPECT_EQ(dao().getAllNumNotReadedMessge(), 3);
  EXPECT_EQ(rec.count(foundation::IM_UNREAD_NOTIFICATION), 1u);
  dao().setConvInView("");
}

// Every field a read of a record fills, stored, joined and finished.
std::string describe(const ConvRecord& r) {
  std::string out;
  for (const std::string& field :
       {std::to_string(r.msgId), r.conv_id, std::to_string(r.emp_id), std::to_string(r.msg_type), r.msg_body,
        r.msg_time, std::to_string(r.read_flag), std::to_string(r.msg_flag), std::to_string(r.send_flag), r.file_name,
        r.file_size, std::to_string(r.origin_msg_id), r.localSrcMsgId, std::to_string(r.is_set_redstate),
        std::to_string(r.readNoticeFlag), std::to_string(r.receiptMsgFlag), std::to_string(r.conv_type), r.conv_title,
        r.emp_name(), r.emp_name_eng, r.emp_code, r.emp_logo, std::to_string(r.emp_sex), std::to_string(r.empStatus),
        std::to_string(r.empLoginType), r.receiptTips, std::to_string(r.isRaZevuMsgOpen)}) {
    out += field + "|";
  }
  return out;
}

TEST_F(ConvStoreTest, ARecordStoredReadOnArrivalIsHandedOverAsTheReadWouldGiveIt) {
  ASSERT_EQ(raw->exec("UPDATE employee SET emp_name_eng='Bob B',emp_code='bob',emp_sex=1,emp_status=2,emp_logo='logo-2' "
                      "WHERE emp_id=2002"),
            "");
  addConv("g1", kConvGroup);
  addConv("3003", kConvSingle);
  dao().setConvInView("g1");
  // Bob is in the directory, 4004 is not; 3003's chat is not in view.
  const ReceivedBatchResult r = dao().saveReceivedMsgs(
      {msg("g1", 2002, "1", "100", "\nfrom bob"), msg("g1", 4004, "2", "101", "from a stranger"), msg("3003", 3003, "3", "102")});
  ASSERT_TRUE(r.ok);
  const std::vector<std::string> senders{"Bob|Bob B|bob|logo-2|1|2|", "4004||||0|0|"};
  for (std::size_t i : {0u, 1u}) {
    SCOPED_TRACE(i);
    const auto read = dao().getConvRecordByMsgId(std::to_string(r.msgIds[i]));
    ASSERT_TRUE(read);
    const auto handed = dao().takeArrivalRecord(r.msgIds[i]);
    ASSERT_TRUE(handed);
    EXPECT_EQ(describe(*handed), describe(*read));
    EXPECT_NE(describe(*handed).find("|1||" + senders[i]), std::string::npos) << describe(*handed);  // group, no title, sender
    EXPECT_EQ(dao().takeArrivalRecord(r.msgIds[i]), nullptr);  // once
    EXPECT_TRUE(dao().takeReadOnArrival(r.msgIds[i]));          // left as it was
  }
  EXPECT_EQ(dao().takeArrivalRecord(r.msgIds[2]), nullptr);

  // A record changed after its commit is read again, not handed over stale.
  const ReceivedBatchResult later = dao().saveReceivedMsgs({msg("g1", 2002, "4", "103"), msg("g1", 2002, "5", "104")});
  ASSERT_TRUE(later.ok);
  dao().markUnreadAgain(later.msgIds[0]);
  EXPECT_EQ(dao().takeArrivalRecord(later.msgIds[0]), nullptr);
  EXPECT_EQ(dao().takeArrivalRecord(later.msgIds[1]), nullptr);
  EXPECT_EQ(dao().getConvRecordByMsgId(std::to_string(later.msgIds[0]))->read_flag, 1);

  // Nor once the conversation in view changed.
  const ReceivedBatchResult third = dao().saveReceivedMsgs({msg("g1", 2002, "6", "105")});
  dao().setConvInView("3003");
  EXPECT_EQ(dao().takeArrivalRecord(third.msgIds[0]), nullptr);
  dao().setConvInView("");
}

}  // namespace
}  // namespace store
