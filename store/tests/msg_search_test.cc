/*
 * Checks message search, conversation search and the paging window around a hit against one large
 * SQLite file. The suite setup fills that file once, partly through a generator and partly by
 * hand, and the tests then read it through QueryDAO. A second raw connection to the same file
 * supplies expected ids and changes tables behind the DAO's back. As the data is shared, a test
 * that alters the schema puts it back itself, while TearDown resets the config and the people
 * source.
 */
#include "store/msg_search.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/lan_util.h"
#include "foundation/localized_strings.h"
#include "foundation/pinyin.h"
#include "platform/format.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "store/test_data_generator.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Dictionary;
using testing::FakeConn;
using testing::RawDb;

constexpr int kMembers = 80;
constexpr int kBusyPasses = 300;
// 80 members plus the user make 81 senders. 999 groups get one pass (80,919 records) and the busy
// one gets 300 (24,300 records).
constexpr int kRecords = (kMembers + 1) * (999 + kBusyPasses);  // 105,219

// People source whose matches are set by the test. The search text is ignored, so hits alone
// decide who counts as found, while details still come from the real employee table.
class FakePeople final : public SearchPeople {
 public:
  std::vector<std::int32_t> hits;
  std::vector<std::int32_t> searchUserBy(const std::string&) override { return hits; }
  std::shared_ptr<Emp> getEmployeeById(const std::string& empId) override {
    Rows rows = uVarloDAO::getDatabase().querySql("SELECT * FROM employee WHERE emp_id=?", {empId});
    // Null stands for an employee id without a row, as with partner 9999.
    return rows.empty() ? nullptr : uVarloDAO::getDatabase().getEmpByDicData(rows[0]);
  }
};

