/*
 * Feeds messages into ConvDAO and checks the three places where the result shows: the rows in
 * conv_records, the last-message columns of the conversation, and the notifications posted. Tests
 * first add a conversation, then store through addConvRecord or addConvRecord_temp and read back
 * with raw SQL or the page readers. A NotificationRecorder is created after the preparation, so
 * that only the step under test is recorded. The deletion tests also follow the files in the
 * received folder, and the last tests call from worker threads, where the main thread must keep
 * running for posts to arrive.
 */
#include <algorithm>
#include <atomic>
#include <tuple>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "foundation/conn_events.h"
#include "foundation/file_query.h"
#include "platform/files.h"
#include "platform/runloop.h"
#include "platform/thread.h"
#include "store/record_deletion.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Dictionary;
using testing::ConvStoreTest;
using testing::cmds;

// At each end the \n run is removed first and the \r run after it, with no second round. In
// "\r\nhi\r\n" the front has no leading \n, loses its \r and keeps the \n behind it, while the
// back loses \n and then \r, giving "\nhi". Breaks inside the text are kept.
TEST(BodyTrim, RemovesOneKindOfBreakPerLoop) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\nhi\n", "hi"},       {"\r\nhi\r\n", "\nhi"}, {"\n\rhi\n\r", "hi\n"},
      {"\n\n\r\r", ""},       {"a\nb", "a\nb"},           {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvDAO::removeBackspaceLineOfMsgBody(c.in), c.out) << c.in;
}

TEST_F(ConvStoreTest, ADuplicateStoresNoSecondRowAndIsNeitherAcknowledgedNorPosted) {
  addConv("2002", kConvSingle);
  Dictionary m = msg("2002", 2002, "777", "200");
  m.set("rcv_msg_id", 777);
  m.set("rcv_net_id", 5);
  m.set("msg_notice", 1);
  auto first = dao().addConvRecord({m});
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["origin_msg_id"].stringValue(), "777");
  // The returned dictionary carries the id of the new row as msg_id, which is what later reads and
  // deletions use.
  EXPECT_EQ(q("SELECT id FROM conv_records"), (*first)["msg_id"].stringValue());

  platform::NotificationRecorder rec;
  EXPECT_FALSE(dao().addConvRecord({m}));
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "1");
  // Both counters still stand at one after the repeat, so the second delivery added neither an
  // acknowledgement nor a local notification.
  EXPECT_EQ(conn->acks.size(), 1u);
  EXPECT_EQ(conn->localNotifications, 1);
  EXPECT_TRUE(rec.records().empty());
}

TEST_F(ConvStoreTest, AStoredReceivedMessagePostsTheUnreadTotalThenTheRecord) {
  addConv("2002", kConvSingle);
  platform::NotificationRecorder rec;
  ASSERT_TRUE(dao().addConvRecord({msg("2002", 2002, "1", "200")}));
  // The order is part of the check: the unread total goes out first, so an observer of the new
  // record finds the total already announced. The total travels as the notification's object.
  EXPECT_EQ(rec.names(), (std::vector<std::string>{foundation::IM_UNREAD_NOTIFICATION,
                                                   foundation::NEW_CONVERSATION_NOTIFICATION}));
  EXPECT_EQ(rec.named(foundation::IM_UNREAD_NOTIFICATION)[0].object.intValue(), 1);
  auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  EXPECT_EQ(posted[0].first, kNewConvRecordAdded);
  EXPECT_EQ(posted[0].second["origin_msg_id"].stringValue(), "1");
}

TEST_F(ConvStoreTest, BodiesOfOnlyBreaksStoreNothing) {
  addConv("2002", kConvSingle);
  // Each of these bodies is trimmed away entirely, so nothing is left to store. The answer is
  // empty and no row is written.
  for (const char* body : {"\n", "\r\n", "\n\r", "\n\n\r\r"}) {
    EXPECT_FALSE(dao().addConvRecord_temp(msg("2002", 2002, "9", "200", body))) << body;
  }
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "0");
}

TEST_F(ConvStoreTest, AMissingOriginIdTakesANewIdFromTheConnection) {
  addConv("2002", kConvSingle);
  auto stored = dao().addConvRecord_temp(msg("2002", 1001, "", "200"));
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["origin_msg_id"].stringValue(), "9001");
}

