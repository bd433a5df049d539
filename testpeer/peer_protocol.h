// The IM protocol as the servers speak it: frame types, command ids and the
// layouts of the bodies the peer reads and writes, each stated once here.
//
// Transport frame: u8 type; u32 total length (these 5 bytes included);
// payload. Packet: u16 length (header included); u16 command; u32 sequence;
// body. Every integer is big-endian except the enciphered session key.
//
// Type-101 payload: 16 values of 8 bytes, least significant byte first, one
// per session-key character (c = m^E mod N), then the packet in AES stream
// form: a tail byte (clear length mod 16) and 16-byte AES-128-ECB blocks,
// the last one zero-filled.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testpeer {

namespace frame {
inline constexpr std::uint8_t kKeyUpdate = 99;       // to client: new key-file text (20 bytes)
inline constexpr std::uint8_t kAesPacket = 100;      // to client: AES packet
inline constexpr std::uint8_t kLogin = 101;          // from client: key part + AES packet
inline constexpr std::uint8_t kAesPacketAlt = 102;   // to client: AES packet
inline constexpr std::uint8_t kAesRequest = 103;     // from client: AES packet
inline constexpr std::uint8_t kClear = 105;          // both ways: packet in clear
inline constexpr std::uint8_t kStatusChange = 107;   // to client: bare body -> command 25
inline constexpr std::uint8_t kProtocolAes = 108;    // to client: AES bare body -> command 200
inline constexpr std::uint8_t kProtocolClear = 109;  // to client: clear bare body -> command 200
inline constexpr std::uint8_t kFullStatus = 110;     // to client: bare bitmap -> command 183
inline constexpr std::size_t kHeaderSize = 5;
inline constexpr std::size_t kKeyPartSize = 128;
inline constexpr std::size_t kKeyValueSize = 8;
inline constexpr std::size_t kAesBlock = 16;
}  // namespace frame

inline constexpr std::size_t kPacketHeaderSize = 8;
inline constexpr std::size_t kSessionKeySize = 16;

