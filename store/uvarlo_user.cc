/*
 * Keeps one row per account in a local SQLite file: login name and mail, password verifier, alert
 * flags, rights value and the stamps that record how far each kind of data has been synchronised.
 * The shared object comes from getDatabase, and initDatabase has to open the file before the other
 * methods can read or write. Most saves take the user id from the session facts and update that
 * user's row, so they change nothing until saveCurUser or addCurrentUser has created it. Passwords
 * go through PasswordVerifier before they are stored, and the searches remove that column from the
 * rows they return. Stamps from a downloaded user database are copied into the same row, while the
 * rights checks at the end read the login services, not the file.
 */
#include "store/uvarlo_user.h"

#include <algorithm>
#include <array>

#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/session_facts.h"
#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/files.h"
#include "store/conn_services.h"
#include "store/password_verifier.h"

namespace store {
namespace {

// One file directly under the home directory serves all accounts, which is why the statements
// select by user_id.
constexpr char kDbFileName[] = "uvarlo_user.sqlite";

// One column as it appears in SQL; name and declaration are joined with a space both in CREATE
// TABLE and in ALTER TABLE.
struct Column {
  std::string_view name;
  std::string_view declaration;
};

// user_info in its current form.
constexpr std::array<Column, 26> kUserInfo = {{
    {"user_id", "INTEGER PRIMARY KEY"},
    {"user_name", "TEXT"},
    {"user_passwd", "TEXT"},
    {"user_mail", "TEXT"},
    {"comp_updatetime", "TEXT"},
    {"dept_updatetime", "TEXT"},
    {"emp_updatetime", "TEXT"},
    {"emp_dept_updatetime", "TEXT"},
    {"vgroup_updatetime", "TEXT"},
    {"user_msg_voice_flag", "INTEGER DEFAULT 1"},
    {"user_receiver_mode_flag", "INTEGER DEFAULT 0"},
    {"user_msg_vibrate_flag", "INTEGER DEFAULT 0"},
    {"user_wPurview", "INTEGER"},
    {"rank_updatetime", "INTEGER DEFAULT 0"},
    {"prof_updatetime", "INTEGER DEFAULT 0"},
    {"area_updatetime", "INTEGER DEFAULT 0"},
    {"black_list_updatetime", "TEXT"},
    {"default_common_emp_updatetime", "INTEGER DEFAULT 0"},
    {"common_dept_updatetime", "INTEGER DEFAULT 0"},
    {"common_emp_updatetime", "INTEGER DEFAULT 0"},
    {"cur_user_info_updatetime", "INTEGER DEFAULT 0"},
    {"cur_user_logo_updatetime", "INTEGER DEFAULT 0"},
    {"emp_logo_updatetime", "INTEGER DEFAULT 0"},
    {"robot_updatetime", "INTEGER DEFAULT 0"},
    {"dept_show_config_updatetime", "INTEGER DEFAULT 0"},
    {"collect_updatetime", "INTEGER DEFAULT 0"},
}};

// Columns older files lack, as they are added to them, in order.
constexpr std::array<Column, 14> kAddedColumns = {{
    {"rank_updatetime", "INTEGER"},
    {"prof_updatetime", "INTEGER"},
    {"area_updatetime", "INTEGER"},
    {"black_list_updatetime", "TEXT"},
    {"user_receiver_mode_flag", "INTEGER DEFAULT 0"},
    {"default_common_emp_updatetime", "INTEGER DEFAULT 0"},
    {"common_dept_updatetime", "INTEGER DEFAULT 0"},
    {"common_emp_updatetime", "INTEGER DEFAULT 0"},
    {"cur_user_info_updatetime", "INTEGER DEFAULT 0"},
    {"cur_user_logo_updatetime", "INTEGER DEFAULT 0"},
    {"emp_logo_updatetime", "INTEGER DEFAULT 0"},
    {"robot_updatetime", "INTEGER DEFAULT 0"},
    {"collect_updatetime", "INTEGER DEFAULT 0"},
    {"dept_show_config_updatetime", "INTEGER DEFAULT 0"},
}};

// Together with kNumberStamps this is the list of column names the stamp savers accept. A column
// name cannot be bound as an SQL parameter and has to be joined into the text, so only names found
// here get that far. A new stamp column needs an entry in kUserInfo, in kAddedColumns for existing
// files, and in one of these two lists; without the last, its saves are refused with a log line.
constexpr std::array<std::string_view, 6> kTextStamps = {"comp_updatetime",     "dept_updatetime",
                                                         "emp_updatetime",      "emp_dept_updatetime",
                                                         "vgroup_updatetime",   "black_list_updatetime"};
// These columns are declared INTEGER and are written through saveUpdateTimeWithKey, which also
// filters out the initial server stamp; the text list has no such filter.
constexpr std::array<std::string_view, 12> kNumberStamps = {
    "rank_updatetime",          "prof_updatetime",          "area_updatetime",
    "default_common_emp_updatetime", "common_dept_updatetime", "common_emp_updatetime",
    "cur_user_info_updatetime", "cur_user_logo_updatetime", "emp_logo_updatetime",
    "robot_updatetime",         "dept_show_config_updatetime", "collect_updatetime"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
  // The comparison is exact and case-sensitive, although SQLite itself would accept the column
  // name in any case.
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Joins kUserInfo into one statement, starting "CREATE TABLE IF NOT EXISTS user_info(user_id
// INTEGER PRIMARY KEY, user_name TEXT". IF NOT EXISTS leaves an existing table exactly as it is,
// so changes to kUserInfo reach older files only through kAddedColumns.
std::string createUserInfoSql() {
  std::string sql = "CREATE TABLE IF NOT EXISTS user_info(";
  for (std::size_t i = 0; i < kUserInfo.size(); ++i) {
    // The separator goes before each column except the first, so no trailing comma is left before
    // the closing bracket.
    sql += (i ? ", " : "") + std::string(kUserInfo[i].name) + " " + std::string(kUserInfo[i].declaration);
  }
  return sql + ")";
}

// Rows handed out never carry the stored verifier.
platform::Dictionary withoutPassword(platform::Dictionary row) {
  // The row was taken by value, so erasing the key leaves the caller's copy intact.
  row.erase("user_passwd");
  return row;
}

// True for a missing key, an SQL NULL and an empty string. The text "0" is not empty, and
// needDownloadOrgDb depends on that difference.
bool emptyText(const platform::Value& v) { return v.isAbsent() || v.isNull() || v.stringValue().empty(); }

// The mutex guards only the pointer: creating, copying and resetting it. Work done through the
// returned object is not covered by this lock.
struct Singleton {
  std::mutex mu;
  std::shared_ptr<uVarloUser> instance;
};

Singleton& singleton() {
  // Allocated once and never deleted, so the mutex and pointer stay valid for code that still runs
  // while static objects are being destroyed at exit.
  static Singleton* s = new Singleton();
  return *s;
}

}  // namespace

// Creates the object on first use but does not open the file; initDatabase is a separate call. The
// shared_ptr keeps the object alive for its holder even if releaseDatabase runs meanwhile.
std::shared_ptr<uVarloUser> uVarloUser::getDatabase() {
  Singleton& s = singleton();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.instance) s.instance = std::make_shared<uVarloUser>();
  return s.instance;
}

// Drops only the singleton's own reference. Present holders keep the old object, while the next
// getDatabase creates a new one that needs its own initDatabase.
void uVarloUser::releaseDatabase() {
  Singleton& s = singleton();
  std::lock_guard<std::mutex> lock(s.mu);
  s.instance.reset();
}

uVarloUser::uVarloUser() = default;

// Asked anew on each call rather than cached, so a change of login takes effect with the next
// statement.
std::optional<std::string> uVarloUser::currentUserId() const { return foundation::sessionFacts()->userId(); }

// An empty result means either that nothing matched or that the statement failed; callers cannot
// tell the two apart.
Rows uVarloUser::querySql(std::string_view sql, const std::vector<platform::Value>& values) {
  Rows rows;
  // Rows collected before a failure are dropped, so a partial result is never taken for a complete
  // one.
  if (!operateSql(sql, getDbHandle(), &rows, values)) rows.clear();
  return rows;
}

bool uVarloUser::exec(std::string_view sql, const std::vector<platform::Value>& values) {
  return operateSql(sql, getDbHandle(), nullptr, values);
}

// Can be called again: it closes the earlier connection first, and the schema steps skip what
// already exists. Returns false only when the file cannot be opened; the results of the individual
// schema statements are not checked.
bool uVarloUser::initDatabase() {
  closeSqliteDatabase();
  auto opened = openSqliteDatabaseAtPath(foundation::StringUtil::getHomeDir() + "/" + kDbFileName);
  if (!opened) {
    foundation::LogUtil::debug("initDatabase " + opened.status().toString());
    return false;
  }
  setDbHandle(*opened);
  // The table must exist before the column check below. In a new file it already has the full
  // layout, so the loop then adds nothing.
  exec(createUserInfoSql());
  exec("CREATE TABLE IF NOT EXISTS user_auto_msg(user_id INTEGER PRIMARY KEY, auto_msg TEXT)");
  std::vector<std::string> present;
  for (const auto& row : querySql("PRAGMA table_info(user_info)")) present.push_back(row.stringForKey("name"));
  for (const Column& column : kAddedColumns) {
    // SQLite rejects adding a column that already exists, so those present are skipped.
    if (std::find(present.begin(), present.end(), column.name) != present.end()) continue;
    // ALTER TABLE appends at the end, so column order differs between upgraded and new files and
    // rows have to be read by name. The three columns added without a default are NULL in existing
    // rows of an upgraded file, whereas a new file gives them 0.
    exec("ALTER TABLE user_info ADD COLUMN " + std::string(column.name) + " " + std::string(column.declaration));
  }
  return true;
}

// Stores the account under user_mail, not user_name, so searchUserByMail finds it later and
// searchUserByAccount does not. Without a logged-in user nothing is written.
void uVarloUser::saveCurUser(const std::string& account, const std::string& password) {
  const auto uid = currentUserId();
  if (!uid) return;
  const std::string verifier = PasswordVerifier::make(password);
  // An existing row is updated in place instead of replaced, which keeps its stamps, flags and
  // rights value. A new row gets the declared defaults for the rest, for example a voice flag of
  // 1.
  if (!querySql("SELECT user_id FROM user_info WHERE user_id = ?", {*uid}).empty()) {
    exec("UPDATE user_info SET user_mail = ?, user_passwd = ? WHERE user_id = ?", {account, verifier, *uid});
  } else {
    exec("INSERT INTO user_info(user_id, user_mail, user_passwd) VALUES(?, ?, ?)", {*uid, account, verifier});
  }
}

// Takes the account and password remembered in the user defaults; a value that is not set is
// passed on as an empty string.
void uVarloUser::saveCurUser() {
  saveCurUser(foundation::UserDefaults::getUserAccount().value_or(""),
              foundation::UserDefaults::getUserPassword().value_or(""));
}

void uVarloUser::saveCurUserPurview(const std::string& userId, const std::string& purview) {
  const auto uid = currentUserId();
  if (!uid || querySql("SELECT user_id FROM user_info WHERE user_id = ?", {userId}).empty()) return;
  exec("UPDATE user_info SET user_wPurview = ? WHERE user_id = ?", {purview, *uid});
}

// Inserts only the listed columns; other keys in the dictionary are not meant for this row. False
// means that either no statement could be built or it failed to run.
bool uVarloUser::addCurrentUser(const platform::Dictionary& info) {
  platform::Dictionary row = info;
  // The plain password is swapped for its verifier in the copy, and only when the key is present,
  // so a missing password does not become the verifier of an empty one.
  if (info.contains("user_passwd")) row.set("user_passwd", PasswordVerifier::make(info.stringForKey("user_passwd")));
  auto statement = insertTable(
      "user_info", row, {"user_id", "user_name", "user_passwd", "user_mail", "user_msg_voice_flag", "user_wPurview"});
  return statement && exec(statement->sql, statement->values);
}

// Overwrites password, mail and rights together, so the dictionary must carry all three, with the
// password in plain form. The row is chosen by the user_id in the dictionary, not by the current
// login.
void uVarloUser::updateCurrentUser(const platform::Dictionary& info) {
  exec("UPDATE user_info SET user_passwd = ?, user_mail = ?, user_wPurview = ? WHERE user_id = ?",
       {PasswordVerifier::make(info.stringForKey("user_passwd")), info["user_mail"], info["user_wPurview"],
        info["user_id"]});
}

void uVarloUser::updateUserPasswd(const std::string& password, std::int32_t userId) {
  exec("UPDATE user_info SET user_passwd = ? WHERE user_id = ?", {PasswordVerifier::make(password), userId});
}

// Hands out the stored password text itself, unlike the searches. A missing row, a failed query
// and an empty value all give nullopt.
std::optional<std::string> uVarloUser::getUserPasswdRecord(std::int32_t userId) {
  const Rows rows = querySql("SELECT user_passwd FROM user_info WHERE user_id = ?", {userId});
  if (rows.size() != 1) return std::nullopt;
  const std::string stored = rows[0].stringForKey("user_passwd");
  if (stored.empty()) return std::nullopt;
  return stored;
}

void uVarloUser::updateReceiverModeState(std::int32_t flag, std::int32_t userId) {
  exec("UPDATE user_info SET user_receiver_mode_flag = ? WHERE user_id = ?", {flag, userId});
}

void uVarloUser::updateVoiceRemindState(std::int32_t flag, std::int32_t userId) {
  exec("UPDATE user_info SET user_msg_voice_flag = ? WHERE user_id = ?", {flag, userId});
}

void uVarloUser::updateVibrateRemindState(std::int32_t flag, std::int32_t userId) {
  exec("UPDATE user_info SET user_msg_vibrate_flag = ? WHERE user_id = ?", {flag, userId});
}

// The table holds just the key and the text, so replacing the whole row loses nothing; each user
// has at most one auto message.
bool uVarloUser::updateAutoMsg(const std::string& text, std::int32_t userId) {
  return exec("INSERT OR REPLACE INTO user_auto_msg(user_id, auto_msg) VALUES(?, ?)", {userId, text});
}

// An empty string means that a row exists with no text; nullopt means that there is no row or the
// query failed.
std::optional<std::string> uVarloUser::getAutoMsg(std::int32_t userId) {
  const Rows rows = querySql("SELECT auto_msg FROM user_auto_msg WHERE user_id = ?", {userId});
  if (rows.empty()) return std::nullopt;
  return rows[0].stringForKey("auto_msg");
}

// Turns the stored rights number into a string of binary digits, highest bit first, for
// purview_str. For example, 5 gives "101" and then "0000000000000101". Without a user or a
// matching row, the earlier string stays in place.
void uVarloUser::getPurviewValue() {
  const auto uid = currentUserId();
  if (!uid) return;
  const Rows rows = querySql("SELECT user_wPurview FROM user_info WHERE user_id = ?", {*uid});
  if (rows.size() != 1) return;
  // The unsigned type makes the right shift fill with zeros. A negative signed value would keep
  // its sign bit and the loop would not reach zero; as unsigned, -1 ends after 32 ones.
  auto value = static_cast<std::uint32_t>(rows[0].intForKey("user_wPurview"));
  std::string digits;
  // The test comes last so that 0 still yields one digit. Each pass takes the lowest bit and puts
  // it in front, so the highest bit ends up on the left.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + (value & 1u)));
    value >>= 1;
  } while (value != 0);
  // Sixteen digits is the minimum, not a cap: a value of 65536 or more gives a longer string, so
  // positions are reliable only when counted from the right.
  if (digits.size() < 16) digits.insert(0, 16 - digits.size(), '0');
  // Taken only for the assignment; the query and the conversion run without holding up readers.
  std::lock_guard<std::mutex> lock(purviewMu_);
  purview_ = digits;
}

