/*
 * Runs KVRSqlite against real SQLite files and pins down what its callers rely on: how rows become
 * dictionaries, what each kind of statement answers and logs, which SQL the builders produce, and
 * which files an open accepts, converts or refuses. The fixture's open() yields a shared
 * connection that the tests hand back to operateSql with every statement. Files with special
 * contents are prepared beforehand through RawDb or by XOR-ing their bytes, in an inner block so
 * that the raw object is gone before the store opens the file. The encryption switch has to be set
 * before the open it is meant to affect.
 */
#include "store/kvr_sqlite.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "store/tests/store_test_env.h"

namespace store {
namespace {

using platform::Dictionary;
using platform::Value;
using testing::beginsWithPlainHeader;
using testing::fileBytes;
using testing::kBuildKeyByte;
using testing::RawDb;
using testing::xorAll;

class KVRSqliteTest : public testing::StoreTest {
 protected:
  // A failed open is recorded as a test failure but does not stop the test, because a gtest ASSERT
  // cannot be used in a function that returns a value. The caller then gets null, for which
  // operateSql answers false.
  std::shared_ptr<DbConnection> open(const std::string& name) {
    auto db = sqlite_.openSqliteDatabaseAtPath(path(name));
    EXPECT_TRUE(db.ok()) << db.status().toString();
    return db.ok() ? *db : nullptr;
  }
  // A listing that fails reads as an empty folder, so comparisons with an expected name still
  // fail. Tests compare the whole list, which makes a leftover temporary or journal file show up.
  std::vector<std::string> folderNames() {
    auto names = platform::listFolder(platform::AppHome::documents());
    return names ? *names : std::vector<std::string>{};
  }

