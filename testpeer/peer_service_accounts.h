// Service-account pushes (command 101) as the IM server sends them: the JSON
// text of one message in the notice's fixed layout (network order on the
// wire, as the other notices).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "testpeer/im_server.h"
#include "testpeer/peer_bytes.h"

namespace testpeer {

inline constexpr std::uint16_t kServiceAccountPush = 101;

// 12 u32 net id; 20 u64 message id; 32 u8 offline flag; 33 u16 offline
// total; 37 char[1800] the text (cut to fit, zero-padded). A non-zero
// `offlineTotal` marks it an offline message of a phase of that many.
Bytes serviceAccountPushBody(std::uint32_t netId, std::uint64_t msgId, std::string_view json,
                             std::uint16_t offlineTotal = 0);
// (message id, net id) of a push body; none when it is too short.
std::optional<std::pair<std::uint64_t, std::uint32_t>> serviceAccountPushIds(std::span<const std::uint8_t> body);

// Sends one pushed service-account message to `userId`'s sessions; its
// acknowledgement is expected like a hand-made notice's.
void sendServiceAccountMessage(ImServer& im, std::uint32_t userId, std::uint64_t msgId, std::string_view json);

}  // namespace testpeer
