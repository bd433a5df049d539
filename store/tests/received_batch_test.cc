#include <gtest/gtest.h>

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

}  // namespace
}  // namespace store