TEST_F(ConvStoreTest, ALateOlderMessageLeavesTheLastMessageAndPostsNothing) {
  addConv("2002", kConvSingle);
  auto newer = dao().addConvRecord_temp(msg("2002", 2002, "1", "500", "newer"));
  platform::NotificationRecorder rec;
  auto older = dao().addConvRecord_temp(msg("2002", 2002, "2", "400", "older"));
  ASSERT_TRUE(older);
  // The three columns are joined into one string so that they are compared together: a late
  // message must not change one of them and leave the others. The time 400 lies before 500, so the
  // record is stored but the conversation still shows "newer".
  EXPECT_EQ(q("SELECT last_msg_id||'/'||last_msg_body||'/'||last_msg_time FROM conversation"),
            (*newer)["msg_id"].stringValue() + "/newer/500");
  EXPECT_TRUE(rec.records().empty());
  // An equal time updates.
  auto equal = dao().addConvRecord_temp(msg("2002", 2002, "3", "500", "equal"));
  EXPECT_EQ(q("SELECT last_msg_body FROM conversation"), "equal");
}

// A display_flag of 1 survives a group information record, although that record does become the
// last body. The ordinary message after it sets the flag back to 0.
TEST_F(ConvStoreTest, GroupInformationUpdatesTheLastMessageWithoutRelisting) {
  addConv("g1", kConvGroup);
  dao().updateDisplayFlag("g1", 1);
  dao().addConvRecord_temp(msg("g1", 1001, "1", "200", "Bob joined", kMsgTypeGroupInfo));
  EXPECT_EQ(q("SELECT display_flag||'/'||last_msg_body FROM conversation"), "1/Bob joined");
  dao().addConvRecord_temp(msg("g1", 2002, "2", "201", "hi"));
  EXPECT_EQ(q("SELECT display_flag FROM conversation"), "0");
}

// The value -1 in last_msg_id doubles as the mark of a group not yet created, which is what
// isGroupCreate reports. Storing a message must therefore not write its id there until
// setGroupCreateFlag has cleared the mark; from then on the id is updated as usual.
TEST_F(ConvStoreTest, AGroupNotYetOnTheServerKeepsLastMsgIdMinusOne) {
  addConv("g1", kConvGroup, -1);
  dao().addConvRecord_temp(msg("g1", 1001, "1", "200"));
  dao().addConvRecord_temp(msg("g1", 1001, "2", "201"));
  EXPECT_EQ(q("SELECT last_msg_id FROM conversation"), "-1");
  EXPECT_FALSE(dao().isGroupCreate("g1"));
  dao().setGroupCreateFlag("g1");
  auto third = dao().addConvRecord_temp(msg("g1", 1001, "3", "202"));
  EXPECT_EQ(q("SELECT last_msg_id FROM conversation"), (*third)["msg_id"].stringValue());
}

TEST_F(ConvStoreTest, FilesAndLongMessagesShowTheFileNameAsLastBody) {
  addConv("2002", kConvSingle);
  for (int type : {kMsgTypeFile, kMsgTypeLongMsg}) {
    // The type goes into the origin id and the time, so the two messages are distinct records and
    // not a repeat of one another. The body holds only a key, which is no use as a preview, so the
    // file name is shown instead.
    Dictionary m = msg("2002", 2002, std::to_string(type), std::to_string(200 + type), "key" + std::to_string(type), type);
    m.set("file_name", "report" + std::to_string(type) + ".pdf");
    dao().addConvRecord_temp(m);
    EXPECT_EQ(q("SELECT last_msg_body FROM conversation"), "report" + std::to_string(type) + ".pdf");
  }
}

// Numbered pages count from the oldest record. With times from 1000 to 1044, pages 0 and 1 both
// start at 1000, and page 2 starts after twenty records at 1020. Callers that count pages from
// zero would get the first page twice.
TEST_F(ConvStoreTest, PagesZeroAndOneAreBothTheFirstTwenty) {
  addConv("2002", kConvSingle);
  for (int i = 0; i < 45; ++i) dao().addConvRecord_temp(msg("2002", 2002, std::to_string(i), std::to_string(1000 + i)));
  auto p0 = dao().getConvRecordListBy("2002", 0);
  auto p1 = dao().getConvRecordListBy("2002", 1);
  auto p2 = dao().getConvRecordListBy("2002", 2);
  ASSERT_EQ(p0.size(), 20u);
  ASSERT_EQ(p1.size(), 20u);
  EXPECT_EQ(p0.front()->msgId, p1.front()->msgId);
  EXPECT_EQ(p0.front()->msg_time, "1000");
  EXPECT_EQ(p2.front()->msg_time, "1020");
  EXPECT_EQ(p1.front()->emp_name(), "Bob");
}

