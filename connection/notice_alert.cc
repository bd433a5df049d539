/*
 * Decides whether a newly received message deserves a local notification and presents it.
 * createLocalNotification first rules out an active application, then takes the text from
 * localAlertText, where an empty result means no alert; sound and badge are settled last.
 */
#include "connection/notice_alert.h"

#include "connection/conn.h"
#include "connection/msg_notice.h"
#include "connection/notice_kinds.h"
#include "connection/service_hooks.h"
#include "foundation/build_switches.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "platform/application.h"
#include "platform/format.h"
#include "platform/local_notifications.h"
#include "store/org_memory.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;

namespace {

constexpr int kModeSyncedUnread = 1;

// Takes the first non-empty name held in memory and asks the store only when there is none.
std::string senderName(std::int32_t senderId) {
  for (const auto& emp : store::OrgMemory::shared().recordsOf(senderId)) {
    if (auto name = emp->emp_name(); name && !name->empty()) return *name;
  }
  // The store answers the id itself for a person it does not know.
  return store::uVarloDAO::getDatabase().getEmpNameByEmpId(std::to_string(senderId));
}

}  // namespace

// Expects the notice under "msg_notice" and, for groups, the conversation under "conv_id". A
// record without a notice gives no alert.
std::optional<std::string> localAlertText(conn& c, const platform::Dictionary& record) {
  auto notice = record["msg_notice"].object<MsgNotice>();
  if (!notice || notice->msgType == store::kMsgTypeRecall) return std::nullopt;
  const IncomingHooks hooks = incomingHooks();
  // An unset hook counts as permission.
  if (hooks.needAlertWhenRcvMsg && !hooks.needAlertWhenRcvMsg()) return std::nullopt;
  if (notice->isOffline == 1) {
    debug("createLocalNotification 是离线消息，不生成本地通知");
    return std::nullopt;
  }
  if (notice->receiptMsgFlag == kMassReplyFlag) {
    debug("createLocalNotification 是一呼万应的回复消息，不生成本地通知");
    return std::nullopt;
  }
  if (notice->msgTotal == kModeSyncedUnread) {
    debug("createLocalNotification 用户设置了消息同步，并且pc在线");
    return std::nullopt;
  }
  if (std::to_string(notice->senderId) == c.userId.get()) {
    debug("createLocalNotification 用户自己发来的消息");
    return std::nullopt;
  }
  const bool group = notice->isGroup == 1;
  bool muted = false;
  if (group && store::uVarloDAO::getDatabase().getRcvMsgFlagOfConvByConvId(record["conv_id"].stringValue())) {
    debug("createLocalNotification 群组消息,本地已经设置了新消息不提醒");
    // Only noted, not returned: a mention of the user must still alert in a muted group.
    muted = true;
  }
  const std::string name = senderName(notice->senderId);
  // A long message carries its readable text in fileName, so mentions are looked for there.
  const std::string& text = notice->msgType == store::kMsgTypeLongMsg ? notice->fileName : notice->msgBody;
  if (group && mentionsUser(text, c.userName.get())) {
    return platform::format(foundation::StringUtil::getLocalizableString("someone_at_you"), {name});
  }
  // Has to follow the mention test, otherwise muting would silence mentions as well.
  if (muted) return std::nullopt;
  auto tip = foundation::StringUtil::getUserTipsWithMsgType(notice->msgType, notice->msgBody);
  // A kind without a tip text raises no alert.
  if (!tip) return std::nullopt;
  return name + *tip;
}

void createLocalNotification(conn& c, const platform::Dictionary& record) {
  if (c.hooks()->isApplicationActive()) return;
  auto text = localAlertText(c, record);
  if (!text) return;
  platform::LocalNotification local;
  local.alertBody = *text;
  const IncomingHooks hooks = incomingHooks();
  // Sound is on unless a hook is set and answers false.
  if (!hooks.isNotificationNeedSound || hooks.isNotificationNeedSound()) {
    local.soundName = platform::UILocalNotificationDefaultSoundName;
  }
  if (!foundation::UIAdapterUtil::isCombineApp()) {
    // The new badge is one above the present one, so 4 becomes 5; in a combined app it is left
    // unset here.
    local.applicationIconBadgeNumber = platform::Application::shared().applicationIconBadgeNumber() + 1;
  }
  local.userInfo = platform::Dictionary{{"msgtype", 0}};
  platform::LocalNotifications::shared().presentNow(std::move(local));
}

}  // namespace connection
