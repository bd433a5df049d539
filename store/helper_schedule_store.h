// HelperScheduleDAO: the schedules (table datehelper_new, participants in
// helper_emp) and the app reminders (kind-3 rows of system_broadcast) of the
// per-user store, reached through the facade uVarloDAO.
//
// Schedule rows: ids, group ids and dates are text; start_time and end_time
// are decimal seconds since 1970 and are ordered as numbers; start_date is
// "yyyyMMdd". is_read: 2 new (not yet seen in the calendar), 1 seen but not
// opened, 0 opened; "unread" counts anything above 0.
//
// Every value reaches SQLite as a bound parameter. Thread-safe: callers come
// from the main thread and the connection layer's threads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/emp.h"
#include "store/row_models.h"
#include "store/uvarlo.h"

namespace store {

// The schedule model of the calendar screens, filled from a row. Which of
// the optional parts a query fills is said with the query.
struct helperObject {
  std::string helper_id;
  std::string helper_name;    // helper_title
  std::string helper_detail;
  std::string create_emp_name;
  std::string create_time;
  std::string start_time;
  std::string end_time;
  std::string ring_str;       // warnning_str
  std::string group_id;
  std::string start_date;
  std::int32_t create_emp_id = 0;
  std::int32_t ring_type = 0;  // warnning_type
  std::int32_t is_read = 0;
  std::int32_t unread = 0;
  bool show_week = false;  // the row starts a new day in a day list
  bool is_now = false;     // the row's day is today
  bool is_group = false;   // more than one participant with an employee row
  std::vector<std::shared_ptr<Emp>> empArray;
};

class HelperScheduleDAO : public virtual uVarlo {
 public:
  // is_read values.
  static constexpr std::int32_t kOpened = 0;
  static constexpr std::int32_t kSeen = 1;
  static constexpr std::int32_t kNew = 2;

  HelperScheduleDAO();
  ~HelperScheduleDAO() override;

  // ---------------- schedules, writing ----------------
  // Inserts or replaces each schedule dictionary (the twelve column keys;
  // a missing key stores NULL), each on its own: a failed one is logged and
  // does not stop the others.
  void addHelperSchedule(const platform::Array& schedules);
  // Makes the participants of every schedule named in `members`
  // ({"helper_id","emp_id"}) exactly the listed ones: the old rows of those
  // schedules are deleted and the new ones inserted in one transaction.
  // False, with nothing changed, when the transaction cannot begin or a
  // statement fails; the schedules' old participants then stay. Callers
  // need not delete the old participants first.
  bool addHelperEmp(const platform::Array& members);
  void deleteHelperSchedule(const std::string& helperId);
  void deleteHelperScheduleMember(const std::string& helperId);
  void updateHelperRingTypeByID(const std::string& helperId, std::int32_t ringType, const std::string& ringStr);
  // is_read 1 becomes 0 for the schedules starting on `date` ("yyyyMMdd").
  void setHadReaded(const std::string& date);
  // Every is_read 2 becomes 1 (a day of the calendar was opened).
  void setNewestBeUnread();
  // is_read becomes 0 when above 0 (the schedule was opened).
  void setHadReadedByHelperID(const std::string& helperId);

  // ---------------- schedules, reading ----------------
  // Basic fields: id, name, detail, creator id, the three times, ring_type.
  // Every schedule, start_time descending; basic fields.
  std::vector<helperObject> getHelperSchedule();
  // The first schedule by is_read descending, then create_time descending
  // (a new one when any, else the latest created); basic fields plus
  // unread (getUnreadHelperNum). None when there is no schedule.
  std::optional<helperObject> getNewestHelperSchedule();
  bool isTheDateHasSchedule(const std::string& date);
  // The schedules starting on `date`, start_time ascending (basic fields,
  // creator name, ring_str); then that day's seen schedules become opened.
  std::vector<helperObject> getTheDateSchedule(const std::string& date);
  // The schedules starting on `date` or later, start_time ascending: basic
  // fields, creator name, ring_str, is_read, is_group, show_week, is_now.
  std::vector<helperObject> getTheDateAndFollowingSchedule(const std::string& date);
  // The new schedules (is_read 2), start_time ascending: basic fields,
  // creator name, ring_str, is_read, show_week.
  std::vector<helperObject> getNewestGetSchedule();
  // Basic fields, creator name, ring_str and group_id; none when missing.
  std::optional<helperObject> getTheDateScheduleByID(const std::string& helperId);
  // The same for a schedule of that group (the last one stored when several
  // share it).
  std::optional<helperObject> getTheDateScheduleByGroupID(const std::string& groupId);
  // The participants with an employee row, in the order they were stored.
  std::vector<std::shared_ptr<Emp>> getEmpByhelperid(const std::string& helperId);
  std::optional<std::string> getGroupIdByHelperID(const std::string& helperId);
  std::int32_t getUnreadHelperNum();
  std::int32_t getUnreadHelperNumByDate(const std::string& date);
  std::int32_t getHadreadHelperNumByDate(const std::string& date);
  // The unread (is_read above 0) and read (is_read 0) schedules of every day
  // from `fromDay` to `toDay` ("yyyyMMdd", both included) that has any, in
  // one statement (a calendar grid asks once for all its days).
  struct DayCounts {
    std::int32_t unread = 0;
    std::int32_t read = 0;
  };
  std::map<std::string, DayCounts> getHelperNumByDays(const std::string& fromDay, const std::string& toDay);
  // Over the schedules whose start_date contains `yearMonth` ("yyyyMM").
  std::int32_t getUnreadHelperNumByYearMonth(const std::string& yearMonth);
  std::int32_t getHadreadHelperNumByYearMonth(const std::string& yearMonth);

  // The day label of a schedule start ("yyyy年MM月dd日 EEEE", zh_CN, the
  // device's zone); day lists start a section where it changes.
  static std::string dayLabelOf(std::int64_t seconds);

  // ---------------- app reminders ----------------
  // Kind-3 broadcasts, read or not.
  std::int32_t getAppRemindTotalCount();
  // Kind-3 broadcasts by sendtime descending, `limit` from `offset`.
  std::vector<RemindModel> getAppRemindsWithLimit(std::int32_t limit, std::int32_t offset);
  // Fills msg id, sender, time and title from a system_broadcast row; in the
  // Qemra build also type, detail and URL from the message's JSON object
  // (left empty when the text is not one).
  static void putDicData(const platform::Dictionary& row, RemindModel& model);
  // The first row with that msg_id, of any kind.
  std::optional<RemindModel> getRemindByMsgId(const std::string& msgId);
  std::optional<platform::Dictionary> getRemindDicByMsgId(const std::string& msgId);
  // Every row with that msg_id, of any kind.
  void deleteRemindWithMsgId(const std::string& msgId);
  // Every kind-3 row.
  void deleteAllRemaid();

 private:
  std::vector<helperObject> dayList(std::string_view sql, const std::vector<platform::Value>& values, bool withGroup);
  std::optional<helperObject> oneDetailed(std::string_view sql, const std::vector<platform::Value>& values);
};

}  // namespace store
