// The chat screen's two costs that grow with a conversation:
//
// BM_OpenLongChat/N: a chat of N records (10, 10,000, 100,000, 1,000,000, all
// in one file built once; the 10-record chat has nothing older, so its open
// is the screen's own cost) opened as an opener opens it (fields set, pushed),
// timed up to its first screen: the turn that reads the newest page ends
// and the table is laid out with those rows built (the layout pass the page
// asked for, run at once). chat_opened_ms is that wall time; it includes the
// chat's deliberate 0.001 s between drawing the emptied table and reading
// the page, during which nothing is due (the loop waits in a spin, not in
// a sleep). open_work_ms is the same less that wait: what the main thread
// did. after_first_screen_ms is what the main loop then runs until idle
// (the work the chat leaves for later turns: the next older page read
// ahead), timed apart and not in chat_opened_ms. first_page_ms is the
// first page read again on the open chat and laid out. Beside them the
// indexed newest-first page of the same 10 rows, prepared once and stepped
// on the store's own connection (goal: the first screen at most 2 times the
// query, and flat from 10,000 to 1,000,000); store_page_over_raw is the
// store's page alone (ConvDAO::getConvRecordPage). One untimed open comes
// first (warm_open_ms: the process's first also builds the screen's
// views, once per process), so the first run does not carry it.
//
// BM_HistoryPageOfLongChat/N: the open chat's next older page of 10 (read,
// put above the rows, laid out), page after page, beside the indexed page
// of the 10 records before the oldest shown one (goal: at most 2 times).
// Between pages, untimed, the main loop runs until idle, the chat's
// measuring queue finishes and the main loop runs what that left, as they
// do in the half second before a pull's page, and the table is scrolled to
// its top and laid out, where the user pulls from.
//
// BM_PostedIntoOpenChat: 1,000 received messages of the open chat, each
// stored as the live road stores it (saveReceivedMsgs of one message, on the
// work queue's thread) and then announced to the main thread as
// CONVERSATION_NOTIFICATION 19 and waited for, while the main thread runs its
// loop. Three sides, each on the same thread with the same messages:
//   with_open_chat: the chat shows the conversation and follows the
//     announcements (the record read, appended, the table laid out and
//     scrolled);
//   no_chat: the same road with no chat open (stored and announced, the
//     same wait for the main thread; whatever listens then still listens);
//   store_only: stored, announced to no one.
// chat_over_no_chat is the goal's ratio (at most 1.2 times);
// chat_over_store_only also counts the road's own hand-over. The main
// thread's and the work thread's processor times are counted apart. Put
// TMPDIR on a real disk: the store's syncs are part of every side.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "chat/chat_message_table.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/new_msg_notice.h"
#include "foundation/conn_events.h"
#include "foundation/notification_util.h"
#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "store/conv_dao.h"
#include "store_bench_support.h"

