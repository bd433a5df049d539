// The conversation and tip builders on the user's real database (alice,
// 1001, with Bob 2002 and Cy 3003), the connection knowing the user and the
// server time, and the build's strings.
#include "chat/talk_session_util2.h"

#include <gtest/gtest.h>

#include "broadcast/mass_dao.h"
#include "connection/conn.h"
#include "connection/new_msg_notice.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/files.h"
#include "platform/testsupport/notification_recorder.h"
#include "store/conn_services.h"
#include "store/org_dao.h"
#include "store/uvarlo_dao.h"

namespace message {
namespace {

using platform::Dictionary;

// The server time given to the connection in SetUp. Tips must carry it unless a time is passed in,
// and the creation times used below differ from it, so a mix-up of the two would show.
constexpr std::int32_t kNow = 1700000000;
using Emps = std::vector<std::shared_ptr<store::Emp>>;

std::shared_ptr<store::Emp> emp(std::int32_t id, const std::string& name) {
  auto e = std::make_shared<store::Emp>();
  e->setEmpId(id);
  e->setEmp_name(name);
  return e;
}

// The connection, the DAO and the shared util come from static getters and live on between tests.
// SetUp therefore builds the user's state anew and TearDown takes it apart; a test may leave the
// user id changed, since TearDown clears it.
class TalkSessionUtil2Test : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    loginAs("1001");
    connection::conn& c = connection::conn::getConn();
    // The store asks the connection for message ids, as after a login; a
    // store test before this one may have left the blank services.
    c.installServices();
    c.userId.set("1001");
    c.saveServerTime(kNow);
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getHomeDir() + "/1001").isOk());
    ASSERT_TRUE(dao().initDatabase("1001"));
    store::OrgDAO().addEmp({Dictionary{{"emp_id", "1001"}, {"emp_name", "Ada"}},
                            Dictionary{{"emp_id", "2002"}, {"emp_name", "Bob"}},
                            Dictionary{{"emp_id", "3003"}, {"emp_name", "Cy"}}});
  }
  void TearDown() override {
    connection::conn::getConn().userId.set("");
    auto& d = dao();
    // The handle is closed while the DAO still holds it; once it is set to nil, getDbHandle()
    // could not hand it over.
    if (auto db = d.getDbHandle()) db->close();
    d.setDBHandleToNil();
    d.setLastUserId(std::nullopt);
    // Releasing comes after the last use of d, which refers to the shared DAO.
    store::uVarloDAO::releaseDatabase();
    store::setConnServices(nullptr);
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }
  static talkSessionUtil2& util() { return talkSessionUtil2::getTalkSessionUtil(); }

  // Rows of `sql`, each row's values joined by "|" in column order.
  static std::vector<std::string> rows(const std::string& sql, const std::vector<platform::Value>& values = {}) {
    std::vector<std::string> out;
    for (const auto& row : dao().querySql(sql, values)) {
      std::string line;
      // The bar goes in only once the line has text. An empty value in the middle shows as "1||0",
      // but an empty first value leaves no bar, so queries should start with a column that is
      // filled.
      for (const auto& [key, value] : row) line += (line.empty() ? "" : "|") + value.stringValue();
      out.push_back(line);
    }
    return out;
  }
  // Every tip of the conversation in the main store, key by key.
  static std::vector<std::string> tips(const std::string& convId) {
    return rows(
        "SELECT emp_id, msg_type, msg_body, msg_time, read_flag, msg_flag, send_flag, file_name, file_size "
        "FROM conv_records WHERE conv_id=? ORDER BY id",
        {convId});
  }
  // The expected row in the column order of tips(): sender 1001, type 8, body, time, read_flag 0,
  // msg_flag 0, send_flag 1, an empty file name and size 0. A change to the columns there, or in
  // the mass query below, has to be made here too.
  static std::string tip(const std::string& body, std::int64_t time) {
    return "1001|8|" + body + "|" + std::to_string(time) + "|0|0|1||0";
  }
};