namespace cmd {
inline constexpr std::uint16_t kAccess = 9;
inline constexpr std::uint16_t kLogin = 21;
inline constexpr std::uint16_t kLoginAck = 22;
inline constexpr std::uint16_t kLogout = 23;
inline constexpr std::uint16_t kLogoutAck = 24;
inline constexpr std::uint16_t kAlive = 27;
inline constexpr std::uint16_t kAliveAck = 28;
inline constexpr std::uint16_t kModiInfo = 29;
inline constexpr std::uint16_t kModiInfoAck = 30;
inline constexpr std::uint16_t kGetCompInfo = 33;
inline constexpr std::uint16_t kGetCompInfoAck = 34;
inline constexpr std::uint16_t kSpecialListAck = 131;
inline constexpr std::uint16_t kGetDeptList = 37;
inline constexpr std::uint16_t kGetDeptListAck = 38;
inline constexpr std::uint16_t kGetUserList = 41;
inline constexpr std::uint16_t kGetUserListAck = 42;
inline constexpr std::uint16_t kGetUserDept = 43;
inline constexpr std::uint16_t kGetUserDeptAck = 44;
inline constexpr std::uint16_t kGetEmployeeInfo = 45;
inline constexpr std::uint16_t kGetEmployeeInfoAck = 46;
inline constexpr std::uint16_t kCreateGroup = 47;
inline constexpr std::uint16_t kCreateGroupAck = 48;
inline constexpr std::uint16_t kCreateGroupNotice = 49;
inline constexpr std::uint16_t kModiGroup = 51;
inline constexpr std::uint16_t kModiGroupAck = 52;
inline constexpr std::uint16_t kModiGroupNotice = 53;
inline constexpr std::uint16_t kGetGroupInfo = 55;
inline constexpr std::uint16_t kGetGroupInfoAck = 56;
inline constexpr std::uint16_t kModiMember = 57;
inline constexpr std::uint16_t kModiMemberAck = 58;
inline constexpr std::uint16_t kModiMemberNotice = 59;
inline constexpr std::uint16_t kSendMsg = 61;
inline constexpr std::uint16_t kSendMsgAck = 62;
inline constexpr std::uint16_t kMsgNotice = 63;
inline constexpr std::uint16_t kMsgNoticeAck = 64;
inline constexpr std::uint16_t kBroadcastNotice = 71;
inline constexpr std::uint16_t kMsgRead = 73;
inline constexpr std::uint16_t kMsgReadAck = 74;
inline constexpr std::uint16_t kMsgReadNotice = 75;
inline constexpr std::uint16_t kSyncRegularGroup = 81;
inline constexpr std::uint16_t kSyncRegularGroupAck = 82;
inline constexpr std::uint16_t kCheckTime = 83;
inline constexpr std::uint16_t kCheckTimeAck = 84;
inline constexpr std::uint16_t kGetOfflineMsgNum = 85;
inline constexpr std::uint16_t kGetOfflineMsgNumAck = 86;
inline constexpr std::uint16_t kQuitGroup = 89;
inline constexpr std::uint16_t kQuitGroupAck = 90;
inline constexpr std::uint16_t kQuitGroupNotice = 91;
inline constexpr std::uint16_t kModiInfoNotice = 95;
inline constexpr std::uint16_t kGetDataListType = 106;
inline constexpr std::uint16_t kGetDataListTypeAck = 107;
inline constexpr std::uint16_t kGetUserRank = 117;
inline constexpr std::uint16_t kGetUserRankAck = 118;
inline constexpr std::uint16_t kGetUserProf = 119;
inline constexpr std::uint16_t kGetUserProfAck = 120;
inline constexpr std::uint16_t kGetUserArea = 121;
inline constexpr std::uint16_t kGetUserAreaAck = 122;
inline constexpr std::uint16_t kDeleteRegularGroupNotice = 137;
inline constexpr std::uint16_t kGetUserHeadIconList = 159;
inline constexpr std::uint16_t kGetUserHeadIconListAck = 160;
inline constexpr std::uint16_t kRoamingDataSync = 175;
inline constexpr std::uint16_t kRoamingDataSyncRsp = 176;
inline constexpr std::uint16_t kRoamingDataModi = 177;
inline constexpr std::uint16_t kRoamingDataModiRsp = 178;
inline constexpr std::uint16_t kRoamingDataModiNotice = 179;
inline constexpr std::uint16_t kGetUserStatus = 182;
inline constexpr std::uint16_t kKickNotice = 184;
inline constexpr std::uint16_t kForbidNotice = 185;
inline constexpr std::uint16_t kMsgReadNotify = 187;
inline constexpr std::uint16_t kCreateRegularGroupNotice2 = 188;
inline constexpr std::uint16_t kRobotSync = 190;
inline constexpr std::uint16_t kRobotSyncRsp = 191;
inline constexpr std::uint16_t kGetDeptShowConfig = 211;
inline constexpr std::uint16_t kGetDeptShowConfigAck = 212;
}  // namespace cmd

// The terminal type every request of this phone client carries.
inline constexpr std::uint8_t kPhoneTerminal = 2;
// The server's initial stamp: "no data yet", never a reason to synchronise.
inline constexpr std::uint32_t kInitialStamp = 1420934400;

// Access request: "req", packet header (command 9, sequence 0), body:
// u8 request byte; char[20] version; u8 terminal type; u8 L1 + account
// (L1 <= 32); u8 L2 + second text (L2 <= 64); u16 value. 26 + L1 + L2 bytes.
namespace access_request {
inline constexpr char kMagic[] = "req";
inline constexpr std::size_t kMagicSize = 3;
inline constexpr std::size_t kVersionSize = 20;
inline constexpr std::size_t kAccountMax = 32;
inline constexpr std::size_t kSecondMax = 64;
inline constexpr std::size_t kFixedBody = 26;
}  // namespace access_request