// The per-user file with the generator's data (and a few hand-made
// conversations), made once for the whole binary: generating over 100,000
// records per test would cost minutes.
class MsgSearch : public ::testing::Test {
 protected:
  // The order matters: the home must exist before paths are built from it, and initDatabase must
  // have opened the user's file before the raw connection and the inserts use it.
  static void SetUpTestSuite() {
    clock_ = new platform::ScopedManualClock();
    home_ = new platform::ScopedTestHome();
    foundation::uVarloConfig::getConfig().parseConfig({});
    foundation::LanUtil::setUserlanguage("zh-Hans");
    conn_ = std::make_shared<FakeConn>();
    conn_->now = 1700000000;
    setConnServices(conn_);
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getHomeDir() + "/1001").isOk());
    ASSERT_TRUE(uVarloDAO::getDatabase().initDatabase("1001"));
    raw_ = new RawDb(foundation::StringUtil::getHomeDir() + "/1001/uvarlo.sqlite");

    std::vector<std::shared_ptr<Emp>> list;
    // A single transaction covers all the people, so the inserts don't each pay for a commit.
    ASSERT_EQ(raw_->exec("BEGIN"), "");
    auto addPerson = [&](int id, int dept, const std::string& name, const std::string& code) {
      // The pinyin columns are filled here because the statement writes straight to the table,
      // past the DAO.
      const auto py = foundation::ChineseToPinyin::pinyinForms(name);
      ASSERT_EQ(raw_->exec("INSERT INTO employee(emp_id,emp_name,emp_code,emp_name_eng,emp_pinyin_all,"
                           "emp_pinyin_simple,emp_sex) VALUES(" + std::to_string(id) + ",'" + name + "','" + code +
                           "','E" + code + "','" + py.all + "','" + py.simple + "',1)"),
                "");
      ASSERT_EQ(raw_->exec("INSERT INTO emp_dept(emp_id,dept_id) VALUES(" + std::to_string(id) + "," +
                           std::to_string(dept) + ")"),
                "");
      // The same person is also kept as an object for the generator. Ids, names and codes must
      // agree with the row, since tests compare generated texts with both.
      auto e = std::make_shared<Emp>();
      e->setEmpId(id);
      e->emp_dept = dept;
      e->setEmp_name(name);
      e->empCode = code;
      e->empNameEng = "E" + code;
      list.push_back(e);
    };
    addPerson(1001, 1, "管理员", "admin");
    // Member i has id 5000+i, name 成员i, code m i without the space, and the English name E plus
    // that code. Number 79 therefore writes texts starting with 成员79m79Em79.
    for (int i = 0; i < kMembers; ++i) addPerson(5000 + i, 1381, "成员" + std::to_string(i), "m" + std::to_string(i));
    // Placed in department 2, outside the generated groups' 1381, so only the hand-made
    // conversations lead to this person.
    addPerson(7777, 2, "赵子龙", "zed");
    // Until the commit, the DAO's own connection can't see these people.
    ASSERT_EQ(raw_->exec("COMMIT"), "");

    const auto start = std::chrono::steady_clock::now();
    // Asks for 1000 groups from department 1381 with 80 members each, one of them with 300 passes.
    // Both callbacks do nothing.
    auto report = CreateTestDataUtil::createTestData(list, {1000, 1381, kMembers, kBusyPasses},
                                                     {[](int) {}, [](std::string) {}});
    ASSERT_TRUE(report.ok()) << report.status().toString();
    // Later tests rely on exact counts, so a generator that writes a different number of records
    // stops the setup here.
    ASSERT_EQ(report->records, kRecords);
    std::printf("generated %lld records in %.1f s\n", static_cast<long long>(report->records),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

    // Hand-made conversations beside the generated ones.
    auto& dao = uVarloDAO::getDatabase();
    auto conv = [&](const std::string& id, int type, const std::string& title) {
      dao.addConversation({Dictionary{{"conv_id", id}, {"conv_type", type}, {"conv_title", title},
                                      {"create_emp_id", 1001}, {"create_time", "1"}, {"last_msg_id", 0}}});
    };
    // Type 1 is a group, type 0 a single chat and type 2 another kind; the ordering test needs all
    // three.
    conv("wild", 1, "通配");
    // A single chat has the partner's employee id as its conversation id. 5079 exists in the
    // employee table, so its stored title should give way to the partner's name.
    conv("5079", 0, "old title");
    // No employee 9999 is ever added, which covers a partner who can't be looked up.
    conv("9999", 0, "gone partner");
    conv("svc1", 2, "notices of 赵子龙");
    dao.addConvEmp({Dictionary{{"conv_id", "wild"}, {"emp_id", 7777}}, Dictionary{{"conv_id", "wild"}, {"emp_id", 5007}},
                    Dictionary{{"conv_id", "wild"}, {"emp_id", 1001}}});
    int origin = 1;
    // Bodies are spliced into the SQL between single quotes, so they must not contain one. Types
    // used are 0 for text, 1 for a picture and 4 for a file. Each record gets the file name f.pdf,
    // but only the file shows it in results.
    auto record = [&](const std::string& convId, int sender, const std::string& body, int type, const std::string& time) {
      ASSERT_EQ(raw_->exec("INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,file_name,msg_time,origin_msg_id) "
                           "VALUES('" + convId + "'," + std::to_string(sender) + "," + std::to_string(type) + ",'" +
                           body + "','f.pdf','" + time + "','w" + std::to_string(origin++) + "')"),
                "");
    };
    // The times rise by one per record, which fixes the newest-first order expected later. These
    // three bodies each hold a character that is special in a LIKE pattern or its escaping.
    record("wild", 1001, "100% sure", 0, "1800000001");
    record("wild", 1001, "a_b", 0, "1800000002");
    record("wild", 1001, "a\\b", 0, "1800000003");
    record("wild", 5007, "pic-key", 1, "1800000004");
    record("wild", 7777, "report", 4, "1800000005");
    record("wild", 5007, "hello 赵子龙", 0, "1800000006");
  }

  static void TearDownTestSuite() {
    // Roughly the reverse of the setup. Both connections are closed and the singletons released
    // before home_ goes, because the database file lies below it.
    delete raw_;
    raw_ = nullptr;
    if (auto db = uVarloDAO::getDatabase().getDbHandle()) db->close();
    uVarloDAO::getDatabase().setDBHandleToNil();
    uVarloDAO::getDatabase().setLastUserId(std::nullopt);
    QueryDAO::releaseDatabase();
    uVarloDAO::releaseDatabase();
    setConnServices(nullptr);
    conn_.reset();
    delete home_;
    delete clock_;
  }

  // Tests change the people source and config settings that are global to the process; without
  // this reset, a minimum search length of 2 would carry over into the next test.
  void TearDown() override {
    setSearchPeople(nullptr);
    foundation::uVarloConfig::getConfig().parseConfig({});
  }

  static QueryDAO& search() { return QueryDAO::getDatabase(); }
  static std::vector<std::string> column(const std::string& sql) { return raw_->column(sql); }
  // Builds just the id and the group type, enough to name a conversation for a search without
  // loading it.
  static std::shared_ptr<Conversation> convNamed(const std::string& id) {
    auto c = std::make_shared<Conversation>();
    c->conv_id = id;
    c->conv_type = 1;
    return c;
  }

  static platform::ScopedManualClock* clock_;
  static platform::ScopedTestHome* home_;
  static std::shared_ptr<FakeConn> conn_;
  static RawDb* raw_;
};

