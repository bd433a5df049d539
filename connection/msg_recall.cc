/*
 * Sends recalls of the user's own messages and applies recalls that arrive from the server. An
 * outgoing recall is noted in three fields under mu_ before the agent gets it; processMsgCancelAck
 * matches the answer against them, clears them and then rewrites the stored message. An incoming
 * recall runs through executeRecallMsg at once or waits in a list that saveOfflineRecallMsgs later
 * drains through the same method. Agent and store calls are made with mu_ released, so neither can
 * block on it or deadlock.
 */
#include "connection/msg_recall.h"

#include <charconv>
#include <cstring>

#include "agent/client_agent.h"
#include "connection/conn.h"
#include "connection/login_answer.h"
#include "connection/msg_sender.h"
#include "connection/offline_phase.h"
#include "connection/private_chat_text.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;

namespace {

// The whole text as a positive employee id; 0 otherwise.
std::uint32_t employeeIdOf(std::string_view text) {
  std::uint32_t id = 0;
  // The end test rejects trailing characters: "12a" parses 12 but stops at the letter and yields
  // 0. Empty text, a sign and values above 4294967295 yield 0 too, so callers need only one test.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  return ec == std::errc() && end == text.data() + text.size() ? id : 0;
}

}  // namespace

MsgConn::MsgConn(conn& c) : conn_(c) {}

std::vector<std::uint8_t> MsgConn::recallBody() {
  std::vector<std::uint8_t> body(10, 0);
  // strlen leaves out the terminating zero, so the body ends with the text's last letter.
  body.insert(body.end(), kRecallText, kRecallText + std::strlen(kRecallText));
  return body;
}

bool MsgConn::recallMsg(const store::ConvRecord& record) {
  const std::uint32_t self = employeeIdOf(conn_.userId.get());
  if (self == 0) return false;
  agent::MessageHead head;
  head.senderId = self;
  head.msgType = store::kMsgTypeRecall;
  head.extraId = static_cast<std::uint64_t>(record.origin_msg_id);
  if (record.conv_type == store::kConvSingle) {
    // A private chat names its partner after its prefix.
    head.receiverId = employeeIdOf(private_chat::isRaZevuConv(record.conv_id)
                                       ? private_chat::getEmpIdWithRaZevuConvId(record.conv_id)
                                       : record.conv_id);
    // Every refusal up to here happens before a message id is drawn or any recall state changes,
    // so the caller can simply try again.
    if (head.receiverId == 0) return false;
    head.convKind = 0;
  } else if (record.conv_type == store::kConvGroup) {
    // A 19-byte group id still passes; 20 bytes are refused.
    if (record.conv_id.empty() || record.conv_id.size() > kRecallGroupIdMax) return false;
    head.groupId = record.conv_id;
    head.convKind = static_cast<std::uint8_t>(MsgSender::groupTypeValue(record.conv_id));
  } else {
    return false;
  }
  // This id goes into the head and is also the key by which the answer is matched.
  const std::int64_t newId = conn_.getNewMsgId();
  head.msgId = static_cast<std::uint64_t>(newId);
  head.time = static_cast<std::uint32_t>(conn_.getCurrentTime());
  {
    // Remembered before sending, so an answer that overtakes this call is
    // still recognised.
    std::lock_guard<std::mutex> lock(mu_);
    // A further recall overwrites all three fields; an answer to the earlier one then no longer
    // matches.
    recallMsgNewMsgId_ = newId;
    recallMsgCancelMsgId_ = record.origin_msg_id;
    recallMsgLocalSrcMsgId_ =
        record.localSrcMsgId.empty() ? std::to_string(record.origin_msg_id) : record.localSrcMsgId;
  }
  // Flag and timer are set before the send, so that an early answer finds a timer to stop.
  conn_.isRecallMsgCmd = true;
  conn_.startTimeoutTimer(kRecallTimeout);
  const auto body = recallBody();
  const agent::AgentCode code = conn_.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_SendSMSEx(h, head, body); });
  if (code != agent::kAgentOk) {
    debug("recallMsg not sent, nRet is " + std::to_string(static_cast<std::int32_t>(code)));
    // exchange hands the true value to one caller only, so the timer is not stopped twice for one
    // request.
    if (conn_.isRecallMsgCmd.exchange(false)) conn_.stopTimeoutTimer();
    std::lock_guard<std::mutex> lock(mu_);
    // The lock was free during the send, so the fields may already belong to another recall; they
    // are cleared only if they still carry this id.
    if (recallMsgNewMsgId_ == newId) {
      recallMsgNewMsgId_ = 0;
      recallMsgCancelMsgId_ = 0;
      recallMsgLocalSrcMsgId_.clear();
    }
    return false;
  }
  return true;
}