// Returns a copy made under the lock, and does not read the database: getPurviewValue has to run
// first to refresh it.
std::string uVarloUser::purview_str() const {
  std::lock_guard<std::mutex> lock(purviewMu_);
  return purview_;
}

// Only a stored 1 counts as on. A missing user or row and a failed query all mean no sound, even
// though new rows default to 1.
bool uVarloUser::needVoiceAlert() {
  const auto uid = currentUserId();
  if (!uid) return false;
  const Rows rows = querySql("SELECT user_msg_voice_flag FROM user_info WHERE user_id = ?", {*uid});
  return !rows.empty() && rows[0].intForKey("user_msg_voice_flag") == 1;
}

// Type 1 is the only one answered, with the short version from the application's Info.plist; other
// types, or a missing or non-text entry, give nullopt.
std::optional<std::string> uVarloUser::getVersion(std::int32_t type) {
  if (type != 1) return std::nullopt;
  auto bundle = platform::Bundle::main();
  if (!bundle) return std::nullopt;
  const platform::Value& version = bundle->infoValue("CFBundleShortVersionString");
  if (!version.isString()) return std::nullopt;
  return version.string();
}

std::optional<platform::Dictionary> uVarloUser::searchUserByUserid(const std::string& userId) {
  if (userId.empty()) return std::nullopt;
  const Rows rows = querySql("SELECT * FROM user_info WHERE user_id = ?", {userId});
  if (rows.empty()) return std::nullopt;
  return withoutPassword(rows[0]);
}

