/*
 * Opens SQLite files, plain or keyed, and runs the DAOs' statements on them. The three open
 * functions lead to openHandle, which returns a handle only after a first read has succeeded; a
 * DbConnection then takes it over and is shared by shared_ptr. operateSql and operateInsert lock
 * that connection, take a cached statement and bind the values, and operateSql packages rows into
 * dictionaries. insertTable, replaceIntoTable and updateTable only build SQL with its values in
 * placeholder order, and running it is the caller's part. handleMu_ guards the pointer to the
 * shared connection, not the work done on it.
 */
#include "store/kvr_sqlite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "foundation/uvarlo_config.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "store/db_codec.h"
#include "store/db_codec_format.h"
#include "store/sqlite_internal.h"

namespace store {

// Absent and null both give empty text, so use this only where a missing column and an empty one
// mean the same.
std::string textOf(const platform::Value& v) { return (v.isAbsent() || v.isNull()) ? std::string() : v.stringValue(); }

// ---- binding and row packaging ----

int bindValues(sqlite3_stmt* stmt, const std::vector<platform::Value>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    // SQLite numbers parameters from 1. A value too many fails with SQLITE_RANGE, and the callers
    // here then do not run the statement.
    const int index = static_cast<int>(i) + 1;
    const platform::Value& v = values[i];
    int rc = SQLITE_OK;
    switch (v.kind()) {
      case platform::Value::Kind::Absent:
      case platform::Value::Kind::Null:
        rc = sqlite3_bind_null(stmt, index);
        break;
      case platform::Value::Kind::Bool:
      case platform::Value::Kind::Int:
        rc = sqlite3_bind_int64(stmt, index, v.longLongValue());
        break;
      case platform::Value::Kind::Double:
        rc = sqlite3_bind_double(stmt, index, v.doubleValue());
        break;
      case platform::Value::Kind::String:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the statement does not depend on
        // `values` staying alive. The length is passed along, so text with a zero byte inside is
        // bound whole.
        rc = sqlite3_bind_text(stmt, index, v.string().data(), static_cast<int>(v.string().size()), SQLITE_TRANSIENT);
        break;
      case platform::Value::Kind::Data:
        rc = sqlite3_bind_blob(stmt, index, v.data().data(), static_cast<int>(v.data().size()), SQLITE_TRANSIENT);
        break;
      default:
        // Kinds without a column form, such as arrays and dictionaries, stop the binding instead
        // of being stored as something else.
        rc = SQLITE_MISMATCH;
        break;
    }
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

platform::Value cellValue(sqlite3_value* cell) {
  switch (cell ? sqlite3_value_type(cell) : SQLITE_NULL) {
    case SQLITE_INTEGER: {
      // Low 32 bits, sign-extended: the record fields are 32-bit.
      const auto low = static_cast<std::uint32_t>(sqlite3_value_int64(cell));
      // 4294967298 comes back as 2 and 4294967295 as -1. Numbers beyond the 32-bit range survive
      // this only when they are stored as text.
      return platform::Value(static_cast<std::int32_t>(low));
    }
    case SQLITE_FLOAT:
      // The detour through float drops precision: a stored 0.1 comes back as about 0.100000001, so
      // do not compare it for equality with the value that was written.
      return platform::Value(static_cast<double>(static_cast<float>(sqlite3_value_double(cell))));
    case SQLITE_TEXT: {
      const std::string_view s = cellText(cell);
      // Empty text has a non-null pointer and stays an empty string; only NULL and invalid text
      // become absent.
      if (s.data() && platform::isValidUtf8(s)) return platform::Value(s);
      return platform::Value();
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_value_blob(cell));
      const auto n = static_cast<std::size_t>(sqlite3_value_bytes(cell));
      return platform::Value(platform::Data(bytes, bytes + n));
    }
    default:  // NULL
      return platform::Value();
  }
}

std::string_view cellText(sqlite3_value* cell) {
  // The text must be fetched before its length, because fetching may convert the cell and the
  // length is that of the converted form. The view points into SQLite's memory and ends with the
  // next step, reset or conversion, so callers copy what they keep.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(cell))) : std::string_view();
}

platform::Value columnValue(sqlite3_stmt* stmt, int i) { return cellValue(sqlite3_column_value(stmt, i)); }

// Entries are keyed by column name, so two result columns of the same name share one entry. Joins
// need aliases or distinct columns to keep both values.
platform::Dictionary packageRow(sqlite3_stmt* stmt) {
  platform::Dictionary row;
  const int columns = sqlite3_column_count(stmt);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    if (!name) continue;
    // NULL and invalid text: no entry.
    platform::Value value = columnValue(stmt, i);
    if (!value.isAbsent()) row.set(name, std::move(value));
  }
  return row;
}