// A chat page keeps every record: one from a sender no longer in the
// directory, and records sharing a second in the order they were stored.
// The numbered pages leave that sender out, as their count does.
TEST_F(ConvStoreTest, PagesKeepUnknownSendersAndOrderEqualTimesByArrival) {
  addConv("g1", kConvGroup);
  dao().addConvRecord_temp(msg("g1", 2002, "o1", "1000", "first"));
  dao().addConvRecord_temp(msg("g1", 9999, "o2", "1000", "from a former colleague"));
  dao().addConvRecord_temp(msg("g1", 2002, "o3", "1000", "third"));
  auto page = dao().getConvRecordBy("g1", 20, 0);
  ASSERT_EQ(page.size(), 3u);
  EXPECT_EQ(page[0]->msg_body, "first");
  EXPECT_EQ(page[1]->msg_body, "from a former colleague");
  EXPECT_EQ(page[1]->emp_name(), "9999");  // named by the sender id
  EXPECT_EQ(page[2]->msg_body, "third");
  auto numbered = dao().getConvRecordListBy("g1", 1);
  ASSERT_EQ(numbered.size(), 2u);
  EXPECT_EQ(numbered[0]->msg_body, "first");
  EXPECT_EQ(numbered[1]->msg_body, "third");
  // The count leaves out the unknown sender just as the numbered pages do. Were it 3, a page
  // number worked out from it could point past the last page.
  EXPECT_EQ(dao().getConvRecordCountBy("g1"), 2);
}

// Older pages are read before the oldest shown record: a message arriving
// between two pages neither repeats a record nor skips one, and equal
// seconds fall back on the store order.
TEST_F(ConvStoreTest, PagesBeforeARecordStayPutWhileMessagesArrive) {
  addConv("2002", kConvSingle);
  addConv("2003", kConvSingle);
  for (int i = 0; i < 25; ++i) {
    // Two records share each second, so page edges fall between equal times: records 114 and 115
    // both have time 1007, and the first page ends exactly between them. Time alone could not tell
    // which one comes next.
    dao().addConvRecord_temp(msg("2002", 2002, std::to_string(100 + i), std::to_string(1000 + i / 2)));
  }
  // Newer than everything in 2002, so it would lead the first page if the query did not keep to
  // one conversation.
  dao().addConvRecord_temp(msg("2003", 2002, "999", "5000"));
  std::vector<std::string> seen;
  auto take = [&](const ConvDAO::RecordPage& page) {
    std::vector<std::string> out;
    for (const auto& r : page.records) out.push_back(r->localSrcMsgId);
    // Pages arrive from newest to oldest, while the records inside a page run from oldest to
    // newest. Putting each page in front yields one ascending list.
    seen.insert(seen.begin(), out.begin(), out.end());
    return out;
  };
  auto first = dao().getConvRecordsBefore("2002", nullptr, 10);
  EXPECT_EQ(take(first).front(), "115");
  EXPECT_EQ(first.olderCount, 15);
  // Arrivals between the pages.
  dao().addConvRecord_temp(msg("2002", 2002, "900", "2000"));
  dao().addConvRecord_temp(msg("2002", 2002, "901", "2001"));
  // Skipping ten records from the newest would go wrong after the two arrivals: it would return
  // 107 to 116 and repeat 115 and 116. Continuing from the oldest shown record gives 105 to 114.
  auto second = dao().getConvRecordsBefore("2002", first.records.front().get(), 10);
  EXPECT_EQ(take(second), (std::vector<std::string>{"105", "106", "107", "108", "109", "110", "111", "112", "113", "114"}));
  EXPECT_EQ(second.olderCount, 5);
  auto third = dao().getConvRecordsBefore("2002", second.records.front().get(), 10);
  EXPECT_EQ(take(third).size(), 5u);
  EXPECT_EQ(third.olderCount, 0);
  EXPECT_TRUE(dao().getConvRecordsBefore("2002", third.records.front().get(), 10).records.empty());
  std::vector<std::string> expected;
  for (int i = 0; i < 25; ++i) expected.push_back(std::to_string(100 + i));
  EXPECT_EQ(seen, expected) << "every record once, in order";
  // A page size of zero gives an empty page, not an unlimited one.
  EXPECT_TRUE(dao().getConvRecordsBefore("2002", nullptr, 0).records.empty());
}