// Fills just the flags, name and id; the remaining columns are read but not passed on.
std::optional<UserInfo> uVarloUser::searchUserObjectByUserid(const std::string& userId) {
  if (userId.empty()) return std::nullopt;
  const Rows rows = querySql("SELECT * FROM user_info WHERE user_id = ?", {userId});
  if (rows.size() != 1) return std::nullopt;
  UserInfo info;
  info.voiceFlag = rows[0].intForKey("user_msg_voice_flag");
  info.vibrateFlag = rows[0].intForKey("user_msg_vibrate_flag");
  info.receiver_model_Flag = rows[0].intForKey("user_receiver_mode_flag");
  info.userName = rows[0].stringForKey("user_name");
  info.userId = rows[0].intForKey("user_id");
  return info;
}

// The column name is joined into the SQL, so it must be a fixed name from the code, as in the two
// callers below. Neither mail nor name is unique in the table, so the password decides between
// rows. With two rows for one mail, a password that fits one returns that row; one that fits both
// returns nullopt.
std::optional<platform::Dictionary> uVarloUser::searchUserByColumn(const char* column, const std::string& account,
                                                                   const std::string& password) {
  const Rows rows = querySql("SELECT * FROM user_info WHERE " + std::string(column) + " = ?", {account});
  std::optional<platform::Dictionary> found;
  int matching = 0;
  // The rows were fully collected beforehand, so the UPDATE inside the loop does not disturb a
  // running query.
  for (const auto& row : rows) {
    const std::string stored = row.stringForKey("user_passwd");
    bool match = PasswordVerifier::matches(stored, password);
    // Tried only after the verifier check fails, so rows already converted are not rewritten at
    // each login.
    if (!match && PasswordVerifier::matchesLegacy(stored, password)) {
      // A row of an earlier version: its plain password gives way to a
      // verifier now that it has been proven.
      exec("UPDATE user_info SET user_passwd = ? WHERE user_id = ?",
           {PasswordVerifier::make(password), row["user_id"]});
      match = true;
    }
    if (match) {
      ++matching;
      found = withoutPassword(row);
    }
  }
  if (matching != 1) return std::nullopt;
  return found;
}

