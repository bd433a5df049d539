// The app-list merge: 1,000 apps, half of them already stored (changed) and
// half new, merged through the app store beside one prepared statement
// writing the same 1,000 rows in one transaction on a raw connection to the
// same file. Goal: the merge within 3x the raw write. Each round starts from
// the same 500 stored apps.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "apps/app_platform_dao.h"
#include "bench/store_bench_support.h"

namespace {

constexpr int kApps = 1000;
// Ids 1 to 500 are the stored half, 501 to 1000 the new half; appRecords and reset() both split on
// this number.
constexpr int kStored = kApps / 2;

// Ids run from 1 without gaps, and `name` goes only into appname, so "stored" and "merged" lists
// share ids and differ in their names. That makes the first half of a merge real changes.
std::vector<apps::APPListModel> appRecords(const char* name) {
  std::vector<apps::APPListModel> out;
  for (int i = 1; i <= kApps; ++i) {
    apps::APPListModel m;
    m.appid = i;
    m.updatetype = i <= kStored ? apps::kAppChanged : apps::kAppAdded;
    m.appname = std::string(name) + " " + std::to_string(i);
    m.apphomepage = "http://apps.example/" + std::to_string(i) + "/index.html";
    m.logopath = "http://apps.example/logo/" + std::to_string(i) + ".png";
    // Sort values repeat in the cycle 1, 2, 3, 4, 0, so many apps tie on the same position.
    m.sort = i % 5;
    m.apppics = {"http://apps.example/pic/" + std::to_string(i) + ".png"};
    out.push_back(std::move(m));
  }
  return out;
}

// The base class is constructed before reset() runs, so the store is opened on the bench's own
// home.
struct Store : benchsupport::BenchHome {
  Store() : BenchHome("app-store", "1001") { reset(); }
  // The 500 stored apps again, nothing else.
  void reset() {
    auto& a = apps::APPPlatformDOA::getDatabase();
    a.removeAllApp();
    std::vector<apps::APPListModel> stored = appRecords("stored");
    // Cuts the list to ids 1 to 500, which appRecords marked as changed.
    stored.resize(kStored);
    // The table has just been emptied, so these rows go in as additions, not as changes to rows
    // that no longer exist.
    for (auto& m : stored) m.updatetype = apps::kAppAdded;
    a.saveAPPListInfo(stored);
    // Part of reset(), so both benchmarks pay for it while their timing is paused.
    benchsupport::checkpointFile(file);
  }
};

Store& appStore() {
  // Both benchmarks share this store and its file. It is never deleted, so its destructor does not
  // run at exit.
  static Store* s = new Store();  // one for the program
  return *s;
}

void BM_MergeThroughStore(benchmark::State& state) {
  auto& s = appStore();
  if (!s.ok) state.SkipWithError("no database");
  const std::vector<apps::APPListModel> merged = appRecords("merged");
  auto& a = apps::APPPlatformDOA::getDatabase();
  for (auto _ : state) {
    // A merge leaves 1,000 rows behind; without the untimed reset the next round would find every
    // app already stored.
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
    a.saveAPPListInfo(merged);
  }
  // Checks the last round only: 500 changed plus 500 added apps must give 1,000 rows. Changes
  // stored as duplicates would give more, lost additions fewer.
  if (a.getAPPList().size() != kApps) state.SkipWithError("not merged");
}
BENCHMARK(BM_MergeThroughStore)->Unit(benchmark::kMillisecond);

void BM_RawPreparedWrite(benchmark::State& state) {
  auto& s = appStore();
  const std::vector<apps::APPListModel> merged = appRecords("merged");
  // A second connection to the file the store uses, so both benchmarks write to the same table.
  sqlite3* db = nullptr;
  sqlite3_open_v2(s.file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  // Waits up to 10 seconds for a lock held by another connection instead of failing at once.
  sqlite3_busy_timeout(db, 10000);
  for (auto _ : state) {
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
    // IMMEDIATE takes the write lock here, before the first insert. One transaction spans all
    // rows, so the commit cost is paid once per round, not 1,000 times.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Prepared inside the timed part, once per round, so its cost is spread over 1,000 rows.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT OR REPLACE INTO apps_list(appid,appname,appauthname,appauthpwd,appauthtype,apphomepage,"
                       "apppage1,apppage2,sort,update_time,updatetype,apptype,logopath,appicon,appvers,uptime,serverurl,"
                       "permission,cacheurl,isnew,appShowFlag,showflag,downloadFlag,appdesc,apppics) "
                       "VALUES(?,?,NULL,NULL,0,?,?,NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (const auto& m : merged) {
      // Parameters count from 1 and follow the column list, skipping the four columns with
      // literals (three NULL and one 0). The order of the binds is therefore fixed: 21 parameters
      // for 25 columns.
      int i = 1;
      sqlite3_bind_int(st, i++, m.appid);
      sqlite3_bind_text(st, i++, m.appname.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, i++, m.apphomepage.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, i++, m.apppage1.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, i++, m.sort);
      sqlite3_bind_int(st, i++, 1700000000);
      sqlite3_bind_int(st, i++, m.updatetype);
      sqlite3_bind_int(st, i++, m.apptype);
      sqlite3_bind_text(st, i++, m.logopath.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, i++, m.appicon.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, i++, m.appvers.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, i++, m.uptime.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, i++, m.serverurl.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, i++, m.permission);
      // A literal outlives the statement, so SQLite need not copy it as it does the
      // SQLITE_TRANSIENT texts.
      sqlite3_bind_text(st, i++, "[]", -1, SQLITE_STATIC);
      sqlite3_bind_int(st, i++, 1);
      sqlite3_bind_int(st, i++, 1);
      sqlite3_bind_int(st, i++, m.showflag);
      sqlite3_bind_int(st, i++, 0);
      sqlite3_bind_text(st, i++, m.appdesc.c_str(), -1, SQLITE_TRANSIENT);
      // The pictures are stored as JSON text, here an array of one string. front() needs a
      // non-empty list, which appRecords gives each app.
      const std::string pics = "[\"" + m.apppics.front() + "\"]";
      sqlite3_bind_text(st, i++, pics.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
      // Makes the statement ready for the next row; the old bindings stay until the next pass
      // overwrites all 21.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  // Each round has finalized its statement by now; sqlite3_close refuses to close a connection
  // that still has one.
  sqlite3_close(db);
}
BENCHMARK(BM_RawPreparedWrite)->Unit(benchmark::kMillisecond);

}  // namespace