// Key pages walk the whole conversation once, newest first, whoever sent
// the records (a sender missing from the directory too), say whether older
// ones remain without counting them, and are read off the (conv_id,
// msg_time) index: no sort of the conversation whatever its length.
TEST_F(ConvStoreTest, KeyPagesWalkEveryRecordOnceOffTheTimeIndex) {
  addConv("2002", kConvSingle);
  addConv("2003", kConvSingle);
  for (int i = 0; i < 23; ++i) {
    const int sender = i % 5 == 0 ? 4004 : 2002;  // 4004 has no employee row
    // Three records share each second. The first page holds 113 to 122, and both 112 and 113 have
    // time 1004, so that edge can be placed only by the store order.
    dao().addConvRecord_temp(msg("2002", sender, std::to_string(100 + i), std::to_string(1000 + i / 3)));
  }
  dao().addConvRecord_temp(msg("2003", 2002, "999", "1005"));
  std::vector<std::string> seen;
  std::vector<bool> older;
  // Points into a record owned by the pages list below. The pages are kept until the end of the
  // test for this reason; dropping one would leave the cursor dangling.
  const ConvRecord* oldest = nullptr;
  std::vector<ConvDAO::KeysetPage> pages;
  do {
    pages.push_back(dao().getConvRecordPage("2002", oldest, 10));
    const auto& page = pages.back();
    // Guards the front() call below, and stops a reader that keeps claiming older records without
    // returning any from looping forever.
    ASSERT_FALSE(page.records.empty());
    std::vector<std::string> ids;
    for (const auto& r : page.records) ids.push_back(r->localSrcMsgId);
    seen.insert(seen.begin(), ids.begin(), ids.end());
    older.push_back(page.hasOlder);
    oldest = page.records.front().get();
  } while (pages.back().hasOlder);
  EXPECT_EQ(older, (std::vector<bool>{true, true, false}));
  std::vector<std::string> expected;
  for (int i = 0; i < 23; ++i) expected.push_back(std::to_string(100 + i));
  EXPECT_EQ(seen, expected) << "every record once, in order";
  EXPECT_TRUE(dao().getConvRecordPage("2002", oldest, 10).records.empty());
  // A full page does not imply that more follow: 23 records with a page size of 23 leave nothing
  // older.
  EXPECT_FALSE(dao().getConvRecordPage("2002", nullptr, 23).hasOlder) << "exactly all of them";
  EXPECT_EQ(dao().getConvRecordsBefore("2002", nullptr, 10).olderCount, 13);

  auto planOf = [&](const std::string& sql) {
    std::string detail;
    sqlite3_stmt* stmt = nullptr;
    // A failed prepare leaves the statement null. Stepping it then returns no row, the detail
    // stays empty, and the index check below fails.
    sqlite3_prepare_v2(raw->get(), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) detail += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) + "; ";
    sqlite3_finalize(stmt);
    return detail;
  };
  // The two conditions are those of a first page and a following one. The pair comparison takes
  // rows with an earlier time, or the same time and a smaller id. Eleven rows are a page of ten
  // plus one more, enough to tell whether older ones remain. The SQL is written out here, so a
  // change to the query in ConvDAO does not reach this check by itself.
  for (const char* where : {"conv_id='2002'", "conv_id='2002' AND (msg_time, id) < ('1004', 14)"}) {
    const std::string detail =
        planOf(std::string("SELECT * FROM conv_records WHERE ") + where + " ORDER BY msg_time DESC, id DESC LIMIT 11");
    EXPECT_NE(detail.find("conv_records_index_3"), std::string::npos) << detail;
    // SQLite mentions a temporary B-tree in the plan when it has to sort. Its absence means the
    // rows come off the index already in order.
    EXPECT_EQ(detail.find("TEMP B-TREE"), std::string::npos) << detail;
  }
}

