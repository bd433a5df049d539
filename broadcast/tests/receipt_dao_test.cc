// The receipt store on a real per-user file: seeding, tips, read notices of
// recipients (stored, parked, refused) and the read-notice flag.
#include "broadcast/receipt_dao.h"

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "store/tests/conv_test_support.h"

namespace broadcast {
namespace {

using platform::Dictionary;

// Each test starts with group g1, whose members are this user (1001), 2002, 3003, 4004 and 9999,
// and drives the receipt store directly, with no server. Storing a message through sent() already
// creates its recipient rows, so tests compare rows() with that starting state.
class ReceiptDAOTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();  // made first: it installs the connection's services
    ConvStoreTest::SetUp();
    // The last number is the employee's status and the code is the offline sort key. The
    // recipient-order test relies on both, so changing one here changes its expected lists.
    for (auto [id, name, code, status] : {std::tuple{4004, "Dee", "d4", 2}, std::tuple{5005, "Eve", "e5", 0},
                                          std::tuple{6006, "Fay", "f6", 1}}) {
      ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name,emp_code,emp_status) VALUES(" + std::to_string(id) +
                          ",'" + name + "','" + code + "'," + std::to_string(status) + ")"),
                "");
    }
    // 2002 and 3003 already exist, so they are updated rather than inserted.
    raw->exec("UPDATE employee SET emp_code='b2',emp_status=0 WHERE emp_id=2002");
    raw->exec("UPDATE employee SET emp_code='c3',emp_status=2 WHERE emp_id=3003");
    addConv("g1", store::kConvGroup);
    members({1001, 2002, 3003, 4004, 9999});  // 9999 is in no directory
  }
  // The tips callback, the hooks and the connection are process-wide. Whatever one test installs
  // or sets, such as userStatus 0, would carry over into the next test if it were not put back
  // here.
  void TearDown() override {
    store::ConvDAO::setReceiptTips(nullptr);
    connection::conn::getConn().sender().setReadNoticeHooks({});
    connection::conn::getConn().userStatus = 2;
    ConvStoreTest::TearDown();
  }
  static ReceiptDAO& receipts() { return ReceiptDAO::getDataBase(); }

  // Adds to g1 and leaves the members already there. Calling it after sent() gives a member who
  // has no row for that message yet.
  void members(std::initializer_list<int> ids) {
    platform::Array list;
    for (int id : ids) list.push_back(Dictionary{{"conv_id", "g1"}, {"emp_id", id}});
    dao().addConvEmp(list);
  }
  // This user's message in g1 with the receipt flag; its local id.
  std::int32_t sent(const std::string& origin, int flag = store::kReceiptMsgFlag) {
    // `origin` is the protocol id that notice() refers to, while the returned local id is the key
    // of msg_read_state. The flag must be set before storing, because the recipient rows are made
    // during the store.
    Dictionary m = msg("g1", 1001, origin, "100", "please read");
    m.set("receipt_msg_flag", flag);
    auto stored = dao().addConvRecord_temp(m);
    // A helper that returns a value cannot use ASSERT, so a failed store is reported here and the
    // test goes on with id 0.
    EXPECT_TRUE(stored);
    return stored ? (*stored)["msg_id"].intValue() : 0;
  }
  // One "emp:read:time" entry for each recipient, with "-" for a null time, as in "2002:1:160
  // 3003:0:-". The inner ORDER BY keeps the text stable for comparison.
  std::string rows(std::int32_t id) {
    return q("SELECT group_concat(emp_id||':'||read_flag||':'||ifnull(read_time,'-'),' ') FROM (SELECT * FROM "
             "msg_read_state WHERE msg_id=" +
             std::to_string(id) + " ORDER BY emp_id)");
  }
  // `total` recipients of the message, the first `read` of them read.
  static void seed(std::int32_t msgId, int total, int read) {
    // Read recipients get no addMsgReadState first: updateMsgReadState creates a missing row
    // itself. With total 5 and read 2, ids 5000 and 5001 are added as read and 5002 to 5004 as
    // unread, giving the 2/5 tip.
    for (int i = 0; i < total; ++i) {
      if (i < read) {
        receipts().updateMsgReadState(msgId, 5000 + i, 100);
      } else {
        receipts().addMsgReadState(msgId, {std::to_string(5000 + i)});
      }
    }
  }
  // A recipient's notice as the connection delivers it: it names the message by protocol id, so
  // the store has to find the local record itself. The receiver is 1001, who sent the message.
  static Dictionary notice(const std::string& origin, int reader, int time) {
    return Dictionary{{"origin_msg_id", origin}, {"emp_id", reader}, {"read_time", time}, {"receiver_emp_id", 1001}};
  }
  // Command and local message id of each conversation notification, in the order recorded, such as
  // "21:7".
  static std::vector<std::string> announced(const platform::NotificationRecorder& rec) {
    std::vector<std::string> out;
    for (const auto& [cmd, info] : store::testing::cmds(rec, foundation::CONVERSATION_NOTIFICATION)) {
      out.push_back(std::to_string(cmd) + ":" + info[foundation::kMsgIdKey].stringValue());
    }
    return out;
  }
};

