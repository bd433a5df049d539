// A store's file made to act as a full disk: it may not grow past its size
// (max_page_count) and its free space is used up by a padding table, so a
// write that needs one more page fails with SQLITE_FULL, as on a device
// without space. release() (also on destruction) lets it grow again and
// drops the padding.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "store/db_connection.h"

namespace store::testing {

class FullStorage {
 public:
  explicit FullStorage(std::shared_ptr<DbConnection> db) : db_(std::move(db)) { fill(); }
  // Whether the file is held full (the set-up worked).
  bool isFull() const { return full_; }
  ~FullStorage() { release(); }
  FullStorage(const FullStorage&) = delete;
  FullStorage& operator=(const FullStorage&) = delete;

  void release() {
    if (!full_) return;
    full_ = false;
    DbConnection::Lock lock(*db_);
    if (!lock.db()) return;
    sqlite3_exec(lock.db(), "PRAGMA max_page_count=1073741823", nullptr, nullptr, nullptr);
    sqlite3_exec(lock.db(), "DROP TABLE test_full_pad", nullptr, nullptr, nullptr);
  }

 private:
  void fill() {
    DbConnection::Lock lock(*db_);
    sqlite3* h = lock.db();
    ASSERT_TRUE(h);
    ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE IF NOT EXISTS test_full_pad(b BLOB)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Below its size the limit stays at the size.
    ASSERT_EQ(sqlite3_exec(h, "PRAGMA max_page_count=1", nullptr, nullptr, nullptr), SQLITE_OK);
    // Pieces from a page down to a byte, each size until it no longer fits
    // (a full disk ends its transaction, so each piece commits alone; no
    // sync for these).
    ASSERT_EQ(sqlite3_exec(h, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int size = 4096; size >= 1; size /= 4) {
      const std::string sql = "INSERT INTO test_full_pad VALUES(zeroblob(" + std::to_string(size) + "))";
      int rc = SQLITE_OK;
      for (int i = 0; i < 100000 && rc == SQLITE_OK; ++i) rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
      EXPECT_EQ(rc & 0xff, SQLITE_FULL) << size;
    }
    ASSERT_EQ(sqlite3_exec(h, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), SQLITE_OK);
    full_ = true;
  }

  std::shared_ptr<DbConnection> db_;
  bool full_ = false;
};

}  // namespace store::testing
