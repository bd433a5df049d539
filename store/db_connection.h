// DbConnection: one open database file, shared by every data-access object
// of that file. DAOs hold it by shared pointer, never a raw SQLite handle, so
// a connection closed on a change of user leaves them a closed object whose
// statements fail cleanly instead of a dangling handle.
//
// Every statement runs under the connection's lock, from prepare to
// finalize. A transaction holds the same lock from its begin to its commit or
// rollback, so statements of other threads wait for it to end instead of
// joining it: one thread's rollback never undoes another thread's write, and
// a second begin waits for the first transaction rather than failing. The
// lock is recursive on the thread that holds it and is marked as a store lock
// (platform/thread.h): posting a notification or waiting on the main thread
// while holding it is reported.
//
// In write-ahead-log mode the connection checkpoints the log itself: once a
// commit leaves kCheckpointPages pages in the log, a passive checkpoint is
// queued on a background queue (never run by the committing thread, which
// may be the main thread); it takes the connection's lock like a statement.
//
// Thread-safe. The connection is closed by close() or when the last holder
// lets it go.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

class DbConnection : public std::enable_shared_from_this<DbConnection> {
 public:
  static constexpr int kCheckpointPages = 1000;

  // Takes ownership of an open handle (opened by KVRSqlite).
  DbConnection(sqlite3* db, std::string path);
  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  const std::string& path() const { return path_; }
  bool isOpen();

  // Waits for the running statement and for a transaction of another thread
  // to end, then closes the file. A transaction of the calling thread is
  // rolled back. Answers SQLite's result code of the close (0 when it was
  // already closed); the connection is closed in every case.
  int close();

  // "BEGIN IMMEDIATE TRANSACTION", up to three tries 1.0 s apart (on the
  // platform clock) while another connection holds the file's write lock.
  // Waits first for a transaction of another thread on this connection to
  // end. True when a transaction is open and owned by the calling thread,
  // which then holds the connection's lock until it commits or rolls back.
  // False at once for a second begin on the same thread or a closed
  // connection.
  bool beginTransaction();
  // Commits the calling thread's transaction; a commit that fails rolls the
  // transaction back so it never stays open. False when the calling thread
  // has none or the commit failed (SQLite's code of the failed commit in
  // *failedCode when given). Releases the lock either way.
  bool commitTransaction(int* failedCode = nullptr);
  // Rolls back the calling thread's transaction and releases the lock. False
  // when the calling thread has none.
  bool rollbackTransaction();
  // True while the calling thread owns an open transaction.
  bool inTransaction();
  // Runs a passive checkpoint of the write-ahead log now (no-op in other
  // journal modes). The background checkpoint calls it.
  void checkpoint();

  // Watched tables: row changes made to them through this connection are
  // counted (SQLite's update hook), so a value derived from their rows stays
  // valid while the stamp it was derived under does not move. Changes
  // committed by other connections to the file move it too (data_version).
  // Whole-table deletes without a WHERE clause skip the hook: the watched
  // tables are never emptied so on this connection (a WHERE clause, even
  // "WHERE 1", keeps the hook).
  struct ChangeStamp {
    std::uint64_t own = 0;
    std::int64_t others = -1;
    bool operator==(const ChangeStamp&) const = default;
  };
  void watchTable(std::string_view table);
  ChangeStamp changeStamp();
  // The same, moved also by the changes made under UncountedChanges: rows
  // read while it does not move are still the rows the tables hold.
  ChangeStamp everyChangeStamp();
  // The stamp's own part alone, read without a statement or the lock: tells
  // a change to a watched table where no other connection writes the file.
  std::uint64_t ownChanges() const { return watchedChanges_.load(std::memory_order_acquire); }

  // Holds the connection's lock for one statement (or a few that belong
  // together). db() is null once the connection is closed.
  class Lock {
   public:
    explicit Lock(DbConnection& connection);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    sqlite3* db() const { return connection_.db_; }
    DbConnection& connection() const { return connection_; }

   private:
    DbConnection& connection_;
  };

  // While alive, the calling thread's changes to watched tables are not
  // counted: a writer that accounts for them itself (in the value it keeps)
  // leaves that value valid. Holds the connection's lock.
  class UncountedChanges {
   public:
    explicit UncountedChanges(DbConnection& connection);
    ~UncountedChanges();
    UncountedChanges(const UncountedChanges&) = delete;
    UncountedChanges& operator=(const UncountedChanges&) = delete;

   private:
    Lock lock_;
  };

 private:
  friend class CachedStatement;
  friend class Transaction;

  void lock();
  void unlock();
  bool ownsTransaction() const;
  int execLocked(const char* sql);
  void finalizeCache();

  static int onWalCommit(void* self, sqlite3* db, const char* schema, int pages);
  static void onRowChange(void* self, int op, const char* schema, const char* table, std::int64_t rowid);

  std::recursive_mutex mu_;
  std::atomic<bool> checkpointQueued_{false};
  sqlite3* db_;
  const std::string path_;
  // Open transaction: its thread, and the extra hold on mu_ it keeps.
  std::thread::id txOwner_;
  bool txOpen_ = false;
  // Prepared statements by text; one taken out while in use. When full, the
  // least recently returned one is finalised, so statements used all the time
  // stay prepared however many one-off texts (schema steps) ran before them.
  struct CachedEntry {
    sqlite3_stmt* stmt = nullptr;
    std::uint64_t lastUse = 0;
  };
  std::unordered_map<std::string, CachedEntry> cache_;
  // Watched tables (few) and their counted row changes, and all of their
  // row changes; uncounted_ is the depth of UncountedChanges scopes (all
  // under mu_).
  std::vector<std::string> watched_;
  std::atomic<std::uint64_t> watchedChanges_{0};
  std::atomic<std::uint64_t> everyWatchedChange_{0};
  int uncounted_ = 0;
  std::uint64_t useCounter_ = 0;
};

// A transaction scope: begins on construction, rolls back on destruction
// unless committed. Inside a transaction the calling thread already owns, it
// is a savepoint of that transaction instead, so steps that need their own
// all-or-nothing scope can run alone or inside a larger one.
class Transaction {
 public:
  explicit Transaction(DbConnection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool isOpen() const { return open_; }
  // Commits (or releases the savepoint); false when it failed or was not open.
  bool commit();
  // SQLite's code of a commit that failed; 0 otherwise.
  int commitError() const { return commitError_; }

 private:
  DbConnection& connection_;
  bool nested_ = false;
  bool open_ = false;
  int commitError_ = 0;
};

}  // namespace store
