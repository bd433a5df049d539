#include "agent/connection_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "agent/packet.h"
#include "agent/transport.h"

namespace agent {

ConnectionSocket::~ConnectionSocket() = default;

void ConnectionSocket::adopt(SocketFd socket) {
  std::lock_guard<std::mutex> l(sendLock_);
  fd_.store(socket.get(), std::memory_order_release);
  owned_ = std::move(socket);
}

bool ConnectionSocket::close() {
  // Not under the send lock: a sender blocked in its retries must not hold
  // up the close that ends it.
  const int fd = fd_.exchange(0, std::memory_order_acq_rel);
  if (fd <= 0) return false;
  ::shutdown(fd, SHUT_RDWR);
  return true;
}

AgentCode ConnectionSocket::send(AgentCipher& cipher, std::uint8_t type,
                                 const std::function<std::span<const std::uint8_t>(std::uint32_t)>& build,
                                 std::uint32_t* sequenceUsed) {
  std::lock_guard<std::mutex> l(sendLock_);
  const int fd = fd_.load(std::memory_order_acquire);
  if (fd <= 0) return kAgentNoSocket;
  const std::uint32_t sequence = nextPacketSequence();
  if (sequenceUsed != nullptr) *sequenceUsed = sequence;
  return AgentSendFrame(cipher, type, fd, build(sequence));
}

bool ConnectionSocket::holdFrames(bool hold) {
  std::lock_guard<std::mutex> l(sendLock_);
  const int fd = fd_.load(std::memory_order_acquire);
  if (fd <= 0) return false;
  const int on = hold ? 1 : 0;
  return ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on) == 0;
}

}  // namespace agent
