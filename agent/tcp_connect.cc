#include "agent/tcp_connect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/thread.h"

namespace agent {
namespace {

constexpr int kSocketBufferBytes = 1048576;

bool resolveIpv4(std::string_view host, in_addr& out) {
  const std::string name(host);
  if (!host.empty() && std::isalpha(static_cast<unsigned char>(host.front()))) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    out = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
  }
  return ::inet_pton(AF_INET, name.c_str(), &out) == 1;
}

}  // namespace

ConnectOutcome connectTcp(std::string_view host, std::uint16_t port, double timeoutSeconds, ConnectCodes codes) {
  ConnectOutcome out;
  SocketFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) {
    out.code = kAgentNoSocket;
    out.detail = std::strerror(errno);
    return out;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (!resolveIpv4(host, addr.sin_addr)) {
    out.code = codes.lookup;
    out.detail = "host lookup";
    return out;
  }
  const linger noLinger{1, 0};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
  ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &kSocketBufferBytes, sizeof kSocketBufferBytes);
  ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &kSocketBufferBytes, sizeof kSocketBufferBytes);
  // Receipts and checks are small packets sent back to back; waiting for the
  // server's delayed acknowledgement would hold each one back.
  const int noDelay = 1;
  ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);

  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno != EINPROGRESS) {
      out.code = kAgentConnectFailed;
      out.detail = std::strerror(errno);
      return out;
    }
    const int ready = platform::waitWritable(fd.get(), timeoutSeconds > 0 ? timeoutSeconds : 0);
    if (ready <= 0) {
      out.code = ready == 0 ? codes.timeout : kAgentConnectFailed;
      out.detail = ready == 0 ? "time-out" : std::strerror(errno);
      return out;
    }
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      out.code = kAgentConnectFailed;
      out.detail = std::strerror(err != 0 ? err : errno);
      return out;
    }
  }
  out.socket = std::move(fd);
  return out;
}

}  // namespace agent
