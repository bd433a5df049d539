// The access-server exchange: one plain request and one plain answer on a
// TCP connection of their own, no transport frame.
//
// Request on the wire:
//
//   +-------+----------------------+--------------------------------------+
//   | "req" | packet header (8)    | body (26 + L1 + L2)                  |
//   +-------+----------------------+--------------------------------------+
//   0       3                      11
//   header: length = body + 8, command 9, sequence 0 (network order)
//   body:   0 u8 request byte; 1 char[20] version; 21 u8 terminal type;
//           22 u8 L1, L1 bytes account; u8 L2, L2 bytes second text;
//           u16 value
//
// Answer on the wire: an 8-byte packet header whose u16 length counts the
// whole answer, then the compact body:
//   u8 result; u8 L1, L1 bytes result text; u16 overload wait;
//   u8 L2, L2 bytes IM host; u16 IM port; u8 update flag; u16; u8;
//   char[20] newest version; u8 L3, L3 bytes update address;
//   u8 L4, L4 bytes update description address
//
// Answer record `tagLOGINACCESSACK` (862 bytes, numbers in host order; a
// tagLVn is a u8 length and char[n]):
//
//   0 s8 result | 1 tagLV255 result text | 257 s16 overload wait |
//   259 tagLV64 IM host | 324 u16 IM port | 326 s8 update flag |
//   327 u16 | 329 s8 | 330 char[20] newest version |
//   350 tagLV255 update address | 606 tagLV255 update description address
#pragma once

#include <cstddef>
#include <cstdint>

namespace agent {

inline constexpr char kAccessRequestMagic[] = "req";
inline constexpr std::size_t kAccessRequestMagicSize = 3;
inline constexpr std::size_t kAccessVersionSize = 20;
inline constexpr std::size_t kAccessAccountMax = 32;
inline constexpr std::size_t kAccessSecondTextMax = 64;
inline constexpr std::size_t kAccessRequestFixedBody = 26;
inline constexpr std::size_t kAccessRequestMax =
    kAccessRequestMagicSize + 8 + kAccessRequestFixedBody + kAccessAccountMax + kAccessSecondTextMax;

// Largest answer accepted (its header included).
inline constexpr std::size_t kAccessAnswerMax = 2500;

inline constexpr std::size_t kAccessAckSize = 862;
inline constexpr std::size_t kAccessResultOffset = 0;
inline constexpr std::size_t kAccessResultTextOffset = 1;
inline constexpr std::size_t kAccessResultTextMax = 255;
inline constexpr std::size_t kAccessOverloadWaitOffset = 257;
inline constexpr std::size_t kAccessImHostOffset = 259;
inline constexpr std::size_t kAccessImHostMax = 64;
inline constexpr std::size_t kAccessImPortOffset = 324;
inline constexpr std::size_t kAccessUpdateFlagOffset = 326;
inline constexpr std::size_t kAccessField327Offset = 327;
inline constexpr std::size_t kAccessField329Offset = 329;
inline constexpr std::size_t kAccessNewestVersionOffset = 330;
inline constexpr std::size_t kAccessUpdateUrlOffset = 350;
inline constexpr std::size_t kAccessUpdateUrlMax = 255;
inline constexpr std::size_t kAccessUpdateTipUrlOffset = 606;
inline constexpr std::size_t kAccessUpdateTipUrlMax = 255;

// Access results the client acts on.
inline constexpr std::uint8_t kAccessResultOk = 0;
inline constexpr std::uint8_t kAccessResultOverloaded = 2;
inline constexpr std::uint8_t kAccessResultNoAccount = 4;

// Update flags of the answer.
inline constexpr std::int8_t kUpdateNone = 0;
inline constexpr std::int8_t kUpdateForced = 1;
inline constexpr std::int8_t kUpdateOptional = 3;

}  // namespace agent
