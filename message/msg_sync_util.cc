/*
 * Carries one change of the message-sync flag from request to report. A call stores the handler
 * and the wanted value, shows the loading view and starts a timer; a failed send, a notification
 * or that timer then ends it. Each ending runs stopWaiting before finish, so a late answer finds
 * waiting_ false and is dropped. The connection's userRcvMsgFlag is written here only on success,
 * so a failed change leaves the old value in place.
 */
#include "message/msg_sync_util.h"

#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/notification_center.h"
#include "platform/timer.h"

namespace message {

MsgSyncUtil& MsgSyncUtil::getUtil() {
  // Never deleted, so the observers that capture this stay valid until the process ends.
  static auto* shared = new MsgSyncUtil();
  return *shared;
}

MsgSyncUtil::MsgSyncUtil() {
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {foundation::MODIFYUSER_NOTIFICATION, foundation::TIMEOUT_NOTIFICATION}) {
    center.addObserver(this, name, platform::Value(), [this](const platform::Notification& n) { handleCmd(n); });
  }
}

std::int32_t MsgSyncUtil::getMsgSyncFlag() const { return connection::conn::getConn().userRcvMsgFlag.load(); }

void MsgSyncUtil::setMsgSyncFlag(std::int32_t flag, ResultBlock handler) {
  if (flag != 0 && flag != 1) {
    // Nothing is sent: a change still waiting keeps its own handler, which
    // hears its answer, and this one hears only the refusal.
    if (handler) handler(-1, "参数不正确");
    return;
  }
  setMsgSyncFlagResultBlock_ = std::move(handler);
  foundation::UserTipsUtil::showLoadingView(foundation::StringUtil::getLocalizableString("please_wait"));
  userMsgSyncFlag_ = flag;
  if (!connection::conn::getConn().modifyUserInfo(kMsgSyncUserInfoType, std::to_string(flag))) {
    foundation::LogUtil::debug("MsgSyncUtil setMsgSyncFlag,request not sent");
    // An earlier change replaced by this call may still be waiting, and its timer must not report
    // a second outcome to the new handler.
    stopWaiting();
    finish(-1, foundation::StringUtil::getLocalizableString("specialChoose_request_failed"));
    return;
  }
  waiting_ = true;
  // Asked at 0 s and again at 20 s, the old timer would end the second change after only 10 s.
  if (answerTimer_) answerTimer_->invalidate();
  answerTimer_ = platform::Timer::schedule(kMsgSyncAnswerTimeout, false, [this](platform::Timer&) {
    if (!waiting_) return;
    foundation::LogUtil::debug("MsgSyncUtil setMsgSyncFlag,no answer");
    stopWaiting();
    finish(-1, foundation::StringUtil::getLocalizableString("modifyGroupName_modify_timeout"));
  });
}

void MsgSyncUtil::stopWaiting() {
  waiting_ = false;
  if (answerTimer_) answerTimer_->invalidate();
  answerTimer_.reset();
}

void MsgSyncUtil::handleCmd(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  if (!payload || !waiting_) return;
  switch (payload->cmdId()) {
    case foundation::kModifyUserSucceeded:
      // Must come before finish: the handler may start another change, whose waiting state and
      // timer a later stop would wipe out.
      stopWaiting();
      // Set before the handler runs, so getMsgSyncFlag already gives the new value there.
      connection::conn::getConn().userRcvMsgFlag = userMsgSyncFlag_;
      finish(0, "设置成功");
      break;
    case foundation::kModifyUserFailed:
      stopWaiting();
      finish(-1, foundation::StringUtil::getLocalizableString("usual_failed_to_modify"));
      break;
    case foundation::kRequestTimedOut:
      // Another request's time-out (a profile change of another field, a
      // request of another kind) is not this change's.
      if (foundation::modifyUserFieldOf(*payload) != kMsgSyncUserInfoType) break;
      stopWaiting();
      finish(-1, foundation::StringUtil::getLocalizableString("modifyGroupName_modify_timeout"));
      break;
    default:
      break;  // not an answer to a request
  }
}

void MsgSyncUtil::finish(std::int32_t result, const std::string& text) {
  foundation::UserTipsUtil::hideLoadingView();
  // A copy: the handler may start the next change, which replaces it.
  const ResultBlock block = setMsgSyncFlagResultBlock_;
  if (block) block(result, text);
}

// Drops a waiting change without calling its handler or hiding the loading view.
void MsgSyncUtil::resetForTesting() {
  userMsgSyncFlag_ = 0;
  setMsgSyncFlagResultBlock_ = nullptr;
  stopWaiting();
}

}  // namespace message
