// The customer-count store on a test home: the table made once, days,
// totals and upload states as the page reads them, values that carry
// quotes kept as data, unknown tables refused, and the file left plain.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/uvarlo_config.h"
#include "platform/log.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/business/storetasks/customercount/zive_store.h"

namespace business {
namespace {

// The store under test is one object for the whole process, yet tests do not see each other's
// rows: it keeps no connection and works out its path from the current home at each call, so the
// home this fixture holds decides which file is used.
class ZiveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setDebugLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mu_);
      log_.push_back(line);
    });
    store().createScanTable(kZiveTable);
  }
  // The sink holds a pointer to this fixture, so it has to go before mu_ and log_ are destroyed.
  void TearDown() override { platform::setDebugLogSink(nullptr); }
  static Zive_SQLite& store() { return Zive_SQLite::shareInstance(); }
  // One number fills both the running count and the scan count; tests that need the two to differ
  // go through recordScan.
  void insert(const std::string& date, const std::string& time, const std::string& count, const std::string& push) {
    store().insertScanIntoTable(kZiveTable, date, time, count, count, push);
  }
  std::vector<std::string> log() {
    std::lock_guard<std::mutex> lock(mu_);
    return log_;
  }

  // Declared first and so destroyed last, after the log and its mutex.
  platform::ScopedTestHome home_;
  std::mutex mu_;
  std::vector<std::string> log_;
};

TEST_F(ZiveStoreTest, TheTableIsMadeOnceAndKeepsItsRows) {
  insert("2018-07-01", "09:00", "1", "0");
  store().createScanTable(kZiveTable);
  const auto lines = log();
  // The three lines are the create in SetUp, the insert and the second create, which fails on the
  // existing table and leaves its row alone.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "创建1");
  EXPECT_EQ(lines[1], "插入数据");
  EXPECT_EQ(lines[2], "创建0");
  EXPECT_EQ(store().selectInfoFromTable(kZiveTable, "2018-07-01").size(), 1u);
}

TEST_F(ZiveStoreTest, DaysComeOnceInOrderAndTheTotalIsTheLargestCount) {
  insert("2018-07-02", "09:00", "3", "0");
  insert("2018-07-01", "09:00", "3", "0");
  insert("2018-07-02", "10:00", "8", "0");
  insert("2018-07-02", "11:00", "5", "0");
  EXPECT_EQ(store().selectDateFromTable(kZiveTable), (std::vector<std::string>{"2018-07-01", "2018-07-02"}));
  // The counts were stored as 3, 8, 5: the answer is the largest, neither the last (5) nor the sum
  // (16).
  EXPECT_EQ(store().selectCountFromTable(kZiveTable, "2018-07-02"), 8);
  // A day without rows gives a NULL maximum, which the store turns into 0.
  EXPECT_EQ(store().selectCountFromTable(kZiveTable, "2018-07-03"), 0);
  const auto rows = store().selectInfoFromTable(kZiveTable, "2018-07-02");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].stringForKey("_counts"), "8");
  EXPECT_EQ(rows[1].stringForKey("_times"), "10:00");
}

