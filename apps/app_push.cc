#include "apps/app_push.h"

#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "apps/app_conn.h"
#include "connection/broadcast_notice.h"
#include "connection/conn.h"
#include "connection/login_answer.h"
#include "connection/new_msg_notice.h"
#include "connection/service_hooks.h"
#include "foundation/build_switches.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/json.h"
#include "platform/local_notifications.h"
#include "platform/utf8.h"
#include "store/row_models.h"
#include "store/uvarlo_dao.h"

namespace apps {

using foundation::LogUtil::debug;
using platform::Dictionary;
using platform::Value;

namespace {

// Every push store goes through here: the store numbers a push one more than
// the largest stored, so two threads storing at once would collide.
std::mutex& pushStoreMu() {
  static std::mutex mu;
  return mu;
}

// A held push belongs to the user it came for; after a user switch it is
// dropped, never stored in the next user's database.
struct HeldPush {
  APPPushNotification push;
  std::string userId;
};
struct HeldPushes {
  std::mutex mu;
  std::deque<HeldPush> pushes;
  bool syncQueued = false;
};
HeldPushes& heldPushes() {
  static auto* held = new HeldPushes();
  return *held;
}

bool applicationIsActive() {
  auto hooks = connection::conn::getConn().hooks();
  return hooks && hooks->isApplicationActive();
}

bool alertsAllowed() {
  const auto hooks = connection::incomingHooks();
  return !hooks.needAlertWhenRcvMsg || hooks.needAlertWhenRcvMsg();
}

bool soundAllowed() {
  const auto hooks = connection::incomingHooks();
  return !hooks.isNotificationNeedSound || hooks.isNotificationNeedSound();
}

std::int32_t appIdOf(const std::string& text) { return platform::intValueOf(text); }

std::optional<Dictionary> jsonObject(const std::string& text) {
  auto parsed = platform::parseJson(text);
  if (!parsed.ok() || !parsed.value().isDictionary()) return std::nullopt;
  return parsed.value().dictionary();
}

std::string textOfKey(const Dictionary& d, std::string_view key) {
  const Value& v = d[key];
  return v.isString() || v.isNumber() ? v.stringValue() : std::string();
}

std::int32_t localSecondsOf(const std::string& text) {
  if (text.empty()) return 0;
  // Made per call: the device's zone is read when the formatter is made.
  const platform::DateFormatter pushTime("yyyy-MM-dd HH:mm:ss", "en_US_POSIX");
  auto parsed = pushTime.parse(text);
  return parsed.ok() ? static_cast<std::int32_t>(parsed.value()) : 0;
}

std::string utf8OrEmpty(std::string text) { return platform::isValidUtf8(text) ? text : std::string(); }

void ringReminder() {
  if (auto play = connection::incomingHooks().playReminder) play(1);
}

// Stores one push of a stored app and raises its notification.
bool storePush(APPPushNotification& push) {
  bool stored = false;
  {
    std::lock_guard<std::mutex> lock(pushStoreMu());
    stored = APPPlatformDOA::getDatabase().saveAPPPushNotification(push);
  }
  if (!stored) {
    debug("saveAPPMsg,收到了第三方应用推送消息，但保存失败");
    return false;
  }
  AppPushConn::createLocalNotification(push);
  return true;
}

// Stores the held pushes whose app is known now; with `dropUnknown` the
// others are dropped (their fetch has run), else kept for it.
void storeHeldPushes(bool dropUnknown) {
  std::vector<APPPushNotification> ready;
  const std::string userId = connection::conn::getConn().userId.get();
  {
    HeldPushes& held = heldPushes();
    std::lock_guard<std::mutex> lock(held.mu);
    std::deque<HeldPush> keep;
    for (auto& h : held.pushes) {
      if (h.userId != userId) {
        debug("saveAPPMsg 用户已切换，丢弃推送 appid is " + h.push.appid);
      } else if (APPPlatformDOA::getDatabase().isExistAppByAppId(appIdOf(h.push.appid))) {
        ready.push_back(std::move(h.push));
      } else if (dropUnknown) {
        debug("saveAPPMsg 同步应用列表后仍没有此应用，丢弃推送 appid is " + h.push.appid);
      } else {
        keep.push_back(std::move(h));
      }
    }
    held.pushes = std::move(keep);
  }
  for (auto& push : ready) {
    if (storePush(push)) ringReminder();
  }
}

void holdPush(APPPushNotification push) {
  HeldPushes& held = heldPushes();
  bool queue = false;
  {
    std::lock_guard<std::mutex> lock(held.mu);
    if (held.pushes.size() >= kMaxHeldPushes) {
      debug("saveAPPMsg 等待应用列表的推送过多，丢弃最早的一条 appid is " + held.pushes.front().push.appid);
      held.pushes.pop_front();
    }
    debug("saveAPPMsg 本地没有此应用，同步应用列表后再保存 appid is " + push.appid);
    held.pushes.push_back(HeldPush{std::move(push), connection::conn::getConn().userId.get()});
    queue = !held.syncQueued;
    held.syncQueued = true;
  }
  if (!queue) return;
  APPConn::queueAppListSync([] {
    {
      HeldPushes& h = heldPushes();
      std::lock_guard<std::mutex> lock(h.mu);
      h.syncQueued = false;
    }
    storeHeldPushes(true);
  });
}

}  // namespace

// ---- Parsing ----

std::optional<APPToken> AppPushJsonParser::parseAPPTokenModel(const std::string& text) {
  auto d = jsonObject(text);
  if (!d) return std::nullopt;
  return APPToken{textOfKey(*d, "usercode"), textOfKey(*d, "token")};
}

std::optional<APPPushNotification> AppPushJsonParser::parseAPPPushNotificationModel(const std::string& text) {
  auto d = jsonObject(text);
  if (!d) return std::nullopt;
  APPPushNotification push;
  push.appid = textOfKey(*d, "appid");
  if (push.appid.empty()) return std::nullopt;
  push.notinum = (*d)["notinum"].intValue();
  push.pri = (*d)["pri"].intValue();
  push.title = textOfKey(*d, "title");
  push.summary = textOfKey(*d, "summary");
  push.pushurl = textOfKey(*d, "pushurl");
  push.src = textOfKey(*d, "src");
  push.notitime = localSecondsOf(textOfKey(*d, "notitime"));
  push.read_flag = 0;
  return push;
}

// ---- Token and pushes ----

void AppPushConn::saveAppToken(const std::string& text) {
  if (text.empty()) return;
  auto token = AppPushJsonParser::parseAPPTokenModel(text);
  if (!token || token->usercode.empty()) return;
  if (token->token.empty()) {
    debug("saveAppToken 通知中没有token，不保存");
    return;
  }
  foundation::UserDefaults::saveAppToken(token->token);
}

std::shared_ptr<const connection::NewMsgNotice> AppPushConn::saveAPPMsg(const std::string& text) {
  if (text.empty()) return nullptr;
  auto push = AppPushJsonParser::parseAPPPushNotificationModel(text);
  if (!push) {
    // No app to store it under: the list may be behind, so it is asked for.
    debug("saveAPPMsg,收到了第三方应用推送消息，但保存失败");
    APPConn::queueAppListSync();
    return nullptr;
  }
  if (!APPPlatformDOA::getDatabase().isExistAppByAppId(appIdOf(push->appid))) {
    holdPush(std::move(*push));
    return nullptr;
  }
  if (!storePush(*push)) return nullptr;
  return std::make_shared<const connection::NewMsgNotice>(
      connection::NewMsgNotice::appPush(push->appid, push->msgId));
}

void AppPushConn::createLocalNotification(const APPPushNotification& push) {
  if (applicationIsActive()) return;
  const APPListModel app = APPPlatformDOA::getDatabase().getAPPModelByAppid(appIdOf(push.appid));
  if (app.appname.empty() || push.title.empty()) return;
  platform::LocalNotification local;
  local.alertBody = app.appname + ":" + push.title;
  local.soundName = platform::UILocalNotificationDefaultSoundName;
  if (!foundation::UIAdapterUtil::isCombineApp()) {
    local.applicationIconBadgeNumber = platform::Application::shared().applicationIconBadgeNumber() + 1;
  }
  platform::LocalNotifications::shared().presentNow(std::move(local));
}

void AppPushConn::saveAppList(const std::string& text) {
  APPConn::parseAndSaveAPPListInfo(text);
  storeHeldPushes(false);
}

std::size_t AppPushConn::heldPushCount() {
  HeldPushes& held = heldPushes();
  std::lock_guard<std::mutex> lock(held.mu);
  return held.pushes.size();
}

// ---- Reminders ----

Dictionary AppPushConn::reminderRecord(std::span<const std::uint8_t> body) {
  using namespace connection::broadcast;
  using connection::readText;
  using connection::readU16;
  using connection::readU32;
  return Dictionary{
      {"sender_id", std::to_string(readU32(body, kSender))},
      {"recver_id", std::to_string(readU32(body, kReceiver))},
      {"msg_id", std::to_string(connection::readU64(body, kMsgId))},
      {"sendtime", std::to_string(readU32(body, kSendTime))},
      {"msglen", std::to_string(readU16(body, kMsgLen))},
      {"asz_titile", utf8OrEmpty(readText(body, kTitle, kTitleSize))},
      {"asz_message", utf8OrEmpty(readText(body, kMessage + kMessageLead, kMessageSize - kMessageLead))},
      {"broadcast_type", kAppReminderBroadcastType},
  };
}

void AppPushConn::processBroadcastNotice(std::span<const std::uint8_t> body) {
  const Dictionary record = reminderRecord(body);
  const std::string msgId = record["msg_id"].stringValue();
  auto& dao = store::uVarloDAO::getDatabase();
  if (dao.isBroadcastSaved(msgId)) {
    debug("processOtherAppBroadcastNotice broadcast has saved");
    return;
  }
  const bool stored = dao.saveBroadcastToDB(record);
  if (stored) dao.createbroadcastConv(record);

  if (stored && !applicationIsActive() && foundation::UIAdapterUtil::isVESKApp() && alertsAllowed()) {
    std::string name = APPPlatformDOA::getDatabase().getAPPModelByAppid(record["sender_id"].intValue()).appname;
    if (name.empty()) name = foundation::StringUtil::getAppName();
    platform::LocalNotification local;
    local.alertBody = record["asz_titile"].stringValue();
    local.alertTitle = name;
    if (soundAllowed()) local.soundName = platform::UILocalNotificationDefaultSoundName;
    local.applicationIconBadgeNumber = platform::Application::shared().applicationIconBadgeNumber() + 1;
    platform::LocalNotifications::shared().presentNow(std::move(local));
  }

  auto remind = dao.getRemindByMsgId(msgId);
  if (!remind) return;
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      new_remind_notification, Value(),
      Dictionary{{kNewRemindKey, Value::object(std::make_shared<store::RemindModel>(*remind))}});
  debug("processOtherAppBroadcastNotice 发出新提醒通知");
}

// ---- Openings ----

bool AppPushConn::sendAPPStateRecordRequest(APPStateRecord record) {
  return APPPlatformDOA::getDatabase().saveOneAPPStateRecord(record);
}

APPStateRecord AppPushConn::getNewAPPStateRecordOfApp(const std::string& appid) {
  APPStateRecord record;
  record.appid = appid;
  record.optype = 1;
  record.optime = getSystemCurrentTime();
  return record;
}

std::string AppPushConn::getSystemCurrentTime() {
  const platform::DateFormatter day("yyyyMMdd", "en_US_POSIX");
  return day.format(platform::wallNow());
}

void installAppPushServices() {
  connection::IncomingHooks hooks = connection::incomingHooks();
  hooks.saveAppList = [](const std::string& text) { AppPushConn::saveAppList(text); };
  hooks.saveAppToken = [](const std::string& text) { AppPushConn::saveAppToken(text); };
  hooks.saveAppMsg = [](const std::string& text) { return AppPushConn::saveAPPMsg(text); };
  hooks.appBroadcastNotice = [](std::span<const std::uint8_t> body) { AppPushConn::processBroadcastNotice(body); };
  connection::setIncomingHooks(std::move(hooks));
}

}  // namespace apps
