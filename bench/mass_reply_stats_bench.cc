// Reply statistics of a mass message sent to 20 departments of a
// 10,000-person organisation (20 regions of 4 branches each under one head
// office; one person in ten a senior, the rest of rank 8 or 0) with 2,000
// replies, 1,000 of them unread: the recipients read and the others' tree
// filled, its top level, and every count the screens show (each tree
// department's unread, the others' number and unread, one department or
// several), beside raw SQL of the same joins on a connection of its own
// (scratch tables filled by INSERT … SELECT, one count per department). The
// goal is at most three times the raw statements.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "broadcast/mass_dao.h"
#include "broadcast/mass_reply_stat.h"
#include "store_bench_support.h"

namespace {

// The id 1001 is also written out in the SQL below, as the conversation's creator, the original
// message's sender and the person the raw joins leave out, so all of these change together. Staff
// ids start at 10000, so leaving 1001 out removes nobody here.
const std::string kMassBenchUser = "1001";
constexpr int kMassBenchPeople = 10000;
constexpr int kMassBenchRegions = 20;
constexpr int kMassBenchBranches = 4;
constexpr int kMassBenchReplies = 2000;
constexpr char kMassBenchConv[] = "bench-mass";

int regionId(int r) { return 100 + r; }
// Region 19, branch 3 gives 1193. Ids stay unique only while a region has at most ten branches,
// because the eleventh would take the next region's first id.
int branchId(int r, int b) { return 1000 + r * 10 + b; }

struct MassBenchWorkspace : benchsupport::BenchHome {
  MassBenchWorkspace() : BenchHome("massstats", kMassBenchUser) {
    if (!ok) return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 60000);
    // Everything goes into one transaction, which spares a commit per insert. sqlite3_exec stops
    // at the first error, so a failed statement leaves COMMIT unrun and closing the connection
    // rolls the rest back.
    std::string sql = "BEGIN;INSERT INTO department(dept_id,dept_name,dept_parent,dept_sort,sub_dept,dept_parent_dept) "
                      "VALUES(1,'head',0,1,'1','');";
    std::vector<int> leaves;
    for (int r = 0; r < kMassBenchRegions; ++r) {
      std::string sub = std::to_string(regionId(r));
      for (int b = 0; b < kMassBenchBranches; ++b) {
        sub += "," + std::to_string(branchId(r, b));
        leaves.push_back(branchId(r, b));
        sql += "INSERT INTO department(dept_id,dept_name,dept_parent,dept_sort,sub_dept,dept_parent_dept) VALUES(" +
               std::to_string(branchId(r, b)) + ",'b'," + std::to_string(regionId(r)) + "," + std::to_string(b) +
               ",'" + std::to_string(branchId(r, b)) + "','1," + std::to_string(regionId(r)) + "');";
      }
      // sub_dept lists the region itself and then its branches, such as 100,1000,1001,1002,1003,
      // while dept_parent_dept holds the ancestors from the top down.
      sql += "INSERT INTO department(dept_id,dept_name,dept_parent,dept_sort,sub_dept,dept_parent_dept) VALUES(" +
             std::to_string(regionId(r)) + ",'r',1," + std::to_string(r) + ",'" + sub + "','1');";
      // Only the 20 regions are stored as members; the branches, where all the staff sit, are
      // reached through them.
      sql += "INSERT INTO mass_conv_member(conv_id,member_type,member_id) VALUES('" + std::string(kMassBenchConv) +
             "',0," + std::to_string(regionId(r)) + ");";
    }
    for (int i = 0; i < kMassBenchPeople; ++i) {
      const int id = 10000 + i;
      // 10,000 people over 80 branches gives 125 in each.
      const int dept = leaves[static_cast<std::size_t>(i) % leaves.size()];
      // Ranks repeat every 10 people and branches every 80, so a branch holds a single rank. Eight
      // branches are therefore all seniors (1,000 people), and the other 72 hold the 9,000 of rank
      // 8 or 0.
      const int rank = i % 10 == 0 ? 3 : i % 10 == 1 ? 0 : 8;
      sql += "INSERT INTO employee(emp_id,emp_name,emp_code,emp_dept_id,emp_status,emp_pinyin) VALUES(" +
             std::to_string(id) + ",'p','c" + std::to_string(id) + "'," + std::to_string(dept) + "," +
             std::to_string(i % 3) + ",'p" + std::to_string(id) + "');INSERT INTO emp_dept(emp_id,dept_id,rank_id) VALUES(" +
             std::to_string(id) + "," + std::to_string(dept) + "," + std::to_string(rank) + ");";
    }
    sql += "INSERT INTO mass_conversation(conv_id,conv_title,create_emp_id,create_time,last_msg_id,emp_count) VALUES('" +
           std::string(kMassBenchConv) + "','t',1001,'1',1,10000);";
    sql += "INSERT INTO mass_conv_records(id,conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,send_flag,"
           "origin_msg_id,send_msg_id) VALUES(1,'" + std::string(kMassBenchConv) + "',1001,0,'hi','1',0,0,1,'1',0);";
    for (int i = 0; i < kMassBenchReplies; ++i) {
      // Steps of five give 2,000 different senders before the remainder wraps; more replies would
      // repeat people. Even i lands on a senior with read_flag 0, odd i on someone of rank 8 with
      // read_flag 1, so all 1,000 replies counted as unread come from the non-senior staff.
      const int from = 10000 + (i * 5) % kMassBenchPeople;
      sql += "INSERT INTO mass_conv_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,send_flag,"
             "origin_msg_id,is_set_redstate,send_msg_id) VALUES('" + std::string(kMassBenchConv) + "'," +
             std::to_string(from) + ",0,'ok','2'," + std::to_string(i % 2) + ",1,1,'r" + std::to_string(i) + "',1,1);";
    }
    sql += "COMMIT;";
    ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    benchsupport::checkpointFile(file);
  }
};

