// On-disk format of an enciphered database file.
//
// A key of any length is first padded to 16 bytes, then folded into one key
// byte; every byte of the file is XORed with that byte. Nothing else changes:
// the file has the plain file's size and page layout, no bytes are reserved
// at the end of pages, and page 1 is enciphered together with its 100-byte
// header, so a keyed file never begins with kPlainHeader.
//
//   padded key (16 bytes)
//   +--------------------------+-----------------------------+
//   | key[0 .. min(len,16))    | fill character ... (to 16)  |
//   +--------------------------+-----------------------------+
//
//   S = 16 + sum(padded[i] as signed 8-bit)      (32-bit arithmetic)
//   while (uint32)S >= 256: S = (S >> 8) + (S & 0xFF)
//   key byte = S & 0xFF
//
//   file byte i = plain byte i XOR key byte      (for every i)
//
// A key byte of 0 leaves the file as it is. The fill character is one byte,
// the same for every database and every build (a build setting, see
// foundation/secrets.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace store::codec_format {

inline constexpr std::size_t kPaddedKeyLength = 16;
// Added to the byte sum before folding.
inline constexpr std::int32_t kKeySumBias = 16;
// The first 16 bytes of every plain SQLite file ("SQLite format 3" and NUL).
inline constexpr std::string_view kPlainHeader{"SQLite format 3\0", 16};
inline constexpr std::size_t kPlainHeaderLength = 16;

using PaddedKey = std::array<std::uint8_t, kPaddedKeyLength>;

}  // namespace store::codec_format
