// Private-chat queries: pending records listed, read ones deleted, the
// unread count, and the "m_" prefix matched literally.
#include "store/private_chat_store.h"

#include "store/tests/conv_test_support.h"

namespace store::testing {
namespace {

class PrivateChatStoreTest : public ConvStoreTest {
 protected:
  std::int64_t add(const std::string& conv, int sender, const std::string& origin, int type = 0, int readNotice = 0) {
    auto stored = dao().addConvRecord_temp(msg(conv, sender, origin, origin, "secret " + origin, type));
    EXPECT_TRUE(stored);
    const std::int64_t id = stored ? (*stored)["msg_id"].longLongValue() : 0;
    EXPECT_EQ(raw->exec("UPDATE conv_records SET read_notice_flag=" + std::to_string(readNotice) +
                        " WHERE id=" + std::to_string(id)),
              "");
    return id;
  }
  static PrivateChatDAO& pc() { return PrivateChatDAO::getPrivateChatDatabase(); }
};

TEST_F(PrivateChatStoreTest, PendingRecordsAreListedAndReadOnesDeleted) {
  addConv("m_2002", kConvSingle);
  addConv("mx2002", kConvSingle);  // not private: "_" is not a wildcard here
  const auto pending = add("m_2002", 2002, "101");
  const auto noticed = add("m_2002", 2002, "102", 0, 1);  // read notice sent: goes
  const auto mine = add("m_2002", 1001, "103");
  const auto confirmed = add("m_2002", 1001, "104");
  add("m_2002", 1001, "105", kMsgTypeGroupInfo);
  add("mx2002", 2002, "106");
  dao().addMsgReadState(static_cast<std::int32_t>(mine), {2002});  // not read yet
  dao().addMsgReadState(static_cast<std::int32_t>(confirmed), {2002});
  ASSERT_EQ(raw->exec("UPDATE msg_read_state SET read_flag=1 WHERE msg_id=" + std::to_string(confirmed)), "");

  std::vector<std::int64_t> listed;
  for (const auto& r : pc().getAllRaZevuMsgs()) listed.push_back(r->msgId);
  EXPECT_EQ(listed, (std::vector<std::int64_t>{pending, mine}));
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE id IN (" + std::to_string(noticed) + "," +
              std::to_string(confirmed) + ")"),
            "0");
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE conv_id='m_2002' AND msg_type=8"), "1");
}

TEST_F(PrivateChatStoreTest, UnreadCountOfListedPrivateChats) {
  addConv("m_2002", kConvSingle);
  addConv("m_3003", kConvSingle);
  addConv("mx2002", kConvSingle);
  add("m_2002", 2002, "201");
  add("m_2002", 2002, "202");
  add("m_2002", 1001, "203");
  add("m_3003", 3003, "204");
  add("mx2002", 2002, "205");
  dao().updateDisplayFlag("m_3003", 1);
  EXPECT_EQ(pc().getNewRaZevuMsgNum(), 2);
}

}  // namespace
}  // namespace store::testing
