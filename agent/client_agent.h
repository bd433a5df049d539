// The client agent's interface to the host: an opaque handle per connection
// attempt and one flat function per operation.
//
// Life cycle: CLIENT_SetKeyFilePath (once, before) → CLIENT_Init →
// CLIENT_ConnectAccess (access step, IM connection, receive and heartbeat
// threads) → CLIENT_Login → CLIENT_GetMessage polls / request functions →
// CLIENT_UnInit. A handle is never reconnected; the host makes a new one.
//
// Every function returns an AgentCode (result_codes.h) and throws nothing.
// Request functions: kAgentNoHandle without a handle, kAgentNotLoggedIn
// before the login answer, kAgentBadArgument for a missing record or a text
// longer than its field, kAgentBodyTooLong over a content limit; otherwise
// the send result (0, or a transport failure). Nothing is sent on refusal.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "agent/access_ack.h"
#include "agent/message_id.h"
#include "agent/packet.h"
#include "agent/request_bodies.h"
#include "agent/result_codes.h"
#include "agent/session_cipher.h"

namespace agent {

struct _ConnCB;

// Destroys a handle the way CLIENT_UnInit does.
struct AgentHandleDeleter {
  void operator()(_ConnCB* handle) const;
};
using AgentHandle = std::unique_ptr<_ConnCB, AgentHandleDeleter>;

// ---- Life cycle ----

// A new handle: heartbeat interval 30 s, a queue of 5000 records, a log
// opened with `logPrefix` ("log" when empty) at level DEBUG. Process-wide: a
// new session key and the key file loaded from the path set before.
// `unused` has no effect.
AgentHandle CLIENT_Init(int unused, std::string_view logPrefix);
// Disconnects, stops both threads and waits for them to end, then frees the
// handle with its queued records.
void CLIENT_UnInit(AgentHandle handle);
// Sends the logout (status 3, type 0) when logged in and closes the socket.
AgentCode CLIENT_Disconnect(_ConnCB* handle);

// ---- Connecting ----

// The access exchange alone with the server at host:port: 0 for result 0,
// the mapped code of another result (the answer is in `out` either way), or
// a transport failure (kAgentNoSocket, kAgentHostLookup,
// kAgentConnectTimeout, kAgentConnectFailed, kAgentSendFailed,
// kAgentRecvTimeout, kAgentRecvFailed, kAgentPeerClosed, kAgentFrameTooLong
// for an answer announcing more than 2500 bytes, kAgentBadFrame for one
// that breaks its layout). Time-outs are in seconds.
AgentCode CLIENT_AccessRequest(_ConnCB* handle, std::string_view host, std::uint16_t port,
                               const AccessRequest& request, AccessAckRecord& out, int connectTimeout,
                               int answerTimeout);

// The access step with host:port, then the connection to the IM server it
// names (kAgentServerLookup, kAgentServerConnectTimeout, kAgentConnectFailed)
// and the start of both threads. kAgentAlreadyConnected on a connected
// handle; kAgentBadArgument for a version over 20 bytes, an account over 32
// or a second text over 64 (refused before anything is sent).
AgentCode CLIENT_ConnectAccess(_ConnCB* handle, std::string_view accessHost, std::uint16_t accessPort,
                               std::string_view account, std::uint8_t requestByte, std::string_view version,
                               std::uint8_t terminalType, int connectTimeout, int answerTimeout,
                               std::string_view secondText, std::uint16_t value);

// Straight to an IM server: 0 at once when connected.
AgentCode CLIENT_ConnectServer(_ConnCB* handle, std::string_view host, std::uint16_t port, int timeout);

// The access answer the handle keeps from its last exchange.
AgentCode CLIENT_GetAccessAck(_ConnCB* handle, AccessAckRecord& out);

// ---- Session ----

// Sends the login (frame type 101). 0 at once when already logged in;
// kAgentBadArgument for a missing account or password, or for an account
// over 32 bytes, a password over 16, a token over 128 or an app type over
// 20 (never cut: a cut password or account would fail or, worse, name
// another account); kAgentNoSocket when not connected. The answer arrives
// as a record of command 22; result 0 sets logged in.
AgentCode CLIENT_Login(_ConnCB* handle, std::string_view account, std::string_view password,
                       std::uint8_t terminalType, std::string_view appType,
                       const std::array<std::uint8_t, 6>* option, std::string_view deviceToken);

// kAgentNoHandle, kAgentNotLoggedIn, or the send result of CMD_LOGOUT.
AgentCode CLIENT_Logout(_ConnCB* handle, std::uint8_t status, std::uint8_t logoutType);

// Moves the oldest record into `out`. In this order: kAgentBadArgument
// (no handle or no `out`), kAgentKicked, kAgentDisabled,
// kAgentNotConnected, kAgentNothingQueued, else 0.
AgentCode CLIENT_GetMessage(_ConnCB* handle, HostRecord* out);
// Waits up to `seconds` for a record to be queued: 0 when one is there,
// kAgentNothingQueued after the wait, kAgentBadArgument without a handle,
// kAgentNoHandle at once after CLIENT_StopWaiting. A poller waits here
// instead of sleeping, so a record is taken the moment it arrives.
AgentCode CLIENT_WaitForMessage(_ConnCB* handle, double seconds);
// Ends the handle's current and later waits for records, so that a poller
// holding the handle lets go before the handle is torn down.
AgentCode CLIENT_StopWaiting(_ConnCB* handle);

AgentCode CLIENT_SetAliveInterval(_ConnCB* handle, int seconds);

// Writes a finished text as one DEBUG line of the handle's log (standard
// output without a handle). Never read as a format.
void CLIENT_WriteLog(_ConnCB* handle, std::string_view text);

// An empty parser kept for the host's interface: returns 0.
AgentCode CLIENT_ParseUserStatus();

// ---- Requests (own id and company id come from the login answer) ----

AgentCode CLIENT_GetCompInfo(_ConnCB* handle);
AgentCode CLIENT_GetDeptInfo(_ConnCB* handle, std::uint32_t stamp, std::uint8_t terminalType);
AgentCode CLIENT_GetUserList(_ConnCB* handle, std::uint32_t stamp, std::uint8_t terminalType);
AgentCode CLIENT_GetEmpDeptInfo(_ConnCB* handle, std::uint32_t stamp, std::uint8_t terminalType);
// `command` is 117, 119 or 121 (kAgentBadArgument otherwise).
AgentCode CLIENT_GetUserRPA(_ConnCB* handle, std::uint16_t command, std::uint32_t stamp,
                            std::uint8_t terminalType);
// Frame type 105.
AgentCode CLIENT_SyncEmpLogo(_ConnCB* handle, std::uint32_t stamp, std::uint8_t terminalType);
AgentCode CLIENT_GetOrgSyncType(_ConnCB* handle, const DataListTypeRequest* request);
AgentCode CLIENT_SyncDeptShowConfig(_ConnCB* handle, std::uint32_t stamp, std::uint8_t terminalType);
AgentCode CLIENT_SyncSystemGroup(_ConnCB* handle, std::uint32_t stamp);
AgentCode CLIENT_SyncUserData(_ConnCB* handle, const RoamingSyncRequest* request);
AgentCode CLIENT_ModiUserData(_ConnCB* handle, const RoamingModiRequest* request);
AgentCode CLIENT_SyncRobotInfo(_ConnCB* handle, const StampRequest* request);
AgentCode CLIENT_SyncVirtualGroup(_ConnCB* handle, std::uint32_t stamp, std::uint8_t terminalType);
AgentCode CLIENT_SyncCollection(_ConnCB* handle, std::uint32_t stamp, std::uint8_t terminalType);
AgentCode CLIENT_ModiCollection(_ConnCB* handle, const ModiCollectionRequest* request);
AgentCode CLIENT_GetEmployeeInfo(_ConnCB* handle, std::uint32_t employeeId, std::uint32_t requestKind);
AgentCode CLIENT_ModiInfo(_ConnCB* handle, std::uint8_t fieldType, std::string_view value);
AgentCode CLIENT_NotifyLogoChange(_ConnCB* handle, const NotifyLogoChangeRequest* request);
AgentCode CLIENT_CreateGroup(_ConnCB* handle, std::string_view groupId, std::string_view name,
                             std::span<const std::uint32_t> members, std::uint32_t time);
AgentCode CLIENT_ModiGroup(_ConnCB* handle, std::string_view groupId, std::string_view value, std::uint8_t type,
                           std::uint32_t time);
AgentCode CLIENT_GetGroupInfo(_ConnCB* handle, std::string_view groupId);
AgentCode CLIENT_ModiMember(_ConnCB* handle, std::string_view groupId, std::span<const std::uint32_t> members,
                            std::uint8_t operation, std::uint32_t time);
AgentCode CLIENT_QuitGroup(_ConnCB* handle, std::string_view groupId);
// Single and group messages: the handle's user id is the sender. Bodies
// over 1800 bytes: kAgentBodyTooLong.
AgentCode CLIENT_SendSMS(_ConnCB* handle, const MessageHead& head, std::span<const std::uint8_t> body);
AgentCode CLIENT_SendGroupSMS(_ConnCB* handle, const MessageHead& head, std::span<const std::uint8_t> body);
// A ready message (head as given, the sender included).
AgentCode CLIENT_SendSMSEx(_ConnCB* handle, const MessageHead& head, std::span<const std::uint8_t> body);
AgentCode CLIENT_SendMsgAck(_ConnCB* handle, std::uint64_t msgId, std::uint32_t netId);
// Frames sent while held leave together when let go (ConnectionSocket::holdFrames):
// for a run of small requests such as a batch's receipts. kAgentNoSocket
// when the socket cannot hold them.
AgentCode CLIENT_HoldSends(_ConnCB* handle, bool hold);
AgentCode CLIENT_SendMassMsg(_ConnCB* handle, const MassMsgRequest& request);
AgentCode CLIENT_SendMsgReadNotice(_ConnCB* handle, std::uint32_t senderId, std::uint64_t originMsgId,
                                   std::uint8_t receiptFlag, std::uint32_t time);
AgentCode CLIENT_CheckTime(_ConnCB* handle, std::uint32_t serial);
AgentCode CLIENT_GetOfflineMsgNum(_ConnCB* handle, std::uint8_t terminalType);
// A member count over 500: kAgentBadArgument.
AgentCode CLIENT_SaveHelperSchedule(_ConnCB* handle, const ScheduleRequest* request);
struct DeleteScheduleRecord {
  std::string_view scheduleId{};
  std::string_view groupId{};
};
// The missing record is checked before the handle.
AgentCode CLIENT_DeleteHelperSchedule(_ConnCB* handle, const DeleteScheduleRecord* record);
AgentCode CLIENT_SetRcvMsgFlag(_ConnCB* handle, std::string_view convId, std::uint32_t flag);
AgentCode CLIENT_SetUnreadMsgNum(_ConnCB* handle, std::uint32_t count);
// Frame type 105.
AgentCode CLIENT_GetUserStatus(_ConnCB* handle, const UserStatusRequest* request);
// The JSON request of the service accounts, sent with `command` (97). A
// text that is not exactly one JSON value is refused (kAgentBadArgument),
// so a caller's text can never add fields to the request.
AgentCode CLIENT_SendPSData(_ConnCB* handle, const PsDataRequest& request, std::uint16_t command);
AgentCode CLIENT_SendMsgCancel(_ConnCB* handle, const MsgCancelRequest* request);
AgentCode CLIENT_SendMsgCancelNoticeAck(_ConnCB* handle, std::uint64_t field4, std::uint64_t field12,
                                        std::uint32_t field20);

}  // namespace agent