  KVRSqlite sqlite_;
  foundation::testing::LogCapture log_;
};

// ---- row dictionaries ----

TEST_F(KVRSqliteTest, RowsAreTypedAsTheRecordsExpect) {
  auto db = open("rows.sqlite");
  ASSERT_TRUE(sqlite_.operateSql("CREATE TABLE v(i INTEGER, r REAL, t TEXT, n TEXT, b BLOB)", db, nullptr));
  // The CAST stores the single byte 0xFF as text, which no valid UTF-8 string contains. The other
  // values sit just beyond a 32-bit integer or the range of a float, to show where the dictionary
  // narrows them.
  ASSERT_TRUE(sqlite_.operateSql(
      "INSERT INTO v VALUES(4294967297, 0.1, '文本', NULL, x'0001ff'), (-4294967297, 1e40, CAST(x'ff' AS TEXT), 2147483648, NULL)",
      db, nullptr));
  Rows rows;
  ASSERT_TRUE(sqlite_.operateSql("SELECT i, r, t, n, b, i + 1 AS plus_one FROM v ORDER BY rowid", db, &rows));
  ASSERT_EQ(rows.size(), 2u);

  const Dictionary& first = rows[0];
  EXPECT_EQ(first["i"].kind(), Value::Kind::Int);
  EXPECT_EQ(first.intForKey("i"), 1);  // 2^32 + 1: its low 32 bits
  EXPECT_EQ(first.intForKey("plus_one"), 2);  // the alias is the key
  // REAL values pass through single precision: 0.1 comes back as about 0.10000000149, the float
  // widened again, and so differs from the double 0.1. The same step turns 1e40 in the second row
  // into infinity, as a float ends near 3.4e38.
  EXPECT_EQ(first["r"].doubleValue(), static_cast<double>(0.1f));
  EXPECT_NE(first["r"].doubleValue(), 0.1);
  EXPECT_EQ(first.stringForKey("t"), "文本");
  EXPECT_FALSE(first.contains("n"));  // NULL: no entry
  EXPECT_EQ(first["b"].data(), (platform::Data{0x00, 0x01, 0xff}));

  const Dictionary& second = rows[1];
  EXPECT_EQ(second.intForKey("i"), -1);  // 0xFFFFFFFEFFFFFFFF: low bits all set
  EXPECT_TRUE(std::isinf(second["r"].doubleValue()));  // beyond single precision
  EXPECT_FALSE(second.contains("t"));  // not valid UTF-8
  // 2147483648 is 2^31, one more than a signed 32-bit integer holds. Read as an integer it would
  // lose its value, so ids of this size have to live in TEXT columns.
  EXPECT_EQ(second.stringForKey("n"), "2147483648");  // TEXT affinity keeps big numbers whole
  EXPECT_FALSE(second.contains("b"));
}

// The text holds a quote, a closing bracket and a second statement. Pasted into the SQL it would
// end the literal early; bound to the placeholder it is plain data, both when stored and when
// compared in the WHERE clause, and comes back unchanged.
TEST_F(KVRSqliteTest, ValuesAreBoundNeverPasted) {
  auto db = open("bound.sqlite");
  ASSERT_TRUE(sqlite_.operateSql("CREATE TABLE t(a TEXT, b INTEGER)", db, nullptr));
  const std::string hostile = "x'); DROP TABLE t; --";
  ASSERT_TRUE(sqlite_.operateSql("INSERT INTO t VALUES(?, ?)", db, nullptr, {hostile, 7}));
  Rows rows;
  ASSERT_TRUE(sqlite_.operateSql("SELECT a, b FROM t WHERE a = ?", db, &rows, {hostile}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].stringForKey("a"), hostile);
  EXPECT_EQ(rows[0].intForKey("b"), 7);
}

struct StatementCase {
  const char* name;
  const char* sql;
  // Decides whether operateSql gets a Rows pointer or null. That changes the outcome of a SELECT:
  // with null, producing a row counts as a failure.
  bool withRows;
  bool answer;
  // A substring to look for; with nullptr the captured log has to be completely empty, so an
  // unexpected extra line fails the case too.
  const char* logLine;  // expected in the log, or nullptr for none
};

// Without a Rows pointer a statement succeeds only by running to its end. SQLite's step code 100
// means a row is ready and 19 a constraint violation; both are answered with false and logged. A
// syntax error also answers false but logs nothing, so callers must look at the answer and not the
// log. Matching no row is a success.
TEST_F(KVRSqliteTest, StatementOutcomes) {
  auto db = open("outcomes.sqlite");
  ASSERT_TRUE(sqlite_.operateSql("CREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT)", db, nullptr));
  ASSERT_TRUE(sqlite_.operateSql("INSERT INTO t VALUES(1, 'one')", db, nullptr));
  const std::vector<StatementCase> cases = {
      {"a select without rows wanted steps to a row", "SELECT * FROM t", false, false, "operateSql errorcode is 100"},
      {"an update matching nothing", "UPDATE t SET b = 'x' WHERE a = 99", false, true, nullptr},
      {"a syntax error", "SELEC nothing", false, false, nullptr},
      {"a constraint failure", "INSERT INTO t VALUES(1, 'dup')", false, false, "operateSql errorcode is 19"},
      {"an empty result", "SELECT * FROM t WHERE a = 5", true, true, nullptr},
      {"an empty text", "", false, false, nullptr},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps a line logged by an earlier case from satisfying or
    // spoiling this one.
    foundation::testing::LogCapture log;
    Rows rows;
    EXPECT_EQ(sqlite_.operateSql(c.sql, db, c.withRows ? &rows : nullptr), c.answer) << c.name;
    if (c.logLine) {
      EXPECT_TRUE(log.contains(c.logLine)) << c.name << ": " << log.text();
    } else {
      EXPECT_EQ(log.text(), "") << c.name;
    }
    EXPECT_TRUE(rows.empty()) << c.name;
  }
  // A null connection is answered with false, which lets callers pass on the result of a failed
  // open without testing it first.
  EXPECT_FALSE(sqlite_.operateSql("SELECT 1", nullptr, nullptr));
}

// SQLite compiles the text up to the first semicolon and leaves the rest. The call still answers
// true, so the INSERT is dropped without a sign and the count is 0, not 1. Scripts have to be sent
// one statement at a time.
TEST_F(KVRSqliteTest, OnlyTheFirstOfSeveralStatementsRuns) {
  auto db = open("first.sqlite");
  ASSERT_TRUE(sqlite_.operateSql("CREATE TABLE t(a); INSERT INTO t VALUES(1);", db, nullptr));
  Rows rows;
  ASSERT_TRUE(sqlite_.operateSql("SELECT count(*) AS n FROM t", db, &rows));
  EXPECT_EQ(rows[0].intForKey("n"), 0);
}

TEST_F(KVRSqliteTest, InsertAnswersTheIdOfItsOwnRow) {
  auto db = open("ids.sqlite");
  ASSERT_TRUE(sqlite_.operateSql("CREATE TABLE r(id INTEGER PRIMARY KEY, k TEXT UNIQUE)", db, nullptr));
  EXPECT_EQ(sqlite_.operateInsert("INSERT INTO r(k) VALUES(?)", db, {"a"}), std::optional<std::int64_t>(1));
  EXPECT_EQ(sqlite_.operateInsert("INSERT INTO r(k) VALUES(?)", db, {"b"}), std::optional<std::int64_t>(2));
  // An ignored duplicate inserted nothing: no id, not the previous row's.
  EXPECT_EQ(sqlite_.operateInsert("INSERT OR IGNORE INTO r(k) VALUES(?)", db, {"a"}), std::nullopt);
  // A violated UNIQUE constraint gives the same empty answer as the ignored duplicate above, so
  // the answer alone does not tell the two apart. SQLite's own last row id would still be 2 here,
  // which is why it cannot simply be passed on.
  EXPECT_EQ(sqlite_.operateInsert("INSERT INTO r(k) VALUES(?)", db, {"a"}), std::nullopt);
}

// ---- builders ----

struct BuilderCase {
  const char* name;
  // Filled in while the case table is built: the builders are static and need no connection. An
  // empty optional means there is no statement to run.
  std::optional<SqlStatement> built;
  std::optional<SqlStatement> expected;
};

// Columns follow the key list, not the dictionary, and keys outside the list are ignored. Values
// are bound as text, 2.5 as "2.5". For an update the first key names the WHERE column, takes its
// value from the old row and is never set itself. The remaining keys are compared as text: age 30
// against "30" is no change, while name and note differ, which leaves "set name=?,note=? where
// id=?" with Bob, m and 5.
TEST_F(KVRSqliteTest, StatementBuilders) {
  const Dictionary oldRow{{"id", 5}, {"name", "Ann"}, {"age", 30}, {"note", "n"}};
  const std::vector<BuilderCase> cases = {
      {"insert binds text and NULL for a missing key",
       KVRSqlite::insertTable("t", {{"a", 1}, {"c", "x"}}, {"a", "b"}),
       SqlStatement{"insert into t(a,b) values(?,?)", {"1", Value::null()}}},
      {"replace", KVRSqlite::replaceIntoTable("t", {{"a", 2.5}, {"b", "y"}}, {"b", "a"}),
       SqlStatement{"Replace into t(b,a) values(?,?)", {"y", "2.5"}}},
      {"insert with no key", KVRSqlite::insertTable("t", {{"a", 1}}, {}), std::nullopt},
      {"insert into a name that is not plain", KVRSqlite::insertTable("t; drop", {{"a", 1}}, {"a"}), std::nullopt},
      {"insert of a value that is not text", KVRSqlite::insertTable("t", {{"a", platform::Array{}}}, {"a"}),
       std::nullopt},
      {"update of the changed columns only",
       KVRSqlite::updateTable("t", oldRow, {{"name", "Bob"}, {"age", "30"}, {"note", "m"}},
                              {"id", "name", "age", "note"}),
       SqlStatement{"update t set name=?,note=? where id=?", {"Bob", "m", "5"}}},
      {"update where the old value is missing", KVRSqlite::updateTable("t", {{"id", 5}}, {{"name", "Bob"}},
                                                                      {"id", "name"}),
       SqlStatement{"update t set name=? where id=?", {"Bob", "5"}}},
      {"update with nothing changed", KVRSqlite::updateTable("t", oldRow, {{"name", "Ann"}, {"age", 30}},
                                                             {"id", "name", "age"}),
       std::nullopt},
      {"update never writes a missing new value", KVRSqlite::updateTable("t", oldRow, {}, {"id", "name"}),
       std::nullopt},
      {"update with one key", KVRSqlite::updateTable("t", oldRow, {{"id", 6}}, {"id"}), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.built, c.expected) << c.name << ": " << (c.built ? c.built->sql : "(none)");
  }
}

// The builders bind numbers as text, so the stored type depends on the column: "42" becomes an
// integer in n, and 7 stays text in s. The comparison id=? also relies on this. The bound text "1"
// is converted to match the INTEGER column; without that the update would find no row and n would
// remain 42.
TEST_F(KVRSqliteTest, BuiltStatementsRunWithTheColumnsAffinity) {
  auto db = open("affinity.sqlite");
  ASSERT_TRUE(sqlite_.operateSql("CREATE TABLE t(id INTEGER PRIMARY KEY, n INTEGER, s TEXT)", db, nullptr));
  auto insert = KVRSqlite::insertTable("t", {{"id", 1}, {"n", "42"}, {"s", 7}}, {"id", "n", "s"});
  ASSERT_TRUE(insert);
  ASSERT_TRUE(sqlite_.operateSql(insert->sql, db, nullptr, insert->values));
  auto update = KVRSqlite::updateTable("t", {{"id", 1}, {"n", 42}}, {{"n", 43}}, {"id", "n"});
  ASSERT_TRUE(update);
  ASSERT_TRUE(sqlite_.operateSql(update->sql, db, nullptr, update->values));
  Rows rows;
  ASSERT_TRUE(sqlite_.operateSql("SELECT typeof(n) AS tn, n, typeof(s) AS ts FROM t", db, &rows));
  EXPECT_EQ(rows[0].stringForKey("tn"), "integer");
  EXPECT_EQ(rows[0].intForKey("n"), 43);
  EXPECT_EQ(rows[0].stringForKey("ts"), "text");
}

// The name counts when ".sqlite" or ".db" in lower case occurs anywhere in the path, not just at
// its end: "/a/org.db.bak" passes, and "/a.db/x" passes through its folder.
TEST(KVRSqlitePath, DatabasePaths) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"/a/uvarlo.sqlite", true}, {"/a/org.db", true},    {"/a/org.db.bak", true}, {"/a/notes.txt", false},
      {"", false},                {"/a/ORG.DB", false},   {"/a.db/x", true},
  };
  for (const auto& [p, expected] : cases) EXPECT_EQ(KVRSqlite::isSqliteDatabasePath(p), expected) << p;
}

