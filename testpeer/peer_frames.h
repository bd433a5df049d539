// Transport frames and packets as the servers see them (layouts in
// peer_protocol.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "testpeer/peer_bytes.h"

namespace testpeer {

struct Frame {
  std::uint8_t type = 0;
  Bytes payload;
};

// Collects bytes from a stream and hands out whole frames.
class FrameCollector {
 public:
  // Frames longer than this are a protocol error.
  explicit FrameCollector(std::size_t maxFrame = 65536) : maxFrame_(maxFrame) {}
  void add(std::span<const std::uint8_t> bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }
  // The next whole frame; nothing while incomplete. A length field below 5
  // or above the maximum sets error() and yields nothing from then on.
  std::optional<Frame> next();
  const std::string& error() const { return error_; }
  std::size_t buffered() const { return buffer_.size(); }

 private:
  std::size_t maxFrame_;
  Bytes buffer_;
  std::string error_;
};

Bytes makeFrame(std::uint8_t type, std::span<const std::uint8_t> payload);

struct Packet {
  std::uint16_t length = 0;
  std::uint16_t command = 0;
  std::uint32_t sequence = 0;
  Bytes body;  // the bytes after the header, as many as arrived
};

// One packet to send: its command and body, in a frame of `frameType`
// (100 and 102 AES-enciphered with the connection's session key).
struct Reply {
  std::uint16_t command = 0;
  Bytes body;
  std::uint8_t frameType = 100;
};

Bytes makePacket(std::uint16_t command, std::uint32_t sequence, std::span<const std::uint8_t> body);
// Header and body of `bytes`; nothing when fewer than 8 bytes.
std::optional<Packet> readPacket(std::span<const std::uint8_t> bytes);

}  // namespace testpeer