platform::ScopedManualClock* MsgSearch::clock_ = nullptr;
platform::ScopedTestHome* MsgSearch::home_ = nullptr;
std::shared_ptr<FakeConn> MsgSearch::conn_;
RawDb* MsgSearch::raw_ = nullptr;

TEST_F(MsgSearch, TextHitsAcrossConversations) {
  auto found = search().getConversationBySearchConvRecord("成员79m79");
  ASSERT_TRUE(found);
  // Every generated group has member 79's text once per pass, so all 1000 match and no hand-made
  // conversation does.
  ASSERT_EQ(found->size(), 1000u);
  for (const auto& conv : *found) {
    ASSERT_TRUE(conv->last_record);
    if (conv->conv_id == "test999") {
      // With several hits in a conversation, last_record is a summary: tryCount holds the number,
      // msgId is 0 and the body is the localized count text.
      EXPECT_EQ(conv->last_record->tryCount, kBusyPasses);
      EXPECT_EQ(conv->last_record->msgId, 0);
      EXPECT_EQ(conv->last_record->msg_body,
                platform::format(foundation::StringUtil::getLocalizableString("search_result_record_count"), {kBusyPasses}));
    } else if (conv->conv_id == "test5") {
      EXPECT_EQ(conv->conv_title, "测试群组5");
      // A single hit comes back as the record itself, with its real id, so it can be opened
      // directly.
      EXPECT_EQ(conv->last_record->tryCount, 1);
      EXPECT_EQ(conv->last_record->msg_body, "成员79m79Em79");
      EXPECT_EQ(conv->last_record->emp_id, 5079);
      EXPECT_EQ(std::to_string(conv->last_record->msgId),
                raw_->one("SELECT id FROM conv_records WHERE conv_id='test5' AND emp_id=5079"));
    }
  }
}

TEST_F(MsgSearch, WildcardCharactersAreSearchedLiterally) {
  // Taken as a wildcard, a percent sign or underscore would match nearly every conversation.
  // Exactly one hit shows that it was escaped. The last pair mixes a percent sign with ordinary
  // text.
  for (const auto& [text, body] : std::vector<std::pair<std::string, std::string>>{
           {"%", "100% sure"}, {"_", "a_b"}, {"\\", "a\\b"}, {"0% s", "100% sure"}}) {
    auto found = search().getConversationBySearchConvRecord(text);
    ASSERT_TRUE(found) << text;
    ASSERT_EQ(found->size(), 1u) << text;
    EXPECT_EQ(found->front()->conv_id, "wild");
    EXPECT_EQ(found->front()->last_record->msg_body, body);

    auto inConv = search().getSearchResultsByConversation(*convNamed("wild"), text);
    ASSERT_TRUE(inConv) << text;
    ASSERT_EQ(inConv->size(), 1u) << text;
    EXPECT_EQ(inConv->front()->last_record->msg_body, body);
  }
  // As a pattern this would match both a_b and a\b; taken literally it matches nothing, and no
  // hits means a null result.
  EXPECT_FALSE(search().getSearchResultsByConversation(*convNamed("wild"), "a%b"));
  // The member search has to escape too: as a wildcard, the underscore would match codes m0 to
  // m79.
  EXPECT_EQ(search().getMatchEmpIdBySearchStr("m_"), "");
}

