// The meeting service's methods, one typed function each, yielding exactly
// the call's parameter dictionary: "methodName" and the method's own keys,
// every value text, a key whose source is unset left out. The request
// layer (business::VeskHttpRequest) adds the token and sends it; callCallback
// sends one with a fresh request object. Identity values are the caller's:
// the user code (business::UserinfoUtil::getUserCodeWithoutA5), the
// user default "employeeId", a picked person's "empId".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/value.h"
#include "subapps/business/shell/net/meeting_request.h"

namespace meetings {

// "getMyConferences": a first page without `lastCreateTime`, a next page
// (with "deptCode" "HB00") with it.
platform::Dictionary getMyConferences(const std::string& employeeId, const std::string& confStatus,
                                      const std::optional<std::string>& lastCreateTime = std::nullopt);
platform::Dictionary getConfDetailsById(const std::string& confId, const std::string& employeeId);
// The user's own answer has "plan" "1"; recorded attendance "0".
platform::Dictionary ansAttendance(const std::string& confEmpId, const std::string& confId, const std::string& empRole,
                                   const std::string& attenStatus, const std::string& plan);
platform::Dictionary leave(const std::string& employeeId, const std::string& confId);
// `leaveReason` as typed; sent percent-encoded with only A-Z a-z 0-9 - _ . ~
// left. No "reParticipatorNo" key without a substitute.
platform::Dictionary leaveSubmit(const std::string& employeeId, const std::string& confId,
                                 const std::string& leaveReason,
                                 const std::optional<std::string>& reParticipatorNo = std::nullopt);
platform::Dictionary answerReJoin(const std::string& reParticipatorNo, const std::string& confId,
                                  const std::string& reJoinStatus,
                                  const std::optional<std::string>& participatorNo = std::nullopt);
// `endTime` "yyyy-MM-dd HH:mm:ss".
platform::Dictionary finishConf(const std::string& confId, const std::string& endTime, const std::string& empRole);
platform::Dictionary getAttendanceById(const std::string& confId);
platform::Dictionary getConfSubmitsById(const std::string& confId);

// The task filter's fields; a list opened from the filter sends all five
// (empty ones as ""), the names percent-encoded like a leave reason.
struct TaskFilter {
  std::string createTime1;
  std::string createTime2;
  std::string completeTime;
  std::string taskGiverName;
  std::string taskName;
};
platform::Dictionary getMyTasksByInfo(const std::string& employeeId,
                                      const std::optional<std::string>& lastCreateTime = std::nullopt,
                                      const std::optional<std::string>& confId = std::nullopt,
                                      const std::optional<TaskFilter>& filter = std::nullopt);
platform::Dictionary getConfTasksByInfo(const std::string& confId,
                                        const std::optional<std::string>& lastCreateTime = std::nullopt,
                                        const std::optional<TaskFilter>& filter = std::nullopt);
platform::Dictionary getMyTransmitTasksByInfo(const std::string& employeeId,
                                              const std::optional<std::string>& lastCreateTime = std::nullopt,
                                              const std::optional<TaskFilter>& filter = std::nullopt);
// Unset ids are sent as "".
platform::Dictionary getTaskById(const std::optional<std::string>& confId, const std::optional<std::string>& taskId);
// `progressDesc` percent-encoded the old whole-URL way (delimiters kept).
platform::Dictionary submitTask(const std::string& confId, const std::string& taskId, const std::string& taskGiverNo,
                                const std::string& employeeId, const std::string& progressDesc,
                                const std::string& reportPercent);

// The leave reason's and the filter names' encoding.
std::string URLEncodedString(const std::string& text);

// Sends one call with a new request object; exactly one block runs, on the
// main thread. The blocks live as long as the request (its 10 s limit), so
// what they hold must be held by value or shared, never a raw screen.
void sendMeetingCall(const platform::Dictionary& parameters, business::VeskHttpRequest::CompleteBlock complete,
                     business::VeskHttpRequest::FaildBlock failed);

// The "result" of a list reply: its list, or an empty one when it is none.
platform::Array resultList(const platform::Dictionary& reply);

}  // namespace meetings