TEST_F(TalkSessionUtil2Test, IdsAreTimeLastEightDigitsOfTheUserAndARollingDigit) {
  struct Case {
    const char* user;
    const char* middle;
  };
  // The user part is eight digits wide: shorter ids are padded with zeros on the left, longer ones
  // keep their last eight, so 123456789 gives 23456789.
  for (const Case& k : {Case{"123", "00000123"}, Case{"12345", "00012345"}, Case{"123456789", "23456789"}}) {
    connection::conn::getConn().userId.set(k.user);
    const std::string id = talkSessionUtil2::getNewConvIdByNowTime("1700000000");
    // The last digit is left out of the comparison, as it depends on how many ids were made
    // before.
    EXPECT_EQ(id.substr(0, id.size() - 1), std::string("1700000000") + k.middle) << k.user;
  }
  // The digit runs 0…9 and wraps: the eleventh id of one second is the first.
  std::vector<std::string> ids;
  // The user is still 123456789 from the loop above. The time "5" goes in as it stands, without
  // padding, which gives the prefix 523456789.
  for (int i = 0; i < 11; ++i) ids.push_back(talkSessionUtil2::getNewConvIdByNowTime("5"));
  // The counter is shared and has already moved, so the start is read from the first id. With a
  // first digit of 7 the run is 7, 8, 9, 0 and on to 6, then 7 again.
  const int first = ids[0].back() - '0';
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ids[i], "523456789" + std::to_string((first + i) % 10));
  EXPECT_EQ(ids[10], ids[0]);
}

TEST_F(TalkSessionUtil2Test, DefaultTitles) {
  const auto a = emp(1001, "Ada"), b = emp(2002, "Bob"), c = emp(3003, "Cy"), d = emp(4004, "Di");
  struct Case {
    std::int32_t type;
    Emps emps;
    std::string title;
  };
  // A group gets a title of names only from three members on. It takes the first three in reverse
  // order, so the fourth, Di, is left out. Two members, or type 0, give the general title, and a
  // mass conversation has its own whatever its members.
  for (const Case& k : {Case{kConvTypeGroup, {a, b}, "会话"}, Case{kConvTypeGroup, {a, b, c}, "Cy,Bob,Ada"},
                        Case{kConvTypeGroup, {a, b, c, d}, "Cy,Bob,Ada"}, Case{0, {a, b, c}, "会话"},
                        Case{kConvTypeMass, {a}, "一呼万应"}}) {
    EXPECT_EQ(talkSessionUtil2::getDefaultTitle(k.type, k.emps), k.title) << k.type << " " << k.emps.size();
  }
}

TEST_F(TalkSessionUtil2Test, AGroupIsStoredWithItsMembersAndTheInvitationTip) {
  talkSessionUtil2::createConversation(kConvTypeGroup, "g1", "Team", "1699999999",
                                       Emps{emp(1001, "Ada"), emp(2002, "Bob"), emp(3003, "Cy")}, 0);
  // The creation time is the caller's, while the tip checked below bears the server time.
  // last_msg_id stays -1 here although a tip is stored.
  EXPECT_EQ(rows("SELECT conv_type, conv_title, recv_flag, create_emp_id, create_time, last_msg_id FROM conversation "
                 "WHERE conv_id='g1'"),
            std::vector<std::string>{"1|Team|0|1001|1699999999|-1"});
  EXPECT_EQ(rows("SELECT emp_id FROM conv_emp WHERE conv_id='g1' ORDER BY emp_id"),
            (std::vector<std::string>{"1001", "2002", "3003"}));
  // The tip leaves out the user, who is the "你" in it, and names the others in the order given,
  // not reversed as in a default title.
  EXPECT_EQ(tips("g1"), std::vector<std::string>{tip("你邀请Bob,Cy加入了群聊", kNow)});
}

