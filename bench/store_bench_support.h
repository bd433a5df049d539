// What every store benchmark needs: a private home with the user's open
// file, session facts and a blank connection (ids count up, nothing is sent).
#pragma once

#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "foundation/folder_layout.h"
#include "foundation/session_facts.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/plist.h"
#include "platform/runloop.h"
#include "store/conn_services.h"
#include "store/db_codec.h"
#include "store/db_connection.h"
#include "store/uvarlo_dao.h"

namespace benchsupport {

// Copies the write-ahead log of `file` back into it and waits for that, so
// no checkpoint of a set-up still runs while something is timed.
inline void checkpointFile(const std::string& file) {
  sqlite3* settle = nullptr;
  sqlite3_open_v2(file.c_str(), &settle, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(settle, 120000);
  // A checkpoint the store's connection is running makes this one answer
  // busy at once: tried again until the log is copied and emptied, so what
  // is timed next starts from the same empty log.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    sqlite3_stmt* checkpoint = nullptr;
    sqlite3_prepare_v2(settle, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &checkpoint, nullptr);
    const bool busy = sqlite3_step(checkpoint) == SQLITE_ROW && sqlite3_column_int(checkpoint, 0) != 0;
    sqlite3_finalize(checkpoint);
    if (!busy) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  sqlite3_close(settle);
}

// Milliseconds `work` takes on the steady clock.
inline double millis(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The calling thread's processor time so far, in milliseconds.
inline double threadCpuMillis() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The time `work` takes and the syncs (store::dbCodecSyncCount) it makes,
// measured from an empty write-ahead log: the log is truncated first on the
// store's own connection, under its lock, so no checkpoint queued by an
// earlier side lands in this side's time (the keyed files' checkpoint
// needs that connection; checkpointFile opens a plain one).
struct Measured {
  double ms = 0;
  std::uint64_t syncs = 0;
  double cpuMs = 0;  // the calling thread's own processor time
  Measured& operator+=(const Measured& other) {
    ms += other.ms;
    syncs += other.syncs;
    cpuMs += other.cpuMs;
    return *this;
  }
};
inline Measured fromEmptyLog(store::DbConnection& connection, const std::function<void()>& work) {
  {
    store::DbConnection::Lock lock(connection);
    sqlite3_exec(lock.db(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  }
  const std::uint64_t syncs = store::dbCodecSyncCount();
  const double cpuStart = threadCpuMillis();
  const double ms = millis(work);
  return {ms, store::dbCodecSyncCount() - syncs, threadCpuMillis() - cpuStart};
}

// A fresh folder "$TMPDIR/uvarlo-<name>-bench-XXXXXX" (TMPDIR=/dev/shm takes
// disk flushes out of the figures) made the app's home ("<root>/home") and
// bundle ("<root>/bundle"); the bundle's Secrets.plist carries
// `databaseKey` when given. Answers the root.
// The source tree's resources/, the client's own bundle: UVARLO_SOURCE_DIR
// when set, else found from this file's path.
inline std::string sourceBundle() {
  if (const char* src = getenv("UVARLO_SOURCE_DIR"); src && *src) return std::string(src) + "/resources";
  const std::string file = std::filesystem::absolute(__FILE__).lexically_normal().string();
  return file.substr(0, file.rfind("/bench/")) + "/resources";
}

inline std::string makeBenchRoot(const std::string& name, std::optional<std::string> databaseKey = std::nullopt) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/uvarlo-" + name + "-bench-XXXXXX";
  const std::string root = mkdtemp(pattern.data());
  platform::AppHome::setRoot(root + "/home");
  platform::AppHome::setBundleRoot(root + "/bundle");
  platform::createFolder(root + "/bundle");
  if (databaseKey) {
    platform::writePlistFile(root + "/bundle/Secrets.plist",
                             platform::Value(platform::Dictionary{{"DatabaseKey", *databaseKey},
                                                                  {"DatabaseKeyFillCharacter", "Q"}}),
                             platform::PlistFormat::Xml);
  }
  return root;
}

class BenchSession final : public foundation::SessionFacts {
 public:
  explicit BenchSession(std::string user) : user_(std::move(user)) {}
  std::optional<std::string> userId() const override { return user_; }
  std::optional<std::string> updateVersion() const override { return std::nullopt; }
  std::int32_t currentServerTime() const override { return 1700000000; }
  std::optional<foundation::CurrentUser> currentUser() const override { return std::nullopt; }

 private:
  std::string user_;
};

class BenchConn final : public store::ConnServices {
 public:
  explicit BenchConn(std::string user) : user_(std::move(user)) {}
  std::int64_t getNewMsgId() override { return ++next_; }
  std::string userId() const override { return user_; }
  std::string userName() const override { return "bench"; }
  std::int32_t getCurrentTime() const override { return 1700000000; }
  void sendRcvMsgAckWithMsgId(std::int64_t, std::int32_t) override {}
  void createLocalNotification(const platform::Dictionary&) override {}
  void setOffLineMsgs(platform::Array) override {}
  agent::AgentCode withAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>&) override {
    return agent::kAgentNoHandle;
  }

 private:
  std::string user_;
  std::int64_t next_ = 0;
};

// `count` received messages as the store takes them: message i is an unread
// text from employee `firstPeer` + i % `convs` in the private conversation
// of that id, with origin id `firstOrigin` + i, time `firstTime` + i and the
// body `body(i)`.
inline platform::Array receivedRecords(int count, int convs, int firstPeer, std::int64_t firstOrigin,
                                       std::int64_t firstTime, const std::function<std::string(int)>& body) {
  platform::Array msgs;
  for (int i = 0; i < count; ++i) {
    const int peer = firstPeer + i % convs;
    msgs.push_back(platform::Dictionary{{"conv_id", std::to_string(peer)},
                                        {"emp_id", peer},
                                        {"msg_type", 0},
                                        {"msg_body", body(i)},
                                        {"msg_time", std::to_string(firstTime + i)},
                                        {"read_flag", 1},
                                        {"msg_flag", 1},
                                        {"send_flag", 1},
                                        {"origin_msg_id", std::to_string(firstOrigin + i)}});
  }
  return msgs;
}

// Removes a bench root when the program ends, for homes that are never
// destroyed.
struct RemoveAtExit {
  explicit RemoveAtExit(std::string root) : root(std::move(root)) {}
  ~RemoveAtExit() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string root;
};

// A temporary home (makeBenchRoot) holding `user`'s open
// database; everything is undone and removed on destruction. `databaseKey`
// enciphers the file when given.
struct BenchHome {
  BenchHome(const std::string& name, const std::string& user, std::optional<std::string> databaseKey = std::nullopt) {
    // Announcements are posted on the main thread; benchmarks run there.
    platform::RunLoop::setMainThread();
    root = makeBenchRoot(name, std::move(databaseKey));
    foundation::setSessionFacts(std::make_shared<BenchSession>(user));
    store::setConnServices(std::make_shared<BenchConn>(user));
    platform::createFolder(foundation::StringUtil::getHomeDir() + "/" + user);
    ok = dao().initDatabase(user);
    file = foundation::StringUtil::getHomeDir() + "/" + user + "/uvarlo.sqlite";
  }
  ~BenchHome() {
    if (auto db = dao().getDbHandle()) db->close();
    dao().setDBHandleToNil();
    store::uVarloDAO::releaseDatabase();
    store::setConnServices(nullptr);
    foundation::setSessionFacts(nullptr);
    platform::removeItem(root);
  }
  BenchHome(const BenchHome&) = delete;
  BenchHome& operator=(const BenchHome&) = delete;

  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }

  std::string root;
  std::string file;
  bool ok = false;
};

}  // namespace benchsupport
