// The conversation store's writes with what they announce, the list's
// paging and title search, the unread counts and the record reads of the
// chat screens.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <future>
#include <map>

#include "foundation/conn_events.h"
#include "platform/test_clock.h"
#include "platform/thread.h"
#include "store/msg_search.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Dictionary;
using testing::cmds;
using testing::ConvStoreTest;

// One row of the write table: the write to run, a query that shows its effect in the database, and
// the notification it should leave last.
struct WriteCase {
  const char* name;
  std::function<void(ConvDAO&)> write;
  const char* check;   // one value read after the write
  const char* expect;  // "<none>" when the row is gone
  int cmd;             // -1: nothing posted
  Dictionary info;     // posted info, when posted
};

TEST_F(ConvStoreTest, ConversationWritesChangeTheirRowAndAnnounceIt) {
  // Fixes the connection's clock, from which the pin time is taken, so the expected text can name
  // it.
  conn->now = 1700000000;
  const WriteCase cases[] = {
      {"pin", [](ConvDAO& d) { d.SetTopFlag(1, "2002"); },
       "SELECT is_set_top || '/' || set_top_time FROM conversation WHERE conv_id='2002'", "1/1700000000",
       kNewConvSetTop, Dictionary{{"conv_id", "2002"}, {"setTop_Flag", 1}}},
      {"unpin keeps the time",
       [](ConvDAO& d) {
         // Every case starts from fresh rows, so the conversation has to be pinned first for there
         // to be a time to keep.
         d.SetTopFlag(1, "2002");
         d.SetTopFlag(0, "2002");
       },
       "SELECT is_set_top || '/' || set_top_time FROM conversation WHERE conv_id='2002'", "0/1700000000",
       kNewConvSetTop, Dictionary{{"conv_id", "2002"}, {"setTop_Flag", 0}}},
      {"receive flag", [](ConvDAO& d) { d.updateRcvMsgFlagOfConvByConvId("g1", 1); },
       "SELECT recv_flag FROM conversation WHERE conv_id='g1'", "1", kNewConvRcvFlag,
       Dictionary{{"conv_id", "g1"}, {"rcv_msg_flag", "1"}}},
      {"title", [](ConvDAO& d) { d.updateConvInfo("g1", 0, "Team"); },
       "SELECT conv_title FROM conversation WHERE conv_id='g1'", "Team", kNewConvTitle,
       Dictionary{{"conv_id", "g1"}, {"conv_title", "Team"}}},
      {"remark is silent",
       [](ConvDAO& d) { d.updateConvInfo("g1", 1, "note"); },
       "SELECT conv_remark FROM conversation WHERE conv_id='g1'",
       "note",
       -1,
       {}},
      {"delete the row only", [](ConvDAO& d) { d.deleteConvOnly("2002"); },
       "SELECT (SELECT count(*) FROM conversation WHERE conv_id='2002') || '/' || (SELECT count(*) FROM "
       "conv_records WHERE conv_id='2002')",
       "0/1", kNewConvDeleted, Dictionary{{"conv_id", "2002"}}},
      {"delete with records and members", [](ConvDAO& d) { d.deleteConvAndConvRecordsBy("g1"); },
       "SELECT (SELECT count(*) FROM conversation WHERE conv_id='g1') || '/' || (SELECT count(*) FROM conv_records "
       "WHERE conv_id='g1') || '/' || (SELECT count(*) FROM conv_emp WHERE conv_id='g1' AND is_valid=0)",
       "0/0/0", kNewConvDeleted, Dictionary{{"conv_id", "g1"}}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, so the cases do not depend on their order in the table.
    ASSERT_EQ(raw->exec("DELETE FROM conversation; DELETE FROM conv_records; DELETE FROM conv_emp;"), "");
    addConv("2002", kConvSingle);
    addConv("g1", kConvGroup);
    dao().addConvEmp({Dictionary{{"conv_id", "g1"}, {"emp_id", 2002}}});
    // Gives the delete cases something to keep or remove: "0/1" means that the conversation is
    // gone and its record stayed.
    ASSERT_TRUE(dao().addConvRecord_temp(msg("2002", 2002, "1", "100")));
    ASSERT_TRUE(dao().addConvRecord_temp(msg("g1", 2002, "2", "100")));

    // Created after the set-up, whose own writes may also post.
    platform::NotificationRecorder rec;
    c.write(dao());
    EXPECT_EQ(q(c.check), c.expect);
    auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
    if (c.cmd < 0) {
      EXPECT_TRUE(posted.empty());
      continue;
    }
    ASSERT_FALSE(posted.empty());
    // Only the last notification is compared, because a case may post more than one: the unpin
    // case makes two writes.
    EXPECT_EQ(posted.back().first, c.cmd);
    EXPECT_EQ(posted.back().second, c.info);
  }
}

TEST_F(ConvStoreTest, PagesCountFromTheLastPageAndTitlesMatchLiterally) {
  // Times rise with the index, so c44 is the newest and c0 the oldest.
  for (int i = 0; i < 45; ++i) {
    const std::string id = "c" + std::to_string(i);
    addConv(id, kConvGroup);
    ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_time='" + std::to_string(1000 + i) + "' WHERE conv_id='" +
                        id + "'"),
              "");
  }
  // As an unescaped LIKE pattern, "50%_" would also match "500 off". Only an escaped search finds
  // c3 alone.
  ASSERT_EQ(raw->exec("UPDATE conversation SET conv_title='50%_off' WHERE conv_id='c3';"
                      "UPDATE conversation SET conv_title='500 off' WHERE conv_id='c4';"),
            "");
  // With 45 conversations in pages of 20, page 3 of 3 starts at the newest, c44; page 2 skips 20
  // and starts at c24; page 1 skips 40 and holds the last five, from c4. Page 5 of 3 lies past the
  // end and gives the newest page again.
  struct Page {
    int page, count;
    std::size_t size;
    const char* first;
  } pages[] = {{3, 3, 20, "c44"}, {2, 3, 20, "c24"}, {1, 3, 5, "c4"}, {5, 3, 20, "c44"}};
  platform::NotificationRecorder rec;
  for (const Page& p : pages) {
    auto list = dao().getConvsOfPage(p.page, p.count);
    ASSERT_EQ(list.size(), p.size) << p.page;
    EXPECT_EQ(list.front()->conv_id, p.first) << p.page;
  }
  EXPECT_EQ(dao().getAllConvCount(), 45);

  // Hits come newest first, which is why "off" gives c4 before c3 and "tc1" ends with c1.
  struct Search {
    const char* text;
    std::vector<std::string> ids;
  } searches[] = {{"50%_", {"c3"}},
                  {"%", {"c3"}},
                  {"_", {"c3"}},
                  {"off", {"c4", "c3"}},
                  {"tc1", {"c19", "c18", "c17", "c16", "c15", "c14", "c13", "c12", "c11", "c10", "c1"}},
                  {"nothing", {}}};
  for (const Search& s : searches) {
    std::vector<std::string> ids;
    for (const auto& c : dao().searchChatRecordByConvName(s.text)) ids.push_back(c->conv_id);
    EXPECT_EQ(ids, s.ids) << s.text;
  }
  // Paging, counting and searching are reads and must not post anything.
  EXPECT_TRUE(rec.records().empty());
}

