// MsgNotice: one received message in host form, and its decoding from the
// message notice (command 63) body the agent left in host byte order.
//
// Notice body (numbers in host order; texts NUL-terminated arrays):
//   0 u32 sender   4 u32 receiver   8 char[20] group or conversation id
//   28 u64 message id   36 s8 conversation kind (0 single, 1 group, 2 fixed
//   group, 3 foreign client)   37 u32 group time   41 s8 message type
//   42 s8 offline flag   43 u8 read-confirmation flag   44 u8 receipt flag
//   45 u64 source message id   53 u8 delivery mode   54 u8 sequence
//   55 u16 offline total   57 u16 offline sequence   59 u16 field length
//   61 u32 message time   65 u32 net id   69 char[1800] message field
//
// Message field by type (offsets within the field; sizes big-endian):
//   text 0, 51, 52, 53: 10 lead bytes, then the UTF-8 text (length - 10)
//   files 1..4: 0 u32 size (voice: seconds), 4 char[301] name, 305 key
//   long message 7: 10 u32 size, 315 key, 356 summary (length - 356 bytes)
//   recall 50: no body; the source id names the recalled message.
//
// Decoding is extended per message type by the incoming road's owners; a
// type without a decoder keeps an empty body.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/value.h"
#include "store/conv_record.h"

namespace connection {

namespace msg_notice {
inline constexpr std::size_t kSender = 0;
inline constexpr std::size_t kReceiver = 4;
inline constexpr std::size_t kGroupId = 8;
inline constexpr std::size_t kGroupIdSize = 20;
inline constexpr std::size_t kMsgId = 28;
inline constexpr std::size_t kConvKind = 36;
inline constexpr std::size_t kGroupTime = 37;
inline constexpr std::size_t kMsgType = 41;
inline constexpr std::size_t kOffline = 42;
inline constexpr std::size_t kReadConfirm = 43;
inline constexpr std::size_t kReceipt = 44;
inline constexpr std::size_t kSourceId = 45;
inline constexpr std::size_t kDeliveryMode = 53;
inline constexpr std::size_t kSequence = 54;
inline constexpr std::size_t kOfflineTotal = 55;
inline constexpr std::size_t kOfflineSequence = 57;
inline constexpr std::size_t kFieldLength = 59;
inline constexpr std::size_t kMsgTime = 61;
inline constexpr std::size_t kNetId = 65;
inline constexpr std::size_t kField = 69;
inline constexpr std::size_t kFieldCapacity = 1800;

// Inside the message field.
inline constexpr std::size_t kTextLead = 10;
inline constexpr std::size_t kFileSize = 0;
inline constexpr std::size_t kFileName = 4;
inline constexpr std::size_t kFileNameSize = 301;
inline constexpr std::size_t kFileKey = 305;
inline constexpr std::size_t kFileKeySize = 41;
inline constexpr std::size_t kLongSize = 10;
inline constexpr std::size_t kLongKey = 315;
inline constexpr std::size_t kLongSummary = 356;
}  // namespace msg_notice

// Message types beside the store's (store/conv_record.h): a group
// announcement arrives as type 51 and is stored as text.
inline constexpr int kMsgGroupAnnouncement = 51;
// The receipt flag of a reply to a mass message (beside the store's
// kReceiptMsgFlag and kDavediMsgFlag).
inline constexpr int kMassReplyFlag = 2;

struct MsgNotice {
  int netID = 0;
  platform::Value robotResponseModel;  // absent unless the robot answered
  int senderId = 0;
  int rcvId = 0;
  std::string groupId;
  std::int64_t msgId = 0;
  int isGroup = 0;
  int msgType = 0;
  int isOffline = 0;
  int msgTotal = 0;  // the delivery mode
  int msgSeq = 0;
  int offMsgTotal = 0;
  int offMsgSeq = 0;
  int msgLen = 0;
  int msgTime = 0;
  std::string msgBody;
  std::string fileName;
  int fileSize = 0;
  std::string msgGroupTime;
  std::string msgTitle;
  int receiptMsgFlag = 0;
  std::int64_t srcMsgIdOfMassMsg = 0;
  bool isMassMsg = false;
  bool isMsgFromZR = false;
  bool isEncryptMsg = false;
  bool needCreateSingleConv = true;
};

// The notice of a command-63 body; none when the field length is below 1
// (such a notice is dropped). Never reads past `body`.
std::shared_ptr<MsgNotice> getMsgNoticeObject(std::span<const std::uint8_t> body);

// The text of a text payload: the field after its 10 lead bytes, up to
// `length` - 10 bytes or the first zero byte; "" for a length of 10 or less.
std::string textOfPayload(std::span<const std::uint8_t> field, int length);

}  // namespace connection
