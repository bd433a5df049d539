// The organisation store at company size: 100,000 employees in 5,000
// departments (one root, 50 divisions, 4,949 teams of about 20 people).
// Each figure is set beside a plain indexed SQL query on the same file as
// the reference (ratio 1.0 = no cost over the bare query):
//   - the sync of the whole organisation (departments with their derived
//     columns, links, counts, as the connection layer saves them) against
//     bare inserts of the rows it stored into twins of the three tables;
//   - loading the in-memory employee list against stepping the same join;
//   - a people search by pinyin prefix against an indexed range query on the
//     full spelling;
//   - one tree level (the teams of a division, the people of a team)
//     against the two indexed queries that read the same rows;
//   - the longest main-thread store read while the employee list loads in
//     the background, against one frame (16 ms).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/char_class.h"
#include "foundation/folder_layout.h"
#include "foundation/session_facts.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/home.h"
#include "store/conn_services.h"
#include "store/org_dao.h"
#include "store/org_memory.h"
#include "store/orgsync_save.h"
#include "store/uvarlo_dao.h"
#include "store_bench_support.h"
#include "store_raw_records.h"

namespace {

constexpr int kDepts = 5000;
constexpr int kDivisions = 50;
constexpr int kEmployees = 100000;
const std::string kUser = "1";

using benchsupport::millis;

// Department ids: 1 the root, 2..51 the divisions, 52..5000 the teams.
int divisionOf(int team) { return 2 + (team - 52) % kDivisions; }
int teamOf(int emp) { return 52 + emp % (kDepts - 51); }

// A two- or three-character name from common surnames and given names, so
// the spellings look like a real directory's.
std::string nameOf(int i) {
  static const char* kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴",
                                    "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
  static const char* kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                                 "勇", "艳", "杰", "娟", "涛", "明", "超", "秀", "霞", "平"};
  std::string name = kSurnames[i % 20];
  name += kGiven[(i / 20) % 20];
  if ((i / 400) % 2) name += kGiven[(i / 800) % 20];
  return name;
}

// A private home with the user's file, filled once through the store's own
// sync and shared by the read benchmarks.
struct Organisation : benchsupport::BenchHome {
  Organisation() : BenchHome("org", kUser) {
    auto& config = foundation::uVarloConfig::getConfig();
    config.setNeedCalculateDeptSubDept(true);
    config.setNeedCalculateDeptParentDept(true);
    config.setNeedCalculateDeptEmpCount(true);
    config.setNeedCreateDeptPinyinByDeptName(true);
    config.setNeedCreateEmpPinyinByEmpName(true);
    config.setNeedGetEmpSimplePinyinToMemory(true);
    config.setNeedGetEmpAllPinyinToMemory(true);
    config.setNeedGetDeptSubDeptToMemory(true);
    config.setNeedDisplayUserStatus(true);
    config.setSearchEmpByLetter(platform::Value(3));
    for (int id = 1; id <= kDepts; ++id) {
      const int parent = id == 1 ? 0 : id <= 1 + kDivisions ? 1 : divisionOf(id);
      depts.push_back(platform::Dictionary{{"dept_id", std::to_string(id)},
                                           {"dept_parent", std::to_string(parent)},
                                           {"dept_name", nameOf(id) + "部"},
                                           {"dept_sort", std::to_string(id)},
                                           {"update_type", 1}});
    }
    for (int i = 0; i < kEmployees; ++i) {
      store::EmpDeptDL l;
      l.empId = 100000 + i;
      l.deptId = teamOf(i);
      l.empCode = "e";
      l.empCode += std::to_string(100000 + i);
      l.empName = nameOf(i);
      l.empSort = i % 7;
      l.rankId = 1;
      links.push_back(std::move(l));
    }
    ok = ok && sync();
    if (ok) searchIndex(true);
  }
  ~Organisation() {
    store::OrgMemory::shared().clearEmployees();
    store::OrgMemory::shared().clearDepartments();
    org.reset();
  }

  // The two saves of the sync, each in its transaction with its derived
  // values, as the connection layer runs them.
  bool sync() { return store::orgsync::saveDepts(*org, depts) && store::orgsync::saveEmpDepts(*org, links); }

