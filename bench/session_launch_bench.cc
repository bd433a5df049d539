// Launch to the first rendered screen with a saved account: the delegate's
// launch (crash logger, configuration, per-install database, reachability,
// the screens registered by name, the login screen replaced at once by the
// main tabs: the drawn tab bar with its roots made by name, the chats badge
// counted off the main thread and the conversation list's first load) and
// the whole screen drawn, on a per-user file of 100 conversations. Nothing
// connects: the automatic login starts only at the first activation, after
// the first screen.
//
// The same launch is timed with 1,000 messages in the file, then again once
// the file holds 1,000,000 (older records of the same conversations, so the
// list shows the same): the ratio says what the launch pays for the size of
// the message table (goal: at most 1.3 times).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "conversations/tabbar_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/home.h"
#include "platform/ui/font.h"
#include "platform/ui/window.h"
#include "session/app_delegate.h"
#include "session/application_manager.h"
#include "session/main_screen.h"
#include "store/uvarlo_user.h"
#include "store_bench_support.h"

namespace {

const std::string kUser = "1001";
constexpr int kConversations = 100;
constexpr int kMessagesEach = 10;
constexpr int kLargeMessages = 1000000;

struct Workspace : benchsupport::BenchHome {
  Workspace() : BenchHome("launch", kUser) {
    if (!ok) return;
    platform::AppHome::setBundleRoot(benchsupport::sourceBundle());
    (void)platform::ui::loadPinnedFonts();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* conv = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO conversation(conv_id,conv_type,conv_title,recv_flag,create_emp_id,create_time,"
                       "last_msg_id,display_flag,last_msg_body,last_msg_time,last_emp_id,last_msg_type) "
                       "VALUES(?,?,?,0,1002,'1700000000',?,0,?,?,1002,0)",
                       -1, &conv, nullptr);
    sqlite3_stmt* msg = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,file_name,file_size,msg_time,"
                       "read_flag,msg_flag,send_flag,origin_msg_id,read_notice_flag,is_set_redstate,"
                       "receipt_msg_flag) VALUES(?,?,0,?,'','',?,?,1,1,?,0,0,0)",
                       -1, &msg, nullptr);
    std::int64_t id = 0;
    for (int c = 0; c < kConversations; ++c) {
      const std::string convId = c % 4 == 0 ? "g-bench-" + std::to_string(c) : std::to_string(2000 + c);
      for (int m = 0; m < kMessagesEach; ++m) {
        ++id;
        const std::string body = "消息 " + std::to_string(m) + " of conversation " + std::to_string(c);
        sqlite3_reset(msg);
        sqlite3_bind_text(msg, 1, convId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(msg, 2, m % 2 ? 1001 : 2000 + c);
        sqlite3_bind_text(msg, 3, body.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(msg, 4, std::to_string(1700000000 + id).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(msg, 5, m >= kMessagesEach - 3 ? 0 : 1);  // a few unread in each
        sqlite3_bind_text(msg, 6, std::to_string(id).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(msg);
      }
      sqlite3_reset(conv);
      sqlite3_bind_text(conv, 1, convId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(conv, 2, c % 4 == 0 ? 1 : 0);
      sqlite3_bind_text(conv, 3, ("会话 " + std::to_string(c)).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(conv, 4, id);
      sqlite3_bind_text(conv, 5, "last", -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(conv, 6, std::to_string(1700000000 + id).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(conv);
    }
    sqlite3_finalize(conv);
    sqlite3_finalize(msg);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    convIds.clear();
    for (int c = 0; c < kConversations; ++c) {
      convIds.push_back(c % 4 == 0 ? "g-bench-" + std::to_string(c) : std::to_string(2000 + c));
    }

    // The saved login and its per-install row, kept the way the build's
    // configuration says.
    foundation::uVarloConfig::getConfig().loadConfig();
    foundation::UserDefaults::setPassword("bench-pass", "bench");
    foundation::UserDefaults::saveUserIsExit(false);
    connection::conn::getConn().userId.set(kUser);
    auto user = store::uVarloUser::getDatabase();
    user->initDatabase();
    user->saveCurUser("bench", "bench-pass");
  }
  // Older read records of the same conversations until the file holds
  // `total` messages.
  void growTo(int total) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 120000);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* msg = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,file_name,file_size,msg_time,"
                       "read_flag,msg_flag,send_flag,origin_msg_id,read_notice_flag,is_set_redstate,"
                       "receipt_msg_flag) VALUES(?,1001,0,?,'','',?,0,1,1,?,0,0,0)",
                       -1, &msg, nullptr);
    for (int n = kConversations * kMessagesEach; n < total; ++n) {
      const std::string body = "older message " + std::to_string(n);
      sqlite3_reset(msg);
      sqlite3_bind_text(msg, 1, convIds[static_cast<std::size_t>(n % kConversations)].c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(msg, 2, body.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(msg, 3, std::to_string(1600000000 + n).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(msg, 4, std::to_string(9000000000LL + n).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(msg);
    }
    sqlite3_finalize(msg);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    benchsupport::checkpointFile(file);
  }
  std::vector<std::string> convIds;
};

Workspace*& workspaceSlot() {
  static Workspace* ws = nullptr;
  return ws;
}
Workspace& workspace() {
  if (!workspaceSlot()) workspaceSlot() = new Workspace();
  return *workspaceSlot();
}
// Removes the workspace's folder with it: a run leaves nothing in TMPDIR.
void releaseWorkspace() {
  delete workspaceSlot();
  workspaceSlot() = nullptr;
}

void closeUserDatabase() {
  auto& dao = store::uVarloDAO::getDatabase();
  if (auto db = dao.getDbHandle()) db->close();
  dao.setDBHandleToNil();
  dao.setLastUserId(std::nullopt);
}

// One launch to the first drawn screen; false when the main tabs did not
// replace the login screen.
bool launchOnce(double& ms) {
  auto& app = platform::Application::shared();
  closeUserDatabase();
  session::ApplicationManager::resetForTesting();
  app.resetForTesting();
  auto delegate = std::make_shared<session::AppDelegate>();
  const int shown = session::MainScreenHook::sharedUtil().shownCount();
  ms += benchsupport::millis([&] {
    delegate->didFinishLaunching(app, {});
    auto screen = platform::ui::Window::renderScreen();
    benchmark::DoNotOptimize(screen);
  });
  const bool ok = session::MainScreenHook::sharedUtil().shownCount() == shown + 1 &&
                  conversations::TabbarUtil::getTabbarController();
  delegate->window()->setVisible(false);
  delegate->noConnectWindow()->setVisible(false);
  return ok;
}

void BM_LaunchToFirstScreenWithSavedAccount(benchmark::State& state) {
  auto& ws = workspace();
  if (!ws.ok) {
    state.SkipWithError("no database");
    return;
  }
  constexpr int kLaunches = 10;
  int missed = 0;
  double small = 0;
  double large = 0;
  for (auto _ : state) {
    double warm = 0;  // the process's first launch loads what every later one finds
    missed += !launchOnce(warm);
    for (int i = 0; i < kLaunches; ++i) missed += !launchOnce(small);
    state.PauseTiming();
    closeUserDatabase();
    ws.growTo(kLargeMessages);
    state.ResumeTiming();
    for (int i = 0; i < kLaunches; ++i) missed += !launchOnce(large);
  }
  state.counters["launch_1k_ms"] = small / kLaunches;
  state.counters["launch_1M_ms"] = large / kLaunches;
  state.counters["1M_over_1k"] = large / small;
  if (missed) state.SkipWithError("the main tabs did not replace the login screen");
  closeUserDatabase();
  session::ApplicationManager::resetForTesting();
  releaseWorkspace();
}
BENCHMARK(BM_LaunchToFirstScreenWithSavedAccount)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