// `temp` must be on the same file system as `path`, since rename cannot cross one. Whoever opens
// `path` gets the old file or the new one whole. On false the old file is still in place, and
// `temp` is left to the caller.
bool replaceDatabaseFile(const std::string& temp, const std::string& path) {
  struct stat st {};
  // Done before the rename, so the new file does not appear under `path` first with other
  // permissions. Without an old file, `temp` keeps its own.
  if (::stat(path.c_str(), &st) == 0) ::chmod(temp.c_str(), st.st_mode & 07777);
  if (::rename(temp.c_str(), path.c_str()) != 0) return false;
  // The rename itself must survive a power loss.
  syncFolderOf(path);
  return true;
}

void syncFolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // "a.db" gives ".", "/a.db" gives "/" and "/x/a.db" gives "/x".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is passed over without an error; replaceDatabaseFile still
  // reports success, since the rename itself is done.
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

namespace {

// With sqlite3_close_v2 a handle that still has open statements is released once the last of them
// is finalised, where sqlite3_close would refuse and leave it open.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

// Unreadable is a state of its own so that a permission or read error is not taken for a keyed
// file.
enum class HeaderState { Plain, KeyedOrNew, Unreadable };

// Tells a plain file from a keyed (or missing, empty or short) one by its
// first 16 bytes.
HeaderState sqliteFileHeaderState(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? HeaderState::KeyedOrNew : HeaderState::Unreadable;
  std::array<char, codec_format::kPlainHeaderLength> head{};
  std::size_t got = 0;
  // A read may return fewer bytes than asked or be interrupted by a signal, so the loop runs until
  // the buffer is full or the file ends.
  while (got < head.size()) {
    const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return HeaderState::Unreadable;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return std::string_view(head.data(), head.size()) == codec_format::kPlainHeader ? HeaderState::Plain
                                                                                  : HeaderState::KeyedOrNew;
}

// An empty result must be turned away before openHandle, which treats an empty key as no key;
// openKeyedDatabase does so.
std::vector<std::uint8_t> databaseKey() {
  const std::string key = foundation::Secrets::get(foundation::secret::kDatabaseKey);
  return {key.begin(), key.end()};
}

platform::Status sqliteError(sqlite3* db, int rc, const std::string& what) {
  // sqlite3_errmsg describes the latest call on the handle, so build the status before using or
  // closing it. Without a handle the text comes from `rc` alone.
  const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const auto code = (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) ? platform::Status::Code::Corrupt
                                                                    : platform::Status::Code::IoError;
  return platform::Status::error(code, what + ": " + reason);
}

struct OpenRequest {
  std::string path;
  bool create = true;
  std::optional<std::vector<std::uint8_t>> key;  // none: plain
};

// Opens through the codec VFS with the settings every connection gets, and
// attaches the key. The first read proves the key (a wrong one answers "file
// is not a database"); a keyed file must not be plain on disk.
platform::Result<DbPtr> openHandle(const OpenRequest& request) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  if (request.create) flags |= SQLITE_OPEN_CREATE;
  const bool keyed = request.key && !request.key->empty();
  sqlite3* raw = nullptr;
  std::string error;
  const int rc = dbCodecOpen(request.path, flags, keyed ? std::span<const std::uint8_t>(*request.key)
                                                       : std::span<const std::uint8_t>(),
                             &raw, &error);
  // Ownership is taken before `rc` is looked at, so a handle that comes with an error is closed
  // too, as it is on each later return.
  DbPtr db(raw);
  if (rc != SQLITE_OK) {
    return platform::Status::error(rc == SQLITE_NOTADB ? platform::Status::Code::Corrupt
                                                       : platform::Status::Code::IoError,
                                   "cannot open " + request.path + ": " + error);
  }
  // Files may come from the network: no schema tricks, no side effects from
  // schema code.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // If the codec had not attached, the connection could still work and would write its pages
  // plain.
  if (keyed && !dbCodecIsKeyed(raw)) {
    return platform::Status::error(platform::Status::Code::Internal, "the key did not reach " + request.path);
  }
  const int check = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (check != SQLITE_OK) return sqliteError(raw, check, "cannot read " + request.path);
  // A newly created file is still empty at this point and counts as KeyedOrNew, so it passes.
  if (keyed && sqliteFileHeaderState(request.path) == HeaderState::Plain) {
    return platform::Status::error(platform::Status::Code::Internal,
                                   "the key did not apply: " + request.path + " is plain on disk");
  }
  return db;
}

// A plain file becomes a keyed one: a keyed backup of it is built beside it
// and renamed over it, so at no point does a second plain copy exist.
platform::Status convertPlainToKeyed(const std::string& path, const std::vector<std::uint8_t>& key) {
  std::string error;
  const int keyByte = dbCodecKeyByteOf(key, error);
  // A refused key ends the conversion before anything is copied, and the plain file stays as it
  // was.
  if (keyByte < 0) return platform::Status::invalidArgument("cannot key " + path + ": " + error);
  const int rc = copyDatabaseOver(path, -1, keyByte, error);
  if (rc == SQLITE_OK) return platform::Status::ok();
  const auto code = (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) ? platform::Status::Code::Corrupt
                                                                    : platform::Status::Code::IoError;
  return platform::Status::error(code, "cannot copy " + path + " into a keyed file: " + error);
}

platform::Result<DbPtr> openKeyedDatabase(const std::string& path) {
  const std::vector<std::uint8_t> key = databaseKey();
  if (key.empty()) return platform::Status::invalidArgument("no database key is configured");
  // The header decides before SQLite touches the file. A new file and a freshly converted one both
  // leave the switch and take the keyed open at the end.
  switch (sqliteFileHeaderState(path)) {
    case HeaderState::Unreadable:
      // Going on would mean guessing whether the file needs the key.
      return platform::Status::ioError("cannot read the header of " + path);
    case HeaderState::Plain: {
      const platform::Status converted = convertPlainToKeyed(path, key);
      if (!converted.isOk()) {
        // The data stays readable; the next open tries again.
        foundation::LogUtil::debug("openSqliteDatabaseAtPath " + converted.toString());
        return openHandle({path, true, std::nullopt});
      }
      break;
    }
    case HeaderState::KeyedOrNew:
      break;
  }
  return openHandle({path, true, key});
}

// Names cannot be bound as parameters and go into the SQL text itself, so only ASCII letters,
// digits and underscores are let through, with no digit in front. "emp_id" passes; "2nd", "a b"
// and an empty name do not. SQL keywords pass too and may fail later, when the statement is
// prepared.
bool isIdentifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
  });
}