// ---- opening ----

TEST_F(KVRSqliteTest, APathThatIsNoDatabaseOpensNothing) {
  auto db = sqlite_.openSqliteDatabaseAtPath(path("notes.txt"));
  EXPECT_FALSE(db.ok());
  EXPECT_EQ(db.status().code(), platform::Status::Code::InvalidArgument);
  // Opening a missing file with SQLite normally creates it, so the name has to be turned down
  // before SQLite sees it.
  EXPECT_FALSE(platform::pathExists(path("notes.txt")));
}

TEST_F(KVRSqliteTest, NewFilesArePlainOrKeyedByTheSwitch) {
  for (bool encrypted : {false, true}) {
    encryption(encrypted);
    const std::string name = encrypted ? "keyed.sqlite" : "plain.sqlite";
    auto db = open(name);
    // SQLite writes the file header with the first change. Without this table the new file would
    // still be empty and the header checks below would have nothing to read.
    ASSERT_TRUE(sqlite_.operateSql("CREATE TABLE t(a)", db, nullptr));
    db->close();
    const auto raw = fileBytes(path(name));
    EXPECT_EQ(beginsWithPlainHeader(raw), !encrypted) << name;
    // A keyed file in these tests is the plain one with every byte XOR-ed with kBuildKeyByte, so
    // applying the byte again brings the header back. Checking both views shows that the file is
    // in exactly one of the two forms.
    EXPECT_EQ(beginsWithPlainHeader(xorAll(raw, kBuildKeyByte)), encrypted) << name;
  }
}