// A page reads each field straight from its row as the row dictionary reads
// it (getConvRecordByMsgId): whatever kind of value a column holds.
TEST_F(ConvStoreTest, APageReadsEveryFieldAsTheRowDictionaryDoes) {
  addConv("2002", kConvSingle);
  struct Case {
    const char* values;  // emp_id, msg_type, msg_body, file_size, msg_time, read_flag, origin_msg_id
  };
  for (const Case& c : {
           Case{"2002, 0, 'plain', '12', '1000', 0, '71'"},
           Case{"2002, '3', 42, 7, 1001, '1', 72"},               // numbers where text is kept and back
           Case{"2002, 0, CAST(x'ff41' AS TEXT), NULL, '1002', NULL, '73|2'"},  // not UTF-8; absent fields
           Case{"4004, 2.5, '', '', '1003', ' 7', '74'"},         // no employee row; a real; spaced digits
           Case{"2002, 0, '第二行', '3', '1004', 4294967297, '75'"},  // past 32 bits
       }) {
    // Inserted directly, since storing through ConvDAO would build the values itself and these
    // mixed kinds would not reach the columns as written.
    ASSERT_EQ(raw->exec(std::string("INSERT INTO conv_records(conv_id, emp_id, msg_type, msg_body, file_size, msg_time, "
                                     "read_flag, origin_msg_id) VALUES('2002', ") + c.values + ")"),
              "")
        << c.values;
  }
  const auto page = dao().getConvRecordPage("2002", nullptr, 10);
  ASSERT_EQ(page.records.size(), 5u);
  for (const auto& r : page.records) {
    const auto read = dao().getConvRecordByMsgId(std::to_string(r->msgId));
    ASSERT_TRUE(read);
    // The fields are compared as one tuple, so a field added to the record should be added to both
    // lists or it goes unchecked. The name comes from a method and is compared separately below.
    EXPECT_EQ(std::tie(r->conv_id, r->emp_id, r->msg_type, r->msg_body, r->msg_time, r->read_flag, r->file_size,
                       r->file_name, r->conv_type, r->emp_code, r->localSrcMsgId, r->origin_msg_id, r->readNoticeFlag),
              std::tie(read->conv_id, read->emp_id, read->msg_type, read->msg_body, read->msg_time, read->read_flag,
                       read->file_size, read->file_name, read->conv_type, read->emp_code, read->localSrcMsgId,
                       read->origin_msg_id, read->readNoticeFlag))
        << r->msgId;
    EXPECT_EQ(r->emp_name(), read->emp_name()) << r->msgId;
  }
  // The page is ordered by msg_time, so the index here is the position in the case list: the
  // number 42 is read back as text, and the text '3' of the same row as a number.
  EXPECT_EQ(page.records[1]->msg_body, "42");
  EXPECT_EQ(page.records[1]->msg_type, 3);
  EXPECT_EQ(page.records[2]->msg_body, "") << "text that is not UTF-8 reads as none";
  EXPECT_EQ(page.records[4]->read_flag, 1) << "the low 32 bits";
}

TEST_F(ConvStoreTest, ManyRecordsAreReadInOneWriteWithOnePostPerConversation) {
  addConv("2002", kConvSingle);
  addConv("2003", kConvSingle);
  std::vector<std::string> ids;
  for (int i = 0; i < 6; ++i) {
    auto added = dao().addConvRecord_temp(msg(i % 2 ? "2003" : "2002", 2002, std::to_string(700 + i), "1000"));
    ASSERT_TRUE(added);
    ids.push_back((*added)["msg_id"].stringValue());
  }
  ids.pop_back();  // the last one of 2003 stays unread
  platform::NotificationRecorder rec;
  dao().updateReadStatusByMsgIds(ids);
  // A read_flag of 1 means unread, against what the name suggests. Six records were stored and
  // five ids passed on, which leaves the one in 2003.
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE read_flag=1"), "1");
  auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].first, kNewConvRecordRead);
  std::vector<std::string> convs = {posted[0].second["conv_id"].stringValue(), posted[1].second["conv_id"].stringValue()};
  // Five records were read but only two posts are expected, one for each conversation. Their order
  // is not part of the rule, so the ids are sorted before comparing.
  std::sort(convs.begin(), convs.end());
  EXPECT_EQ(convs, (std::vector<std::string>{"2002", "2003"}));
}

