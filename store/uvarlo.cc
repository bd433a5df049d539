/*
 * Opens the per-user SQLite file and brings its schema up to date. Every DAO object registers
 * itself in a process-wide registry, and initDatabase hands the newly opened connection to all of
 * them at once, so a change of user reaches each one. The schema steps then compare the tables
 * actually present with the schema lists and add or rebuild what differs, so they can run again at
 * each login. The query helpers used by the DAOs work on whatever connection is current and treat
 * a missing one as a failure. A received database file is checked against the same schema lists
 * without touching the current connection.
 */
#include "store/uvarlo.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "platform/files.h"
#include "store/org_db_check.h"
#include "store/uvarlo_schema.h"
#include "store/uvarlo_user.h"

namespace store {
namespace {

using uvarlo_schema::Column;
using uvarlo_schema::Index;
using uvarlo_schema::Table;

constexpr char kDbFileName[] = "uvarlo.sqlite";
constexpr char kVirGroupEmpsBackup[] = "vir_group_emps_backup";

// Every live uVarlo object and the connection they all share.
struct Registry {
  // Guards the three fields below; they are read and changed only while it is held.
  std::mutex mu;
  // Plain pointers, not owned: the constructor adds an object and the destructor takes it out.
  std::set<uVarlo*> objects;
  // Null until a file has been opened, after a failed opening and after setDBHandleToNil.
  std::shared_ptr<DbConnection> current;
  std::optional<std::string> lastUserId;  // whose file `current` is
};

Registry& registry() {
  // Never freed, so a DAO destroyed during process exit can still take itself out of the registry.
  static Registry* r = new Registry();
  return *r;
}

std::mutex& loaderMu() {
  static std::mutex* m = new std::mutex();
  return *m;
}

std::function<void()>& raZevuLoader() {
  static auto* loader = new std::function<void()>();
  return *loader;
}

// Gives text such as "CREATE TABLE IF NOT EXISTS t(a INTEGER, b TEXT, PRIMARY KEY(a,b))", where
// the last part appears only for a table with a constraint. On an existing table the statement
// changes nothing, even when the columns differ.
std::string createTableSql(const Table& t) {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + std::string(t.name) + "(";
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    sql += (i ? ", " : "") + std::string(t.columns[i].name) + " " + std::string(t.columns[i].declaration);
  }
  if (!t.constraint.empty()) sql += ", " + std::string(t.constraint);
  return sql + ")";
}

// IF NOT EXISTS looks at the name only, so an index of that name with another definition stays;
// ensureUniqueIndex handles the case of one that is not unique.
std::string createIndexSql(const Index& index) {
  return std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + std::string(index.name) +
         " ON " + std::string(index.table) + "(" + std::string(index.columns) + ")";
}

// The pointer refers to an entry of the schema list itself; null means that the schema has no
// index of that name.
const Index* findIndex(std::string_view name) {
  for (const Index& index : uvarlo_schema::indexes()) {
    if (index.name == name) return &index;
  }
  return nullptr;
}

std::vector<std::string> splitColumns(std::string_view columns) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The comparison includes the end position, so an empty last part is visited and then skipped.
  // "a, b" gives {"a","b"}, "a," gives {"a"} and an empty text gives nothing.
  while (start <= columns.size()) {
    std::size_t comma = columns.find(',', start);
    if (comma == std::string_view::npos) comma = columns.size();
    std::string_view part = columns.substr(start, comma - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) out.emplace_back(part);
    start = comma + 1;
  }
  return out;
}

// Tables whose upgrade is not a plain column addition: they are rebuilt or
// recreated by their own steps.
bool hasOwnUpgrade(std::string_view table) {
  // ensureTable adds no columns to these. apps_list is handled by creatAPPPlatformTables,
  // vir_group_emps by db_update_26, collection by runSchemaSteps and the two temp tables by
  // createAdvanceQueryTable.
  return table == "apps_list" || table == "vir_group_emps" || table == "collection" || table == "temp_employee" ||
         table == "temp_department";
}

}  // namespace

