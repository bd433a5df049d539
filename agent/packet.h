// Packets: the 8-byte header (layout in frame_format.h), the process-wide
// sequence counter of outgoing packets, and the host record that the host
// receives for each packet.
//
// Host record (2504 bytes, always handed over whole):
//
//   +----------------+--------------------------------------------+
//   | command (u16,  | body converted to host order, zero after   |
//   | host order)    | the packet's body (at most 2502 bytes)     |
//   +----------------+--------------------------------------------+
//   0                2                                          2504
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "agent/frame_format.h"
#include "agent/result_codes.h"

namespace agent {

struct PacketHeader {
  std::uint16_t length = 0;  // header plus body
  std::uint16_t command = 0;
  std::uint32_t sequence = 0;
};

// Writes `h` in network order into the first 8 bytes of `out` (which must hold them).
void writePacketHeader(std::span<std::uint8_t> out, const PacketHeader& h);
// Reads a network-order header; false when fewer than 8 bytes are given.
bool readPacketHeader(std::span<const std::uint8_t> in, PacketHeader& h);

// The next sequence number: the counter's value before a one-step advance.
// Atomic, so request functions may run on several threads.
std::uint32_t nextPacketSequence();

// A decoded packet in its fixed area.
using PacketArea = std::array<std::uint8_t, kPacketArea>;

inline constexpr std::size_t kHostRecordSize = 2504;
inline constexpr std::size_t kHostRecordCommandSize = 2;
inline constexpr std::size_t kHostRecordBodyCapacity = kHostRecordSize - kHostRecordCommandSize;  // 2502

struct HostRecord {
  std::array<std::uint8_t, kHostRecordSize> bytes{};
  // Command plus the body bytes that carry content (the rest is zero).
  std::size_t length = 0;

  // Zeroes the record and sets its command.
  void reset(std::uint16_t command);
  std::uint16_t command() const;
  std::span<std::uint8_t, kHostRecordBodyCapacity> body() {
    return std::span<std::uint8_t, kHostRecordBodyCapacity>(bytes.data() + kHostRecordCommandSize,
                                                            kHostRecordBodyCapacity);
  }
  std::span<const std::uint8_t, kHostRecordBodyCapacity> body() const {
    return std::span<const std::uint8_t, kHostRecordBodyCapacity>(
        bytes.data() + kHostRecordCommandSize, kHostRecordBodyCapacity);
  }
  void setBodyLength(std::size_t n) { length = kHostRecordCommandSize + n; }
  std::size_t bodyLength() const { return length - kHostRecordCommandSize; }
};

}  // namespace agent
