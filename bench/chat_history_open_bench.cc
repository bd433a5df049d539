// BM_OpenHistoryAtHit: the history view opened at a hit in the middle of a
// conversation of 100,000 records, as the in-conversation search opens it
// (fields set, pushed, the window read around the hit, 20 rows laid out and
// the hit scrolled to the top), beside the statements the window needs,
// prepared once and stepped on the store's own connection: the ten records
// before the hit found on the (conv_id, msg_time) index, then the window's
// rows from the first of them on, by key (goal: at most 2 times).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>

#include "chat/history/chat_history_view.h"
#include "platform/runloop.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/conv_dao.h"
#include "store/conversation.h"
#include "store/msg_search.h"
#include "store_bench_support.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kHitIndex = 50000;
constexpr int kPartner = 2002;
const std::string kConv = std::to_string(kPartner);

// The conversation, its partner and `count` read records a second apart,
// written straight into the file in one transaction.
void prepareConversation(store::uVarloDAO& dao, int count) {
  dao.addConversation({platform::Dictionary{{"conv_id", kConv}, {"conv_type", 0}, {"conv_title", "Bob"}}});
  auto connection = dao.getDbHandle();
  store::DbConnection::Lock lock(*connection);
  sqlite3* db = lock.db();
  sqlite3_exec(db, "INSERT OR REPLACE INTO employee(emp_id,emp_name) VALUES(2002,'Bob')", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,"
                     "send_flag,origin_msg_id,read_notice_flag) VALUES(?,?,0,?,?,0,1,1,?,0)",
                     -1, &insert, nullptr);
  for (int i = 0; i < count; ++i) {
    const std::string body = "history message " + std::to_string(i);
    const std::string origin = std::to_string(7300000000000000000LL + i);
    sqlite3_bind_text(insert, 1, kConv.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, kPartner);
    sqlite3_bind_text(insert, 3, body.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, 1600000000 + i);
    sqlite3_bind_text(insert, 5, origin.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_OpenHistoryAtHit(benchmark::State& state) {
  benchsupport::BenchHome home("historyopen", "1001");
  if (!home.ok) {
    state.SkipWithError("database did not open");
    return;
  }
  (void)platform::ui::loadPinnedFonts();
  auto& dao = benchsupport::BenchHome::dao();
  prepareConversation(dao, kRecords);
  benchsupport::checkpointFile(home.file);
  auto connection = dao.getDbHandle();
  std::int32_t hitId = 0;
  sqlite3_stmt* start = nullptr;
  sqlite3_stmt* page = nullptr;
  {
    store::DbConnection::Lock lock(*connection);
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(lock.db(), "SELECT id FROM conv_records WHERE conv_id=? ORDER BY id LIMIT 1 OFFSET ?", -1, &find,
                       nullptr);
    sqlite3_bind_text(find, 1, kConv.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(find, 2, kHitIndex);
    if (sqlite3_step(find) == SQLITE_ROW) hitId = sqlite3_column_int(find, 0);
    sqlite3_finalize(find);
    // The raw reference: where the window starts (the tenth record before
    // the hit), then the window's rows from there, both by key.
    sqlite3_prepare_v2(lock.db(),
                       "SELECT msg_time, id FROM conv_records WHERE conv_id=?1 AND (msg_time, id) < "
                       "((SELECT msg_time FROM conv_records WHERE id=?2), ?2) ORDER BY msg_time DESC, id DESC "
                       "LIMIT 1 OFFSET 9",
                       -1, &start, nullptr);
    sqlite3_prepare_v2(lock.db(),
                       "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code, e.emp_logo, e.emp_sex, e.emp_status, "
                       "e.emp_login_type, c.conv_type FROM conv_records r LEFT JOIN employee e ON e.emp_id=r.emp_id "
                       "LEFT JOIN conversation c ON c.conv_id=r.conv_id WHERE r.conv_id=? AND (r.msg_time, r.id) >= (?, ?) "
                       "ORDER BY r.msg_time ASC, r.id ASC",
                       -1, &page, nullptr);
  }
  auto window = std::make_shared<platform::ui::Window>();
  window->makeKeyAndVisible();
  auto history = chat::ChatHistoryView::getTalkSession();
  double raw = 0;
  double storeWindow = 0;
  double opened = 0;
  std::size_t shown = 0;
  std::int32_t hitRow = 0;
  for (auto _ : state) {
    raw += benchsupport::millis([&] {
      store::DbConnection::Lock lock(*connection);
      sqlite3_bind_text(start, 1, kConv.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(start, 2, hitId);
      const bool found = sqlite3_step(start) == SQLITE_ROW;
      const std::string startTime = found ? reinterpret_cast<const char*>(sqlite3_column_text(start, 0)) : "";
      const std::int64_t startId = sqlite3_column_int64(start, 1);
      sqlite3_reset(start);
      sqlite3_bind_text(page, 1, kConv.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(page, 2, startTime.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(page, 3, startId);
      std::size_t bytes = 0;
      while (sqlite3_step(page) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(page); ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(page, c));
      }
      sqlite3_reset(page);
      benchmark::DoNotOptimize(bytes);
    });
    // The store's window alone, as the view asks for it.
    storeWindow += benchsupport::millis([&] {
      store::Conversation hit;
      hit.conv_id = kConv;
      hit.last_record = std::make_shared<store::ConvRecord>();
      hit.last_record->msgId = hitId;
      benchmark::DoNotOptimize(store::QueryDAO::getDatabase().getConvRecordListByConversation(hit));
    });
    auto nav = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    window->setRootViewController(nav);
    platform::ui::Window::layoutVisibleWindows();
    opened += benchsupport::millis([&] {
      chat::ChatHistoryView::openAtHit(*nav, kConv, "Bob", 0, hitId, false);
      platform::ui::Window::layoutVisibleWindows();
    });
    shown = history->convRecordArray.size();
    hitRow = history->searchHitRow();
    window->setRootViewController(nullptr);
    platform::RunLoop::main().runUntilIdle();
    history->resetForTesting();
  }
  sqlite3_finalize(start);
  sqlite3_finalize(page);
  if (shown != 20 || hitRow != 11) state.SkipWithError("the view did not show 20 rows with the hit in row 11");
  const double iterations = static_cast<double>(state.iterations());
  state.counters["raw_queries_ms"] = raw / iterations;
  state.counters["history_opened_ms"] = opened / iterations;
  state.counters["store_window_ms"] = storeWindow / iterations;
  state.counters["opened_over_raw"] = opened / raw;
}
BENCHMARK(BM_OpenHistoryAtHit)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