std::optional<platform::Dictionary> uVarloUser::searchUserByMail(const std::string& account,
                                                                 const std::string& password) {
  return searchUserByColumn("user_mail", account, password);
}

std::optional<platform::Dictionary> uVarloUser::searchUserByAccount(const std::string& account,
                                                                    const std::string& password) {
  return searchUserByColumn("user_name", account, password);
}

// Case is ignored, but SQLite's NOCASE folds only the ASCII letters. Two names such as "Ann" and
// "ann" therefore both match; the ids are logged and the result is -1, the same as for no match.
std::int32_t uVarloUser::getUserIdByUserAccount(const std::string& account) {
  const char* sql = "SELECT user_id FROM user_info WHERE user_name = ? COLLATE NOCASE";
  const Rows rows = querySql(sql, {account});
  if (rows.size() == 1) return rows[0].intForKey("user_id");
  if (rows.size() > 1) {
    std::string ids;
    for (const auto& row : rows) ids += (ids.empty() ? "" : ",") + std::to_string(row.intForKey("user_id"));
    foundation::LogUtil::debug("getUserIdByUserAccount sql is " + std::string(sql) + " result is " + ids);
  }
  return -1;
}

// An UPDATE without a matching row changes nothing, so the stamp is kept only if the user's row
// already exists. The value is stored as given, including "0" or an empty string.
void uVarloUser::saveTextUpdateTimeWithKey(std::string_view column, const std::string& value) {
  const auto uid = currentUserId();
  if (!uid) return;
  if (!listed(kTextStamps, column)) {
    foundation::LogUtil::debug("saveTextUpdateTimeWithKey refused an unknown column");
    return;
  }
  exec("UPDATE user_info SET " + std::string(column) + " = ? WHERE user_id = ?", {value, *uid});
}

