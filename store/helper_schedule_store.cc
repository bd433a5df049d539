/*
 * Stores schedules, their participants and the app reminders, and turns their rows into
 * helperObject and RemindModel values. The schedule lists share kBasicColumns and basicOf;
 * addDetail, dayList and oneDetailed add the fields that only some screens need. The updates here
 * only lower is_read: setNewestBeUnread takes 2 to 1, setHadReaded takes a day's 1 to 0, and
 * setHadReadedByHelperID goes to 0 from either. Reading a day with getTheDateSchedule also writes,
 * because it ends in setHadReaded. Schedules and participants are deleted by separate calls, so
 * removing a schedule completely takes both.
 */
#include "store/helper_schedule_store.h"

#include <algorithm>

#include "foundation/build_switches.h"
#include "foundation/log_util.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/json.h"
#include "store/uvarlo_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;

namespace {

// Picks the app reminders out of system_broadcast, which they share with broadcasts of other
// kinds.
constexpr std::int32_t kAppRemindKind = 3;

// Start times are decimal seconds kept as text: ordered as numbers, so a
// shorter number never sorts after a longer one.
constexpr std::string_view kBasicColumns =
    "SELECT helper_id,helper_title,helper_detail,helper_create_emp_id,create_time,start_time,end_time,"
    "warnning_type,warnning_str,group_id,is_read,start_date FROM datehelper_new ";


// Leaves group_id and is_read at their defaults although the query selects them; oneDetailed and
// dayList take them from the same row when their callers need them.
helperObject basicOf(const Dictionary& row) {
  helperObject h;
  h.helper_id = textOf(row["helper_id"]);
  h.helper_name = textOf(row["helper_title"]);
  h.helper_detail = textOf(row["helper_detail"]);
  h.create_emp_id = row["helper_create_emp_id"].intValue();
  h.create_time = textOf(row["create_time"]);
  h.start_time = textOf(row["start_time"]);
  h.end_time = textOf(row["end_time"]);
  h.ring_type = row["warnning_type"].intValue();
  return h;
}

// Creator name and reminder text, the part every detailed list adds.
void addDetail(helperObject& h, const Dictionary& row) {
  // Runs one more query for each row. ConvDAO's lookup answers an unknown id with the id itself,
  // so creator 1234 without an employee row shows as "1234".
  h.create_emp_name = uVarloDAO::getDatabase().getEmpNameByEmpId(std::to_string(h.create_emp_id));
  h.ring_str = textOf(row["warnning_str"]);
}

// Made per use: the device's zone is read when a formatter is made, and it
// may have changed since the last list.
platform::DateFormatter dayFormatter() { return platform::DateFormatter("yyyy年MM月dd日 EEEE", "zh_CN"); }

}  // namespace

HelperScheduleDAO::HelperScheduleDAO() = default;
HelperScheduleDAO::~HelperScheduleDAO() = default;

// ---------------- writing ----------------

void HelperScheduleDAO::addHelperSchedule(const platform::Array& schedules) {
  static const std::vector<std::string> kKeys = {"helper_id",  "group_id",     "helper_title", "helper_detail",
                                                 "helper_create_emp_id", "create_time", "start_time",
                                                 "end_time",   "start_date",   "warnning_type", "warnning_str",
                                                 "is_read"};
  for (const Value& v : schedules) {
    // Replace removes a conflicting old row whole instead of merging into it, so the old is_read
    // and reminder settings are lost unless the dictionary carries them. A value that is neither
    // text, number nor null yields no statement, and that schedule is skipped.
    auto statement = replaceIntoTable("datehelper_new", v.dictionary(), kKeys);
    if (!statement || !operateSql(statement->sql, getDbHandle(), nullptr, statement->values)) {
      foundation::LogUtil::debug("addHelperSchedule could not store " + v["helper_id"].description());
    }
  }
}

