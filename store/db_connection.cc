/*
 * Runs every use of one SQLite handle under a recursive mutex and builds transactions, cached
 * statements, change stamps and log checkpoints on top of it. Scoped locks drop their hold at the
 * end of their block, while a begun transaction keeps one extra hold that commit, rollback or
 * close must give back. Transaction chooses between a real begin and a savepoint by whether the
 * calling thread already owns a transaction. CachedStatement takes a prepared statement out of the
 * cache and its destructor returns it, so the Lock passed to it must outlive it.
 */
#include "store/db_connection.h"

#include <algorithm>

#include "foundation/log_util.h"
#include "platform/queue.h"
#include "platform/thread.h"
#include "store/sqlite_internal.h"

namespace store {
namespace {

constexpr int kBeginTries = 3;
// The sleep follows each refused try, the last included, so three refusals cost about 3 s before
// false is returned.
constexpr double kBeginRetrySeconds = 1.0;
// Statements kept prepared per connection; the store's statements are few
// and fixed, the rest are prepared afresh.
constexpr std::size_t kStatementCacheSize = 64;

}  // namespace

DbConnection::DbConnection(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {
  // Replaces SQLite's automatic checkpoint, which runs on the committing
  // thread.
  if (db_) sqlite3_wal_hook(db_, &DbConnection::onWalCommit, this);
}

void DbConnection::onRowChange(void* self, int, const char* schema, const char* table, std::int64_t) {
  // Runs inside a step, on the thread holding the lock.
  auto* connection = static_cast<DbConnection*>(self);
  // A temporary or attached table may share a watched table's name; its rows are not the ones
  // being counted.
  if (std::string_view(schema) != "main") return;
  for (const std::string& name : connection->watched_) {
    if (name == table) {
      connection->everyWatchedChange_.fetch_add(1, std::memory_order_relaxed);
      // Both counters move for ordinary changes, only the first inside an UncountedChanges scope:
      // two changed rows, one of them inside such a scope, give +2 and +1.
      if (connection->uncounted_ == 0) connection->watchedChanges_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
}

void DbConnection::watchTable(std::string_view table) {
  Lock lock(*this);
  if (!db_ || std::find(watched_.begin(), watched_.end(), table) != watched_.end()) return;
  // The hook goes in with the first table, so a connection that watches nothing pays nothing per
  // row. Later tables only extend the list the hook searches.
  if (watched_.empty()) {
    sqlite3_update_hook(
        db_,
        [](void* self, int op, const char* schema, const char* name, sqlite3_int64 rowid) {
          onRowChange(self, op, schema, name, rowid);
        },
        this);
  }
  watched_.emplace_back(table);
}

namespace {

// Joins two sources because neither is enough alone: data_version moves when another connection
// commits but not for this connection's own changes, which the counter supplies. On a closed
// connection others stays -1. The caller holds the lock, so no other thread can change rows
// through this connection between reading the two parts.
DbConnection::ChangeStamp stampOf(DbConnection::Lock& lock, std::uint64_t own) {
  DbConnection::ChangeStamp stamp;
  stamp.own = own;
  if (!lock.db()) return stamp;
  CachedStatement version(lock, "PRAGMA data_version");
  if (version.get() && sqlite3_step(version.get()) == SQLITE_ROW) stamp.others = sqlite3_column_int64(version.get(), 0);
  return stamp;
}

}  // namespace

DbConnection::ChangeStamp DbConnection::changeStamp() {
  Lock lock(*this);
  return stampOf(lock, watchedChanges_.load(std::memory_order_relaxed));
}

DbConnection::ChangeStamp DbConnection::everyChangeStamp() {
  Lock lock(*this);
  return stampOf(lock, everyWatchedChange_.load(std::memory_order_relaxed));
}

DbConnection::UncountedChanges::UncountedChanges(DbConnection& connection) : lock_(connection) {
  ++lock_.connection().uncounted_;
}

// The body runs before lock_ is destroyed, so the depth is lowered while the lock is still held.
// It is a depth, not a flag, so that scopes can nest on one thread.
DbConnection::UncountedChanges::~UncountedChanges() { --lock_.connection().uncounted_; }

int DbConnection::onWalCommit(void* self, sqlite3*, const char*, int pages) {
  auto* connection = static_cast<DbConnection*>(self);
  // The flag is touched only once the log is long enough: 999 pages do nothing, 1000 queue one
  // checkpoint, and further commits queue no other until checkpoint() clears the flag.
  if (pages < kCheckpointPages || connection->checkpointQueued_.exchange(true)) return SQLITE_OK;
  std::weak_ptr<DbConnection> weak = connection->weak_from_this();
  if (weak.expired()) {
    connection->checkpointQueued_ = false;  // not shared: the next commit asks again
    return SQLITE_OK;
  }
  // The job holds a weak pointer, so a waiting checkpoint does not keep the connection open; if
  // the last holder has gone by then, it does nothing.
  platform::globalQueue(platform::QueuePriority::Background).async([weak] {
    if (auto held = weak.lock()) held->checkpoint();
  });
  return SQLITE_OK;
}

void DbConnection::checkpoint() {
  Lock lock(*this);
  // Cleared under the lock and before the closed test, so the next long commit can queue a
  // checkpoint again however this one ends.
  checkpointQueued_ = false;
  if (!db_) return;
  int logPages = 0;
  int moved = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &moved);
  if (rc != SQLITE_OK) foundation::LogUtil::debug("checkpoint error code is " + std::to_string(rc));
}

// The last holder is going: no other thread can reach the connection, so it
// closes without the lock (it may go while another lock is held, such as a
// DAO's handle lock).
DbConnection::~DbConnection() {
  if (!db_) return;
  finalizeCache();
  const int rc = sqlite3_close_v2(db_);
  if (rc != SQLITE_OK) foundation::LogUtil::debug("closeSqliteDatabase error code is " + std::to_string(rc));
}

void DbConnection::lock() {
  mu_.lock();
  // Marked only once the mutex is owned, and unmarked before it is released, so a thread still
  // waiting for the lock is not taken for a holder.
  platform::markStoreLockHeld(true);
}

void DbConnection::unlock() {
  platform::markStoreLockHeld(false);
  mu_.unlock();
}

DbConnection::Lock::Lock(DbConnection& connection) : connection_(connection) { connection_.lock(); }
DbConnection::Lock::~Lock() { connection_.unlock(); }

bool DbConnection::isOpen() {
  Lock lock(*this);
  return db_ != nullptr;
}

// Reads plain fields that are written under mu_, so the caller must hold the lock.
bool DbConnection::ownsTransaction() const { return txOpen_ && txOwner_ == std::this_thread::get_id(); }

bool DbConnection::inTransaction() {
  Lock lock(*this);
  return ownsTransaction();
}

int DbConnection::execLocked(const char* sql) {
  if (!db_) return SQLITE_MISUSE;
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

void DbConnection::finalizeCache() {
  // Reaches only the statements lying in the cache. One in use has been taken out, and its
  // CachedStatement finalises it after the close.
  for (auto& [sql, entry] : cache_) sqlite3_finalize(entry.stmt);
  cache_.clear();
}

int DbConnection::close() {
  lock();
  int rc = SQLITE_OK;
  if (db_) {
    if (ownsTransaction()) {
      foundation::LogUtil::debug("closeSqliteDatabase a transaction of this thread is still open; it is rolled back");
    }
    finalizeCache();
    // The v2 close accepts statements still in use: SQLite frees the handle when the last of them
    // is finalised.
    rc = sqlite3_close_v2(db_);
    db_ = nullptr;
    if (rc != SQLITE_OK) {
      foundation::LogUtil::debug("closeSqliteDatabase error code is " + std::to_string(rc));
    }
  }
  // After a begin on this thread the mutex is held twice here, by the transaction and by this
  // call; both holds must go, or other threads would wait forever.
  if (ownsTransaction()) {
    // Drop the hold the transaction kept.
    txOpen_ = false;
    unlock();
  }
  unlock();
  return rc;
}

bool DbConnection::beginTransaction() {
  for (int attempt = 1; attempt <= kBeginTries; ++attempt) {
    lock();
    // Must be asked under the lock. The unlock below drops only this call's hold; the open
    // transaction keeps its own.
    if (ownsTransaction()) {
      unlock();
      foundation::LogUtil::debug("beginTransaction a transaction of this thread is already open");
      return false;
    }
    if (!db_) {
      unlock();
      return false;
    }
    // IMMEDIATE takes the file's write lock now, so contention shows up here, where it can be
    // retried, and not at a later write inside the transaction.
    if (execLocked("BEGIN IMMEDIATE TRANSACTION") == SQLITE_OK) {
      txOpen_ = true;
      txOwner_ = std::this_thread::get_id();
      foundation::LogUtil::debug("开启事务成功" + std::to_string(attempt));
      return true;  // the lock stays held until commit or rollback
    }
    // Released before sleeping so that other threads can use the connection between tries.
    unlock();
    // Another connection holds the write lock; give it time.
    platform::sleepFor(kBeginRetrySeconds);
    foundation::LogUtil::debug("休眠后重试" + std::to_string(attempt));
  }
  return false;
}

bool DbConnection::commitTransaction(int* failedCode) {
  Lock lock(*this);
  if (!ownsTransaction()) {
    foundation::LogUtil::debug("commitTransaction no transaction of this thread is open");
    return false;
  }
  const int rc = execLocked("COMMIT TRANSACTION");
  const bool ok = rc == SQLITE_OK;
  if (!ok) {
    if (failedCode) *failedCode = rc;
    // The message is read before the rollback below, which would replace it.
    foundation::LogUtil::debug("commitTransaction commit failed: " + std::string(db_ ? sqlite3_errmsg(db_) : "closed") +
                               "; rolled back");
    // SQLite may have ended the transaction itself, and then autocommit is back on and a rollback
    // would be an error. After a busy commit it is still open and must be undone here.
    if (db_ && !sqlite3_get_autocommit(db_)) execLocked("ROLLBACK TRANSACTION");
  }
  txOpen_ = false;
  unlock();  // the transaction's hold
  return ok;
}

bool DbConnection::rollbackTransaction() {
  Lock lock(*this);
  if (!ownsTransaction()) {
    foundation::LogUtil::debug("rollbackTransaction no transaction of this thread is open");
    return false;
  }
  // An error that already ended the transaction leaves nothing to undo.
  const bool ok = !db_ || sqlite3_get_autocommit(db_) || execLocked("ROLLBACK TRANSACTION") == SQLITE_OK;
  txOpen_ = false;
  unlock();
  return ok;
}

namespace {
// One name serves any depth, because SQLite resolves it to the most recent savepoint so called.
// Nested scopes must therefore end in reverse order of their creation.
constexpr char kSavepoint[] = "SAVEPOINT uvarlo_nested";
constexpr char kReleaseSavepoint[] = "RELEASE SAVEPOINT uvarlo_nested";
constexpr char kRollbackSavepoint[] = "ROLLBACK TRANSACTION TO SAVEPOINT uvarlo_nested";
}  // namespace

Transaction::Transaction(DbConnection& connection) : connection_(connection) {
  {
    DbConnection::Lock lock(connection_);
    if (connection_.ownsTransaction()) {
      nested_ = true;
      open_ = connection_.execLocked(kSavepoint) == SQLITE_OK;
      return;
    }
  }
  // Outside the lock: a refused begin sleeps between its tries.
  open_ = connection_.beginTransaction();
}

Transaction::~Transaction() {
  if (!open_) return;
  if (nested_) {
    DbConnection::Lock lock(connection_);
    connection_.execLocked(kRollbackSavepoint);
    // Rolling back to a savepoint undoes its changes but leaves it on the stack; the release
    // removes it.
    connection_.execLocked(kReleaseSavepoint);
  } else {
    connection_.rollbackTransaction();
  }
}

bool Transaction::commit() {
  if (!open_) return false;
  // Cleared first, so the destructor does not roll back a second time after a failed commit, which
  // has already undone its work.
  open_ = false;
  if (!nested_) return connection_.commitTransaction(&commitError_);
  DbConnection::Lock lock(connection_);
  // Releasing makes nothing durable yet: a rollback of the outer transaction still undoes these
  // changes.
  commitError_ = connection_.execLocked(kReleaseSavepoint);
  if (commitError_ == SQLITE_OK) return true;
  connection_.execLocked(kRollbackSavepoint);
  connection_.execLocked(kReleaseSavepoint);
  return false;
}

CachedStatement::CachedStatement(DbConnection::Lock& lock, std::string_view sql)
    : connection_(lock.connection()), sql_(sql) {
  sqlite3* db = lock.db();
  if (!db) {
    rc_ = SQLITE_MISUSE;
    return;
  }
  auto it = connection_.cache_.find(sql_);
  if (it != connection_.cache_.end()) {
    stmt_ = it->second.stmt;
    // Taken out while in use, so a second use of the same text at the same time prepares its own
    // statement instead of resetting this one.
    connection_.cache_.erase(it);
    return;
  }
  // Only the first statement of the text is prepared; the rest is ignored.
  rc_ = sqlite3_prepare_v3(db, sql_.data(), static_cast<int>(sql_.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                           nullptr);
  if (rc_ == SQLITE_OK && !stmt_) rc_ = SQLITE_MISUSE;  // blank text
  if (rc_ != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

CachedStatement::~CachedStatement() {
  if (!stmt_) return;
  // The reset ends a read left unfinished; bindings survive a reset, so they are cleared
  // separately before the next user gets the statement.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  if (!connection_.db_) {
    sqlite3_finalize(stmt_);
    return;
  }
  auto& cache = connection_.cache_;
  // Room is needed only for a new text. The entry returned longest ago goes: with lastUse 5, 9 and
  // 7, the one with 5.
  if (cache.size() >= kStatementCacheSize && !cache.count(sql_)) {
    auto oldest = cache.begin();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    sqlite3_finalize(oldest->second.stmt);
    cache.erase(oldest);
  }
  auto [slot, inserted] = cache.try_emplace(std::move(sql_));
  if (!inserted) {
    // The same text was taken twice at once; keep the cached one.
    sqlite3_finalize(stmt_);
    return;
  }
  slot->second = {stmt_, ++connection_.useCounter_};
}

}  // namespace store
