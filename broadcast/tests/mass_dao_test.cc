#include <gtest/gtest.h>

#include "broadcast/broadcast_util.h"
#include "broadcast/mass_dao.h"
#include "store/tests/conv_test_support.h"

namespace broadcast {
namespace {

using platform::Dictionary;
using store::testing::ConvStoreTest;

class MassDaoTest : public ConvStoreTest {
 protected:
  static MassDAO& mass() { return MassDAO::getDatabase(); }

  // A conversation as the chat screen creates it: the row, then its tip.
  void createWithTip(const std::string& convId, int recipients) {
    ASSERT_TRUE(mass().addConversation(Dictionary{{"conv_id", convId},
                                                  {"conv_title", "Team"},
                                                  {"create_emp_id", 1001},
                                                  {"create_time", "100"},
                                                  {"last_msg_id", -1},
                                                  {"emp_count", recipients}}));
    ASSERT_TRUE(mass().addConvRecord(sent(convId, 8, "tip", "100")));
  }
  static Dictionary sent(const std::string& convId, int type, const std::string& body, const std::string& time,
                         const std::string& origin = "") {
    Dictionary d{{"conv_id", convId}, {"emp_id", 1001},  {"msg_type", type},       {"msg_body", body},
                 {"msg_time", time},  {"read_flag", 0},  {"msg_flag", 0},          {"send_flag", 0},
                 {"file_name", type == 7 ? "head of " + body : ""}, {"file_size", "0"}};
    if (!origin.empty()) d.set("origin_msg_id", origin);
    return d;
  }
  static Dictionary reply(const std::string& convId, int from, std::int64_t sentId, const std::string& origin,
                          const std::string& time) {
    return Dictionary{{"conv_id", convId},   {"emp_id", from},    {"msg_type", 0},    {"msg_body", "ok"},
                      {"msg_time", time},    {"read_flag", 1},    {"msg_flag", 1},    {"send_flag", 1},
                      {"origin_msg_id", origin}, {"is_set_redstate", 1}, {"send_msg_id", sentId}};
  }
  std::string convRow(const std::string& convId) {
    return q("SELECT conv_title||'/'||last_msg_id||'/'||ifnull(last_msg_body,'NULL')||'/'||last_msg_time||'/'||"
             "last_msg_type FROM mass_conversation WHERE conv_id='" + convId + "'");
  }
};

TEST_F(MassDaoTest, RecordsMoveTheConversationAndRepliesOnlyLiftIt) {
  createWithTip("m1", 3);
  EXPECT_FALSE(mass().isFirstSendMsg("m1"));
  EXPECT_TRUE(mass().isFirstSendMsg("nothing"));
  auto first = mass().addConvRecord(sent("m1", 0, "hello all", "200"));
  ASSERT_TRUE(first);
  const std::int64_t id = (*first)["msg_id"].longLongValue();
  EXPECT_EQ((*first)["origin_msg_id"].stringValue(), "9002") << "a fresh message id (the tip had 9001)";
  EXPECT_EQ(convRow("m1"), "Team/" + std::to_string(id) + "/hello all/200/0") << "the title stays";

  ASSERT_TRUE(mass().addConvRecord(reply("m1", 2002, id, "77", "300")));
  EXPECT_EQ(convRow("m1"), "Team/" + std::to_string(id) + "/hello all/300/0");
  EXPECT_FALSE(mass().addConvRecord(reply("m1", 2002, id, "77", "400"))) << "the same reply again";
  EXPECT_EQ(convRow("m1"), "Team/" + std::to_string(id) + "/hello all/300/0");

  auto rec = mass().getConvRecordByMsgId(id);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->recordType, kMassRecordType);
  EXPECT_EQ(rec->origin_msg_id, 9002);
  EXPECT_EQ(rec->mass_total_emp_count, 3);
  EXPECT_EQ(rec->mass_reply_emp_count, 1);
  EXPECT_EQ(mass().getConvRecordCountBy("m1"), 2) << "tip and message, not the reply";
  EXPECT_EQ(mass().getConvRecordBy("m1", 10, 0).size(), 2u);
  EXPECT_EQ(mass().getUnReadNumByConvId("m1"), 1);
  EXPECT_EQ(mass().getUnReadNumByEmpId(2002, id), 1);
  EXPECT_EQ(mass().getAllUnReadNum(), 1);
  EXPECT_EQ(mass().getMsgIdByOriginMsgId("9002"), std::optional<std::string>(std::to_string(id)));
  EXPECT_EQ(mass().getMsgIdByOriginMsgId("77"), std::nullopt) << "a reply is not the user's";