// Access answer: packet header whose length counts the whole answer, body:
// u8 result; u8 L + result text; u16 overload wait; u8 L + IM host; u16 IM
// port; u8 update flag; u16; u8; char[20] newest version; u8 L + update
// address; u8 L + update description address.
namespace access_answer {
inline constexpr std::size_t kVersionSize = 20;
}  // namespace access_answer

// Login request (command 21), compact: char[20] app type; u8 L1 + account
// (L1 <= 32); u8 terminal type; char[16] password; 6 option bytes; u8 L2 +
// device token (L2 <= 128). 45 + L1 + L2 bytes.
namespace login_request {
inline constexpr std::size_t kAppTypeSize = 20;
inline constexpr std::size_t kAccountMax = 32;
inline constexpr std::size_t kPasswordSize = 16;
inline constexpr std::size_t kOptionSize = 6;
inline constexpr std::size_t kTokenMax = 128;
inline constexpr std::size_t kFixedBody = 45;
}  // namespace login_request

// Login answer (command 22), compact: u8 result; u8 L + server message;
// u8 L + login token; u8 L + user name; u8 L + English name; then 407
// fixed bytes. Offsets below are within the fixed part (the client's
// expanded form puts it at 771).
namespace login_answer {
inline constexpr std::size_t kFixedSize = 407;
inline constexpr std::size_t kLoginValue = 0;        // u32
inline constexpr std::size_t kCompanyId = 4;         // u32
inline constexpr std::size_t kUserId = 8;            // u32
inline constexpr std::size_t kSex = 12;              // u8
inline constexpr std::size_t kStamps = 13;           // 18 x u32
inline constexpr std::size_t kStampCount = 18;
inline constexpr std::size_t kRights = 85;           // u16
inline constexpr std::size_t kPurview = 87;          // 10 x (u32 key, u32 value)
inline constexpr std::size_t kPurviewCount = 10;
inline constexpr std::size_t kDisplayFlags = 167;    // u32
inline constexpr std::size_t kEditFlags = 171;       // u32
inline constexpr std::size_t kLanguage = 175;        // u8
inline constexpr std::size_t kUserLevel = 180;       // u8
inline constexpr std::size_t kStatusPoll = 183;      // u8
inline constexpr std::size_t kMaxStatusUsers = 186;  // u16
inline constexpr std::size_t kAliveInterval = 190;   // u16
inline constexpr std::size_t kField965 = 194;        // u16, kept in network order by the client
inline constexpr std::size_t kValidityHours = 196;   // u8
inline constexpr std::size_t kContactStatusUsers = 197;  // u16
inline constexpr std::size_t kAuditPeriod = 201;     // u8
inline constexpr std::size_t kMsgSyncFlag = 202;     // u8
inline constexpr std::size_t kRobotStamp = 403;      // u32
}  // namespace login_answer

// Login results the peer gives.
namespace login_result {
inline constexpr std::uint8_t kOk = 0;
inline constexpr std::uint8_t kWrongPassword = 3;
inline constexpr std::uint8_t kUnknownAccount = 4;
inline constexpr std::uint8_t kDisabled = 12;
}  // namespace login_result

// Logout (23): u32 user id; u8 status; u8 0; u8 logout type. 7 bytes.
// Logout answer (24): u32 user id; u8 status.
// Heartbeat (27): u32 user id. Heartbeat answer (28): u32 result.
// Kick notice (184): u32 user id. Disable notice (185): u32 user id; u8; u32.
namespace logout {
inline constexpr std::size_t kBodySize = 7;
}

// Message notice (63): 0 u32 sender; 4 u32 receiver; 8 char[20] group id;
// 28 u64 message id; 36 u8 group flag; 37 u32 group time; 41 u8 type;
// 42 u8 offline; 43 u8 mass; 44 u8 receipt; 45 u64 source id; 53 u8 parts;
// 54 u8 part number; 55 u16 offline total; 57 u16 offline sequence;
// 59 u16 body length; 61 u32 time; 65 u32 net id; 69 body (<= 1800).
namespace msg_notice {
inline constexpr std::size_t kMsgIdAt = 28;
inline constexpr std::size_t kNetIdAt = 65;
inline constexpr std::size_t kGroupIdSize = 20;
inline constexpr std::size_t kHeadSize = 69;
inline constexpr std::size_t kBodyMax = 1800;
}  // namespace msg_notice

