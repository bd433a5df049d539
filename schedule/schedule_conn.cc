/*
 * Carries schedules between this client, the agent, the local store and the pending reminders.
 * Outgoing changes run from the ScheduleConn request methods to the agent, and the store and
 * reminder follow only once the agent has returned kAgentOk. Incoming notices enter through the
 * handlers set up by installScheduleServices, are decoded by the schedule_wire readers, checked
 * against the stored creator, and then shown, stored and announced. ScheduleConn keeps no data of
 * its own: both directions share the DAO and the notification list. A reminder is found again only
 * by the schedule id in its user information, so a replacement has to cancel before it schedules.
 */
#include "schedule/schedule_conn.h"

#include <cstring>

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "agent/request_bodies.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "platform/dates.h"
#include "platform/format.h"
#include "platform/local_notifications.h"
#include "schedule/schedule_wire.h"
#include "store/uvarlo_dao.h"

namespace schedule {

namespace {

using foundation::LogUtil::debug;

connection::conn& C() { return connection::conn::getConn(); }
store::uVarloDAO& D() { return store::uVarloDAO::getDatabase(); }

std::string formatted(const char* pattern, std::int64_t seconds) {
  return platform::DateFormatter(pattern, "zh_CN").format(static_cast<double>(seconds));
}

// Both immediate messages and timed reminders carry this dictionary; cancelReminder looks up
// kNoticeIdKey in it, so the key must stay the same on both sides.
platform::Dictionary noticeInfo(const std::string& id) {
  return platform::Dictionary{{kNoticeIdKey, id}, {kNoticeTypeKey, kNoticeType}};
}

// Sets no fireDate because the message is presented at once. The id only labels the message: a
// received schedule uses kTempNoticeId, a deletion the schedule's own id.
void tellNow(const std::string& id, const std::string& body) {
  platform::LocalNotification n;
  n.timeZone = platform::currentTimeZoneIdentifier();
  n.alertBody = body;
  n.alertAction = "打开";
  n.soundName = platform::UILocalNotificationDefaultSoundName;
  n.userInfo = noticeInfo(id);
  platform::LocalNotifications::shared().presentNow(std::move(n));
}

void postChanged() { foundation::NotificationUtil::getUtil().sendNotificationWithName(HELPER_MESSAGE_NOTIFICATION); }

// The 64-bit parameter takes both the unsigned ids of a record and the signed creator id of a
// stored schedule without changing their value.
platform::Value memberRow(const std::string& id, std::int64_t empId) {
  return platform::Value(platform::Dictionary{{"helper_id", id}, {"emp_id", std::to_string(empId)}});
}

}  // namespace

std::optional<std::int64_t> reminderLead(std::int32_t ringType) {
  switch (ringType) {
    case 1: return 0;
    case 2: return 600;
    case 3: return 1800;
    case 4: return 3600;
    default: break;
  }
  if (ringType >= 5) return 86400;  // the text of every type above 4 says "1 day"
  // Reached for type 0 and for negative types, which scheduleReminder takes as nothing to
  // schedule.
  return std::nullopt;
}

std::string ringText(std::int32_t ringType) {
  static constexpr const char* kKeys[] = {"schedule_no_remind", "schedule_on_time", "schedule_10_min",
                                          "schedule_30_min", "schedule_1_hour"};
  // The range test keeps the index inside the five keys, whatever value the caller passes.
  const char* key = ringType >= 0 && ringType <= 4 ? kKeys[ringType] : "schedule_1_day";
  return foundation::StringUtil::getLocalizableString(key);
}

ScheduleConn& ScheduleConn::getScheduleConn() {
  static ScheduleConn instance;  // thread-safe first use (main or message thread)
  return instance;
}

void ScheduleConn::scheduleReminder(const std::string& helperId, const std::string& title, std::int64_t start,
                                    std::int32_t ringType) {
  const auto lead = reminderLead(ringType);
  if (!lead) return;
  platform::LocalNotification n;
  // A type 3 reminder for a start of 1800000000 fires at 1799998200, which is 1800 seconds
  // earlier.
  n.fireDate = static_cast<double>(start - *lead);
  n.timeZone = platform::currentTimeZoneIdentifier();
  n.alertBody = platform::format("%@:%@ \n%@", {foundation::StringUtil::getLocalizableString("schedule_show"),
                                                formatted("yyyy-MM-dd HH:mm", start), title});
  n.alertAction = "打开";
  n.soundName = platform::UILocalNotificationDefaultSoundName;
  n.userInfo = noticeInfo(helperId);
  debug(platform::format("scheduleReminder --localNotif-starttime  --  %@  startstr %@  ringtype %d",
                         {formatted("yyyy-MM-dd HH:mm", start - *lead), formatted("yyyy-MM-dd HH:mm", start), ringType}));
  platform::LocalNotifications::shared().schedule(std::move(n));
}

bool ScheduleConn::cancelReminder(const std::string& helperId) {
  return platform::LocalNotifications::shared().cancelFirst([&](const platform::LocalNotification& n) {
    // Compares the schedule id alone. Since only the first match goes, a second reminder under the
    // same id would stay pending.
    return n.userInfo[kNoticeIdKey].stringValue() == helperId;
  });
}

// Copies everything the request needs into the record but leaves the request's spans unset. They
// are set by bind(), which has to run once the record is where it will stay, because moving a
// short string can move its characters and leave a span pointing at the old place.
ScheduleRecord makeScheduleRecord(const store::helperObject& h, std::uint8_t operation) {
  ScheduleRecord out;
  out.members.reserve(h.empArray.size());
  // A null participant is sent as id 0, so the record keeps as many members as the schedule has
  // entries.
  for (const auto& e : h.empArray) out.members.push_back(static_cast<std::uint32_t>(e ? e->emp_id : 0));
  out.id = h.helper_id;
  out.title = h.helper_name;
  out.detail = h.helper_detail;
  agent::ScheduleRequest& r = out.request;
  r.creatorId = static_cast<std::uint32_t>(h.create_emp_id);
  // The store keeps times as decimal text, while the record carries them as 32-bit seconds.
  r.startTime = static_cast<std::uint32_t>(platform::longLongValueOf(h.start_time));
  r.endTime = static_cast<std::uint32_t>(platform::longLongValueOf(h.end_time));
  r.reminderType = static_cast<std::uint8_t>(h.ring_type);
  r.operation = operation;
  return out;
}

// Shared path of create (operation 1) and modify (operation 2). The order matters: the limit
// first, then the agent, then the store, then the reminder, so a refused request leaves the local
// state as it was.
std::uint32_t ScheduleConn::save(const store::helperObject& h, std::uint8_t operation) {
  // The same limit that readScheduleNotice applies to received records: 500 participants pass, 501
  // are refused.
  if (h.empArray.size() > kMembersMax) return agent::kAgentBadArgument;
  ScheduleRecord record = makeScheduleRecord(h, operation);
  const std::vector<std::uint32_t>& members = record.members;
  // r refers into record, so record must stay alive and unmoved until the agent call below has
  // returned.
  const agent::ScheduleRequest& r = record.bind();
  debug(platform::format("----创建日程－－－%@  %@  %@  %d",
                         {h.helper_id, h.helper_name, h.helper_detail, members.empty() ? 0 : static_cast<int>(members[0])}));
  const agent::AgentCode code = C().withAgent([&](agent::_ConnCB* a) { return agent::CLIENT_SaveHelperSchedule(a, &r); });
  if (code != agent::kAgentOk) return code;

  // The group id is the schedule id, just as bind() sets it in the request. is_read is "0" because
  // this user wrote the schedule.
  platform::Dictionary row{{"helper_id", h.helper_id},
                           {"group_id", h.helper_id},
                           {"helper_title", h.helper_name},
                           {"helper_detail", h.helper_detail},
                           {"helper_create_emp_id", std::to_string(h.create_emp_id)},
                           {"create_time", h.create_time},
                           {"start_time", h.start_time},
                           {"end_time", h.end_time},
                           {"start_date", h.start_date},
                           {"warnning_type", std::to_string(h.ring_type)},
                           {"warnning_str", h.ring_str},
                           {"is_read", "0"}};
  D().addHelperSchedule(platform::Array{platform::Value(std::move(row))});
  // Old participant rows go before the new ones are added; otherwise people taken off the schedule
  // would stay listed.
  if (operation == 2) D().deleteHelperScheduleMember(h.helper_id);
  platform::Array rows;
  for (std::uint32_t m : members) rows.push_back(memberRow(h.helper_id, m));
  // The creator gets a row only when there is more than one participant. Members 1001 and 1002
  // also add creator 1001, while 1002 alone stays a single row. The list sent to the agent is not
  // affected.
  if (members.size() > 1) rows.push_back(memberRow(h.helper_id, h.create_emp_id));
  if (!rows.empty()) D().addHelperEmp(rows);
  // Cancels whatever the new type is, so a change to type 0 leaves no reminder behind and a change
  // of time does not leave two.
  if (operation == 2) cancelReminder(h.helper_id);
  if (h.ring_type > 0) scheduleReminder(h.helper_id, h.helper_name, platform::longLongValueOf(h.start_time), h.ring_type);
  return agent::kAgentOk;
}

std::uint32_t ScheduleConn::createHelperSchedule(const store::helperObject& h) { return save(h, 1); }
std::uint32_t ScheduleConn::modifyHelperSchedule(const store::helperObject& h) { return save(h, 2); }

std::uint32_t ScheduleConn::deleteHelperSchedule(const std::string& helperId, const std::string& groupId,
                                                 std::int32_t /*createId*/) {
  agent::DeleteScheduleRecord r;
  r.scheduleId = helperId;
  r.groupId = groupId;
  const agent::AgentCode code = C().withAgent([&](agent::_ConnCB* a) { return agent::CLIENT_DeleteHelperSchedule(a, &r); });
  // When the agent refuses, the schedule, its participants and its reminder all stay.
  if (code != agent::kAgentOk) return code;
  D().deleteHelperScheduleMember(helperId);
  D().deleteHelperSchedule(helperId);
  // No reminder of a schedule that no longer exists.
  cancelReminder(helperId);
  return code;
}

void ScheduleConn::processGetHelperSchedule(std::span<const std::uint8_t> body) {
  debug("processGetHelperSchedule");
  std::string why;
  const auto r = readScheduleNotice(body, &why);
  if (!r) {
    debug("processGetHelperSchedule dropped: " + why);
    return;
  }
  debug("processGetHelperSchedule --info->aszScheduleDetail " + r->detail + "  info->aszScheduleName " + r->title);
  const std::string creator = std::to_string(r->creator);
  // An id not stored yet is accepted from any creator; a stored one may be overwritten only by the
  // creator on record. The cast brings the unsigned wire id to the signed form it is compared
  // with.
  if (auto stored = D().getTheDateScheduleByID(r->id); stored && stored->create_emp_id != static_cast<std::int32_t>(r->creator)) {
    debug("processGetHelperSchedule ignored: " + creator + " is not the creator of " + r->id);
    return;
  }
  // Only the wording depends on the operation. Any value other than 2 is announced as new, and
  // storing below is the same for both.
  const std::string text = r->operation == 2
                               ? platform::format("标题为:%@ 的日程发生修改变动", {r->title})
                               : platform::format("您收到来自%@的日程\n标题为:%@", {D().getEmpNameByEmpId(creator), r->title});
  tellNow(kTempNoticeId, text);

  const std::string startDate = formatted("yyyyMMdd", r->start);
  // The notice has no creation time, so the connection's current time is used. is_read is "0" for
  // a schedule this user created and "2" for one from somebody else: user 1002 receiving from 1001
  // stores "2".
  platform::Dictionary row{{"helper_id", r->id},
                           {"group_id", r->groupId},
                           {"helper_title", r->title},
                           {"helper_detail", r->detail},
                           {"helper_create_emp_id", creator},
                           {"create_time", C().getSCurrentTime()},
                           {"start_time", std::to_string(r->start)},
                           {"end_time", std::to_string(r->end)},
                           {"start_date", startDate},
                           {"warnning_type", std::to_string(r->ringType)},
                           {"warnning_str", ringText(r->ringType)},
                           {"is_read", creator == C().userId.get() ? "0" : "2"}};
  debug(platform::format("helper_id- %@  helper_title- %@ start_time- %u  warnning_type-%d -startdate  %@",
                         {r->id, r->title, r->start, static_cast<int>(r->ringType), startDate}));
  D().addHelperSchedule(platform::Array{platform::Value(std::move(row))});
  // The received list replaces the stored one, so a participant missing from the notice loses
  // their row. Unlike save, no row is added for the creator.
  D().deleteHelperScheduleMember(r->id);
  platform::Array members;
  for (std::uint32_t m : r->members) members.push_back(memberRow(r->id, m));
  if (!members.empty()) D().addHelperEmp(members);
  // A change to "no reminder" removes the old one as well.
  cancelReminder(r->id);
  if (r->ringType != 0) scheduleReminder(r->id, r->title, r->start, r->ringType);
  // Posted last, so that an observer reading the store finds the schedule, its participants and
  // the reminder already updated.
  postChanged();
}

void ScheduleConn::processDeleteHelperSchedule(std::span<const std::uint8_t> body) {
  const auto r = readDeleteNotice(body);
  if (!r) {
    debug("processDeleteHelperSchedule dropped: record too short");
    return;
  }
  // Read before anything is deleted, since both the creator check and the title in the message
  // need the stored row.
  const auto stored = D().getTheDateScheduleByID(r->id);
  // With no stored row there is no creator to compare, so the notice goes on: the user is told
  // with an empty title and observers are notified.
  if (stored && stored->create_emp_id != static_cast<std::int32_t>(r->userId)) {
    debug(platform::format("processDeleteHelperSchedule ignored: %u is not the creator of %@", {r->userId, r->id}));
    return;
  }
  cancelReminder(r->id);
  tellNow(r->id, platform::format("标题为:%@ 的日程 已被删除", {stored ? stored->helper_name : std::string()}));
  D().deleteHelperScheduleMember(r->id);
  D().deleteHelperSchedule(r->id);
  postChanged();
}

void installScheduleServices(connection::conn& c) {
  connection::Dispatcher& d = c.dispatcher();
  // Limits the body to its stated length. The span points into the record, so handlers must use it
  // before they return.
  auto bodyOf = [](const agent::HostRecord& r) { return std::span<const std::uint8_t>(r.body().first(r.bodyLength())); };
  // Copies the bytes instead of casting the pointer, as the body need not be aligned for a 32-bit
  // read. A body under 4 bytes gives 0.
  auto firstWord = [bodyOf](const agent::HostRecord& r) {
    const auto b = bodyOf(r);
    std::uint32_t v = 0;
    if (b.size() >= 4) std::memcpy(&v, b.data(), 4);
    return v;
  };
  // Acknowledgements are only logged; save and deleteHelperSchedule have already changed the store
  // when the agent took the request.
  d.registerHandler(agent::CMD_CREATESCHEDULEACK, connection::RunOn::MessageThread, [firstWord](const agent::HostRecord& r) {
    debug(platform::format("getMessage 创建日程提醒应答  %d", {static_cast<int>(firstWord(r))}));
  });
  d.registerHandler(agent::CMD_DELETESCHEDULEACK, connection::RunOn::MessageThread, [firstWord](const agent::HostRecord& r) {
    debug(platform::format("getMessage 删除日程应答  %d", {static_cast<int>(firstWord(r))}));
  });
  d.registerHandler(agent::CMD_CREATESCHEDULENOTICE, connection::RunOn::MessageThread, [bodyOf](const agent::HostRecord& r) {
    ScheduleConn::getScheduleConn().processGetHelperSchedule(bodyOf(r));
  });
  d.registerHandler(agent::CMD_DELETESCHEDULENOTICE, connection::RunOn::MessageThread, [bodyOf, firstWord](const agent::HostRecord& r) {
    // The first word of this notice is the id of the deleting user, the same value
    // readDeleteNotice returns as userId.
    debug(platform::format("getMessage 删除日程发起人  %d", {static_cast<int>(firstWord(r))}));
    ScheduleConn::getScheduleConn().processDeleteHelperSchedule(bodyOf(r));
  });
}

}  // namespace schedule