bool checkNames(std::string_view table, const std::vector<std::string>& keys, const char* who) {
  bool ok = isIdentifier(table) && std::all_of(keys.begin(), keys.end(), [](const std::string& k) {
              return isIdentifier(k);
            });
  if (!ok) foundation::LogUtil::debug(std::string(who) + " refused a table or column name that is not a plain name");
  return ok;
}

std::optional<SqlStatement> buildInsert(const char* verb, std::string_view table, const platform::Dictionary& info,
                                        const std::vector<std::string>& keys, const char* who) {
  if (keys.empty()) {
    foundation::LogUtil::debug(std::string(who) + " needs at least one key");
    return std::nullopt;
  }
  if (!checkNames(table, keys, who)) return std::nullopt;
  SqlStatement statement;
  statement.sql = std::string(verb) + " into " + std::string(table) + "(";
  // Columns and placeholders both follow the order of `keys`: "a" and "b" on table t give "insert
  // into t(a,b) values(?,?)".
  for (std::size_t i = 0; i < keys.size(); ++i) statement.sql += (i ? "," : "") + keys[i];
  statement.sql += ") values(";
  for (const std::string& key : keys) {
    if (!KVRSqlite::appendSql(statement, info[key])) {
      foundation::LogUtil::debug(std::string(who) + " cannot bind the value of " + key);
      return std::nullopt;
    }
  }
  statement.sql += ")";
  return statement;
}

