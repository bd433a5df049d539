/*
 * Decides whether a presence is due to be fetched again, from the time kept for each id and type.
 * needGetStatus reads that time through statusTime, compares its age with the interval and, when
 * due, writes the new time before it answers. The writes go through run, which logs a failed
 * statement under the name of its operation.
 */
#include "store/presence_times.h"

#include <cmath>

#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "platform/clock.h"

namespace store {

using platform::Value;

namespace {

// Device wall time in whole seconds, rounded like the rest of the store.
std::int64_t nowSeconds() { return static_cast<std::int64_t>(std::llround(platform::wallNow())); }

}  // namespace

StatusDAO& StatusDAO::getDatabase() {
  static StatusDAO* instance = new StatusDAO();
  return *instance;
}

StatusDAO::StatusDAO() = default;
StatusDAO::~StatusDAO() = default;

bool StatusDAO::run(std::string_view sql, const std::vector<Value>& values, const char* op) {
  const bool ok = operateSql(sql, getDbHandle(), nullptr, values);
  if (!ok) foundation::LogUtil::debug(std::string(op) + ",exe state is 0");
  return ok;
}

// No row and a stored time of 0 are different answers: needGetStatus inserts for the first and
// updates for the second.
std::optional<std::int64_t> StatusDAO::statusTime(const std::string& statusId, std::int32_t type) {
  const Rows rows = querySql("SELECT status_time FROM get_status_time WHERE status_id=? AND status_type=?",
                             {statusId, type});
  if (rows.empty()) return std::nullopt;
  return rows[0]["status_time"].longLongValue();
}

bool StatusDAO::needGetStatus(const std::string& statusId, std::int32_t type) {
  return needGetStatus(statusId, type, foundation::UserDefaults::getStatusTimeInterval());
}

// Asking has an effect: true has already stored the current time, so the caller should fetch at
// once, because a second call within the interval gets false even if that fetch failed. With a
// stored time of 1000 and an interval of 60, 1059 answers false and 1060 answers true.
bool StatusDAO::needGetStatus(const std::string& statusId, std::int32_t type, std::int64_t intervalSeconds) {
  const std::optional<std::int64_t> last = statusTime(statusId, type);
  if (!last) {
    saveStatusTime(statusId, type);
    return true;
  }
  const std::int64_t elapsed = nowSeconds() - *last;
  // A negative age means the clock went back: the stored time says nothing.
  if (elapsed >= 0 && elapsed < intervalSeconds) return false;
  modifyStatusTime(statusId, type);
  return true;
}

bool StatusDAO::saveStatusTime(const std::string& statusId, std::int32_t type) {
  return run("INSERT OR REPLACE INTO get_status_time(status_id, status_type, status_time) VALUES(?,?,?)",
             {statusId, type, nowSeconds()}, "saveStatusTime");
}

// Creates no row for an unknown id, which is why a first request goes through saveStatusTime.
bool StatusDAO::modifyStatusTime(const std::string& statusId, std::int32_t type) {
  return run("UPDATE get_status_time SET status_time=? WHERE status_id=? AND status_type=?",
             {nowSeconds(), statusId, type}, "modifyStatusTime");
}

// With the table empty, statusTime finds nothing, so the next needGetStatus for any id answers
// true.
bool StatusDAO::deleteInvalidStatusTime() { return run("DELETE FROM get_status_time", {}, "deleteInvalidStatusTime"); }

}  // namespace store