TEST_F(KVRSqliteTest, APlainFileIsConvertedInPlaceLeavingNoPlainCopy) {
  {
    // The script covers what a copy could lose: a NULL, a table without rows, an explicit index
    // and the automatic index behind the TEXT primary key. The names read from sqlite_master below
    // must list all of these.
    RawDb plain(path("user.sqlite"));
    ASSERT_EQ(plain.exec("CREATE TABLE conv(id TEXT PRIMARY KEY, title TEXT); CREATE TABLE empty(x);"
                         "CREATE INDEX conv_title ON conv(title);"
                         "INSERT INTO conv VALUES('1', 'Ann'), ('2', NULL);"),
              "");
  }
  // An unusual mode, so that a converted file created with default permissions would be noticed.
  ASSERT_TRUE(platform::setPermissions(path("user.sqlite"), 0640).isOk());
  encryption(true);
  auto db = open("user.sqlite");
  ASSERT_TRUE(db);
  EXPECT_EQ(platform::itemAttributes(path("user.sqlite"))->permissions, 0640u);
  Rows rows;
  ASSERT_TRUE(sqlite_.operateSql("SELECT id, title FROM conv ORDER BY id", db, &rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].stringForKey("title"), "Ann");
  EXPECT_FALSE(rows[1].contains("title"));
  Rows objects;
  ASSERT_TRUE(sqlite_.operateSql("SELECT name FROM sqlite_master ORDER BY name", db, &objects));
  std::vector<std::string> names;
  for (const auto& o : objects) names.push_back(o.stringForKey("name"));
  EXPECT_EQ(names, (std::vector<std::string>{"conv", "conv_title", "empty", "sqlite_autoindex_conv_1"}));
  db->close();

  const auto raw = fileBytes(path("user.sqlite"));
  EXPECT_FALSE(beginsWithPlainHeader(raw));
  EXPECT_TRUE(beginsWithPlainHeader(xorAll(raw, kBuildKeyByte)));
  EXPECT_EQ(folderNames(), std::vector<std::string>{"user.sqlite"});

  // The second open only keys the file.
  auto again = open("user.sqlite");
  ASSERT_TRUE(again);
  again->close();
  // Equal bytes show that an already keyed file is not converted or rewritten again.
  EXPECT_EQ(fileBytes(path("user.sqlite")), raw);
}

