// What the app platform sends over the IM connection besides the app list:
// the user's platform token (173), messages an app pushes to the user (174),
// app reminders (broadcast notices of type 3) and app changes (171). Each is
// turned into stored data, a local notification while the application is in
// the background, and notices on the notification bus. The launch installs
// these as the connection layer's IncomingHooks (installAppPushServices).
//
// Threads: 173, 174 and reminders arrive on the connection's message thread,
// 171 on its work queue. A push for an app the store does not know never
// blocks the message thread: it is held (at most kMaxHeldPushes, the oldest
// dropped first), an app-list fetch is queued on "Sync App List", and the
// push is stored once a merge brings its app; still unknown after that
// fetch, it is dropped and logged. Pushes are numbered by the store one more
// than the largest stored, so every push store here runs under one lock.
//
// The token goes to the keychain ("APP_TOKEN"), never into the user
// defaults; a notice without a user code or without a token stores nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "apps/app_platform_dao.h"
#include "platform/value.h"

namespace connection {
struct NewMsgNotice;
}

namespace apps {

// Posted (through NotificationUtil) after a new app reminder was stored; user
// info {kNewRemindKey: the stored store::RemindModel object}.
inline constexpr const char* new_remind_notification = "new_remind_notification";
inline constexpr const char* kNewRemindKey = "NEW_REMIND_KEY";
// Pushes held for apps an app-list fetch has yet to bring.
inline constexpr std::size_t kMaxHeldPushes = 100;
// Broadcast type of app reminders.
inline constexpr int kAppReminderBroadcastType = 3;

// The JSON texts of 173 and 174.
class AppPushJsonParser {
 public:
  // None for a text that is not a JSON object.
  static std::optional<APPToken> parseAPPTokenModel(const std::string& text);
  // None for a text that is not a JSON object or lacks a non-empty "appid".
  // "notitime" ("yyyy-MM-dd HH:mm:ss" in the device's zone) becomes seconds
  // since 1970, 0 when missing or in another form. read_flag 0.
  static std::optional<APPPushNotification> parseAPPPushNotificationModel(const std::string& text);
};

class AppPushConn {
 public:
  // 173: stores the token in the keychain (see the header comment).
  static void saveAppToken(const std::string& text);
  // 174: stores the push and raises its local notification; the
  // new-message notice (type 2) when stored now, else none (held or refused).
  static std::shared_ptr<const connection::NewMsgNotice> saveAPPMsg(const std::string& text);
  // In the background, for a stored app with a name and a push with a
  // title: "name:title" with the default sound, the badge raised by 1.
  static void createLocalNotification(const APPPushNotification& push);
  // 71 of type 3 (host-order body): stored once per message id as a
  // broadcast row, then announced with new_remind_notification. Title (300
  // bytes) and text (the message area from byte 10) end at their first zero
  // byte or their field's end, whichever comes first; text that is not UTF-8
  // reads empty.
  static void processBroadcastNotice(std::span<const std::uint8_t> body);
  // The broadcast row of a reminder ({"sender_id", "recver_id", "msg_id"
  // ("%llu"), "sendtime", "msglen", "asz_titile", "asz_message",
  // "broadcast_type"}).
  static platform::Dictionary reminderRecord(std::span<const std::uint8_t> body);
  // 171: merges the changed apps, then stores the held pushes whose app is
  // now known.
  static void saveAppList(const std::string& text);
  // An app opening, recorded locally only.
  static bool sendAPPStateRecordRequest(APPStateRecord record);
  // A new opening record of today ("yyyyMMdd", local), optype 1.
  static APPStateRecord getNewAPPStateRecordOfApp(const std::string& appid);
  static std::string getSystemCurrentTime();

  // Pushes held for unknown apps (tests).
  static std::size_t heldPushCount();
};

// The IncomingHooks of this file (171, 173, 174, reminders). Idempotent.
void installAppPushServices();

}  // namespace apps
