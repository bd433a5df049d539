#include "testpeer/peer_app_push.h"

#include <algorithm>

#include "platform/json.h"
#include "platform/value.h"
#include "testpeer/peer_mass.h"
#include "testpeer/peer_protocol.h"

namespace testpeer {

namespace {
constexpr std::size_t kReminderArea = 1000;
constexpr std::size_t kReminderLead = 10;
}  // namespace

Bytes appTextBody(std::string_view json) { return Out().text(json).u8(0).take(); }

void sendAppListChange(ImServer& im, std::uint32_t userId, std::string_view json) {
  im.sendPacketTo(userId, kAppListNotice, appTextBody(json));
}

void sendAppToken(ImServer& im, std::uint32_t userId, std::string_view json) {
  im.sendPacketTo(userId, kAppTokenNotice, appTextBody(json));
}

void sendAppPush(ImServer& im, std::uint32_t userId, std::string_view json) {
  im.sendPacketTo(userId, kAppPushNotice, appTextBody(json));
}

std::string appPushJson(std::uint32_t appId, const std::string& title, const std::string& summary,
                        const std::string& notitime, const std::string& src) {
  const platform::Dictionary push{{"appid", std::to_string(appId)},
                                  {"title", title},
                                  {"summary", summary},
                                  {"src", src},
                                  {"pushurl", "http://apps.example.com/push/" + std::to_string(appId)},
                                  {"notinum", 1},
                                  {"pri", 0},
                                  {"notitime", notitime}};
  auto json = platform::writeJson(platform::Value(push));
  return json.ok() ? *json : std::string();
}

Bytes appReminderBody(const AppReminderSpec& r) {
  BroadcastSpec b;
  b.sender = r.appId;
  b.receiver = r.receiver;
  b.msgId = r.msgId;
  b.time = r.time;
  b.broadcastType = r.broadcastType;
  b.title = r.title;
  const std::size_t n = std::min(r.text.size(), kReminderArea - kReminderLead);
  b.body = Out().zeros(kReminderLead).text(std::string_view(r.text).substr(0, n)).take();
  if (b.body.size() < kReminderArea) {
    b.length = static_cast<std::uint16_t>(b.body.size() + 1);
    b.body.resize(kReminderArea, 0);
  }
  return buildBroadcastNotice(b);
}

void sendAppReminder(ImServer& im, std::uint32_t userId, const AppReminderSpec& r) {
  im.sendPacketTo(userId, cmd::kBroadcastNotice, appReminderBody(r));
}

}  // namespace testpeer
