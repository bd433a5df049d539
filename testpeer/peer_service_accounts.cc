/*
 * Builds a push body by padding with zeros up to each field's offset, reads the two ids back out
 * of one, and sends one to a user. Writer and reader share the offset constants, so both follow
 * when a field moves.
 */
#include "testpeer/peer_service_accounts.h"

namespace testpeer {

namespace {
constexpr std::size_t kPushNetId = 12;
constexpr std::size_t kPushMsgId = 20;
constexpr std::size_t kPushOffline = 32;
constexpr std::size_t kPushText = 37;
constexpr std::size_t kPushTextCapacity = 1800;
}  // namespace

Bytes serviceAccountPushBody(std::uint32_t netId, std::uint64_t msgId, std::string_view json,
                             std::uint16_t offlineTotal) {
  Out out;
  out.zeros(kPushNetId).u32(netId).zeros(kPushMsgId - kPushNetId - 4).u64(msgId);
  // 28 bytes are written by now, so 4 zeros bring the flag to 32; 2 more after the total bring the
  // text to 37.
  out.zeros(kPushOffline - out.size());
  out.u8(offlineTotal != 0 ? 1 : 0).u16(offlineTotal);
  out.zeros(kPushText - out.size());
  // One zero byte at least ends the text.
  out.field(json.substr(0, kPushTextCapacity - 1), kPushTextCapacity);
  return out.take();
}

std::optional<std::pair<std::uint64_t, std::uint32_t>> serviceAccountPushIds(std::span<const std::uint8_t> body) {
  if (body.size() < kPushText) return std::nullopt;
  In net(body.subspan(kPushNetId));
  In msg(body.subspan(kPushMsgId));
  const auto netId = static_cast<std::uint32_t>(net.u32());
  return std::pair{msg.u64(), netId};
}

void sendServiceAccountMessage(ImServer& im, std::uint32_t userId, std::uint64_t msgId, std::string_view json) {
  // The net id is the low 32 bits of the message id: 0x100000005 goes out with net id 5.
  im.sendPacketTo(userId, kServiceAccountPush, serviceAccountPushBody(static_cast<std::uint32_t>(msgId), msgId, json));
}

}  // namespace testpeer
