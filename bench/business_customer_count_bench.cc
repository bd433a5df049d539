// The customer-count page's first screen (the days, every day's row count,
// the first day's thirteen visible rows with their upload states, and the
// header's total) from 30 days × 24 hour slots, through the store as the page
// reads it (one open and close per call), beside the same statements on one
// open connection. The ratio is what the per-call open costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/testsupport/scoped_home.h"
#include "subapps/business/storetasks/customercount/zive_store.h"

namespace {

using business::kZiveTable;
using business::Zive_SQLite;

constexpr int kDays = 30;
constexpr int kSlots = 24;
constexpr int kVisibleRows = 13;

std::string day(int d) {
  char text[16];
  std::snprintf(text, sizeof text, "2018-07-%02d", d + 1);
  return text;
}

std::string slot(int h) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:00", h);
  return text;
}

void seed() {
  Zive_SQLite& store = Zive_SQLite::shareInstance();
  store.createScanTable(kZiveTable);
  for (int d = 0; d < kDays; ++d) {
    for (int h = 0; h < kSlots; ++h) {
      store.insertScanIntoTable(kZiveTable, day(d), slot(h), std::to_string(h + 1), "1", h % 2 ? "1" : "0");
    }
  }
}

void BM_FirstScreenThroughTheStore(benchmark::State& state) {
  platform::ScopedTestHome home;
  seed();
  Zive_SQLite& store = Zive_SQLite::shareInstance();
  for (auto _ : state) {
    const auto days = store.selectDateFromTable(kZiveTable);
    std::size_t rows = 0;
    for (const auto& d : days) rows += store.selectInfoFromTable(kZiveTable, d).size();
    for (int r = 0; r < kVisibleRows; ++r) {
      const auto dayRows = store.selectInfoFromTable(kZiveTable, days[0]);
      benchmark::DoNotOptimize(store.selectisPushFromTable(kZiveTable, days[0], dayRows[r].stringForKey("_times")));
    }
    benchmark::DoNotOptimize(store.selectCountFromTable(kZiveTable, days[0]));
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_FirstScreenThroughTheStore)->Unit(benchmark::kMillisecond);

// The same statements, prepared on one connection kept open.
void BM_FirstScreenOnOneConnection(benchmark::State& state) {
  platform::ScopedTestHome home;
  seed();
  sqlite3* db = nullptr;
  sqlite3_open_v2(Zive_SQLite::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  auto run = [db](const char* sql, std::vector<std::string> values) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    for (std::size_t i = 0; i < values.size(); ++i) {
      sqlite3_bind_text(stmt, static_cast<int>(i) + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
    }
    int n = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++n;
    sqlite3_finalize(stmt);
    return n;
  };
  for (auto _ : state) {
    int rows = run("select _dates from \"Zive\" group by _dates", {});
    for (int d = 0; d < kDays; ++d) rows += run("select * from \"Zive\" where _dates = ?", {day(d)});
    for (int r = 0; r < kVisibleRows; ++r) {
      rows += run("select * from \"Zive\" where _dates = ?", {day(0)});
      rows += run("select * from \"Zive\" where _dates = ? and _times = ?", {day(0), slot(r)});
    }
    rows += run("select max(_counts) from \"Zive\" where _dates = ?", {day(0)});
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_close_v2(db);
}
BENCHMARK(BM_FirstScreenOnOneConnection)->Unit(benchmark::kMillisecond);

}  // namespace
