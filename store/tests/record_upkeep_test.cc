/*
 * Exercises the store's maintenance work on records that already exist: upload and send states,
 * drafts, text rewrites, clearing, read marks and the lists built from them. Each test stores its
 * messages through the data access object, runs one or more upkeep calls, then checks the columns
 * by direct SQL. Where the screen has to be told, a recorder created just before the call captures
 * the notifications, so those from the setup don't count. Two flags recur: read_flag is 1 while a
 * record is unread, and display_flag is 1 while a conversation is hidden.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "foundation/conn_events.h"
#include "platform/testsupport/notification_recorder.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Dictionary;
using testing::cmds;
using testing::ConvStoreTest;

class RecordUpkeepTest : public ConvStoreTest {
 protected:
  // Wraps the message in a one-element list and returns the new record's id as text, ready to be
  // put into SQL; a failed insert gives an empty string.
  std::string add(const Dictionary& m) {
    auto r = dao().addConvRecord({m});
    return r ? (*r)["msg_id"].stringValue() : "";
  }
  // The id goes into the SQL unquoted, so it must be a value returned by add().
  std::string col(const std::string& column, const std::string& id) {
    return q("SELECT " + column + " FROM conv_records WHERE id=" + id);
  }
};

TEST_F(RecordUpkeepTest, UploadResultChangesRecordsByType) {
  addConv("2002", kConvSingle);
  struct Case {
    // Used twice: as the type of the stored record and as the type passed with the upload result.
    int type;
    // Without a value the stored name must survive; with one, only the picture case takes it over.
    std::optional<std::string> file;
    const char* body;
    const char* fileName;
    const char* flag;
  } cases[] = {
      {0, "f.txt", "old", "old.txt", "2"},          // text: nothing changes
      {4, "f.txt", "key", "old.txt", "0"},          // file: body and state only
      {1, "p.jpg", "key", "p.jpg", "0"},            // picture: body, name, state
      {2, std::nullopt, "key", "old.txt", "0"},     // no name given: name kept
  };
  for (const Case& c : cases) {
    Dictionary m = msg("2002", 1001, "", "100", "old", c.type);
    // Starts every record as uploading (2), so a result that was applied shows as 0 and one that
    // was ignored still shows 2.
    m.set("send_flag", 2);
    m.set("file_name", "old.txt");
    const std::string id = add(m);
    dao().updateConvRecord(id, "key", c.file, "999", "other", c.type);
    EXPECT_EQ(col("msg_body", id), c.body) << c.type;
    EXPECT_EQ(col("file_name", id), c.fileName) << c.type;
    EXPECT_EQ(col("send_flag", id), c.flag) << c.type;
  }
}

TEST_F(RecordUpkeepTest, UploadingRecordsFailAndAreAnnouncedOneByOne) {
  addConv("2002", kConvSingle);
  Dictionary up = msg("2002", 1001, "", "100");
  up.set("send_flag", 2);
  // The same message is stored twice and gives two records, so the announcements can be counted
  // per record.
  const std::string a = add(up), b = add(up);
  const std::string sent = add(msg("2002", 1001, "", "101"));
  platform::NotificationRecorder rec;
  dao().updateSendFlagToUploadFailIfUploading();
  // Both uploading records go to 3, failed, while the third keeps its 1: "3" + "3" + "1".
  EXPECT_EQ(col("send_flag", a) + col("send_flag", b) + col("send_flag", sent), "331");
  auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  // One notification per changed record, none for the sent one, with the first stored record
  // announced first.
  ASSERT_EQ(posted.size(), 2u);
  for (const auto& [cmd, info] : posted) {
    EXPECT_EQ(cmd, kNewConvSendFlag);
    EXPECT_EQ(info["send_flag"].stringValue(), "3");
    EXPECT_EQ(info["conv_id"].stringValue(), "2002");
  }
  EXPECT_EQ(posted[0].second["msg_id"].stringValue(), a);
}

TEST_F(RecordUpkeepTest, SendingRecordsSkipVirtualGroupPartnersExactly) {
  addConv("2002", kConvSingle);
  addConv("20021", kConvSingle);
  addConv("m_3003", kConvSingle);
  // Makes users 2002 and 3003 virtual-group users, so the chats 2002 and m_3003 are both to be
  // skipped, the second despite its prefix.
  ASSERT_EQ(raw->exec("INSERT INTO virtual_groupinfo(main_userid,groupid) VALUES(2002,'v1'),(3003,'v2')"), "");
  Dictionary sending = msg("2002", 1001, "", "100");
  sending.set("send_flag", 0);
  add(sending);
  sending.set("conv_id", "m_3003");
  add(sending);
  // Guards against prefix matching: 20021 starts with 2002 but is another user, so its record must
  // be the one returned.
  sending.set("conv_id", "20021");  // only begins with a virtual-group user's id
  sending.set("msg_time", "200");
  const std::string kept = add(sending);
  auto records = dao().getAllSendingRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(std::to_string(records[0]->msgId), kept);
}

TEST_F(RecordUpkeepTest, DraftTimeListsAHiddenConversationAgain) {
  addConv("2002", kConvSingle);
  dao().updateDisplayFlag("2002", 1);
  platform::NotificationRecorder rec;
  // Writing the draft time also resets display_flag, since a conversation with a draft has to be
  // visible.
  dao().updateLastInputMsgTimeByConvId("2002", "1234");
  EXPECT_EQ(q("SELECT last_msg_time||'/'||display_flag FROM conversation WHERE conv_id='2002'"), "1234/0");
  auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, kNewConvDraftTime);
  // Compares the whole dictionary, so an added or missing key in the notification fails the test
  // as well.
  EXPECT_EQ(posted[0].second, (Dictionary{{"conv_id", "2002"}, {"last_msg_time", "1234"}}));
}

TEST_F(RecordUpkeepTest, GroupInfoRewriteReplacesOnlyWholeQuotedIds) {
  addConv("g", kConvGroup);
  // Holds the id twice in quotes, plus a longer id that contains it. Type 8 makes this a
  // group-information record, the kind that gets rewritten.
  const std::string info = add(msg("g", 1001, "", "100", "'2002' invited '20021' and '2002'", 8));
  const std::string text = add(msg("g", 1001, "", "101", "'2002'", 0));
  Emp bob;
  bob.setEmpId(2002);
  bob.setEmp_name("Bob");
  dao().searchAndReplaceGroupInfoInConv("g", bob);
  // The quotes are replaced along with the id. Matching the closing quote is what keeps '20021'
  // from turning into Bob's name followed by 1.
  EXPECT_EQ(col("msg_body", info), "Bob invited '20021' and Bob");
  // An ordinary text keeps the same quoted id, because it is what a user wrote.
  EXPECT_EQ(col("msg_body", text), "'2002'");
}

TEST_F(RecordUpkeepTest, ClearingAllKeepsFixedGroupsHidden) {
  addConv("2002", kConvSingle);
  addConv("fixed", kConvGroup);
  addConv("plain", kConvGroup);
  // Type 1 makes the group fixed: clearing everything hides its conversation but keeps the row,
  // while the other two conversations are deleted.
  dao().updateGroupTypeOfConv("fixed", 1);
  add(msg("2002", 2002, "1", "100"));
  add(msg("fixed", 2002, "2", "101"));
  platform::NotificationRecorder rec;
  dao().deleteAllConversation();
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "0");
  EXPECT_EQ(q("SELECT group_concat(conv_id||':'||display_flag) FROM conversation"), "fixed:1");
  EXPECT_EQ(rec.named("APP_PUSH_REFRESH_NOTIFICATION").size(), 1u);
  auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  ASSERT_FALSE(posted.empty());
  // Only the last notification is pinned down; others may come before it.
  EXPECT_EQ(posted.back().first, kNewConvAllCleared);
  // Its next message lists it again.
  add(msg("fixed", 2002, "3", "102"));
  // The surviving row is what the new message brings back into the list, without adding the
  // conversation again.
  EXPECT_EQ(q("SELECT display_flag FROM conversation WHERE conv_id='fixed'"), "0");
}

// Stores a text and a picture, each with a reader, because the read states of both kinds have to
// go together with their records.
TEST_F(RecordUpkeepTest, ClearingAllTakesTheReadStatesOfTextReceiptMessagesToo) {
  addConv("2002", kConvSingle);
  const std::string text = add(msg("2002", 1001, "1", "100", "did you read it"));
  const std::string pic = add(msg("2002", 1001, "2", "101", "p.jpg", 1));
  dao().addMsgReadState(std::stoi(text), {2002});
  dao().addMsgReadState(std::stoi(pic), {2002});
  dao().deleteAllConversation();
  EXPECT_EQ(q("SELECT count(*) FROM msg_read_state"), "0");
  // The next record may take a freed id; it starts without readers.
  addConv("2002", kConvSingle);
  const std::string next = add(msg("2002", 1001, "3", "102"));
  // A read state left behind would attach to a new record that got the same id, and the message
  // would seem to have a reader already.
  EXPECT_EQ(q("SELECT count(*) FROM msg_read_state WHERE msg_id=" + next), "0");
}

TEST_F(RecordUpkeepTest, BulkReadsAndCounts) {
  addConv("2002", kConvSingle);
  addConv("3003", kConvSingle);
  const std::string a = add(msg("2002", 2002, "1", "100"));
  const std::string pic = add(msg("2002", 2002, "2", "150", "p.jpg", 1));
  add(msg("2002", 2002, "3", "200"));
  add(msg("3003", 3003, "4", "300"));
  EXPECT_EQ(dao().getPicConvRecordBy("2002").size(), 1u);
  auto record = dao().getConvRecordByMsgId(pic);
  ASSERT_NE(record, nullptr);
  // The picture is the middle one of its chat's three records, and the count is 2, so this is not
  // the size of the whole chat.
  EXPECT_EQ(dao().getMsgCountFromConvRecord(*record), 2);

  // The conversation has to match as well as the message id; the same call with 2002 then turns
  // the flag from 1 to 0.
  dao().updateSendMsgReadStatus(a, "3003", 2002);  // wrong conversation: unchanged
  EXPECT_EQ(col("read_flag", a), "1");
  dao().updateSendMsgReadStatus(a, "2002", 2002);
  EXPECT_EQ(col("read_flag", a), "0");
  dao().updateConvInfoToIsReaded("2002");
  // All three records of 2002 are read now, which leaves the single one of 3003.
  EXPECT_EQ(dao().getAllNumNotReadedMessge(), 1);
  dao().setAllUnReadToReaded();
  EXPECT_EQ(dao().getAllNumNotReadedMessge(), 0);
}

TEST_F(RecordUpkeepTest, RecentContactsAndForwardingTargets) {
  addConv("2002", kConvSingle);
  addConv("g", kConvGroup);
  addConv("hidden", kConvGroup);
  addConv("svc", kConvServiceAccount);
  dao().addConvEmp({Dictionary{{"conv_id", "g"}, {"emp_id", 2002}}});
  ASSERT_EQ(raw->exec("INSERT INTO emp_dept(emp_id,dept_id) VALUES(2002,5)"), "");
  dao().updateDisplayFlag("hidden", 1);
  // Three of the four conversations: the hidden one is left out, but the service account still
  // counts as a recent contact.
  EXPECT_EQ(dao().getRecentContact().size(), 3u);
  auto targets = dao().getRecentConvForTransMsg();
  std::vector<std::string> ids;
  for (const auto& c : targets) ids.push_back(c->conv_id);
  // Sorted because the test fixes which conversations are offered and not their order. The service
  // account is missing here, as nothing can be forwarded to it.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"2002", "g"}));
  for (const auto& c : targets) {
    if (c->conv_id == "g") {
      // Only one member was added to the group, so the target must carry a member count of 1.
      EXPECT_EQ(c->totalEmpCount, 1);
    }
  }
}

}  // namespace
}  // namespace store