  // The reference of the search: an index on the full spelling (none while
  // a sync is timed, which rebuilds the store's own indexes only).
  void searchIndex(bool present) {
    sqlite3* raw = open();
    sqlite3_exec(raw,
                 present ? "CREATE INDEX IF NOT EXISTS bench_emp_pinyin_all ON employee(emp_pinyin_all)"
                         : "DROP INDEX IF EXISTS bench_emp_pinyin_all",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }

  // The sync timed on emptied tables, then its reference: the rows it
  // stored, inserted bare into twins of the three tables
  // (store_raw_records.h).
  void timedSync() {
    searchIndex(false);
    for (const char* table : {"emp_dept", "employee", "department"}) {
      dao().querySql(std::string("DELETE FROM ") + table);
    }
    benchsupport::checkpointFile(file);
    stepMs[0] = millis([&] { ok = store::orgsync::saveDepts(*org, depts); });
    if (ok) stepMs[1] = millis([&] { ok = store::orgsync::saveEmpDepts(*org, links); });
    syncMs = stepMs[0] + stepMs[1];
    if (!ok) return;
    const auto db = dao().getDbHandle();
    const benchsupport::RawOrganisation rows = benchsupport::snapshotOrganisation(*db);
    benchsupport::createRawOrganisation(*db, rows);
    benchsupport::checkpointFile(file);
    std::size_t inserted = 0;
    rawInsertMs = millis([&] { inserted = benchsupport::insertRawOrganisation(*db, rows); });
    benchsupport::dropRawOrganisation(*db);
    ok = inserted == rows.rows(0) + rows.rows(1) + rows.rows(2) && rows.rows(2) == static_cast<std::size_t>(kEmployees);
    searchIndex(true);
  }

  sqlite3* open() const {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    return raw;
  }

  std::vector<platform::Dictionary> depts;
  std::vector<store::EmpDeptDL> links;
  double syncMs = 0;
  double stepMs[2] = {};  // departments, links (each with its derived values)
  double rawInsertMs = 0;
  std::unique_ptr<store::OrgDAO> org = std::make_unique<store::OrgDAO>();
};

Organisation& organisation() {
  // Kept to the end (the store's singletons outlive main); its folder goes.
  static Organisation* o = new Organisation();
  static const benchsupport::RemoveAtExit folder(o->root);
  return *o;
}

// Steps a query to its end; answers the rows read.
int stepAll(sqlite3* raw, const char* sql, const std::function<void(sqlite3_stmt*)>& bind = {}) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
  if (bind) bind(stmt);
  int rows = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_text(stmt, 2));
    ++rows;
  }
  sqlite3_finalize(stmt);
  return rows;
}

void BM_SyncOrganisation(benchmark::State& state) {
  Organisation& o = organisation();
  for (auto _ : state) {
    if (o.ok) o.timedSync();
  }
  if (!o.ok) state.SkipWithError("the sync failed");
  state.counters["sync_ms"] = o.syncMs;
  state.counters["raw_inserts_ms"] = o.rawInsertMs;
  state.counters["sync_over_raw"] = o.syncMs / o.rawInsertMs;
  state.counters["depts_ms"] = o.stepMs[0];
  state.counters["links_ms"] = o.stepMs[1];
}
BENCHMARK(BM_SyncOrganisation)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadEmployeeList(benchmark::State& state) {
  Organisation& o = organisation();
  sqlite3* raw = o.open();
  double loadMs = 0;
  double rawMs = 0;
  std::size_t loaded = 0;
  for (auto _ : state) {
    store::OrgMemory::shared().clearEmployees();
    loadMs = millis([&] { o.org->getEmployeeList(); });
    loaded = store::OrgMemory::shared().employees()->list.size();
    rawMs = millis([&] {
      stepAll(raw,
              "SELECT e.emp_id, e.emp_status, e.emp_name, e.emp_name_eng, e.emp_sex, ed.dept_id, e.emp_code, "
              "e.emp_login_type, ed.emp_sort, d.display_flag, e.emp_pinyin_simple, e.emp_pinyin_all FROM emp_dept ed "
              "JOIN employee e ON e.emp_id = ed.emp_id JOIN department d ON d.dept_id = ed.dept_id "
              "ORDER BY ed.emp_sort DESC, e.emp_code");
    });
  }
  sqlite3_close(raw);
  if (loaded != static_cast<std::size_t>(kEmployees)) state.SkipWithError("people are missing");
  state.counters["load_ms"] = loadMs;
  state.counters["raw_query_ms"] = rawMs;
  state.counters["load_over_raw"] = loadMs / rawMs;
}
BENCHMARK(BM_LoadEmployeeList)->Iterations(3)->Unit(benchmark::kMillisecond);

