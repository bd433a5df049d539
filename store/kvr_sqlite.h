// KVRSqlite: the base of every database object of the store. It opens
// database files (keyed by the page codec when the configuration switch
// "NeedEncryptDB" is on), runs statements with bound values, packages result
// rows as dictionaries and builds insert, replace and update statements from
// dictionaries.
//
// Row dictionaries: one per result row, in the order SQLite returns the rows,
// keyed by the column's name as SQLite reports it (the alias when the select
// list gives one). Values by stored type:
//   INTEGER  its low 32 bits as a signed 32-bit number (4294967297 reads 1)
//   FLOAT    the value converted to single precision (0.1 reads 0.1f)
//   TEXT     the string; text that is not valid UTF-8 gives no entry
//   NULL     no entry: the key is absent
//   BLOB     the bytes as data
// Values that need more than 32 bits are therefore stored as text.
//
// Every value reaches SQLite as a bound parameter; statement text holds only
// table and column names and constants.
//
// The object holds its connection by shared pointer; several objects share
// one connection (see db_connection.h for its lock and transactions).
// Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"
#include "store/db_connection.h"

namespace store {

using Rows = std::vector<platform::Dictionary>;

// A text column's value; "" for absent and null.
std::string textOf(const platform::Value& v);

// A statement built from dictionaries: its text and the values to bind.
struct SqlStatement {
  std::string sql;
  std::vector<platform::Value> values;
  friend bool operator==(const SqlStatement&, const SqlStatement&) = default;
};

// What a database file received from outside must hold to be accepted:
// only these tables and indexes (SQLite's own tables and automatic indexes
// aside), and no views or triggers.
struct ExpectedSchema {
  std::set<std::string> tables;
  std::set<std::string> indexes;
};

class KVRSqlite {
 public:
  KVRSqlite();
  // Lets go of the connection; the last holder's release closes it.
  virtual ~KVRSqlite();
  KVRSqlite(const KVRSqlite&) = delete;
  KVRSqlite& operator=(const KVRSqlite&) = delete;

  // Opens (creating when missing) the database at `path`. Refused with
  // InvalidArgument, nothing created, when isSqliteDatabasePath says no.
  // With "NeedEncryptDB" on: a new or keyed file is opened with the build's
  // database key; a plain file is first converted into a keyed one at the
  // same path (built in a temporary file and renamed over it, so no plain
  // copy stays behind; when the conversion fails the plain file is opened as
  // it is and converted at a later open). A keyed open is checked: the key
  // must read the file ("file is not a database" otherwise) and the file on
  // disk must not begin with the plain header. The file runs in
  // write-ahead-log mode with synchronous FULL: a returned commit survives a
  // power cut. The connection is not stored in the object (see setDbHandle).
  platform::Result<std::shared_ptr<DbConnection>> openSqliteDatabaseAtPath(const std::string& path);

  // A second connection to the existing live file at `path`, for reading
  // only: keyed as the file is, never converted or created. In
  // write-ahead-log mode it reads the last commit while the shared
  // connection writes, so a long read never holds that connection's lock.
  platform::Result<std::shared_ptr<DbConnection>> openReaderAtPath(const std::string& path);

  // Opens a file that came from the network, keyed as above but never
  // converted, with SQLite's defensive mode on and untrusted schema code off,
  // and accepts it only when "PRAGMA quick_check" answers "ok" and its
  // schema holds what `expected` allows (Corrupt otherwise).
  platform::Result<std::shared_ptr<DbConnection>> openReceivedDatabaseAtPath(const std::string& path,
                                                                            const ExpectedSchema& expected);

  // Closes the object's connection (for every object sharing it) and clears
  // the object's handle. Logs "closeSqliteDatabase error code is N" when the
  // close reports an error.
  void closeSqliteDatabase();

  // Runs the first statement of `sql` on `db` with `values` bound to its "?"
  // parameters in order. With `result`, appends one row dictionary per row
  // and answers true whatever ends the rows (rows read so far stay). Without
  // it, steps once: OK or DONE answers true; any other code (100 for a
  // select) is logged as "operateSql errorcode is N" and answers false. A
  // missing text or connection, a closed connection and a statement that
  // cannot be prepared or bound answer false without a log line.
  bool operateSql(std::string_view sql, const std::shared_ptr<DbConnection>& db, Rows* result,
                  const std::vector<platform::Value>& values = {});
  // Runs an insert and answers the id of the row it inserted, read under the
  // same hold of the connection's lock (so no other thread's insert can move
  // it). None when the statement failed or inserted nothing (an ignored
  // duplicate).
  std::optional<std::int64_t> operateInsert(std::string_view sql, const std::shared_ptr<DbConnection>& db,
                                            const std::vector<platform::Value>& values = {});

  // Builders. Table and column names must be plain identifiers (letters,
  // digits, "_", not starting with a digit); anything else is refused (none)
  // with a log line, as are an empty key list and a value that is not a
  // string, number or null.
  //
  // "insert into <table>(k1,k2,...) values(?,?,...)": each value is the
  // dictionary's value under its key bound as text (a number as its decimal
  // text), so the column's affinity converts it as it would a quoted
  // literal; a missing key binds NULL.
  static std::optional<SqlStatement> insertTable(std::string_view table, const platform::Dictionary& info,
                                                 const std::vector<std::string>& keys);
  // The same with "replace into".
  static std::optional<SqlStatement> replaceIntoTable(std::string_view table, const platform::Dictionary& info,
                                                      const std::vector<std::string>& keys);
  // "update <table> set k=?,... where <keys[0]>=?" for the keys after the
  // first whose new value is present and differs from the old one as text
  // (or whose old value is missing); the where value is keys[0]'s old value.
  // None with fewer than two keys or nothing changed.
  static std::optional<SqlStatement> updateTable(std::string_view table, const platform::Dictionary& oldInfo,
                                                 const platform::Dictionary& newInfo,
                                                 const std::vector<std::string>& keys);
  // Appends one more value (NULL when absent) to an insert or replace
  // statement being built. False for a value that cannot be bound as text.
  static bool appendSql(SqlStatement& statement, const platform::Value& content);

  // True when the path is not empty and contains ".db" or ".sqlite".
  static bool isSqliteDatabasePath(std::string_view path);
  // True when the folder exists or was created with its missing parents.
  static bool createFolderForPath(const std::string& path);

  std::shared_ptr<DbConnection> getDbHandle() const;
  void setDbHandle(std::shared_ptr<DbConnection> db);

 private:
  mutable std::mutex handleMu_;
  std::shared_ptr<DbConnection> handle_;
};

}  // namespace store