// Full-status bitmap (frame 110): u32 first id; u32 last id; 1400 bytes of
// 2-bit values, four ids per byte, lowest bits first.
namespace status_bitmap {
inline constexpr std::size_t kBytes = 1400;
inline constexpr std::size_t kIds = 4 * kBytes;  // ids one bitmap covers
// Values are server statuses (1 online, 2 away): 0 no entry; 1 online on a
// computer; 2 away on a computer; 3 online on a phone. Nothing says offline.
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kOnComputer = 1;
inline constexpr std::uint8_t kAway = 2;
inline constexpr std::uint8_t kOnPhone = 3;
}

// Status change (frame 107): u16 count of each of four groups, then the
// groups' u32 ids; group 0 offline, 1 online and 2 away on a computer, 3
// online on a phone. The client takes at most 400 ids of one.
namespace status_change {
inline constexpr std::size_t kOfflineGroup = 0;
inline constexpr std::size_t kIdsMax = 400;
}

// Status request (182, frame type 105): u32 company id; u8 terminal; u32
// own id; u8 kind (1 common contacts, 2 one department, 3 listed
// employees); u16 n; u32[n] (the department id for kind 2). 12 + 4n bytes.
// The server answers with full-status bitmaps (frame 110), and names the
// offline ones in status changes (frame 107).
namespace status_request {
inline constexpr std::size_t kFixed = 12;
inline constexpr std::uint8_t kCommonContacts = 1;
inline constexpr std::uint8_t kDepartment = 2;
inline constexpr std::uint8_t kEmployees = 3;
}  // namespace status_request

// Key file text: modulus in bytes 0..9, exponent in 10..19, decimal.
inline constexpr std::size_t kKeyTextSize = 20;

// ---- Requests the peer serves (client to server) ----
//
// Stamp request (37, 41, 43, 117, 119, 121, 159): u32 own id; u32 company
// id; u8 terminal; u32 stamp. 13 bytes.
// Display configuration (211): u32 company; u32 own id; u8 terminal; u32
// stamp. 13 bytes.
// Robot sync (190): u32 company; u32 own id; u8 terminal; u8 0; u32 stamp.
// 14 bytes.
// Fixed-group sync (81): u32 own id; u32 stamp. 8 bytes.
// Offline count (85): u32 own id; u8 terminal. 5 bytes.
// Check (83): u32 serial. 4 bytes.
// Receipt (64): u32 own id; u64 message id; u32 net id. 16 bytes.
// Read notice (73): u32 own id; u32 sender; u64 origin id; u8 receipt flag;
// u32 time. 21 bytes.
// Company (33): u32 own id; u32 company id. 8 bytes.
// Employee information (45): u32 employee id; u32 request kind. 8 bytes.
// Own profile change (29): u32 own id; u8 field type; u8 n; n bytes.
// Sync type (106): u32 own id; u32 company; u8 terminal; u8 0; u8 depts
// wanted; u8 links wanted; u8 0; u32 dept stamp; u32 link stamp; u32 0.
// 25 bytes.
// User-data sync (175): u32 own id; u32 company; u8 terminal; u8 data type;
// u32 stamp. 14 bytes.
// User-data change (177): u32 own id; u32 0; u8 terminal; u8 data type; u8
// operation; u16 n (<= 400); u32[n]. 13 + 4n bytes.
// Group creation (47): u32 own id; char[20] group id; char[51] name; u32
// time; u16 n (<= 500); u32[n] members. 81 + 4n bytes.
// Group information (55) and quitting (89): u32 own id; char[20] group id.
// 24 bytes.
// Rename (51): u32 own id; char[20] group id; u8 what (0 the name); char[51]
// value; u32 time. 80 bytes.
// Member change (57): u32 own id; char[20] group id; u8 operation (0 add,
// else remove); u32 time; u16 n; u32[n]. 31 + 4n bytes.
namespace group {
inline constexpr std::size_t kModiGroup = 80;
inline constexpr std::size_t kModiMemberFixed = 31;
inline constexpr std::size_t kIdSize = 20;
inline constexpr std::size_t kNameSize = 51;
inline constexpr std::size_t kCreateFixed = 81;
inline constexpr std::size_t kInfoRequest = 24;
inline constexpr std::size_t kMembersMax = 500;
}  // namespace group