TEST_F(ConvStoreTest, UnreadCountsComeFromOneGroupedCountAndOffTheMainThread) {
  addConv("2002", kConvSingle);
  addConv("g1", kConvGroup);
  addConv("quiet", kConvGroup);
  for (int i = 0; i < 3; ++i) dao().addConvRecord_temp(msg("2002", 2002, "a" + std::to_string(i), "100"));
  dao().addConvRecord_temp(msg("g1", 3003, "b", "101"));
  dao().addConvRecord_temp(msg("g1", 1001, "mine", "102"));  // sent: never unread
  // Written by raw SQL to get a received record that is already read; it must not raise the count
  // of g1.
  ASSERT_EQ(raw->exec("INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,"
                      "origin_msg_id) VALUES('g1',2002,0,'read',103,0,1,'r')"),
            "");

  const auto counts = dao().unreadCountsOf({"2002", "g1", "quiet", "missing"});
  // Conversations with nothing unread are left out of the map, and so are unknown ones. A caller
  // must take a missing key as 0, as the list does for "quiet" below.
  EXPECT_EQ(counts, (std::unordered_map<std::string, std::int32_t>{{"2002", 3}, {"g1", 1}}));
  std::map<std::string, std::int32_t> listed;
  for (const auto& c : dao().getRecentConversation()) listed[c->conv_id] = c->unread;
  EXPECT_EQ(listed, (std::map<std::string, std::int32_t>{{"2002", 3}, {"g1", 1}, {"quiet", 0}}));
  EXPECT_EQ(dao().getAllNumNotReadedMessge(), 4);

  std::optional<std::int32_t> handed;
  std::string countedOn;
  // The first function runs on the counting thread and the second receives its result. Both
  // capture locals of this test by reference, so the test has to wait for the result before it
  // goes on.
  ConvDAO::countOffMain(
      [&] {
        countedOn = platform::Thread::currentName();
        return dao().getAllNumNotReadedMessge();
      },
      [&](std::int32_t n) { handed = n; });
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return handed.has_value(); }, 5));
  EXPECT_EQ(*handed, 4);
  // The thread's name proves that the count did not run on the thread that asked.
  EXPECT_EQ(countedOn, "store counts");
  // The plan reads the unread index, not the records.
  sqlite3_stmt* explain = nullptr;
  // Prepared on the raw handle because the plan's text is needed. Column 3 of each plan row holds
  // the readable detail.
  ASSERT_EQ(sqlite3_prepare_v2(raw->get(),
                               "EXPLAIN QUERY PLAN SELECT count(*) FROM conv_records WHERE conv_id='g1' AND msg_flag=1 "
                               "AND read_flag=1",
                               -1, &explain, nullptr),
            SQLITE_OK);
  std::string plan;
  while (sqlite3_step(explain) == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(explain, 3));
  sqlite3_finalize(explain);
  // COVERING means that SQLite answers from the index alone, without visiting the table. Dropping
  // one of the counted columns from that index would fail here.
  EXPECT_NE(plan.find("COVERING INDEX conv_records_index_4"), std::string::npos) << plan;
}