bool HelperScheduleDAO::addHelperEmp(const platform::Array& members) {
  // The transaction and every statement below use this one connection. Asking for the handle again
  // inside the loop could return another one, and its writes would fall outside the transaction.
  auto db = getDbHandle();
  if (!db) return false;
  // The old participants go in the same transaction as the new ones come:
  // a schedule is never left without the participants it had.
  Transaction tx(*db);
  if (!tx.isOpen()) {
    foundation::LogUtil::debug("addHelperEmp could not begin a transaction; participants unchanged");
    return false;
  }
  // Schedules whose old participants this call has already deleted. For the entries (A,1), (A,2),
  // (B,3) the deletes run once before 1 and once before 3. Deleting at every entry would remove 1
  // again when 2 arrives.
  std::vector<std::string> cleared;
  for (const Value& v : members) {
    const std::string helperId = v["helper_id"].stringValue();
    if (std::find(cleared.begin(), cleared.end(), helperId) == cleared.end()) {
      cleared.push_back(helperId);
      // Returning without a commit leaves it to `tx` to undo the deletes and inserts made so far.
      if (!operateSql("DELETE FROM helper_emp WHERE helper_id=?", db, nullptr, {helperId})) return false;
    }
    if (!operateSql("INSERT OR REPLACE INTO helper_emp(helper_id,emp_id) VALUES(?,?)", db, nullptr,
                    {helperId, v["emp_id"].intValue()})) {
      foundation::LogUtil::debug("addHelperEmp could not store " + helperId + "; participants unchanged");
      return false;
    }
  }
  // Empty `members` commits with nothing changed. A schedule is cleared only when an entry names
  // it, and that entry is inserted again, so removing all participants is the work of
  // deleteHelperScheduleMember.
  return tx.commit();
}

void HelperScheduleDAO::deleteHelperSchedule(const std::string& helperId) {
  exec("DELETE FROM datehelper_new WHERE helper_id=?", {helperId}, "deleteHelperSchedule");
}

void HelperScheduleDAO::deleteHelperScheduleMember(const std::string& helperId) {
  exec("DELETE FROM helper_emp WHERE helper_id=?", {helperId}, "deleteHelperScheduleMember");
}

void HelperScheduleDAO::updateHelperRingTypeByID(const std::string& helperId, std::int32_t ringType,
                                                 const std::string& ringStr) {
  exec("UPDATE datehelper_new SET warnning_type=?,warnning_str=? WHERE helper_id=?", {ringType, ringStr, helperId},
      "updateHelperRingTypeByID");
}

void HelperScheduleDAO::setHadReaded(const std::string& date) {
  // New schedules (2) of that day stay new; only seen ones (1) are taken to 0.
  exec("UPDATE datehelper_new SET is_read=0 WHERE start_date=? AND is_read=1", {date}, "setHadReaded");
}

void HelperScheduleDAO::setNewestBeUnread() {
  // Covers the new schedules of all days, not just those of the day that was opened.
  exec("UPDATE datehelper_new SET is_read=1 WHERE is_read=2", {}, "setNewestBeUnread");
}

void HelperScheduleDAO::setHadReadedByHelperID(const std::string& helperId) {
  exec("UPDATE datehelper_new SET is_read=0 WHERE helper_id=? AND is_read>0", {helperId}, "setHadReadedByHelperID");
}

// ---------------- reading ----------------

std::vector<helperObject> HelperScheduleDAO::getHelperSchedule() {
  std::vector<helperObject> out;
  for (const Dictionary& row : querySql(std::string(kBasicColumns) + "ORDER BY CAST(start_time AS INTEGER) DESC")) {
    out.push_back(basicOf(row));
  }
  return out;
}

std::optional<helperObject> HelperScheduleDAO::getNewestHelperSchedule() {
  // Descending is_read puts 2 before 1 before 0, so a seen schedule comes before an opened one
  // that was created later. Creation time decides only between equal states.
  Rows rows = querySql(std::string(kBasicColumns) + "ORDER BY is_read DESC, create_time DESC LIMIT 1");
  if (rows.empty()) return std::nullopt;
  helperObject h = basicOf(rows[0]);
  // Counts over the whole table, not for this schedule alone.
  h.unread = getUnreadHelperNum();
  return h;
}

bool HelperScheduleDAO::isTheDateHasSchedule(const std::string& date) {
  return countOf("SELECT count(*) FROM datehelper_new WHERE start_date=?", {date}) > 0;
}

std::vector<helperObject> HelperScheduleDAO::getTheDateSchedule(const std::string& date) {
  std::vector<helperObject> out;
  for (const Dictionary& row :
       querySql(std::string(kBasicColumns) + "WHERE start_date=? ORDER BY CAST(start_time AS INTEGER)", {date})) {
    helperObject h = basicOf(row);
    addDetail(h, row);
    out.push_back(std::move(h));
  }
  // The objects returned do not show the state from before this update: basicOf does not copy
  // is_read, so it is 0 in each of them.
  setHadReaded(date);
  return out;
}

// Uses the same pattern as dayList, so a label made here equals the one a row was grouped by, as
// long as the device's zone has not changed in between.
std::string HelperScheduleDAO::dayLabelOf(std::int64_t seconds) {
  return dayFormatter().format(static_cast<double>(seconds));
}