uVarlo::uVarlo() {
  // A DAO made after the login works on the current user's file too.
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  // Registering and taking the handle happen under one lock. A user switch running at the same
  // time either comes first, and its connection is read here, or comes later and finds this object
  // in the set.
  r.objects.insert(this);
  setDbHandle(r.current);
}

uVarlo::~uVarlo() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  // Taken out under the lock, so a switch that walks the set cannot meet an object that is already
  // gone.
  r.objects.erase(this);
}

std::optional<std::string> uVarlo::lastUserId() const {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  return r.lastUserId;
}

void uVarlo::setLastUserId(std::optional<std::string> userId) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  r.lastUserId = std::move(userId);
}

// Returns true when a connection is open for this user at the end. A repeated login of the same
// user keeps the open connection but runs the schema steps again. The order matters: the old file
// is closed, the new one opened, the handle given to every DAO, and only then are the steps run,
// because they work through this object's own handle.
bool uVarlo::initDatabase(const std::string& userId) {
  // One switch at a time: two logins racing must not both open files.
  static std::mutex* switchMu = new std::mutex();
  // A unique_lock and not a lock_guard, because it has to be released before the private-chat
  // loader runs.
  std::unique_lock<std::mutex> switchLock(*switchMu);

  // The user id becomes a folder name below the home directory. A refused id ends the call here,
  // before the current connection is closed or replaced.
  auto folder = platform::safeChild(foundation::StringUtil::getHomeDir(), userId);
  if (!folder) {
    foundation::LogUtil::debug("initDatabase refused the user id: " + folder.status().toString());
    return false;
  }
  std::shared_ptr<DbConnection> connection = getDbHandle();
  const std::optional<std::string> last = lastUserId();
  // The ids are compared by integer value, not as text. With no earlier user this is false, and
  // the state of the connection alone decides whether a file is opened.
  const bool otherUser = last && platform::intValueOf(*last) != platform::intValueOf(userId);
  const bool opening = !connection || !connection->isOpen() || otherUser;
  if (opening) {
    // Waits for a running statement or transaction of the old user's file.
    if (connection) connection->close();
    auto opened = openSqliteDatabaseAtPath(*folder + "/" + kDbFileName);
    if (opened) {
      connection = *opened;
    } else {
      foundation::LogUtil::debug("initDatabase " + opened.status().toString());
      // The null goes on to every DAO below, so after a failed opening none of them keeps the
      // previous user's connection.
      connection = nullptr;
    }
  }
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    // The shared connection and the handles change under one lock, so a DAO created meanwhile
    // cannot end up with the old one.
    r.current = connection;
    for (uVarlo* dao : r.objects) dao->setDbHandle(connection);
  }
  // Recorded even when the opening failed; a retry by the same user still opens the file, because
  // the connection is then null.
  setLastUserId(userId);
  if (connection) {
    // One transaction for every step: one sync instead of dozens, and a file
    // that is upgraded whole or not at all.
    Transaction transaction(*connection);
    runSchemaSteps();
    // A failed commit is logged and does not fail the login: the connection stays in place and the
    // call goes on.
    if (transaction.isOpen() && !transaction.commit()) {
      foundation::LogUtil::debug("initDatabase the schema steps could not be committed");
    }
  }
  if (!connection) return false;
  if (opening) {
    // The private-chat list follows the file just opened; its loader uses the
    // store and may post, so it runs after the switch.
    switchLock.unlock();
    // Only after an actual opening; a repeated login with the file already open does not load the
    // list again.
    initRaZevuData();
  }
  return true;
}