TEST_F(TalkSessionUtil2Test, InvitationTipFollowsTheOtherMembers) {
  struct Case {
    std::string convId;
    Emps emps;
    std::vector<std::string> tips;
  };
  // With nobody else to name there is no tip, but the conversation is stored all the same. 5005
  // was not added to the store in SetUp, so the name X comes from the member passed in.
  for (const Case& k : {Case{"alone", {emp(1001, "Ada")}, {}},
                        // A one-letter name still makes a tip.
                        Case{"short", {emp(1001, "Ada"), emp(5005, "X")}, {tip("你邀请X加入了群聊", kNow)}}}) {
    talkSessionUtil2::createConversation(kConvTypeGroup, k.convId, "t", "1", k.emps, 0);
    EXPECT_EQ(rows("SELECT conv_id FROM conversation WHERE conv_id=?", {k.convId}).size(), 1u) << k.convId;
    EXPECT_EQ(tips(k.convId), k.tips) << k.convId;
  }
  // Type 0 is turned away without a row; single chats go through createSingleConversation instead.
  talkSessionUtil2::createConversation(0, "other", "t", "1", Emps{emp(1001, "Ada"), emp(2002, "Bob")}, 0);
  EXPECT_TRUE(rows("SELECT conv_id FROM conversation WHERE conv_id='other'").empty()) << "only groups and mass";
}

TEST_F(TalkSessionUtil2Test, AMassConversationSkipsTheUserAndStoresDepartmentsAsZero) {
  auto dept = std::make_shared<store::Dept>();
  dept->dept_id = 77;
  // 25 is the caller's head count and is stored as given; the list itself has only three entries,
  // one of them a department.
  talkSessionUtil2::createConversation(kConvTypeMass, "mass1", "Notice", "1699999990",
                                       std::vector<ConvMember>{emp(1001, "Ada"), emp(2002, "Bob"), dept}, 25);
  // Sorting by rowid keeps the order of insertion. Employees have member_type 1 and departments 0,
  // and 1001, the user, gets no row.
  EXPECT_EQ(rows("SELECT member_type, member_id FROM mass_conv_member WHERE conv_id='mass1' ORDER BY rowid"),
            (std::vector<std::string>{"1|2002", "0|77"}));
  // (The tip then becomes the conversation's last message.)
  EXPECT_EQ(rows("SELECT conv_title, create_emp_id, create_time, emp_count FROM mass_conversation "
                 "WHERE conv_id='mass1'"),
            std::vector<std::string>{"Notice|1001|1699999990|25"});
  // The same columns as in tips(), read from the mass table, so tip() can build the expected row.
  EXPECT_EQ(rows("SELECT emp_id, msg_type, msg_body, msg_time, read_flag, msg_flag, send_flag, file_name, file_size "
                 "FROM mass_conv_records WHERE conv_id='mass1'"),
            std::vector<std::string>{tip("你将向25人发送一呼万应消息", kNow)});
  EXPECT_TRUE(tips("mass1").empty()) << "nothing in the main store";
}

TEST_F(TalkSessionUtil2Test, SingleChatsAndThePrivateTip) {
  const std::string raZevu = kRaZevuTips;
  // Existing conversations get nothing, not even the private tip.
  dao().addConversation({Dictionary{{"conv_id", "m_3003"}, {"conv_type", "0"}, {"conv_title", "Cy"}}});
  util().createSingleConversation("m_3003", "Cy");
  EXPECT_TRUE(tips("m_3003").empty());

  // An id without the "m_" prefix is an ordinary chat: it is created, but gets no private tip. No
  // time is passed in, so the creation time is the server's.
  util().createSingleConversation("2002", "Bob");
  EXPECT_EQ(rows("SELECT conv_type, conv_title, recv_flag, create_emp_id, create_time FROM conversation "
                 "WHERE conv_id='2002'"),
            std::vector<std::string>{"0|Bob|0|1001|" + std::to_string(kNow)});
  EXPECT_TRUE(tips("2002").empty()) << "not a private chat";

  util().createSingleConversation("m_2002", "Bob");
  EXPECT_EQ(tips("m_2002"), std::vector<std::string>{tip(raZevu, kNow)});

  // Called directly, this adds a tip to an existing conversation too, with the time given. The
  // prefix still decides, so "2002" gets none.
  util().createRazevuTips("m_2002", 42);
  util().createRazevuTips("2002", 42);
  // Rows are sorted by id, so the tip with time 42 comes second although its time is the earlier
  // one.
  EXPECT_EQ(tips("m_2002"), (std::vector<std::string>{tip(raZevu, kNow), tip(raZevu, 42)}));
  EXPECT_TRUE(tips("2002").empty());
}