namespace {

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

// The conversation `convId` of partner `partner`, its partner in the
// directory and `count` read records, written straight into the file in one
// transaction.
void prepareChat(store::uVarloDAO& dao, int count, const std::string& convId = kConv, int partner = kPartner) {
  dao.addConversation({platform::Dictionary{{"conv_id", convId}, {"conv_type", 0}, {"conv_title", "Bob"}}});
  auto connection = dao.getDbHandle();
  store::DbConnection::Lock lock(*connection);
  sqlite3* db = lock.db();
  const std::string employee =
      "INSERT OR REPLACE INTO employee(emp_id,emp_name) VALUES(" + std::to_string(partner) + ",'Bob')";
  sqlite3_exec(db, employee.c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,"
                     "send_flag,origin_msg_id,read_notice_flag) VALUES(?,?,0,?,?,0,1,1,?,0)",
                     -1, &insert, nullptr);
  const std::int64_t firstOrigin = 7100000000000000000LL + std::int64_t{partner} * 10000000;
  for (int i = 0; i < count; ++i) {
    const std::string body = "stored message " + std::to_string(i);
    const std::string origin = std::to_string(firstOrigin + i);
    sqlite3_bind_text(insert, 1, convId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, partner);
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
  // Milliseconds of one open up to its first screen, the idle wait in it,
  // and the main loop's turns after it until idle.
  struct OpenTimes {
    double firstScreen = 0;
    double idle = 0;
    double after = 0;
  };
  // As an opener opens the chat, then the main loop until idle. A task that
  // posts itself again every turn watches for the newest rows: in the turn
  // after the one that read them (before the layout pass that read posted)
  // it lays the windows out and notes the first screen. While nothing else
  // is due it waits, in a spin, for the next due item, counted as idle.
  OpenTimes open(const std::string& convId = kConv) {
    talk->convId = convId;
    talk->titleStr = "Bob";
    talk->talkType = chat::kTalkTypeSingle;
    talk->needUpdateTag = true;
    OpenTimes times;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&start] {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    window->setRootViewController(std::make_shared<platform::ui::NavigationController>(talk));
    auto& loop = platform::RunLoop::main();
    bool shown = false;
    std::function<void()> watch = [&] {
      if (!talk->convRecordArray.empty()) {
        platform::ui::Window::layoutVisibleWindows();
        times.firstScreen = since();
        shown = true;
        return;
      }
      const double due = loop.nextDueTime();
      if (due - platform::monotonicNow() > 1.0) return;  // no page coming: the caller reports it
      const double waitFrom = since();
      while (platform::monotonicNow() < due) {
      }
      times.idle += since() - waitFrom;
      loop.post(watch);
    };
    loop.post(watch);
    loop.runUntilIdle();
    if (shown) times.after = since() - times.firstScreen;
    return times;
  }
  void close() {
    window->setRootViewController(nullptr);
    platform::RunLoop::main().runUntilIdle();
    talk->resetForTesting();
  }
};

// One file of three long chats, built once for the program: the records of
// every chat share the one table and its indexes, as on a phone.
struct LongChats {
  benchsupport::BenchHome home{"chatopen", "1001"};
  LongChats() {
    if (!home.ok) return;
    platform::AppHome::setBundleRoot(benchsupport::sourceBundle());  // the client's own pictures
    (void)platform::ui::loadPinnedFonts();
    for (int n : {10, 10000, 100000, 1000000}) prepareChat(benchsupport::BenchHome::dao(), n, convOf(n), partnerOf(n));
    benchsupport::checkpointFile(home.file);
  }
  static int partnerOf(int records) {
    return records == 10 ? 3000 : records == 10000 ? 3001 : records == 100000 ? 3002 : 3003;
  }
  static std::string convOf(int records) { return std::to_string(partnerOf(records)); }
};
std::unique_ptr<LongChats>& longChatsSlot() {
  static std::unique_ptr<LongChats> chats;
  return chats;
}
std::unique_ptr<LongChats>& longChats() {
  auto& chats = longChatsSlot();
  if (!chats) chats = std::make_unique<LongChats>();
  return chats;
}

// The indexed page: the conversation's 10 newest records before (msg_time,
// id), newest first, with the rows the chat joins; stepped and read whole.
struct RawPage {
  sqlite3_stmt* stmt = nullptr;
  explicit RawPage(store::DbConnection& connection) {
    store::DbConnection::Lock lock(connection);
    sqlite3_prepare_v2(lock.db(),
                       "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code, e.emp_logo, e.emp_sex, e.emp_status, "
                       "e.emp_login_type, c.conv_type FROM conv_records r LEFT JOIN employee e ON e.emp_id=r.emp_id "
                       "JOIN conversation c ON c.conv_id=r.conv_id WHERE r.conv_id=?1 AND (r.msg_time, r.id) < (?2, ?3) "
                       "ORDER BY r.msg_time DESC, r.id DESC LIMIT 10",
                       -1, &stmt, nullptr);
  }
  ~RawPage() { sqlite3_finalize(stmt); }
  double run(store::DbConnection& connection, const std::string& convId, const std::string& time, std::int64_t id) {
    return benchsupport::millis([&] {
      store::DbConnection::Lock lock(connection);
      sqlite3_bind_text(stmt, 1, convId.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 2, time.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(stmt, 3, id);
      std::size_t bytes = 0;
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
      }
      sqlite3_reset(stmt);
      benchmark::DoNotOptimize(bytes);
    });
  }
};

// The long chat of the benchmark's argument; none when the file is missing.
std::optional<std::string> longChatOf(benchmark::State& state) {
  if (!longChats()->home.ok) {
    state.SkipWithError("database did not open");
    return std::nullopt;
  }
  return LongChats::convOf(static_cast<int>(state.range(0)));
}

void BM_OpenLongChat(benchmark::State& state) {
  const auto chatId = longChatOf(state);
  if (!chatId) return;
  const std::string& convId = *chatId;
  auto connection = benchsupport::BenchHome::dao().getDbHandle();
  RawPage raw(*connection);
  ChatOnWindow chat;
  const ChatOnWindow::OpenTimes warm = chat.open(convId);
  chat.close();
  double rawMs = 0;
  double storePage = 0;
  double opened = 0;
  double idle = 0;
  double after = 0;
  double firstPage = 0;
  std::size_t shown = 0;
  for (auto _ : state) {
    rawMs += raw.run(*connection, convId, "9999999999", INT64_MAX);
    // The store's page alone, as the chat asks for it.
    storePage += benchsupport::millis(
        [&] { benchmark::DoNotOptimize(benchsupport::BenchHome::dao().getConvRecordPage(convId, nullptr, 10)); });
    const ChatOnWindow::OpenTimes times = chat.open(convId);
    opened += times.firstScreen;
    idle += times.idle;
    after += times.after;
    shown = chat.talk->convRecordArray.size();
    // The first page alone, read again on the open chat.
    firstPage += benchsupport::millis([&] {
      chat.talk->messageTable().getRecordsByConvId();
      platform::ui::Window::layoutVisibleWindows();
    });
    chat.close();
  }
  if (shown != 10 || warm.firstScreen == 0) state.SkipWithError("the chat did not show its newest 10 records");
  const double iterations = static_cast<double>(state.iterations());
  state.counters["raw_page_ms"] = rawMs / iterations;
  state.counters["chat_opened_ms"] = opened / iterations;
  state.counters["open_work_ms"] = (opened - idle) / iterations;
  state.counters["after_first_screen_ms"] = after / iterations;
  state.counters["warm_open_ms"] = warm.firstScreen + warm.after;
  state.counters["first_page_ms"] = firstPage / iterations;
  state.counters["opened_over_raw"] = opened / rawMs;
  state.counters["open_work_over_raw"] = (opened - idle) / rawMs;
  state.counters["first_page_over_raw"] = firstPage / rawMs;
  state.counters["store_page_over_raw"] = storePage / rawMs;
}
BENCHMARK(BM_OpenLongChat)->Arg(10)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_HistoryPageOfLongChat(benchmark::State& state) {
  const auto chatId = longChatOf(state);
  if (!chatId) return;
  const std::string& convId = *chatId;
  auto connection = benchsupport::BenchHome::dao().getDbHandle();
  RawPage raw(*connection);
  ChatOnWindow chat;
  chat.open(convId);
  double rawMs = 0;
  double storePage = 0;
  double paged = 0;
  std::size_t added = 0;
  for (auto _ : state) {
    const store::ConvRecord& oldest = *chat.talk->convRecordArray.front();
    rawMs += raw.run(*connection, convId, oldest.msg_time, oldest.msgId);
    storePage += benchsupport::millis(
        [&] { benchmark::DoNotOptimize(benchsupport::BenchHome::dao().getConvRecordPage(convId, &oldest, 10)); });
    const std::size_t before = chat.talk->convRecordArray.size();
    // A pull starts at the top of the rows (untimed): the rows shown there
    // have their cells.
    chat.talk->chatTableView->setContentOffset(platform::ui::Point(0, 0));
    platform::ui::Window::layoutVisibleWindows();
    paged += benchsupport::millis([&] {
      chat.talk->messageTable().getHistoryRecord();
      platform::ui::Window::layoutVisibleWindows();
    });
    added += chat.talk->convRecordArray.size() - before;
    // The next pull's page comes half a second later at the soonest: what
    // the page left for later turns and queues runs first (untimed).
    platform::RunLoop::main().runUntilIdle();
    chat::talkSessionUtil::waitForPremeasures();
    platform::RunLoop::main().runUntilIdle();
  }
  if (added != 10 * static_cast<std::size_t>(state.iterations())) state.SkipWithError("a page was not 10 records");
  const double iterations = static_cast<double>(state.iterations());
  state.counters["raw_page_ms"] = rawMs / iterations;
  state.counters["history_page_ms"] = paged / iterations;
  state.counters["page_over_raw"] = paged / rawMs;
  state.counters["store_page_over_raw"] = storePage / rawMs;
}
BENCHMARK(BM_HistoryPageOfLongChat)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMillisecond);

// Stores messages first .. first + kPosted - 1 as the live road does: each
// saved on the work queue's thread (saveReceivedMsgs of one message) and,
// when `announce`, handed to the main thread as CONVERSATION_NOTIFICATION 19
// and waited for, while the main thread runs its loop (its layout passes
// included) until the last one is stored. Answers the work thread's
// processor time.
double postRound(store::uVarloDAO& dao, platform::DispatchQueue& work, std::int64_t first, bool announce) {
  double workCpu = 0;
  work.async([&dao, &workCpu, first, announce] {
    const double cpuStart = benchsupport::threadCpuMillis();
    for (std::int64_t n = first; n < first + kPosted; ++n) {
      const auto result = dao.saveReceivedMsgs({received(n)});
      if (announce && !result.msgIds.empty() && result.msgIds.front() != 0) {
        auto notice = std::make_shared<const connection::NewMsgNotice>(
            connection::NewMsgNotice::chat(std::to_string(result.msgIds.front()), kConv));
        foundation::NotificationUtil::getUtil().sendNotificationsOnMainThread({foundation::NotificationUtil::handOverOf(
            foundation::CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(foundation::kNewMessage),
            platform::Dictionary{{"msg_notice", platform::Value::object(std::move(notice))}})});
      }
    }
    workCpu = benchsupport::threadCpuMillis() - cpuStart;
    platform::RunLoop::main().post([] { platform::RunLoop::main().stop(); });
  });
  platform::RunLoop::main().run();
  platform::RunLoop::main().runUntilIdle();  // the last layout pass
  return workCpu;
}

void BM_PostedIntoOpenChat(benchmark::State& state) {
  longChatsSlot().reset();  // one home at a time
  benchsupport::BenchHome home("chatposted", "1001");
  if (!home.ok) {
    state.SkipWithError("database did not open");
    return;
  }
  // The client's bundle: the rows' bubbles and avatars are found, as in the
  // running client, not missed and logged.
  platform::AppHome::setBundleRoot(benchsupport::sourceBundle());
  (void)platform::ui::loadPinnedFonts();
  auto& dao = benchsupport::BenchHome::dao();
  prepareChat(dao, 20);
  auto connection = dao.getDbHandle();
  auto work = platform::makeSerialQueue("bench.work");
  ChatOnWindow chat;
  benchsupport::Measured storeOnly;
  benchsupport::Measured noChat;
  benchsupport::Measured shown;
  double workCpuStoreOnly = 0;
  double workCpuNoChat = 0;
  double workCpuShown = 0;
  std::int64_t next = 0;
  std::size_t appended = 0;
  const auto round = [&](benchsupport::Measured& side, double& workCpu, bool announce) {
    side += benchsupport::fromEmptyLog(*connection, [&] { workCpu += postRound(dao, *work, next, announce); });
    next += kPosted;
  };
  for (auto _ : state) {
    chat.close();
    round(storeOnly, workCpuStoreOnly, false);
    round(noChat, workCpuNoChat, true);
    chat.open();
    const std::size_t before = chat.talk->convRecordArray.size();
    round(shown, workCpuShown, true);
    appended += chat.talk->convRecordArray.size() - before;
  }
  const double iterations = static_cast<double>(state.iterations());
  if (appended != static_cast<std::size_t>(kPosted) * state.iterations()) {
    state.SkipWithError("the open chat did not append every message");
  }
  state.counters["store_only_ms"] = storeOnly.ms / iterations;
  state.counters["no_chat_ms"] = noChat.ms / iterations;
  state.counters["with_open_chat_ms"] = shown.ms / iterations;
  state.counters["chat_over_no_chat"] = shown.ms / noChat.ms;
  state.counters["chat_over_store_only"] = shown.ms / storeOnly.ms;
  state.counters["main_cpu_store_only_ms"] = storeOnly.cpuMs / iterations;
  state.counters["main_cpu_no_chat_ms"] = noChat.cpuMs / iterations;
  state.counters["main_cpu_with_chat_ms"] = shown.cpuMs / iterations;
  state.counters["work_cpu_store_only_ms"] = workCpuStoreOnly / iterations;
  state.counters["work_cpu_no_chat_ms"] = workCpuNoChat / iterations;
  state.counters["work_cpu_with_chat_ms"] = workCpuShown / iterations;
  state.counters["syncs_store_only"] = static_cast<double>(storeOnly.syncs) / iterations;
  state.counters["syncs_no_chat"] = static_cast<double>(noChat.syncs) / iterations;
  state.counters["syncs_with_chat"] = static_cast<double>(shown.syncs) / iterations;
}
BENCHMARK(BM_PostedIntoOpenChat)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
