// What the client reads of a movie file without a codec: its duration from
// the MP4 (ISO base media) "mvhd" box.
//
// Box layout (all integers big-endian):
//   size:u32 type:char[4] [largesize:u64 when size == 1] payload
//   size 0 means "to the end of the enclosing box".
// The movie header sits in "moov":
//   "mvhd" version:u8 flags:u24
//     version 0: creation:u32 modification:u32 timescale:u32 duration:u32
//     version 1: creation:u64 modification:u64 timescale:u32 duration:u64
//   duration is in timescale units; all ones means "unknown".
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::media {

inline constexpr std::size_t kBoxHeaderSize = 8;
inline constexpr std::size_t kLargeSizeFieldSize = 8;
inline constexpr std::size_t kFullBoxHeaderSize = 4;  // version + flags
inline constexpr std::size_t kMvhdV0TimesSize = 8;    // creation + modification
inline constexpr std::size_t kMvhdV1TimesSize = 16;

// Seconds (duration ÷ time scale) read from the first "moov"/"mvhd" box; 0
// when the bytes hold no readable header, the time scale is 0 or the
// duration is unknown.
double movieDurationFromBytes(std::span<const std::uint8_t> bytes);
// The same for a file; 0 when it cannot be read.
double movieDuration(const std::string& path);

}  // namespace platform::media
