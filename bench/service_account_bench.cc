// A service account's chat page: 10 messages from an account holding 10,000
// (every tenth a news message of three articles), read through the store
// (rows mapped to records and messages with their articles) beside the same
// page query stepped on a raw SQLite connection, and the account chat's first
// page (count, page, records prepared for display, the time rule). Goal: the
// store's page and the chat's first page each within 2x the raw query.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "apps/ps/ps_msg_dtl_view_controller.h"
#include "apps/public_service_dao.h"
#include "bench/store_bench_support.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kAccount = 30;
constexpr int kPage = 10;
constexpr int kLastPage = kMessages - kPage;
constexpr const char* kPageSql =
    "SELECT * FROM public_service_message WHERE service_id=? ORDER BY msg_time, msg_id LIMIT ? OFFSET ?";

struct Account : benchsupport::BenchHome {
  Account() : BenchHome("service-account", "1001") {
    apps::ServiceModel s;
    s.serviceId = kAccount;
    s.serviceName = "bench";
    s.serviceType = apps::kServiceTypeOwnEntry;
    apps::PublicServiceDAO::getDatabase()->addOneService(s);
    auto& d = dao();
    d.beginTransaction();
    d.querySql(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
        "INSERT INTO public_service_message SELECT i,?,1400000000+i,'message '||i,'','',"
        "CASE WHEN i%10=0 THEN 1 ELSE 0 END,1,1,0,0,0 FROM n",
        {kMessages, kAccount});
    d.querySql(
        "INSERT INTO public_service_message_detail(service_msg_id,msg_body,msg_url,msg_link) "
        "SELECT m.msg_id,'title '||k.k,'http://p/'||k.k,'http://l/'||k.k FROM public_service_message m, "
        "(SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) k WHERE m.msg_type=1 ORDER BY m.msg_id, k.k");
    d.commitTransaction();
    benchsupport::checkpointFile(file);
  }
};

Account& account() {
  static Account* a = new Account();  // one for the program
  return *a;
}

void BM_AccountPageThroughStore(benchmark::State& state) {
  auto& a = account();
  if (!a.ok) state.SkipWithError("no database");
  auto store = apps::PublicServiceDAO::getDatabase();
  for (auto _ : state) {
    auto page = store->getServiceMessageByServiceId(kAccount, kPage, kLastPage);
    if (page.size() != kPage) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_AccountPageThroughStore)->Unit(benchmark::kMicrosecond);

void BM_AccountChatFirstPage(benchmark::State& state) {
  auto& a = account();
  if (!a.ok) state.SkipWithError("no database");
  auto screen = apps::PSMsgDtlViewController::getPSMsgDtlViewController();
  auto service = apps::PublicServiceDAO::getDatabase()->getServiceByServiceId(kAccount);
  if (!service) state.SkipWithError("no account");
  screen->serviceModel = *service;
  for (auto _ : state) {
    screen->getPsMsgDtl();
    if (screen->msgList().size() != kPage) state.SkipWithError("short page");
    benchmark::DoNotOptimize(screen->msgList().data());
  }
}
BENCHMARK(BM_AccountChatFirstPage)->Unit(benchmark::kMicrosecond);

void BM_AccountPageRawQuery(benchmark::State& state) {
  auto& a = account();
  sqlite3* db = nullptr;
  sqlite3_open_v2(a.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kPageSql, -1, &st, nullptr);
    sqlite3_bind_int(st, 1, kAccount);
    sqlite3_bind_int(st, 2, kPage);
    sqlite3_bind_int(st, 3, kLastPage);
    int rows = 0;
    std::int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
          sum += sqlite3_column_bytes(st, c);
        } else {
          sum += sqlite3_column_int64(st, c);
        }
      }
    }
    sqlite3_finalize(st);
    if (rows != kPage) state.SkipWithError("short page");
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_AccountPageRawQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
