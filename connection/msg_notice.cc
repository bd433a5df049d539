#include "connection/msg_notice.h"

#include <algorithm>

#include "agent/wire.h"
#include "connection/login_answer.h"
#include "connection/private_chat_text.h"
#include "foundation/log_util.h"
#include "platform/json.h"

namespace connection {

using namespace msg_notice;

namespace {

std::uint32_t readBe32(std::span<const std::uint8_t> field, std::size_t at) {
  return agent::fits(field.size(), at, 4) ? agent::loadBe32(field.data() + at) : 0;
}

// A private-chat JSON body rewrites the notice into the message it wraps.
void unwrapPrivateChat(MsgNotice& n) {
  if (n.msgBody.empty() || n.msgBody.front() != '{') return;
  auto parsed = platform::parseJson(n.msgBody);
  if (!parsed.ok() || !parsed->isDictionary()) return;
  const platform::Value& v = *parsed;
  if (v["type"].stringValue() != private_chat::kMarker) return;
  n.msgType = v["contentType"].intValue();
  if (n.msgType != store::kMsgTypeText) {
    n.fileSize = v["filesize"].intValue();
    n.fileName = v["filename"].stringValue();
    n.msgBody = v["fileurl"].stringValue();
  } else {
    n.msgBody = v["data"].stringValue();
  }
  n.isEncryptMsg = true;
  n.groupId = private_chat::getRaZevuConvIdWithEmpId(n.senderId);
}

}  // namespace

std::string textOfPayload(std::span<const std::uint8_t> field, int length) {
  if (length <= static_cast<int>(kTextLead)) return {};
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length) - kTextLead, kFieldCapacity - kTextLead);
  return readText(field, kTextLead, n);
}

std::shared_ptr<MsgNotice> getMsgNoticeObject(std::span<const std::uint8_t> body) {
  auto n = std::make_shared<MsgNotice>();
  n->senderId = static_cast<int>(readU32(body, kSender));
  n->rcvId = static_cast<int>(readU32(body, kReceiver));
  n->groupId = readText(body, kGroupId, kGroupIdSize);
  n->msgId = static_cast<std::int64_t>(readU64(body, kMsgId));
  auto byteAt = [&](std::size_t at) -> std::uint8_t { return at < body.size() ? body[at] : 0; };
  n->isGroup = static_cast<std::int8_t>(byteAt(kConvKind));
  n->isMsgFromZR = n->isGroup == 3;
  n->msgGroupTime = std::to_string(readU32(body, kGroupTime));
  n->msgType = static_cast<std::int8_t>(byteAt(kMsgType));
  n->isOffline = static_cast<std::int8_t>(byteAt(kOffline));
  n->srcMsgIdOfMassMsg = static_cast<std::int64_t>(readU64(body, kSourceId));
  n->msgTotal = byteAt(kDeliveryMode);
  n->msgSeq = byteAt(kSequence);
  n->offMsgTotal = readU16(body, kOfflineTotal);
  n->offMsgSeq = readU16(body, kOfflineSequence);
  n->msgLen = readU16(body, kFieldLength);
  n->msgTime = static_cast<int>(readU32(body, kMsgTime));
  n->netID = static_cast<int>(readU32(body, kNetId));
  if (n->msgLen < 1) return nullptr;

  const auto field = body.size() > kField ? body.subspan(kField, std::min(kFieldCapacity, body.size() - kField))
                                          : std::span<const std::uint8_t>();
  switch (n->msgType) {
    case store::kMsgTypeText:
    case kMsgGroupAnnouncement:
      if (n->isMsgFromZR) break;
      n->msgBody = textOfPayload(field, n->msgLen);
      unwrapPrivateChat(*n);
      if (n->msgType == kMsgGroupAnnouncement) {
        n->msgBody = "群公告消息:" + n->msgBody;
        n->msgType = store::kMsgTypeText;
      }
      break;
    case store::kMsgTypeImgtxt:
    case store::kMsgTypeWiki:
      n->msgBody = textOfPayload(field, n->msgLen);
      break;
    case store::kMsgTypePic:
    case store::kMsgTypeRecord:
    case store::kMsgTypeVideo:
    case store::kMsgTypeFile: {
      n->fileSize = static_cast<int>(readBe32(field, kFileSize));
      if (n->msgType == store::kMsgTypeRecord && (n->fileSize > 60 || n->fileSize < 1)) {
        foundation::LogUtil::debug("getMsgNoticeObject record len is :" + std::to_string(n->fileSize));
        n->fileSize = 10;
      }
      n->fileName = readText(field, kFileName, kFileNameSize);
      n->msgBody = readText(field, kFileKey, kFileKeySize);
      break;
    }
    case store::kMsgTypeLongMsg: {
      n->fileSize = static_cast<int>(readBe32(field, kLongSize));
      n->msgBody = readText(field, kLongKey, kLongSummary - kLongKey);
      if (n->msgLen > static_cast<int>(kLongSummary)) {
        n->fileName = readText(field, kLongSummary, static_cast<std::size_t>(n->msgLen) - kLongSummary);
      }
      // The summary fetch of an empty long message belongs to the file road;
      // until it runs the localised type name stands in.
      break;
    }
    default:
      break;
  }
  n->receiptMsgFlag = byteAt(kReceipt);
  if (byteAt(kReadConfirm) == 1) n->receiptMsgFlag = store::kDavediMsgFlag;
  if (n->receiptMsgFlag == kMassReplyFlag) n->isMassMsg = true;
  return n;
}

}  // namespace connection