void uVarloUser::saveUpdateTimeWithKey(std::string_view column, std::int32_t value) {
  const auto uid = currentUserId();
  if (!uid) return;
  if (!listed(kNumberStamps, column)) {
    foundation::LogUtil::debug("saveUpdateTimeWithKey refused an unknown column");
    return;
  }
  // The initial stamp carries no progress; skipping it keeps the value already stored from being
  // overwritten.
  if (value == kInitialServerStamp) {
    foundation::LogUtil::debug("saveUpdateTimeWithKey 时间戳是服务器初始时间戳 不要保存");
    return;
  }
  exec("UPDATE user_info SET " + std::string(column) + " = ? WHERE user_id = ?", {value, *uid});
}

void uVarloUser::saveCompUpdateTime(const std::string& stamp) { saveTextUpdateTimeWithKey("comp_updatetime", stamp); }
void uVarloUser::saveDeptUpdateTime(const std::string& stamp) { saveTextUpdateTimeWithKey("dept_updatetime", stamp); }
void uVarloUser::saveEmpDeptUpdateTime(const std::string& stamp) {
  saveTextUpdateTimeWithKey("emp_dept_updatetime", stamp);
}
void uVarloUser::saveEmpUpdateTime(const std::string& stamp) { saveTextUpdateTimeWithKey("emp_updatetime", stamp); }
void uVarloUser::saveVGroupUpdateTime(const std::string& stamp) {
  saveTextUpdateTimeWithKey("vgroup_updatetime", stamp);
}
void uVarloUser::saveBlacklistUpdateTime(const std::string& stamp) {
  saveTextUpdateTimeWithKey("black_list_updatetime", stamp);
}
void uVarloUser::saveRankUpdateTime(std::int32_t stamp) { saveUpdateTimeWithKey("rank_updatetime", stamp); }
void uVarloUser::saveProfUpdateTime(std::int32_t stamp) { saveUpdateTimeWithKey("prof_updatetime", stamp); }
void uVarloUser::saveAreaUpdateTime(std::int32_t stamp) { saveUpdateTimeWithKey("area_updatetime", stamp); }
void uVarloUser::saveDefaultCommomEmpUpdateTime(std::int32_t stamp) {
  saveUpdateTimeWithKey("default_common_emp_updatetime", stamp);
}
void uVarloUser::saveCommomEmpUpdateTime(std::int32_t stamp) { saveUpdateTimeWithKey("common_emp_updatetime", stamp); }
void uVarloUser::saveCommomDeptUpdateTime(std::int32_t stamp) {
  saveUpdateTimeWithKey("common_dept_updatetime", stamp);
}
void uVarloUser::saveCurUserInfoUpdateTime(std::int32_t stamp) {
  saveUpdateTimeWithKey("cur_user_info_updatetime", stamp);
}
void uVarloUser::saveCurUserLogoUpdateTime(std::int32_t stamp) {
  saveUpdateTimeWithKey("cur_user_logo_updatetime", stamp);
}
void uVarloUser::saveEmpLogoUpdateTime(std::int32_t stamp) { saveUpdateTimeWithKey("emp_logo_updatetime", stamp); }
void uVarloUser::saveRobotUpdateTime(std::int32_t stamp) { saveUpdateTimeWithKey("robot_updatetime", stamp); }
void uVarloUser::saveCollectUpdateTime(std::int32_t stamp) { saveUpdateTimeWithKey("collect_updatetime", stamp); }
void uVarloUser::saveDeptShowConfigUpdateTime(std::int32_t stamp) {
  saveUpdateTimeWithKey("dept_show_config_updatetime", stamp);
}