TEST_F(TalkSessionUtil2Test, TheCustomerServiceTipIsStoredAndAnnounced) {
  // The recorder has to be there before the call, or the post would be missed.
  platform::NotificationRecorder rec;
  util().createTipsRecordOfVirtualUser("2002");
  EXPECT_EQ(tips("2002"), std::vector<std::string>{tip(kVirtualUserTips, kNow)});
  const auto posted = rec.named(foundation::CONVERSATION_NOTIFICATION);
  // An ASSERT, because the first element is read right after; the null checks below stop the test
  // for the same reason.
  ASSERT_EQ(posted.size(), 1u);
  auto payload = posted[0].object.object<foundation::uVarloNotification>();
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->cmdId(), foundation::kNewMessage);
  auto notice = posted[0].userInfo["msg_notice"].object<connection::NewMsgNotice>();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->convId, "2002");
}

TEST_F(TalkSessionUtil2Test, TitlesFromMessagesAreCutAtAGraphemeBoundary) {
  struct Case {
    std::int32_t type;
    std::string body;
    std::string fileName;
    std::string title;
  };
  // Five code points in 18 bytes: three emoji held together by two zero-width joiners. Any cut
  // counted in bytes or code points could split it.
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // one grapheme
  const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // thumbs up, skin tone
  // The limit is 15 graphemes. Fourteen digits and the family make 15, so the family stays whole
  // and the x goes; thirteen digits and two thumbs also fit exactly. Pictures ignore the file
  // name, while files and long messages use it as the title.
  for (const Case& k : {
           Case{store::kMsgTypePic, "key", "key.png", "[图片]"},
           Case{store::kMsgTypeFile, "key", "report.pdf", "report.pdf"},
           Case{store::kMsgTypeLongMsg, "key", "the long one", "the long one"},
           Case{store::kMsgTypeText, "hi [/微笑] you", "", "hi [表情] you"},
           Case{store::kMsgTypeText, "", "", ""},
           Case{store::kMsgTypeText, "123456789012345", "", "123456789012345"},
           Case{store::kMsgTypeText, "1234567890123456", "", "123456789012345"},
           Case{store::kMsgTypeText, "12345678901234" + family + "x", "", "12345678901234" + family},
           Case{store::kMsgTypeText, "1234567890123" + thumb + thumb, "", "1234567890123" + thumb + thumb},
           Case{store::kMsgTypeText, "一二三四五六七八九十一二三四五六", "", "一二三四五六七八九十一二三四五"},
       }) {
    store::ConvRecord r;
    r.msg_type = k.type;
    r.msg_body = k.body;
    r.file_name = k.fileName;
    EXPECT_EQ(util().getTitleStrByConvRecord(r), k.title) << k.body;
  }
}