TEST_F(ZiveStoreTest, OnlyAStoredOneReadsAsUploaded) {
  insert("2018-07-01", "09:00", "1", "0");
  insert("2018-07-01", "10:00", "1", "1");
  insert("2018-07-01", "11:00", "1", "");
  store().updateCountFormTable(kZiveTable, "12:00", "2018-07-01", "1", "1", "0");  // no row: nothing
  // A row written elsewhere with no upload state at all.
  sqlite3* raw = nullptr;
  // The store binds each value as text and so cannot write a NULL itself; a second connection to
  // the same file does it.
  ASSERT_EQ(sqlite3_open(Zive_SQLite::path().c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "insert into Zive values ('2018-07-02', '13:00', 1, 1, NULL)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  EXPECT_FALSE(store().selectisPushFromTable(kZiveTable, "2018-07-02", "13:00"));
  EXPECT_EQ(store().selectInfoFromTable(kZiveTable, "2018-07-02").front().stringForKey("_isPush"), "");
  EXPECT_TRUE(store().selectInfoFromTable(kZiveTable, "2018-07-01").size() == 3u);
  const struct {
    const char* time;
    // 11:00 holds an empty state and is still to be sent; 12:00 has no row, because the update
    // above adds none, and a missing slot reads as uploaded.
    bool uploaded;
  } cases[] = {{"09:00", false}, {"10:00", true}, {"11:00", false}, {"12:00", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(store().selectisPushFromTable(kZiveTable, "2018-07-01", c.time), c.uploaded) << c.time;
  }
}

TEST_F(ZiveStoreTest, AQuotedSlotIsDataAndMarkingItMarksOnlyItsDaysRow) {
  // Pasted into the statement, this text would end the string early and add a condition that is
  // true for each row; bound, it matches just itself.
  const std::string hostile = "10:00' OR '1'='1";
  insert("2018-07-01", hostile, "2", "0");
  insert("2018-07-01", "10:00", "2", "0");
  // The same slot text on another day shows that marking compares the date as well as the time.
  insert("2018-07-02", hostile, "2", "0");
  const auto rows = store().selectInfoFromTable(kZiveTable, "2018-07-01");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].stringForKey("_times"), hostile);
  store().updateisPushbyTable(kZiveTable, "2018-07-01", hostile);
  EXPECT_TRUE(store().selectisPushFromTable(kZiveTable, "2018-07-01", hostile));
  EXPECT_FALSE(store().selectisPushFromTable(kZiveTable, "2018-07-01", "10:00"));
  EXPECT_FALSE(store().selectisPushFromTable(kZiveTable, "2018-07-02", hostile));
}

TEST_F(ZiveStoreTest, ScansCountPerSlotWithTheDaysRunningTotal) {
  store().recordScan(kZiveTable, "2018-07-01", "09:00");
  store().recordScan(kZiveTable, "2018-07-01", "09:00");
  store().recordScan(kZiveTable, "2018-07-01", "10:00");
  const auto rows = store().selectInfoFromTable(kZiveTable, "2018-07-01");
  ASSERT_EQ(rows.size(), 2u);
  // The first two scans take 09:00 to 2 and the day to 2; the third opens 10:00 with 1 and the
  // day's count 3.
  EXPECT_EQ(rows[0].stringForKey("_updateCount"), "2");
  EXPECT_EQ(rows[1].stringForKey("_updateCount"), "1");
  EXPECT_EQ(store().selectCountFromTable(kZiveTable, "2018-07-01"), 3);
  // An uploaded slot scanned again waits for its next upload.
  store().updateisPushbyTable(kZiveTable, "2018-07-01", "09:00");
  store().recordScan(kZiveTable, "2018-07-01", "09:00");
  EXPECT_FALSE(store().selectisPushFromTable(kZiveTable, "2018-07-01", "09:00"));
}

TEST_F(ZiveStoreTest, OtherTablesAreRefusedAndTheFileStaysPlain) {
  auto& config = foundation::uVarloConfig::getConfig();
  // The configuration object is shared, so its old value is put back once the store calls that
  // need the setting are done.
  const bool was = config.needEncryptDB();
  config.setNeedEncryptDB(true);
  store().createScanTable("Zive\"; drop table Zive; --");
  store().insertScanIntoTable("Other", "2018-07-01", "09:00", "1", "1", "0");
  EXPECT_TRUE(store().selectDateFromTable("Other").empty());
  // Without a connection the slot reads as uploaded, so a refused table leads to no upload.
  EXPECT_TRUE(store().selectisPushFromTable("Other", "2018-07-01", "09:00"));
  insert("2018-07-01", "09:00", "1", "0");
  config.setNeedEncryptDB(was);
  EXPECT_EQ(store().selectDateFromTable(kZiveTable), std::vector<std::string>{"2018-07-01"});
  std::ifstream file(Zive_SQLite::path(), std::ios::binary);
  // The file header is 16 bytes; the last is a zero byte, so 15 are compared.
  std::string head(15, '\0');
  file.read(head.data(), 15);
  EXPECT_EQ(head, "SQLite format 3");
}

}  // namespace
}  // namespace business
