// Cost of the store's SQLite layer, each as a ratio measured in one run:
//   - inserting 100,000 message rows through the wrapper (statement cache,
//     bound values, the connection lock) against a raw prepared-statement
//     loop on the same file, both inside one transaction;
//   - the page codec: the same inserts and a cold full read on a keyed file
//     against a plain one.
// Counters: the milliseconds of each side and their ratio (1.0 = no cost).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <string>

#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/plist.h"
#include "store/kvr_sqlite.h"
#include "store_bench_support.h"

namespace {

constexpr int kRows = 100000;

// The message table as the per-user file has it; the raw loop writes an
// identical twin, so both sides start from an empty table in the same file.
std::string createTable(const std::string& table) {
  return "CREATE TABLE " + table +
         "(id INTEGER PRIMARY KEY, conv_id TEXT, emp_id INTEGER, msg_type INTEGER, msg_body TEXT, file_name TEXT, "
         "file_size TEXT, msg_time TEXT, read_flag INTEGER, msg_flag INTEGER, send_flag INTEGER, "
         "origin_msg_id TEXT, read_notice_flag INTEGER, is_set_redstate INTEGER, receipt_msg_flag INTEGER)";
}
std::string createIndex(const std::string& table) {
  return "CREATE UNIQUE INDEX " + table + "_index_2 ON " + table + "(emp_id, origin_msg_id)";
}
std::string insertInto(const std::string& table) {
  return "INSERT INTO " + table +
         "(conv_id, emp_id, msg_type, msg_body, msg_time, read_flag, msg_flag, send_flag, origin_msg_id, "
         "read_notice_flag, receipt_msg_flag) VALUES(?, ?, 0, ?, ?, 1, 1, 1, ?, 0, 0)";
}
const std::string kInsert = insertInto("conv_records");

// A private folder with a build bundle that carries the database key.
std::string makeWorkspace() { return benchsupport::makeBenchRoot("store", std::string("d928")); }

using benchsupport::millis;

std::string body(int i) { return "message body number " + std::to_string(i) + " with some text in it"; }

void insertThroughWrapper(store::KVRSqlite& sqlite, const std::shared_ptr<store::DbConnection>& db) {
  db->beginTransaction();
  for (int i = 0; i < kRows; ++i) {
    sqlite.operateSql(kInsert, db, nullptr,
                      {"1002", 1002, body(i), std::to_string(1700000000 + i), std::to_string(7000000000000000000LL + i)});
  }
  db->commitTransaction();
}

void BM_InsertWrapperVsRaw(benchmark::State& state) {
  const std::string root = makeWorkspace();
  const std::string file = platform::AppHome::documents() + "/same.sqlite";
  store::KVRSqlite sqlite;
  auto db = *sqlite.openSqliteDatabaseAtPath(file);
  for (const char* table : {"conv_records", "conv_records_raw"}) {
    sqlite.operateSql(createTable(table), db, nullptr);
    sqlite.operateSql(createIndex(table), db, nullptr);
  }
  const std::string rawInsert = insertInto("conv_records_raw");
  double rawMs = 0;
  double wrapperMs = 0;
  for (auto _ : state) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    rawMs = millis([&] {
      sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(raw, rawInsert.c_str(), -1, &stmt, nullptr);
      for (int i = 0; i < kRows; ++i) {
        const std::string b = body(i);
        const std::string time = std::to_string(1700000000 + i);
        const std::string origin = std::to_string(7000000000000000000LL + i);
        sqlite3_bind_text(stmt, 1, "1002", -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, 1002);
        sqlite3_bind_text(stmt, 3, b.c_str(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, time.c_str(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, origin.c_str(), static_cast<int>(origin.size()), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
      }
      sqlite3_finalize(stmt);
      sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_close(raw);
    wrapperMs = millis([&] { insertThroughWrapper(sqlite, db); });
  }
  store::Rows count;
  sqlite.operateSql("SELECT (SELECT count(*) FROM conv_records) + (SELECT count(*) FROM conv_records_raw) AS n", db,
                    &count);
  if (count.empty() || count[0].intForKey("n") != 2 * kRows) state.SkipWithError("rows are missing");
  db->close();
  platform::removeItem(root);
  state.counters["raw_ms"] = rawMs;
  state.counters["wrapper_ms"] = wrapperMs;
  state.counters["wrapper_over_raw"] = wrapperMs / rawMs;
}
BENCHMARK(BM_InsertWrapperVsRaw)->Iterations(1)->Unit(benchmark::kMillisecond);

// Inserts, then reads every page on a new connection (an empty page cache).
std::pair<double, double> insertAndRead(const std::string& file, bool keyed) {
  foundation::uVarloConfig::getConfig().setNeedEncryptDB(keyed);
  store::KVRSqlite sqlite;
  double insertMs = 0;
  {
    auto db = *sqlite.openSqliteDatabaseAtPath(file);
    sqlite.operateSql(createTable("conv_records"), db, nullptr);
    sqlite.operateSql(createIndex("conv_records"), db, nullptr);
    insertMs = millis([&] { insertThroughWrapper(sqlite, db); });
    db->close();
  }
  auto db = *sqlite.openSqliteDatabaseAtPath(file);
  store::Rows rows;
  const double readMs = millis([&] {
    sqlite.operateSql("SELECT count(*) AS n, sum(length(msg_body)) AS bytes FROM conv_records", db, &rows);
  });
  db->close();
  foundation::uVarloConfig::getConfig().setNeedEncryptDB(false);
  return {insertMs, !rows.empty() && rows[0].intForKey("n") == kRows ? readMs : -1};
}

void BM_CodecVsPlain(benchmark::State& state) {
  const std::string root = makeWorkspace();
  std::pair<double, double> plain;
  std::pair<double, double> keyed;
  for (auto _ : state) {
    plain = insertAndRead(platform::AppHome::documents() + "/plain.sqlite", false);
    keyed = insertAndRead(platform::AppHome::documents() + "/keyed.sqlite", true);
  }
  if (plain.second < 0 || keyed.second < 0) state.SkipWithError("rows are missing");
  platform::removeItem(root);
  state.counters["plain_insert_ms"] = plain.first;
  state.counters["keyed_insert_ms"] = keyed.first;
  state.counters["insert_keyed_over_plain"] = keyed.first / plain.first;
  state.counters["plain_read_ms"] = plain.second;
  state.counters["keyed_read_ms"] = keyed.second;
  state.counters["read_keyed_over_plain"] = keyed.second / plain.second;
}
BENCHMARK(BM_CodecVsPlain)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
