// The 64-bit message id the client gives every message it sends.
//
//   63    61 60                  37 36                          8 7       0
//   +-------+----------------------+-----------------------------+---------+
//   |terminal| user id mod 2^24    | (time + 235512736) mod 2^29 | counter |
//   +-------+----------------------+-----------------------------+---------+
//
// The counter is advanced before use, modulo 250, so the first id of the
// process carries 1 and the counter runs 1..249, 0, 1, ...
#pragma once

#include <cstdint>

namespace agent {

inline constexpr unsigned kMsgIdCounterShift = 0;
inline constexpr unsigned kMsgIdCounterModulus = 250;
inline constexpr unsigned kMsgIdTimeShift = 8;
inline constexpr unsigned kMsgIdTimeBits = 29;
inline constexpr std::uint64_t kMsgIdTimeOffset = 235512736;
inline constexpr unsigned kMsgIdUserShift = 37;
inline constexpr unsigned kMsgIdUserBits = 24;
inline constexpr unsigned kMsgIdTerminalShift = 61;
inline constexpr unsigned kMsgIdTerminalBits = 3;

// Packs the four fields; each is reduced to its width first.
std::uint64_t composeMessageId(std::uint32_t counter, std::uint32_t serverTime, std::uint32_t userId,
                               std::uint32_t terminalType);

// A new id for `userId` at the server-adjusted `serverTime` (seconds). The
// process-wide counter is advanced under a lock, so ids made on several
// threads in the same second stay distinct (up to 250 per second).
std::uint64_t CLIENT_GetNewMsgId(std::uint32_t userId, std::uint32_t terminalType, std::uint32_t serverTime);

}  // namespace agent
