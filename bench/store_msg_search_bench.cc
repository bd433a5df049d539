// The message search on a per-user file of 1,000,000 message records made by
// the test-data generator (1000 groups of 81 members, the last one holding
// the rest), each against a plain indexed SQL scan of the same file on a raw
// connection as the reference:
//   - across conversations: conversations whose text messages contain a
//     text (one hit in each of the 1000 groups, 11,347 in the busy one);
//   - inside the busy conversation: every matching message, newest first;
//   - the window around a hit near the end of the busy conversation.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/folder_layout.h"
#include "foundation/lan_util.h"
#include "foundation/pinyin.h"
#include "foundation/session_facts.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/runloop.h"
#include "store/conn_services.h"
#include "store/msg_search.h"
#include "store/test_data_generator.h"
#include "store/uvarlo_dao.h"
#include "store_bench_support.h"

namespace {

// Each benchmark first calls ready(), which builds the shared Workspace on first use, so the long
// set-up falls before the timed loops. The store's searches then go through store::QueryDAO, while
// the reference queries go through Workspace::scan on the separate read-only handle `raw`. A
// search and its reference report a counter of the same name, so equal counters show that both
// found the same number of results and their times can be compared. The window benchmark has no
// reference query and reports no hit count.
const std::string kUser = "1001";
constexpr int kMembers = 80;
constexpr int kBusyPasses = 11347;  // 81 x (999 + 11347) = 1,000,026 records
// Name and code of member 79 run together, as add() receives them: "成员79" and "m79".
const std::string kAcross = "成员79m79";
// Member 3's name "成员3" and code "m3", followed by the "E" that begins the English name "Em3".
const std::string kInside = "成员3m3E";

// A private home with the generated file, made once for the whole run.
struct Workspace : benchsupport::BenchHome {
  // BenchHome has already opened the user's database when this body runs, so the employee table
  // can be filled here. An early return leaves `records` at 0 and `raw` null, and ready() then
  // skips every benchmark.
  Workspace() : BenchHome("search", kUser) {
    foundation::LanUtil::setUserlanguage("zh-Hans");
    if (!ok) return;

    std::vector<std::shared_ptr<store::Emp>> people;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // One transaction around the 81 inserts means one commit instead of 81.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* emp = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO employee(emp_id,emp_name,emp_code,emp_name_eng,emp_pinyin_all,emp_pinyin_simple) "
                       "VALUES(?,?,?,?,?,?)",
                       -1, &emp, nullptr);
    // Keeps the employee table and `people` in step: each call writes one row and appends the same
    // person to the list handed to the generator.
    auto add = [&](int id, int dept, const std::string& name, const std::string& code) {
      const auto py = foundation::ChineseToPinyin::pinyinForms(name);
      const std::string eng = "E" + code;
      // A statement that has been stepped must be reset before it takes new bindings; on the first
      // call this does nothing.
      sqlite3_reset(emp);
      sqlite3_bind_int(emp, 1, id);
      sqlite3_bind_text(emp, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(emp, 3, code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(emp, 4, eng.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(emp, 5, py.all.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(emp, 6, py.simple.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(emp);
      auto e = std::make_shared<store::Emp>();
      e->setEmpId(id);
      e->emp_dept = dept;
      e->setEmp_name(name);
      e->empCode = code;
      e->empNameEng = eng;
      people.push_back(e);
    };
    // This id equals kUser, so the signed-in user is one of the people. With the kMembers others
    // that makes the 81 members of each group.
    add(1001, 1, "管理员", "admin");
    for (int i = 0; i < kMembers; ++i) add(5000 + i, 1381, "成员" + std::to_string(i), "m" + std::to_string(i));
    // The statement is finalized before the close, because sqlite3_close refuses a connection that
    // still has one. The commit releases the write lock before the generator starts writing.
    sqlite3_finalize(emp);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    // 1381 is also the department given to the 80 members above. The two callbacks do nothing.
    auto report = store::CreateTestDataUtil::createTestData(people, {1000, 1381, kMembers, kBusyPasses},
                                                            {[](int) {}, [](std::string) {}});
    records = report.ok() ? report->records : 0;
    // The generator's log is copied back into the file before anything is
    // timed: a checkpoint still running would count against the first figure.
    benchsupport::checkpointFile(file);
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  }
  // Runs before ~BenchHome, so the read-only handle is closed and QueryDAO released before the
  // home folder is removed.
  ~Workspace() {
    sqlite3_close(raw);
    store::QueryDAO::releaseDatabase();
  }

  // Steps a reference query to its end; answers the rows.
  std::size_t scan(const char* sql, const std::vector<std::string>& values) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
    // SQLite numbers parameters from 1, so values[0] fills the first question mark.
    for (std::size_t i = 0; i < values.size(); ++i) {
      sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
    }
    std::size_t rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      // Fetching every column as text makes the reference pay for reading the row's contents, not
      // only for finding it; DoNotOptimize keeps the otherwise unused results from being dropped.
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
      ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
  }

  std::int64_t records = 0;
  sqlite3* raw = nullptr;
};

Workspace& workspace() {
  static auto* ws = new Workspace();
  return *ws;
}

// Callers must return at once on false, since the state is already marked as skipped.
bool ready(benchmark::State& state) {
  // A complete run gives 1,000,026 records, just over this limit, while a failed set-up leaves 0.
  if (workspace().records < 1000000) {
    state.SkipWithError("the generator did not make 1,000,000 records");
    return false;
  }
  state.counters["records"] = static_cast<double>(workspace().records);
  return true;
}

void BM_SearchAcrossConversations(benchmark::State& state) {
  if (!ready(state)) return;
  std::size_t hits = 0;
  for (auto _ : state) {
    auto found = store::QueryDAO::getDatabase().getConversationBySearchConvRecord(kAcross);
    // A null result counts as 0 hits; the counter shows the last iteration's value.
    hits = found ? found->size() : 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["conversations"] = static_cast<double>(hits);
}
BENCHMARK(BM_SearchAcrossConversations)->Unit(benchmark::kMillisecond);

void BM_ReferenceScanAcrossConversations(benchmark::State& state) {
  if (!ready(state)) return;
  std::size_t hits = 0;
  for (auto _ : state) {
    // Grouping gives one row per conversation, so the row count from scan() is the number of
    // conversations, not of messages. The pattern comes from the store's own helper and relies on
    // the backslash declared in ESCAPE.
    hits = workspace().scan(
        "SELECT conv_id, count(*), max(id) FROM conv_records WHERE msg_type = 0 AND msg_body LIKE ? ESCAPE '\\' "
        "GROUP BY conv_id",
        {store::likeContainsPattern(kAcross)});
  }
  state.counters["conversations"] = static_cast<double>(hits);
}
BENCHMARK(BM_ReferenceScanAcrossConversations)->Unit(benchmark::kMillisecond);

void BM_SearchInsideBusyConversation(benchmark::State& state) {
  if (!ready(state)) return;
  store::Conversation conv;
  conv.conv_id = "test999";
  conv.conv_type = 1;
  std::size_t hits = 0;
  for (auto _ : state) {
    auto found = store::QueryDAO::getDatabase().getSearchResultsByConversation(conv, kInside);
    hits = found ? found->size() : 0;
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_SearchInsideBusyConversation)->Unit(benchmark::kMillisecond);

void BM_ReferenceScanInsideBusyConversation(benchmark::State& state) {
  if (!ready(state)) return;
  std::size_t hits = 0;
  for (auto _ : state) {
    // Here each matching message is one row, so scan() returns the hits directly. The id settles
    // the order of messages with the same msg_time.
    hits = workspace().scan(
        "SELECT * FROM conv_records WHERE conv_id = ? AND msg_type = 0 AND msg_body LIKE ? ESCAPE '\\' "
        "ORDER BY msg_time DESC, id DESC",
        {"test999", store::likeContainsPattern(kInside)});
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_ReferenceScanInsideBusyConversation)->Unit(benchmark::kMillisecond);

void BM_WindowAroundALateHit(benchmark::State& state) {
  if (!ready(state)) return;
  store::Conversation conv;
  conv.conv_id = "test999";
  // The record must exist before its msgId is set below; it carries the message the window is
  // built around.
  conv.last_record = std::make_shared<store::ConvRecord>();
  sqlite3_stmt* stmt = nullptr;
  // The message is picked by position, not by text: OFFSET 20 skips the 20 newest and takes the
  // 21st. The lookup stays outside the timed loop.
  sqlite3_prepare_v2(workspace().raw,
                     "SELECT id FROM conv_records WHERE conv_id = 'test999' ORDER BY msg_time DESC, id DESC "
                     "LIMIT 1 OFFSET 20",
                     -1, &stmt, nullptr);
  if (sqlite3_step(stmt) == SQLITE_ROW) conv.last_record->msgId = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  for (auto _ : state) {
    auto window = store::QueryDAO::getDatabase().getConvRecordListByConversation(conv);
    benchmark::DoNotOptimize(window);
  }
}
BENCHMARK(BM_WindowAroundALateHit)->Unit(benchmark::kMillisecond);

}  // namespace