bool bindableAsText(const platform::Value& v) {
  return v.isAbsent() || v.isNull() || v.isString() || v.isNumber();
}

// The text a value binds as: a string as it is, a number as its decimal text.
platform::Value asText(const platform::Value& v) {
  // The number 7 is bound as "7". SQLite turns it back into a number in a column with numeric
  // affinity, while a column without one keeps the text.
  if (v.isAbsent() || v.isNull()) return platform::Value::null();
  return platform::Value(v.stringValue());
}

}  // namespace

KVRSqlite::KVRSqlite() = default;
KVRSqlite::~KVRSqlite() = default;

// The returned pointer keeps the connection object alive for its holder even when setDbHandle or
// closeSqliteDatabase takes it out of this object meanwhile.
std::shared_ptr<DbConnection> KVRSqlite::getDbHandle() const {
  std::lock_guard<std::mutex> lock(handleMu_);
  return handle_;
}

void KVRSqlite::setDbHandle(std::shared_ptr<DbConnection> db) {
  // If this holds the last reference, the connection is destroyed with it. Under the lock, that
  // would keep every getDbHandle call waiting until it is done.
  std::shared_ptr<DbConnection> previous;
  {
    std::lock_guard<std::mutex> lock(handleMu_);
    previous = std::move(handle_);
    handle_ = std::move(db);
  }
  // `previous` goes here, outside the handle lock.
}

bool KVRSqlite::isSqliteDatabasePath(std::string_view path) {
  // The extension may stand anywhere in the path, so "a.db.tmp" qualifies as well.
  return !path.empty() && (path.find(".db") != std::string_view::npos || path.find(".sqlite") != std::string_view::npos);
}

bool KVRSqlite::createFolderForPath(const std::string& path) { return platform::createFolder(path).isOk(); }

platform::Result<std::shared_ptr<DbConnection>> KVRSqlite::openSqliteDatabaseAtPath(const std::string& path) {
  if (!isSqliteDatabasePath(path)) {
    return platform::Status::invalidArgument("not a database path: " + path);
  }
  auto db = foundation::uVarloConfig::getConfig().needEncryptDB() ? openKeyedDatabase(path)
                                                                   : openHandle({path, true, std::nullopt});
  if (!db) return db.status();
  // Write-ahead log, synchronised in full: a commit is one append and one
  // sync of the log (keyed like its file), and it survives a power cut once
  // it returns. Checkpoints run off the committing thread (DbConnection).
  auto connection = std::make_shared<DbConnection>(db->release(), path);
  Rows mode;
  operateSql("PRAGMA journal_mode=WAL", connection, &mode);
  const std::string journal = mode.size() == 1 ? mode[0].stringForKey("journal_mode") : std::string();
  if (journal != "wal") foundation::LogUtil::debug("openSqliteDatabaseAtPath keeps journal mode " + journal);
  operateSql("PRAGMA synchronous=FULL", connection, nullptr);
  return connection;
}

namespace {

// An existing file opened as it is: keyed unless plain on disk, never
// created or converted.
OpenRequest existingFileRequest(const std::string& path) {
  OpenRequest request{path, false, std::nullopt};
  // Every state but Plain gets the key, an unreadable header included; openHandle then reports
  // what is wrong with the file.
  if (foundation::uVarloConfig::getConfig().needEncryptDB() && sqliteFileHeaderState(path) != HeaderState::Plain) {
    request.key = databaseKey();
  }
  return request;
}

}  // namespace