// Built on the first call and shared by both benchmarks, so the organisation is inserted once and
// outside the timed loops.
MassBenchWorkspace& massBenchWorkspace() {
  static auto* w = new MassBenchWorkspace();
  return *w;
}

// Fill, top level and every count through the statistics.
void BM_MassReplyStats(benchmark::State& state) {
  auto& w = massBenchWorkspace();
  if (!w.ok) {
    state.SkipWithError("the organisation was not stored");
    return;
  }
  std::int64_t checksum = 0;
  for (auto _ : state) {
    auto stat = broadcast::MassDAO::getDatabase().createTempDeptAndEmpByConvID(kMassBenchConv, 1);
    // "0" is the head office's dept_parent, so the walk starts from the top of the tree.
    std::vector<store::Dept> level = stat->getTempDeptInfoWithLevel("0", 0, false);
    std::int64_t sum = stat->getBelowThreeEmpNum() + stat->getUnReadNumByConvID() + (stat->isInTheSameDept() ? 1 : 0);
    // Every department of the tree, as the screens walk it.
    for (std::size_t i = 0; i < level.size(); ++i) {
      // Children are appended to the list being walked, which makes this a breadth-first pass that
      // ends once no department adds more. The loop goes by index because push_back may move the
      // elements.
      for (auto& d : stat->getTempDeptInfoWithLevel(std::to_string(level[i].dept_id), 1, false)) level.push_back(d);
      sum += stat->getUnReadNumByDeptId(std::to_string(level[i].dept_id));
    }
    checksum = sum + static_cast<std::int64_t>(level.size());
    benchmark::DoNotOptimize(checksum);
  }
  state.counters["checksum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_MassReplyStats)->Unit(benchmark::kMillisecond);

// The same joins as raw statements on a connection of their own.
void BM_MassReplyStatsRawSql(benchmark::State& state) {
  auto& w = massBenchWorkspace();
  if (!w.ok) {
    state.SkipWithError("the organisation was not stored");
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(w.file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(db, 60000);
  // Temporary tables are visible only to this connection. The primary keys let OR REPLACE and OR
  // IGNORE keep one row per person and per department.
  sqlite3_exec(db,
               "CREATE TEMP TABLE raw_emp(emp_id INTEGER PRIMARY KEY, emp_dept_id INTEGER);"
               "CREATE TEMP TABLE raw_dept(dept_id INTEGER PRIMARY KEY, dept_parent INTEGER, dept_sort INTEGER, "
               "sub_dept TEXT, dept_parent_dept TEXT);",
               nullptr, nullptr, nullptr);
  // The member departments' subtrees, as the statements bind them.
  std::string subtree;
  for (int r = 0; r < kMassBenchRegions; ++r) {
    subtree += (subtree.empty() ? "" : ",") + std::to_string(regionId(r));
    for (int b = 0; b < kMassBenchBranches; ++b) subtree += "," + std::to_string(branchId(r, b));
  }
  // Prepares the text anew on each call, so that cost is part of the timed round.
  auto rows = [db](const std::string& sql, const std::function<void(sqlite3_stmt*)>& each) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) each(stmt);
    sqlite3_finalize(stmt);
  };
  std::int64_t checksum = 0;
  for (auto _ : state) {
    std::int64_t sum = 0;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    rows("SELECT count(*) FROM emp_dept d JOIN employee e ON e.emp_id=d.emp_id WHERE d.dept_id IN (" + subtree +
             ") AND d.rank_id BETWEEN 1 AND 5",
         [&](sqlite3_stmt* s) { sum += sqlite3_column_int(s, 0); });
    // Rank 0 counts as non-senior, though it is below 5. The inserts must run in this order: 9,000
    // people, then their 72 branches, then the parents and grandparents of those, which adds 20
    // regions and the head office for 93 rows.
    sqlite3_exec(db,
                 ("DELETE FROM raw_emp; DELETE FROM raw_dept; INSERT OR REPLACE INTO raw_emp SELECT e.emp_id, "
                  "e.emp_dept_id FROM emp_dept d JOIN employee e ON e.emp_id=d.emp_id WHERE d.dept_id IN (" +
                  subtree + ") AND (d.rank_id>5 OR d.rank_id=0) AND d.emp_id<>1001; INSERT OR REPLACE INTO raw_dept "
                  "SELECT dept_id, dept_parent, dept_sort, '0', dept_parent_dept FROM department WHERE dept_id IN "
                  "(SELECT emp_dept_id FROM raw_emp); INSERT OR IGNORE INTO raw_dept SELECT dept_id, dept_parent, "
                  "dept_sort, '1', NULL FROM department WHERE dept_id IN (SELECT dept_parent FROM raw_dept) OR "
                  "dept_id IN (SELECT dept_parent FROM department WHERE dept_id IN (SELECT dept_parent FROM raw_dept))")
                     .c_str(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The extra 1 is added only when everyone shares one department; here there are 72, so this
    // adds 9,000.
    rows("SELECT count(*), count(DISTINCT emp_dept_id) FROM raw_emp", [&](sqlite3_stmt* s) {
      sum += sqlite3_column_int(s, 0) + (sqlite3_column_int(s, 1) == 1 ? 1 : 0);
    });
    rows("SELECT count(*) FROM mass_conv_records WHERE send_msg_id=1 AND read_flag=1 AND emp_id IN "
         "(SELECT emp_id FROM raw_emp)",
         [&](sqlite3_stmt* s) { sum += sqlite3_column_int(s, 0); });
    std::vector<int> depts;
    rows("SELECT dept_id FROM raw_dept ORDER BY dept_sort", [&](sqlite3_stmt* s) { depts.push_back(sqlite3_column_int(s, 0)); });
    sqlite3_stmt* count = nullptr;
    // The commas around both sides make whole ids match, so 1 is found in "1,100" but not inside
    // 100. Added regions and the head office have a null ancestor list and match only by their own
    // id.
    sqlite3_prepare_v2(db,
                       "SELECT count(*) FROM mass_conv_records WHERE send_msg_id=1 AND read_flag=1 AND emp_id IN "
                       "(SELECT emp_id FROM raw_emp WHERE emp_dept_id IN (SELECT dept_id FROM raw_dept WHERE "
                       "dept_id=?1 OR instr(','||dept_parent_dept||',', ','||?1||',')>0))",
                       -1, &count, nullptr);
    for (int d : depts) {
      sqlite3_bind_int(count, 1, d);
      if (sqlite3_step(count) == SQLITE_ROW) sum += sqlite3_column_int(count, 0);
      // A stepped statement must be reset before the next id can be bound.
      sqlite3_reset(count);
    }
    sqlite3_finalize(count);
    // The parts are 1,000 seniors, 9,000 others, 1,000 unread, 3,000 from the per-department
    // counts (each unread reply is met at branch, region and head office) and 93 departments,
    // 14,093 in all.
    checksum = sum + static_cast<std::int64_t>(depts.size());
    benchmark::DoNotOptimize(checksum);
  }
  sqlite3_close(db);
  state.counters["checksum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_MassReplyStatsRawSql)->Unit(benchmark::kMillisecond);

}  // namespace
