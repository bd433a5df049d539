// The incoming message road: a message notice (63) is decoded on the message
// thread (msg_notice.h) and processed on the work queue: offline accounting,
// the conversation (found, shown again, or created), the message records,
// storing (or collecting for the offline batch), the acknowledgement to the
// server (64) and the announcement to the screens.
//
// Acknowledgement rule: a notice is acknowledged once it is stored, or once
// the store shows it was stored before (a redelivery), or when its body is
// empty (nothing will ever be stored for it), so the server stops
// delivering it. A record the store failed to write is not acknowledged.
//
// Records by type are built by builders registered per message type; this
// file builds text (0, 51, 52, 53, split into text runs and picture marks)
// and the file kinds (1 to 4, 7). Later features register theirs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "connection/msg_notice.h"
#include "platform/value.h"

namespace connection {

class conn;

// The new-message notice handed to the screens in CONVERSATION_NOTIFICATION
// cmdId 19 ({"msg_notice": this}).
struct NewMsgNotice {
  std::string convId;
  std::int64_t msgId = 0;  // the stored row id
  int msgType = 0;         // 0 chat, 1 service account, 2 app, 3 mass reply
};

class IncomingRoad {
 public:
  // Records of one notice, for conversation `convId`; `base` holds the keys
  // every record of the notice shares.
  using RecordBuilder = std::function<std::vector<platform::Dictionary>(const MsgNotice&, const platform::Dictionary& base)>;
  // Takes a notice before the common processing (recalls, mass replies …);
  // true when it handled it completely.
  using NoticeFilter = std::function<bool(const std::shared_ptr<MsgNotice>&)>;

  explicit IncomingRoad(conn& c);

  void setRecordBuilder(int msgType, RecordBuilder builder);
  void setNoticeFilter(NoticeFilter filter);
  // Whether a text mentions the logged-in user or everybody: a muted group
  // still alerts for those (none installed: nothing counts as a mention).
  void setMentionTest(std::function<bool(const std::string& text)> test);
  // Replaces the local alert of a stored received record (the notification
  // feature's texts, badges and mentions); nullptr restores the plain one.
  void setLocalNotifier(std::function<void(const platform::Dictionary& record)> notifier);

  // Message thread: decode and queue (the handler of command 63).
  void onMessageNotice(std::span<const std::uint8_t> body);
  // Work queue: the processing.
  void processRcvMsg(const std::shared_ptr<MsgNotice>& notice);

  // Acknowledges a received message (64) unless offline or the same pair as
  // the last one.
  void sendRcvMsgAckWithMsgId(std::int64_t msgId, std::int32_t netId);
  // Announces one stored message (held back while the offline phase runs).
  void sendMsgNotice2(std::int64_t msgId, const std::string& convId, bool alert);
  // The local alert of a stored received record; the platform's local
  // notifications while the application is not active.
  void createLocalNotification(const platform::Dictionary& record);

  // Text runs and picture marks ("[#name.ext]") of a text body, in order.
  struct TextPart {
    bool picture = false;
    std::string text;  // run, or the picture's file name with extension
  };
  static std::vector<TextPart> seperateMsg(const std::string& body);

  std::uint64_t acksSent() const { return acksSent_.load(); }

 private:
  std::vector<platform::Dictionary> buildRecords(const MsgNotice& n, const platform::Dictionary& base);
  std::string conversationOf(const MsgNotice& n, bool fromSelf);
  void storeRecord(const platform::Dictionary& record, const std::string& convId, bool alert);

  conn& conn_;
  std::mutex mu_;
  std::map<int, RecordBuilder> builders_;
  NoticeFilter filter_;
  std::function<bool(const std::string&)> mentionTest_;
  std::function<void(const platform::Dictionary&)> localNotifier_;
  std::mutex ackMu_;
  std::optional<std::pair<std::int64_t, std::int32_t>> lastAck_;
  std::atomic<std::uint64_t> acksSent_{0};
};

}  // namespace connection