// Totals asked while one waits to be counted share that count, which is
// taken after the last of them: each ask sees what was stored before it.
TEST_F(ConvStoreTest, TotalsAskedTogetherShareOneCountTakenAfterTheLast) {
  addConv("2002", kConvSingle);
  dao().addConvRecord_temp(msg("2002", 2002, "a", "100"));
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool blocked = false;
  // Holds the counting thread until the promise is set, so the three asks below pile up behind it.
  // The future is captured by value, which gives the job its own copy.
  ConvDAO::countOffMain([released] { released.wait(); return 0; }, [&](std::int32_t) { blocked = true; });
  std::vector<std::int32_t> answers;
  for (int i = 0; i < 3; ++i) {
    dao().getAllNumNotReadedMessgeAsync([&](std::int32_t n) { answers.push_back(n); });
    // A record is stored after each ask. Counts taken at the time of asking would give 1, 2 and 3.
    dao().addConvRecord_temp(msg("2002", 2002, "b" + std::to_string(i), "101"));
  }
  // Let go only after the last ask and the last record, so the shared count sees all four records.
  release.set_value();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return answers.size() == 3; }, 5));
  EXPECT_TRUE(blocked);
  EXPECT_EQ(answers, (std::vector<std::int32_t>{4, 4, 4}));
  // Asked after the shared count was delivered, so it needs a count of its own and must still be
  // answered.
  dao().getAllNumNotReadedMessgeAsync([&](std::int32_t n) { answers.push_back(n); });
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return answers.size() == 4; }, 5));
  EXPECT_EQ(answers.back(), 4);
}

// A page's records, read column by column off the statement, carry what
// the row dictionaries would: also for cells of another type than their
// column's (numbers as text, text in number columns, reals, blobs, nulls,
// text that is not UTF-8).
TEST_F(ConvStoreTest, PageRecordsReadOddCellsAsRowDictionariesDo) {
  addConv("g1", kConvGroup);
  // The values follow the INSERT's columns: emp_id, msg_type, msg_body, msg_time, read_flag,
  // file_name, origin_msg_id. 4294967297 is 2^32 + 1, so it tests how a number too wide for 32
  // bits is cut down, and x'c328' is a byte pair that is not valid UTF-8.
  const char* cells[] = {
      "'12', 0, 'plain', '100', 1, 'f.txt', '7'",
      "NULL, NULL, NULL, NULL, NULL, NULL, NULL",
      "3.7, '4', 5, 101.5, 'x', x'6869', '8|2'",
      "x'01', 2.5, CAST(x'ff' AS TEXT), CAST(x'c328' AS TEXT), 4294967297, 6, 'abc'",
      "-4294967297, 'txt', x'00ff', 102, 0, CAST(x'e282ac' AS TEXT), NULL",
  };
  for (const char* c : cells) {
    ASSERT_EQ(raw->exec(std::string("INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,"
                                    "file_name,origin_msg_id) VALUES('g1',") + c + ")"),
              "");
  }
  // The same rows are read in two ways, and the results are compared with each other rather than
  // with fixed values. A change to how one path converts a cell has to be made in the other too.
  const auto page = dao().getConvRecordPage("g1", nullptr, 10).records;
  const auto rows = dao().getConvRecordBy("g1", 10, 0);
  ASSERT_EQ(page.size(), std::size(cells));
  ASSERT_EQ(rows.size(), page.size());
  // Matched by record id, so the check does not depend on both reads using the same order.
  std::map<std::int32_t, std::shared_ptr<ConvRecord>> byId;
  for (const auto& r : rows) byId[r->msgId] = r;
  for (const auto& r : page) {
    SCOPED_TRACE(r->msgId);
    ASSERT_TRUE(byId.count(r->msgId));
    const ConvRecord& d = *byId[r->msgId];
    EXPECT_EQ(r->emp_id, d.emp_id);
    EXPECT_EQ(r->msg_type, d.msg_type);
    EXPECT_EQ(r->msg_body, d.msg_body);
    EXPECT_EQ(r->msg_time, d.msg_time);
    EXPECT_EQ(r->read_flag, d.read_flag);
    EXPECT_EQ(r->file_name, d.file_name);
    EXPECT_EQ(r->localSrcMsgId, d.localSrcMsgId);
    EXPECT_EQ(r->origin_msg_id, d.origin_msg_id);
    EXPECT_EQ(r->conv_type, d.conv_type);
  }
}

