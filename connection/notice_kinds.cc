/*
 * Sorts each received notice by type and enriches it in place, so the road's later processing sees
 * the rewritten body, the parsed model or the fetched summary. The filter stops the road only for
 * a recall; a mass reply is stored and acknowledged, then prepared like other notices. Unknown
 * groups met during the offline phase are parked here and requested once it ends. One mutex guards
 * the parked list and the HTTP client, and both are taken out under it so that downloads and agent
 * calls run unlocked.
 */
#include "connection/notice_kinds.h"

#include <algorithm>

#include "agent/client_agent.h"
#include "connection/conn.h"
#include "connection/incoming_road.h"
#include "connection/long_msg_summary.h"
#include "connection/msg_recall.h"
#include "connection/offline_phase.h"
#include "connection/service_hooks.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "platform/http.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr const char* kAgentOpen = "[AGENT]";
constexpr const char* kAgentClose = "[/AGENT]";
constexpr const char* kSubmitLink = "[link submit=";

}  // namespace

// For example, "[AGENT]x[/AGENT]" becomes "[link submit="1"][AGENT]x[/AGENT][/link]". A second
// pass finds the submit link and adds no further one. Without an opening "[AGENT]" only the
// entities change.
std::string rewriteRobotAnswer(std::string body) {
  body = foundation::StringUtil::replaceAll(body, "&quot;", "\"");
  if (body.find(kAgentOpen) != std::string::npos && body.find(kSubmitLink) == std::string::npos) {
    body = foundation::StringUtil::replaceAll(body, kAgentOpen, std::string(kSubmitLink) + "\"1\"]" + kAgentOpen);
    body = foundation::StringUtil::replaceAll(body, kAgentClose, std::string(kAgentClose) + "[/link]");
  }
  return body;
}

bool mentionsUser(std::string_view text, std::string_view userName) {
  return foundation::StringUtil::isAtLoginUser(text, userName) || foundation::StringUtil::isAtAllMsg(text);
}

// A nonzero user status returns false before the agent is touched. True means the agent accepted
// the request, not that the details are stored.
bool getUserInfoAuto(conn& c, std::int32_t empId) {
  if (c.userStatus.load() != 0) return false;
  return c.withAgent([&](agent::_ConnCB* h) {
           return agent::CLIENT_GetEmployeeInfo(h, static_cast<std::uint32_t>(empId), 0);
         }) == agent::kAgentOk;
}

bool getGroupInfo(conn& c, const std::string& groupId) {
  return c.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_GetGroupInfo(h, groupId); }) == agent::kAgentOk;
}

NoticeKinds::NoticeKinds(conn& c, MsgConn& recall) : conn_(c), recall_(recall) {}

bool NoticeKinds::filter(const std::shared_ptr<MsgNotice>& notice) {
  MsgNotice& n = *notice;
  // A mass reply goes on to the ordinary road too: one of a recipient finds
  // its copy stored there already, any other is stored as a plain message.
  if (n.isMassMsg) handleMassReply(n);
  if (n.msgType == store::kMsgTypeRecall) {
    recall_.processMsgCancelNotice(notice);
    return true;
  }
  // An encrypted text skips the robot rewrite, so its body goes on unchanged.
  if (n.msgType == store::kMsgTypeText && !n.isEncryptMsg) prepareRobotAnswer(n);
  if (n.msgType == store::kMsgTypeLongMsg) prepareLongMsg(n);
  prepareConversation(n);
  return false;
}

void NoticeKinds::handleMassReply(const MsgNotice& n) {
  const IncomingHooks hooks = incomingHooks();
  if (!hooks.saveReplyMessage) {
    debug("processRcvMsg no mass-message store for the reply " + std::to_string(n.msgId));
    return;
  }
  // The acknowledgement below depends on this result: when the hook returns nothing, the reply is
  // neither announced nor acknowledged here and is left to the ordinary road.
  auto reply = hooks.saveReplyMessage(n);
  if (!reply) return;
  conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kNewMessage, std::nullopt,
             Dictionary{{"msg_notice", Value::object(reply)}});
  conn_.road().sendRcvMsgAckWithMsgId(n.msgId, n.netID);
}

