// The access step and the IM-server connection of a handle.
#include <sys/socket.h>

#include <cerrno>
#include <string>

#include "agent/access_ack.h"
#include "agent/client_agent.h"
#include "agent/conn_cb.h"
#include "agent/transport.h"
#include "agent/wire.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace agent {
namespace {

// Reads one access answer: as many bytes as the u16 at its start announces,
// bounded by the buffer, within `timeoutSeconds` on the platform clock.
SizeResult receiveAccessAnswer(int fd, std::span<std::uint8_t> buffer, double timeoutSeconds) {
  const double deadline = platform::monotonicNow() + timeoutSeconds;
  std::size_t have = 0;
  std::size_t want = 2;  // until the length field is in
  bool lengthKnown = false;
  while (have < want) {
    const ssize_t n = ::recv(fd, buffer.data() + have, want - have, MSG_DONTWAIT);
    if (n == 0) return SizeResult::fail(kAgentPeerClosed);
    if (n > 0) {
      have += static_cast<std::size_t>(n);
      if (!lengthKnown && have >= 2) {
        lengthKnown = true;
        want = loadBe16(buffer.data());
        if (want < kPacketHeaderSize) return SizeResult::fail(kAgentBadFrame);
        if (want > buffer.size()) return SizeResult::fail(kAgentFrameTooLong);
      }
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return SizeResult::fail(kAgentRecvFailed);
    const double left = deadline - platform::monotonicNow();
    if (left <= 0) return SizeResult::fail(kAgentRecvTimeout);
    const int ready = platform::waitReadable(fd, left);
    if (ready < 0) return SizeResult::fail(kAgentRecvFailed);
  }
  return SizeResult::of(have);
}

// The IM-server connection and the threads, on a handle whose connect lock
// is held (or that is not shared yet).
AgentCode connectServer(_ConnCB& cb, std::string_view host, std::uint16_t port, int timeout, bool logLines) {
  // A handle reused after its connection ended: its old threads finish
  // before a new socket takes the place of the one they used.
  if (cb.receiveThread) cb.receiveThread->join();
  if (cb.heartbeatThread) cb.heartbeatThread->join();
  ConnectOutcome c = connectTcp(host, port, timeout, ConnectCodes{kAgentServerLookup, kAgentServerConnectTimeout});
  if (c.code != kAgentOk) {
    if (logLines && c.code == kAgentServerConnectTimeout) {
      cb.log.PrintLog(kLogDebug, "1-connect error,socket:%d,renturn:%d", -1, static_cast<int>(c.code));
    } else if (logLines && c.code == kAgentConnectFailed) {
      cb.log.PrintLog(kLogDebug, "2-connect error,socket:%d,renturn:%d", -1, static_cast<int>(c.code));
    }
    return c.code;
  }
  const int fd = c.socket.get();
  if (logLines) cb.log.PrintLog(kLogDebug, "connect succuss,socket:%d", fd);
  cb.socket.adopt(std::move(c.socket));
  cb.running = true;
  // Connected before the threads start, so a thread that fails at once
  // leaves the flag cleared rather than set behind its back.
  cb.connected = true;
  // A thread that fails ends quietly, taking the connection with it.
  auto guarded = [self = &cb](void (*body)(_ConnCB&)) {
    return [self, body] {
      try {
        body(*self);
      } catch (...) {
        dropConnection(*self);
      }
    };
  };
  cb.receiveThread = std::make_unique<platform::Thread>("agent-recv", guarded(runReceiveThread));
  cb.heartbeatThread = std::make_unique<platform::Thread>("agent-alive", guarded(runHeartbeatThread));
  return kAgentOk;
}

}  // namespace

AgentCode CLIENT_AccessRequest(_ConnCB* handle, std::string_view host, std::uint16_t port,
                               const AccessRequest& request, AccessAckRecord& out, int connectTimeout,
                               int answerTimeout) {
  if (handle == nullptr) return kAgentBadArgument;
  std::array<std::uint8_t, kAccessRequestMax> wire{};
  const SizeResult packed = AgentPackAccessRequest(request, wire);
  if (!packed.ok()) return packed.code;

  ConnectOutcome c = connectTcp(host, port, connectTimeout, ConnectCodes{});
  if (c.code == kAgentNoSocket) {
    handle->log.PrintLog(kLogDebug, "create socket error %s, err:%d\n", c.detail.c_str(), static_cast<int>(c.code));
  } else if (c.code == kAgentHostLookup) {
    const std::string name(host);
    handle->log.PrintLog(kLogDebug, "cannot get host by hostname %s, err:%d\n", name.c_str(),
                         static_cast<int>(c.code));
  }
  if (c.code != kAgentOk) return c.code;

  const SizeResult sent = AgentSendAll(c.socket.get(), std::span<const std::uint8_t>(wire.data(), packed.size));
  if (!sent.ok()) {
    handle->log.PrintLog(kLogDebug, "send fail, nRet:%d, errno:%d\n", static_cast<int>(sent.code), errno);
    return sent.code;
  }
  std::array<std::uint8_t, kAccessAnswerMax> answer{};
  const SizeResult got = receiveAccessAnswer(c.socket.get(), answer, answerTimeout);
  if (!got.ok()) {
    handle->log.PrintLog(kLogDebug, "recv fail, nSocket:%d, nRet:%d, errno:%d\n", c.socket.get(),
                         static_cast<int>(got.code), errno);
    return got.code;
  }
  const AgentCode unpacked = AgentUnpackAccessAck(std::span<const std::uint8_t>(answer.data(), got.size), out);
  if (unpacked != kAgentOk) return unpacked;
  {
    std::lock_guard<std::mutex> l(handle->accessAckLock);
    handle->accessAck = out;
  }
  return accessResultCode(static_cast<std::uint8_t>(out.result()));
}

AgentCode CLIENT_ConnectAccess(_ConnCB* handle, std::string_view accessHost, std::uint16_t accessPort,
                               std::string_view account, std::uint8_t requestByte, std::string_view version,
                               std::uint8_t terminalType, int connectTimeout, int answerTimeout,
                               std::string_view secondText, std::uint16_t value) {
  if (handle == nullptr) return kAgentBadArgument;
  _ConnCB& cb = *handle;
  std::lock_guard<std::mutex> l(cb.connectLock);
  if (cb.connected) {
    cb.log.PrintLog(kLogDebug, "repeat connect,nowsocket%d,flagconnect:%u,flaglogin:%u,flagkick:%u,flagforbidden:%u",
                    cb.socket.fd(), unsigned{cb.connected}, unsigned{cb.loggedIn}, unsigned{cb.kicked},
                    unsigned{cb.disabled});
    return kAgentAlreadyConnected;
  }
  cb.loggedIn = false;
  cb.kicked = false;
  cb.disabled = false;

  AccessRequest request;
  request.requestByte = requestByte;
  request.version = version;
  request.terminalType = terminalType;
  request.account = account;
  request.secondText = secondText;
  request.value = value;
  AccessAckRecord answer;
  const AgentCode access = CLIENT_AccessRequest(handle, accessHost, accessPort, request, answer, connectTimeout,
                                                answerTimeout);
  if (access != kAgentOk) return access;
  return connectServer(cb, answer.imHost(), answer.imPort(), connectTimeout, true);
}

AgentCode CLIENT_ConnectServer(_ConnCB* handle, std::string_view host, std::uint16_t port, int timeout) {
  if (handle == nullptr) return kAgentBadArgument;
  if (handle->connected) return kAgentOk;
  handle->loggedIn = false;
  handle->kicked = false;
  handle->disabled = false;
  std::lock_guard<std::mutex> l(handle->connectLock);
  return connectServer(*handle, host, port, timeout, false);
}

}  // namespace agent
