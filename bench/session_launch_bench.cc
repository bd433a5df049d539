// Launch to the first rendered screen with a saved account: the delegate's
// launch (crash logger, configuration, per-install database, reachability,
// the screens registered by name, the login screen replaced at once by the
// main tabs: the drawn tab bar with its roots made by name, the chats badge
// counted off the main thread and the conversation list's first load) and
// the whole screen drawn, on a per-user file of 100 conversations and
// 100,000 messages. Nothing connects: the automatic login starts only at
// the first activation, after the first screen.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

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
constexpr int kMessagesEach = 1000;

// The source tree's resources/ (the build's main bundle), from this file.
std::string resourcesRoot() {
  const std::string file = __FILE__;
  return file.substr(0, file.rfind("/bench/")) + "/resources";
}

struct Workspace : benchsupport::BenchHome {
  Workspace() : BenchHome("launch", kUser) {
    if (!ok) return;
    platform::AppHome::setBundleRoot(resourcesRoot());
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
};

Workspace& workspace() {
  static auto* ws = new Workspace();
  return *ws;
}

void closeUserDatabase() {
  auto& dao = store::uVarloDAO::getDatabase();
  if (auto db = dao.getDbHandle()) db->close();
  dao.setDBHandleToNil();
  dao.setLastUserId(std::nullopt);
}

void BM_LaunchToFirstScreenWithSavedAccount(benchmark::State& state) {
  auto& ws = workspace();
  if (!ws.ok) {
    state.SkipWithError("no database");
    return;
  }
  auto& app = platform::Application::shared();
  int missed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    closeUserDatabase();
    session::ApplicationManager::resetForTesting();
    app.resetForTesting();
    auto delegate = std::make_shared<session::AppDelegate>();
    const int shown = session::MainScreenHook::sharedUtil().shownCount();
    state.ResumeTiming();

    delegate->didFinishLaunching(app, {});
    auto screen = platform::ui::Window::renderScreen();
    benchmark::DoNotOptimize(screen);

    state.PauseTiming();
    missed += session::MainScreenHook::sharedUtil().shownCount() != shown + 1 ||
              !conversations::TabbarUtil::getTabbarController();
    delegate->window()->setVisible(false);
    delegate->noConnectWindow()->setVisible(false);
    state.ResumeTiming();
  }
  state.counters["messages"] = kConversations * kMessagesEach;
  if (missed) state.SkipWithError("the main tabs did not replace the login screen");
}
BENCHMARK(BM_LaunchToFirstScreenWithSavedAccount)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
