// Building and decoding transport frames (layout in frame_format.h). Both
// work on caller-owned fixed buffers and allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "agent/frame_format.h"
#include "agent/packet.h"
#include "agent/result_codes.h"
#include "agent/session_cipher.h"

namespace agent {

// Builds the frame of `type` carrying `packet` into `out` and returns its
// size. Types 101 (key part + AES), 103 and 108 (AES) and 105 and 109
// (clear) are sent. kAgentBadArgument for any other type, for a packet over
// 4096 bytes, or when `out` is smaller than the frame (kMaxSendFrame always
// suffices).
SizeResult encodeFrame(const AgentCipher& cipher, std::uint8_t type, std::span<const std::uint8_t> packet,
                       std::span<std::uint8_t> out);

// Total frame size for a packet of `packetLength` bytes sent as `type`, or 0
// for a type the client does not send.
std::size_t frameSizeFor(std::uint8_t type, std::size_t packetLength);

// Decodes one whole frame (exactly the bytes its length field announces) into
// `packet`, zeroing the area past the packet. Returns:
//   - the packet length (types 100, 102, 105, and the wrapped bare bodies of
//     107 -> command 25, 110 -> command 183, 108/109 -> command 200, which get
//     a network-order header with sequence 0);
//   - 0 for a type the client does not know (the frame is consumed, nothing
//     is delivered);
//   - kAgentKeyReplaced after a valid type-99 key update was written to the
//     cipher's key-file path and loaded; kAgentKeyNotWritten when the update
//     is unusable (see isUsableKeyUpdate) or could not be written;
//   - kAgentBadFrame when the frame breaks its layout: fewer than 5 bytes, a
//     length field that differs from the bytes given, an AES run that is not
//     1 + 16 N bytes with a tail byte below 16, or a decoded packet larger
//     than the 2508-byte area (2500 body bytes for the wrapped types).
SizeResult AgentDecodeFrame(AgentCipher& cipher, std::span<const std::uint8_t> frame, PacketArea& packet);

}  // namespace agent