  // A second conversation, older and without replies, counts none of m1's.
  ASSERT_TRUE(mass().addConversation(Dictionary{{"conv_id", "m0"}, {"conv_title", "Old"}, {"create_time", "1"}}));
  auto all = mass().getAllMassConversation();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].conv_id, "m1");
  EXPECT_EQ(all[0].unread, 1);
  EXPECT_EQ(all[1].unread, 0);
  EXPECT_EQ(mass().getLastInputMsgByConvId("none"), "");
}

TEST_F(MassDaoTest, TheFirstMessageNamesAConversationCreatedWithoutTip) {
  ASSERT_TRUE(mass().addConversation(
      Dictionary{{"conv_id", "m2"}, {"conv_title", ""}, {"create_time", "1"}, {"last_msg_id", -1}, {"emp_count", 1}}));
  ASSERT_TRUE(mass().addConvRecord(sent("m2", 7, "TOKEN", "5")));
  EXPECT_EQ(convRow("m2"), "head of TOKEN/1/head of TOKEN/5/7") << "a long message shows its head";
}

TEST_F(MassDaoTest, DeletingTheLastMessageShowsTheOneBefore) {
  createWithTip("m1", 1);
  const auto a = (*mass().addConvRecord(sent("m1", 0, "older", "200")))["msg_id"].longLongValue();
  const auto b = (*mass().addConvRecord(sent("m1", 0, "newest", "300")))["msg_id"].longLongValue();
  mass().deleteOneMsg(a);
  EXPECT_EQ(convRow("m1"), "Team/" + std::to_string(b) + "/newest/300/0") << "not the last: unchanged";
  mass().deleteOneMsg(b);
  EXPECT_EQ(q("SELECT last_msg_id||'/'||last_msg_body FROM mass_conversation"), "1/tip") << "the tip again";
  mass().deleteOneMsg(1);
  EXPECT_EQ(q("SELECT ifnull(last_msg_body,'NULL') FROM mass_conversation"), "NULL");
}

TEST_F(MassDaoTest, OpeningARecipientsChatCopiesEachMessageOnceIntoAChatThatExists) {
  createWithTip("m1", 2);
  const auto sentId = (*mass().addConvRecord(sent("m1", 0, "positive", "200", "5000")))["msg_id"].longLongValue();
  ASSERT_TRUE(mass().addConvRecord(sent("m1", 0, "zero", "201", "0")));
  ASSERT_TRUE(mass().addConvRecord(reply("m1", 2002, sentId, "88", "300")));
  // No unread reply: the chat must still exist before the copies go in.
  mass().transferMassMsgByMsgId(sentId, 2002, 0);
  mass().transferMassMsgByMsgId(sentId, 2002, 0);
  EXPECT_EQ(q("SELECT conv_type||'/'||conv_title||'/'||last_msg_body FROM conversation WHERE conv_id='2002'"),
            "0/Bob/zero");
  EXPECT_EQ(q("SELECT group_concat(origin_msg_id||':'||msg_body||':'||read_flag||':'||send_flag, ',') FROM "
              "(SELECT * FROM conv_records WHERE conv_id='2002' ORDER BY id)"),
            "2998:positive:0:1,2002:zero:0:1");
  EXPECT_EQ(mass().getUnReadNumByEmpId(2002, sentId), 0) << "his replies are read";
  mass().transferMassMsgByMsgId(999, 2002, 1);  // no such record: nothing
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "2");
}

