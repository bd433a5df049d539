// The chat screen's two costs that grow with a conversation:
//
// BM_OpenLongChat: a chat of 100,000 records opened as an opener opens it
// (fields set, pushed, its first page read and the table laid out with the
// newest rows built) beside the two statements it needs, prepared once and
// stepped on the store's own connection: the record count and the newest
// page of 10 (goal: at most 2 times).
//
// BM_PostedIntoOpenChat: 1,000 received messages of the open chat, each
// stored as the live road stores it (saveReceivedMsgs of one message) and
// then announced as CONVERSATION_NOTIFICATION 19, which the shown chat
// follows (the record read, appended, the table laid out and scrolled, the
// record marked read). The reference stores the same messages with no
// screen (goal: at most 3 times). Put TMPDIR on a real disk: the store's
// syncs are part of both sides.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>
#include <string>

#include "chat/talk_session_view_controller.h"
#include "connection/new_msg_notice.h"
#include "foundation/conn_events.h"
#include "foundation/notification_util.h"
#include "platform/runloop.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "store/conv_dao.h"
#include "store_bench_support.h"

namespace {

constexpr int kLongChat = 100000;
constexpr int kPosted = 1000;
constexpr int kPartner = 2002;
const std::string kConv = std::to_string(kPartner);

platform::Dictionary received(std::int64_t n) {
  return platform::Dictionary{{"conv_id", kConv},
                              {"emp_id", kPartner},
                              {"msg_type", 0},
                              {"msg_body", "message number " + std::to_string(n)},
                              {"msg_time", std::to_string(1700001000 + n)},
                              {"read_flag", 1},
                              {"msg_flag", 1},
                              {"send_flag", 1},
                              {"origin_msg_id", std::to_string(7200000000000000000LL + n)}};
}

// The conversation, its partner in the directory and `count` read records,
// written straight into the file in one transaction.
void prepareChat(store::uVarloDAO& dao, int count) {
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
    const std::string body = "stored message " + std::to_string(i);
    const std::string origin = std::to_string(7100000000000000000LL + i);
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

// The shared chat screen on a window, not yet showing anything.
struct ChatOnWindow {
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<chat::talkSessionViewController> talk = chat::talkSessionViewController::getTalkSession();
  ChatOnWindow() { window->makeKeyAndVisible(); }
  ~ChatOnWindow() { close(); }
  // As an opener opens the chat; answers when its records are laid out.
  void open() {
    talk->convId = kConv;
    talk->titleStr = "Bob";
    talk->talkType = chat::kTalkTypeSingle;
    talk->needUpdateTag = true;
    window->setRootViewController(std::make_shared<platform::ui::NavigationController>(talk));
    // The emptied table is drawn before the page is read, a moment later.
    while (talk->convRecordArray.empty()) platform::RunLoop::main().runUntilIdle();
    platform::ui::Window::layoutVisibleWindows();
  }
  void close() {
    window->setRootViewController(nullptr);
    platform::RunLoop::main().runUntilIdle();
    talk->resetForTesting();
  }
};

void BM_OpenLongChat(benchmark::State& state) {
  benchsupport::BenchHome home("chatopen", "1001");
  if (!home.ok) {
    state.SkipWithError("database did not open");
    return;
  }
  (void)platform::ui::loadPinnedFonts();
  auto& dao = benchsupport::BenchHome::dao();
  prepareChat(dao, kLongChat);
  benchsupport::checkpointFile(home.file);
  auto connection = dao.getDbHandle();
  sqlite3_stmt* count = nullptr;
  sqlite3_stmt* page = nullptr;
  {
    store::DbConnection::Lock lock(*connection);
    sqlite3_prepare_v2(lock.db(),
                       "SELECT count(*) FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id WHERE r.conv_id=?",
                       -1, &count, nullptr);
    sqlite3_prepare_v2(lock.db(),
                       "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code, e.emp_logo, e.emp_sex, e.emp_status, "
                       "e.emp_login_type, c.conv_type FROM conv_records r LEFT JOIN employee e ON e.emp_id=r.emp_id "
                       "JOIN conversation c ON c.conv_id=r.conv_id WHERE r.conv_id=? ORDER BY r.msg_time ASC, r.id ASC "
                       "LIMIT ? OFFSET ?",
                       -1, &page, nullptr);
  }
  ChatOnWindow chat;
  double raw = 0;
  double opened = 0;
  double firstPage = 0;
  std::size_t shown = 0;
  for (auto _ : state) {
    raw += benchsupport::millis([&] {
      store::DbConnection::Lock lock(*connection);
      sqlite3_bind_text(count, 1, kConv.c_str(), -1, SQLITE_STATIC);
      sqlite3_step(count);
      const int total = sqlite3_column_int(count, 0);
      sqlite3_reset(count);
      sqlite3_bind_text(page, 1, kConv.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(page, 2, 10);
      sqlite3_bind_int(page, 3, total - 10);
      std::size_t bytes = 0;
      while (sqlite3_step(page) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(page); ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(page, c));
      }
      sqlite3_reset(page);
      benchmark::DoNotOptimize(bytes);
    });
    opened += benchsupport::millis([&] { chat.open(); });
    shown = chat.talk->convRecordArray.size();
    // The first page alone, read again on the open chat.
    firstPage += benchsupport::millis([&] {
      chat.talk->messageTable().getRecordsByConvId();
      platform::ui::Window::layoutVisibleWindows();
    });
    chat.close();
  }
  sqlite3_finalize(count);
  sqlite3_finalize(page);
  if (shown != 10) state.SkipWithError("the chat did not show its newest 10 records");
  const double iterations = static_cast<double>(state.iterations());
  state.counters["raw_queries_ms"] = raw / iterations;
  state.counters["chat_opened_ms"] = opened / iterations;
  state.counters["opened_over_raw"] = opened / raw;
  state.counters["first_page_ms"] = firstPage / iterations;
}
BENCHMARK(BM_OpenLongChat)->Iterations(20)->Unit(benchmark::kMillisecond);

// Stores messages n .. n + kPosted - 1 as the live road does, announcing each
// to the open chat when `announce`.
void postRound(store::uVarloDAO& dao, std::int64_t first, bool announce) {
  for (std::int64_t n = first; n < first + kPosted; ++n) {
    const auto result = dao.saveReceivedMsgs({received(n)});
    if (announce && !result.msgIds.empty() && result.msgIds.front() != 0) {
      auto notice = std::make_shared<const connection::NewMsgNotice>(
          connection::NewMsgNotice::chat(std::to_string(result.msgIds.front()), kConv));
      foundation::NotificationUtil::getUtil().sendNotificationWithName(
          foundation::CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(foundation::kNewMessage),
          platform::Dictionary{{"msg_notice", platform::Value::object(std::move(notice))}});
      platform::ui::Window::layoutVisibleWindows();
    }
    platform::RunLoop::main().runUntilIdle();
  }
}

void BM_PostedIntoOpenChat(benchmark::State& state) {
  benchsupport::BenchHome home("chatposted", "1001");
  if (!home.ok) {
    state.SkipWithError("database did not open");
    return;
  }
  (void)platform::ui::loadPinnedFonts();
  auto& dao = benchsupport::BenchHome::dao();
  prepareChat(dao, 20);
  auto connection = dao.getDbHandle();
  ChatOnWindow chat;
  benchsupport::Measured alone;
  benchsupport::Measured shown;
  std::int64_t next = 0;
  std::size_t appended = 0;
  for (auto _ : state) {
    chat.close();
    alone += benchsupport::fromEmptyLog(*connection, [&] { postRound(dao, next, false); });
    next += kPosted;
    chat.open();
    const std::size_t before = chat.talk->convRecordArray.size();
    shown += benchsupport::fromEmptyLog(*connection, [&] { postRound(dao, next, true); });
    next += kPosted;
    appended += chat.talk->convRecordArray.size() - before;
  }
  const double iterations = static_cast<double>(state.iterations());
  if (appended != static_cast<std::size_t>(kPosted) * state.iterations()) {
    state.SkipWithError("the open chat did not append every message");
  }
  state.counters["stored_alone_ms"] = alone.ms / iterations;
  state.counters["with_open_chat_ms"] = shown.ms / iterations;
  state.counters["chat_over_alone"] = shown.ms / alone.ms;
  state.counters["syncs_alone"] = static_cast<double>(alone.syncs) / iterations;
  state.counters["syncs_with_chat"] = static_cast<double>(shown.syncs) / iterations;
}
BENCHMARK(BM_PostedIntoOpenChat)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
