// Shared set-up of the store tests: the foundation's test environment
// (virtual time, a fresh home, the build's resources and an empty
// configuration) plus helpers that look at database files from outside the
// code under test: raw bytes, and plain SQLite through the default VFS.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"

namespace store::testing {

// The text of store/tests/fixtures/<name> ("" and a failure when unreadable).
inline std::string fixtureText(const std::string& name) {
  auto text = platform::readWholeText(foundation::testing::sourceRoot() + "/store/tests/fixtures/" + name);
  EXPECT_TRUE(text.ok()) << name;
  return text.ok() ? *text : "";
}

// Key byte of the build's database key "d928" padded with "Q" (both from
// resources/Secrets.plist), worked by hand:
//   'd' 100 + '9' 57 + '2' 50 + '8' 56 + 12 x 'Q' 81 = 1235; + 16 = 1251
//   1251 = 0x4E3 -> 0x4 + 0xE3 = 0xE7
inline constexpr std::uint8_t kBuildKeyByte = 0xE7;

inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
  auto data = platform::readWholeFile(path);
  return data ? *data : std::vector<std::uint8_t>{};
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  ASSERT_TRUE(platform::atomicWrite(path, bytes).isOk()) << path;
}

inline std::vector<std::uint8_t> xorAll(std::vector<std::uint8_t> bytes, std::uint8_t key) {
  for (auto& b : bytes) b ^= key;
  return bytes;
}

inline bool beginsWithPlainHeader(const std::vector<std::uint8_t>& bytes) {
  static const char kHeader[] = "SQLite format 3";  // and its NUL
  return bytes.size() >= 16 && std::equal(kHeader, kHeader + 16, bytes.begin());
}

// Plain SQLite through the default VFS, for fixtures and checks.
class RawDb {
 public:
  explicit RawDb(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    rc_ = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  sqlite3* get() const { return db_; }
  bool ok() const { return rc_ == SQLITE_OK; }

  // Runs a script; answers "" or the error text.
  std::string exec(const std::string& sql) {
    char* error = nullptr;
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    std::string text = error ? error : "";
    sqlite3_free(error);
    return text;
  }
  // The first column of every row, as text ("NULL" for null).
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return {"<" + std::string(sqlite3_errmsg(db_)) + ">"};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(stmt, 0);
      out.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    sqlite3_finalize(stmt);
    return out;
  }
  std::string one(const std::string& sql) {
    auto rows = column(sql);
    return rows.empty() ? "<none>" : rows[0];
  }

 private:
  sqlite3* db_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

class StoreTest : public foundation::testing::FoundationTest {
 protected:
  void encryption(bool on) { foundation::uVarloConfig::getConfig().setNeedEncryptDB(on); }
  std::string path(const std::string& name) { return platform::AppHome::documents() + "/" + name; }
};

}  // namespace store::testing
