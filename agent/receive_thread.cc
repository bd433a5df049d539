// The receive thread: frames from the IM server become host records in the
// handle's queue; the few answers that change the connection's state are
// acted on here.
#include <cerrno>
#include <cstdio>

#include "agent/commands.h"
#include "agent/conn_cb.h"
#include "agent/received_bodies.h"
#include "agent/transport.h"
#include "agent/wire.h"

namespace agent {
namespace {

constexpr double kReadableWaitSeconds = 1.0;
constexpr int kQueueRetryMs = 100;
constexpr int kLogoutCloseMs = 50;
constexpr unsigned kNoticeLogEvery = 100;

// Host-record offsets the thread reads (login answer in host form).
constexpr std::size_t kLoginResultAt = 0;
constexpr std::size_t kLoginValueAt = 771;
constexpr std::size_t kLoginCompanyAt = 775;
constexpr std::size_t kLoginUserAt = 779;
constexpr std::size_t kLogoutStatusAt = 4;

// Heartbeat answer results with a meaning of their own.
constexpr std::uint32_t kAliveKicked = 2;
constexpr std::uint32_t kAliveDisabled = 12;

// Logout statuses after which the server closes the session.
bool logoutCloses(std::uint8_t status) { return status == 0 || status == 3; }

class QueueSink final : public HostRecordSink {
 public:
  explicit QueueSink(_ConnCB& cb) : cb_(cb) {}

  void beginPacket(std::uint16_t command) {
    packetCommand_ = command;
    closeAfterLogout_ = false;
  }
  bool closeAfterLogout() const { return closeAfterLogout_; }

  void put(const HostRecord& record) override {
    const auto body = record.body();
    const std::uint32_t own = cb_.userId.load();
    switch (record.command()) {
      case CMD_LOGINACK: {
        const std::uint8_t result = body[kLoginResultAt];
        cb_.loginValue = loadHost<std::uint32_t>(body.data() + kLoginValueAt);
        cb_.companyId = loadHost<std::uint32_t>(body.data() + kLoginCompanyAt);
        cb_.userId = loadHost<std::uint32_t>(body.data() + kLoginUserAt);
        cb_.log.PrintLog(kLogDebug, "CMD_LOGINACK cmd=%d,result:%d", CMD_LOGINACK, result);
        if (result == 0) cb_.loggedIn = true;
        break;
      }
      case CMD_ALIVEACK: {
        const std::uint32_t result = loadHost<std::uint32_t>(body.data());
        if (result != 0) {
          if (result == kAliveDisabled) cb_.disabled = true;
          if (result == kAliveKicked) cb_.kicked = true;
          dropConnection(cb_);
        }
        if (!cb_.kicked && !cb_.disabled) {
          cb_.log.PrintLog(kLogDebug, "CMD_ALIVEACK return \n");
          return;
        }
        break;
      }
      case CMD_KICKNOTICE:
        if (loadHost<std::uint32_t>(body.data()) == own) cb_.kicked = true;
        break;
      case CMD_FORBIDNOTICE:
        if (loadHost<std::uint32_t>(body.data()) == own) cb_.disabled = true;
        break;
      case CMD_LOGOUTACK:
        closeAfterLogout_ = logoutCloses(body[kLogoutStatusAt]);
        break;
      default:
        break;
    }
    push(record);
  }

 private:
  void push(const HostRecord& record) {
    const bool statusChunk = packetCommand_ == CMD_GETUSERSTATUSACK;
    QueuePush r = cb_.queue->push(record);
    if (r == kQueueFull) {
      cb_.log.PrintLog(kLogDebug, statusChunk ? "status:input mq_push queue fail:\n" : "1:input queue fail:\n");
      AgentSleepMs(kQueueRetryMs);
      r = cb_.queue->push(record);
      if (r == kQueueFull) {
        // The record is lost; the line says so.
        cb_.log.PrintLog(kLogDebug,
                         statusChunk ? "2 times status:input mq_push queue fail:\n" : "1:input queue fail:\n");
      }
    }
    if (r == kQueueNoMemory) cb_.log.PrintLog(kLogDebug, "2:input queue fail:\n");
  }

  _ConnCB& cb_;
  std::uint16_t packetCommand_ = 0;
  bool closeAfterLogout_ = false;
};

}  // namespace

void runReceiveThread(_ConnCB& cb) {
  cb.log.PrintLog(kLogDebug, "recv thread start...");
  std::array<std::uint8_t, kRecvFrameCapacity> frame{};
  PacketArea packet{};
  HostRecord scratch;
  QueueSink sink(cb);
  unsigned notices = 0;

  while (cb.running) {
    const int fd = cb.socket.fd();
    int ready = fd > 0 ? platform::waitReadable(fd, kReadableWaitSeconds) : -1;
    if (ready == 0) continue;
    SizeResult got = SizeResult::fail(kAgentNoSocket);
    if (ready > 0) {
      frame.fill(0);
      packet.fill(0);
      got = AgentRecvFrame(agentCipher(), fd, frame, packet);
      if ((got.ok() && got.size == 0) || got.code == kAgentRecvTimeout) continue;
    } else if (fd > 0) {
      got = SizeResult::fail(kAgentRecvFailed);
    }
    if (!got.ok()) {
      cb.log.PrintLog(kLogDebug, "1:recv packet error,socket:%d,ret:%d errcode=%d ", fd,
                      static_cast<int>(got.code), errno);
      break;
    }
    if (got.size > kMaxRecvPacket) {
      cb.log.PrintLog(kLogDebug, "data too big ,now close!");
      break;
    }

    PacketHeader header;
    readPacketHeader(std::span<const std::uint8_t>(packet), header);
    sink.beginPacket(header.command);
    const ConvertOutcome outcome =
        convertReceivedPacket(std::span<const std::uint8_t>(packet).first(got.size), cb.userId, scratch, sink);
    if (outcome.code != kAgentOk) {
      if (outcome.code == kAgentFrameTooLong) {
        cb.log.PrintLog(kLogDebug, "data too big ,now close!");
      } else {
        cb.log.PrintLog(kLogDebug, "1:recv packet error,socket:%d,ret:%d errcode=%d ", fd,
                        static_cast<int>(outcome.code), 0);
      }
      break;
    }
    if (outcome.unknownCommand) {
      cb.log.PrintLog(kLogDebug, "nRet == 0 return \n");
    } else if (outcome.records == 0 && header.command != CMD_GETUSERSTATUSACK) {
      cb.log.PrintLog(kLogDebug, "2:input queue fail:\n");
    }
    if (header.command == CMD_GETUSERSTATUSACK && got.size >= kPacketHeaderSize + 8) {
      cb.log.PrintLog(kLogDebug, "get a full user status start userid %u end userid %u",
                      loadBe32(packet.data() + kPacketHeaderSize), loadBe32(packet.data() + kPacketHeaderSize + 4));
    }
    if (sink.closeAfterLogout()) {
      cb.log.PrintLog(kLogDebug, "CMD_LOGOUTACK close\n");
      AgentSleepMs(kLogoutCloseMs);
      dropConnection(cb);
    }
    if (outcome.countsAsNotice && ++notices % kNoticeLogEvery == 0) {
      cb.log.PrintLog(kLogDebug, "msgnotice num:%u", notices);
    }
  }

  // However the loop ended, the connection is over.
  dropConnection(cb);
  cb.log.PrintLog(kLogDebug, "recvthread exit");
  std::printf("recvthread exit\n");
}

}  // namespace agent
