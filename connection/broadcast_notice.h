// The broadcast notice (command 71): company broadcasts, app reminders, mass
// messages and app-platform broadcasts, told apart by the type byte.
//   type 1  a mass message: decoded by the mass-message layer and stored on
//           the work queue (ServiceHooks::saveMassMsg);
//   type 3  an app-platform broadcast: handed to the app platform;
//   other   a broadcast (type 2: an app reminder) stored in the broadcast
//           table once per message id.
//
// A broadcast is identified by its full 64-bit message id, so two broadcasts
// whose ids share their lower 32 bits (two senders in one second) are both
// kept. Rows stored under the lower 32 bits alone by earlier versions still
// count, so an old broadcast delivered again is not stored twice.
//
// Body (host order): 0 u32 sender; 4 u32 receiver; 8 u64 message id; 16 u32
// send time; 20 u8; 21 u8 type; 22 u64; 30 char[300] title; 330 u16 message
// length (10 lead bytes and a closing byte included); 332 char[1000] message
// (10 lead bytes, then the text).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/value.h"

namespace connection {

class conn;
class ServiceHooks;

namespace broadcast {
inline constexpr std::size_t kSender = 0;
inline constexpr std::size_t kReceiver = 4;
inline constexpr std::size_t kMsgId = 8;
inline constexpr std::size_t kSendTime = 16;
inline constexpr std::size_t kType = 21;
inline constexpr std::size_t kTitle = 30;
inline constexpr std::size_t kTitleSize = 300;
inline constexpr std::size_t kMsgLen = 330;
inline constexpr std::size_t kMessage = 332;
inline constexpr std::size_t kMessageSize = 1000;
inline constexpr std::size_t kMessageLead = 10;
inline constexpr int kMassMsg = 1;
inline constexpr int kAppReminder = 2;
inline constexpr int kAppBroadcast = 3;
}  // namespace broadcast

// The standard user default that lets the next in-app banner show.
inline constexpr const char* kApplicationPushKey = "applicationPush";

class BroadcastNotice {
 public:
  BroadcastNotice(conn& c, ServiceHooks& services);
  BroadcastNotice(const BroadcastNotice&) = delete;
  BroadcastNotice& operator=(const BroadcastNotice&) = delete;

  // Message thread.
  void processBroadcastNotice(std::span<const std::uint8_t> body);

  // The broadcast record the store keeps ({"sender_id", "recver_id",
  // "sendtime", "msglen", "msg_id", "asz_titile", "asz_message",
  // "broadcast_type"}).
  static platform::Dictionary broadcastRecord(std::span<const std::uint8_t> body);
  // The message text: message length - 11 bytes after the lead, up to a
  // zero byte; "" below 11.
  static std::string messageText(std::span<const std::uint8_t> body);
  // The id text of earlier versions: the lower 32 bits, signed.
  static std::string legacyMsgId(std::uint64_t msgId);

 private:
  conn& conn_;
  ServiceHooks& services_;
};

}  // namespace connection
