#include "agent/access_ack.h"

#include <algorithm>
#include <cstring>

#include "agent/commands.h"
#include "agent/packet.h"
#include "agent/wire.h"

namespace agent {
namespace {

std::string lvText(const std::array<std::uint8_t, kAccessAckSize>& b, std::size_t at, std::size_t max) {
  const std::size_t n = std::min<std::size_t>(b[at], max);
  return std::string(reinterpret_cast<const char*>(b.data() + at + 1), n);
}

std::string fixedText(const std::array<std::uint8_t, kAccessAckSize>& b, std::size_t at, std::size_t n) {
  const auto* p = reinterpret_cast<const char*>(b.data() + at);
  return std::string(p, strnlen(p, n));
}

// Copies a compact string into its tagLV field of `max` bytes, keeping at
// most `max` bytes (the u8 length may announce up to 255).
bool expandLv(BodyReader& r, std::uint8_t* dst, std::size_t max) {
  const std::uint8_t len = r.u8();
  const auto text = r.take(len);
  if (r.failed()) return false;
  const std::size_t kept = std::min<std::size_t>(len, max);
  dst[0] = static_cast<std::uint8_t>(kept);
  if (kept != 0) std::memcpy(dst + 1, text.data(), kept);
  return true;
}

}  // namespace

SizeResult AgentPackAccessRequest(const AccessRequest& r, std::span<std::uint8_t> out) {
  if (r.version.size() > kAccessVersionSize || r.account.size() > kAccessAccountMax ||
      r.secondText.size() > kAccessSecondTextMax) {
    return SizeResult::fail(kAgentBadArgument);
  }
  const std::size_t body = kAccessRequestFixedBody + r.account.size() + r.secondText.size();
  const std::size_t total = kAccessRequestMagicSize + kPacketHeaderSize + body;
  if (out.size() < total) return SizeResult::fail(kAgentBadArgument);
  std::memcpy(out.data(), kAccessRequestMagic, kAccessRequestMagicSize);
  writePacketHeader(out.subspan(kAccessRequestMagicSize),
                    PacketHeader{static_cast<std::uint16_t>(body + kPacketHeaderSize), CMD_LOGINACCESS, 0});
  BodyWriter w(out.subspan(kAccessRequestMagicSize + kPacketHeaderSize, body));
  w.u8(r.requestByte);
  w.fixedText(r.version, kAccessVersionSize);
  w.u8(r.terminalType);
  w.u8(static_cast<std::uint8_t>(r.account.size()));
  w.text(r.account);
  w.u8(static_cast<std::uint8_t>(r.secondText.size()));
  w.text(r.secondText);
  w.u16(r.value);
  if (w.overflowed() || w.size() != body) return SizeResult::fail(kAgentBadArgument);
  return SizeResult::of(total);
}

std::int8_t AccessAckRecord::result() const { return static_cast<std::int8_t>(bytes[kAccessResultOffset]); }
std::string AccessAckRecord::resultText() const {
  return lvText(bytes, kAccessResultTextOffset, kAccessResultTextMax);
}
std::int16_t AccessAckRecord::overloadWait() const {
  return loadHost<std::int16_t>(bytes.data() + kAccessOverloadWaitOffset);
}
std::string AccessAckRecord::imHost() const { return lvText(bytes, kAccessImHostOffset, kAccessImHostMax); }
std::uint16_t AccessAckRecord::imPort() const { return loadHost<std::uint16_t>(bytes.data() + kAccessImPortOffset); }
std::int8_t AccessAckRecord::updateFlag() const { return static_cast<std::int8_t>(bytes[kAccessUpdateFlagOffset]); }
std::string AccessAckRecord::newestVersion() const {
  return fixedText(bytes, kAccessNewestVersionOffset, kAccessVersionSize);
}
std::string AccessAckRecord::updateUrl() const { return lvText(bytes, kAccessUpdateUrlOffset, kAccessUpdateUrlMax); }
std::string AccessAckRecord::updateTipUrl() const {
  return lvText(bytes, kAccessUpdateTipUrlOffset, kAccessUpdateTipUrlMax);
}

AgentCode AgentUnpackAccessAck(std::span<const std::uint8_t> answer, AccessAckRecord& out) {
  out.bytes.fill(0);
  if (answer.size() < kPacketHeaderSize) return kAgentBadFrame;
  BodyReader r(answer.subspan(kPacketHeaderSize));
  std::uint8_t* b = out.bytes.data();
  b[kAccessResultOffset] = r.u8();
  bool ok = expandLv(r, b + kAccessResultTextOffset, kAccessResultTextMax);
  storeHost(b + kAccessOverloadWaitOffset, r.u16());
  ok = ok && expandLv(r, b + kAccessImHostOffset, kAccessImHostMax);
  storeHost(b + kAccessImPortOffset, r.u16());
  b[kAccessUpdateFlagOffset] = r.u8();
  storeHost(b + kAccessField327Offset, r.u16());
  b[kAccessField329Offset] = r.u8();
  const auto version = r.take(kAccessVersionSize);
  if (!version.empty()) std::memcpy(b + kAccessNewestVersionOffset, version.data(), version.size());
  ok = ok && expandLv(r, b + kAccessUpdateUrlOffset, kAccessUpdateUrlMax);
  ok = ok && expandLv(r, b + kAccessUpdateTipUrlOffset, kAccessUpdateTipUrlMax);
  if (!ok || r.failed()) {
    out.bytes.fill(0);
    return kAgentBadFrame;
  }
  return kAgentOk;
}

AgentCode accessResultCode(std::uint8_t result) {
  constexpr AgentCode base = 0xE0030000;
  if (result == 0) return kAgentOk;
  if (result == kAccessResultNoAccount) return kAgentUnknownAccount;
  if (result <= 17) return base + result;
  if (result <= 19) return kAgentAccessOther;
  if (result <= 41) return base + result - 2;
  if (result <= 59) return kAgentAccessOther;
  if (result <= 70) return base + result - 20;
  return kAgentAccessOther;
}

bool isAccessResultCode(AgentCode code) {
  return code == kAgentAccessOther || (code >= 0xE0030001 && code <= kAgentUnknownAccount);
}

}  // namespace agent