TEST_F(ConvStoreTest, UnreadTotalCountsThe101stConversationAndAddsBroadcasts) {
  for (int i = 0; i < 101; ++i) {
    const std::string id = "c" + std::to_string(i);
    addConv(id, kConvGroup);
    // c0 is the oldest: the 101st by last message time.
    dao().addConvRecord_temp(msg(id, 2002, std::to_string(i), std::to_string(1000 + i)));
  }
  dao().saveBroadcast({Dictionary{{"msg_id", "b1"}, {"sendtime", "5000"}, {"asz_titile", "x"}, {"broadcast_type", 0}},
                       Dictionary{{"msg_id", "b2"}, {"sendtime", "5001"}, {"asz_titile", "y"}, {"broadcast_type", 0}}});
  // 101 visible conversations with one unread each (the two past the
  // list's 100 rows too), plus two unread broadcasts.
  EXPECT_EQ(dao().getAllNumNotReadedMessge(), 101 + 2);
  // Asking for 500 still yields at most 100 rows. The unread total therefore cannot be added up
  // from this list: here it would miss one conversation.
  EXPECT_EQ(dao().getRecentConversation(500).size(), 100u);
}

// A long message may be stored in parts whose ids add "|" and a number. Looking up 123 finds "123"
// and "123|1" but not "1234", so the separator belongs to the match. The sender belongs to it too:
// the same id from 3003 is left out.
TEST_F(ConvStoreTest, RecallAndReadLookupsMatchWholeIdsOrSplitParts) {
  addConv("2002", kConvSingle);
  auto exact = dao().addConvRecord_temp(msg("2002", 2002, "123", "200"));
  auto part = dao().addConvRecord_temp(msg("2002", 2002, "123|1", "201"));
  dao().addConvRecord_temp(msg("2002", 2002, "1234", "202"));
  dao().addConvRecord_temp(msg("2002", 3003, "123", "203"));
  EXPECT_EQ(dao().getMsgIdArrayByOriginMsgId("123", 2002),
            (std::vector<std::string>{(*exact)["msg_id"].stringValue(), (*part)["msg_id"].stringValue()}));
  EXPECT_TRUE(dao().getMsgIdArrayByOriginMsgId("12", 2002).empty());
}

TEST_F(ConvStoreTest, DeletingTheLastRecordMovesItBackWithoutTouchingTheTime) {
  addConv("2002", kConvSingle);
  auto a = dao().addConvRecord_temp(msg("2002", 2002, "1", "200", "first"));
  auto b = dao().addConvRecord_temp(msg("2002", 2002, "2", "300", "second"));
  platform::NotificationRecorder rec;
  dao().deleteOneMsg((*a)["msg_id"].stringValue());  // not the last one
  EXPECT_TRUE(rec.records().empty());
  // Stored after "second" but with an earlier time, so it does not become the last message yet.
  dao().addConvRecord_temp(msg("2002", 2002, "3", "250", "middle"));
  dao().deleteOneMsg((*b)["msg_id"].stringValue());
  // Once "second" is deleted, the remaining record with the latest time takes over, "middle" at
  // 250 and not "first" at 200. The conversation keeps its time of 300, so it does not move down
  // in a list ordered by time.
  EXPECT_EQ(q("SELECT last_msg_body||'/'||last_msg_time FROM conversation"), "middle/300");
  EXPECT_EQ(cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION).back().first, kNewConvLastRecord);
}

TEST_F(ConvStoreTest, AForwardedPictureKeepsItsFileUntilTheLastCopyGoes) {
  addConv("2002", kConvSingle);
  addConv("3003", kConvSingle);
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  ASSERT_TRUE(platform::atomicWrite(folder + "/pic.png", std::string("p")).isOk());
  ASSERT_TRUE(platform::atomicWrite(folder + "/smallpic.png", std::string("s")).isOk());
  auto a = dao().addConvRecord_temp(msg("2002", 2002, "1", "200", "pic", kMsgTypePic));
  auto b = dao().addConvRecord_temp(msg("3003", 3003, "1", "200", "pic", kMsgTypePic));
  // The file is named after the body, and both messages have the body "pic". The file must stay
  // while the second message still refers to it; the small picture shares its fate.
  dao().deleteOneMsg((*a)["msg_id"].stringValue());
  EXPECT_TRUE(platform::pathExists(folder + "/pic.png"));
  dao().deleteOneMsg((*b)["msg_id"].stringValue());
  EXPECT_FALSE(platform::pathExists(folder + "/pic.png"));
  EXPECT_FALSE(platform::pathExists(folder + "/smallpic.png"));
}

