/*
 * Builds the parameter dictionaries for the meeting and task calls, sends them and reads the list
 * out of a reply. A builder starts from a dictionary holding methodName and adds its fields
 * without sending anything; the caller hands the result to sendMeetingCall with its two callbacks.
 * resultList then turns a reply into an array that can be looped over whatever came back. The
 * functions keep no state between calls, so paging depends on the caller passing back the last
 * create time.
 */
#include "subapps/business/meetings/meeting_service.h"

#include "platform/url.h"
#include "subapps/business/meetings/meeting_codes.h"

namespace meetings {

using platform::Dictionary;
using platform::Value;

namespace {

Dictionary method(const char* name) { return Dictionary{{"methodName", Value(name)}}; }

// Leaves the key out altogether when there is no value. An optional that holds an empty string
// does count as a value and is sent as one.
void setIf(Dictionary& d, const char* key, const std::optional<std::string>& value) {
  if (value) d.set(key, Value(*value));
}

// The paging pair of the task lists.
void page(Dictionary& d, const std::optional<std::string>& lastCreateTime) {
  // Having a lastCreateTime is what selects the next page, so the flag and the time cannot
  // disagree. Pass no value, rather than an empty string, to ask for the first page.
  d.set("refreshLoad", Value(lastCreateTime ? kNextPage : kFirstPage));
  setIf(d, "lastCreateTime", lastCreateTime);
}

// Adds all five fields or none: with a filter present, fields left blank are sent too. The two
// names are percent-escaped here, so callers must pass them raw or they would be escaped twice.
void filterFields(Dictionary& d, const std::optional<TaskFilter>& filter) {
  if (!filter) return;
  d.set("createTime1", Value(filter->createTime1));
  d.set("createTime2", Value(filter->createTime2));
  d.set("completeTime", Value(filter->completeTime));
  d.set("taskGiverName", Value(URLEncodedString(filter->taskGiverName)));
  d.set("taskName", Value(URLEncodedString(filter->taskName)));
}

}  // namespace

std::string URLEncodedString(const std::string& text) {
  return platform::percentEscape(text, platform::PercentSet::Component);
}

Dictionary getMyConferences(const std::string& employeeId, const std::string& confStatus,
                            const std::optional<std::string>& lastCreateTime) {
  // Sets the paging fields itself instead of calling page(), and a next-page request also carries
  // a deptCode that the first page lacks.
  Dictionary d = method("getMyConferences");
  d.set("employeeId", Value(employeeId));
  if (lastCreateTime) d.set("deptCode", Value(kNextPageDeptCode));
  d.set("confStatus", Value(confStatus));
  d.set("refreshLoad", Value(lastCreateTime ? kNextPage : kFirstPage));
  setIf(d, "lastCreateTime", lastCreateTime);
  return d;
}

Dictionary getConfDetailsById(const std::string& confId, const std::string& employeeId) {
  Dictionary d = method("getConfDetailsById");
  d.set("confId", Value(confId));
  d.set("employeeId", Value(employeeId));
  return d;
}

Dictionary ansAttendance(const std::string& confEmpId, const std::string& confId, const std::string& empRole,
                         const std::string& attenStatus, const std::string& plan) {
  // All five values go in as given, including `plan`, with no escaping at this level.
  Dictionary d = method("ansAttendance");
  d.set("confEmpId", Value(confEmpId));
  d.set("confId", Value(confId));
  d.set("empRole", Value(empRole));
  d.set("attenStatus", Value(attenStatus));
  d.set("plan", Value(plan));
  return d;
}

// Carries only the two ids; the reason and the replacement number belong to leaveSubmit.
Dictionary leave(const std::string& employeeId, const std::string& confId) {
  Dictionary d = method("leave");
  d.set("employeeId", Value(employeeId));
  d.set("confId", Value(confId));
  return d;
}

Dictionary leaveSubmit(const std::string& employeeId, const std::string& confId, const std::string& leaveReason,
                       const std::optional<std::string>& reParticipatorNo) {
  Dictionary d = method("leaveSubmit");
  d.set("employeeId", Value(employeeId));
  d.set("confId", Value(confId));
  // Escaped here, so the caller passes the text as typed. reParticipatorNo below is left out when
  // the caller has none.
  d.set("leaveReason", Value(URLEncodedString(leaveReason)));
  setIf(d, "reParticipatorNo", reParticipatorNo);
  return d;
}

// Here reParticipatorNo is required and participatorNo optional; both are strings, so swapped
// arguments would still compile.
Dictionary answerReJoin(const std::string& reParticipatorNo, const std::string& confId,
                        const std::string& reJoinStatus, const std::optional<std::string>& participatorNo) {
  Dictionary d = method("answerReJoin");
  d.set("reParticipatorNo", Value(reParticipatorNo));
  d.set("confId", Value(confId));
  d.set("reJoinStatus", Value(reJoinStatus));
  setIf(d, "participatorNo", participatorNo);
  return d;
}

Dictionary finishConf(const std::string& confId, const std::string& endTime, const std::string& empRole) {
  Dictionary d = method("finishConf");
  d.set("confId", Value(confId));
  d.set("endTime", Value(endTime));
  d.set("empRole", Value(empRole));
  return d;
}

Dictionary getAttendanceById(const std::string& confId) {
  Dictionary d = method("getAttendanceById");
  d.set("confId", Value(confId));
  return d;
}

Dictionary getConfSubmitsById(const std::string& confId) {
  Dictionary d = method("getConfSubmitsById");
  d.set("confId", Value(confId));
  return d;
}

// The employee is required and confId only an extra key, absent when not given. Paging and filter
// are independent, so the caller has to repeat the filter with each next page to keep it in the
// request.
Dictionary getMyTasksByInfo(const std::string& employeeId, const std::optional<std::string>& lastCreateTime,
                            const std::optional<std::string>& confId, const std::optional<TaskFilter>& filter) {
  Dictionary d = method("getMyTasksByInfo");
  d.set("employeeId", Value(employeeId));
  page(d, lastCreateTime);
  setIf(d, "confId", confId);
  filterFields(d, filter);
  return d;
}

// Takes no employee: confId is mandatory here, unlike in getMyTasksByInfo.
Dictionary getConfTasksByInfo(const std::string& confId, const std::optional<std::string>& lastCreateTime,
                              const std::optional<TaskFilter>& filter) {
  Dictionary d = method("getConfTasksByInfo");
  page(d, lastCreateTime);
  d.set("confId", Value(confId));
  filterFields(d, filter);
  return d;
}

Dictionary getMyTransmitTasksByInfo(const std::string& employeeId, const std::optional<std::string>& lastCreateTime,
                                    const std::optional<TaskFilter>& filter) {
  Dictionary d = method("getMyTransmitTasksByInfo");
  d.set("employeeId", Value(employeeId));
  page(d, lastCreateTime);
  filterFields(d, filter);
  return d;
}

Dictionary getTaskById(const std::optional<std::string>& confId, const std::optional<std::string>& taskId) {
  Dictionary d = method("getTaskById");
  // Unlike the setIf fields, a missing id is sent as an empty string, so both keys are present in
  // the request whichever id the caller has.
  d.set("confId", Value(confId.value_or("")));
  d.set("taskId", Value(taskId.value_or("")));
  return d;
}

Dictionary submitTask(const std::string& confId, const std::string& taskId, const std::string& taskGiverNo,
                      const std::string& employeeId, const std::string& progressDesc,
                      const std::string& reportPercent) {
  Dictionary d = method("submitTask");
  d.set("confId", Value(confId));
  d.set("taskId", Value(taskId));
  d.set("taskGiverNo", Value(taskGiverNo));
  d.set("employeeId", Value(employeeId));
  // Uses the LegacyUrl set, not the Component set behind URLEncodedString, so the two are not
  // interchangeable: the same text may be encoded differently here than as a leave reason.
  d.set("progressDesc", Value(platform::percentEscape(progressDesc, platform::PercentSet::LegacyUrl)));
  d.set("reportPercent", Value(reportPercent));
  return d;
}

void sendMeetingCall(const Dictionary& parameters, business::VeskHttpRequest::CompleteBlock complete,
                     business::VeskHttpRequest::FaildBlock failed) {
  // Creates a new request object for each call and moves both callbacks into it. No handle is
  // returned, so the caller learns the outcome only through them.
  business::VeskHttpRequest::create()->requestHttpWithParameters(parameters, std::move(complete), std::move(failed));
}

platform::Array resultList(const Dictionary& reply) {
  // A result of another type gives an empty array, so callers can loop without checking but cannot
  // tell that case from a list with no items. The array is returned by value, not as a reference
  // into the reply.
  const Value& result = reply["result"];
  return result.isArray() ? result.array() : platform::Array{};
}

}  // namespace meetings