// Files may not grow past `bytes` while it lives (root is bound by it too).
class ScopedFileSizeLimit {
 public:
  // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. The signal is
  // ignored before the limit drops, so that an oversized write fails with an error the store can
  // handle. Both settings apply to the whole process, hence the short scope.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    // Only the soft limit is lowered. The hard limit stays, since a process without privileges
    // could not raise that one again in the destructor.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse order: the limit is lifted before the signal gets its old handler back, so
  // no write can meet the low limit with the default handler in place.
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

TEST_F(KVRSqliteTest, AFailedConversionKeepsThePlainFileReadable) {
  {
    RawDb plain(path("user.sqlite"));
    std::string script = "CREATE TABLE t(a TEXT); BEGIN;";
    // A hundred rows of 100 characters are at least 10,000 bytes, which puts the file well over
    // the 4096 bytes allowed while it is being converted.
    for (int i = 0; i < 100; ++i) script += "INSERT INTO t VALUES('" + std::string(100, 'p') + "');";
    ASSERT_EQ(plain.exec(script + "COMMIT;"), "");
  }
  const auto before = fileBytes(path("user.sqlite"));
  ASSERT_GT(before.size(), 8192u);
  encryption(true);
  // Declared outside the block because the connection must outlive the limit. It starts as an
  // error, so a skipped assignment could not pass for an open database.
  platform::Result<std::shared_ptr<DbConnection>> db = platform::Status::notFound("not opened");
  {
    // The keyed copy cannot be written whole.
    ScopedFileSizeLimit limit(4096);
    db = sqlite_.openSqliteDatabaseAtPath(path("user.sqlite"));
  }
  // A failed conversion does not fail the open: the caller gets a connection to the plain file,
  // and the failure is visible in the log only.
  ASSERT_TRUE(db.ok()) << db.status().toString();
  Rows rows;
  EXPECT_TRUE(sqlite_.operateSql("SELECT count(*) AS n FROM t", *db, &rows));
  // at() throws on an empty list, which matters here because the EXPECT above lets the test run on
  // after a failed query.
  EXPECT_EQ(rows.at(0).intForKey("n"), 100);
  EXPECT_TRUE(log_.contains("openSqliteDatabaseAtPath"));
  (*db)->close();
  EXPECT_EQ(fileBytes(path("user.sqlite")), before);
  // The partly written copy has to be removed as well; a stray file would appear in this list.
  EXPECT_EQ(folderNames(), std::vector<std::string>{"user.sqlite"});
  // The next open converts it.
  auto again = open("user.sqlite");
  ASSERT_TRUE(again);
  again->close();
  EXPECT_TRUE(beginsWithPlainHeader(xorAll(fileBytes(path("user.sqlite")), kBuildKeyByte)));
}

TEST_F(KVRSqliteTest, AFileKeyedWithAnotherKeyIsRefused) {
  {
    RawDb plain(path("other.sqlite"));
    ASSERT_EQ(plain.exec("CREATE TABLE t(a)"), "");
  }
  // XOR with a different byte leaves a header that is neither the plain one nor the one the build
  // key uncovers. Such a file must be refused as corrupt, not treated as plain and converted.
  testing::writeBytes(path("other.sqlite"), xorAll(fileBytes(path("other.sqlite")), 0x6B));
  encryption(true);
  auto db = sqlite_.openSqliteDatabaseAtPath(path("other.sqlite"));
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.status().code(), platform::Status::Code::Corrupt);
  EXPECT_NE(db.status().message().find("file is not a database"), std::string::npos) << db.status().toString();
}