// Sets three stamps in one statement, so they change together or not at all. The two TEXT columns
// then hold "0", which emptyText does not treat as empty.
void uVarloUser::initOrgUpdateTime() {
  const auto uid = currentUserId();
  if (!uid) return;
  exec("UPDATE user_info SET dept_updatetime = 0, emp_dept_updatetime = 0, dept_show_config_updatetime = 0 "
       "WHERE user_id = ?",
       {*uid});
}

void uVarloUser::initEmpDeptUpdateTime() { saveTextUpdateTimeWithKey("emp_dept_updatetime", "0"); }

// Asks for the full download only when both department stamps are empty and the user-info stamp is
// 0. An unknown user or missing row also says yes. A row with department stamp "0" says no,
// because "0" counts as a present value.
bool uVarloUser::needDownloadOrgDb() {
  const auto uid = currentUserId();
  if (!uid) return true;
  const Rows rows = querySql(
      "SELECT dept_updatetime, emp_dept_updatetime, cur_user_info_updatetime FROM user_info WHERE user_id = ?",
      {*uid});
  if (rows.empty()) return true;
  const platform::Dictionary& row = rows[0];
  return emptyText(row["dept_updatetime"]) && emptyText(row["emp_dept_updatetime"]) &&
         row.intForKey("cur_user_info_updatetime") == 0;
}

