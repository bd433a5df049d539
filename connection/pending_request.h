// PendingRequest: one request a screen or utility is waiting for, and the
// only way its answer reaches the waiter.
//
// conn has one request timer for every request and its answers carry little
// more than a cmdId, so a waiter that switched on any cmdId of its
// notification names would take another request's answer (or time-out) as
// its own. A PendingRequest knows what it waits for: the kind of request and
// the conversation id (creation, members, rename), the data type (frequent
// lists) or the employee id (user information), and for a member change its
// operation. Only an answer naming exactly that ends the wait, and the wait
// ends at its own deadline (30 s or 15 s on the platform clock) even when
// another request re-armed or stopped conn's timer meanwhile. A late answer,
// one for another group, a notice or another client's answer act on nothing.
//
// Idle, it observes nothing. Waiting, it observes the kind's notification
// only. The handler runs once per wait, after the request went idle again
// (so it may start the next request, or destroy the owner).
//
// Main thread: start, cancel and the handler; the connection layer posts its
// answers on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/value.h"

namespace platform {
class Timer;
struct Notification;
}  // namespace platform

namespace connection {

enum class PendingKind : int {
  CreateGroup,   // 47: CONVERSATION_NOTIFICATION 6 / 7 with CONV_ID
  GroupMembers,  // 57: MODIFYMEBER_NOTIFICATION 9 / 10 with GRP_ID and oper_type
  RenameGroup,   // 51: MODIFYGROUPNAME_NOTIFICATION 11 / 12 with GRP_ID
  UserData,      // 177: UPDATE_USER_DATA_NOTIFICATION 200 / 201 with data_type
  UserInfo,      // 45: GETUSERINFO_NOTIFICATION 25 with EMP_ID / 26 of a screen's request
};

enum class PendingOutcome : int { Accepted, Refused, TimedOut };

struct PendingAnswer {
  PendingOutcome outcome = PendingOutcome::TimedOut;
  // The answer's cmdId; for a time-out the kind's own time-out cmdId
  // (8, 0, 0, 202, 27).
  int cmdId = 0;
  // The answer's info (none for a time-out).
  std::optional<platform::Dictionary> info;
};

// Seconds a wait lasts.
inline constexpr double kGroupRequestWaitSeconds = 30;
inline constexpr double kUserDataWaitSeconds = 15;
inline constexpr double kUserInfoWaitSeconds = 15;

class PendingRequest {
 public:
  using Handler = std::function<void(const PendingAnswer&)>;

  PendingRequest() = default;
  // Stops waiting; the handler is not called.
  ~PendingRequest();
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  // Waits for the answer to what `send` hands to the connection. The
  // observer is in place before `send` runs (an answer may overtake its
  // return). `send` answering false leaves the request idle and answers
  // false; the handler is not called. A wait still on is dropped first,
  // silently. `operType` only matters for GroupMembers.
  bool start(PendingKind kind, std::string key, const std::function<bool()>& send, Handler onAnswer);
  bool start(PendingKind kind, std::string key, int operType, const std::function<bool()>& send,
             Handler onAnswer);

  // Back to idle without calling the handler.
  void cancel();

  bool waiting() const { return waiting_; }
  PendingKind kind() const { return kind_; }
  const std::string& key() const { return key_; }
  int operType() const { return operType_; }

  // What `n` means to a wait of this kind, key and operation: Accepted or
  // Refused when it is that request's answer, none otherwise.
  static std::optional<PendingOutcome> answerOf(PendingKind kind, const std::string& key, int operType,
                                                const platform::Notification& n);
  static double waitSeconds(PendingKind kind);
  static int timeoutCmdId(PendingKind kind);
  static const char* notificationName(PendingKind kind);

 private:
  void receive(const platform::Notification& n);
  void timedOut();
  // Idle again; the handler of the ended wait, to be called by the caller.
  Handler finish();

  bool waiting_ = false;
  PendingKind kind_ = PendingKind::CreateGroup;
  std::string key_;
  int operType_ = 0;
  Handler handler_;
  std::shared_ptr<platform::Timer> timer_;
  // Ends every observer and timer callback of earlier waits.
  std::shared_ptr<PendingRequest*> self_;
};

}  // namespace connection