// ---- files from the network ----

TEST_F(KVRSqliteTest, AReceivedFileIsAcceptedOnlyWithTheExpectedSchema) {
  struct Case {
    const char* name;
    const char* script;
    bool accepted;
  };
  // The UNIQUE column brings an index that SQLite creates itself, and this one is accepted; an
  // index made by CREATE INDEX is not expected and leads to refusal. A trigger matters most, since
  // it would run inside the store's own later inserts.
  const std::vector<Case> cases = {
      {"expected tables and indexes", "CREATE TABLE user_info(user_id INTEGER PRIMARY KEY, x TEXT UNIQUE);", true},
      {"a trigger",
       "CREATE TABLE user_info(user_id INTEGER); CREATE TRIGGER t AFTER INSERT ON user_info BEGIN SELECT 1; END;",
       false},
      {"a view", "CREATE TABLE user_info(user_id INTEGER); CREATE VIEW v AS SELECT * FROM user_info;", false},
      {"another table", "CREATE TABLE user_info(user_id INTEGER); CREATE TABLE extra(a);", false},
      {"another index", "CREATE TABLE user_info(user_id INTEGER); CREATE INDEX i ON user_info(user_id);", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "received" + std::to_string(n++) + ".sqlite";
    {
      RawDb raw(path(name));
      ASSERT_EQ(raw.exec(c.script), "") << c.name;
    }
    auto db = sqlite_.openReceivedDatabaseAtPath(path(name), ExpectedSchema{{"user_info"}, {}});
    EXPECT_EQ(db.ok(), c.accepted) << c.name << ": " << db.status().toString();
  }
}

TEST_F(KVRSqliteTest, AReceivedFileThatFailsItsCheckIsRefused) {
  {
    RawDb raw(path("broken.sqlite"));
    // The page size takes effect only if set before the first table is created. It fixes the
    // layout that the byte offsets below depend on.
    std::string script = "PRAGMA page_size=1024; CREATE TABLE t(a TEXT); CREATE INDEX ta ON t(a); BEGIN;";
    for (int i = 0; i < 200; ++i) script += "INSERT INTO t VALUES('row " + std::to_string(i) + "');";
    ASSERT_EQ(raw.exec(script + "COMMIT;"), "");
  }
  auto bytes = fileBytes(path("broken.sqlite"));
  ASSERT_GT(bytes.size(), 4096u);
  // With 1024-byte pages, offset 2048 is the start of the third page. Its first 8 bytes stay and
  // the next 56 are overwritten. The file header and first page remain intact, so the damage shows
  // only when the contents are checked.
  for (std::size_t i = 2048 + 8; i < 2048 + 64; ++i) bytes[i] = 0xA5;  // a table page's cell pointers
  testing::writeBytes(path("broken.sqlite"), bytes);
  auto db = sqlite_.openReceivedDatabaseAtPath(path("broken.sqlite"), {});
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.status().code(), platform::Status::Code::Corrupt) << db.status().toString();
}