platform::Result<std::shared_ptr<DbConnection>> KVRSqlite::openReaderAtPath(const std::string& path) {
  if (!isSqliteDatabasePath(path) || !platform::pathExists(path)) {
    return platform::Status::invalidArgument("no database to read at " + path);
  }
  auto db = openHandle(existingFileRequest(path));
  if (!db) return db.status();
  auto connection = std::make_shared<DbConnection>(db->release(), path);
  // Nothing this connection does may write the file.
  operateSql("PRAGMA query_only=1", connection, nullptr);
  return connection;
}

platform::Result<std::shared_ptr<DbConnection>> KVRSqlite::openReceivedDatabaseAtPath(const std::string& path,
                                                                                      const ExpectedSchema& expected) {
  if (!isSqliteDatabasePath(path)) return platform::Status::invalidArgument("not a database path: " + path);
  // The server enciphers its files as this build does; a plain one is read
  // as it is and never converted (it is a transient copy).
  auto opened = openHandle(existingFileRequest(path));
  if (!opened) return opened.status();
  auto db = std::make_shared<DbConnection>(opened->release(), path);

  // quick_check answers a single row "ok" for a sound file and otherwise describes the problems it
  // found, so both the row count and the text are tested.
  Rows check;
  if (!operateSql("PRAGMA quick_check", db, &check) || check.size() != 1 ||
      check[0].stringForKey("quick_check") != "ok") {
    return platform::Status::corrupt(path + " failed its integrity check");
  }
  Rows objects;
  if (!operateSql("SELECT type, name FROM sqlite_master", db, &objects)) {
    return platform::Status::corrupt("cannot read the schema of " + path);
  }
  for (const platform::Dictionary& object : objects) {
    const std::string type = object.stringForKey("type");
    const std::string name = object.stringForKey("name");
    const bool internal = name.rfind("sqlite_", 0) == 0;
    // Starts as false, so any object type other than a table or an index, such as a view or a
    // trigger, is refused whatever its name. SQLite's own "sqlite_" tables and indexes need no
    // entry in `expected`.
    bool allowed = false;
    if (type == "table") {
      allowed = internal || expected.tables.count(name) > 0;
    } else if (type == "index") {
      allowed = internal || expected.indexes.count(name) > 0;
    }
    if (!allowed) {
      return platform::Status::corrupt(path + " holds an unexpected " + type + " \"" + name + "\"");
    }
  }
  return db;
}

void KVRSqlite::closeSqliteDatabase() {
  // The pointer is taken out under the lock and closed after it. Later callers get no handle at
  // all, and those still holding the connection must check it before use, as operateSql does.
  std::shared_ptr<DbConnection> db;
  {
    std::lock_guard<std::mutex> lock(handleMu_);
    db = std::move(handle_);
    handle_.reset();
  }
  if (db) db->close();  // logs a failing close itself
}

bool KVRSqlite::operateSql(std::string_view sql, const std::shared_ptr<DbConnection>& db, Rows* result,
                           const std::vector<platform::Value>& values) {
  if (sql.empty() || !db) return false;
  // Declared before the statement and so released after it: `stmt` is given up while the
  // connection is still locked.
  DbConnection::Lock lock(*db);
  if (!lock.db()) return false;
  CachedStatement stmt(lock, sql);
  if (!stmt.get()) return false;
  if (bindValues(stmt.get(), values) != SQLITE_OK) return false;
  // Rows are added behind whatever the vector already holds; it is not cleared first.
  if (result) {
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) result->push_back(packageRow(stmt.get()));
    return true;
  }
  // One step completes a statement that returns no rows. A statement that does return one gives
  // SQLITE_ROW here and counts as failed, so queries must pass `result`.
  const int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_OK || rc == SQLITE_DONE) return true;
  foundation::LogUtil::debug("operateSql errorcode is " + std::to_string(rc));
  return false;
}

