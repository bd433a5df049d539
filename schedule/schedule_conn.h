// ScheduleConn: schedules on the IM connection. Create, modify (102) and
// delete (109) go to the agent and change the store only when the agent took
// them; received schedules (104) and deletions (111) are told to the user
// at once, stored or removed, and keep the schedule's reminder in step.
//
// Reminder: one local notification per schedule, user information
// {"localNoticeId": id, "notificationType": "HelperSchedule"}, firing at the
// start (type 1), 600 s (2), 1800 s (3), 3600 s (4) or 86,400 s (5 and any
// higher type) before it; type 0 has none. A fire time already past is
// still scheduled (it fires at once).
//
// A received change or deletion of a schedule stored here applies only when
// it comes from the schedule's stored creator. HELPER_MESSAGE_NOTIFICATION is
// posted after a received schedule is stored and after a deletion.
//
// Thread-safe: requests run on the caller's thread, notices on the
// connection's message thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "agent/request_bodies.h"
#include "store/helper_schedule_store.h"

namespace connection {
class conn;
}

namespace schedule {

inline constexpr char HELPER_MESSAGE_NOTIFICATION[] = "HELPER_MESSAGE_NOTIFICATION";
inline constexpr char kNoticeIdKey[] = "localNoticeId";
inline constexpr char kNoticeTypeKey[] = "notificationType";
inline constexpr char kNoticeType[] = "HelperSchedule";
inline constexpr char kTempNoticeId[] = "temp_id";

// Seconds before the start a reminder of `ringType` fires; none for no reminder.
std::optional<std::int64_t> reminderLead(std::int32_t ringType);
// The localised reminder text of a type (any type above 4 reads as "1 day").
std::string ringText(std::int32_t ringType);

// The 102 record of `h` (operation 1 create, 2 modify), with the storage its
// spans point into.
struct ScheduleRecord {
  agent::ScheduleRequest request;
  std::vector<std::uint32_t> members;
  std::string id, title, detail;
  const agent::ScheduleRequest& bind() {
    request.scheduleId = request.groupId = id;
    request.title = title;
    request.detail = detail;
    request.members = members;
    return request;
  }
};
ScheduleRecord makeScheduleRecord(const store::helperObject& h, std::uint8_t operation);

class ScheduleConn {
 public:
  static ScheduleConn& getScheduleConn();

  // 0 when the agent took the request, else its code (0x80070057 for more
  // than 500 participants, refused before anything is sent or stored).
  std::uint32_t createHelperSchedule(const store::helperObject& h);
  std::uint32_t modifyHelperSchedule(const store::helperObject& h);
  // Also cancels the schedule's reminder once sent.
  std::uint32_t deleteHelperSchedule(const std::string& helperId, const std::string& groupId, std::int32_t createId);

  // Message thread.
  void processGetHelperSchedule(std::span<const std::uint8_t> body);     // 104
  void processDeleteHelperSchedule(std::span<const std::uint8_t> body);  // 111

  // The reminder of a schedule (replacing none: callers cancel first).
  static void scheduleReminder(const std::string& helperId, const std::string& title, std::int64_t start,
                               std::int32_t ringType);
  // Cancels the first pending reminder of that id; false when none.
  static bool cancelReminder(const std::string& helperId);

 private:
  ScheduleConn() = default;
  std::uint32_t save(const store::helperObject& h, std::uint8_t operation);
};

// Registers 103, 104, 110 and 111 with the session's dispatcher. Idempotent.
void installScheduleServices(connection::conn& c);

}  // namespace schedule