// The SQL must select the columns of kBasicColumns and sort by start_time. Sections are found by
// comparing each row with the one before it, so unsorted rows would open the same day more than
// once.
std::vector<helperObject> HelperScheduleDAO::dayList(std::string_view sql, const std::vector<Value>& values,
                                                     bool withGroup) {
  std::vector<helperObject> out;
  const platform::DateFormatter labels = dayFormatter();
  // Taken once before the loop, so all rows are compared with the same day even if midnight passes
  // meanwhile.
  const std::string today = withGroup ? labels.format(platform::wallNow()) : std::string();
  std::optional<std::string> previous;
  for (const Dictionary& row : querySql(sql, values)) {
    helperObject h = basicOf(row);
    addDetail(h, row);
    h.is_read = row["is_read"].intValue();
    const std::string label = labels.format(static_cast<double>(row["start_time"].longLongValue()));
    // Two schedules on one day followed by one on the next give true, false, true. `previous` is
    // empty at the first row, so that row opens a section in every list.
    h.show_week = !previous || *previous != label;
    previous = label;
    if (withGroup) {
      h.is_now = label == today;
      // One count query per row. The join drops participants without an employee row: with three
      // stored and one of them known, the count is 1 and is_group stays false.
      h.is_group = countOf("SELECT count(*) FROM helper_emp h JOIN employee e ON e.emp_id=h.emp_id WHERE h.helper_id=?",
                         {h.helper_id}) > 1;
    }
    out.push_back(std::move(h));
  }
  return out;
}

// The dates are compared as text, which orders them correctly because "yyyyMMdd" has a fixed width
// and puts the year first.
std::vector<helperObject> HelperScheduleDAO::getTheDateAndFollowingSchedule(const std::string& date) {
  return dayList(std::string(kBasicColumns) + "WHERE start_date>=? ORDER BY CAST(start_time AS INTEGER)", {date},
                 true);
}

std::vector<helperObject> HelperScheduleDAO::getNewestGetSchedule() {
  return dayList(std::string(kBasicColumns) + "WHERE is_read=2 ORDER BY CAST(start_time AS INTEGER)", {}, false);
}

std::optional<helperObject> HelperScheduleDAO::oneDetailed(std::string_view sql, const std::vector<Value>& values) {
  Rows rows = querySql(sql, values);
  if (rows.empty()) return std::nullopt;
  // Taking the last row makes the caller's ORDER BY decide which one wins; the group lookup sorts
  // by rowid for this reason.
  const Dictionary& row = rows.back();
  helperObject h = basicOf(row);
  addDetail(h, row);
  h.group_id = textOf(row["group_id"]);
  return h;
}

std::optional<helperObject> HelperScheduleDAO::getTheDateScheduleByID(const std::string& helperId) {
  return oneDetailed(std::string(kBasicColumns) + "WHERE helper_id=?", {helperId});
}

std::optional<helperObject> HelperScheduleDAO::getTheDateScheduleByGroupID(const std::string& groupId) {
  return oneDetailed(std::string(kBasicColumns) + "WHERE group_id=? ORDER BY rowid", {groupId});
}

std::vector<std::shared_ptr<Emp>> HelperScheduleDAO::getEmpByhelperid(const std::string& helperId) {
  std::vector<std::shared_ptr<Emp>> out;
  for (const Dictionary& row : querySql("SELECT e.* FROM helper_emp h JOIN employee e ON e.emp_id=h.emp_id "
                                        "WHERE h.helper_id=? ORDER BY h.rowid",
                                        {helperId})) {
    out.push_back(uVarloDAO::getDatabase().getEmpByDicData(row));
  }
  return out;
}

std::optional<std::string> HelperScheduleDAO::getGroupIdByHelperID(const std::string& helperId) {
  Rows rows = querySql("SELECT group_id FROM datehelper_new WHERE helper_id=?", {helperId});
  // packageRow leaves NULL columns out, so a schedule without a group gives none just as a missing
  // schedule does.
  if (rows.empty() || !rows[0]["group_id"].isString()) return std::nullopt;
  return rows[0]["group_id"].string();
}

std::int32_t HelperScheduleDAO::getUnreadHelperNum() {
  return countOf("SELECT count(*) FROM datehelper_new WHERE is_read>0", {});
}

std::int32_t HelperScheduleDAO::getUnreadHelperNumByDate(const std::string& date) {
  return countOf("SELECT count(*) FROM datehelper_new WHERE start_date=? AND is_read>0", {date});
}

std::int32_t HelperScheduleDAO::getHadreadHelperNumByDate(const std::string& date) {
  return countOf("SELECT count(*) FROM datehelper_new WHERE start_date=? AND is_read=0", {date});
}

