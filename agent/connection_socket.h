// The handle's socket to the IM server, shared by the receive thread, the
// heartbeat thread and the host's request calls.
//
// Sends are serialised by a lock and take their sequence number inside it,
// so frames never interleave on a partial send and packets reach the server
// in sequence order. Closing shuts the connection down at once (both
// threads wake and the server sees the end) but releases the descriptor only
// when the socket object goes, after the handle's threads are joined: a
// recycled descriptor number can never be read or written by a thread that
// still held the old one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "agent/result_codes.h"
#include "agent/session_cipher.h"
#include "agent/tcp_connect.h"

namespace agent {

class ConnectionSocket {
 public:
  ConnectionSocket() = default;
  ~ConnectionSocket();
  ConnectionSocket(const ConnectionSocket&) = delete;
  ConnectionSocket& operator=(const ConnectionSocket&) = delete;

  // The descriptor, or 0 when there is no open connection.
  int fd() const { return fd_.load(std::memory_order_acquire); }
  // Takes ownership of a connected socket. Only once per handle.
  void adopt(SocketFd socket);
  // Shuts the connection down and sets the descriptor to 0. True for the
  // one call that did it.
  bool close();

  // Builds the packet under the send lock with the next sequence number
  // (`build` seals it and returns the whole packet) and sends it as one
  // frame of `type`. kAgentNoSocket when the connection is closed.
  AgentCode send(AgentCipher& cipher, std::uint8_t type,
                 const std::function<std::span<const std::uint8_t>(std::uint32_t sequence)>& build,
                 std::uint32_t* sequenceUsed = nullptr);

  // While held, frames sent wait in the kernel and leave together, in
  // order, when let go (TCP_CORK; the kernel lets them go after 200 ms at
  // the latest): many small frames of one moment cost one segment. False
  // when there is no connection or the socket does not hold frames.
  bool holdFrames(bool hold);

 private:
  std::mutex sendLock_;
  std::atomic<int> fd_{0};
  SocketFd owned_;  // released in the destructor
};

}  // namespace agent
