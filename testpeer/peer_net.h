// Sockets of the test peer: loopback listeners, owned descriptors and a
// wake-up descriptor that lets a control call interrupt a server thread
// parked in a platform wait.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/unique_fd.h"

namespace testpeer {

using Fd = platform::UniqueFd;

// A non-blocking listener on host:port (0: any free port); invalid on failure.
Fd listenOn(const std::string& host, std::uint16_t port);
// A socket bound to a free port of host that never listens: connecting to it
// is refused, and no other program takes the port while it is held (the
// address of a server that does not answer); invalid on failure.
Fd reserveClosedPort(const std::string& host);
std::uint16_t localPort(int fd);
// Accepts one connection, non-blocking; invalid when none is waiting.
Fd acceptOne(int listener);
// Writes what the socket takes now; the count written, or -1 when the
// connection is gone.
long writeSome(int fd, std::span<const std::uint8_t> bytes);

// An eventfd: signal() makes it readable until drain().
class Waker {
 public:
  Waker();
  int fd() const { return fd_.get(); }
  void signal();
  void drain();

 private:
  Fd fd_;
};

}  // namespace testpeer
