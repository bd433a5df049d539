/*
 * Exercises transactions on one SQLite connection shared by several threads, using a real database
 * file. The tests cover exclusion between threads, nested begins, retries while a second
 * connection holds the write lock, a commit that fails, closing, and the scope object. The who
 * column of table t names the writer, so an outcome is read by counting rows per name. Statements
 * go through KVRSqlite on the same DbConnection whose transactions the test opens, so a thread's
 * inserts between its begin and its commit or rollback share that transaction's fate.
 */
#include "store/db_connection.h"

#include <atomic>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/thread.h"
#include "store/kvr_sqlite.h"
#include "store/tests/store_test_env.h"

namespace store {
namespace {

class DbConnectionTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    auto opened = sqlite_.openSqliteDatabaseAtPath(path("tx.sqlite"));
    ASSERT_TRUE(opened.ok()) << opened.status().toString();
    db_ = *opened;
    ASSERT_TRUE(run("CREATE TABLE t(id INTEGER PRIMARY KEY, who TEXT)"));
  }
  bool run(const std::string& sql, const std::vector<platform::Value>& values = {}) {
    return sqlite_.operateSql(sql, db_, nullptr, values);
  }
  // An aggregate without GROUP BY yields one row even when nothing matches, so -1 means the query
  // itself gave no row and cannot pass for a count of 0.
  int count(const std::string& who) {
    Rows rows;
    sqlite_.operateSql("SELECT count(*) AS n FROM t WHERE who = ?", db_, &rows, {who});
    return rows.empty() ? -1 : rows[0].intForKey("n");
  }

  KVRSqlite sqlite_;
  std::shared_ptr<DbConnection> db_;
};

// The writer opens no transaction of its own. If one of its inserts slipped in between the
// undoer's begin and rollback, it would vanish with that rollback and the final count would fall
// below 300.
TEST_F(DbConnectionTest, ARollbackNeverUndoesAnotherThreadsWrites) {
  constexpr int kWrites = 300;
  std::atomic<int> failed{0};
  platform::Thread writer("writer", [&] {
    for (int i = 0; i < kWrites; ++i) {
      if (!run("INSERT INTO t(who) VALUES('writer')")) ++failed;
    }
  });
  platform::Thread undoer("undoer", [&] {
    for (int i = 0; i < 100; ++i) {
      if (!db_->beginTransaction()) {
        ++failed;
        // Skips the rollback too, since after a refused begin this thread has no transaction to
        // end.
        continue;
      }
      run("INSERT INTO t(who) VALUES('undone')");
      run("INSERT INTO t(who) VALUES('undone')");
      db_->rollbackTransaction();
    }
  });
  writer.join();
  undoer.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(count("writer"), kWrites);
  EXPECT_EQ(count("undone"), 0);
}

// A begin that meets the other thread's transaction has to wait rather than fail. Each round
// commits two rows, so 50 rounds must leave 100 rows per name, and one refused begin would show
// both in the counter and as two missing rows.
TEST_F(DbConnectionTest, ASecondBeginWaitsForTheFirstTransactionAndKeepsItsWrites) {
  constexpr int kRounds = 50;
  std::atomic<int> refused{0};
  auto body = [&](const char* who) {
    for (int i = 0; i < kRounds; ++i) {
      if (!db_->beginTransaction()) {
        ++refused;
        continue;
      }
      run("INSERT INTO t(who) VALUES(?)", {who});
      run("INSERT INTO t(who) VALUES(?)", {who});
      if (!db_->commitTransaction()) ++refused;
    }
  };
  platform::Thread a("a", [&] { body("a"); });
  platform::Thread b("b", [&] { body("b"); });
  a.join();
  b.join();
  EXPECT_EQ(refused.load(), 0);
  EXPECT_EQ(count("a"), 2 * kRounds);
  EXPECT_EQ(count("b"), 2 * kRounds);
}

TEST_F(DbConnectionTest, ANestedBeginOnTheSameThreadIsRefusedAtOnce) {
  ASSERT_TRUE(db_->beginTransaction());
  const double before = platform::clock().monotonicNow();
  EXPECT_FALSE(db_->beginTransaction());
  // Exact equality means no sleep took place: the refusal skips the one-second retries, which
  // would have moved this clock.
  EXPECT_EQ(platform::clock().monotonicNow(), before);
  EXPECT_TRUE(db_->inTransaction());
  ASSERT_TRUE(run("INSERT INTO t(who) VALUES('outer')"));
  EXPECT_TRUE(db_->commitTransaction());
  EXPECT_FALSE(db_->inTransaction());
  EXPECT_EQ(count("outer"), 1);
  EXPECT_FALSE(db_->commitTransaction());  // none left
  EXPECT_FALSE(db_->rollbackTransaction());
}

