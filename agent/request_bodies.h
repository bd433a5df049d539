// Bodies of the requests the client sends, one writer per command. Each
// writer fills `out` (the body area behind the 8-byte packet header) in
// network order and returns the body size. Limits are checked before anything
// is written:
//   - kAgentBodyTooLong for content over its field or list limit (message
//     text, group name, member or recipient list);
//   - kAgentBadArgument for identifiers and login texts longer than their
//     fields, and for an `out` area too small for the body.
// Layouts are given with each writer as "offset type field".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "agent/commands.h"
#include "agent/frame_format.h"
#include "agent/result_codes.h"

namespace agent {

// Field and list limits of the request layouts.
inline constexpr std::size_t kIdTextSize = 20;         // group, schedule and conversation ids
inline constexpr std::size_t kLoginAppTypeSize = 20;
inline constexpr std::size_t kLoginAccountMax = 32;
inline constexpr std::size_t kLoginPasswordSize = 16;
inline constexpr std::size_t kLoginTokenMax = 128;
inline constexpr std::size_t kGroupNameField = 51;
inline constexpr std::size_t kGroupNameMax = 50;
inline constexpr std::size_t kGroupMembersMax = 500;
inline constexpr std::size_t kMessageHeadSize = 56;
inline constexpr std::size_t kMessageBodyMax = 1800;
inline constexpr std::size_t kMassRecipientsMax = 100;
inline constexpr std::size_t kMassTitleSize = 300;
inline constexpr std::size_t kMassBodyMax = 1000;
inline constexpr std::size_t kLogoTextSize = 50;
inline constexpr std::size_t kLogoTargetsMax = 10;
inline constexpr std::size_t kNotifyLogoChangeSize = 298;
inline constexpr std::size_t kPsJsonMax = 1023;
inline constexpr std::size_t kScheduleTitleSize = 61;
inline constexpr std::size_t kScheduleDetailSize = 301;
inline constexpr std::size_t kScheduleMembersMax = 500;
inline constexpr std::size_t kRoamingIdsMax = 400;
inline constexpr std::size_t kModiCollectionSize = 1868;
inline constexpr std::size_t kCollectionContentMax = kModiCollectionSize - 68;
inline constexpr std::size_t kCollectionDeleteMax = (kModiCollectionSize - 16) / 8;
// Ids of a status request: as many as fit the 2500-byte request area.
inline constexpr std::size_t kStatusRequestIdsMax = (kRequestArea - kPacketHeaderSize - 12) / 4;

// A request packet in its fixed 2500-byte area.
class RequestPacket {
 public:
  // Where the body writer writes.
  std::span<std::uint8_t> bodyArea() { return std::span<std::uint8_t>(area_).subspan(kPacketHeaderSize); }
  // Writes the network-order header for a body of `bodySize` bytes and
  // returns the whole packet.
  std::span<const std::uint8_t> seal(std::uint16_t command, std::size_t bodySize, std::uint32_t sequence);

