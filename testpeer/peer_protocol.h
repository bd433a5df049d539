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
inline constexpr std::uint16_t kSendMsg = 61;
inline constexpr std::uint16_t kMsgNotice = 63;
inline constexpr std::uint16_t kKickNotice = 184;
inline constexpr std::uint16_t kForbidNotice = 185;
}  // namespace cmd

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
inline constexpr std::size_t kGroupIdSize = 20;
inline constexpr std::size_t kHeadSize = 69;
inline constexpr std::size_t kBodyMax = 1800;
}  // namespace msg_notice

// Full-status bitmap (frame 110): u32 first id; u32 last id; 1400 bytes of
// 2-bit values, four ids per byte, lowest bits first.
namespace status_bitmap {
inline constexpr std::size_t kBytes = 1400;
}

// Key file text: modulus in bytes 0..9, exponent in 10..19, decimal.
inline constexpr std::size_t kKeyTextSize = 20;

}  // namespace testpeer