TEST_F(TalkSessionUtil2Test, TransferListsKeepOneRecordPerIdAndCancelOnRemoval) {
  // An own object rather than the shared util, so the lists start empty and hold only what this
  // test adds.
  talkSessionUtil2 lists;
  int cancelled = 0;
  // Builds a record in the middle of a transfer: download_flag 3 and send_flag 2 are the running
  // states. Both request fields hold the same cancel callback, so the counter tells how often a
  // transfer was cancelled, not in which direction.
  auto running = [&](std::int32_t msgId, std::int32_t type) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msgId = msgId;
    r->msg_type = type;
    r->isDownLoading = true;
    r->download_flag = 3;
    r->send_flag = 2;
    const auto request = platform::Value::object(std::make_shared<TransferCancel>([&] { ++cancelled; }));
    r->downloadRequest = request;
    r->uploadRequest = request;
    return r;
  };
  auto pic = running(7, store::kMsgTypePic);
  lists.addRecordToDownloadList(pic);
  // A second record with the same message id is dropped and the first one stays, as the comparison
  // with pic shows. Adding pic itself again changes nothing either.
  lists.addRecordToDownloadList(running(7, store::kMsgTypePic));
  lists.addRecordToDownloadList(pic);
  ASSERT_EQ(lists.downloadRecordList().size(), 1u);
  EXPECT_EQ(lists.downloadRecordList()[0], pic);

  // A fresh record of the same message takes the running state while its
  // file is missing.
  store::ConvRecord fresh;
  fresh.msgId = 7;
  fresh.msg_type = store::kMsgTypePic;
  EXPECT_TRUE(lists.isRecordInDownloadList(fresh));
  // Records are matched by msgId, not by object, so a record newly read from the store gets back
  // the loading state and the very request that can cancel it.
  lists.setDownloadPropertyOfRecord(fresh);
  EXPECT_TRUE(fresh.isDownLoading);
  EXPECT_EQ(fresh.downloadRequest, pic->downloadRequest);
  store::ConvRecord done;
  done.msgId = 7;
  done.msg_type = store::kMsgTypePic;
  // The picture is already on the device, so the entry still listed for id 7 must not mark this
  // record as loading.
  done.isBigPicExist = true;
  lists.setDownloadPropertyOfRecord(done);
  EXPECT_FALSE(done.isDownLoading);

  // An unknown id cancels nothing and leaves the list alone.
  lists.removeRecordFromDownloadList(99);
  EXPECT_EQ(cancelled, 0);
  lists.removeRecordFromDownloadList(7);
  // One cancel, not two: the duplicate added above never entered the list.
  EXPECT_EQ(cancelled, 1);
  EXPECT_FALSE(lists.isRecordInDownloadList(fresh));

  // Uploads: files and videos only.
  lists.addRecordToUploadList(running(8, store::kMsgTypeFile));
  lists.addRecordToUploadList(running(8, store::kMsgTypeFile));
  EXPECT_EQ(lists.upLoadRecordList().size(), 1u);
  // Both records have the listed id 8, but only the file takes over send_flag 2. The picture keeps
  // its default 0, so the type counts as well as the id.
  for (const std::int32_t type : {store::kMsgTypeFile, store::kMsgTypePic}) {
    store::ConvRecord shown;
    shown.msgId = 8;
    shown.msg_type = type;
    lists.setUploadPropertyOfRecord(shown);
    EXPECT_EQ(shown.send_flag, type == store::kMsgTypeFile ? 2 : 0) << type;
  }
  lists.removeRecordFromUploadList(8);
  // The counter goes on from the download part: one cancel there and one here.
  EXPECT_EQ(cancelled, 2);
  EXPECT_TRUE(lists.upLoadRecordList().empty());
}

TEST_F(TalkSessionUtil2Test, TearingDownCancelsOnlyRunningTransfers) {
  // Declared outside the block because the callbacks still write to it while lists is being
  // destroyed.
  int cancelled = 0;
  {
    talkSessionUtil2 lists;
    // Record 3 is running both ways, with download_flag 3 and send_flag 2. Record 1 is running
    // neither way, with flags 1 and 0, yet it sits in both lists with a request that could be
    // cancelled.
    for (const std::int32_t flag : {3, 1}) {
      auto r = std::make_shared<store::ConvRecord>();
      r->msgId = flag;
      r->download_flag = flag;
      r->send_flag = flag == 3 ? 2 : 0;
      r->downloadRequest = platform::Value::object(std::make_shared<TransferCancel>([&] { ++cancelled; }));
      // Sharing one request lets a single counter cover both lists: record 3 adds one cancel from
      // each, record 1 none, which makes 2 out of four entries.
      r->uploadRequest = r->downloadRequest;
      lists.addRecordToDownloadList(r);
      lists.addRecordToUploadList(r);
    }
  }
  EXPECT_EQ(cancelled, 2) << "the running download and the running upload";
}

}  // namespace
}  // namespace message