TEST_F(ReceiptDAOTest, SeedingSkipsTheUserAndStrangersAndOnlyAddsNewRecipients) {
  const std::int32_t id = sent("50");
  // These rows come from storing the message alone. The sender 1001 and the unknown 9999 are
  // members but get none.
  EXPECT_EQ(rows(id), "2002:0:- 3003:0:- 4004:0:-");
  // Marked read before the second seeding, so that a seeding which overwrote existing rows would
  // show up as 2002 falling back to unread.
  ASSERT_TRUE(receipts().updateMsgReadState(id, 2002, 160));
  // A member who joined later: seeding again adds only him.
  ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name) VALUES(7007,'Gus')"), "");
  // 1001 is passed in on purpose and must still get no row.
  EXPECT_TRUE(receipts().addMsgReadState(id, {"1001", "2002", "3003", "4004", "7007"}));
  EXPECT_EQ(rows(id), "2002:1:160 3003:0:- 4004:0:- 7007:0:-");
  EXPECT_EQ(receipts().getTotalUserCountOfMsg(id), 4);
  EXPECT_EQ(receipts().getReadUserCountOfMsg(id), 1);
  receipts().deleteReadStateOfMsg(id);
  EXPECT_EQ(receipts().getTotalUserCountOfMsg(id), 0);
}

