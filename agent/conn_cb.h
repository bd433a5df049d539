// `_ConnCB`: the agent handle behind the host's opaque pointer. Private to
// the agent (the host sees only client_agent.h); tests include it to look
// at the flags and the queue.
//
// The flags are written by the receive thread, the heartbeat thread and the
// host's calls without a common lock, so each is atomic; a reader may see a
// value one poll late. Whenever a thread ends, or the connection is given
// up, connected, logged in and running are cleared together and the socket
// is closed (dropConnection), so no caller ever sees a half-dead connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "agent/access_ack.h"
#include "agent/connection_socket.h"
#include "agent/record_queue.h"
#include "agent/sys_log.h"
#include "platform/thread.h"

namespace agent {

// Heartbeat interval of a new handle, seconds.
inline constexpr int kDefaultAliveInterval = 30;

struct _ConnCB {
  _ConnCB();
  ~_ConnCB();
  _ConnCB(const _ConnCB&) = delete;
  _ConnCB& operator=(const _ConnCB&) = delete;

  ConnectionSocket socket;
  std::int8_t created = 1;
  std::atomic<bool> running{false};
  std::atomic<std::uint32_t> loginValue{0};
  std::atomic<std::uint32_t> userId{0};
  std::atomic<std::uint32_t> companyId{0};
  std::unique_ptr<mqueue> queue;
  std::atomic<bool> connected{false};
  std::atomic<bool> loggedIn{false};
  std::atomic<bool> kicked{false};
  std::atomic<bool> disabled{false};
  std::mutex connectLock;  // held for the whole of a connect

  std::mutex accessAckLock;
  AccessAckRecord accessAck;

  std::atomic<int> aliveInterval{kDefaultAliveInterval};
  // Heartbeats sent on this connection and when the last one left
  // (monotonic seconds on the platform clock).
  std::atomic<unsigned> heartbeatsSent{0};
  std::atomic<double> lastHeartbeatAt{0};
  SysLog log;

  // The two threads of a connected handle, joined by CLIENT_UnInit.
  std::unique_ptr<platform::Thread> receiveThread;
  std::unique_ptr<platform::Thread> heartbeatThread;

  // Wakes the heartbeat thread's one-second wait when running is cleared.
  std::mutex stopLock;
  platform::CondVar stopSignal;
};

// Clears connected, logged in and running, closes the socket and wakes the
// heartbeat thread. Safe from any thread, any number of times.
void dropConnection(_ConnCB& cb);

// Thread bodies (receive_thread.cc, heartbeat.cc).
void runReceiveThread(_ConnCB& cb);
void runHeartbeatThread(_ConnCB& cb);

// The heartbeat period after reading the handle's interval: the interval
// when it lies between 40 and 1809 seconds, else the previous period.
int nextHeartbeatPeriod(int interval, int previousPeriod);
// A beat is due once at least 90 seconds and at least the period have
// passed since the last one.
bool heartbeatDue(double secondsSinceLastBeat, int period);

}  // namespace agent
