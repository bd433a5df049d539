// The meeting tasks of the peer's meeting model: the fixture's
// "meetingTasks" section ({"tasks": [...]}), each task a row as the service
// sends it (its "reportHis" included) plus the model's own "giver" (a person
// id) and "holders" (the person ids that may report on it). It answers
// "getMyTasksByInfo" (the caller's tasks, or one meeting's with "confId"),
// "getConfTasksByInfo" (one meeting's), "getMyTransmitTasksByInfo" (those
// the caller gave), "getTaskById" and "submitTask".
//
// Lists are newest first by "createTime", 10 a page, a next page the rows
// older than "lastCreateTime". The five filter keys come all together or
// not at all; the names must be percent-encoded with only A-Z a-z 0-9 - _ . ~
// left (upper-case hex) and apply decoded as parts of the names; the dates
// ("yyyy-MM-dd" or "") bound the creation day and the deadline. A report
// comes from a holder only (found by the token, never by a name sent), with
// a whole percentage 0 to 100: its decoded "progressDesc" joins the history
// and the percentage becomes the task's "process". Each call's keys are
// checked; a call that breaks them is a violation answered "400". Not
// thread-safe: PeerMeetings calls it under its own lock.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"

namespace testpeer {

class PeerMeetingTasks {
 public:
  static constexpr std::size_t kPageSize = 10;

  // Who calls: the person the token names, with the codes that name them.
  struct Caller {
    std::string id;
    std::vector<std::string> codes;
  };

  static bool handles(const std::string& method);
  platform::Status load(const platform::Value& section);
  // The reply members of a call of one of the methods above.
  platform::Dictionary answer(const platform::Dictionary& params, const Caller& caller);

  // The task as the model holds it now (its rights fields included), or null.
  platform::Value task(const std::string& taskId) const;
  const std::vector<std::string>& violations() const { return violations_; }

 private:
  bool keysAre(const platform::Dictionary& params, std::vector<std::string> required,
               std::vector<std::string> optional);
  platform::Dictionary violation(std::string what);
  platform::Dictionary list(const platform::Dictionary& params, const Caller& caller);
  platform::Dictionary detail(const platform::Dictionary& params);
  platform::Dictionary submit(const platform::Dictionary& params, const Caller& caller);
  platform::Dictionary* find(const std::string& taskId);

  std::vector<platform::Dictionary> tasks_;
  std::vector<std::string> violations_;
};

}  // namespace testpeer