// Works in two stages: the file is first opened against the expected table and index names, then
// its structure is compared with a freshly built in-memory database. The result of that comparison
// is the answer, and the received file is closed on each path after its opening.
platform::Status uVarlo::checkReceivedDatabase(const std::string& path) {
  ExpectedSchema expected;
  for (const Table& t : uvarlo_schema::tables()) expected.tables.emplace(t.name);
  for (const Index& i : uvarlo_schema::indexes()) expected.indexes.emplace(i.name);
  KVRSqlite reader;
  auto opened = reader.openReceivedDatabaseAtPath(path, expected);
  if (!opened) return opened.status();
  // Compared with the schema as this build makes it, in memory: a change of
  // the schema is a change of what is accepted.
  sqlite3* memory = nullptr;
  if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite can hand out a handle even when the opening fails, and it has to be closed; closing a
    // null one does nothing.
    sqlite3_close_v2(memory);
    (*opened)->close();
    return platform::Status::corrupt("no memory database for the schema check");
  }
  auto own = std::make_shared<DbConnection>(memory, ":memory:");
  // The result scratch table may come in its one-tree form (a server's file
  // lays it out so); the file's opening recreates it, so that form passes.
  Rows scratch;
  bool oneTreeScratch = false;
  // A file without this table gives no rows, so the flag stays false and the ordinary form is what
  // it is compared with.
  if (reader.operateSql("SELECT name FROM pragma_table_info('temp_department')", *opened, &scratch) &&
      !scratch.empty()) {
    oneTreeScratch = std::none_of(scratch.begin(), scratch.end(),
                                  [](const auto& c) { return c.stringForKey("name") == "tree_id"; });
  }
  for (const Table& t : uvarlo_schema::tables()) {
    if (oneTreeScratch && t.name == "temp_department") {
      // The one-tree form is derived from the current one: tree_id is left out, dept_id alone
      // becomes the key and the table constraint is dropped. The other columns are taken over
      // unchanged, so a column added to the schema later is expected here too.
      Table oneTree{t.name, {}, {}};
      for (const Column& c : t.columns) {
        if (c.name == "tree_id") continue;
        oneTree.columns.push_back(c.name == "dept_id" ? Column{c.name, "INTEGER PRIMARY KEY"} : c);
      }
      reader.operateSql(createTableSql(oneTree), own, nullptr);
      continue;
    }
    reader.operateSql(createTableSql(t), own, nullptr);
  }
  // Indexes come after all tables, since SQLite refuses an index on a table that does not exist.
  for (const Index& i : uvarlo_schema::indexes()) reader.operateSql(createIndexSql(i), own, nullptr);
  const platform::Status same = compareWithOwnSchema(*opened, own);
  (*opened)->close();
  return same;
}

// Lets go of the connection without closing it, so a caller holding its own shared pointer can
// finish. The last user id is kept; the next initDatabase opens a file because no connection is
// left.
void uVarlo::setDBHandleToNil() {
  foundation::LogUtil::debug("setDBHandleToNil");
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mu);
  r.current.reset();
  for (uVarlo* dao : r.objects) dao->setDbHandle(nullptr);
}

bool uVarlo::beginTransaction() {
  // The local shared pointer keeps the connection alive for the call, even if another thread
  // switches the user meanwhile. Without a connection the result is false; the two methods below
  // do the same.
  auto db = getDbHandle();
  return db && db->beginTransaction();
}

bool uVarlo::commitTransaction() {
  auto db = getDbHandle();
  return db && db->commitTransaction();
}

bool uVarlo::rollbackTransaction() {
  auto db = getDbHandle();
  return db && db->rollbackTransaction();
}

Rows uVarlo::querySql(std::string_view sql, const std::vector<platform::Value>& values) {
  Rows rows;
  // A failure drops whatever rows were already collected, so a caller never works on half a
  // result. It also looks the same as no match; code that must tell them apart calls operateSql
  // itself, as creatAPPPlatformTables does.
  if (!operateSql(sql, getDbHandle(), &rows, values)) rows.clear();
  return rows;
}

bool uVarlo::exec(std::string_view sql, const std::vector<platform::Value>& values, const char* op) {
  const bool ok = operateSql(sql, getDbHandle(), nullptr, values);
  // An empty op text keeps a failure out of the log; the pointer itself must not be null.
  if (!ok && *op) foundation::LogUtil::debug(std::string(op) + ",exe state is 0");
  return ok;
}

// Meant for a query giving one row with one column. No row, several rows and a failed query all
// count as 0.
std::int32_t uVarlo::countOf(std::string_view sql, const std::vector<platform::Value>& values) {
  Rows rows = querySql(sql, values);
  if (rows.size() != 1 || rows[0].empty()) return 0;
  return rows[0].begin()->second.intValue();
}

