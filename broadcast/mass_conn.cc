/*
 * Sends mass messages in packets, settles the answers to them, and stores received mass messages
 * and the replies to sent ones. sendMassMsg notes each packet in one process-wide table before
 * handing it to the agent; recordOfAcceptedPacket and recordOfRefusedPacket later take it out and
 * name the record whose state changes. An incoming frame is decoded by getMsgNoticeObject, and the
 * notice is then stored through createNewConversation and saveRcvMassMsg, or through
 * saveReplyMessage when it is a reply. installMassServices connects the receiving and answering
 * steps to the session. The table has its own mutex because sending and answering happen on
 * different threads.
 */
#include "broadcast/mass_conn.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "agent/client_agent.h"
#include "agent/wire.h"
#include "connection/conn.h"
#include "connection/login_answer.h"
#include "connection/service_hooks.h"
#include "files/file_transfer_service.h"
#include "foundation/log_util.h"
#include "platform/utf8.h"
#include "store/conn_services.h"
#include "store/uvarlo_dao.h"

namespace broadcast {

using connection::MsgNotice;
using connection::NewMsgNotice;
using foundation::LogUtil::debug;
using platform::Dictionary;

namespace {

// Packets whose answer has not come: the record each belongs to. Bounded,
// so answers that never come cannot grow it without end.
constexpr std::size_t kPacketsKept = 10000;

// `last` marks the packet that closes a send; only its acceptance can complete the record.
struct SentPacket {
  std::int64_t record = 0;
  bool last = false;
};

// `mu` guards all three containers. Every id in `byId` is also in `order`, which keeps the
// sequence of sending so that the oldest can be dropped first; `order` may also still hold ids
// that were answered.
struct MassPackets {
  std::mutex mu;
  std::map<std::int64_t, SentPacket> byId;
  std::deque<std::int64_t> order;
  std::set<std::int64_t> failedRecords;  // a packet of theirs was refused

