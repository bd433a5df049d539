#include "connection/service_hooks.h"

#include <mutex>

#include "agent/client_agent.h"
#include "connection/conn.h"
#include "connection/login_answer.h"
#include "connection/offline_phase.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/user_defaults.h"

namespace connection {

using foundation::LogUtil::debug;
using platform::Dictionary;
using platform::Value;

namespace {

std::mutex& hooksMu() {
  static std::mutex mu;
  return mu;
}

// The send state of a mass message the server refused.
constexpr int kMassSendFailedState = 3;

IncomingHooks& hooksStore() {
  static IncomingHooks hooks;
  return hooks;
}

// The text between the first `open` and the next `close`; none when either
// is missing.
std::optional<std::string> between(const std::string& s, std::string_view open, std::string_view close) {
  const auto a = s.find(open);
  if (a == std::string::npos) return std::nullopt;
  const auto from = a + open.size();
  const auto b = s.find(close, from);
  if (b == std::string::npos) return std::nullopt;
  return s.substr(from, b - from);
}

}  // namespace

void setIncomingHooks(IncomingHooks hooks) {
  std::lock_guard<std::mutex> lock(hooksMu());
  hooksStore() = std::move(hooks);
}

IncomingHooks incomingHooks() {
  std::lock_guard<std::mutex> lock(hooksMu());
  return hooksStore();
}

std::shared_ptr<MsgNotice> psMsgNotice(std::span<const std::uint8_t> body) {
  auto n = std::make_shared<MsgNotice>();
  n->netID = static_cast<int>(readU32(body, ps_notice::kNetId));
  n->msgId = static_cast<std::int64_t>(readU64(body, ps_notice::kMsgId));
  n->isOffline = ps_notice::kOffline < body.size() ? body[ps_notice::kOffline] : 0;
  n->offMsgTotal = readU16(body, ps_notice::kOfflineTotal);
  n->msgBody = readText(body, ps_notice::kText, ps_notice::kTextCapacity);
  debug("getMsgNoticeObject receive ps msg is " + n->msgBody);
  return n;
}

ServiceHooks::ServiceHooks(conn& c) : conn_(c) {}

void ServiceHooks::resetPSSync() {
  psSynCount_ = -1;
  psSynCurrCount_ = 0;
}

void ServiceHooks::processPSSync(const std::string& s) {
  const IncomingHooks hooks = incomingHooks();
  if (s.find("<sync>") != std::string::npos) {
    if (psSynCount_.load() == -1) {
      const auto total = between(s, "<total>", "</total>");
      // A first page without its total stands for itself alone.
      psSynCount_ = total ? Value(*total).intValue() : 1;
      debug("processPSSync CMD_UVZR_SYNC_RSP同步下来的公众号的个数为:" + total.value_or("1"));
      psSynCurrCount_ = 1;
    }
    debug("processPSSync CMD_UVZR_SYNC_RSP同步下来的公众号字典内容:" + s);
    if (psSynCount_.load() != 0) {
      conn_.addTaskToQueue([hooks, s] {
        if (hooks.savePS) hooks.savePS(s);
      });
      if (psSynCurrCount_.load() == psSynCount_.load() && hooks.syncPSMenuList) hooks.syncPSMenuList();
      ++psSynCurrCount_;
    } else if (hooks.syncPSMenuList) {
      hooks.syncPSMenuList();
    }
    return;
  }
  if (s.find("Menus") != std::string::npos) {
    auto parsed = platform::parseJson(s);
    if (parsed.ok() && parsed->isDictionary() && (*parsed)["Menus"].isArray() && !(*parsed)["Menus"].array().empty()) {
      debug("processPSSync CMD_UVZR_SYNC_RSP同步下来的公众号菜单字典内容:" + s);
      conn_.addTaskToQueue([hooks, s] {
        if (hooks.savePSMenuList) hooks.savePSMenuList(s);
      });
    }
    return;
  }
  if (s.find("MsgType") != std::string::npos) {
    debug("processPSSync CMD_UVZR_SYNC_RSP被单击公众号菜单内容:" + s);
    savePSMsg(s);
  }
}

void ServiceHooks::processPSMsg(const std::shared_ptr<const MsgNotice>& notice, std::uint64_t generation) {
  OfflinePhase::OfflineNote note;
  if (notice->isOffline != 0) note = conn_.offline().noteOfflineNotice(notice->offMsgTotal, generation);
  savePSMsg(notice->msgBody);
  if (note.finishNow) conn_.offline().sendRcvOfflineMsgFinishNotify(generation);
  // Straight to the agent: a service-account message is acknowledged every
  // time it comes, offline phase or not (on the session it came in).
  conn_.withAgentOf(generation, [&](agent::_ConnCB* h) {
    return agent::CLIENT_SendMsgAck(h, static_cast<std::uint64_t>(notice->msgId),
                                    static_cast<std::uint32_t>(notice->netID));
  });
}

void ServiceHooks::processSendMassMsgAck(std::span<const std::uint8_t> body) {
  const auto result = static_cast<std::int32_t>(readU32(body, 0));
  const auto msgId = static_cast<std::int64_t>(readU64(body, 4));
  const IncomingHooks hooks = incomingHooks();
  if (!hooks.massMsgIdByOriginMsgId || !hooks.updateMassSendFlag) {
    debug("processSendMassMsgAck no mass-message store installed");
    return;
  }
  if (result != 0) {
    // Left at "sending" the message would never leave that state.
    debug("一呼万应消息发送被拒绝," + std::to_string(msgId) + "," + std::to_string(result));
    if (!hooks.massMsgIdOfRefusedPacket) return;
    if (const auto failed = hooks.massMsgIdOfRefusedPacket(std::to_string(msgId))) {
      hooks.updateMassSendFlag(*failed, kMassSendFailedState);
    }
    return;
  }
  debug("收到一呼万应消息发送应答," + std::to_string(msgId) + " ");
  const auto found = hooks.massMsgIdByOriginMsgId(std::to_string(msgId));
  if (!found) return;
  hooks.updateMassSendFlag(*found, 1);
  conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kMessageSent,
             Dictionary{{foundation::kMassMsgIdKey, *found}});
}