std::vector<std::string> uVarlo::columnsOf(std::string_view table) {
  std::vector<std::string> names;
  for (const auto& row : querySql("PRAGMA table_info(" + std::string(table) + ")")) {
    names.push_back(row.stringForKey("name"));
  }
  return names;
}

// Creates the table if it is missing, adds the columns an older file lacks and then sees to the
// indexes. Running it again on a current table changes nothing, so several steps may name the same
// table. A name outside the schema is ignored.
void uVarlo::ensureTable(std::string_view name) {
  const Table* t = uvarlo_schema::table(name);
  if (!t) return;
  exec(createTableSql(*t));
  if (!hasOwnUpgrade(name)) {
    // The file's own columns decide, not its version text.
    const std::vector<std::string> present = columnsOf(name);
    for (const auto& column : t->columns) {
      if (std::find(present.begin(), present.end(), column.name) != present.end()) continue;
      // SQLite cannot add a primary key column with ALTER TABLE, so this is logged and the
      // remaining columns are still handled.
      if (column.declaration.find("PRIMARY KEY") != std::string_view::npos) {
        foundation::LogUtil::debug("ensureTable " + std::string(name) + " lacks its key column " +
                                   std::string(column.name));
        continue;
      }
      exec("ALTER TABLE " + std::string(name) + " ADD COLUMN " + std::string(column.name) + " " +
           std::string(column.declaration));
    }
  }
  // Comes after the column additions because an index may cover a column that has just been added.
  ensureIndexesOf(name);
}

void uVarlo::createTables(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) ensureTable(name);
}

void uVarlo::ensureIndexesOf(std::string_view table) {
  for (const Index& index : uvarlo_schema::indexes()) {
    if (index.table != table) continue;
    // A plain index can be created over any rows, while a unique one may first need duplicates
    // removed.
    if (index.unique) {
      ensureUniqueIndex(index.name);
    } else {
      exec(createIndexSql(index));
    }
  }
}

void uVarlo::ensureUniqueIndex(std::string_view name) {
  const Index* index = findIndex(name);
  auto db = getDbHandle();
  if (!index || !db) return;
  const std::string table(index->table);
  for (const auto& row : querySql("PRAGMA index_list(" + table + ")")) {
    if (row.stringForKey("name") != name) continue;
    // The usual case: the rule is already in force, so the costly search for duplicates is
    // skipped.
    if (row.intForKey("unique") == 1) return;
    exec("DROP INDEX " + std::string(name));  // same name, but not unique
    break;
  }
  // A file holding duplicates would refuse the index and leave the
  // duplicate rule off for good: the duplicates go first (the row stored
  // first stays). NULLs never collide in a unique index, so they stay too.
  Transaction transaction(*db);
  if (!transaction.isOpen()) {
    foundation::LogUtil::debug("ensureUniqueIndex cannot begin a transaction for " + std::string(name));
    return;
  }
  // For the columns "a, b" this builds "a IS NOT NULL AND b IS NOT NULL", used both to pick the
  // rows that may go and to form the groups.
  std::string notNull;
  for (const std::string& column : splitColumns(index->columns)) {
    notNull += (notNull.empty() ? "" : " AND ") + column + " IS NOT NULL";
  }
  const std::string columns(index->columns);
  // Each group of equal keys keeps its lowest rowid. With (1,2) in rows 3 and 5 and (1,NULL) in
  // row 9, row 5 is deleted, row 3 stays as the minimum and row 9 is outside the condition.
  exec("DELETE FROM " + table + " WHERE " + notNull + " AND rowid NOT IN (SELECT min(rowid) FROM " + table +
       " WHERE " + notNull + " GROUP BY " + columns + ")");
  // changes() reports the latest insert, update or delete on the connection, so no other write may
  // come between the delete and this query.
  const Rows removed = querySql("SELECT changes() AS n");
  if (!removed.empty() && removed[0].intForKey("n") > 0) {
    foundation::LogUtil::debug("ensureUniqueIndex removed " + std::to_string(removed[0].intForKey("n")) +
                               " duplicate rows of " + table + " before making " + std::string(name));
  }
  // The removal is kept only together with the index. If the index cannot be made, the transaction
  // ends without a commit and the deleted rows come back.
  if (exec(createIndexSql(*index))) {
    transaction.commit();
  } else {
    foundation::LogUtil::debug("ensureUniqueIndex cannot create " + std::string(name));
  }
}