void NoticeKinds::prepareRobotAnswer(MsgNotice& n) {
  // Only the robots the server lists answer as robots: anyone else's
  // answer-shaped text ("<soap:Body>…") stays the text it is.
  if (!store::uVarloDAO::getDatabase().isRobotUser(n.senderId)) return;
  // The parser gets the rewritten text, and that text stays in the notice even when no parser is
  // set or it yields no model.
  n.msgBody = rewriteRobotAnswer(std::move(n.msgBody));
  const IncomingHooks hooks = incomingHooks();
  if (!hooks.parseRobotAnswer) return;
  platform::Value model = hooks.parseRobotAnswer(n.msgBody);
  if (model.isAbsent()) return;
  n.robotResponseModel = std::move(model);
  debug("getMsgNoticeObject robot answer " + n.msgBody);
}

void NoticeKinds::setHttpClient(std::shared_ptr<platform::HttpClient> client) {
  std::lock_guard<std::mutex> lock(mu_);
  http_ = std::move(client);
}

void NoticeKinds::prepareLongMsg(MsgNotice& n) {
  // A notice with a summary needs no download, and without a body there is nothing to fetch from;
  // the latter leaves the summary empty, without the default.
  if (!n.fileName.empty() || n.msgBody.empty()) return;
  std::shared_ptr<platform::HttpClient> client;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The copied pointer keeps the client alive through the blocking download even if
    // setHttpClient replaces it meanwhile.
    client = http_;
  }
  if (auto summary = fetchLongMsgSummary(client ? *client : platform::HttpClient::shared(), n.msgBody)) {
    n.fileName = *summary;
  }
  // Tested apart from the fetch because a fetched summary can itself be empty.
  if (n.fileName.empty()) n.fileName = foundation::StringUtil::getLocalizableString("msg_type_long_msg");
  debug("getMsgNoticeObject 长消息的摘要信息是：" + n.fileName);
}

void NoticeKinds::prepareConversation(const MsgNotice& n) {
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string self = conn_.userId.get();
  if (n.isGroup == 0) {
    const bool fromSelf = std::to_string(n.senderId) == self;
    // With self 7, both 7 to 9 and 9 to 7 give partner 9. An encrypted chat is looked up by its
    // groupId instead, but the name lookup still uses the partner.
    const std::int32_t partner = fromSelf ? n.rcvId : n.senderId;
    const std::string convId = n.isEncryptMsg ? n.groupId : std::to_string(partner);
    if (dao.searchConversationBy(convId)) return;
    // The store answers the id itself for a person it does not know.
    if (dao.getEmpNameByEmpId(std::to_string(partner)) == std::to_string(partner)) getUserInfoAuto(conn_, partner);
    return;
  }
  if (n.isGroup != 1) return;
  const std::string& groupId = n.groupId;
  if (groupId.empty()) return;
  if (!dao.userExistInConvEmp(groupId) && !self.empty()) {
    dao.addConvEmp({Dictionary{{"conv_id", groupId}, {"emp_id", self}}});
    conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kGroupMembersChanged, std::nullopt,
               Dictionary{{"conv_id", groupId}});
  }
  if (dao.searchConversationBy(groupId)) return;
  debug("processRcvMsg 群组消息对应的时间是" + std::to_string(n.msgTime));
  debug("processRcvMsg 从服务器端取群组信息数据");
  if (!conn_.offline().isOfflineMsgFinish()) {
    debug("processRcvMsg 离线消息 不去 获取群组资料 收完后 再获取 " + groupId);
    std::lock_guard<std::mutex> lock(mu_);
    // A vector with a search, rather than a set, keeps arrival order; ten messages of one new
    // group leave one entry.
    if (std::find(pendingGroups_.begin(), pendingGroups_.end(), groupId) == pendingGroups_.end()) {
      pendingGroups_.push_back(groupId);
    }
    return;
  }
  debug("processRcvMsg 在线消息，从服务器端取群组信息数据 " + groupId);
  getGroupInfo(conn_, groupId);
}

void NoticeKinds::offlinePhaseOpened() {
  std::lock_guard<std::mutex> lock(mu_);
  pendingGroups_.clear();
}

void NoticeKinds::offlinePhaseEnded() {
  std::vector<std::string> groups;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The swap empties the shared list in one step, so a repeated call requests nothing twice, and
    // the requests below run without the lock.
    groups.swap(pendingGroups_);
  }
  for (const auto& id : groups) {
    debug("offlinePhaseEnded 离线消息收完，从服务器端取群组信息数据 " + id);
    getGroupInfo(conn_, id);
  }
}

std::vector<std::string> NoticeKinds::groupsAwaitingInfo() const {
  std::lock_guard<std::mutex> lock(mu_);
  return pendingGroups_;
}

}  // namespace connection
