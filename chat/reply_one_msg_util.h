// ZRReplyOneMsgUtil: answering one earlier message of the open chat by
// quoting it. It holds the message being quoted while the user writes, turns
// the typed text into the reply body, describes a message in one line, reads
// a received reply body into its ReplyOneMsgModelArc (installed as the
// rendering's reply parser), sizes the reply row and jumps from a reply to
// the quoted message in the shared chat screen, flashing its row.
//
// A reply is an ordinary text message whose body is the compact JSON object
// {"type":"replyTo","userId":<sender id>,"msgId":"<origin id>",
//  "content":"@<sender name> <typed text>"}.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/index_path.h"
#include "platform/value.h"
#include "store/conv_record.h"

namespace platform::ui {
class GestureRecognizer;
class View;
}  // namespace platform::ui

namespace message {

inline constexpr char kReplyType[] = "replyTo";
inline constexpr char kUnknownSender[] = "未知用户";
inline constexpr char kUnknownTime[] = "未知时间";
inline constexpr char kUnknownMessage[] = "未知消息";
// The reply cell's quoted block: the tap target of the jump.
inline constexpr int kQuotedBlockTag = 1301;

// The quote a reply record carries for display (the record's
// replyOneMsgModel). Heights are in points; the reply cell fills them when
// it sizes the row (ZRReplyOneMsgUtil::sizeOfReplyRecord).
struct ReplyOneMsgModelArc {
  std::string senderName;
  float senderNameHeight = 0;  // 25 or 50
  // The stored records of the quoted message, newest first; empty when it
  // is not on this device.
  std::vector<std::shared_ptr<store::ConvRecord>> senderRecords;
  std::string sendTimeDsp;
  std::string sendMsgBody;
  float sendMsgHeight = 0;  // 25 or 50
  float replayMsgHeight = 0;
};

class ZRReplyOneMsgUtil {
 public:
  // The shared instance, made on first use; kept for the process.
  static ZRReplyOneMsgUtil& getUtil();

  // The message being quoted; null when the user is not replying.
  const std::shared_ptr<store::ConvRecord>& sendConvRecord() const { return sendConvRecord_; }
  void setSendConvRecord(std::shared_ptr<store::ConvRecord> record) { sendConvRecord_ = std::move(record); }

  // The body to send for the typed text: "" when it is blank; the text
  // unchanged when not quoting; else the reply object with the text as
  // typed (untrimmed).
  std::string formatReplyMsg(const std::string& text) const;

  // One line describing a message, by the type it shows as (a robot answer
  // by its mapped type).
  static std::string getMsgBodyWithConvRecord(store::ConvRecord& record);

  // Reads a "replyTo" body into the record's model, once per record object:
  // the displayed body becomes "content". False when the body is not one.
  static bool parseReply(store::ConvRecord& record, const platform::Dictionary& body);
  // The record's model, or null.
  static std::shared_ptr<ReplyOneMsgModelArc> replyModelOf(const store::ConvRecord& record);
  // Fills the model's heights and the record's msgSize, and answers that
  // size: screen width − 111 by senderNameHeight + sendMsgHeight + 11 +
  // replayMsgHeight. Zero (nothing set) for a record without a model. The
  // reply cell computes it (ZRReplyToOneMsgCellTableViewCellArc), reading
  // the model through what installReplyServices installs.
  static store::ConvRecord::Size sizeOfReplyRecord(store::ConvRecord& record);

  // A tap on the cell's quoted block (tag 1301) runs JumpToReplayMsg.
  void addJumpToViewGesture(platform::ui::View& cell);
  // Scrolls the shared chat screen to the message quoted by the reply under
  // the tap, loading the older records up to it when needed, and flashes
  // its row. Nothing happens when the quoted message is not on this device.
  void JumpToReplayMsg(platform::ui::GestureRecognizer& tap);
  // Flashes the chat table's row: white at alpha 0.8 over 0.25 s, then
  // clear over 1.0 s.
  void shining(platform::ui::IndexPath indexPath);

 private:
  ZRReplyOneMsgUtil() = default;

  std::shared_ptr<store::ConvRecord> sendConvRecord_;
};

// Installs the reply parser into the message rendering. Called at launch.
void installReplyServices();

}  // namespace message
