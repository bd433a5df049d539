// The request functions: one per command, all built the same way (checks,
// body writer, seal with the next sequence number, one frame).
#include <cinttypes>
#include <functional>

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "agent/conn_cb.h"
#include "agent/frame_format.h"

namespace agent {
namespace {

using BodyFn = std::function<SizeResult(std::span<std::uint8_t> out)>;

struct Sent {
  AgentCode code = kAgentOk;
  std::uint32_t sequence = 0;
  std::size_t length = 0;
};

// The common steps: handle, login, body (its limits), header, send.
Sent sendRequest(_ConnCB* handle, std::uint16_t command, const BodyFn& body,
                 std::uint8_t frameType = CMD_ENCRYPT_SEND_DATA_REQ) {
  if (handle == nullptr) return {kAgentNoHandle};
  if (!handle->loggedIn) return {kAgentNotLoggedIn};
  RequestPacket packet;
  const SizeResult size = body(packet.bodyArea());
  if (!size.ok()) return {size.code};
  Sent out;
  out.length = kPacketHeaderSize + size.size;
  out.code = handle->socket.send(
      agentCipher(), frameType, [&](std::uint32_t sequence) { return packet.seal(command, size.size, sequence); },
      &out.sequence);
  return out;
}

AgentCode sendLogged(_ConnCB* handle, std::uint16_t command, const BodyFn& body) {
  const Sent s = sendRequest(handle, command, body);
  if (s.code == kAgentOk) handle->log.PrintLog(kLogDebug, "recvthread cmd=%d,length=%zu", command, s.length);
  return s.code;
}

StampRequest stamp(const _ConnCB& cb, std::uint32_t stampValue, std::uint8_t terminalType) {
  return StampRequest{cb.userId, cb.companyId, terminalType, stampValue};
}

const char* outcome(AgentCode code) { return code == kAgentOk ? "Succeed" : "Failed"; }

}  // namespace

AgentCode CLIENT_GetCompInfo(_ConnCB* h) {
  return sendLogged(h, CMD_GETCOMPINFO, [&](auto out) { return writeTwoU32(h->userId, h->companyId, out); });
}

AgentCode CLIENT_GetDeptInfo(_ConnCB* h, std::uint32_t s, std::uint8_t t) {
  return sendLogged(h, CMD_GETDEPTLIST, [&](auto out) { return writeStampRequest(stamp(*h, s, t), out); });
}

AgentCode CLIENT_GetUserList(_ConnCB* h, std::uint32_t s, std::uint8_t t) {
  return sendRequest(h, CMD_GETUSERLIST, [&](auto out) { return writeStampRequest(stamp(*h, s, t), out); }).code;
}

AgentCode CLIENT_GetEmpDeptInfo(_ConnCB* h, std::uint32_t s, std::uint8_t t) {
  return sendLogged(h, CMD_GETUSERDEPT, [&](auto out) { return writeStampRequest(stamp(*h, s, t), out); });
}

AgentCode CLIENT_GetUserRPA(_ConnCB* h, std::uint16_t command, std::uint32_t s, std::uint8_t t) {
  if (command != CMD_GETUSERRANK && command != CMD_GETUSERPROF && command != CMD_GETUSERAREA) {
    return h == nullptr ? kAgentNoHandle : kAgentBadArgument;
  }
  return sendLogged(h, command, [&](auto out) { return writeStampRequest(stamp(*h, s, t), out); });
}

AgentCode CLIENT_SyncEmpLogo(_ConnCB* h, std::uint32_t s, std::uint8_t t) {
  return sendRequest(
             h, CMD_GETUSERHEADICONLIST, [&](auto out) { return writeStampRequest(stamp(*h, s, t), out); },
             CMD_SEND_OR_RECV_DATA)
      .code;
}

AgentCode CLIENT_GetOrgSyncType(_ConnCB* h, const DataListTypeRequest* r) {
  return sendRequest(h, CMD_GETDATALISTTYPE, [&](auto out) {
           if (r == nullptr) return SizeResult::fail(kAgentBadArgument);
           DataListTypeRequest filled = *r;
           filled.ownId = h->userId;
           filled.companyId = h->companyId;
           return writeDataListType(filled, out);
         }).code;
}

AgentCode CLIENT_SyncDeptShowConfig(_ConnCB* h, std::uint32_t s, std::uint8_t t) {
  return sendRequest(h, CMD_GETDEPTSHOWCONFIG, [&](auto out) {
           return writeCompanyFirstStampRequest(stamp(*h, s, t), out);
         }).code;
}

AgentCode CLIENT_SyncSystemGroup(_ConnCB* h, std::uint32_t s) {
  return sendRequest(h, CMD_SYNCREGULARGROUP, [&](auto out) { return writeTwoU32(h->userId, s, out); }).code;
}

AgentCode CLIENT_SyncUserData(_ConnCB* h, const RoamingSyncRequest* r) {
  return sendRequest(h, CMD_ROAMINGDATA_SYNC, [&](auto out) {
           if (r == nullptr) return SizeResult::fail(kAgentBadArgument);
           RoamingSyncRequest filled = *r;
           filled.ownId = h->userId;
           filled.companyId = h->companyId;
           return writeRoamingSync(filled, out);
         }).code;
}

AgentCode CLIENT_ModiUserData(_ConnCB* h, const RoamingModiRequest* r) {
  return sendRequest(h, CMD_ROAMINGDATA_MODI, [&](auto out) {
           if (r == nullptr) return SizeResult::fail(kAgentBadArgument);
           RoamingModiRequest filled = *r;
           filled.ownId = h->userId;
           return writeRoamingModi(filled, out);
         }).code;
}

AgentCode CLIENT_SyncRobotInfo(_ConnCB* h, const StampRequest* r) {
  return sendRequest(h, CMD_ROBOTSYNC, [&](auto out) {
           if (r == nullptr) return SizeResult::fail(kAgentBadArgument);
           return writeRobotSync(stamp(*h, r->stamp, r->terminalType), out);
         }).code;
}

AgentCode CLIENT_SyncVirtualGroup(_ConnCB* h, std::uint32_t s, std::uint8_t t) {
  return sendRequest(h, CMD_SYNCVIRTUALGROUP, [&](auto out) { return writeVirtualGroupSync(stamp(*h, s, t), out); })
      .code;
}

AgentCode CLIENT_SyncCollection(_ConnCB* h, std::uint32_t s, std::uint8_t t) {
  return sendRequest(h, CMD_SYNCCOLLECTION, [&](auto out) {
           return writeCompanyFirstStampRequest(stamp(*h, s, t), out);
         }).code;
}

AgentCode CLIENT_ModiCollection(_ConnCB* h, const ModiCollectionRequest* r) {
  return sendRequest(h, CMD_MODICOLLECTION, [&](auto out) {
           if (r == nullptr) return SizeResult::fail(kAgentBadArgument);
           ModiCollectionRequest filled = *r;
           filled.companyId = h->companyId;
           filled.ownId = h->userId;
           return writeModiCollection(filled, out);
         }).code;
}

AgentCode CLIENT_GetEmployeeInfo(_ConnCB* h, std::uint32_t employeeId, std::uint32_t requestKind) {
  return sendRequest(h, CMD_GETEMPLOYEEINFO, [&](auto out) { return writeTwoU32(employeeId, requestKind, out); })
      .code;
}

AgentCode CLIENT_ModiInfo(_ConnCB* h, std::uint8_t fieldType, std::string_view value) {
  return sendRequest(h, CMD_MODIINFO, [&](auto out) {
           return writeModiInfo(ModiInfoRequest{h->userId, fieldType, value}, out);
         }).code;
}

AgentCode CLIENT_NotifyLogoChange(_ConnCB* h, const NotifyLogoChangeRequest* r) {
  return sendRequest(h, CMD_NOTIFYLOGOCHANGE, [&](auto out) {
           if (r == nullptr) return SizeResult::fail(kAgentBadArgument);
           NotifyLogoChangeRequest filled = *r;
           filled.ownId = h->userId;
           return writeNotifyLogoChange(filled, out);
         }).code;
}

AgentCode CLIENT_CreateGroup(_ConnCB* h, std::string_view groupId, std::string_view name,
                             std::span<const std::uint32_t> members, std::uint32_t time) {
  return sendRequest(h, CMD_CREATEGROUP, [&](auto out) {
           return writeCreateGroup(CreateGroupRequest{h->userId, groupId, name, time, members}, out);
         }).code;
}

AgentCode CLIENT_ModiGroup(_ConnCB* h, std::string_view groupId, std::string_view value, std::uint8_t type,
                           std::uint32_t time) {
  return sendRequest(h, CMD_MODIGROUP, [&](auto out) {
           return writeModiGroup(ModiGroupRequest{h->userId, groupId, type, value, time}, out);
         }).code;
}

AgentCode CLIENT_GetGroupInfo(_ConnCB* h, std::string_view groupId) {
  return sendRequest(h, CMD_GETGROUPINFO, [&](auto out) { return writeGroupIdRequest(h->userId, groupId, out); })
      .code;
}

AgentCode CLIENT_ModiMember(_ConnCB* h, std::string_view groupId, std::span<const std::uint32_t> members,
                            std::uint8_t operation, std::uint32_t time) {
  return sendRequest(h, CMD_MODIMEMBER, [&](auto out) {
           return writeModiMember(ModiMemberRequest{h->userId, groupId, operation, time, members}, out);
         }).code;
}

AgentCode CLIENT_QuitGroup(_ConnCB* h, std::string_view groupId) {
  return sendRequest(h, CMD_QUITGROUP, [&](auto out) { return writeGroupIdRequest(h->userId, groupId, out); }).code;
}

namespace {

AgentCode sendMessage(_ConnCB* h, const MessageHead& head, std::span<const std::uint8_t> body, bool ownSender,
                      const char* name) {
  const Sent s = sendRequest(h, CMD_SENDMSG, [&](auto out) {
    MessageHead filled = head;
    if (ownSender) filled.senderId = h->userId;
    return writeSendMsg(filled, body, out);
  });
  if (h != nullptr && h->loggedIn) {
    h->log.PrintLog(kLogDebug, "%s cmd=CMD_SENDMSG, seq= %u, length=%zu [%s],nret:%d,msgid:%" PRIu64 " \n", name,
                    s.sequence, s.length, outcome(s.code), static_cast<int>(s.code), head.msgId);
  }
  return s.code;
}

}  // namespace

AgentCode CLIENT_SendSMS(_ConnCB* h, const MessageHead& head, std::span<const std::uint8_t> body) {
  return sendMessage(h, head, body, true, "CLIENT_SendSMS");
}

AgentCode CLIENT_SendGroupSMS(_ConnCB* h, const MessageHead& head, std::span<const std::uint8_t> body) {
  return sendMessage(h, head, body, true, "CLIENT_SendGroupSMS");
}

AgentCode CLIENT_SendSMSEx(_ConnCB* h, const MessageHead& head, std::span<const std::uint8_t> body) {
  return sendMessage(h, head, body, false, "CLIENT_SendSMSEx");
}

AgentCode CLIENT_SendMsgAck(_ConnCB* h, std::uint64_t msgId, std::uint32_t netId) {
  return sendRequest(h, CMD_MSGNOTICEACK, [&](auto out) { return writeMsgNoticeAck(h->userId, msgId, netId, out); })
      .code;
}

AgentCode CLIENT_HoldSends(_ConnCB* h, bool hold) {
  if (h == nullptr) return kAgentNoHandle;
  return h->socket.holdFrames(hold) ? kAgentOk : kAgentNoSocket;
}

AgentCode CLIENT_SendMassMsg(_ConnCB* h, const MassMsgRequest& r) {
  return sendRequest(h, CMD_SENDMASSMSG, [&](auto out) {
           MassMsgRequest filled = r;
           filled.ownId = h->userId;
           return writeMassMsg(filled, out);
         }).code;
}

AgentCode CLIENT_SendMsgReadNotice(_ConnCB* h, std::uint32_t senderId, std::uint64_t originMsgId,
                                   std::uint8_t receiptFlag, std::uint32_t time) {
  return sendRequest(h, CMD_MSGREAD, [&](auto out) {
           return writeMsgRead(MsgReadRequest{h->userId, senderId, originMsgId, receiptFlag, time}, out);
         }).code;
}

AgentCode CLIENT_CheckTime(_ConnCB* h, std::uint32_t serial) {
  return sendRequest(h, CMD_CHECKTIME, [&](auto out) { return writeSingleU32(serial, out); }).code;
}

AgentCode CLIENT_GetOfflineMsgNum(_ConnCB* h, std::uint8_t terminalType) {
  return sendRequest(h, CMD_GETOFFLINEMSGNUM, [&](auto out) {
           return writeOfflineMsgNum(h->userId, terminalType, out);
         }).code;
}

AgentCode CLIENT_SaveHelperSchedule(_ConnCB* h, const ScheduleRequest* r) {
  return sendRequest(h, CMD_CREATESCHEDULE, [&](auto out) {
           if (r == nullptr) return SizeResult::fail(kAgentBadArgument);
           ScheduleRequest filled = *r;
           filled.creatorId = h->userId;
           return writeSchedule(filled, out);
         }).code;
}

AgentCode CLIENT_DeleteHelperSchedule(_ConnCB* h, const DeleteScheduleRecord* r) {
  if (r == nullptr) return kAgentBadArgument;
  return sendRequest(h, CMD_DELETESCHEDULE, [&](auto out) {
           return writeDeleteSchedule(h->userId, r->scheduleId, r->groupId, out);
         }).code;
}

AgentCode CLIENT_SetRcvMsgFlag(_ConnCB* h, std::string_view convId, std::uint32_t flag) {
  return sendRequest(h, CMD_SETRCVMSGFLAG, [&](auto out) { return writeSetRcvMsgFlag(convId, h->userId, flag, out); })
      .code;
}

AgentCode CLIENT_SetUnreadMsgNum(_ConnCB* h, std::uint32_t count) {
  return sendRequest(h, CMD_SETUNREADMSGNUM, [&](auto out) { return writeTwoU32(h->userId, count, out); }).code;
}

AgentCode CLIENT_GetUserStatus(_ConnCB* h, const UserStatusRequest* r) {
  return sendRequest(
             h, CMD_GETUSERSTATUS,
             [&](auto out) {
               if (r == nullptr) return SizeResult::fail(kAgentBadArgument);
               UserStatusRequest filled = *r;
               filled.companyId = h->companyId;
               filled.ownId = h->userId;
               return writeUserStatus(filled, out);
             },
             CMD_SEND_OR_RECV_DATA)
      .code;
}

AgentCode CLIENT_SendPSData(_ConnCB* h, const PsDataRequest& r, std::uint16_t command) {
  return sendRequest(h, command, [&](auto out) { return writePsData(r, out); }).code;
}

AgentCode CLIENT_SendMsgCancel(_ConnCB* h, const MsgCancelRequest* r) {
  const Sent s = sendRequest(h, CMD_MSGCANCEL, [&](auto out) {
    if (r == nullptr) return SizeResult::fail(kAgentBadArgument);
    MsgCancelRequest filled = *r;
    filled.ownId = h->userId;
    return writeMsgCancel(filled, out);
  });
  if (h != nullptr && h->loggedIn) {
    h->log.PrintLog(kLogDebug, "CLIENT_SendSMSEx cmd=CMD_MSGCANCEL, seq= %u, length=%zu [%s]\n", s.sequence, s.length,
                    outcome(s.code));
  }
  return s.code;
}

AgentCode CLIENT_SendMsgCancelNoticeAck(_ConnCB* h, std::uint64_t field4, std::uint64_t field12,
                                        std::uint32_t field20) {
  return sendRequest(h, CMD_MSGCANCELNOTICEACK, [&](auto out) {
           return writeMsgCancelNoticeAck(h->userId, field4, field12, field20, out);
         }).code;
}

}  // namespace agent