TEST_F(ConvStoreTest, APictureGoesWithItsMessageWhateverItsBody) {
  addConv("2002", kConvSingle);
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  // Bodies that are no plain name: the chat reads their pictures under the
  // sanitised outside name, and the deletion must find them there.
  int origin = 600;
  for (const char* body : {"a..b", "..", "a/b", "dir\\key", "/abs"}) {
    std::vector<std::string> kept;
    for (const std::string& name : {foundation::StringUtil::getPicNameByPicUrl(body),
                                    foundation::StringUtil::getSmallPicNameByPicUrl(body)}) {
      auto path = platform::safeOutsideChild(folder, name);
      ASSERT_TRUE(path.ok()) << body;
      ASSERT_TRUE(platform::atomicWrite(*path, std::string("p")).isOk());
      kept.push_back(*path);
    }
    // The counter gives every message its own origin id. With a repeated one the store would take
    // the next message for a duplicate, and there would be no row to delete.
    auto stored = dao().addConvRecord_temp(msg("2002", 2002, std::to_string(++origin), "200", body, kMsgTypePic));
    ASSERT_TRUE(stored);
    dao().deleteOneMsg((*stored)["msg_id"].stringValue());
    for (const std::string& path : kept) EXPECT_FALSE(platform::pathExists(path)) << body << " " << path;
  }
}

TEST_F(ConvStoreTest, AFileMessageWithoutAFileNameRemovesNoOtherFile) {
  addConv("2002", kConvSingle);
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  // "_tok" is what the token alone would make; the chat names no file here.
  const std::string other = folder + "/" + receivedFileNameOf("", "tok_1");
  ASSERT_TRUE(platform::atomicWrite(other, std::string("f")).isOk());
  // No file_name is set, so the record names no file. The deletion must not make up a name from
  // the token in the body, since a file of that name may belong to something else.
  auto stored = dao().addConvRecord_temp(msg("2002", 2002, "700", "200", "tok_1", kMsgTypeFile));
  ASSERT_TRUE(stored);
  dao().deleteOneMsg((*stored)["msg_id"].stringValue());
  EXPECT_TRUE(platform::pathExists(other));
}

TEST_F(ConvStoreTest, ALongMessagesTextGoesUnderTheNameItWasKeptUnder) {
  addConv("2002", kConvSingle);
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  // A plain key keeps its name; one the outside-name form would change is
  // kept under its digest, and the deletion finds it there.
  int origin = 500;
  for (const char* key : {"LONGKEY", "a/b", "dir\\key"}) {
    // The name comes from the function that also decides where a long text is kept, so this test
    // follows along if the naming rule changes.
    const std::string kept = folder + "/" + foundation::StringUtil::getLongMsgNameByKey(key);
    ASSERT_TRUE(platform::atomicWrite(kept, std::string("long text")).isOk());
    auto stored = dao().addConvRecord_temp(msg("2002", 2002, std::to_string(++origin), "200", key, kMsgTypeLongMsg));
    ASSERT_TRUE(stored);
    dao().deleteOneMsg((*stored)["msg_id"].stringValue());
    EXPECT_FALSE(platform::pathExists(kept)) << key;
  }
}

TEST_F(ConvStoreTest, ADeletionThatRollsBackKeepsTheFiles) {
  addConv("2002", kConvSingle);
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  ASSERT_TRUE(platform::atomicWrite(folder + "/pic.png", std::string("p")).isOk());
  const std::string id =
      (*dao().addConvRecord_temp(msg("2002", 2002, "1", "200", "pic", kMsgTypePic)))["msg_id"].stringValue();
  // A hook that answers false makes the deletion roll back. All three ways to delete are tried:
  // one message, one conversation and everything. A removed file cannot be rolled back, so files
  // may go only once the rows are gone for good.
  setRecordDeletionHook("refusing", [](const std::vector<std::int64_t>&) { return false; });
  dao().deleteOneMsg(id);
  dao().deleteConvRecordBy("2002");
  dao().deleteAllConversation();
  // The hook is registered by name outside the fixture. Left in place, it would go on refusing
  // deletions after this test.
  setRecordDeletionHook("refusing", nullptr);
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE id=" + id), "1");
  EXPECT_TRUE(platform::pathExists(folder + "/pic.png"));
  // The same deletion succeeds without the hook, which shows that the refusal alone had kept the
  // row and its file.
  dao().deleteOneMsg(id);
  EXPECT_FALSE(platform::pathExists(folder + "/pic.png"));
}

