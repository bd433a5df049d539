/*
 * Wraps the Linux socket calls a test server thread needs. Sockets come back as owned descriptors,
 * already non-blocking and close-on-exec, and failure shows as an invalid Fd, 0 or -1 instead of
 * an exception. Listeners and reserved ports share one bind helper and differ in address reuse and
 * in the listen call.
 */
#include "testpeer/peer_net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testpeer {

namespace {

// host must be a dotted IPv4 address, as inet_pton resolves no names. Port 0 lets the kernel
// choose; localPort() then tells which it took.
Fd boundOn(const std::string& host, std::uint16_t port, bool reuseAddress) {
  Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) return fd;
  const int one = 1;
  if (reuseAddress) ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
      ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return Fd();
  }
  return fd;
}

}  // namespace

Fd listenOn(const std::string& host, std::uint16_t port) {
  Fd fd = boundOn(host, port, true);
  if (fd.valid() && ::listen(fd.get(), 16) != 0) return Fd();
  return fd;
}

Fd reserveClosedPort(const std::string& host) {
  // No SO_REUSEADDR: a second socket could otherwise bind the port beside
  // this one, which never listens, and take it.
  return boundOn(host, 0, false);
}

std::uint16_t localPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  return ntohs(addr.sin_port);
}

Fd acceptOne(int listener) {
  Fd fd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  // Answers go out at once: under the manual clock virtual time would
  // outrun a delayed acknowledgement in real time.
  const int one = 1;
  if (fd.valid()) ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

long writeSome(int fd, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return 0;
  // MSG_NOSIGNAL turns a write to a closed connection into an error; the default SIGPIPE would end
  // the process.
  const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n >= 0) return n;
  // A full buffer or an interrupted call is 0 bytes written, so the caller keeps its data and
  // tries again.
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

Waker::Waker() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void Waker::signal() {
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(fd_.get(), &one, sizeof one);
}

// One read resets the whole counter, so several signals need one drain.
void Waker::drain() {
  std::uint64_t v;
  [[maybe_unused]] ssize_t n = ::read(fd_.get(), &v, sizeof v);
}

}  // namespace testpeer
