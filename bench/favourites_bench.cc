// A favourites page: 20 favourites at offset 5,000 of 10,000 (six in ten
// texts, two pictures, two files, every file on the device), read through
// the store (count, join with the sender, rows mapped to models with their
// file checks) beside the same join stepped on a raw SQLite connection.
// Goal: the store's page within 2x the raw query.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/store_bench_support.h"
#include "favourites/collection_conn.h"
#include "favourites/collection_dao.h"

namespace {

// Times one page read two ways over one seeded database: through CollectionDAO, and by stepping
// kPageSql on a separate read-only SQLite handle. Both benchmarks get their data from
// favouritesHome(), which seeds on first use and outside the timed loops. Each checks that the
// page is full, so a short result is reported as an error and not as a fast time.
constexpr int kRows = 10000;
// Row i has time 1600000000+i, so newest first, this offset skips rows 10000 to 5001 and the page
// starts at row 5000.
constexpr int kOffset = 5000;
constexpr const char* kPageSql =
    "SELECT a.*, b.emp_name AS emp_name, b.emp_name_eng AS emp_name_eng, b.emp_sex AS emp_sex, "
    "b.emp_code AS emp_code FROM collection a JOIN employee b ON a.collection_user = b.emp_id "
    "ORDER BY a.collection_time DESC LIMIT ? OFFSET ?";

struct Favourites : benchsupport::BenchHome {
  Favourites() : BenchHome("favourites", "1001") {
    auto& c = favourites::CollectionDAO::shareDatabase();
    ok = ok && c.initDatabase("1001");
    auto& d = dao();
    d.beginTransaction();
    // Ids 2001 to 2010, the same range as 2001+i%10 below. The page query is an inner join, so a
    // favourite whose sender is not here would drop out of the page.
    d.querySql(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<10) "
        "INSERT OR REPLACE INTO employee(emp_id, emp_name, emp_code, emp_sex) SELECT 2000+i, 'name '||i, 'code'||i, 1 FROM n");
    // There is no column list, so the values must follow the order of the table's columns. Row 3
    // becomes a picture, row 4 a file, rows 5, 6 and 7 texts.
    d.querySql(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
        "INSERT INTO collection SELECT i, CASE i%5 WHEN 3 THEN 1 WHEN 4 THEN 4 ELSE 0 END, 2001+i%10, "
        "CASE i%5 WHEN 3 THEN '[#pic'||i||'.jpg]' WHEN 4 THEN 'key'||i||'(~_<)a.pdf(~_<)100' ELSE 'text '||i END, "
        "1600000000+i, 1600000000+i, '', 'personal', 0, CASE i%5 WHEN 3 THEN 1 WHEN 4 THEN 4 ELSE 0 END FROM n",
        {kRows});
    d.commitTransaction();
    const std::string folder = favourites::CollectionUtil::newCollectFilePath();
    platform::createFolder(folder);
    for (int i = 1; i <= kRows; ++i) {
      // The names on disk differ from those in the rows: row 3 holds pic3.jpg but its file is
      // pic3.png, and row 4 holds key4 and a.pdf but its file is a_key4.pdf.
      if (i % 5 == 3) platform::atomicWrite(folder + "/pic" + std::to_string(i) + ".png", "p");
      if (i % 5 == 4) platform::atomicWrite(folder + "/a_key" + std::to_string(i) + ".pdf", "f");
    }
    benchsupport::checkpointFile(file);
  }
};

Favourites& favouritesHome() {
  static Favourites* f = new Favourites();  // one for the program
  return *f;
}

void BM_FavouritesPageThroughStore(benchmark::State& state) {
  auto& f = favouritesHome();
  // An error set before the loop makes it run no iterations.
  if (!f.ok) state.SkipWithError("no database");
  auto& c = favourites::CollectionDAO::shareDatabase();
  for (auto _ : state) {
    auto page = c.getCollectionData(kOffset);
    if (page.size() != favourites::kPageSize) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page);
  }
  // A fetch in progress means some file was not found on disk, so the timing would include more
  // than reading the page.
  if (favourites::CollectionConn::getConn().fetchesInProgress() != 0) state.SkipWithError("a file was missing");
}
BENCHMARK(BM_FavouritesPageThroughStore)->Unit(benchmark::kMicrosecond);

void BM_FavouritesPageRawQuery(benchmark::State& state) {
  auto& f = favouritesHome();
  sqlite3* db = nullptr;
  sqlite3_open_v2(f.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // Prepared afresh in each iteration, so parsing and planning count in the raw figure.
    sqlite3_prepare_v2(db, kPageSql, -1, &st, nullptr);
    sqlite3_bind_int(st, 1, favourites::kPageSize);
    sqlite3_bind_int(st, 2, kOffset);
    int rows = 0;
    std::int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      // Reads each column, as stepping alone would leave values unread; the sum gives the compiler
      // a result it must keep.
      for (int col = 0; col < sqlite3_column_count(st); ++col) {
        if (sqlite3_column_type(st, col) == SQLITE_TEXT) {
          sum += sqlite3_column_bytes(st, col);
        } else {
          sum += sqlite3_column_int64(st, col);
        }
      }
    }
    sqlite3_finalize(st);
    if (rows != favourites::kPageSize) state.SkipWithError("short page");
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_FavouritesPageRawQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