TEST_F(ConvStoreTest, OutsideNamesOnlyReachTheirLastComponentInTheReceivedFolder) {
  addConv("2002", kConvSingle);
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  const std::string outside = foundation::StringUtil::getHomeDir() + "/1001/victim";
  ASSERT_TRUE(platform::atomicWrite(outside, std::string("keep")).isOk());
  // Where the voice of "../victim" was written: the name's last component.
  ASSERT_TRUE(platform::atomicWrite(folder + "/victim", std::string("voice")).isOk());
  for (const char* name : {"../victim", "..\\victim", "a/../../victim", ".."}) {
    // The name also serves as origin id, which keeps the four messages distinct. A voice message
    // finds its file through file_name, not through the body.
    Dictionary m = msg("2002", 2002, name, "200", "v", kMsgTypeRecord);
    m.set("file_name", name);
    auto stored = dao().addConvRecord_temp(m);
    ASSERT_TRUE(stored);
    dao().deleteOneMsg((*stored)["msg_id"].stringValue());
  }
  // The first three names all end in "victim". Deleting them may remove the file of that name
  // inside the received folder but never the one outside it.
  EXPECT_TRUE(platform::pathExists(outside));
  EXPECT_FALSE(platform::pathExists(folder + "/victim"));
  for (const char* ok : {"a.amr", "x y.txt"}) EXPECT_TRUE(conv_dao_detail::isPlainName(ok));
  // Two dots are refused anywhere in the name, even in "a..b", as is either kind of slash.
  for (const char* bad : {"", "/a", "a\\b", "..", "a..b"}) EXPECT_FALSE(conv_dao_detail::isPlainName(bad)) << bad;
}

TEST_F(ConvStoreTest, APostFromAWorkerWaitsForTheMainThread) {
  addConv("2002", kConvSingle);
  bool observed = false;
  platform::NotificationCenter::defaultCenter().addObserver(this, foundation::NEW_CONVERSATION_NOTIFICATION,
                                                            platform::Value(),
                                                            [&](const platform::Notification&) { observed = true; });
  bool seenOnReturn = false;
  platform::Thread worker("worker", [&] {
    // Changing the conversation posts a notification, and the call returns only after the main
    // thread has delivered it. That wait is also what orders the write to observed on the main
    // thread before the read on the next line.
    dao().updateConvInfo("2002", 0, "renamed");
    seenOnReturn = observed;
  });
  // The main thread has to deliver before it joins. Joining first would leave the worker waiting
  // for main and main waiting for the worker.
  platform::VirtualTime::settle();
  worker.join();
  // The observer refers to local variables of this test, so it must be gone before they are.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_TRUE(seenOnReturn);
}

TEST_F(ConvStoreTest, TwoFacadesOnTwoThreadsGetTheIdsOfTheirOwnRows) {
  addConv("2002", kConvSingle);
  ConvDAO other;  // a second DAO object sharing the one connection
  // The test means something only with one shared connection: on separate ones, neither thread
  // could pick up the other's row id.
  ASSERT_EQ(other.getDbHandle(), dao().getDbHandle());
  // Each thread appends only to its own list, and the lists are read after both joins, so they
  // need no lock.
  std::vector<std::pair<std::string, std::string>> got[2];
  auto run = [&](ConvDAO& d, int who) {
    for (int i = 0; i < 200; ++i) {
      const std::string origin = std::to_string(who) + "-" + std::to_string(i);
      auto r = d.addConvRecord_temp(msg("2002", who == 0 ? 2002 : 3003, origin, "1"));
      if (r) got[who].emplace_back((*r)["msg_id"].stringValue(), origin);
    }
  };
  std::atomic<int> done{0};
  platform::Thread a("a", [&] { run(dao(), 0); ++done; });
  platform::Thread b("b", [&] { run(other, 1); ++done; });
  // Both post to main and wait: keep main delivering until they finish.
  while (done < 2) platform::RunLoop::main().runUntilIdle();
  a.join();
  b.join();
  for (auto& list : got) {
    ASSERT_EQ(list.size(), 200u);
    // SQLite keeps the last inserted row id per connection. If the insert and the reading of its
    // id were not one uninterrupted step, the other thread's insert could slip in between, and an
    // id would lead to a record with a foreign origin such as "1-17" in the list of thread 0.
    for (auto& [id, origin] : list) EXPECT_EQ(q("SELECT origin_msg_id FROM conv_records WHERE id=" + id), origin);
  }
}

}  // namespace
}  // namespace store