 private:
  std::array<std::uint8_t, kRequestArea> area_{};
};

// CMD_LOGIN (21), compact, sent as frame type 101:
// char[20] app type; u8 L1; L1 account; u8 terminal; char[16] password;
// 6 option bytes as given; u8 L2; L2 device token. 45 + L1 + L2 bytes.
struct LoginRequest {
  std::string_view appType{};   // at most 20
  std::string_view account{};   // at most 32
  std::uint8_t terminalType = kTerminalPhone;
  std::string_view password{};  // at most 16
  std::array<std::uint8_t, 6> option{};  // a u32 and a u16, not converted
  std::string_view deviceToken{};  // at most 128
};
SizeResult AgentPackLogin(const LoginRequest& r, std::span<std::uint8_t> out);

// CMD_LOGOUT (23): 0 u32 own id; 4 u8 status (3); 5 u8 0; 6 u8 logout type. 7 bytes.
struct LogoutRequest {
  std::uint32_t ownId = 0;
  std::uint8_t status = 3;
  std::uint8_t logoutType = 0;  // 0 plain, 1 the user left the account
};
SizeResult writeLogout(const LogoutRequest& r, std::span<std::uint8_t> out);

// CMD_ALIVE (27): 0 u32 own id. CMD_CHECKTIME (83): 0 u32 serial. 4 bytes.
SizeResult writeSingleU32(std::uint32_t value, std::span<std::uint8_t> out);

// CMD_SYNCREGULARGROUP (81), CMD_SETUNREADMSGNUM (115), CMD_GETCOMPINFO (33)
// and CMD_GETEMPLOYEEINFO (45): two u32. 8 bytes.
SizeResult writeTwoU32(std::uint32_t first, std::uint32_t second, std::span<std::uint8_t> out);

// CMD_MODIINFO (29): 0 u32 own id; 4 u8 field type; 5 u8 n; 6 n bytes. 6 + n.
struct ModiInfoRequest {
  std::uint32_t ownId = 0;
  std::uint8_t fieldType = 0;
  std::string_view value{};  // at most 255
};
SizeResult writeModiInfo(const ModiInfoRequest& r, std::span<std::uint8_t> out);

// Stamp requests 37, 41, 43, 117, 119, 121, 159:
// 0 u32 own id; 4 u32 company id; 8 u8 terminal; 9 u32 stamp. 13 bytes.
struct StampRequest {
  std::uint32_t ownId = 0;
  std::uint32_t companyId = 0;
  std::uint8_t terminalType = kTerminalPhone;
  std::uint32_t stamp = 0;
};
SizeResult writeStampRequest(const StampRequest& r, std::span<std::uint8_t> out);
// CMD_SYNCCOLLECTION (206) and CMD_GETDEPTSHOWCONFIG (211):
// 0 u32 company id; 4 u32 own id; 8 u8 terminal; 9 u32 stamp. 13 bytes.
SizeResult writeCompanyFirstStampRequest(const StampRequest& r, std::span<std::uint8_t> out);
// CMD_SYNCVIRTUALGROUP (201): 0 u8 terminal; 1 u32 company id; 5 u32 own id; 9 u32 stamp. 13 bytes.
SizeResult writeVirtualGroupSync(const StampRequest& r, std::span<std::uint8_t> out);
// CMD_ROBOTSYNC (190): 0 u32 company id; 4 u32 own id; 8 u8 terminal; 9 u8 0; 10 u32 stamp. 14 bytes.
SizeResult writeRobotSync(const StampRequest& r, std::span<std::uint8_t> out);

// CMD_CREATEGROUP (47): 0 u32 own id; 4 char[20] group id; 24 char[51] name;
// 75 u32 time; 79 u16 n; 81 u32[n]. 81 + 4n bytes.
struct CreateGroupRequest {
  std::uint32_t ownId = 0;
  std::string_view groupId{};  // at most 20
  std::string_view name{};     // at most 50
  std::uint32_t time = 0;
  std::span<const std::uint32_t> members{};  // at most 500
};
SizeResult writeCreateGroup(const CreateGroupRequest& r, std::span<std::uint8_t> out);

// CMD_MODIGROUP (51): 0 u32 own id; 4 char[20] group id; 24 u8 type;
// 25 char[51] value; 76 u32 time. 80 bytes.
struct ModiGroupRequest {
  std::uint32_t ownId = 0;
  std::string_view groupId{};
  std::uint8_t type = 0;  // 0 the name
  std::string_view value{};  // at most 51
  std::uint32_t time = 0;
};
SizeResult writeModiGroup(const ModiGroupRequest& r, std::span<std::uint8_t> out);

// CMD_GETGROUPINFO (55) and CMD_QUITGROUP (89): 0 u32 own id; 4 char[20] group id. 24 bytes.
SizeResult writeGroupIdRequest(std::uint32_t ownId, std::string_view groupId, std::span<std::uint8_t> out);

// CMD_MODIMEMBER (57): 0 u32 own id; 4 char[20] group id; 24 u8 operation;
// 25 u32 time; 29 u16 n; 31 u32[n]. 31 + 4n bytes.
struct ModiMemberRequest {
  std::uint32_t ownId = 0;
  std::string_view groupId{};
  std::uint8_t operation = 0;  // 0 add
  std::uint32_t time = 0;
  std::span<const std::uint32_t> members{};  // at most 500
};
SizeResult writeModiMember(const ModiMemberRequest& r, std::span<std::uint8_t> out);

// CMD_SENDMSG (61): the 56-byte message head, then the body.
// 0 u32 sender; 4 u32 receiver; 8 char[20] group id; 28 u64 message id;
// 36 u8 conversation kind; 37 u8 message type; 38 u8 read-confirmation flag;
// 39 u8 receipt flag; 40 u64 extra id; 48 u32 time; 52 u8, 53 u8 options;
// 54 u16 body length n; 56 n bytes. 56 + n bytes.
struct MessageHead {
  std::uint32_t senderId = 0;
  std::uint32_t receiverId = 0;  // 0 for a group
  std::string_view groupId{};      // groups only
  std::uint64_t msgId = 0;
  std::uint8_t convKind = 0;
  std::uint8_t msgType = 0;
  std::uint8_t readConfirmFlag = 0;
  std::uint8_t receiptFlag = 0;
  std::uint64_t extraId = 0;
  std::uint32_t time = 0;
  std::uint8_t option1 = 0;
  std::uint8_t option2 = 0;
};
SizeResult writeSendMsg(const MessageHead& head, std::span<const std::uint8_t> body,
                        std::span<std::uint8_t> out);

// CMD_MSGNOTICEACK (64): 0 u32 own id; 4 u64 message id; 12 u32 net id. 16 bytes.
SizeResult writeMsgNoticeAck(std::uint32_t ownId, std::uint64_t msgId, std::uint32_t netId,
                             std::span<std::uint8_t> out);

// CMD_SENDMASSMSG (69): 0 u32 own id; 4 100 x {u32 id, u8 kind}; 504 u16
// count; 506 u64 message id; 514 u32 time; 518 u8 type; 519 u8 (1); 520 u64
// origin message id; 528 char[300] title; 828 u16 n; 830 n bytes. 830 + n.
struct MassRecipient {
  std::uint32_t id = 0;
  std::uint8_t kind = 0;  // 0 employee, 1 department
};
struct MassMsgRequest {
  std::uint32_t ownId = 0;
  std::span<const MassRecipient> recipients{};  // at most 100
  std::uint64_t msgId = 0;
  std::uint32_t time = 0;
  std::uint8_t msgType = 0;
  std::uint8_t secondType = 1;
  std::uint64_t originMsgId = 0;
  std::string_view title{};  // at most 300
  std::span<const std::uint8_t> body{};  // at most 1000
};
SizeResult writeMassMsg(const MassMsgRequest& r, std::span<std::uint8_t> out);

// CMD_MSGREAD (73): 0 u32 own id; 4 u32 sender; 8 u64 origin id; 16 u8
// receipt flag; 17 u32 time. 21 bytes.
struct MsgReadRequest {
  std::uint32_t ownId = 0;
  std::uint32_t senderId = 0;
  std::uint64_t originMsgId = 0;
  std::uint8_t receiptFlag = 0;
  std::uint32_t time = 0;
};
SizeResult writeMsgRead(const MsgReadRequest& r, std::span<std::uint8_t> out);

// CMD_GETOFFLINEMSGNUM (85): 0 u32 own id; 4 u8 terminal. 5 bytes.
SizeResult writeOfflineMsgNum(std::uint32_t ownId, std::uint8_t terminalType, std::span<std::uint8_t> out);

// CMD_NOTIFYLOGOCHANGE (93), 298 bytes: 0 u32 own id; 4 u8 field type (7);
// 5 u8 logo length; 6 char[50] logo; 56 u8 a; 57 u32[10] partners; 97 u8 b;
// 98 char[20][10] group ids.
struct NotifyLogoChangeRequest {
  std::uint32_t ownId = 0;
  std::uint8_t fieldType = 7;
  std::string_view logo{};  // at most 50
  std::span<const std::uint32_t> partners{};  // at most 10
  std::span<const std::string_view> groups{};  // at most 10, each at most 20
};
SizeResult writeNotifyLogoChange(const NotifyLogoChangeRequest& r, std::span<std::uint8_t> out);

// CMD_UVZR_SYNC (97): the JSON text, no terminator, at most 1023 bytes:
// {"fromUser":"..","toUser":N,"msgType":"..","content":{"text":T,"sequence":N}}
// written by the JSON writer. T is `text` parsed as one JSON value (a
// string, number, literal, object or array) when a text is given and the
// type is not "menuMessage"; otherwise `text` as a JSON string, a missing
// text reading "(null)". kAgentBadArgument for a text that is not exactly
// one JSON value or for texts that are not UTF-8; kAgentBodyTooLong over
// 1023 bytes.
struct PsDataRequest {
  std::string_view fromUser{};
  std::int32_t toUser = 0;
  std::string_view msgType{};
  std::optional<std::string_view> text{};
  std::int32_t sequence = 0;
};
SizeResult writePsData(const PsDataRequest& r, std::span<std::uint8_t> out);

// CMD_CREATESCHEDULE (102): 0 u32 creator; 4 char[20] schedule id; 24
// char[61] title; 85 char[301] detail; 386 char[20] group id; 406 u32 start;
// 410 u32 end; 414 u8 reminder; 415 u8 operation; 416 u16 n; 418 u32[n].
// A member count over 500 is kAgentBadArgument.
struct ScheduleRequest {
  std::uint32_t creatorId = 0;
  std::string_view scheduleId{};
  std::string_view title{};   // at most 61
  std::string_view detail{};  // at most 301
  std::string_view groupId{};
  std::uint32_t startTime = 0;
  std::uint32_t endTime = 0;
  std::uint8_t reminderType = 0;
  std::uint8_t operation = 1;  // 1 create, 2 modify
  std::span<const std::uint32_t> members{};
};
SizeResult writeSchedule(const ScheduleRequest& r, std::span<std::uint8_t> out);

// CMD_GETDATALISTTYPE (106): 0 u32 own id; 4 u32 company id; 8 u8 terminal;
// 9 u8 0; 10 u8 departments wanted; 11 u8 relations wanted; 12 u8 0; 13 u32
// department stamp; 17 u32 relations stamp; 21 u32 0. 25 bytes.
struct DataListTypeRequest {
  std::uint32_t ownId = 0;
  std::uint32_t companyId = 0;
  std::uint8_t terminalType = kTerminalPhone;
  std::uint8_t deptWanted = 0;
  std::uint8_t relationsWanted = 0;
  std::uint32_t deptStamp = 0;
  std::uint32_t relationsStamp = 0;
};
SizeResult writeDataListType(const DataListTypeRequest& r, std::span<std::uint8_t> out);

// CMD_DELETESCHEDULE (109): 0 u32 own id; 4 char[20] schedule id; 24 char[20] group id. 44 bytes.
SizeResult writeDeleteSchedule(std::uint32_t ownId, std::string_view scheduleId, std::string_view groupId,
                               std::span<std::uint8_t> out);

// CMD_SETRCVMSGFLAG (113): 0 char[20] conversation id; 20 u32 own id; 24 u32 flag. 28 bytes.
SizeResult writeSetRcvMsgFlag(std::string_view convId, std::uint32_t ownId, std::uint32_t flag,
                              std::span<std::uint8_t> out);

// CMD_ROAMINGDATA_SYNC (175): 0 u32 own id; 4 u32 company id; 8 u8 terminal;
// 9 u8 data type; 10 u32 stamp. 14 bytes.
struct RoamingSyncRequest {
  std::uint32_t ownId = 0;
  std::uint32_t companyId = 0;
  std::uint8_t terminalType = kTerminalPhone;
  std::uint8_t dataType = 0;
  std::uint32_t stamp = 0;
};
SizeResult writeRoamingSync(const RoamingSyncRequest& r, std::span<std::uint8_t> out);

// CMD_ROAMINGDATA_MODI (177): 0 u32 own id; 4 u32 0; 8 u8 terminal; 9 u8
// data type; 10 u8 operation; 11 u16 n; 13 u32[n]. 13 + 4n bytes.
struct RoamingModiRequest {
  std::uint32_t ownId = 0;
  std::uint8_t terminalType = kTerminalPhone;
  std::uint8_t dataType = 0;
  std::uint8_t operation = 0;
  std::span<const std::uint32_t> ids{};  // at most 400
};
SizeResult writeRoamingModi(const RoamingModiRequest& r, std::span<std::uint8_t> out);

// CMD_GETUSERSTATUS (182, frame type 105): 0 u32 company id; 4 u8 terminal;
// 5 u32 own id; 9 u8 kind; 10 u16 n; 12 u32[n]. 12 + 4n bytes.
struct UserStatusRequest {
  std::uint32_t companyId = 0;
  std::uint8_t terminalType = kTerminalPhone;
  std::uint32_t ownId = 0;
  std::uint8_t kind = 0;  // 1 common contacts, 2 one department, 3 listed employees
  std::span<const std::uint32_t> ids{};
};
SizeResult writeUserStatus(const UserStatusRequest& r, std::span<std::uint8_t> out);

// CMD_MSGCANCEL (196): 0 u32 own id; 4 u32; 8 char[20]; 28 u64; 36 u64; 44
// two bytes; 46 u32. 50 bytes. Fields are named by their offsets.
struct MsgCancelRequest {
  std::uint32_t ownId = 0;
  std::uint32_t field4 = 0;
  std::string_view text8{};
  std::uint64_t field28 = 0;
  std::uint64_t field36 = 0;
  std::array<std::uint8_t, 2> bytes44{};
  std::uint32_t field46 = 0;
};
SizeResult writeMsgCancel(const MsgCancelRequest& r, std::span<std::uint8_t> out);

// CMD_MSGCANCELNOTICEACK (199): 0 u32 own id; 4 u64; 12 u64; 20 u32. 24 bytes.
SizeResult writeMsgCancelNoticeAck(std::uint32_t ownId, std::uint64_t field4, std::uint64_t field12,
                                   std::uint32_t field20, std::span<std::uint8_t> out);

// CMD_MODICOLLECTION (208), always 1868 bytes: 0 u32 company id; 4 u32 own
// id; 8 u8 terminal; 9 u8 operation; from 14 either the item (operations 1
// and 2) or the deletion list (u16 n, then n u64 origin ids).
struct CollectionItem {
  std::uint32_t companyId = 0;   // 14
  std::uint32_t ownId = 0;       // 18
  std::uint32_t time = 0;        // 22
  std::uint32_t senderId = 0;    // 27 (26 holds 1)
  std::uint8_t convType = 0;     // 31
  std::string_view convId{};       // 32 char[20]
  std::uint64_t originMsgId = 0;  // 52
  std::uint32_t msgTime = 0;     // 60
  std::uint16_t field64 = 0;
  std::uint16_t field66 = 0;
  std::span<const std::uint8_t> content{};  // from 68, at most 1800
};
struct ModiCollectionRequest {
  std::uint32_t companyId = 0;
  std::uint32_t ownId = 0;
  std::uint8_t terminalType = kTerminalPhone;
  std::uint8_t operation = 1;  // 1 add, 3 delete; 2 handled like 1
  CollectionItem item{};                           // operations 1 and 2
  std::span<const std::uint64_t> deletedIds{};     // operation 3, at most 231
};
SizeResult writeModiCollection(const ModiCollectionRequest& r, std::span<std::uint8_t> out);

}  // namespace agent