// Returns the two stamps found in the downloaded file, with "0" for one that is empty, and saves
// only the non-empty ones. With a department stamp of "1500" and no relation stamp, the result is
// "1500" and "0", and just dept_updatetime is written. The current user's row must already exist
// for the save to take effect.
std::optional<uVarloUser::DownloadedStamps> uVarloUser::saveUpdateTimeFromDownloadUserDb() {
  const std::string path = foundation::StringUtil::getDownloaduvarloUserDbPath();
  // A separate reader keeps this object's own connection in place, so the saves below go to the
  // local file and not to the downloaded one.
  KVRSqlite reader;
  auto opened = reader.openReceivedDatabaseAtPath(path, ExpectedSchema{{"user_info"}, {}});
  if (!opened) {
    foundation::LogUtil::debug("saveUpdateTimeFromDownloadUserDb " + opened.status().toString());
    return std::nullopt;
  }
  Rows rows;
  reader.operateSql("SELECT dept_updatetime, emp_dept_updatetime FROM user_info", *opened, &rows);
  (*opened)->close();
  std::optional<DownloadedStamps> stamps;
  // The query has no user filter, so the stamps are used only when the file holds exactly one row.
  // Otherwise the result is nullopt and the file is still removed.
  if (rows.size() == 1) {
    foundation::LogUtil::debug("user db 里已经保存了时间戳，现在保存这个时间戳");
    stamps = DownloadedStamps{"0", "0"};
    if (!emptyText(rows[0]["dept_updatetime"])) {
      stamps->deptUpdateTime = rows[0].stringForKey("dept_updatetime");
      foundation::LogUtil::debug("保存部门时间戳:" + stamps->deptUpdateTime);
      saveDeptUpdateTime(stamps->deptUpdateTime);
    }
    if (!emptyText(rows[0]["emp_dept_updatetime"])) {
      stamps->empDeptUpdateTime = rows[0].stringForKey("emp_dept_updatetime");
      foundation::LogUtil::debug("保存员工与部门关系时间戳:" + stamps->empDeptUpdateTime);
      saveEmpDeptUpdateTime(stamps->empDeptUpdateTime);
    }
  }
  // Comes after the reader's connection is closed and the values are copied out, so nothing still
  // depends on the file.
  platform::removeItem(path);
  return stamps;
}

}  // namespace store

namespace store {

namespace {
// These three masks test neighbouring bits of the login rights, with values 64, 128 and 256.
// Rights of 192, which is 64 + 128, pass the first two checks and fail the third.
constexpr std::uint32_t kHundredRightBit = 1u << 6;  // bit 7, counting from 1
constexpr std::uint32_t kMassRightBit = 1u << 7;     // bit 8
constexpr std::uint32_t kSorbeRightBit = 1u << 8;    // bit 9
constexpr std::uint32_t kMassRecipientsLimitKey = 8;
}  // namespace

// This check and the next two read the rights of the current login on each call; they do not use
// user_wPurview or the string from getPurviewValue.
bool uVarloUser::isCanHundred() const { return (connServices()->loginRights() & kHundredRightBit) != 0; }
bool uVarloUser::isCanMass() const { return (connServices()->loginRights() & kMassRightBit) != 0; }
bool uVarloUser::isCanSorbe() const { return (connServices()->loginRights() & kSorbeRightBit) != 0; }

// Gives 0 when the login supplied no such limit, so callers cannot tell a missing limit from a
// limit of 0.
std::int32_t uVarloUser::isCanMass_maxGroupNum() const {
  return static_cast<std::int32_t>(connServices()->loginLimit(kMassRecipientsLimitKey).value_or(0));
}

}  // namespace store