bool MsgConn::processMsgCancelAck(const agent::HostRecord& record) {
  const auto body = record.body();
  const auto result = static_cast<std::int32_t>(readU32(body, 0));
  const auto msgId = static_cast<std::int64_t>(readU64(body, 4));
  std::string localSrc;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Zero marks "no recall outstanding"; without that test an answer naming id 0 would match the
    // idle state.
    if (recallMsgNewMsgId_ == 0 || recallMsgNewMsgId_ != msgId) return false;
    localSrc = recallMsgLocalSrcMsgId_;
    // Cleared under the same lock as the match, so a duplicate answer returns false.
    recallMsgNewMsgId_ = 0;
    recallMsgCancelMsgId_ = 0;
    recallMsgLocalSrcMsgId_.clear();
  }
  debug("processMsgCancelAck 收到了消息撤回应答");
  // A late answer (after the 5 s time-out) must not stop another request's
  // timer.
  if (conn_.isRecallMsgCmd.exchange(false)) conn_.stopTimeoutTimer();
  // Stays false for a refusal, an unknown message or a failed store update; each of these posts
  // the result below.
  bool recalled = false;
  if (result == 0) {
    auto& dao = store::uVarloDAO::getDatabase();
    if (auto id = dao.getMsgIdByOriginMsgId(localSrc)) recalled = dao.recallMsgWithMsgId(*id);
  }
  if (!recalled) conn::post(foundation::RECALL_MSG_RESULT, foundation::kRecallAnswered);
  return true;
}

void MsgConn::processMsgCancelNotice(const std::shared_ptr<const MsgNotice>& notice) {
  debug("-[MsgConn processMsgCancelNotice:]");
  if (conn_.offline().isOfflineMsgFinish()) {
    executeRecallMsg(*notice);
    return;
  }
  debug("processMsgCancelNotice 撤销类型消息 离线消息还未处理完，因此先缓存起来");
  std::lock_guard<std::mutex> lock(mu_);
  offlineRecallMsgArray_.push_back(notice);
}

void MsgConn::executeRecallMsg(const MsgNotice& n) {
  debug("executeRecallMsg 撤销消息");
  auto& dao = store::uVarloDAO::getDatabase();
  // One origin id can stand for several stored messages, so all of them are rewritten.
  for (const std::string& id : dao.getMsgIdArrayByOriginMsgId(std::to_string(n.srcMsgIdOfMassMsg), n.senderId)) {
    dao.recallMsgWithMsgId(id);
  }
  // Acknowledged after the rewriting, and also when no stored message matched.
  conn_.withAgent([&](agent::_ConnCB* h) {
    return agent::CLIENT_SendMsgAck(h, static_cast<std::uint64_t>(n.msgId), static_cast<std::uint32_t>(n.netID));
  });
}

void MsgConn::initOfflineRecallMsgArray() {
  std::lock_guard<std::mutex> lock(mu_);
  // Drops held recalls without applying or acknowledging them.
  offlineRecallMsgArray_.clear();
}

void MsgConn::saveOfflineRecallMsgs() {
  std::vector<std::shared_ptr<const MsgNotice>> held;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Swapping empties the shared list in one step; recalls arriving during the loop below go to
    // the fresh list.
    held.swap(offlineRecallMsgArray_);
  }
  for (const auto& n : held) {
    debug("saveOfflineRecallMsgs 批量处理撤销消息 要撤回的消息id is " + std::to_string(n->srcMsgIdOfMassMsg));
    executeRecallMsg(*n);
  }
}

std::size_t MsgConn::heldBackRecalls() const {
  std::lock_guard<std::mutex> lock(mu_);
  return offlineRecallMsgArray_.size();
}

std::int64_t MsgConn::recallMsgNewMsgId() const {
  std::lock_guard<std::mutex> lock(mu_);
  return recallMsgNewMsgId_;
}

std::int64_t MsgConn::recallMsgCancelMsgId() const {
  std::lock_guard<std::mutex> lock(mu_);
  return recallMsgCancelMsgId_;
}

}  // namespace connection
