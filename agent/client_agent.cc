#include "agent/client_agent.h"

#include <cstdio>
#include <string>

#include "agent/commands.h"
#include "agent/conn_cb.h"
#include "agent/frame_format.h"
#include "agent/transport.h"

namespace agent {
namespace {

constexpr char kDefaultLogPrefix[] = "log";
constexpr std::uint8_t kLogoutStatus = 3;

}  // namespace

_ConnCB::_ConnCB() : queue(mq_create(kRecordQueueMax)) {}
_ConnCB::~_ConnCB() = default;

void dropConnection(_ConnCB& cb) {
  cb.connected = false;
  cb.loggedIn = false;
  {
    std::lock_guard<std::mutex> l(cb.stopLock);
    cb.running = false;
    cb.stopSignal.notifyAll();
  }
  cb.socket.close();
}

void AgentHandleDeleter::operator()(_ConnCB* handle) const {
  if (handle == nullptr) return;
  CLIENT_Disconnect(handle);
  dropConnection(*handle);
  // Each join returns once its thread is past its last wait; the socket
  // (shut down above) wakes the receive thread, the stop signal the other.
  if (handle->receiveThread) handle->receiveThread->join();
  if (handle->heartbeatThread) handle->heartbeatThread->join();
  handle->log.PrintLog(kLogDebug, "CLIENT_UnInit Disconnect ok");
  delete handle;
}

AgentHandle CLIENT_Init(int /*unused*/, std::string_view logPrefix) {
  AgentHandle handle(new _ConnCB());
  handle->log.OpenLogFile(logPrefix.empty() ? std::string_view(kDefaultLogPrefix) : logPrefix);
  handle->log.setLevel(kLogDebug);
  AgentCipher& cipher = agentCipher();
  AgentMakeSessionKey();
  const SessionKey key = cipher.sessionKey();
  handle->log.addSecret(std::string_view(key.data(), key.size()));
  AgentLoadKeyFile(cipher, cipher.keyFilePath());
  return handle;
}

void CLIENT_UnInit(AgentHandle handle) { handle.reset(); }

AgentCode CLIENT_Disconnect(_ConnCB* handle) {
  if (handle == nullptr) return kAgentNoHandle;
  if (handle->loggedIn) CLIENT_Logout(handle, kLogoutStatus, 0);
  dropConnection(*handle);
  return kAgentOk;
}

AgentCode CLIENT_GetAccessAck(_ConnCB* handle, AccessAckRecord& out) {
  if (handle == nullptr) return kAgentBadArgument;
  std::lock_guard<std::mutex> l(handle->accessAckLock);
  out = handle->accessAck;
  return kAgentOk;
}

AgentCode CLIENT_Login(_ConnCB* handle, std::string_view account, std::string_view password,
                       std::uint8_t terminalType, std::string_view appType,
                       const std::array<std::uint8_t, 6>* option, std::string_view deviceToken) {
  if (handle == nullptr || account.empty() || password.empty()) return kAgentBadArgument;
  if (handle->loggedIn) return kAgentOk;
  LoginRequest request;
  request.appType = appType;
  request.account = account;
  request.terminalType = terminalType;
  request.password = password;
  if (option != nullptr) request.option = *option;
  request.deviceToken = deviceToken;

  RequestPacket packet;
  const SizeResult body = AgentPackLogin(request, packet.bodyArea());
  if (!body.ok()) {
    handle->log.PrintLog(kLogDebug, "CLIENT_Login refused: a text is longer than its field");
    return body.code;
  }
  handle->log.addSecret(password);
  handle->log.addSecret(deviceToken);
  return handle->socket.send(agentCipher(), CMD_RSA_ENCRYPT_SEND_DATA_REQ, [&](std::uint32_t sequence) {
    return packet.seal(CMD_LOGIN, body.size, sequence);
  });
}

AgentCode CLIENT_Logout(_ConnCB* handle, std::uint8_t status, std::uint8_t logoutType) {
  if (handle == nullptr) return kAgentNoHandle;
  handle->log.PrintLog(kLogDebug, "CLIENT_Logout,socket:%d", handle->socket.fd());
  if (!handle->loggedIn) return kAgentNotLoggedIn;
  RequestPacket packet;
  const SizeResult body = writeLogout(LogoutRequest{handle->userId, status, logoutType}, packet.bodyArea());
  return handle->socket.send(agentCipher(), CMD_ENCRYPT_SEND_DATA_REQ, [&](std::uint32_t sequence) {
    return packet.seal(CMD_LOGOUT, body.size, sequence);
  });
}

AgentCode CLIENT_GetMessage(_ConnCB* handle, HostRecord* out) {
  if (handle == nullptr || out == nullptr) return kAgentBadArgument;
  if (handle->kicked) return kAgentKicked;
  if (handle->disabled) return kAgentDisabled;
  if (!handle->connected) return kAgentNotConnected;
  if (!handle->queue->pop(*out)) return kAgentNothingQueued;
  return kAgentOk;
}

AgentCode CLIENT_WaitForMessage(_ConnCB* handle, double seconds) {
  if (handle == nullptr || !handle->queue) return kAgentBadArgument;
  if (handle->queue->waitForRecord(seconds)) return kAgentOk;
  return handle->queue->waitsStopped() ? kAgentNoHandle : kAgentNothingQueued;
}

AgentCode CLIENT_StopWaiting(_ConnCB* handle) {
  if (handle == nullptr || !handle->queue) return kAgentBadArgument;
  handle->queue->stopWaits();
  return kAgentOk;
}

AgentCode CLIENT_SetAliveInterval(_ConnCB* handle, int seconds) {
  if (handle == nullptr) return kAgentBadArgument;
  handle->aliveInterval = seconds;
  return kAgentOk;
}

void CLIENT_WriteLog(_ConnCB* handle, std::string_view text) {
  if (handle == nullptr) {
    std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
    return;
  }
  handle->log.writeText(kLogDebug, text);
}

AgentCode CLIENT_ParseUserStatus() { return kAgentOk; }

}  // namespace agent