TEST_F(ReceiptDAOTest, TipsFollowTheCounts) {
  // One message state and the tip it must give. Direction 0 is a message this user sent, where the
  // counts decide; 1 is a received one, where for flag 100 readNotice picks the text.
  struct Case {
    int flag;
    int direction;  // msg_flag
    int total;
    int read;
    int readNotice;
    const char* tip;
    // True only when there are recipients and all have read. With flag 100 and no recipients the
    // tip already says read, yet this stays false.
    bool allRead;
  };
  // Flag 1 shows read/total once there is more than one recipient, while flag 100 shows how many
  // are missing: total 4 and read 1 give 4 - 1 = 3 in the tip.
  const Case cases[] = {
      {1, 0, 1, 0, 0, "回执 未读", false},   {1, 0, 1, 1, 0, "回执 已读", true},
      {1, 0, 5, 2, 0, "回执  2/5", false},   {1, 0, 0, 0, 0, "回执  0/0", false},
      {100, 0, 1, 0, 0, "未读", false},       {100, 0, 1, 1, 0, "已读", true},
      {100, 0, 4, 4, 0, "已读", true},        {100, 0, 4, 1, 0, "3人未确认", false},
      {100, 0, 0, 0, 0, "已读", true},        {1, 1, 0, 0, 0, "回执", false},
      {100, 1, 0, 0, 0, "点击确认收到", false}, {100, 1, 0, 0, 1, "已确认收到", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    store::ConvRecord r;
    // A new id for each case, since the rows seeded for earlier cases stay in the same database
    // and would be counted too.
    r.msgId = 1000 + ++n;
    r.receiptMsgFlag = c.flag;
    r.msg_flag = c.direction;
    r.readNoticeFlag = c.readNotice;
    seed(r.msgId, c.total, c.read);
    EXPECT_EQ(receipts().getReadStateOfMsg(r), c.tip) << n;
    // Must follow the tip call, which sets this field on the record it is given.
    EXPECT_EQ(r.isDavEdiMsgRead, c.allRead) << n;
  }
}

TEST_F(ReceiptDAOTest, ThePlaHuBuildHasItsOwnConfirmationTips) {
  // The main bundle's name selects this wording, and the shipped Chinese texts are copied in
  // before the first tip is asked for.
  const std::string bundle = useOwnMainBundle("PlaHuBundle");
  ASSERT_TRUE(platform::copyItem(foundation::testing::resourcesRoot() + "/VESKBundle.bundle/zh-Hans.lproj",
                                 bundle + "/zh-Hans.lproj", platform::ExistingTarget::Replace)
                  .isOk());
  struct Case {
    int direction, total, read, readNotice;
    const char* tip;
  };
  // Unlike the table above, several recipients give the confirmed share, 1/4, and not the number
  // still missing.
  const Case cases[] = {{0, 1, 0, 0, "未确认"}, {0, 1, 1, 0, "已确认"}, {0, 4, 4, 0, "已确认"},
                        {0, 4, 1, 0, "1/4已确认"}, {1, 0, 0, 1, "已回执"}};
  int n = 0;
  for (const Case& c : cases) {
    store::ConvRecord r;
    r.msgId = 2000 + ++n;
    r.receiptMsgFlag = store::kDavediMsgFlag;
    r.msg_flag = c.direction;
    r.readNoticeFlag = c.readNotice;
    seed(r.msgId, c.total, c.read);
    EXPECT_EQ(receipts().getReadStateOfMsg(r), c.tip) << n;
  }
}

TEST_F(ReceiptDAOTest, TheRowMapperCarriesTheTip) {
  // Connects the receipt store to the row mapper, so that a record loaded through the conversation
  // store arrives with its tip filled in. TearDown removes it again.
  installReceiptServices(connection::conn::getConn());
  const std::int32_t id = sent("50");
  // Storing made rows for 2002, 3003 and 4004, so one reader gives 1/3.
  receipts().updateMsgReadState(id, 3003, 170);
  EXPECT_EQ(dao().getConvRecordByMsgId(std::to_string(id))->receiptTips, "回执  1/3");
  // A message stored without the receipt flag must keep an empty tip even with the services
  // installed.
  auto plain = dao().addConvRecord_temp(msg("g1", 1001, "51", "101", "no receipt"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(dao().getConvRecordByMsgId((*plain)["msg_id"].stringValue())->receiptTips, "");
}

TEST_F(ReceiptDAOTest, ReadNoticesOfMembersAreStoredAndAnnounced) {
  const std::int32_t id = sent("50");
  members({6006});  // joined after the message was sent
  platform::NotificationRecorder rec;
  const std::string mine = std::to_string(id);
  receipts().processMsgReadNotice(notice("50", 2002, 150));
  receipts().processMsgReadNotice(notice("50", 2002, 190));  // again: the later time
  receipts().processMsgReadNotice(notice("50", 6006, 200));  // added: the total grows
  receipts().processMsgReadNotice(notice("50", 5005, 210));  // never a member: dropped
  receipts().processMsgReadNotice(notice("50", 9999, 220));  // a member missing from the directory
  // Membership decides, not the directory: 9999 had no row from the seeding but gets one with its
  // notice, while 5005 is in the directory and gets none.
  EXPECT_EQ(rows(id), "2002:1:190 3003:0:- 4004:0:- 6006:1:200 9999:1:220");
  // Five notices give four announcements. The repeated one from 2002 is announced again, the one
  // from 5005 is not.
  EXPECT_EQ(announced(rec), (std::vector<std::string>{"21:" + mine, "21:" + mine, "21:" + mine, "21:" + mine}));
  // Someone who left still counts: he was a recipient.
  dao().deleteConvEmp({Dictionary{{"conv_id", "g1"}, {"emp_id", 3003}}});
  receipts().processMsgReadNotice(notice("50", 3003, 230));
  // The readers are now 2002, 3003, 6006 and 9999; 4004 is still unread.
  EXPECT_EQ(receipts().getReadUserCountOfMsg(id), 4);
}

TEST_F(ReceiptDAOTest, NoticesBeforeTheirMessageWaitUntilItIsStored) {
  platform::NotificationRecorder rec;
  receipts().processMsgReadNotice(notice("60", 2002, 150));
  receipts().processMsgReadNotice(notice("61", 3003, 160));
  EXPECT_EQ(receipts().parkedNoticeCount(), 2u);
  EXPECT_TRUE(announced(rec).empty());
  const std::int32_t id = sent("60");
  // Storing the message does not match waiting notices by itself; this call does, and it announces
  // only those it could apply.
  receipts().applyParkedReadNotices();
  EXPECT_EQ(rows(id), "2002:1:150 3003:0:- 4004:0:-");
  EXPECT_EQ(announced(rec), std::vector<std::string>{"21:" + std::to_string(id)});
  // "61" is still missing: it stays parked through later batches.
  EXPECT_EQ(receipts().parkedNoticeCount(), 1u);
  receipts().applyParkedReadNotices();
  EXPECT_EQ(receipts().parkedNoticeCount(), 1u);
  const std::int32_t later = sent("61");
  receipts().applyParkedReadNotices();
  EXPECT_EQ(rows(later), "2002:0:- 3003:1:160 4004:0:-");
  EXPECT_EQ(receipts().parkedNoticeCount(), 0u);
}

TEST_F(ReceiptDAOTest, TheParkedListIsBoundedAndBelongsToItsUser) {
  // Protocol ids 700 to 1704, none of them stored yet, so every notice has to be parked and the
  // limit is exceeded.
  for (int i = 0; i < 1005; ++i) receipts().processMsgReadNotice(notice(std::to_string(700 + i), 2002, 100 + i));
  EXPECT_EQ(receipts().parkedNoticeCount(), ReceiptDAO::kMaxParkedNotices);
  // The oldest went first.
  const std::int32_t oldest = sent("700");
  const std::int32_t newest = sent("1704");
  receipts().applyParkedReadNotices();
  // The message has its recipient rows, but the notice for it was pushed out of the list, so
  // nobody counts as read.
  EXPECT_EQ(receipts().getReadUserCountOfMsg(oldest), 0);
  EXPECT_EQ(receipts().getReadUserCountOfMsg(newest), 1);
  // Notices parked for 1001 must not be applied to another user's messages, so a change of user
  // leaves the list empty.
  conn->user = "1002";
  EXPECT_EQ(receipts().parkedNoticeCount(), 0u);
}

TEST_F(ReceiptDAOTest, RecipientsByStateAndTheReadNoticeFlag) {
  const std::int32_t id = sent("50", store::kDavediMsgFlag);
  members({5005, 6006});
  // 5005 and 6006 joined after the message was stored, so their rows have to be added by hand.
  receipts().addMsgReadState(id, {"5005", "6006"});
  receipts().updateMsgReadState(id, 4004, 300);
  // Flag 0 asks for those who have not read and 1 for those who have; each entry is the name and
  // read time.
  auto names = [&](int flag) {
    std::string out;
    for (const auto& e : receipts().getReceiptUser(id, flag)) {
      out += e->emp_name().value_or("?") + ":" + std::to_string(e->msgReadTime) + " ";
    }
    return out;
  };
  // Offline: by employee code. Online: online and away first.
  EXPECT_EQ(names(0), "Bob:0 Cy:0 Eve:0 Fay:0 ");
  connection::conn::getConn().userStatus = 0;
  // Statuses are Bob 0, Eve 0, Fay 1 and Cy 2, with the code deciding between equals, so Cy moves
  // from second to last.
  EXPECT_EQ(names(0), "Bob:0 Eve:0 Fay:0 Cy:0 ");
  EXPECT_EQ(names(1), "Dee:300 ");

  auto received = dao().addConvRecord_temp(msg("g1", 2002, "80", "120", "confirm please"));
  ASSERT_TRUE(received);
  // Takes local message ids, not protocol ids.
  receipts().updateMsgReadNoticeFlag({(*received)["msg_id"].stringValue()});
  EXPECT_EQ(dao().getConvRecordByMsgId((*received)["msg_id"].stringValue())->readNoticeFlag, 1);
  // The message just received from 2002 is in the same chat but must not be listed.
  const auto mine = receipts().getReceiptMsgByconvID("g1");
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]->msgId, id);
}

TEST_F(ReceiptDAOTest, AChatsReceiptModeIsStoredAndAnUnknownChatStartsAtZero) {
  EXPECT_EQ(receipts().getConvStatus("g1"), 0);
  EXPECT_EQ(q("SELECT conv_status FROM conv_status WHERE conv_id='g1'"), "0") << "the first read leaves a row";
  EXPECT_TRUE(receipts().setConvStatus("g1", 1));
  EXPECT_EQ(receipts().getConvStatus("g1"), 1);
  EXPECT_EQ(receipts().getConvStatus("2002"), 0) << "another chat keeps its own";
  EXPECT_TRUE(receipts().setConvStatus("g1", 0));
  EXPECT_EQ(receipts().getConvStatus("g1"), 0);
  // One row for g1 and one left by reading 2002: setting a mode changes the row and adds no second
  // one.
  EXPECT_EQ(q("SELECT count(*) FROM conv_status"), "2");
}

}  // namespace
}  // namespace broadcast
