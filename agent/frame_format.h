// Layout of the transport frame and of the packet it carries.
//
// Transport frame (every integer big-endian):
//
//   +------+-----------------+---------------------------------+
//   | type | length (u32)    | payload (length - 5 bytes)      |
//   +------+-----------------+---------------------------------+
//   0      1                 5
//   `length` counts the 5 header bytes and the payload.
//
// AES stream form (payload of the enciphered types), for a clear run of L bytes:
//
//   +------+----------------+----------------+-----+
//   | tail | block 0 (16)   | block 1 (16)   | ... |   N = ceil(L / 16) blocks
//   +------+----------------+----------------+-----+
//   tail = L mod 16; each block AES-128-ECB under the session key; the bytes
//   past L in the last block are zero. An empty run is the single byte 0.
//
// Type-101 payload: 16 little-endian u64 values (the enciphered session key,
// one per key character, 128 bytes), then the packet in AES stream form.
//
// Packet (inside the frame; header in network order):
//
//   +--------------+--------------+------------------+----------------+
//   | length (u16) | command (u16)| sequence (u32)   | body           |
//   +--------------+--------------+------------------+----------------+
//   0              2              4                  8
//   `length` counts header and body.
#pragma once

#include <cstddef>
#include <cstdint>

namespace agent {

// Frame types.
enum FrameType : std::uint8_t {
  CMD_UPDATE_RSA_KEY = 99,                          // from server: new key-file content
  kFrameEncryptedPacket = 100,                      // from server: packet, AES stream form
  CMD_RSA_ENCRYPT_SEND_DATA_REQ = 101,              // to server: enciphered key + AES packet (login)
  kFrameEncryptedPacketAlt = 102,                   // from server: handled like 100
  CMD_ENCRYPT_SEND_DATA_REQ = 103,                  // to server: AES packet
  CMD_SEND_OR_RECV_DATA = 105,                      // both ways: packet in clear
  kFrameStatusChange = 107,                         // from server: bare status body -> command 25
  CMD_PROTOCOL_SEND_OR_RECV_DATA_ENCRYPT = 108,     // to server AES packet; from server AES bare body -> 200
  CMD_PROTOCOL_SEND_OR_RECV_DATA = 109,             // to server clear packet; from server clear bare body -> 200
  kFrameFullStatus = 110,                           // from server: bare status bitmap -> command 183
};

inline constexpr std::size_t kFrameTypeOffset = 0;
inline constexpr std::size_t kFrameLengthOffset = 1;
inline constexpr std::size_t kFrameHeaderSize = 5;

inline constexpr std::size_t kAesBlockSize = 16;
inline constexpr std::size_t kAesTailSize = 1;

inline constexpr std::size_t kSessionKeyLength = 16;
inline constexpr std::size_t kEncipheredKeyValueSize = 8;
inline constexpr std::size_t kEncipheredKeySize = kSessionKeyLength * kEncipheredKeyValueSize;  // 128

// Largest packet handed to the sender.
inline constexpr std::size_t kMaxSendPacket = 4096;
// Receiver's look-ahead: the largest frame it accepts.
inline constexpr std::size_t kRecvFrameCapacity = 3000;

inline constexpr std::size_t kPacketLengthOffset = 0;
inline constexpr std::size_t kPacketCommandOffset = 2;
inline constexpr std::size_t kPacketSequenceOffset = 4;
inline constexpr std::size_t kPacketHeaderSize = 8;
inline constexpr std::size_t kMaxPacketBody = 2500;
// A decoded packet: header and up to 2500 body bytes.
inline constexpr std::size_t kPacketArea = kPacketHeaderSize + kMaxPacketBody;  // 2508
// A received packet, header included, longer than this closes the connection.
inline constexpr std::size_t kMaxRecvPacket = 2500;
// Every request packet is built in an area of this size.
inline constexpr std::size_t kRequestArea = 2500;

// Size of the AES stream form of a clear run of `length` bytes.
constexpr std::size_t aesStreamSize(std::size_t length) {
  return kAesTailSize + kAesBlockSize * ((length + kAesBlockSize - 1) / kAesBlockSize);
}

// Largest frame the sender can build (a type-101 frame of a 4096-byte packet).
inline constexpr std::size_t kMaxSendFrame =
    kFrameHeaderSize + kEncipheredKeySize + aesStreamSize(kMaxSendPacket);

}  // namespace agent
