#include "agent/transport.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>

#include "agent/wire.h"
#include "platform/thread.h"

namespace agent {
namespace {

constexpr int kRetryPauseMs = 100;
constexpr int kMaxSendRetries = 30;
constexpr int kMaxPeeks = 10;

bool isTransient(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EINTR; }

void printSendLine(std::uint8_t type, std::size_t packetLength, std::size_t frameLength) {
  switch (type) {
    case CMD_RSA_ENCRYPT_SEND_DATA_REQ:
      std::printf("CMD_RSA_ENCRYPT_SEND_DATA_REQ:type=%d,packet=%zu,key=%zu,aes=%zu,frame=%zu\n", type,
                  packetLength, kEncipheredKeySize, aesStreamSize(packetLength), frameLength);
      break;
    case CMD_ENCRYPT_SEND_DATA_REQ:
      std::printf("CMD_ENCRYPT_SEND_DATA_REQ:%zu\n", frameLength);
      break;
    case CMD_SEND_OR_RECV_DATA:
    case CMD_PROTOCOL_SEND_OR_RECV_DATA:
      std::printf("CMD_SEND_OR_RECV_DATA:%zu\n", frameLength);
      break;
    case CMD_PROTOCOL_SEND_OR_RECV_DATA_ENCRYPT:
      std::printf("CMD_PROTOCOL_SEND_OR_RECV_DATA_ENCRYPT:%zu\n", frameLength);
      break;
    default:
      break;
  }
}

}  // namespace

void AgentSleepMs(int milliseconds) { platform::sleepFor(milliseconds / 1000.0); }

SizeResult AgentSendAll(int socket, std::span<const std::uint8_t> bytes) {
  std::size_t sent = 0;
  int retries = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && isTransient(errno) && retries < kMaxSendRetries) {
      ++retries;
      AgentSleepMs(kRetryPauseMs);
      continue;
    }
    return SizeResult::fail(kAgentSendFailed);
  }
  return SizeResult::of(sent);
}

AgentCode AgentSendFrame(AgentCipher& cipher, std::uint8_t type, int socket,
                         std::span<const std::uint8_t> packet) {
  std::uint8_t frame[kMaxSendFrame];
  const SizeResult built = encodeFrame(cipher, type, packet, frame);
  if (!built.ok()) return built.code;
  printSendLine(type, packet.size(), built.size);
  const SizeResult sent = AgentSendAll(socket, std::span<const std::uint8_t>(frame, built.size));
  if (!sent.ok()) return sent.code;
  return sent.size == built.size ? kAgentOk : kAgentSendFailed;
}

AgentCode AgentSendFrame(std::uint8_t type, int socket, std::span<const std::uint8_t> packet) {
  return AgentSendFrame(agentCipher(), type, socket, packet);
}

SizeResult AgentRecvFrame(AgentCipher& cipher, int socket, std::span<std::uint8_t> frameArea,
                          PacketArea& packet) {
  if (socket < 1) return SizeResult::fail(kAgentNoSocket);
  for (int peeks = 1;; ++peeks) {
    const ssize_t n = ::recv(socket, frameArea.data(), frameArea.size(), MSG_PEEK | MSG_DONTWAIT);
    if (n == 0) return SizeResult::fail(kAgentPeerClosed);
    if (n < 0 && !isTransient(errno)) return SizeResult::fail(kAgentRecvFailed);
    if (n >= static_cast<ssize_t>(kFrameHeaderSize)) {
      const std::uint32_t announced = loadBe32(frameArea.data() + kFrameLengthOffset);
      if (announced < kFrameHeaderSize) return SizeResult::fail(kAgentBadFrame);
      if (announced > frameArea.size()) return SizeResult::fail(kAgentFrameTooLong);
      if (static_cast<std::size_t>(n) >= announced) {
        const ssize_t got = ::recv(socket, frameArea.data(), announced, MSG_DONTWAIT);
        if (got != static_cast<ssize_t>(announced)) return SizeResult::fail(kAgentShortRead);
        return AgentDecodeFrame(cipher, frameArea.first(announced), packet);
      }
    }
    if (peeks >= kMaxPeeks) return SizeResult::fail(kAgentRecvTimeout);
    AgentSleepMs(kRetryPauseMs);
  }
}

}  // namespace agent
