/*
 * Keeps customer counts per day and hour in one SQLite table, with each public operation on the
 * rows going through open for its connection. recordScan is built from the others: it reads the
 * day's total and the slot's rows, then inserts or updates. The upload state goes round between
 * three methods: selectisPushFromTable reads it, updateisPushbyTable sets it and recordScan clears
 * it. The table has no unique key, so a slot may have several rows; its last row decides the
 * upload state and its largest scan count is the one carried on.
 */
#include "subapps/business/storetasks/customercount/zive_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>

#include "platform/home.h"
#include "platform/log.h"
#include "store/db_connection.h"
#include "store/kvr_sqlite.h"

namespace business {

using platform::Dictionary;
using platform::Value;

namespace {

// These names must match the create statement; a further column also needs another placeholder and
// value in the insert.
constexpr const char* kZiveColumns[] = {"_dates", "_times", "_counts", "_updateCount", "_isPush"};

// The table as a quoted identifier (known names hold no quote).
std::string quoted(const std::string& table) { return "\"" + table + "\""; }

Value text(const std::string& s) { return Value(s); }

// Reads the leading digits and stops at the first other character: "12x" gives 12. Empty text,
// text without digits and a number too large for the type leave n at 0.
long long countOf(const std::string& s) {
  long long n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n);
  return n;
}

}  // namespace

// Made at the first call and not deleted, so it can still be used while other static objects are
// being destroyed.
Zive_SQLite& Zive_SQLite::shareInstance() {
  static Zive_SQLite* shared = new Zive_SQLite();
  return *shared;
}

// The home is asked for at each call, so a changed home takes effect at once. "/a" and "/a/" both
// lead to "/a/Documents/zive.db".
std::string Zive_SQLite::path() {
  std::string home = platform::AppHome::root();
  if (!home.empty() && home.back() != '/') home += '/';
  return home + kZiveFile;
}

bool Zive_SQLite::knownTable(const std::string& table) { return table == kZiveTable; }

std::shared_ptr<store::DbConnection> Zive_SQLite::open(const std::string& table) {
  // Checked before the disk is touched, so a refused name creates neither folder nor file.
  if (!knownTable(table)) {
    platform::debugLog("Zive_SQLite: unknown table refused");
    return nullptr;
  }
  const std::string file = path();
  // SQLite creates a missing file but not a missing folder, so the part before the last slash has
  // to exist first.
  if (!store::KVRSqlite::createFolderForPath(file.substr(0, file.rfind('/')))) return nullptr;
  // The open call below fails when the path is a symbolic link, because of its NOFOLLOW flag.
  sqlite3* raw = nullptr;
  // Plain on purpose: the file's format is the device's own, never keyed.
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                                 nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still hand back a handle that must be released; closing a null one does
    // nothing.
    sqlite3_close_v2(raw);
    return nullptr;
  }
  return std::make_shared<store::DbConnection>(raw, file);
}

void Zive_SQLite::createScanTable(const std::string& table) {
  auto db = open(table);
  store::KVRSqlite sql;
  // There is no "if not exists", so a second call fails, and that tells a new table from an old
  // one. The INTEGER columns turn bound text such as "10" into a number, so max() ranks 10 above
  // 9; as text 9 would win.
  const bool made = db && sql.operateSql("create table " + quoted(table) +
                                             " (_dates, _times, _counts INTEGER, _updateCount INTEGER,_isPush)",
                                         db, nullptr);
  platform::debugLog(std::string("创建") + (made ? "1" : "0"));
}

// Adds a row even when the slot has one; recordScan does the check before calling.
void Zive_SQLite::insertScanIntoTable(const std::string& table, const std::string& date, const std::string& time,
                                      const std::string& count, const std::string& updateCount,
                                      const std::string& isPush) {
  auto db = open(table);
  store::KVRSqlite sql;
  const bool done = db && sql.operateSql("insert into " + quoted(table) + " values (?,?,?,?,?)", db, nullptr,
                                         {text(date), text(time), text(count), text(updateCount), text(isPush)});
  platform::debugLog(done ? "插入数据" : "插入失败");
}

