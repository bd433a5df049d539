/*
 * Builds message bodies, hands them to the agent and processes the answers and read notices that
 * come back. The public send methods shape the body and address, then meet in send, which picks
 * the agent call by conversation type. A true result means only that the agent took the message;
 * the send state changes later, in processSendMsgAck. The handlers run on the message thread, so
 * callbacks are copied under mu_ and called after it is released, which lets a callback use the
 * setters without deadlock.
 */
#include "connection/msg_sender.h"

#include <algorithm>

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "agent/wire.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/login_answer.h"
#include "connection/msg_notice.h"
#include "connection/offline_phase.h"
#include "connection/private_chat_text.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;
using platform::Dictionary;

namespace {

// Send states of an own record.
constexpr std::int32_t kSendFlagSent = 1;
constexpr std::int32_t kSendFlagFailed = 3;

bool takesTextPrefix(int msgType) {
  return msgType == store::kMsgTypeText || msgType == store::kMsgTypeImgtxt || msgType == store::kMsgTypeWiki;
}

// Copies at most `capacity` bytes and writes no terminator; shorter text is followed by zeros
// because the callers start from a zero-filled buffer. Text that fills its field has no zero after
// it. The caller must make `out` at least at + capacity bytes long.
void putText(std::vector<std::uint8_t>& out, std::size_t at, const std::string& text, std::size_t capacity) {
  const std::size_t n = std::min(text.size(), capacity);
  std::copy_n(text.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// MsgConn::recallMsg uses this too, so that a group message and its recall derive their kind in
// the same way.
int MsgSender::groupTypeValue(const std::string& convId) {
  constexpr std::int32_t kFixedGroupType = 1;  // conversation.group_type of a fixed group
  return store::uVarloDAO::getDatabase().getGroupTypeOfConv(convId) == kFixedGroupType ? 2 : 1;
}

// The registered handlers capture `this`, so the sender must outlive every call the dispatcher can
// make to them.
MsgSender::MsgSender(conn& c) : conn_(c) {
  Dispatcher& d = c.dispatcher();
  d.registerHandler(agent::CMD_SENDMSGACK, RunOn::MessageThread,
                    [this](const agent::HostRecord& r) { processSendMsgAck(r); });
  d.registerHandler(agent::CMD_MSGREADACK, RunOn::MessageThread,
                    [this](const agent::HostRecord& r) { processMsgReadAck(r); });
  d.registerHandler(agent::CMD_MSGREADNOTICE, RunOn::MessageThread,
                    [this](const agent::HostRecord& r) { processMsgReadNotice(r); });
}

void MsgSender::setSendAckFilter(SendAckFilter filter) {
  std::lock_guard<std::mutex> lock(mu_);
  filter_ = std::move(filter);
}

void MsgSender::setReadNoticeHooks(ReadNoticeHooks hooks) {
  std::lock_guard<std::mutex> lock(mu_);
  readHooks_ = std::move(hooks);
}

void MsgSender::setReadNoticeAnswerListener(ReadNoticeAnswerListener listener) {
  std::lock_guard<std::mutex> lock(mu_);
  readAnswered_ = std::move(listener);
}

MsgSender::ReadNoticeHooks MsgSender::readNoticeHooks() {
  std::lock_guard<std::mutex> lock(mu_);
  return readHooks_;
}

std::vector<std::uint8_t> MsgSender::fileBody(std::int32_t fileSize, const std::string& name, const std::string& url) {
  // The parts fill the body exactly: 4 + 301 + 41 = 346 bytes, with the URL starting at 305.
  std::vector<std::uint8_t> out(kFileBodySize, 0);
  // A size of 1000 is stored as the bytes 00 00 03 E8.
  agent::storeBe32(out.data(), static_cast<std::uint32_t>(fileSize));
  putText(out, 4, name, kFileBodyNameSize);
  putText(out, 4 + kFileBodyNameSize, url, kFileBodyUrlSize);
  return out;
}

std::vector<std::uint8_t> MsgSender::longBody(std::int32_t fileSize, const std::string& head, const std::string& url) {
  // 10 prefix bytes + 346 file bytes + 50 summary bytes = 406; the summary starts at 356 and
  // longer text is cut there.
  std::vector<std::uint8_t> out(kLongBodySize, 0);
  const auto file = fileBody(fileSize, url + ".txt", url);
  std::copy(file.begin(), file.end(), out.begin() + kTextPrefixSize);
  putText(out, kTextPrefixSize + kFileBodySize, head, kLongSummarySize);
  return out;
}

// Tries the routes in order: a "first|second" conversation, a single chat, then a group.
// `groupForOthers` decides what happens to remaining conversation types: file and long sends pass
// true and go out by the group route, text sends pass false and are refused.
bool MsgSender::send(const std::string& convId, int convType, int msgType, std::span<const std::uint8_t> body,
                     std::int64_t msgId, std::int32_t time, int receiptMsgFlag, bool groupForOthers) {
  agent::MessageHead head;
  head.msgId = static_cast<std::uint64_t>(msgId);
  head.msgType = static_cast<std::uint8_t>(msgType);
  head.time = static_cast<std::uint32_t>(time);
  // Without a bar, a peer conversation is not handled here and falls to the group test at the end.
  const auto bar = convId.find('|');
  if (convType == store::kConvPeer && bar != std::string::npos) {
    // "first|second": to the second, the first travels as the extra id.
    head.receiverId = static_cast<std::uint32_t>(platform::longLongValueOf(convId.substr(bar + 1)));
    // For "12|34" the receiver is 34 and the extra id 12. The caller's receipt flag is not used on
    // this route.
    head.extraId = static_cast<std::uint64_t>(platform::longLongValueOf(convId.substr(0, bar)));
    head.receiptFlag = kPeerConvReceiptByte;
    return conn_.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_SendSMS(h, head, body); }) ==
           agent::kAgentOk;
  }
  // The agent takes the receipt flag split in two.
  head.readConfirmFlag = receiptMsgFlag == store::kDavediMsgFlag ? 1 : 0;
  // The private flag gives readConfirmFlag 1 and receiptFlag 0; any other flag gives
  // readConfirmFlag 0 and travels in receiptFlag, narrowed to one byte.
  head.receiptFlag = receiptMsgFlag == store::kDavediMsgFlag ? 0 : static_cast<std::uint8_t>(receiptMsgFlag);
  if (convType == store::kConvSingle) {
    head.receiverId = static_cast<std::uint32_t>(platform::longLongValueOf(convId));
    const agent::AgentCode code =
        conn_.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_SendSMS(h, head, body); });
    if (code != agent::kAgentOk) debug("ret is " + std::to_string(static_cast<std::int32_t>(code)));
    return code == agent::kAgentOk;
  }
  if (convType != store::kConvGroup && !groupForOthers) return false;
  head.groupId = convId;
  head.convKind = static_cast<std::uint8_t>(groupTypeValue(convId));
  return conn_.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_SendGroupSMS(h, head, body); }) ==
         agent::kAgentOk;
}