TEST_F(MassDaoTest, MembersAndRecipientsReachIntoDepartmentSubtrees) {
  ASSERT_EQ(raw->exec("INSERT INTO department(dept_id,dept_name,sub_dept) VALUES(10,'HQ','10,11,12'),"
                      "(11,'Ops','11,12'),(12,'North','12'),(20,'Other','20');"
                      "INSERT INTO emp_dept(emp_id,dept_id) VALUES(2002,12),(3003,20);"
                      "INSERT INTO employee(emp_id,emp_name,emp_dept_id) VALUES(4004,'Di',11);"),
            "");
  ASSERT_TRUE(mass().addConvMember({Dictionary{{"conv_id", "m1"}, {"member_type", 0}, {"member_id", 11}},
                                    Dictionary{{"conv_id", "m1"}, {"member_type", 1}, {"member_id", 5005}},
                                    Dictionary{{"conv_id", "m1"}, {"member_type", 1}, {"member_id", 5005}}}));
  auto members = mass().getConvMemberByConvId("m1");
  ASSERT_EQ(members.size(), 2u) << "the duplicate is refused, the rest stored";
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<store::Dept>>(members[0]));
  EXPECT_EQ(std::get<std::shared_ptr<store::Dept>>(members[0])->dept_id, 11);
  EXPECT_EQ(std::get<std::shared_ptr<store::Emp>>(members[1])->emp_id, 5005);
  struct Case {
    int emp;
    bool recipient;
  };
  for (const Case& c : {Case{5005, true}, Case{2002, true}, Case{4004, true}, Case{3003, false}, Case{1001, false}}) {
    EXPECT_EQ(mass().isRecipient("m1", c.emp), c.recipient) << c.emp;
  }
  EXPECT_FALSE(mass().isRecipient("other", 5005));
}

TEST_F(MassDaoTest, AnUploadStoresTheTokenAndAFileGetsItsMark) {
  createWithTip("m1", 1);
  const auto pic = (*mass().addConvRecord(sent("m1", 1, "local", "2")))["msg_id"].longLongValue();
  const auto file = (*mass().addConvRecord(sent("m1", 4, "local2", "3")))["msg_id"].longLongValue();
  mass().updateSendFlagByMsgId(pic, 2);
  mass().updateConvRecord(pic, "TOKEN", std::string("TOKEN.png"), 1);
  mass().updateConvRecord(file, "FTOKEN", std::string("ignored"), 4);
  EXPECT_EQ(q("SELECT group_concat(msg_body||':'||file_name||':'||send_flag, ',') FROM mass_conv_records WHERE id>1"),
            "TOKEN:TOKEN.png:0,FTOKEN_::0");
  EXPECT_EQ(mass().getPicConvRecordBy("m1").size(), 1u);
  mass().deleteConvAndConvRecordsBy("m1");
  EXPECT_EQ(q("SELECT (SELECT count(*) FROM mass_conv_records)+(SELECT count(*) FROM mass_conversation)"), "0");
}

TEST_F(MassDaoTest, AReceivedMassConversationJoinsItsSendersChatOnlyAfterThreeDays) {
  conn->now = 1000000;
  struct Case {
    std::string convId;
    int age;
    bool merged;
  } cases[] = {{"777|2002", 259200, false}, {"778|2002", 259201, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convId);
    addConv(c.convId, 8);
    ASSERT_TRUE(dao().addConvRecord({msg(c.convId, 2002, c.convId, std::to_string(conn->now - c.age), "all hands")}));
    store::Conversation conv;
    conv.conv_id = c.convId;
    EXPECT_EQ(mass().mergeMassMessageToSingleConv(conv), c.merged);
    EXPECT_EQ(q("SELECT count(*) FROM conversation WHERE conv_id='" + c.convId + "'"), c.merged ? "0" : "1");
    EXPECT_EQ(q("SELECT conv_id FROM conv_records WHERE origin_msg_id='" + c.convId + "'"),
              c.merged ? "2002" : c.convId);
  }
  EXPECT_EQ(q("SELECT conv_type||'/'||conv_title||'/'||last_msg_body||'/'||create_time FROM conversation "
              "WHERE conv_id='2002'"),
            "0/Bob/all hands/1000000");
  store::Conversation noSender;
  noSender.conv_id = "779";
  EXPECT_FALSE(mass().mergeMassMessageToSingleConv(noSender));
}

TEST(BroadcastUtilTest, TypesMapBothWays) {
  const int table[][2] = {{3, 11}, {2, 6}, {1, 5}, {0, 5}, {9, 5}};
  for (const auto& row : table) {
    EXPECT_EQ(BroadcastUtil::getBroadcastConvTypeWithBroadcastType(row[0]), row[1]) << row[0];
  }
  const int back[][2] = {{11, 3}, {6, 2}, {5, 0}, {0, 0}};
  for (const auto& row : back) {
    EXPECT_EQ(BroadcastUtil::getBroadcastTypeWithBroadcastConvType(row[0]), row[1]) << row[0];
  }
}

}  // namespace
}  // namespace broadcast
