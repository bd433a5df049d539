#include "agent/frame.h"

#include <algorithm>
#include <cstring>

#include "agent/commands.h"
#include "agent/key_file.h"
#include "agent/wire.h"

namespace agent {
namespace {

bool isEncipheredSendType(std::uint8_t type) {
  return type == CMD_ENCRYPT_SEND_DATA_REQ || type == CMD_PROTOCOL_SEND_OR_RECV_DATA_ENCRYPT;
}

bool isClearSendType(std::uint8_t type) {
  return type == CMD_SEND_OR_RECV_DATA || type == CMD_PROTOCOL_SEND_OR_RECV_DATA;
}

void writeFrameHeader(std::span<std::uint8_t> out, std::uint8_t type, std::size_t size) {
  out[kFrameTypeOffset] = type;
  storeBe32(out.data() + kFrameLengthOffset, static_cast<std::uint32_t>(size));
}

// A bare body wrapped into a packet of `command` (header in network order).
SizeResult wrapBody(std::uint16_t command, std::span<const std::uint8_t> body, PacketArea& packet) {
  if (body.size() > kMaxPacketBody) return SizeResult::fail(kAgentBadFrame);
  const std::size_t length = kPacketHeaderSize + body.size();
  writePacketHeader(packet, PacketHeader{static_cast<std::uint16_t>(length), command, 0});
  if (!body.empty()) std::memcpy(packet.data() + kPacketHeaderSize, body.data(), body.size());
  return SizeResult::of(length);
}

SizeResult applyKeyUpdate(AgentCipher& cipher, std::span<const std::uint8_t> payload) {
  if (payload.size() < kKeyFileSize) return SizeResult::fail(kAgentKeyNotWritten);
  const auto content = payload.first(kKeyFileSize);
  const KeyFileText text = parseKeyFileText(content);
  if (!isUsableKeyUpdate(text)) return SizeResult::fail(kAgentKeyNotWritten);
  if (!writeKeyFileAtomically(cipher.keyFilePath(), content)) return SizeResult::fail(kAgentKeyNotWritten);
  cipher.setKeyNumbers(text.numbers);
  return SizeResult::fail(kAgentKeyReplaced);
}

}  // namespace

std::size_t frameSizeFor(std::uint8_t type, std::size_t packetLength) {
  if (type == CMD_RSA_ENCRYPT_SEND_DATA_REQ) {
    return kFrameHeaderSize + kEncipheredKeySize + aesStreamSize(packetLength);
  }
  if (isEncipheredSendType(type)) return kFrameHeaderSize + aesStreamSize(packetLength);
  if (isClearSendType(type)) return kFrameHeaderSize + packetLength;
  return 0;
}

SizeResult encodeFrame(const AgentCipher& cipher, std::uint8_t type, std::span<const std::uint8_t> packet,
                       std::span<std::uint8_t> out) {
  if (packet.size() > kMaxSendPacket) return SizeResult::fail(kAgentBadArgument);
  const std::size_t size = frameSizeFor(type, packet.size());
  if (size == 0 || out.size() < size) return SizeResult::fail(kAgentBadArgument);

  std::size_t at = kFrameHeaderSize;
  if (type == CMD_RSA_ENCRYPT_SEND_DATA_REQ) {
    cipher.writeEncipheredKey(out.subspan(at).first<kEncipheredKeySize>());
    at += kEncipheredKeySize;
  }
  if (isClearSendType(type)) {
    if (!packet.empty()) std::memcpy(out.data() + at, packet.data(), packet.size());
  } else {
    const SizeResult stream = cipher.encryptStream(packet, out.subspan(at));
    if (!stream.ok()) return stream;
  }
  writeFrameHeader(out, type, size);
  return SizeResult::of(size);
}

SizeResult AgentDecodeFrame(AgentCipher& cipher, std::span<const std::uint8_t> frame, PacketArea& packet) {
  if (frame.size() < kFrameHeaderSize || frame.size() > UINT32_MAX ||
      loadBe32(frame.data() + kFrameLengthOffset) != frame.size()) {
    return SizeResult::fail(kAgentBadFrame);
  }
  packet.fill(0);
  const std::uint8_t type = frame[kFrameTypeOffset];
  const auto payload = frame.subspan(kFrameHeaderSize);
  switch (type) {
    case CMD_UPDATE_RSA_KEY:
      return applyKeyUpdate(cipher, payload);
    case kFrameEncryptedPacket:
    case kFrameEncryptedPacketAlt: {
      const SizeResult clear = aesStreamClearLength(payload);
      if (!clear.ok() || clear.size > kPacketArea) return SizeResult::fail(kAgentBadFrame);
      return cipher.decryptStream(payload, packet);
    }
    case CMD_SEND_OR_RECV_DATA:
      if (payload.size() > kPacketArea) return SizeResult::fail(kAgentBadFrame);
      if (!payload.empty()) std::memcpy(packet.data(), payload.data(), payload.size());
      return SizeResult::of(payload.size());
    case kFrameStatusChange:
      return wrapBody(CMD_USERSTATUSNOTICE, payload, packet);
    case kFrameFullStatus:
      return wrapBody(CMD_GETUSERSTATUSACK, payload, packet);
    case CMD_PROTOCOL_SEND_OR_RECV_DATA:
      return wrapBody(CMD_PROTOCOL_DATA, payload, packet);
    case CMD_PROTOCOL_SEND_OR_RECV_DATA_ENCRYPT: {
      const SizeResult clear = aesStreamClearLength(payload);
      if (!clear.ok() || clear.size > kMaxPacketBody) return SizeResult::fail(kAgentBadFrame);
      const auto body = std::span<std::uint8_t>(packet).subspan(kPacketHeaderSize);
      const SizeResult got = cipher.decryptStream(payload, body);
      if (!got.ok()) return got;
      const std::size_t length = kPacketHeaderSize + got.size;
      writePacketHeader(packet, PacketHeader{static_cast<std::uint16_t>(length), CMD_PROTOCOL_DATA, 0});
      return SizeResult::of(length);
    }
    default:
      return SizeResult::of(0);
  }
}

}  // namespace agent