TEST_F(MsgSearch, HitsInsideOneConversationNewestFirst) {
  // The m after 成员3 keeps out members 30 to 39, whose texts begin 成员30m30, so there is one hit per
  // pass.
  auto hits = search().getSearchResultsByConversation(*convNamed("test999"), "成员3m3E");
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), static_cast<std::size_t>(kBusyPasses));
  EXPECT_EQ(hits->front()->conv_id, "test999");
  // Passes count from 0, so the newest of the 300 carries 299.
  EXPECT_EQ(hits->front()->last_record->msg_body, "成员3m3Em3 299条");
  EXPECT_FALSE(hits->front()->last_record->msgTimeDisplay.empty());
  // Equal times are allowed, since records may share one.
  EXPECT_GE(hits->front()->last_record->msg_time, hits->back()->last_record->msg_time);
  // Hits of one minute share their display; each still shows its own time.
  for (const auto& hit : *hits) {
    ASSERT_EQ(hit->last_record->msgTimeDisplay,
              foundation::StringUtil::getDisplayTime_day(hit->last_record->msg_time));
  }
}

// The record ids of a conversation in the order the chat shows them.
std::vector<std::string> shownOrder(const std::string& convId) {
  // Opens its own connection, so the expected order is read independently of the DAO. The id
  // breaks ties between equal times.
  return testing::RawDb(foundation::StringUtil::getHomeDir() + "/1001/uvarlo.sqlite")
      .column("SELECT id FROM conv_records WHERE conv_id='" + convId + "' ORDER BY msg_time, id");
}

// The window of a hit with `before` records before it (in shown order).
Dictionary windowAt(const std::string& convId, const std::vector<std::string>& order, std::size_t before) {
  auto conv = std::make_shared<Conversation>();
  conv->conv_id = convId;
  conv->last_record = std::make_shared<ConvRecord>();
  // The window depends on the conversation id and this record id. An index past the end throws
  // from at() instead of giving a wrong id.
  conv->last_record->msgId = std::stoi(order.at(before));
  return QueryDAO::getDatabase().getConvRecordListByConversation(*conv);
}

TEST_F(MsgSearch, WindowAroundAHit) {
  const std::vector<std::string> order = shownOrder("test998");
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kMembers + 1));
  // offset is the hit's index within the returned page, at most 10. firstShown is the page's first
  // position in the whole conversation, that is before minus offset.
  struct Case {
    std::size_t before;
    std::string offset;
    std::size_t firstShown;
  };
  // 25 before: the page starts 10 before the hit; 4 before: at the first.
  for (const Case& c : {Case{25, "10", 15}, Case{4, "4", 0}, Case{0, "0", 0}, Case{80, "10", 70}}) {
    Dictionary window = windowAt("test998", order, c.before);
    EXPECT_EQ(window.stringForKey("offset"), c.offset);
    EXPECT_EQ(window.stringForKey("total_count"), std::to_string(order.size()));
    const platform::Array& records = window.arrayForKey("result_array");
    // The page runs on to the conversation's end. With 25 before, it starts at 15 and holds 81 -
    // 15 = 66 records; with 80 before, it starts at 70 and holds 11.
    ASSERT_EQ(records.size(), order.size() - c.firstShown) << c.before;
    EXPECT_EQ(std::to_string(records.front().object<ConvRecord>()->msgId), order[c.firstShown]);
    const auto hit = records.at(static_cast<std::size_t>(std::stoi(c.offset))).object<ConvRecord>();
    EXPECT_EQ(std::to_string(hit->msgId), order[c.before]);
    // In shown order the members come first by number and the user last, at position 80.
    EXPECT_EQ(hit->emp_name(), c.before < 80 ? "成员" + std::to_string(c.before) : "管理员");  // senders joined
  }
}

