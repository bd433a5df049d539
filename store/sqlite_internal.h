// The store's one internal header that sees SQLite: statements taken from a
// connection's cache, value binding and row packaging. Only store/*.cc files
// include it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"
#include "store/db_connection.h"

namespace store {

// A prepared statement of the connection, taken from its cache or prepared
// anew; reset, unbound and handed back when it goes. Use only while the
// connection's Lock is held.
class CachedStatement {
 public:
  CachedStatement(DbConnection::Lock& lock, std::string_view sql);
  ~CachedStatement();
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;

  // Null when the text could not be prepared (or the connection is closed);
  // prepareCode() then says why.
  sqlite3_stmt* get() const { return stmt_; }
  int prepareCode() const { return rc_; }

 private:
  DbConnection& connection_;
  std::string sql_;
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Binds `values` to parameters 1..n: strings as text, integers, reals, data
// as blobs, absent or null as NULL. Booleans bind as 0 or 1. Any other kind
// is refused (SQLITE_MISMATCH).
int bindValues(sqlite3_stmt* stmt, const std::vector<platform::Value>& values);

// The row dictionary of the statement's current row (see kvr_sqlite.h).
platform::Dictionary packageRow(sqlite3_stmt* stmt);
// One column of the current row as packageRow enters it; absent for NULL
// and for text that is not UTF-8.
platform::Value columnValue(sqlite3_stmt* stmt, int i);
// The same of a column's cell (sqlite3_column_value): one call into SQLite
// for the cell, which takes the connection's mutex, then the value's own
// accessors, which take none. Only under the connection's Lock, as the
// statement itself.
platform::Value cellValue(sqlite3_value* cell);
// A text cell's bytes; no data for NULL (or when SQLite has no memory).
std::string_view cellText(sqlite3_value* cell);

class ConvRecord;
// Steps the statement to its end, each row straight into a record's stored
// fields (as ConvDAO::getConvRecordByDicData reads a row dictionary); `code`
// is the last step's result. Call under the connection's lock, then
// finishConvRecord each record after the lock is let go.
std::vector<std::shared_ptr<ConvRecord>> stepConvRecordFields(sqlite3_stmt* stmt, int& code);
void finishConvRecord(ConvRecord& record);
// The records `sql` (bound to `values`) reads on `db`, through the cached
// statement and stepConvRecordFields, not yet finished; `code` is SQLite's
// last result (SQLITE_DONE when read whole). A null connection reads none.
std::vector<std::shared_ptr<ConvRecord>> readConvRecords(const std::shared_ptr<DbConnection>& db, std::string_view sql,
                                                         const std::vector<platform::Value>& values, int& code);

// Renames a finished database file over `path`, with the permissions of
// the file it replaces, and syncs the folder. False when the rename failed.
bool replaceDatabaseFile(const std::string& temp, const std::string& path);
// Syncs the folder holding `path`, so a new, renamed or removed name in it
// survives a power cut.
void syncFolderOf(const std::string& path);

// The one backup-and-rename routine of the store: copies the database at
// `path` (read with key byte `sourceKeyByte`, -1 plain) into a new file
// beside it written with `targetKeyByte` (-1 plain), then renames the copy
// over `path` (replaceDatabaseFile). Answers an SQLite result code; on
// failure the file is left as it was and `error` says why.
int copyDatabaseOver(const std::string& path, int sourceKeyByte, int targetKeyByte, std::string& error);
// The codec's key byte of `key`: -1 for an empty key, -2 (with `error`)
// when no fill character is configured.
int dbCodecKeyByteOf(std::span<const std::uint8_t> key, std::string& error);

}  // namespace store
