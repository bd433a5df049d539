// StatusDAO: when the presence of a person, a group's members, a department
// or the conversation list was last fetched (table get_status_time of the
// per-user file), so a screen asks the server again only once per poll
// interval.
//
//   status_type  status_id                       what was fetched
//   0            "0"                             single-chat partners of the list
//   1            employee or single-chat id      one person
//   2            group conversation id           a group's members
//   3            department id                   a department's people
//
// status_time is the device's wall time of the fetch in whole seconds. The
// table is made by the per-user schema (uvarlo_schema.cc).
// Every value is a bound parameter. Thread-safe (each statement runs under
// the shared connection's lock).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/uvarlo.h"

namespace store {

enum StatusKind : std::int32_t {
  kStatusOfContactList = 0,
  kStatusOfPerson = 1,
  kStatusOfGroup = 2,
  kStatusOfDept = 3,
};

class StatusDAO : public virtual uVarlo {
 public:
  // The singleton, created on first use; it works on the shared connection.
  static StatusDAO& getDatabase();

  StatusDAO();
  ~StatusDAO() override;

  // True when the presence of (id, type) is due, and then records now as
  // its fetch time; false when it was fetched less than the poll interval
  // (foundation getStatusTimeInterval) ago. A recorded time later than now
  // (the device clock was set back) makes it due: otherwise the person
  // would show a stale presence until the clock caught up again.
  bool needGetStatus(const std::string& statusId, std::int32_t type);
  // The same with an explicit interval in seconds (the poll passes its own).
  bool needGetStatus(const std::string& statusId, std::int32_t type, std::int64_t intervalSeconds);

  // Inserts (or replaces) the row with now as its time.
  bool saveStatusTime(const std::string& statusId, std::int32_t type);
  // Sets the row's time to now.
  bool modifyStatusTime(const std::string& statusId, std::int32_t type);
  // Forgets every recorded fetch (the poll starts afresh).
  bool deleteInvalidStatusTime();

  // The recorded time; none without a row.
  std::optional<std::int64_t> statusTime(const std::string& statusId, std::int32_t type);

 private:
  bool run(std::string_view sql, const std::vector<platform::Value>& values, const char* op);
};

}  // namespace store