bool MsgSender::sendMsg(const std::string& convId, int convType, int msgType, const std::string& text,
                        std::int64_t msgId, std::int32_t time, int receiptMsgFlag) {
  debug("-[conn sendMsg:andConvType:andMsgType:andMsg:andMsgId:andTime:andReceiptMsgFlag:]");
  // Checked before any rewriting, so an offline attempt has no effect and leaves the record's send
  // state as it was.
  if (conn_.userStatus.load() != 0) return false;
  std::string to = convId;
  std::string body = text;
  if (convType == store::kConvSingle) {
    if (private_chat::isRaZevuConv(convId)) {
      // The agent needs the bare employee id, so the prefix is removed from the address, and the
      // caller's receipt flag is replaced by the private one.
      to = private_chat::getEmpIdWithRaZevuConvId(convId);
      body = private_chat::formatRaZevuMsg(text);
      receiptMsgFlag = store::kDavediMsgFlag;
    } else if (platform::intValueOf(convId) == foundation::UserDefaults::getIRobotId()) {
      // Only the text changes for the robot; address and receipt flag stay as given.
      body = conn_.formatRobotText(text);
      debug("-[conn sendMsg:] robot text is " + body);
    }
  }
  std::vector<std::uint8_t> bytes;
  // Other kinds start with their text at byte 0.
  if (takesTextPrefix(msgType)) bytes.assign(kTextPrefixSize, 0);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return send(to, convType, msgType, bytes, msgId, time, receiptMsgFlag, false);
}