// Gives no value when the table is missing, holds no row or several, or holds something other than
// text.
std::optional<std::string> uVarlo::getDbVersion() {
  const Rows rows = querySql("SELECT dbversion FROM table_db_version");
  if (rows.size() != 1 || !rows[0]["dbversion"].isString()) return std::nullopt;
  return rows[0].stringForKey("dbversion");
}

void uVarlo::insertDbVersion(const std::string& version) {
  exec("INSERT INTO table_db_version(dbversion) VALUES(?)", {version});
}

void uVarlo::updateDbVersion(const std::string& version) {
  // Has no WHERE because the table is meant to hold a single row.
  exec("UPDATE table_db_version SET dbversion = ?", {version});
}

// Writes the version text according to what the file really looks like. A file with no version row
// gets the current version. A file marked kDbVersion26 moves on only if vir_group_emps now has as
// many columns as the schema, so a failed rebuild keeps the old mark and is tried again at the
// next run. Other version texts are left alone.
void uVarlo::checkDbVersion() {
  const Rows rows = querySql("SELECT dbversion FROM table_db_version");
  db_update_26();
  const bool upgraded = columnsOf("vir_group_emps").size() == uvarlo_schema::table("vir_group_emps")->columns.size();
  if (rows.empty()) {
    insertDbVersion(std::string(uvarlo_schema::kDbVersion));
  } else if (rows.size() == 1 && rows[0].stringForKey("dbversion") == uvarlo_schema::kDbVersion26 && upgraded) {
    updateDbVersion(std::string(uvarlo_schema::kDbVersion));
  }
}

void uVarlo::db_update_26() {
  auto db = getDbHandle();
  if (!db) return;
  const std::vector<std::string> conversation = columnsOf("conversation");
  if (std::find(conversation.begin(), conversation.end(), "msg_group_time") == conversation.end()) {
    exec("ALTER TABLE conversation ADD COLUMN msg_group_time TEXT");
  }
  const std::vector<std::string> emps = columnsOf("vir_group_emps");
  // No columns means there is no table to rebuild, and conv_title means it already has the current
  // form; either way the step ends, which makes it repeatable.
  if (emps.empty() || std::find(emps.begin(), emps.end(), "conv_title") != emps.end()) return;

  // Rebuilt in its current form (with conv_title and its key); a failure
  // anywhere rolls the whole rebuild back, so no row is lost. Rows the old
  // form held twice collapse into one under the key.
  Transaction transaction(*db);
  if (!transaction.isOpen()) return;
  const std::string backup = kVirGroupEmpsBackup;
  // The chain stops at the first failure, so the old table is dropped only after its rows are in
  // the backup. The two columns of the old form are carried over, and conv_title is left for the
  // new table to default.
  const bool ok =
      exec("CREATE TABLE IF NOT EXISTS " + backup + " (virgroup_id TEXT, virgroup_emp_id TEXT)") &&
      exec("INSERT INTO " + backup + " SELECT virgroup_id, virgroup_emp_id FROM vir_group_emps") &&
      exec("DROP TABLE vir_group_emps") && exec(createTableSql(*uvarlo_schema::table("vir_group_emps"))) &&
      exec("INSERT OR IGNORE INTO vir_group_emps (virgroup_id, virgroup_emp_id) SELECT virgroup_id, "
           "virgroup_emp_id FROM " +
           backup) &&
      exec("DROP TABLE " + backup);
  if (ok) {
    transaction.commit();
  } else {
    foundation::LogUtil::debug("db_update_26 the rebuild of vir_group_emps failed; the table is left as it was");
  }
}

