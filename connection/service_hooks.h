// The bridge between the IM session and the request classes of service
// accounts (PSConn), the app platform (APPConn), mass messages (MassConn)
// and the robot, which parse and store their own payloads. Those classes
// install their operations as IncomingHooks; until they do, every hook is
// empty and what arrives for them is logged and dropped (service-account
// messages are still acknowledged).
//
// ServiceHooks runs the receivers: the service-account sync answer (98) and
// messages (101), the app-platform pushes (171, 173, 174) and received mass
// messages (queued by the broadcast handler). Page stores, app lists,
// service-account messages and mass messages run on the work queue; menu
// clicks, app tokens and app messages on the message thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "connection/incoming_road.h"
#include "connection/msg_notice.h"

namespace connection {

class conn;

struct IncomingHooks {
  // ---- robot (broadcasts, receipts and robot) ----
  // The parsed model of a robot answer; absent when the text is none.
  std::function<platform::Value(const std::string& body)> parseRobotAnswer;

  // ---- mass messages ----
  // A broadcast body of type 1 as a mass-message notice (isMassMsg set), or
  // none for an empty message.
  std::function<std::shared_ptr<MsgNotice>(std::span<const std::uint8_t> body)> massMsgNotice;
  // The id of the notice's mass conversation, created when the sender is
  // known; none when unknown.
  std::function<std::optional<std::string>(const MsgNotice&)> createMassConversation;
  // Stores a received mass message; the stored row id, or none.
  std::function<std::optional<std::int64_t>(const MsgNotice&)> saveRcvMassMsg;
  // Stores a reply to a mass message under the message it answers; the
  // new-message notice (type 3) or none when it could not be stored.
  std::function<std::shared_ptr<const NewMsgNotice>(const MsgNotice&)> saveReplyMessage;
  // The mass-message store's answer to a sent mass message (70): the stored
  // mass message of an origin id ("%lld"), and marking it sent.
  std::function<std::optional<std::string>(const std::string& originMsgId)> massMsgIdByOriginMsgId;
  // The stored mass message a refused packet (70 with a non-zero result)
  // belonged to; it is marked failed (send state 3).
  std::function<std::optional<std::string>(const std::string& packetMsgId)> massMsgIdOfRefusedPacket;
  std::function<void(const std::string& massMsgId, int sendFlag)> updateMassSendFlag;

  // ---- service accounts ----
  std::function<void(const std::string& text)> savePS;          // a sync page
  std::function<void(const std::string& text)> savePSMenuList;  // the menus
  // Stores a service-account message; its new-message notice (type 1) or
  // none when nothing was stored.
  std::function<std::shared_ptr<const NewMsgNotice>(const std::string& text)> savePSMsg;
  // Sends the menu-list request (97).
  std::function<void()> syncPSMenuList;

  // ---- app platform ----
  std::function<void(const std::string& text)> saveAppList;
  std::function<void(const std::string& text)> saveAppToken;
  // Stores an app push; its new-message notice (type 2) when it was stored
  // (it raises its own notification), else none.
  std::function<std::shared_ptr<const NewMsgNotice>(const std::string& text)> saveAppMsg;
  // Broadcast notices of type 3.
  std::function<void(std::span<const std::uint8_t> body)> appBroadcastNotice;
  // Queues the app-list request (the caller does not wait for it).
  std::function<void()> syncAppList;

  // ---- conversations ----
  // A received message opened a single chat that was not stored (the
  // private-chat tip goes in just above the message at `msgTime`).
  std::function<void(const std::string& convId, std::int64_t msgTime)> singleConversationCreated;

  // ---- settings ----
  // Plays the new-message reminder (sound flag 1: another conversation, 2:
  // the one on screen).
  std::function<void(int soundFlag)> playReminder;
  // Whether new messages raise local notifications, and with a sound
  // (empty: yes).
  std::function<bool()> needAlertWhenRcvMsg;
  std::function<bool()> isNotificationNeedSound;
};

// Replaces the hooks (thread-safe); the receivers read a copy per call.
void setIncomingHooks(IncomingHooks hooks);
IncomingHooks incomingHooks();

// A service-account message (command 101): 12 u32 net id; 20 u64 message
// id; 32 u8 offline flag; 33 u16 offline total; 37 char[1800] the text.
namespace ps_notice {
inline constexpr std::size_t kNetId = 12;
inline constexpr std::size_t kMsgId = 20;
inline constexpr std::size_t kOffline = 32;
inline constexpr std::size_t kOfflineTotal = 33;
inline constexpr std::size_t kText = 37;
inline constexpr std::size_t kTextCapacity = 1800;
}  // namespace ps_notice
std::shared_ptr<MsgNotice> psMsgNotice(std::span<const std::uint8_t> body);

// The standard user default that asks for the app-list badge.
inline constexpr const char* kAppNewDefaultKey = "APP_NEW_DEFAULT";

class ServiceHooks {
 public:
  explicit ServiceHooks(conn& c);
  ServiceHooks(const ServiceHooks&) = delete;
  ServiceHooks& operator=(const ServiceHooks&) = delete;

  // 98, message thread: sync pages, menus and menu-click answers.
  void processPSSync(const std::string& text);
  // 101: the work-queue processing of a decoded service-account message
  // that came in session `generation`.
  void processPSMsg(const std::shared_ptr<const MsgNotice>& notice, std::uint64_t generation);
  // Stores a service-account message text and announces it.
  void savePSMsg(const std::string& text);
  // 171 (work queue), 173 and 174 (message thread).
  void saveAppList(const std::string& text);
  void saveAppToken(const std::string& text);
  void saveAppMsg(const std::string& text);
  // A received mass message (work queue): conversation, store, local
  // notification, announcement.
  void saveMassMsg(const std::shared_ptr<const MsgNotice>& notice);
  // 70, message thread: the answer to a sent mass message (0 result, 4 u64
  // message id). A refusal marks the stored mass message failed (send
  // state 3, nothing posted); an accepted one marks it sent and posts
  // CONVERSATION_NOTIFICATION 13.
  void processSendMassMsgAck(std::span<const std::uint8_t> body);

  // The service-account sync counters; reset at each connect.
  void resetPSSync();
  int psSynCount() const { return psSynCount_.load(); }
  int psSynCurrCount() const { return psSynCurrCount_.load(); }

 private:
  conn& conn_;
  std::atomic<int> psSynCount_{-1};
  std::atomic<int> psSynCurrCount_{0};
};

}  // namespace connection