std::map<std::string, HelperScheduleDAO::DayCounts> HelperScheduleDAO::getHelperNumByDays(const std::string& fromDay,
                                                                                           const std::string& toDay) {
  std::map<std::string, DayCounts> out;
  // A comparison is 0 or 1 in SQLite, so each sum counts the rows where it holds: is_read values
  // 2, 1 and 0 on one day give unread 2 and read 1. A NULL is_read adds to neither. Days without
  // schedules get no entry, so callers must treat a missing key as zero.
  for (const Dictionary& row : querySql("SELECT start_date, sum(is_read>0) AS unread, sum(is_read=0) AS had_read "
                                        "FROM datehelper_new WHERE start_date BETWEEN ? AND ? GROUP BY start_date",
                                        {fromDay, toDay})) {
    DayCounts& c = out[row["start_date"].stringValue()];
    c.unread = row["unread"].intValue();
    c.read = row["had_read"].intValue();
  }
  return out;
}

// instr, not LIKE: the text is matched as it is, never as a pattern.
std::int32_t HelperScheduleDAO::getUnreadHelperNumByYearMonth(const std::string& yearMonth) {
  return countOf("SELECT count(*) FROM datehelper_new WHERE instr(start_date,?)>0 AND is_read>0", {yearMonth});
}

std::int32_t HelperScheduleDAO::getHadreadHelperNumByYearMonth(const std::string& yearMonth) {
  return countOf("SELECT count(*) FROM datehelper_new WHERE instr(start_date,?)>0 AND is_read=0", {yearMonth});
}

// ---------------- app reminders ----------------

std::int32_t HelperScheduleDAO::getAppRemindTotalCount() {
  const std::int32_t n = countOf("SELECT count(*) FROM system_broadcast WHERE broadcast_type=?", {kAppRemindKind});
  foundation::LogUtil::debug("getAppRemindTotalCount count is " + std::to_string(n));
  return n;
}

std::vector<RemindModel> HelperScheduleDAO::getAppRemindsWithLimit(std::int32_t limit, std::int32_t offset) {
  std::vector<RemindModel> out;
  for (const Dictionary& row : querySql("SELECT * FROM system_broadcast WHERE broadcast_type=? "
                                        "ORDER BY CAST(sendtime AS INTEGER) DESC LIMIT ? OFFSET ?",
                                        {kAppRemindKind, limit, offset})) {
    RemindModel m;
    putDicData(row, m);
    out.push_back(std::move(m));
  }
  return out;
}

void HelperScheduleDAO::putDicData(const Dictionary& row, RemindModel& model) {
  auto optText = [&](const char* key) -> std::optional<std::string> {
    const Value& v = row[key];
    // Keeps a column without a value apart from one that holds empty text: the first gives none,
    // the second an empty string.
    if (v.isAbsent() || v.isNull()) return std::nullopt;
    return v.stringValue();
  };
  model.remindMsgId = optText("msg_id");
  model.fromSystem = optText("sender_id");
  model.remindTime = row["sendtime"].intValue();
  model.remindTitle = optText("asz_titile");
  // In other builds the message text is not parsed, and type, detail and URL keep whatever the
  // model held before the call.
  if (!foundation::UIAdapterUtil::isQemraApp()) return;
  auto parsed = platform::parseJson(textOf(row["asz_message"]));
  if (!parsed.ok() || !parsed->isDictionary()) return;
  const Dictionary& json = parsed->dictionary();
  // Each key is taken on its own, so a message with only some of them fills just those fields.
  if (json.contains("app_push_type")) model.remindType = json["app_push_type"].intValue();
  if (json.contains("app_push_detail")) model.remindDetail = json["app_push_detail"].stringValue();
  if (json.contains("app_puash_url")) model.remindURL = json["app_puash_url"].stringValue();
}

std::optional<RemindModel> HelperScheduleDAO::getRemindByMsgId(const std::string& msgId) {
  // Looks the row up through getRemindDicByMsgId, so the model and the raw dictionary of a message
  // come from the same query.
  auto row = getRemindDicByMsgId(msgId);
  if (!row) return std::nullopt;
  RemindModel m;
  putDicData(*row, m);
  return m;
}

std::optional<Dictionary> HelperScheduleDAO::getRemindDicByMsgId(const std::string& msgId) {
  Rows rows = querySql("SELECT * FROM system_broadcast WHERE msg_id=? LIMIT 1", {msgId});
  if (rows.empty()) return std::nullopt;
  return rows[0];
}

void HelperScheduleDAO::deleteRemindWithMsgId(const std::string& msgId) {
  exec("DELETE FROM system_broadcast WHERE msg_id=?", {msgId}, "deleteRemindWithMsgId");
}

void HelperScheduleDAO::deleteAllRemaid() {
  exec("DELETE FROM system_broadcast WHERE broadcast_type=?", {kAppRemindKind}, "deleteAllRemaid");
}

}  // namespace store