bool MsgSender::sendMsg(const std::string& convId, int convType, int msgType, std::int32_t fileSize,
                        const std::string& fileName, const std::string& fileUrl, std::int64_t msgId,
                        std::int32_t time, int receiptMsgFlag) {
  if (conn_.userStatus.load() != 0) return false;
  if (convType == store::kConvSingle && private_chat::isRaZevuConv(convId)) {
    // A private-chat file travels as a private-chat text; its result is the
    // send's result.
    const std::string text = private_chat::formatRaZevuMsg(msgType, fileUrl, fileName, fileSize);
    // This path calls send directly with a text type, so the prefix that the text overload would
    // have added must be put in here.
    std::vector<std::uint8_t> bytes(kTextPrefixSize, 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return send(private_chat::getEmpIdWithRaZevuConvId(convId), store::kConvSingle, store::kMsgTypeText, bytes,
                msgId, time, store::kDavediMsgFlag, false);
  }
  const auto body = fileBody(fileSize, fileName, fileUrl);
  return send(convId, convType, msgType, body, msgId, time, receiptMsgFlag, true);
}

bool MsgSender::sendLongMsg(const std::string& convId, int convType, int msgType, std::int32_t fileSize,
                            const std::string& messageHead, const std::string& fileUrl, std::int64_t msgId,
                            std::int32_t time, int receiptMsgFlag) {
  if (conn_.userStatus.load() != 0) return false;
  debug("-[conn sendLongMsg:] message head is " + messageHead);
  const auto body = longBody(fileSize, messageHead, fileUrl);
  return send(convId, convType, msgType, body, msgId, time, receiptMsgFlag, true);
}

// Names the message by its sender and origin id; processMsgReadAck reads the same pair from the
// answer to find the stored message.
bool MsgSender::sendMsgReadNotice(const store::ConvRecord& record) {
  if (conn_.userStatus.load() != 0) return false;
  const auto time = static_cast<std::uint32_t>(conn_.getCurrentTime());
  return conn_.withAgent([&](agent::_ConnCB* h) {
           return agent::CLIENT_SendMsgReadNotice(h, static_cast<std::uint32_t>(record.emp_id),
                                                  static_cast<std::uint64_t>(record.origin_msg_id),
                                                  record.isReceiptMsg() ? 1 : 0, time);
         }) == agent::kAgentOk;
}

void MsgSender::processSendMsgAck(const agent::HostRecord& record) {
  debug("发送消息返回");
  SendAckFilter filter;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The filter may take other locks or call back into this object, so it runs on a copy after
    // mu_ is released.
    filter = filter_;
  }
  // Must come before the store lookup: a recall answer carries the recall's own new id and would
  // be treated as an ordinary send answer.
  if (filter && filter(record)) return;  // a recall answer
  const auto body = record.body();
  const auto result = static_cast<std::int32_t>(readU32(body, 0));
  // The store is searched by decimal text. reSendMsg keeps the origin id, so the answer to a
  // resend leads to the same record.
  const std::string key = std::to_string(static_cast<std::int64_t>(readU64(body, 4)));
  auto& dao = store::uVarloDAO::getDatabase();
  auto found = dao.getMsgInfoByOriginMsgId(key);
  if (!found) {
    debug("发送消息通知收到后，没有找到发送消息的记录，对应的消息id为" + key);
    return;
  }
  // Updates go by the local message id, not by the origin id that the answer names.
  const std::string msgId = (*found)[foundation::kMsgIdKey].stringValue();
  if (result == 0) {
    dao.updateSendFlagByMsgId(msgId, kSendFlagSent);
    conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kMessageSent, *found);
  } else {
    // Answered, so not resent at the end of the offline phase: the user
    // resends it from its failure mark.
    dao.updateSendFlagByMsgId(msgId, kSendFlagFailed);
    conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kMessageRefused,
               Dictionary{{foundation::kResultCodeKey, result}, {foundation::kMsgIdKey, msgId}});
  }
}

