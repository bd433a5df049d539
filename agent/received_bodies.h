// Received packets turned into host records (packet.h): the body of every
// command the client receives is copied behind its command id and its
// multi-byte fields are turned to host order; a few bodies are expanded into
// fixed host layouts. Counts read from the wire are clamped to their array's
// capacity and to the bytes received, and rewritten with the clamped value,
// so the host never reads past what arrived or past its record.
//
// Expanded host layouts (offsets within the record body):
//
//   login answer (22), 1178 bytes: 0 u8 result; 1 tagLV255 message;
//     257 tagLV255 token; 513 tagLV128 name; 642 tagLV128 English name;
//     771.. the 407 fixed bytes (the u16 at 965 stays in network order).
//     tagLVn = u8 length + char[n]; on the wire only length + bytes.
//
//   status list (25), 2404 bytes: 0 u32 count; 4 up to 400 entries of
//     {u32 user id, u8 status, u8 login type}.
//
//   special list answer (131), 2113 bytes: 0 s32; 4 u32; 8 u16 a; 10 u16 b;
//     12 100 x {u32 id, u8, u8, u8}; 712 100 x {u32, u32, u32, u8, u8}; 2112 u8.
//   special list notice (132), 2117 bytes: 0 u64; 8 u32; 12 u16 a; 14 u16 b;
//     16 the special list; 716 the white list; 2116 u8.
//     On the wire both lists hold a and b entries back to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "agent/packet.h"
#include "agent/result_codes.h"

namespace agent {

inline constexpr std::size_t kLoginAckSize = 1178;
inline constexpr std::size_t kLoginAckFixedOffset = 771;
inline constexpr std::size_t kLoginAckFixedSize = kLoginAckSize - kLoginAckFixedOffset;  // 407
inline constexpr std::size_t kLoginAckNetworkOrderField = 965;

// Text bytes a message notice (63) can carry behind its 69-byte head.
inline constexpr std::size_t kMsgNoticeTextMax = 1800;

inline constexpr std::size_t kStatusEntrySize = 6;
inline constexpr std::size_t kStatusEntriesMax = 400;
inline constexpr std::size_t kStatusListSize = 4 + kStatusEntriesMax * kStatusEntrySize;  // 2404
inline constexpr std::size_t kStatusBitmapBytes = 1400;

inline constexpr std::size_t kSpecialEntrySize = 7;
inline constexpr std::size_t kWhiteEntrySize = 14;
inline constexpr std::size_t kSpecialListMax = 100;
inline constexpr std::size_t kSpecialListAckSize = 2113;
inline constexpr std::size_t kModiSpecialListNoticeSize = 2117;

// A packet of command 200 whose first body byte is 101 is delivered with this body size.
inline constexpr std::size_t kProtocolDataBodySize = 1650 - 8;

// Receives the records made from one packet (several for a status bitmap).
class HostRecordSink {
 public:
  virtual ~HostRecordSink() = default;
  virtual void put(const HostRecord& record) = 0;
};

struct ConvertOutcome {
  // kAgentOk; kAgentFrameTooLong for a packet over 2500 bytes; kAgentBadFrame
  // for a body that breaks its layout (a login answer whose strings run past
  // the body). Either failure closes the connection.
  AgentCode code = kAgentOk;
  // Records handed to the sink (0: the packet was dropped: shorter than 9
  // bytes, an unknown command, or a status bitmap with no entry).
  unsigned records = 0;
  bool unknownCommand = false;
  // A message notice (63) or recall notice (198) that counts towards the
  // receive thread's notice counter (group flag not rewritten from 3 or 4).
  bool countsAsNotice = false;
};

// Converts one decoded packet (network-order header and body, as
// AgentDecodeFrame left it) into host records. `ownUserId` is the handle's
// user id (a department display answer for another user is cleared).
// `scratch` is the caller's record area, reused for every record.
ConvertOutcome convertReceivedPacket(std::span<const std::uint8_t> packet, std::uint32_t ownUserId,
                                     HostRecord& scratch, HostRecordSink& sink);

// Expands the compact login answer body into its 1178-byte host form in
// `out` (not yet converted). kAgentBadFrame when a string runs past `wire`.
AgentCode AgentUnpackLoginAck(std::span<const std::uint8_t> wire, std::span<std::uint8_t> out);

// Expands four u16 group counts followed by the groups' u32 user ids into a
// status list (layout above) of at most 400 entries in `out`; when
// `networkOrder` is set the counts and ids are read from network order,
// otherwise from host order. Ids past the end of `source` are not read.
AgentCode CLIENT_UnpackUserStatusList(bool networkOrder, std::span<const std::uint8_t> source,
                                      std::span<std::uint8_t> out);

}  // namespace agent