void uVarlo::addVirGroup(const std::vector<platform::Dictionary>& groups) {
  static const std::vector<std::string> keys = {"virgroup_id", "virgroup_name", "virgroup_updatetime",
                                                "virgroup_usernum"};
  for (const auto& group : groups) {
    // A group for which no statement can be built is skipped and the others are still written.
    if (auto statement = replaceIntoTable("vir_group", group, keys)) exec(statement->sql, statement->values);
  }
}

void uVarlo::initContactItem() {
  // The two built-in entries, -2 for the common groups and -1 for the common contacts, are written
  // at each run of the schema steps with time and count "0".
  addVirGroup({
      {{"virgroup_id", "-2"}, {"virgroup_name", "常用群组"}, {"virgroup_updatetime", "0"}, {"virgroup_usernum", "0"}},
      {{"virgroup_id", "-1"}, {"virgroup_name", "常用联系人"}, {"virgroup_updatetime", "0"}, {"virgroup_usernum", "0"}},
  });
}

void uVarlo::setRaZevuDataLoader(std::function<void()> loader) {
  std::lock_guard<std::mutex> lock(loaderMu());
  raZevuLoader() = std::move(loader);
}

void uVarlo::initRaZevuData() {
  // This table is not part of runSchemaSteps, so it has to be ensured here before the loader reads
  // it.
  ensureTable("encrypt_msg");
  std::function<void()> loader;
  {
    std::lock_guard<std::mutex> lock(loaderMu());
    // Copied under the lock and called outside it, so the loader may take its time or install
    // another loader without blocking on this mutex.
    loader = raZevuLoader();
  }
  if (loader) loader();
}

// Tidies the length of records of type 2 in two passes, each in its own transaction and only when
// there is something to change. The first removes a trailing quote mark, the second replaces
// lengths above 60 with 10. So 12" becomes 12 and stays, while 75" becomes 75 and then 10.
void uVarlo::updateRecordMsgSecond() {
  const Rows quoted =
      querySql("SELECT id, file_size FROM conv_records WHERE msg_type = 2 AND substr(file_size, -1) = '\"'");
  if (!quoted.empty() && beginTransaction()) {
    for (const auto& row : quoted) {
      std::string size = row.stringForKey("file_size");
      // The query picked only texts ending in a quote mark, so the text is not empty and exactly
      // that character goes.
      size.pop_back();
      exec("UPDATE conv_records SET file_size = ? WHERE id = ?", {size, row.intForKey("id")});
    }
    commitTransaction();
  }
  const Rows tooLong =
      querySql("SELECT id FROM conv_records WHERE msg_type = 2 AND abs(CAST(file_size AS REAL)) > 60");
  // abs() catches negative lengths beyond 60 as well. Text that is not a number is cast to 0 by
  // SQLite and is left alone.
  if (!tooLong.empty() && beginTransaction()) {
    for (const auto& row : tooLong) exec("UPDATE conv_records SET file_size = '10' WHERE id = ?", {row.intForKey("id")});
    commitTransaction();
  }
}

// Runs inside the transaction initDatabase opens. Tables come before the steps that read or fill
// them: vir_group before its built-in entries, and table_db_version and vir_group_emps before
// checkDbVersion.
void uVarlo::runSchemaSteps() {
  if (!getDbHandle()) return;
  createTables({"table_db_version", "department", "employee", "emp_dept", "company", "conversation", "conv_emp",
                "conv_records", "contact_person", "system_broadcast", "vir_group", "vir_group_emps"});
  initContactItem();
  createTables({"datehelper_new", "helper_emp", "sorbi_upload", "sorbi_imagelist"});
  creatAPPPlatformTables();
  createPSTable();
  createReceiptTable();
  createMassTable();
  createAdvanceQueryTable();
  checkDbVersion();
  addDeptNameContainParentToDeptTable();
  addPermission();
  addEmpLevel();
  addTulveColumns();
  createTables({"get_status_time", "common_emp", "common_dept", "robot", "audio_txt", "virtual_groupmember",
                "virtual_groupinfo"});
  // Favourites of the old form (no msg_time) are dropped and fetched again
  // from the server.
  const std::vector<std::string> collection = columnsOf("collection");
  // An empty column list means the table does not exist yet; nothing is dropped then and
  // ensureTable simply creates it.
  if (!collection.empty() && std::find(collection.begin(), collection.end(), "msg_time") == collection.end()) {
    foundation::LogUtil::debug(
        "runSchemaSteps 收藏表已经存在 并且没有包含 msg_time 列，这时需要删除旧表，并且重新创建 收藏表");
    exec("DROP TABLE collection");
    // The next sync asks for everything again, or the dropped favourites never return.
    uVarloUser::getDatabase()->saveCollectUpdateTime(0);
  }
  ensureTable("collection");
  creatFileAssistantTables();
  createIndexs();
}