  // A new send of `record`: a refusal remembered from an earlier attempt
  // whose last packet was never answered must not fail this one.
  void start(std::int64_t record) {
    std::lock_guard<std::mutex> lock(mu);
    failedRecords.erase(record);
  }
  void remember(std::int64_t packetId, std::int64_t record, bool last) {
    std::lock_guard<std::mutex> lock(mu);
    if (order.size() >= kPacketsKept) {
      // Answered packets leave `byId` but not `order`: drop them first, so
      // the queue holds only packets still waiting.
      std::erase_if(order, [&](std::int64_t id) { return !byId.contains(id); });
      // Reached with the table full of packets that really are waiting. The remembered refusals
      // are dropped as well, since they would otherwise have no bound.
      if (byId.size() >= kPacketsKept) failedRecords.clear();
      // Makes room for exactly one more: with 10,000 waiting, the oldest goes and 9,999 stay. An
      // answer to a dropped packet is no longer found here and falls back to the lookup by origin
      // id.
      while (order.size() >= kPacketsKept) {
        byId.erase(order.front());
        order.pop_front();
      }
    }
    // A resent last packet keeps its place in the queue.
    if (byId.insert_or_assign(packetId, SentPacket{record, last}).second) order.push_back(packetId);
  }
  // Each entry can be taken once; a second answer to the same packet gets none. The id stays in
  // `order` until `remember` next clears it out, which avoids searching the queue on every answer.
  std::optional<SentPacket> take(std::int64_t packetId) {
    std::lock_guard<std::mutex> lock(mu);
    auto it = byId.find(packetId);
    if (it == byId.end()) return std::nullopt;
    SentPacket p = it->second;
    byId.erase(it);
    return p;
  }
};

MassPackets& massPackets() {
  // Allocated once and never destroyed, so a thread that still handles an answer while the process
  // exits does not meet a destroyed mutex or map.
  static auto* packets = new MassPackets();
  return *packets;
}

// Text into a zero-filled field of `size` bytes, leaving room for its
// terminating zero when `terminated`.
void putText(std::vector<std::uint8_t>& out, std::size_t at, std::size_t size, const std::string& text,
             bool terminated) {
  // `out` must already be zero-filled and reach at least to `at + size`, as nothing here checks
  // it. Text shorter than the field leaves the remaining zeros in place, and these end it: a
  // 41-byte token field takes at most 40 bytes of text.
  const std::string cut = MassConn::cutUtf8(text, terminated ? size - 1 : size);
  std::copy(cut.begin(), cut.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

// The text of a field (the shared fixed-text reader), invalid UTF-8 replaced.
std::string fieldText(std::span<const std::uint8_t> body, std::size_t at, std::size_t size) {
  return platform::toValidUtf8(connection::readText(body, at, size));
}

void failRecord(std::int64_t record) {
  MassDAO::getDatabase().updateSendFlagByMsgId(record, kMassSendFailed);
}

// createNewConversation and saveRcvMassMsg each work the id out from the notice, so both must go
// through this function to meet in the same conversation. Mass message 77 from sender 100001 gives
// "77|100001".
std::string massConvIdOf(const MsgNotice& n) {
  return std::to_string(n.srcMsgIdOfMassMsg) + "|" + std::to_string(n.senderId);
}

// A received notice as a record of `convId`: from its sender, unread, under
// its own message id.
Dictionary receivedRecordOf(const MsgNotice& n, const std::string& convId) {
  // A read_flag of "1" means unread here; the read copy made by saveReplyMessage2 carries "0".
  // origin_msg_id is the id of this notice, not that of the mass message it belongs to.
  return Dictionary{{"conv_id", convId},
                    {"emp_id", std::to_string(n.senderId)},
                    {"msg_type", std::to_string(n.msgType)},
                    {"msg_body", n.msgBody},
                    {"msg_time", std::to_string(n.msgTime)},
                    {"read_flag", "1"},
                    {"msg_flag", "1"},
                    {"file_name", n.fileName},
                    {"file_size", std::to_string(n.fileSize)},
                    {"origin_msg_id", std::to_string(n.msgId)}};
}

}  // namespace

std::string MassConn::cutUtf8(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[end] is the first byte left out, and it exists because the text is longer than maxBytes.
  // If it is a continuation byte, the cut would split a character. For "大部" (3 bytes each) and a
  // limit of 4, byte 4 is a continuation byte, so `end` moves back to 3 and "大" remains.
  std::size_t end = maxBytes;
  // Back over continuation bytes to the start of the sequence that does not fit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::vector<std::uint8_t> MassConn::massBody(const store::ConvRecord& r) {
  using namespace mass_body;
  switch (r.msg_type) {
    case store::kMsgTypeText: {
      std::vector<std::uint8_t> out(kTextLead, 0);
      out.insert(out.end(), r.msg_body.begin(), r.msg_body.end());
      return out;
    }
    case store::kMsgTypePic:
    case store::kMsgTypeRecord:
    case store::kMsgTypeLongMsg: {
      // A long message keeps its token in msg_body and the head of its text in file_name, so the
      // name field is made from the token and the head goes behind the file block. The body is
      // then 346 + 50 = 396 bytes.
      const bool isLong = r.msg_type == store::kMsgTypeLongMsg;
      std::vector<std::uint8_t> out(isLong ? kLongMsg : kFileBlock, 0);
      agent::storeBe32(out.data() + kFileSize, static_cast<std::uint32_t>(platform::intValueOf(r.file_size)));
      putText(out, kFileName, kFileNameSize, isLong ? r.msg_body + ".txt" : r.file_name, true);
      putText(out, kToken, kTokenSize, r.msg_body, true);
      // The head field is not terminated, so the text may fill all 50 bytes.
      if (isLong) putText(out, kFileBlock, kLongHeadSize, r.file_name, false);
      return out;
    }
    default:
      // An empty body does not stop sendMassMsg; the packets go out without one.
      return {};
  }
}

// The body is built once and is the same in every packet; only the recipients and the packet id
// differ. The send stops at the first packet the agent refuses, but groups it has already taken
// are not called back.
bool MassConn::sendMassMsg(connection::conn& c, const std::vector<MassRecipient>& recipients,
                           const store::ConvRecord& record) {
  const std::vector<std::uint8_t> body = massBody(record);
  std::vector<agent::MassRecipient> entries;
  entries.reserve(recipients.size());
  for (const MassRecipient& m : recipients) {
    if (const auto* e = std::get_if<std::shared_ptr<store::Emp>>(&m)) {
      // The second value tells the kinds apart: 0 for a person, 1 for a department. A null pointer
      // still takes an entry, with id 0.
      entries.push_back({static_cast<std::uint32_t>(*e ? (*e)->emp_id : 0), 0});
    } else {
      const auto& d = std::get<std::shared_ptr<store::Dept>>(m);
      entries.push_back({static_cast<std::uint32_t>(d ? d->dept_id : 0), 1});
    }
  }
  const std::int64_t recordId = record.msgId;
  // Must come before the first packet, or a refusal left from an earlier attempt would keep this
  // one from ever being completed.
  massPackets().start(recordId);
  auto sendPacket = [&](std::span<const agent::MassRecipient> group, std::int64_t packetId, bool last) {
    debug("发送一呼万应消息:" + std::to_string(packetId));
    // Remembered first: the answer may come before the call returns.
    massPackets().remember(packetId, recordId, last);
    agent::MassMsgRequest request;
    request.recipients = group;
    request.msgId = static_cast<std::uint64_t>(packetId);
    request.time = static_cast<std::uint32_t>(c.getCurrentTime());
    request.msgType = static_cast<std::uint8_t>(record.msg_type);
    request.secondType = 1;
    request.originMsgId = static_cast<std::uint64_t>(record.origin_msg_id);
    request.body = body;
    const agent::AgentCode code = c.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_SendMassMsg(h, request); });
    if (code == agent::kAgentOk) return true;
    debug("sendMassMsg 发送一呼万应消息失败 " + std::to_string(static_cast<std::int32_t>(code)));
    // No answer is expected for a packet the agent did not take, so its entry is withdrawn before
    // the record is marked failed.
    massPackets().take(packetId);
    failRecord(recordId);
    return false;
  };
  const std::size_t per = mass_body::kRecipientsPerPacket;
  const std::size_t full = entries.size() / per;
  // With 250 recipients, two full groups go out under new ids, then the closing packet takes the
  // 50 from index 200. With exactly 200, the closing packet has no recipients but is still sent,
  // because completion hangs on its answer.
  for (std::size_t j = 0; j < full; ++j) {
    if (!sendPacket(std::span(entries).subspan(j * per, per), c.getNewMsgId(), false)) return false;
  }
  return sendPacket(std::span(entries).subspan(full * per), record.origin_msg_id, true);
}

std::optional<std::string> MassConn::recordOfAcceptedPacket(const std::string& packetMsgId) {
  MassPackets& packets = massPackets();
  // take() locks and releases the mutex itself. The lock below may only be taken after it returns,
  // since std::mutex cannot be locked twice by one thread.
  if (auto p = packets.take(platform::longLongValueOf(packetMsgId))) {
    std::lock_guard<std::mutex> lock(packets.mu);
    if (!p->last) return std::nullopt;
    // Some recipients never got it: the message stays failed.
    if (packets.failedRecords.erase(p->record) > 0) return std::nullopt;
    return std::to_string(p->record);
  }
  // The closing packet travels under the record's origin id, so its record can be found in the
  // store even when the table no longer knows the packet.
  return MassDAO::getDatabase().getMsgIdByOriginMsgId(packetMsgId);
}

std::optional<std::string> MassConn::recordOfRefusedPacket(const std::string& packetMsgId) {
  MassPackets& packets = massPackets();
  if (auto p = packets.take(platform::longLongValueOf(packetMsgId))) {
    std::lock_guard<std::mutex> lock(packets.mu);
    // A refused closing packet ends the attempt, so no mark is needed any more. A refused group
    // leaves one, for the closing packet's acceptance to find. The record id is returned in both
    // cases, so the failure shows at once.
    if (p->last) {
      packets.failedRecords.erase(p->record);
    } else {
      packets.failedRecords.insert(p->record);
    }
    return std::to_string(p->record);
  }
  return MassDAO::getDatabase().getMsgIdByOriginMsgId(packetMsgId);
}

// Clears the refusal marks together with the packets. Answers that come afterwards are matched by
// origin id only.
void MassConn::forgetPackets() {
  MassPackets& packets = massPackets();
  std::lock_guard<std::mutex> lock(packets.mu);
  packets.byId.clear();
  packets.order.clear();
  packets.failedRecords.clear();
}

std::shared_ptr<MsgNotice> MassConn::getMsgNoticeObject(std::span<const std::uint8_t> notice) {
  using namespace mass_notice;
  using connection::readU16;
  using connection::readU32;
  using connection::readU64;
  auto n = std::make_shared<MsgNotice>();
  n->senderId = static_cast<int>(readU32(notice, kSender));
  n->rcvId = static_cast<int>(readU32(notice, kReceiver));
  n->msgId = static_cast<std::int64_t>(readU64(notice, kMsgId));
  n->msgTime = static_cast<int>(readU32(notice, kTime));
  // A frame too short to hold the byte gives type 0, and in the next line counts as not being a
  // mass message.
  n->msgType = kMsgType < notice.size() ? notice[kMsgType] : 0;
  n->isMassMsg = kBroadcastType < notice.size() && notice[kBroadcastType] == 1;
  n->srcMsgIdOfMassMsg = static_cast<std::int64_t>(readU64(notice, kMassMsgId));
  // The length field is the sender's word: never past the field or the frame.
  const std::size_t inFrame = notice.size() > kBody ? notice.size() - kBody : 0;
  // For a length field of 1,200 in a frame of 600 bytes, inFrame is 600 - 332 = 268, and the
  // smallest of 1,200, 1,000 and 268 is used.
  const std::size_t length = std::min({static_cast<std::size_t>(readU16(notice, kLength)), mass_body::kMax, inFrame});
  n->msgLen = static_cast<int>(length);
  // Also covers a frame that ends before the body starts: inFrame is 0 then, and the subspan below
  // would begin outside the frame.
  if (length < 1) return nullptr;
  const auto body = notice.subspan(kBody, length);
  using namespace mass_body;
  switch (n->msgType) {
    case store::kMsgTypeText:
    case store::kMsgTypeImgtxt:
    case store::kMsgTypeWiki:
      n->msgBody = fieldText(body, kTextLead, length);
      break;
    case store::kMsgTypePic:
    case store::kMsgTypeRecord:
    case store::kMsgTypeFile:
    case store::kMsgTypeLongMsg:
      n->fileSize =
          agent::fits(body.size(), kFileSize, 4) ? static_cast<int>(agent::loadBe32(body.data() + kFileSize)) : 0;
      n->msgBody = fieldText(body, kToken, kTokenSize);
      // The mirror of massBody: file_name receives the head of the text that follows the file
      // block, and the name field, which only repeats the token, is not read.
      if (n->msgType == store::kMsgTypeLongMsg) {
        n->fileName = fieldText(body, kFileBlock, length);
        break;
      }
      n->fileName = fieldText(body, kFileName, kFileNameSize);
      // For voice the size field holds seconds. Values outside 1 to 60 are replaced by 10: both 0
      // and 75 become 10, while 60 stays. A value too large for an int turns negative and is
      // caught by the lower bound.
      if (n->msgType == store::kMsgTypeRecord && (n->fileSize > 60 || n->fileSize < 1)) {
        debug("getMsgNoticeObject record len is :" + std::to_string(n->fileSize));
        n->fileSize = 10;
      }
      break;
    default:
      break;
  }
  return n;
}

std::optional<std::string> MassConn::createNewConversation(const MsgNotice& n) {
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string sender = std::to_string(n.senderId);
  // An unknown sender ends it here, before anything is written.
  if (!dao.searchEmp(sender)) {
    debug("createNewConversation 一呼万应消息的发送人不在组织架构中 " + sender);
    return std::nullopt;
  }
  const std::string convId = massConvIdOf(n);
  // Without connection services there is no server time to ask for, and the creation time is
  // stored as 0.
  auto services = store::connServices();
  dao.addConversation({Dictionary{{"conv_id", convId},
                                  {"conv_type", "8"},
                                  {"conv_title", dao.getEmpNameByEmpId(sender)},
                                  {"create_emp_id", sender},
                                  {"create_time", std::to_string(services ? services->getCurrentTime() : 0)}}});
  return convId;
}

std::optional<std::int64_t> MassConn::saveRcvMassMsg(const MsgNotice& n) {
  auto stored = store::uVarloDAO::getDatabase().addConvRecord({receivedRecordOf(n, massConvIdOf(n))});
  if (!stored) return std::nullopt;
  return (*stored)["msg_id"].longLongValue();
}

std::shared_ptr<const NewMsgNotice> MassConn::saveReplyMessage(connection::conn& c, const MsgNotice& n) {
  auto& mass = MassDAO::getDatabase();
  // Every packet of a send carries the record's origin id as the mass message id, so this lookup
  // works whichever group the replier was in. It leads from the origin id to the local id, and
  // from there to the record.
  const auto sentId = mass.getMsgIdByOriginMsgId(std::to_string(n.srcMsgIdOfMassMsg));
  auto sent = sentId ? mass.getConvRecordByMsgId(platform::longLongValueOf(*sentId)) : nullptr;
  if (!sent) {
    debug("saveReplyMessage 回复的一呼万应消息不在本地 " + std::to_string(n.srcMsgIdOfMassMsg));
    return nullptr;
  }
  if (!mass.isRecipient(sent->conv_id, n.senderId)) {
    debug("saveReplyMessage 回复人不是这条一呼万应消息的接收人 " + std::to_string(n.senderId));
    return nullptr;
  }
  // The reply is filed under the sent message's own conversation, and send_msg_id ties it to that
  // message.
  Dictionary reply = receivedRecordOf(n, sent->conv_id);
  reply.set("is_set_redstate", "1");
  reply.set("send_flag", "1");
  reply.set("send_msg_id", sent->msgId);
  auto stored = mass.addConvRecord(reply);
  // Returning here keeps a reply that could not be stored from being copied into the chat or
  // announced.
  if (!stored) {
    debug("saveReplyMessage 收到应答，但入库失败");
    return nullptr;
  }
  debug("saveReplyMessage 收到应答并入群发消息表成功," + (*stored)["msg_id"].stringValue());
  saveReplyMessage2(c, n);
  return std::make_shared<const NewMsgNotice>(NewMsgNotice::massReply(std::to_string(sent->msgId), sent->conv_id));
}

void MassConn::saveReplyMessage2(connection::conn& c, const MsgNotice& n) {
  // The conversation comes first so that the records added below have one to belong to. Its id is
  // the replier's employee id, which is why conv_id and emp_id are equal in `base`.
  MassDAO::getDatabase().createSingleConversation(n.senderId);
  const std::string replier = std::to_string(n.senderId);
  const Dictionary base{{"conv_id", replier},          {"emp_id", replier}, {"msg_time", std::to_string(n.msgTime)},
                        {"read_flag", "0"},            {"msg_flag", "1"},   {"send_flag", "1"}};
  auto& dao = store::uVarloDAO::getDatabase();
  // The receive path's own records of the notice, so that path finds each
  // one stored and keeps this read copy.
  for (const Dictionary& record : c.road().buildRecords(n, base)) dao.addConvRecord({record});
}

void installMassServices(connection::conn& c) {
  auto h = connection::incomingHooks();
  h.massMsgNotice = [](std::span<const std::uint8_t> body) { return MassConn::getMsgNoticeObject(body); };
  h.createMassConversation = [](const MsgNotice& n) { return MassConn::createNewConversation(n); };
  h.saveRcvMassMsg = [](const MsgNotice& n) { return MassConn::saveRcvMassMsg(n); };
  // The connection is captured by reference, so `c` must outlive the installed hooks.
  h.saveReplyMessage = [&c](const MsgNotice& n) { return MassConn::saveReplyMessage(c, n); };
  h.massMsgIdByOriginMsgId = [](const std::string& id) { return MassConn::recordOfAcceptedPacket(id); };
  h.massMsgIdOfRefusedPacket = [](const std::string& id) { return MassConn::recordOfRefusedPacket(id); };
  // The id comes as text, the form in which the two packet lookups return it, and is turned back
  // into a number for the store.
  h.updateMassSendFlag = [](const std::string& id, int flag) {
    MassDAO::getDatabase().updateSendFlagByMsgId(platform::longLongValueOf(id), flag);
  };
  connection::setIncomingHooks(std::move(h));
  // A mass message's file, once on the file server, updates its mass record.
  files::FileTransferService::shared().setMassRecordHooks(
      {[](std::int64_t msgId, const std::string& body, const std::optional<std::string>& fileName,
          std::int32_t msgType) { MassDAO::getDatabase().updateConvRecord(msgId, body, fileName, msgType); },
       [](std::int64_t msgId, std::int32_t flag) { MassDAO::getDatabase().updateSendFlagByMsgId(msgId, flag); }});
}

}  // namespace broadcast
