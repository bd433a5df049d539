// The meeting service's model on the peer: the fixture's "meetings" section
// (people, meetings by state with their rows, attendance, administrators and
// leave records) answering "getMyConferences", "ansAttendance", "leave",
// "leaveSubmit", "getAttendanceById", "finishConf" (administrators by
// token only: it moves the meeting to the held state), "getConfDetailsById"
// and "answerReJoin" (only the leave's named substitute answers), and the
// meeting tasks (peer_meeting_tasks.h); other methods fall through to the
// service's fixed replies.
//
// The caller is the person whose "token" is the call's "accessToken"; the
// identity values a call names ("employeeId", "confEmpId",
// "reParticipatorNo") are any of a person's "codes". Each call's keys are
// checked against its method (first and next pages, the leave reason's
// encoding); a call that breaks them is recorded as a violation and answered
// "400". Lists are newest first by "createTime", 10 a page, a next page the
// rows older than "lastCreateTime"; a list's "empRole" is "1" only when the
// caller administers every row of it. An "empRole" "1" (or recorded
// attendance) for a meeting the caller does not administer is refused
// ("403"). Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_meeting_service.h"

namespace testpeer {

class PeerAppsHttp;

class PeerMeetings {
 public:
  static constexpr std::size_t kPageSize = 10;

  PeerMeetings();
  PeerMeetings(const PeerMeetings&) = delete;
  PeerMeetings& operator=(const PeerMeetings&) = delete;

  // {"people", "meetings", "leaves", "app", "reminder"}.
  platform::Status load(const platform::Value& section);
  // The fixture's "meetingNotices": confId → the notice's fields, which
  // "getConfDetailsById" answers with the meeting's name, times, state and
  // the caller's "userRole" (by token).
  platform::Status loadNotices(const platform::Value& section);
  // Answers the service's calls from the model.
  void attach(PeerMeetingService& service);
  // The reply members for a call's parameters; none for a method the model
  // does not keep.
  std::optional<platform::Dictionary> answer(const platform::Dictionary& params);

  std::vector<std::string> violations() const;
  // Whether the token is a person's (the caller of a call).
  bool knowsToken(const std::string& token) const;
  // The meeting tasks (peer_meeting_tasks.h): the fixture's "meetingTasks", and one task as held now.
  platform::Status loadTasks(const platform::Value& section);
  platform::Value task(const std::string& taskId) const;
  // The person's attendance code of a meeting, or none (never answered).
  std::optional<std::string> attendance(const std::string& confId, const std::string& personId) const;
  // The person's leave record as "leave" answers it, or null.
  platform::Value leaveRecord(const std::string& confId, const std::string& personId) const;
  // The substitute's "answerReJoin" to a person's leave, or none yet.
  std::optional<std::string> reJoinAnswer(const std::string& confId, const std::string& personId) const;

  // The module's app for the app list, and its reminder {"appid", "title",
  // "text"} (the text an app message whose "Ext" is a meeting notice).
  platform::Value app() const;
  platform::Value reminder() const;
  // The fixture's "standInReminder": a notice asking the user to stand in.
  platform::Value standInReminder() const;
  void setAppService(PeerAppsHttp* apps);
  // Adds the app to the app service's list once; false without either.
  bool addAppToList();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The fixture file's "meetings" section; none leaves the model empty.
platform::Status loadMeetingsFixture(const std::string& path, PeerMeetings& meetings);

void setControlledMeetings(PeerMeetings* meetings);
PeerMeetings* controlledMeetings();

}  // namespace testpeer