std::optional<std::int64_t> KVRSqlite::operateInsert(std::string_view sql, const std::shared_ptr<DbConnection>& db,
                                                    const std::vector<platform::Value>& values) {
  if (sql.empty() || !db) return std::nullopt;
  DbConnection::Lock lock(*db);
  if (!lock.db()) return std::nullopt;
  CachedStatement stmt(lock, sql);
  if (!stmt.get() || bindValues(stmt.get(), values) != SQLITE_OK) return std::nullopt;
  const int rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_DONE) {
    foundation::LogUtil::debug("operateInsert errorcode is " + std::to_string(rc));
    return std::nullopt;
  }
  // An INSERT OR IGNORE that skips a duplicate also ends in SQLITE_DONE. Without this test the
  // caller would receive the row id of some earlier insert.
  if (sqlite3_changes(lock.db()) == 0) return std::nullopt;
  // Read under the same lock as the insert, because an insert by another thread on this connection
  // would replace the id.
  return sqlite3_last_insert_rowid(lock.db());
}

bool KVRSqlite::appendSql(SqlStatement& statement, const platform::Value& content) {
  // Refuses before touching the statement, so placeholders and values stay equal in number. The
  // comma depends on the values collected so far: the first call adds "?", the second ",?".
  if (!bindableAsText(content)) return false;
  if (!statement.values.empty()) statement.sql += ",";
  statement.sql += "?";
  statement.values.push_back(asText(content));
  return true;
}

std::optional<SqlStatement> KVRSqlite::insertTable(std::string_view table, const platform::Dictionary& info,
                                                   const std::vector<std::string>& keys) {
  return buildInsert("insert", table, info, keys, "insertTable");
}

std::optional<SqlStatement> KVRSqlite::replaceIntoTable(std::string_view table, const platform::Dictionary& info,
                                                        const std::vector<std::string>& keys) {
  return buildInsert("Replace", table, info, keys, "replaceIntoTable");
}

std::optional<SqlStatement> KVRSqlite::updateTable(std::string_view table, const platform::Dictionary& oldInfo,
                                                   const platform::Dictionary& newInfo,
                                                   const std::vector<std::string>& keys) {
  // keys[0] names the column that finds the row and the others are the columns that may change, so
  // fewer than two leave nothing to update.
  if (keys.size() < 2 || !checkNames(table, keys, "updateTable")) return std::nullopt;
  SqlStatement statement;
  std::string assignments;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const platform::Value& now = newInfo[keys[i]];
    const platform::Value& before = oldInfo[keys[i]];
    if (now.isAbsent() || now.isNull()) continue;  // a missing new value is never written
    if (!bindableAsText(now) || !bindableAsText(before)) {
      foundation::LogUtil::debug("updateTable cannot bind the value of " + keys[i]);
      return std::nullopt;
    }
    // Compared as text, so the number 5 and the string "5" count as equal. With keys id, name,
    // sex, old values 1, A, 0 and new values 1, B, 0, the result is "update t set name=? where
    // id=?" with B and 1.
    const bool changed = before.isAbsent() || before.isNull() || before.stringValue() != now.stringValue();
    if (!changed) continue;
    assignments += (assignments.empty() ? "" : ",") + keys[i] + "=?";
    statement.values.push_back(asText(now));
  }
  // None also means that nothing has changed, so callers cannot take it for an error.
  if (assignments.empty()) return std::nullopt;
  // The row is found by its old key value; a different one in `newInfo` is not looked at. An
  // absent old value binds NULL, and a comparison with NULL matches no row.
  const platform::Value& where = oldInfo[keys[0]];
  if (!bindableAsText(where)) return std::nullopt;
  statement.sql = "update " + std::string(table) + " set " + assignments + " where " + keys[0] + "=?";
  // Added last because its placeholder stands behind those of the assignments.
  statement.values.push_back(asText(where));
  return statement;
}

}  // namespace store
