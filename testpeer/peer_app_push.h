// The app platform's IM notices as the server sends them: app changes
// (171), the user's platform token (173) and app pushes (174), each one UTF-8
// JSON text filling the packet body with a closing zero byte, and app
// reminders, broadcast notices (71) of broadcast type 3 whose message area
// holds 10 lead bytes and then the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "testpeer/im_server.h"
#include "testpeer/peer_bytes.h"

namespace testpeer {

inline constexpr std::uint16_t kAppListNotice = 171;
inline constexpr std::uint16_t kAppTokenNotice = 173;
inline constexpr std::uint16_t kAppPushNotice = 174;
inline constexpr std::uint8_t kAppReminderType = 3;

// The text and one zero byte.
Bytes appTextBody(std::string_view json);
void sendAppListChange(ImServer& im, std::uint32_t userId, std::string_view json);
void sendAppToken(ImServer& im, std::uint32_t userId, std::string_view json);
void sendAppPush(ImServer& im, std::uint32_t userId, std::string_view json);

// A push as the platform writes it: {"appid", "title", "summary", "src",
// "pushurl", "notinum": 1, "pri": 0, "notitime": `notitime`}, by the JSON
// writer.
std::string appPushJson(std::uint32_t appId, const std::string& title, const std::string& summary,
                        const std::string& notitime, const std::string& src = "");

struct AppReminderSpec {
  std::uint32_t appId = 0;  // the sender (an employee for plain broadcasts)
  std::uint32_t receiver = 0;
  std::uint64_t msgId = 0;
  std::uint32_t time = 0;
  std::string title;  // cut to its 300 bytes; a full field has no zero
  std::string text;   // after the 10 lead bytes, cut to the area's 990
  // The notice's broadcast type: 3 app reminders of the platform; 0 plain
  // broadcasts and 2 the older app reminders share the layout.
  std::uint8_t broadcastType = kAppReminderType;
};
// The 71 body (network order).
Bytes appReminderBody(const AppReminderSpec& r);
void sendAppReminder(ImServer& im, std::uint32_t userId, const AppReminderSpec& r);

}  // namespace testpeer
