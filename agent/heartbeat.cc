// The heartbeat thread: CMD_ALIVE while the session is logged in, every 90
// seconds or every server interval when that is longer (40..1809 s).
#include <cstdio>
#include <exception>

#include "agent/commands.h"
#include "agent/conn_cb.h"
#include "agent/request_bodies.h"
#include "platform/clock.h"

namespace agent {
namespace {

constexpr double kTickSeconds = 1.0;
constexpr int kInitialPeriod = 5;
constexpr int kMinimumBeatSeconds = 90;
constexpr int kIntervalLow = 40;
constexpr int kIntervalHigh = 1809;
// Clock readings are doubles: the difference of two readings a whole number
// of seconds apart may fall a hair short of it, which must not cost a tick.
constexpr double kClockSlack = 1e-3;

}  // namespace

int nextHeartbeatPeriod(int interval, int previousPeriod) {
  return interval >= kIntervalLow && interval <= kIntervalHigh ? interval : previousPeriod;
}

bool heartbeatDue(double secondsSinceLastBeat, int period) {
  return secondsSinceLastBeat >= kMinimumBeatSeconds && secondsSinceLastBeat >= period;
}

void runHeartbeatThread(_ConnCB& cb) {
  int period = kInitialPeriod;
  double lastBeat = platform::monotonicNow();
  while (cb.running) {
    {
      std::unique_lock<std::mutex> l(cb.stopLock);
      cb.stopSignal.waitFor(l, kTickSeconds, [&] { return !cb.running; });
    }
    if (!cb.running) break;
    const double now = platform::monotonicNow();
    period = nextHeartbeatPeriod(cb.aliveInterval, period);
    if (!heartbeatDue(now - lastBeat + kClockSlack, period)) continue;
    lastBeat = now;
    if (!cb.connected || !cb.loggedIn) continue;
    const std::uint32_t own = cb.userId;
    RequestPacket packet;
    const AgentCode sent = cb.socket.send(agentCipher(), CMD_ENCRYPT_SEND_DATA_REQ, [&](std::uint32_t sequence) {
      const SizeResult body = writeSingleU32(own, packet.bodyArea());
      return packet.seal(CMD_ALIVE, body.size, sequence);
    });
    if (sent != kAgentOk) break;
    cb.lastHeartbeatAt = now;
    ++cb.heartbeatsSent;
  }
  dropConnection(cb);
  cb.log.PrintLog(kLogDebug, "alivethread exit\n");
  std::printf("alivethread exit\n");
}

}  // namespace agent