// In the busy group passes overlap in time, so time order and id order
// differ: the hit must still sit at the offset.
TEST_F(MsgSearch, WindowWhenRecordsShareTimes) {
  const std::vector<std::string> order = shownOrder("test999");
  ASSERT_EQ(order.size(), static_cast<std::size_t>((kMembers + 1) * kBusyPasses));
  // Positions near the end keep the pages short: the last record gives 1 + 10 = 11 records, the
  // one 100 from the end gives 110.
  for (std::size_t before : {order.size() - 1, order.size() - 5, order.size() - 100}) {
    Dictionary window = windowAt("test999", order, before);
    const platform::Array& records = window.arrayForKey("result_array");
    ASSERT_EQ(records.size(), order.size() - before + 10);
    EXPECT_EQ(window.stringForKey("offset"), "10");
    // Checking the hit and the first record shows that the ten before it follow time order with
    // ids as tie-break, not plain id order.
    EXPECT_EQ(std::to_string(records.at(10).object<ConvRecord>()->msgId), order[before]);
    EXPECT_EQ(std::to_string(records.front().object<ConvRecord>()->msgId), order[before - 10]);
  }
}

// A hit that is no record of the conversation (gone, or of another one)
// places the window where its id would sit among the conversation's ids.
TEST_F(MsgSearch, WindowOfAHitOutsideTheConversation) {
  const std::vector<std::string> order = shownOrder("test998");
  ASSERT_GT(order.size(), 12u);
  std::vector<int> ids;
  for (const auto& id : order) ids.push_back(std::stoi(id));
  const int newest = *std::max_element(ids.begin(), ids.end());
  // Three cases: an id below all others, one above all others, and a real id that belongs to
  // another conversation.
  for (int hit : {0, newest + 1000, ids[12] + 0}) {
    const bool inside = hit == ids[12];
    auto conv = std::make_shared<Conversation>();
    // The flag means the id exists in the table. The conversation asked for is then test999, which
    // doesn't own it.
    conv->conv_id = inside ? "test999" : "test998";  // ids[12] is of test998
    conv->last_record = std::make_shared<ConvRecord>();
    conv->last_record->msgId = hit;
    const Dictionary window = QueryDAO::getDatabase().getConvRecordListByConversation(*conv);
    const std::vector<std::string> shown = shownOrder(conv->conv_id);
    std::vector<int> shownIds;
    for (const auto& id : shown) shownIds.push_back(std::stoi(id));
    // Counts smaller ids wherever they stand in the shown order. For test998, id 0 gives 0 and so
    // the full 81 records; newest + 1000 gives 81, offset 10 and just the last 10 records.
    const auto before = static_cast<std::size_t>(std::count_if(shownIds.begin(), shownIds.end(), [&](int id) { return id < hit; }));
    const std::size_t offset = std::min<std::size_t>(before, 10);
    EXPECT_EQ(window.stringForKey("offset"), std::to_string(offset)) << hit;
    EXPECT_EQ(window.stringForKey("total_count"), std::to_string(shown.size())) << hit;
    const platform::Array& records = window.arrayForKey("result_array");
    ASSERT_EQ(records.size(), shown.size() - (before - offset)) << hit;
    if (!records.empty()) {
      EXPECT_EQ(std::to_string(records.front().object<ConvRecord>()->msgId), shown[before - offset]) << hit;
    }
  }
}