void MsgSender::processMsgReadAck(const agent::HostRecord& record) {
  debug("收到了已读通知发送结果");
  const auto body = record.body();
  // The answer holds the result at byte 0, the message's sender at 8 and the origin id at 12. The
  // id is read first because the refusal path needs it as well.
  const auto originId = static_cast<std::int64_t>(readU64(body, 12));
  ReadNoticeAnswerListener answered;
  {
    std::lock_guard<std::mutex> lock(mu_);
    answered = readAnswered_;
  }
  // Told of every answer, so a refused notice is not held pending forever.
  if (static_cast<std::int32_t>(readU32(body, 0)) != 0) {
    if (answered) answered(originId);
    return;
  }
  const std::string key = std::to_string(originId);
  const auto sender = static_cast<std::int32_t>(readU32(body, 8));
  // Both sender and origin id must match, and several local messages may do so.
  const auto ids = store::uVarloDAO::getDatabase().getMsgIdArrayByOriginMsgId(key, sender);
  if (ids.empty()) {
    if (answered) answered(originId);
    return;
  }
  const ReadNoticeHooks hooks = readNoticeHooks();
  // The order matters: the receipt store records the acceptance, then the listener may release its
  // pending notice, and only then is the result posted. A receiver of either signal can rely on
  // the store being up to date.
  if (hooks.accepted) hooks.accepted(ids);
  if (answered) answered(originId);
  // Only the first local id is posted, although `accepted` was given all of them.
  conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kReadNoticeResult,
             Dictionary{{foundation::kMsgIdKey, ids.front()}, {foundation::kOriginMsgIdKey, key}});
}

void MsgSender::processMsgReadNotice(const agent::HostRecord& record) {
  debug("收到消息已读通知");
  const auto body = record.body();
  const auto reader = static_cast<std::int32_t>(readU32(body, 0));
  const auto sender = static_cast<std::int32_t>(readU32(body, 4));
  const std::string key = std::to_string(static_cast<std::int64_t>(readU64(body, 8)));
  // The id takes bytes 8 to 15 and the time starts at 17; byte 16 is not read.
  const auto readTime = static_cast<std::int32_t>(readU32(body, 17));
  const ReadNoticeHooks hooks = readNoticeHooks();
  if (!hooks.noticeOfOther) {
    debug("收到消息已读通知，但没有回执存储，丢弃");
    return;
  }
  // The message's sender is passed as "receiver_emp_id", being the one who receives this notice,
  // and the reader as "emp_id".
  hooks.noticeOfOther(Dictionary{
      {"origin_msg_id", key}, {"emp_id", reader}, {"read_time", readTime}, {"receiver_emp_id", sender}});
}

bool MsgSender::reSendMsg(const store::ConvRecord& record) {
  // A resend takes the current time but keeps the origin id.
  const std::int32_t time = conn_.getCurrentTime();
  // The receipt flag wins if a record has both. For a private chat sendMsg sets the private flag
  // whatever is chosen here.
  const int flag = record.isReceiptMsg() ? store::kReceiptMsgFlag
                                         : (record.isDavediMsg() ? store::kDavediMsgFlag : 0);
  switch (record.msg_type) {
    case store::kMsgTypeText:
      return sendMsg(record.conv_id, record.conv_type, store::kMsgTypeText, record.msg_body, record.origin_msg_id,
                     time, flag);
    case store::kMsgTypePic:
    case store::kMsgTypeRecord:
    case store::kMsgTypeVideo:
    case store::kMsgTypeFile:
      // For these kinds msg_body holds the file's URL, not text.
      return sendMsg(record.conv_id, record.conv_type, record.msg_type, platform::intValueOf(record.file_size),
                     record.file_name, record.msg_body, record.origin_msg_id, time, flag);
    case store::kMsgTypeLongMsg:
      // In a long message file_name holds the summary, so it is passed as the message head.
      return sendLongMsg(record.conv_id, record.conv_type, store::kMsgTypeLongMsg,
                         platform::intValueOf(record.file_size), record.file_name, record.msg_body,
                         record.origin_msg_id, time, flag);
    default:
      // Image-text and wiki records end here too, although sendMsg could prefix them; they keep
      // their send state.
      return false;
  }
}

void MsgSender::autoSendMsgAndGetGroupInfo() {
  for (const auto& record : store::uVarloDAO::getDatabase().getAllSendingRecords()) {
    // The result is ignored so that one failed record does not hold up the rest; a record the
    // agent refuses keeps its state and is found again by the next run.
    if (record) reSendMsg(*record);
  }
}

}  // namespace connection