TEST_F(ConvStoreTest, RecordReadsOfTheChatScreens) {
  addConv("g1", kConvGroup);
  auto first = dao().addConvRecord_temp(msg("g1", 2002, "77", "100", "hello @Ada"));
  // "77|2" is a further part of message 77, while "778" merely begins with the same digits.
  auto part = dao().addConvRecord_temp(msg("g1", 2002, "77|2", "101", "second part"));
  dao().addConvRecord_temp(msg("g1", 2002, "778", "102", "another message"));
  dao().addConvRecord_temp(msg("g1", 9999, "5", "103", "@ALL lunch"));  // no employee row
  dao().addConvRecord_temp(msg("g1", 1001, "6", "104", "@Ada mine"));   // sent by the user
  ASSERT_TRUE(first && part);

  // Five records are stored, but the one from 9999 is not counted, as its sender has no employee
  // row.
  EXPECT_EQ(dao().getConvRecordCountBy("g1"), 4);
  EXPECT_EQ(dao().getConvRecordCountBy("none"), 0);

  auto found = dao().searchConvRecordByMsgId("77", 2002);
  // The search takes the id itself and its "|" parts, not "778", and only from the given sender.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->msg_body, "second part");  // newest first
  EXPECT_EQ(found[1]->msgId, (*first)["msg_id"].intValue());
  EXPECT_TRUE(dao().searchConvRecordByMsgId("77", 3003).empty());
  EXPECT_TRUE(dao().searchConvRecordByMsgId("", 2002).empty());

  const std::vector<std::int32_t> unread = dao().getNotReadMsgId("g1");
  // Another four than those counted above: the record of 9999 is included here, and the user's own
  // is not. They come oldest first, which makes the @ALL record number 3.
  EXPECT_EQ(unread.size(), 4u);
  EXPECT_EQ(unread.front(), (*first)["msg_id"].intValue());

  struct Tip {
    const char* tip;
    bool expect;
  } tips[] = {{"@Ada", true}, {"@Bob", true /* @ALL */}, {"", true /* @ALL */}};
  // An unread @ALL mentions everybody, so it makes the answer true whatever name is asked for,
  // even an empty one.
  for (const Tip& t : tips) EXPECT_EQ(dao().getStateUnreadTipMe("g1", t.tip), t.expect) << t.tip;
  // The list's group entry marks the same (the user here is Bob: only
  // @ALL mentions him).
  conn->name = "Bob";
  ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_body='x', display_flag=0 WHERE conv_id='g1'"), "");
  auto listed = dao().getConversationByConvId("g1");
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->is_tip_me);
  dao().updateReadStatusByMsgId(std::to_string(unread[3]));  // the @ALL one is read now
  listed = dao().getConversationByConvId("g1");
  ASSERT_TRUE(listed);
  EXPECT_FALSE(listed->is_tip_me);
  // "hello @Ada" is still unread, so reading the @ALL record clears the mark only for the others.
  EXPECT_TRUE(dao().getStateUnreadTipMe("g1", "@Ada"));
  EXPECT_FALSE(dao().getStateUnreadTipMe("g1", "@Bob"));
  EXPECT_FALSE(dao().getStateUnreadTipMe("g1", ""));
  EXPECT_FALSE(dao().getStateUnreadTipMe("g1", "mine"));  // the user's own text
}