namespace request_size {
inline constexpr std::size_t kStamp = 13;
inline constexpr std::size_t kDeptShowConfig = 13;
inline constexpr std::size_t kRobotSync = 14;
inline constexpr std::size_t kRegularGroupSync = 8;
inline constexpr std::size_t kOfflineCount = 5;
inline constexpr std::size_t kCheckTime = 4;
inline constexpr std::size_t kMsgNoticeAck = 16;
inline constexpr std::size_t kMsgRead = 21;
inline constexpr std::size_t kCompInfo = 8;
inline constexpr std::size_t kEmployeeInfo = 8;
inline constexpr std::size_t kDataListType = 25;
inline constexpr std::size_t kRoamingSync = 14;
inline constexpr std::size_t kRoamingModiFixed = 13;
inline constexpr std::size_t kRoamingModiMax = 400;
}  // namespace request_size

// Message head of a send (61), 56 bytes before the body: 0 u32 sender; 4
// u32 receiver (0 for a group); 8 char[20] group id; 28 u64 message id; 36
// u8 conversation kind; 37 u8 message type; 38 u8 read-confirmation
// (private) flag; 39 u8 receipt byte (0, 1, or 2 for the "n|receiver"
// conversation kind); 40 u64 extra id; 48 u32 time; 52 u8; 53 u8; 54 u16
// body length n (<= 1800); 56 body.
namespace send_msg {
inline constexpr std::size_t kHeadSize = 56;
inline constexpr std::size_t kGroupIdSize = 20;
inline constexpr std::size_t kBodyMax = 1800;
inline constexpr std::size_t kTextPrefix = 10;  // zero bytes before text, image-text and wiki bodies
inline constexpr std::uint8_t kTypeText = 0;
inline constexpr std::uint8_t kTypeRecall = 50;  // body: 10 zero bytes and kRecallText; extra id: the recalled message
inline constexpr char kRecallText[] = "recall msg";
inline constexpr std::uint8_t kTypeImageText = 52;
inline constexpr std::uint8_t kTypeWiki = 53;
}  // namespace send_msg

// Message id: counter in bits 0..7, adjusted time in 8..36, user id mod
// 2^24 in 37..60, terminal type in 61..63.
namespace msg_id {
inline constexpr int kUserShift = 37;
inline constexpr std::uint64_t kUserMask = (1u << 24) - 1;
inline constexpr int kTerminalShift = 61;
}  // namespace msg_id