// A lock held by a second connection is worth waiting for, unlike a nested begin, because its
// owner may release it.
TEST_F(DbConnectionTest, ABeginRefusedByAnotherConnectionTriesThreeTimesOneSecondApart) {
  foundation::testing::LogCapture log;
  testing::RawDb other(path("tx.sqlite"));
  // IMMEDIATE takes the write lock now. A plain BEGIN would take it only at the first write, and
  // the begin under test would then meet no obstacle.
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
  const double before = platform::clock().monotonicNow();
  EXPECT_FALSE(db_->beginTransaction());
  EXPECT_DOUBLE_EQ(platform::clock().monotonicNow() - before, 3.0);
  for (const char* line : {"休眠后重试1", "休眠后重试2", "休眠后重试3"}) EXPECT_TRUE(log.contains(line)) << line;
  EXPECT_FALSE(db_->inTransaction());
  ASSERT_EQ(other.exec("COMMIT"), "");
  // The refused begin left no transaction state behind, so the same connection can begin as soon
  // as the lock is free.
  EXPECT_TRUE(db_->beginTransaction());
  EXPECT_TRUE(log.contains("开启事务成功1"));
  EXPECT_TRUE(db_->commitTransaction());
}

TEST_F(DbConnectionTest, AFailedCommitRollsBackAndFreesTheConnection) {
  ASSERT_TRUE(run("PRAGMA foreign_keys=ON"));
  ASSERT_TRUE(run("CREATE TABLE parent(id INTEGER PRIMARY KEY)"));
  ASSERT_TRUE(run("CREATE TABLE child(p INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)"));
  ASSERT_TRUE(db_->beginTransaction());
  ASSERT_TRUE(run("INSERT INTO t(who) VALUES('doomed')"));
  ASSERT_TRUE(run("INSERT INTO child VALUES(42)"));  // violates the key only at commit
  // SQLite keeps a transaction open when a deferred key check fails its COMMIT. A false result
  // with no transaction left therefore means commitTransaction did the rollback itself.
  EXPECT_FALSE(db_->commitTransaction());
  EXPECT_FALSE(db_->inTransaction());
  EXPECT_EQ(count("doomed"), 0);
  // Another thread's write is not swallowed by a transaction left open.
  platform::Thread later("later", [&] { run("INSERT INTO t(who) VALUES('later')"); });
  later.join();
  // Had the failed transaction stayed open, this begin would be refused, or the rollback would
  // take the 'later' row with it.
  ASSERT_TRUE(db_->beginTransaction());
  ASSERT_TRUE(db_->rollbackTransaction());
  EXPECT_EQ(count("later"), 1);
}

TEST_F(DbConnectionTest, CloseWaitsForAnotherThreadsTransaction) {
  platform::Semaphore inside;
  platform::Semaphore release;
  std::atomic<bool> committed{false};
  platform::Thread owner("owner", [&] {
    ASSERT_TRUE(db_->beginTransaction());
    run("INSERT INTO t(who) VALUES('owner')");
    // Signalled after the insert, so the closer thread starts while the transaction is open and
    // holds an uncommitted row.
    inside.signal();
    release.wait();
    committed = db_->commitTransaction();
  });
  inside.wait();
  platform::Thread closer("closer", [&] { db_->close(); });
  // Nothing forces an order between close and the commit from here on. In either order the commit
  // has to succeed and the connection has to end up closed.
  release.signal();
  closer.join();
  owner.join();
  EXPECT_TRUE(committed.load());
  EXPECT_FALSE(db_->isOpen());
  // The connection under test is closed by now, so the row is looked up through a separate one.
  testing::RawDb raw(path("tx.sqlite"));
  EXPECT_EQ(raw.one("SELECT count(*) FROM t WHERE who = 'owner'"), "1");
}

TEST_F(DbConnectionTest, TheTransactionScopeRollsBackUnlessCommitted) {
  {
    // The inner braces matter: the destructor ends the transaction at the closing brace, before
    // the count runs.
    Transaction transaction(*db_);
    ASSERT_TRUE(transaction.isOpen());
    run("INSERT INTO t(who) VALUES('scoped')");
  }
  EXPECT_EQ(count("scoped"), 0);
  {
    Transaction transaction(*db_);
    run("INSERT INTO t(who) VALUES('scoped')");
    EXPECT_TRUE(transaction.commit());
  }
  EXPECT_EQ(count("scoped"), 1);
}

// A nested beginTransaction is refused, but a nested scope works because it opens a savepoint. Its
// rollback undoes only what was written since that savepoint.
TEST_F(DbConnectionTest, AScopeInsideATransactionIsASavepoint) {
  ASSERT_TRUE(db_->beginTransaction());
  run("INSERT INTO t(who) VALUES('outer')");
  {
    Transaction undone(*db_);
    ASSERT_TRUE(undone.isOpen());
    run("INSERT INTO t(who) VALUES('inner undone')");
  }
  {
    Transaction kept(*db_);
    run("INSERT INTO t(who) VALUES('inner kept')");
    EXPECT_TRUE(kept.commit());
  }
  EXPECT_TRUE(db_->inTransaction());
  EXPECT_EQ(count("inner undone"), 0);
  EXPECT_EQ(count("inner kept"), 1);
  // A committed inner scope is still part of the outer transaction, so this rollback removes
  // 'inner kept' along with 'outer'.
  ASSERT_TRUE(db_->rollbackTransaction());
  EXPECT_EQ(count("outer") + count("inner kept"), 0);
}

}  // namespace
}  // namespace store