// The employee list loaded on a background thread while the main thread
// keeps reading the store (one conversation row, as a screen opening reads
// it): the longest of those reads is what a tap waits for (goal: 16 ms, one
// frame, with a company twice the 50,000 people the goal names).
void BM_MainThreadReadDuringEmployeeLoad(benchmark::State& state) {
  Organisation& o = organisation();
  auto& dao = benchsupport::BenchHome::dao();
  double longest = 0;
  double loadMs = 0;
  std::size_t reads = 0;
  for (auto _ : state) {
    store::OrgMemory::shared().clearEmployees();
    std::atomic<bool> done{false};
    std::thread loader([&] {
      loadMs = millis([&] { o.org->getEmployeeList(); });
      done = true;
    });
    while (!done) {
      longest = std::max(longest, millis([&] {
        benchmark::DoNotOptimize(dao.querySql("SELECT conv_id FROM conversation LIMIT 1"));
      }));
      ++reads;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loader.join();
  }
  if (!store::OrgMemory::shared().employees() ||
      store::OrgMemory::shared().employees()->list.size() != static_cast<std::size_t>(kEmployees)) {
    state.SkipWithError("people are missing");
  }
  state.counters["load_ms"] = loadMs;
  state.counters["main_reads"] = static_cast<double>(reads);
  state.counters["longest_wait_ms"] = longest;
  state.counters["wait_over_16ms"] = longest / 16.0;
}
BENCHMARK(BM_MainThreadReadDuringEmployeeLoad)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SearchByPinyinPrefix(benchmark::State& state) {
  Organisation& o = organisation();
  if (!store::OrgMemory::shared().employees()) o.org->getEmployeeList();
  o.org->getAllDeptId();
  o.org->setLimitWhenSearchUser(true);
  sqlite3* raw = o.open();
  double searchMs = 0;
  double rawMs = 0;
  std::size_t hits = 0;
  int rawHits = 0;
  for (auto _ : state) {
    searchMs = millis([&] {
      hits = o.org->getEmpsByNameOrPinyin("zhangw", foundation::StringUtil::kSearchLetter).size();
    });
    rawMs = millis([&] {
      rawHits = stepAll(raw,
                        "SELECT e.emp_id, ed.dept_id, e.emp_name FROM employee e JOIN emp_dept ed "
                        "ON ed.emp_id = e.emp_id WHERE e.emp_pinyin_all >= 'zhangw' AND e.emp_pinyin_all < 'zhangx'");
    });
  }
  sqlite3_close(raw);
  if (hits == 0 || rawHits == 0) state.SkipWithError("nothing found");
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["raw_hits"] = rawHits;
  state.counters["search_ms"] = searchMs;
  state.counters["raw_query_ms"] = rawMs;
  state.counters["search_over_raw"] = searchMs / rawMs;
}
BENCHMARK(BM_SearchByPinyinPrefix)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_TreeLevel(benchmark::State& state) {
  Organisation& o = organisation();
  if (!store::OrgMemory::shared().employees()) o.org->getEmployeeList();
  sqlite3* raw = o.open();
  constexpr int kDivision = 7;
  constexpr int kTeam = 2000;
  double levelMs = 0;
  double rawMs = 0;
  std::size_t teams = 0;
  std::size_t people = 0;
  for (auto _ : state) {
    levelMs = millis([&] {
      teams = o.org->getLocalNextDeptInfoWithLevel(std::to_string(kDivision), 2).size();
      people = o.org->getEmpsByDeptID(kTeam, 3).size();
    });
    rawMs = millis([&] {
      stepAll(raw,
              "SELECT dept_id, dept_parent, dept_name, emp_count FROM department WHERE dept_parent = ? "
              "ORDER BY dept_sort",
              [](sqlite3_stmt* s) { sqlite3_bind_int(s, 1, kDivision); });
      stepAll(raw,
              "SELECT e.emp_id, e.emp_status, e.emp_name, e.emp_login_type FROM emp_dept ed JOIN employee e "
              "ON e.emp_id = ed.emp_id WHERE ed.dept_id = ? ORDER BY ed.emp_sort DESC, e.emp_code",
              [](sqlite3_stmt* s) { sqlite3_bind_int(s, 1, kTeam); });
    });
  }
  sqlite3_close(raw);
  if (teams == 0 || people == 0) state.SkipWithError("the level is empty");
  state.counters["teams"] = static_cast<double>(teams);
  state.counters["people"] = static_cast<double>(people);
  state.counters["level_ms"] = levelMs;
  state.counters["raw_query_ms"] = rawMs;
  state.counters["level_over_raw"] = levelMs / rawMs;
}
BENCHMARK(BM_TreeLevel)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
