/*
 * Waits for the notification that answers one sent request and hands the outcome to a handler, at
 * most once per start. start listens first, then sends, then sets a timer; an answer arrives
 * through receive and a missing one through timedOut. Both end in finish, as does cancel, which
 * drops the handler unrun. Observer and timer hold only weak references to self_, so resetting it
 * turns late callbacks into no-ops and tells start that the request is already over. An object
 * serves one request at a time.
 */
#include "connection/pending_request.h"

#include <utility>

#include "connection/group_notices.h"
#include "foundation/conn_events.h"
#include "platform/notification_center.h"
#include "platform/timer.h"

namespace connection {

namespace {

constexpr int kUserDataChangedCmd = 200;
constexpr int kUserDataRefusedCmd = 201;
// The request mode of a screen's user-information request.
constexpr int kScreenUserInfoRequest = 1;

// Text of a key that may arrive as a number or as text; "" when absent.
std::string pendingKeyText(const platform::Dictionary& info, const char* key) {
  // Number 42 and text "42" both give "42", so the caller's key matches either form. An absent key
  // gives empty text, which cannot match a non-empty key.
  if (!info.contains(key)) return {};
  const platform::Value& v = info[key];
  if (v.isString()) return v.stringValue();
  return std::to_string(v.longLongValue());
}

}  // namespace

// The handler is not called on destruction; a screen that goes away simply stops waiting.
PendingRequest::~PendingRequest() { cancel(); }

double PendingRequest::waitSeconds(PendingKind kind) {
  switch (kind) {
    case PendingKind::UserData: return kUserDataWaitSeconds;
    case PendingKind::UserInfo: return kUserInfoWaitSeconds;
    // The three group kinds share this wait.
    default: return kGroupRequestWaitSeconds;
  }
}

int PendingRequest::timeoutCmdId(PendingKind kind) {
  switch (kind) {
    case PendingKind::CreateGroup: return foundation::kGroupCreateTimedOut;
    case PendingKind::UserData: return foundation::kUpdateUserDataTimedOut;
    case PendingKind::UserInfo: return foundation::kUserInfoTimedOut;
    // Member changes and renames have no timeout id of their own and share this one.
    default: return foundation::kRequestTimedOut;
  }
}

// start registers under this name and answerOf compares with it, so both must take it from here or
// answers would be ignored.
const char* PendingRequest::notificationName(PendingKind kind) {
  switch (kind) {
    case PendingKind::CreateGroup: return foundation::CONVERSATION_NOTIFICATION;
    case PendingKind::GroupMembers: return foundation::MODIFYMEBER_NOTIFICATION;
    case PendingKind::RenameGroup: return foundation::MODIFYGROUPNAME_NOTIFICATION;
    case PendingKind::UserData: return foundation::UPDATE_USER_DATA_NOTIFICATION;
    case PendingKind::UserInfo: return foundation::GETUSERINFO_NOTIFICATION;
  }
  return "";
}

// Works on its arguments alone. An empty result means "not the answer to this request", and the
// caller goes on waiting; it does not mean a refusal.
std::optional<PendingOutcome> PendingRequest::answerOf(PendingKind kind, const std::string& key, int operType,
                                                       const platform::Notification& n) {
  if (n.name != notificationName(kind)) return std::nullopt;
  const auto payload = foundation::uVarloNotification::of(n);
  if (!payload) return std::nullopt;
  const int cmd = payload->cmdId();
  // Replaces a missing info dictionary, so the lookups below find no key instead of needing a null
  // test each.
  static const platform::Dictionary kNoInfo;
  const platform::Dictionary& info = payload->info() ? *payload->info() : kNoInfo;
  // Other command ids under the same notification name are no outcome and leave the request
  // pending.
  auto outcome = [&](int accepted, int refused) -> std::optional<PendingOutcome> {
    if (cmd == accepted) return PendingOutcome::Accepted;
    if (cmd == refused) return PendingOutcome::Refused;
    return std::nullopt;
  };
  switch (kind) {
    case PendingKind::CreateGroup: {
      if (pendingKeyText(info, foundation::kConvIdInfoKey) != key) return std::nullopt;
      return outcome(foundation::kGroupCreateSucceeded, foundation::kGroupCreateFailed);
    }
    case PendingKind::GroupMembers: {
      if (pendingKeyText(info, foundation::kGrpIdKey) != key) return std::nullopt;
      // The group id alone cannot tell two different operations on the same group apart. The
      // operation type must be present as well as equal, so a notification without it does not
      // count even when operType is 0.
      if (!info.contains(foundation::kOperTypeKey) || info.intForKey(foundation::kOperTypeKey) != operType) {
        return std::nullopt;
      }
      return outcome(kGroupMembersChangeSucceeded, kGroupMembersChangeFailed);
    }
    case PendingKind::RenameGroup: {
      if (pendingKeyText(info, foundation::kGrpIdKey) != key) return std::nullopt;
      return outcome(kGroupRenameSucceeded, kGroupRenameFailed);
    }
    case PendingKind::UserData: {
      if (pendingKeyText(info, foundation::kUserDataTypeKey) != key) return std::nullopt;
      return outcome(kUserDataChangedCmd, kUserDataRefusedCmd);
    }
    case PendingKind::UserInfo: {
      // A success names its employee, so the answer to another screen's request for someone else
      // is passed over.
      if (cmd == foundation::kUserInfoAnswered) {
        if (pendingKeyText(info, "EMP_ID") != key) return std::nullopt;
        return PendingOutcome::Accepted;
      }
      // A refusal names no employee: only one of a screen's requests counts
      // (the own-information refresh is not a screen's).
      if (cmd == foundation::kUserInfoFailed && info.contains(foundation::kUserInfoRequestModeKey) &&
          info.intForKey(foundation::kUserInfoRequestModeKey) == kScreenUserInfoRequest) {
        return PendingOutcome::Refused;
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool PendingRequest::start(PendingKind kind, std::string key, const std::function<bool()>& send,
                           Handler onAnswer) {
  // The 0 is an unused operation type: answerOf compares it for GroupMembers alone, and those
  // requests pass theirs through the other overload.
  return start(kind, std::move(key), 0, send, std::move(onAnswer));
}

bool PendingRequest::start(PendingKind kind, std::string key, int operType, const std::function<bool()>& send,
                           Handler onAnswer) {
  // A request still pending is dropped without its handler being told.
  cancel();
  waiting_ = true;
  kind_ = kind;
  key_ = std::move(key);
  operType_ = operType;
  handler_ = std::move(onAnswer);
  // Each start makes a new token, so a callback left from an earlier start finds its own token
  // expired and cannot end this request.
  self_ = std::make_shared<PendingRequest*>(this);
  std::weak_ptr<PendingRequest*> weak = self_;
  // Registered before sending, because the answer may be posted while send() is still running and
  // would otherwise be missed.
  platform::NotificationCenter::defaultCenter().addObserver(
      std::weak_ptr<const void>(self_), notificationName(kind), platform::Value(),
      [weak](const platform::Notification& n) {
        if (auto alive = weak.lock()) (*alive)->receive(n);
      });
  // An empty or failing send returns false and the handler does not run for it; the caller reports
  // the failure itself.
  if (!send || !send()) {
    // An answer during send() may already have released this object, so the local weak is tested
    // before any member is used.
    if (!weak.expired()) cancel();
    return false;
  }
  // Answered already (a synchronous poster): the handler ran and may have
  // released this object, so nothing of it is touched.
  if (weak.expired()) return true;
  // The wait is counted from here, after send() has returned.
  timer_ = platform::Timer::schedule(waitSeconds(kind), false, [weak](platform::Timer&) {
    if (auto alive = weak.lock()) (*alive)->timedOut();
  });
  return true;
}

// The handler that finish returns is discarded, which is what makes a cancel silent.
void PendingRequest::cancel() { finish(); }

PendingRequest::Handler PendingRequest::finish() {
  // The observer is registered under the address of self_, so it has to be removed before the
  // reset loses that address.
  if (self_) platform::NotificationCenter::defaultCenter().removeObserver(self_.get());
  self_.reset();
  if (timer_) {
    timer_->invalidate();
    timer_.reset();
  }
  waiting_ = false;
  // The handler is moved out for the caller to run once all state is cleared, so it may start a
  // new request on this object or destroy it. A second finish finds nothing left and returns an
  // empty handler.
  Handler h = std::move(handler_);
  // Moving alone need not leave handler_ empty.
  handler_ = nullptr;
  return h;
}

void PendingRequest::receive(const platform::Notification& n) {
  if (!waiting_) return;
  const auto outcome = answerOf(kind_, key_, operType_, n);
  // Unrelated notifications leave the observer and the timer as they are.
  if (!outcome) return;
  const auto payload = foundation::uVarloNotification::of(n);
  // Built before finish and kept in a local, as is the handler, because running the handler may
  // destroy this object. No member is touched after the call.
  PendingAnswer answer{*outcome, payload ? payload->cmdId() : 0, payload ? payload->info() : std::nullopt};
  Handler h = finish();
  if (h) h(answer);
}

void PendingRequest::timedOut() {
  if (!waiting_) return;
  // No notification arrived, so the command id comes from the kind and info stays empty. The
  // handler can thus treat a timeout like any other answer with a cmdId.
  PendingAnswer answer{PendingOutcome::TimedOut, timeoutCmdId(kind_), std::nullopt};
  Handler h = finish();
  if (h) h(answer);
}

}  // namespace connection