// ---- Answers the peer builds (server to client) ----
//
// Send answer (62): s32 result; u64 message id.
// Read-notice answer (74): u32 result; u32; u32 sender; u64 origin id.
// Read notice (75): u32 reader; u32 sender; u64 message id; u8; u32 time.
// Fixed-group count (82): u32; u16 groups to come.
// Check answer (84): u32 serial; u32 server time.
// Offline count (86): u32 count.
// Group creation answer (48) and notice (49): s32 result (notice: u32
// creator); char[20] group id; char[51] name; u32 time; u16 n; u32[n].
// Group information (56): s32 result; u32 creator; char[20] group id;
// char[51] name; char[51]; u32 time; u16 n; u32[n].
// Rename answer (52): s32 result; char[20] group id; s8 what; char[51]
// value; u32 time. Rename notice (53): char[20] group id; u8 what;
// char[51] value; u32 operator; u32 time.
// Member change answer (58) and notice (59): s32 result (notice: u32
// operator); char[20] group id; u8 operation; u32 time; u16 n; u32[n].
// Quit answer (90): s16 result; char[20] group id. Quit notice (91): u32
// the member who left; u32 0; char[20] group id.
// Profile change answer (30): s32 result. Profile notice (95): u32 user;
// s8 field type; s8; char[50] value.
// Company (34): s32 result; u32 id; char[10]; char[50] name; char[50]; u32;
// u32.
// Employee information (46): s32 result; s32 request mode; u32; char[1904]
// one employee record (no end digits).
// Read sync (187): u32; u8; u16 n; n x 25 bytes.
// Broadcast (71): u32 sender; u32 receiver; u64 message id; u32 send time;
// u8; u8 type; u64; char[300] title; u16 length (10 lead bytes, the text
// and 1); char[1000] message (10 zero bytes, then the text).
namespace answer {
inline constexpr std::size_t kReadSyncEntry = 25;
inline constexpr std::size_t kBroadcastTitleSize = 300;
inline constexpr std::size_t kBroadcastTextSize = 1000;
inline constexpr std::size_t kBroadcastLead = 10;
inline constexpr std::size_t kCompCodeSize = 10;
inline constexpr std::size_t kCompNameSize = 50;
inline constexpr std::size_t kProfileValueSize = 50;
}  // namespace answer

// Paged list answers. Departments, changed employees and links (38, 42,
// 44): u16 0; s8 0; s32 result; u16 pages still to come; u16 records in
// this page; char[1904] area. Ranks, professions, areas (118, 120, 122)
// and logo stamps (160): u16 0; s32 result; u16 to come; u16 records;
// char[1904] area. Display configuration (212): u16 0; u32 user id; u8;
// u8 has-update; u32 new stamp; u8 default shown; u16 to come; u16
// records; char[1904] area.
//
// The area starts with 4 ASCII digits, the end offset of its used part
// counted from the area's start; records start at offset 4.
namespace list_area {
inline constexpr std::size_t kSize = 1904;
inline constexpr std::size_t kDigits = 4;
}  // namespace list_area

// Sync-type answer (107), 387 bytes: u16; s32 result; u8 file kind of
// departments; u8 of links; u8 third; u8 sync type of departments (0 file,
// 1 packets); u8 of links; u8 third; u8[100] department URL; u8[21] its
// password; u8[100] links URL; u8[21] password; u8[100]; u8[21]; u32
// department file stamp; u32 links file stamp; u32.
namespace data_list_type {
inline constexpr std::size_t kUrlSize = 100;
inline constexpr std::size_t kPasswordSize = 21;
inline constexpr std::size_t kSize = 387;
}  // namespace data_list_type

// Fixed groups. Creation notice, paged (188): u32 creator; char[20] group
// id; char[50] name; char[50]; u32 time; u16; u16; u16 total members; u16
// members in this packet n (<= 300); n x (u32 employee id, u8 flags, bit 0
// administrator). Deletion notice (137): u32; u32; char[20] group id.
namespace regular_group {
inline constexpr std::size_t kGroupIdSize = 20;
inline constexpr std::size_t kNameSize = 50;
inline constexpr std::size_t kPageMax = 300;
}  // namespace regular_group

// Robot answer (191): u32; u32; u8; u8; u32; u16; u16; u16 count n (<= 6);
// n x (u32 id, u32 attribute, u8 type, char[300] greeting).
namespace robot_sync {
inline constexpr std::size_t kGreetingSize = 300;
inline constexpr std::size_t kMax = 6;
}  // namespace robot_sync

// User data. Sync answer (176): u32; u8; u8; u16 n (<= 400); u32[n].
// Change answer (178): s32 result; u32; u8; u32; u8 data type; u8; list.
// Change notice (179): u32; u8; u32; u8 data type; u8; list. The list is,
// for data types 1 and 3, four u16 counts and then the u32 ids of the four
// groups; for type 2 a u16 count and the u32 ids.
namespace roaming {
inline constexpr std::size_t kSyncMax = 400;
}  // namespace roaming

}  // namespace testpeer