// Another connection changing the schema makes the next statement prepare
// again on its first step, which frees the column names read before it.
TEST_F(MsgSearch, AWindowAfterAnotherConnectionChangedTheSchema) {
  const std::vector<std::string> order = shownOrder("test998");
  ASSERT_FALSE(order.empty());
  // Run for its side effect: the DAO's connection must have loaded the schema before the change
  // for it to be out of date afterwards.
  windowAt("test998", order, 4);  // the schema as this connection knows it
  ASSERT_EQ(raw_->exec("CREATE TABLE schema_bump (x)"), "");
  // Dropping the table restores the layout for other tests, yet SQLite's schema version has still
  // moved on, so the next statement must prepare again.
  ASSERT_EQ(raw_->exec("DROP TABLE schema_bump"), "");
  const Dictionary window = windowAt("test998", order, 4);
  const platform::Array& records = window.arrayForKey("result_array");
  // Four records precede the hit, fewer than ten, so the page begins at the first record and holds
  // all 81.
  ASSERT_EQ(records.size(), order.size());
  EXPECT_EQ(std::to_string(records.at(4).object<ConvRecord>()->msgId), order[4]);
}

TEST_F(MsgSearch, MemberMatchingByClass) {
  auto text = [](const char* key) { return foundation::StringUtil::getLocalizableString(key); };
  // Class 2 and class 0 (codes): 成员7 and 成员70-79; m7 and m70-m79.
  EXPECT_EQ(search().getMatchEmpIdBySearchStr("成员7"), "5007,5070,5071,5072,5073,5074,5075,5076,5077,5078,5079");
  // A capital M finds the code m79, so codes match without regard to case.
  EXPECT_EQ(search().getMatchEmpIdBySearchStr("M79"), "5079");
  EXPECT_EQ(search().getMatchEmpIdBySearchStr("zhaozi"), "");  // codes, never pinyin
  // From here to the end of the test, texts shorter than two characters find nobody. The later cy
  // is just long enough.
  foundation::uVarloConfig::getConfig().setSearchTextMinLen(platform::Value(2));
  EXPECT_EQ(search().getMatchEmpIdBySearchStr("7"), "");
  EXPECT_TRUE(search().searchSomeoneRecordsInConv("test1", "m").empty());

  // In a group, a member's name finds all of that member's messages (a
  // picture, labelled) and text messages of others that name them.
  auto rows = search().searchConvRecordsInConv("wild", "赵子龙", 1);
  std::vector<std::string> bodies;
  for (const auto& row : rows) bodies.push_back(row.stringForKey("msg_body"));
  // The greeting is newer (time ending in 6) than the file (ending in 5). It names the person,
  // while the file matches through its sender and shows a label plus file name instead of its
  // stored body.
  EXPECT_EQ(bodies, (std::vector<std::string>{"hello 赵子龙", text("msg_type_file") + "f.pdf"}));
  rows = search().searchConvRecordsInConv("wild", "成员7", 1);
  // Member 7 sent the greeting and the picture. Neither body contains 成员7, so both are found
  // through the sender.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].stringForKey("msg_body"), text("msg_type_pic"));
  EXPECT_EQ(rows[1].stringForKey("emp_name"), "成员7");
  // Outside a group only the text counts.
  EXPECT_EQ(search().searchConvRecordsInConv("wild", "成员7", 0).size(), 0u);

  // Letters match codes, or the pinyin when the build makes pinyin.
  EXPECT_EQ(search().searchConvRecordsInConv("test5", "chengyuan79", 1).size(), 0u);
  // The same query found nothing a moment ago, so this setting alone makes the difference.
  foundation::uVarloConfig::getConfig().setNeedCreateEmpPinyinByEmpName(true);
  rows = search().searchConvRecordsInConv("test5", "chengyuan79", 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].intForKey("emp_id"), 5079);
  // The initials cy fit all 80 members of test5 but not the user 管理员, leaving one message each.
  EXPECT_EQ(search().searchConvRecordsInConv("test5", "cy", 1).size(), 81u - 1);  // all but the user
}