TEST_F(KVRSqliteTest, AReceivedKeyedFileOpensWithTheKey) {
  {
    RawDb raw(path("server.sqlite"));
    ASSERT_EQ(raw.exec("CREATE TABLE user_info(user_id INTEGER); INSERT INTO user_info VALUES(9);"), "");
  }
  // The bytes are keyed by hand, so the file owes nothing to the store's own conversion, much like
  // one produced elsewhere.
  testing::writeBytes(path("server.sqlite"), xorAll(fileBytes(path("server.sqlite")), kBuildKeyByte));
  encryption(true);
  auto db = sqlite_.openReceivedDatabaseAtPath(path("server.sqlite"), ExpectedSchema{{"user_info"}, {}});
  ASSERT_TRUE(db.ok()) << db.status().toString();
  Rows rows;
  ASSERT_TRUE(sqlite_.operateSql("SELECT user_id FROM user_info", *db, &rows));
  EXPECT_EQ(rows.at(0).intForKey("user_id"), 9);
}

// ---- sharing and closing ----

TEST_F(KVRSqliteTest, ClosingASharedConnectionLeavesOtherHoldersAClosedObject) {
  KVRSqlite other;
  auto db = open("shared.sqlite");
  // Both objects now hold the same connection, not two connections to one file, so closing through
  // either one affects the other.
  sqlite_.setDbHandle(db);
  other.setDbHandle(db);
  ASSERT_TRUE(other.operateSql("CREATE TABLE t(a)", other.getDbHandle(), nullptr));
  sqlite_.closeSqliteDatabase();
  EXPECT_EQ(sqlite_.getDbHandle(), nullptr);
  EXPECT_FALSE(db->isOpen());
  Rows rows;
  // The second holder's pointer is still set, but the connection behind it is closed. operateSql
  // has to notice that and answer false; a null check alone would not be enough.
  EXPECT_FALSE(other.operateSql("SELECT * FROM t", other.getDbHandle(), &rows));
}

}  // namespace
}  // namespace store