TEST_F(ConvStoreTest, ASingleChatsRowCarriesItsPartnersListFields) {
  // The list draws the partner's default logo by sex and his state from the
  // row's person, so the row must carry more than the name.
  ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name,emp_name_eng,emp_code,emp_sex,emp_status,emp_logo) "
                      "VALUES(2003,'张伟','Zhang Wei','zhangwei',1,1,'logo-3')"),
            "");
  addConv("2003", kConvSingle);
  std::shared_ptr<Conversation> listed;
  // Looked up by id, because the list may hold other conversations and its order is not the point
  // here.
  for (const auto& c : dao().getRecentConversation()) {
    if (c->conv_id == "2003") listed = c;
  }
  ASSERT_TRUE(listed && listed->emp);
  // The title shown is the partner's name from the employee table.
  EXPECT_EQ(listed->conv_title, "张伟");
  EXPECT_EQ(listed->emp->emp_sex, 1);
  EXPECT_EQ(listed->emp->emp_status(), 1);
  EXPECT_EQ(listed->emp->empNameEng, "Zhang Wei");
  EXPECT_EQ(listed->emp->empCode.get(), "zhangwei");
}

TEST_F(ConvStoreTest, AMissingSingleChatIsAddedOnceUnderItsPartnersName) {
  ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name,emp_name_eng) VALUES(2004,'Dee','Dee')"), "");
  // No title given: a private chat's row is named after the id behind "m_".
  EXPECT_TRUE(dao().addSingleConversationIfMissing("m_2004", std::nullopt, 1001, "300"));
  // The second call finds the row and returns false. The checks below show that its title, creator
  // and time were not taken over.
  EXPECT_FALSE(dao().addSingleConversationIfMissing("m_2004", std::string("Other"), 2004, "400"));
  auto row = dao().searchConversationBy("m_2004");
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)["conv_title"].stringValue(), "Dee");
  EXPECT_EQ((*row)["conv_type"].intValue(), kConvSingle);
  EXPECT_EQ((*row)["recv_flag"].intValue(), 0);
  EXPECT_EQ((*row)["create_emp_id"].intValue(), 1001);
  EXPECT_EQ((*row)["create_time"].stringValue(), "300");
  // Adding the chat also makes the partner a member, under the id without "m_".
  EXPECT_TRUE(dao().isExistInConvWithEmpId(2004, "m_2004"));
}

// Opening a chat marks every unread record of that conversation read,
// whatever its direction value (own, received, another value, none), and
// nothing of another conversation.
TEST_F(ConvStoreTest, MarkingAChatReadTakesEveryUnreadRecordOfItAlone) {
  addConv("g1", kConvGroup);
  addConv("2002", kConvSingle);
  for (int i = 0; i < 6; ++i) dao().addConvRecord_temp(msg("g1", 2002, "r" + std::to_string(i), std::to_string(100 + i)));
  dao().addConvRecord_temp(msg("2002", 2002, "other", "200"));
  // Makes all six unread and gives r1 to r4 the odd direction values 0, NULL, 5 and 'x'; r0 and r5
  // keep theirs. A condition such as msg_flag=1 in the update would miss those four.
  ASSERT_EQ(raw->exec("UPDATE conv_records SET read_flag=1, msg_flag=CASE origin_msg_id WHEN 'r1' THEN 0 WHEN 'r2' "
                      "THEN NULL WHEN 'r3' THEN 5 WHEN 'r4' THEN 'x' ELSE msg_flag END WHERE conv_id='g1'"),
            "");
  // r5 is read beforehand, so the call meets a mix of read and unread records.
  ASSERT_EQ(raw->exec("UPDATE conv_records SET read_flag=0 WHERE origin_msg_id='r5'"), "");
  dao().updateTextMessageToReadState("g1");
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE conv_id='g1' AND read_flag=1"), "0");
  EXPECT_EQ(q("SELECT read_flag FROM conv_records WHERE conv_id='2002'"), "1");
  // Nothing left unread: nothing written, even while another connection
  // holds the write lock.
  ASSERT_EQ(raw->exec("BEGIN IMMEDIATE"), "");
  // BEGIN IMMEDIATE has already taken the write lock, so an update issued here would have to wait
  // or fail. The store must find out by reading that there is nothing to do.
  dao().updateTextMessageToReadState("g1");
  // The lock has to be released before the next call, which does write.
  ASSERT_EQ(raw->exec("COMMIT"), "");
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE conv_id='g1' AND read_flag=0"), "6");
  dao().updateTextMessageToReadState("2002");
  EXPECT_EQ(q("SELECT read_flag FROM conv_records WHERE conv_id='2002'"), "0");
}
}  // namespace
}  // namespace store