void ServiceHooks::savePSMsg(const std::string& text) {
  const IncomingHooks hooks = incomingHooks();
  if (!hooks.savePSMsg) {
    debug("savePSMsg no service-account store installed");
    return;
  }
  auto stored = hooks.savePSMsg(text);
  if (!stored) return;
  if (hooks.playReminder) hooks.playReminder(1);
  conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kNewMessage, std::nullopt,
             Dictionary{{"msg_notice", Value::object(stored)}});
}

void ServiceHooks::saveAppList(const std::string& text) {
  const IncomingHooks hooks = incomingHooks();
  if (hooks.saveAppList) hooks.saveAppList(text);
  if (platform::UserDefaults::standard()->boolForKey(kAppNewDefaultKey)) {
    platform::NotificationCenter::defaultCenter().post(foundation::APP_NEW_NOTIFICATION);
  }
}

void ServiceHooks::saveAppToken(const std::string& text) {
  const IncomingHooks hooks = incomingHooks();
  if (hooks.saveAppToken) hooks.saveAppToken(text);
}

void ServiceHooks::saveAppMsg(const std::string& text) {
  const IncomingHooks hooks = incomingHooks();
  if (hooks.saveAppMsg && hooks.saveAppMsg(text) != nullptr && hooks.playReminder) hooks.playReminder(1);
}

void ServiceHooks::saveMassMsg(const std::shared_ptr<const MsgNotice>& notice) {
  const IncomingHooks hooks = incomingHooks();
  if (!hooks.createMassConversation || !hooks.saveRcvMassMsg) {
    debug("saveMassMsg no mass-message store installed");
    return;
  }
  const auto convId = hooks.createMassConversation(*notice);
  if (!convId) return;
  const auto stored = hooks.saveRcvMassMsg(*notice);
  if (!stored) return;
  conn_.road().createLocalNotification(Dictionary{{"msg_notice", Value::object(notice)},
                                                  {"conv_id", *convId},
                                                  {"msg_body", notice->msgBody},
                                                  {"msg_type", std::to_string(notice->msgType)}});
  conn_.road().sendMsgNotice2(*stored, *convId, true);
}

}  // namespace connection