std::vector<Dictionary> Zive_SQLite::selectInfoFromTable(const std::string& table, const std::string& date) {
  std::vector<Dictionary> out;
  auto db = open(table);
  if (!db) return out;
  store::Rows rows;
  // The query names no order. SQLite scans this table without indexes by row id, so rows come as
  // they were inserted, which the last-row rule depends on.
  store::KVRSqlite().operateSql("select * from " + quoted(table) + " where _dates = ?", db, &rows, {text(date)});
  for (const Dictionary& row : rows) {
    Dictionary d;
    // Each of the five keys is set, with numbers turned into text, so a stored 8 reads as "8".
    for (const char* key : kZiveColumns) d.set(key, Value(store::textOf(row[key])));
    out.push_back(std::move(d));
  }
  return out;
}

std::vector<std::string> Zive_SQLite::selectDateFromTable(const std::string& table) {
  std::vector<std::string> out;
  auto db = open(table);
  if (!db) return out;
  store::Rows rows;
  // Grouping gives each day once, and days written as yyyy-MM-dd sort as text in calendar order.
  store::KVRSqlite().operateSql("select _dates from " + quoted(table) + " group by _dates", db, &rows);
  for (const Dictionary& row : rows) out.push_back(store::textOf(row["_dates"]));
  return out;
}

bool Zive_SQLite::selectisPushFromTable(const std::string& table, const std::string& date, const std::string& time) {
  auto db = open(table);
  // Answering "uploaded" when the file cannot be opened keeps the page from sending a slot it
  // cannot mark afterwards.
  if (!db) return true;
  store::Rows rows;
  store::KVRSqlite().operateSql("select * from " + quoted(table) + " where _dates = ? and _times = ?", db, &rows,
                                {text(date), text(time)});
  if (rows.empty()) return true;
  const std::string state = store::textOf(rows.back()["_isPush"]);
  // Only a recorded "1"-style state counts as sent; an unset one is not.
  return state != "0" && !state.empty();
}

long long Zive_SQLite::selectCountFromTable(const std::string& table, const std::string& date) {
  auto db = open(table);
  if (!db) return 0;
  store::Rows rows;
  store::KVRSqlite().operateSql("select max(_counts) as m from " + quoted(table) + " where _dates = ?", db, &rows,
                                {text(date)});
  if (rows.empty()) return 0;
  const Value& m = rows.back()["m"];
  // max() without grouping returns one row even for a day without any, with NULL in it; that case
  // ends here, while an empty result means the query failed.
  return (m.isAbsent() || m.isNull()) ? 0 : m.longLongValue();
}

// Takes the time before the date, unlike the other methods; both are texts, so the compiler does
// not notice a swap. All rows of the slot get the same values.
void Zive_SQLite::updateCountFormTable(const std::string& table, const std::string& time, const std::string& date,
                                       const std::string& count, const std::string& updateCount,
                                       const std::string& isPush) {
  auto db = open(table);
  if (!db) return;
  store::KVRSqlite().operateSql("UPDATE " + quoted(table) +
                                    " SET _counts = ?,_updateCount = ?,_isPush = ? WHERE _times = ? and _dates = ?",
                                db, nullptr, {text(count), text(updateCount), text(isPush), text(time), text(date)});
}

void Zive_SQLite::updateisPushbyTable(const std::string& table, const std::string& date, const std::string& time) {
  auto db = open(table);
  if (!db) return;
  // Comparing NULL with != gives NULL, not true, so rows without a state need their own test.
  store::KVRSqlite().operateSql("UPDATE " + quoted(table) +
                                    " SET _isPush = '1' WHERE (_isPush IS NULL OR _isPush != '1') and _times = ? and "
                                    "_dates = ?",
                                db, nullptr, {text(time), text(date)});
}

void Zive_SQLite::recordScan(const std::string& table, const std::string& date, const std::string& time) {
  // Must be read before the write below: with a largest count of 3 this scan becomes 4.
  const long long total = selectCountFromTable(table, date) + 1;
  const auto rows = selectInfoFromTable(table, date);
  // -1 stands for "no row yet". A row whose scan count is 0 or unreadable gives 0 and is updated
  // to 1 instead of being doubled by an insert.
  long long slot = -1;
  for (const Dictionary& row : rows) {
    if (row.stringForKey("_times") == time) slot = std::max(slot, countOf(row.stringForKey("_updateCount")));
  }
  if (slot < 0) {
    insertScanIntoTable(table, date, time, std::to_string(total), "1", "0");
  } else {
    // With 09:00 at 2 and 10:00 at 1, another scan at 09:00 stores scan count 3 and running count
    // 4 there. The "0" makes the slot due for upload again.
    updateCountFormTable(table, time, date, std::to_string(total), std::to_string(slot + 1), "0");
  }
}

}  // namespace business
