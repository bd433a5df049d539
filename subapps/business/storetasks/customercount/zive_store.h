// Zive_SQLite: the customer-count table on the device ("Documents/zive.db"
// below the home): per day and hour slot a running count, a scan count and
// an upload state. Every operation opens the file plain, runs one statement
// and closes it again, so no connection outlives a call; the file is never
// keyed or converted, whatever the database setting says. Every value is a
// bound parameter; the table name must be one the store knows ("Zive") and
// goes into the statement as a quoted identifier. Failures are not handed
// back: changes return nothing, queries what an empty result gives. Main
// thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"

namespace store {
class DbConnection;
}

namespace business {

inline constexpr char kZiveTable[] = "Zive";
inline constexpr char kZiveFile[] = "Documents/zive.db";

// A slot's four texts, as the page shows them.
struct ZiveSQModel {
  std::string date;
  std::string time;
  std::string scanCount;
  std::string uploadCount;
};

class Zive_SQLite {
 public:
  static Zive_SQLite& shareInstance();

  // Logs "创建1" when it made the table, "创建0" otherwise (it exists).
  void createScanTable(const std::string& table);
  // Logs "插入数据" or "插入失败".
  void insertScanIntoTable(const std::string& table, const std::string& date, const std::string& time,
                           const std::string& count, const std::string& updateCount, const std::string& isPush);
  // The day's rows, each with the five column keys as text (NULL as "").
  std::vector<platform::Dictionary> selectInfoFromTable(const std::string& table, const std::string& date);
  // The distinct days, in ascending text order.
  std::vector<std::string> selectDateFromTable(const std::string& table);
  // True (uploaded) for a slot without rows; false when the slot's last row
  // holds "0", "" or NULL.
  bool selectisPushFromTable(const std::string& table, const std::string& date, const std::string& time);
  // The largest "_counts" of the day; 0 without rows.
  long long selectCountFromTable(const std::string& table, const std::string& date);
  void updateCountFormTable(const std::string& table, const std::string& time, const std::string& date,
                            const std::string& count, const std::string& updateCount, const std::string& isPush);
  // Marks the rows of that day and slot uploaded.
  void updateisPushbyTable(const std::string& table, const std::string& date, const std::string& time);

  // One code read at that day and slot: the slot's scan count up by one
  // (a new row when it has none), "_counts" the day's running total, and
  // the slot not uploaded.
  void recordScan(const std::string& table, const std::string& date, const std::string& time);

  // The file's path below the current home.
  static std::string path();
  // Whether the store takes this table name.
  static bool knownTable(const std::string& table);

 private:
  Zive_SQLite() = default;
  // The plain connection of one call; null when the file cannot be opened
  // or the table name is refused.
  std::shared_ptr<store::DbConnection> open(const std::string& table);
};

}  // namespace business
