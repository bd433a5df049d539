#include <sqlite3.h>

#include <gtest/gtest.h>

#include "foundation/conn_events.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Dictionary;
using testing::ConvStoreTest;
using testing::cmds;

Dictionary bc(const std::string& id, const std::string& time, const std::string& title, int kind = 3,
              const std::string& sender = "77") {
  return Dictionary{{"msg_id", id},         {"sendtime", time},      {"asz_titile", title},
                    {"broadcast_type", kind}, {"sender_id", sender}, {"asz_message", "body"}};
}

TEST_F(ConvStoreTest, TheFirstBroadcastCreatesTheSummaryAndLaterOnesFollowTheTimeRules) {
  platform::NotificationRecorder rec;
  dao().saveBroadcast({bc("500", "1000", "first")});
  EXPECT_EQ(q("SELECT conv_id||'/'||conv_type||'/'||last_msg_body||'/'||last_msg_id FROM conversation"),
            "500/11/first/500");
  auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].first, kNewConvAnnounced);
  EXPECT_EQ(posted[0].second["conv_id"].stringValue(), "500");

  struct Case {
    Dictionary b;
    const char* last;
  } cases[] = {{bc("501", "1000", "equal time"), "equal time"},
               {bc("502", "900", "older"), "equal time"},
               {bc("503", "10", "mail", 3, "10000"), "mail"}};
  for (const Case& c : cases) {
    dao().saveBroadcast({c.b});
    EXPECT_EQ(q("SELECT last_msg_body FROM conversation"), c.last);
  }
}

TEST_F(ConvStoreTest, AFailedBroadcastDoesNotLoseTheRest) {
  {
    DbConnection::Lock lock(*dao().getDbHandle());
    sqlite3_limit(lock.db(), SQLITE_LIMIT_LENGTH, 64);
  }
  dao().saveBroadcast({bc("1", "100", "a"), bc("2", "101", std::string(100, 'x')), bc("3", "102", "c")});
  EXPECT_EQ(q("SELECT group_concat(msg_id) FROM system_broadcast"), "1,3");
  EXPECT_EQ(q("SELECT last_msg_body FROM conversation"), "c");
}

TEST_F(ConvStoreTest, AppMessagesPageByTenAndTheSummaryFollowsDeletes) {
  platform::Array all;
  for (int i = 1; i <= 25; ++i) all.push_back(bc(std::to_string(i), std::to_string(1000 + i), "t" + std::to_string(i)));
  dao().saveBroadcast(all);
  auto page = dao().getBroadcastList(3, "77", 10);
  ASSERT_EQ(page.size(), 10u);
  EXPECT_EQ(page.front()["msg_id"].stringValue(), "15");
  EXPECT_EQ(dao().getBroadcastList(3, "77", 20).size(), 5u);

  dao().deleteBroadcastByOne("25", "");
  dao().updateLastConvRecordOfBroadcastConvType(kConvAppNoticeList);
  EXPECT_EQ(q("SELECT last_msg_body||'/'||last_msg_time FROM conversation"), "t24/1024");
  dao().deleteAllBroadcast(3);
  dao().updateLastConvRecordOfBroadcastConvType(kConvAppNoticeList);
  EXPECT_EQ(q("SELECT last_msg_body||'/'||last_msg_time FROM conversation"), "/1024");
}

TEST_F(ConvStoreTest, MarkingBroadcastsReadPostsTheRemainingCount) {
  dao().saveBroadcast({bc("1", "100", "a", 0), bc("2", "101", "b", 0)});
  EXPECT_EQ(dao().getAllNoReadBroadcastNum(0), 2);
  EXPECT_TRUE(dao().needUpdateBroadcastReadFlag("1"));
  platform::NotificationRecorder rec;
  dao().updateBroadcastReadFlagToRead("1", "1", 0);
  auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, kNewConvBroadcastRead);
  EXPECT_EQ(posted[0].second["unread_msg_count"].intValue(), 1);
  auto list = dao().getRecentConversation();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->unread, 1);
}

}  // namespace
}  // namespace store
