#include "testpeer/peer_frames.h"

#include "testpeer/peer_protocol.h"

namespace testpeer {

std::optional<Frame> FrameCollector::next() {
  if (!error_.empty() || buffer_.size() < frame::kHeaderSize) return std::nullopt;
  In in(buffer_);
  const std::uint8_t type = static_cast<std::uint8_t>(in.u8());
  const std::uint64_t length = in.u32();
  if (length < frame::kHeaderSize || length > maxFrame_) {
    error_ = "frame length " + std::to_string(length);
    return std::nullopt;
  }
  if (buffer_.size() < length) return std::nullopt;
  Frame f;
  f.type = type;
  f.payload.assign(buffer_.begin() + frame::kHeaderSize, buffer_.begin() + static_cast<std::ptrdiff_t>(length));
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
  return f;
}

Bytes makeFrame(std::uint8_t type, std::span<const std::uint8_t> payload) {
  return Out().u8(type).u32(frame::kHeaderSize + payload.size()).raw(payload).take();
}

Bytes makePacket(std::uint16_t command, std::uint32_t sequence, std::span<const std::uint8_t> body) {
  return Out().u16(kPacketHeaderSize + body.size()).u16(command).u32(sequence).raw(body).take();
}

std::optional<Packet> readPacket(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kPacketHeaderSize) return std::nullopt;
  In in(bytes);
  Packet p;
  p.length = static_cast<std::uint16_t>(in.u16());
  p.command = static_cast<std::uint16_t>(in.u16());
  p.sequence = static_cast<std::uint32_t>(in.u32());
  p.body.assign(bytes.begin() + kPacketHeaderSize, bytes.end());
  return p;
}

}  // namespace testpeer