TEST_F(MsgSearch, RecordsOfTheFirstMatchingMember) {
  auto rows = search().searchSomeoneRecordsInConv("test999", "m79");
  // Rows are limited to the member's own messages, one for each pass and newest first, as the 299
  // below confirms.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kBusyPasses));
  EXPECT_EQ(rows[0].stringForKey("emp_name"), "成员79");
  EXPECT_EQ(rows[0].intForKey("permission"), 0);
  EXPECT_EQ(rows[0].stringForKey("msg_body"), "成员79m79Em79 299条");
  EXPECT_TRUE(search().searchSomeoneRecordsInConv("test999", "nobody").empty());
}

TEST_F(MsgSearch, ConversationsByTitleOrMember) {
  auto people = std::make_shared<FakePeople>();
  // 7777 leads to the group wild, and 5079 to the single chat and the generated groups. The
  // notices conversation is found by its title alone.
  people->hits = {7777, 5079};
  setSearchPeople(people);
  auto found = search().getConversationBy("赵子龙");
  ASSERT_TRUE(found);
  std::vector<std::string> ids;
  for (const auto& c : *found) ids.push_back(c->conv_id);
  // Other types first, then single chats, then groups.
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(ids[0], "svc1");
  EXPECT_EQ(ids[1], "5079");
  const auto single = (*found)[1];
  EXPECT_EQ(single->conv_title, "成员79");  // the partner's name
  ASSERT_TRUE(single->emp);
  EXPECT_EQ(single->emp->emp_id, 5079);
  // Empty because this chat was found through its partner's id, not through the searched text.
  // Where the title or a member's name matches, specialStr carries that text.
  EXPECT_EQ(single->specialStr, "");
  EXPECT_EQ((*found)[0]->specialStr, "赵子龙");
  auto wild = std::find_if(found->begin(), found->end(), [](const auto& c) { return c->conv_id == "wild"; });
  ASSERT_NE(wild, found->end());
  EXPECT_EQ((*wild)->specialStr, "赵子龙");
  ASSERT_TRUE((*wild)->last_record);
  EXPECT_EQ((*wild)->last_record->msg_body,
            platform::format(foundation::StringUtil::getLocalizableString("include_some_one"), {"赵子龙"}));
  EXPECT_EQ((*wild)->totalEmpCount, 3);
  // The three extra ones are svc1, the single chat 5079 and wild.
  EXPECT_EQ(ids.size(), 1000u + 3);  // 5079 is in every generated group

  EXPECT_FALSE(search().getConversationBy(""));
  // With no people matched, only titles can still produce a result.
  people->hits = {};
  EXPECT_FALSE(search().getConversationBy("nothing at all"));
  auto gone = search().getConversationBy("gone partner");
  ASSERT_TRUE(gone);
  ASSERT_EQ(gone->size(), 1u);
  EXPECT_EQ(gone->front()->conv_title, "gone partner");
  // Even without an employee row the chat gets an Emp holding the partner's id, and its stored
  // title stays.
  ASSERT_TRUE(gone->front()->emp);
  EXPECT_EQ(gone->front()->emp->emp_id, 9999);

  // The default people source is the organisation store.
  setSearchPeople(nullptr);
  auto viaOrg = search().getConversationBy("old title");
  ASSERT_TRUE(viaOrg);
  ASSERT_EQ(viaOrg->size(), 1u);
  // The search matches the stored title, but the result shows the partner's current name.
  EXPECT_EQ(viaOrg->front()->conv_title, "成员79");
}

TEST_F(MsgSearch, AFailingStatementAnswersNone) {
  // Renaming the table makes statements that use it fail to prepare. The checks up to the rename
  // back are EXPECTs, so a failed one doesn't skip restoring the table for other tests.
  ASSERT_EQ(raw_->exec("ALTER TABLE conversation RENAME TO conversation_moved"), "");
  foundation::testing::LogCapture log;
  EXPECT_FALSE(search().getConversationBySearchConvRecord("x"));
  EXPECT_TRUE(log.contains("getConversationBySearchConvRecord,prepare state is "));
  EXPECT_FALSE(search().getConversationBy("x"));
  ASSERT_EQ(raw_->exec("ALTER TABLE conversation_moved RENAME TO conversation"), "");
}

}  // namespace
}  // namespace store