void uVarlo::creatAPPPlatformTables() {
  // An empty (or missing) app list is recreated so it always has the current
  // columns; a list with rows keeps its form. A failed count keeps it too.
  const Rows exists = querySql("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'apps_list'");
  bool recreate = exists.empty();
  if (!recreate) {
    Rows count;
    // Calls operateSql directly because a failed count must not look like 0: the list is recreated
    // only when the count succeeded and really is 0.
    recreate = operateSql("SELECT count(*) AS n FROM apps_list", getDbHandle(), &count) && count.size() == 1 &&
               count[0].intForKey("n") == 0;
  }
  if (recreate) {
    exec("DROP TABLE IF EXISTS apps_list");
    ensureTable("apps_list");
  }
  createTables({"apps_msg_table", "apps_state_record"});
}

void uVarlo::createPSTable() {
  createTables({"public_service", "public_service_message", "public_service_message_detail",
                "public_service_menu_list"});
}

// conv_records was already ensured at the start of runSchemaSteps; naming it again only repeats
// the check.
void uVarlo::createReceiptTable() { createTables({"msg_read_state", "conv_status", "conv_records"}); }

void uVarlo::createMassTable() { createTables({"mass_conversation", "mass_conv_member", "mass_conv_records"}); }

void uVarlo::createAdvanceQueryTable() {
  createTables({"emp_dept", "rank", "profession", "area"});
  // Scratch rows only: a file from before the per-screen trees, or rows a
  // closed session left, are dropped.
  const std::vector<std::string> tempColumns = columnsOf("temp_department");
  // A table without tree_id has the one-tree form that checkReceivedDatabase lets through; it is
  // dropped here and created anew just below.
  if (!tempColumns.empty() && std::find(tempColumns.begin(), tempColumns.end(), "tree_id") == tempColumns.end()) {
    exec("DROP TABLE temp_department");
  }
  ensureTable("temp_department");
  // Emptied at each run, also when the table already had the current form.
  exec("DELETE FROM temp_department");
  const std::vector<std::string> columns = columnsOf("temp_employee");
  // The missing column marks an old form. This table has its own upgrade in hasOwnUpgrade, so
  // ensureTable would not add the column and the table is recreated instead.
  if (!columns.empty() && std::find(columns.begin(), columns.end(), "emp_name_eng") == columns.end()) {
    exec("DROP TABLE temp_employee");
  }
  ensureTable("temp_employee");
}

// The department table was created earlier in the run. This step and the next ones rely on
// ensureTable comparing columns, so they add what an older file lacks and do nothing on a current
// one.
void uVarlo::addDeptNameContainParentToDeptTable() { createTables({"department"}); }

void uVarlo::addPermission() { createTables({"department", "emp_dept", "black_list", "white_list"}); }

void uVarlo::addEmpLevel() { createTables({"emp_dept"}); }

void uVarlo::addTulveColumns() {
  createTables({"department", "employee", "conversation", "conv_emp", "system_broadcast"});
}

void uVarlo::creatFileAssistantTables() { createTables({"file_upload", "file_download", "cloud_file"}); }

void uVarlo::createIndexs() {
  for (std::string_view name : {"conversation_index_1", "conv_records_index_3", "conv_records_index_4"}) {
    // The names have to be ones the schema lists, because the result of findIndex is used
    // directly. Indexes that already exist are left as they are.
    exec(createIndexSql(*findIndex(name)));
  }
}

}  // namespace store
