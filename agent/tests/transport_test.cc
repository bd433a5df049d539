#include "agent/transport.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "agent/commands.h"
#include "agent/tests/bytes.h"
#include "platform/clock.h"
#include "platform/test_clock.h"
#include "platform/thread.h"

namespace agent {
namespace {

using testing::B;
using testing::hexOf;

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
    SessionKey key{};
    for (int i = 0; i < 16; ++i) key[i] = static_cast<char>('A' + i);
    cipher_.setSessionKey(key);
  }
  void TearDown() override {
    for (int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  void write(std::span<const std::uint8_t> bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::size_t pending() {
    std::uint8_t buf[4096];
    const ssize_t n = ::recv(fds_[0], buf, sizeof buf, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 ? 0 : static_cast<std::size_t>(n);
  }

  int fds_[2] = {-1, -1};
  AgentCipher cipher_;
  std::array<std::uint8_t, kRecvFrameCapacity> frame_{};
  PacketArea packet_{};
};

TEST_F(TransportTest, SentFrameIsReceivedAndDecoded) {
  const auto packet = B().hex("0010 0040 00000007 00000001 00000009");  // 16 bytes
  ASSERT_EQ(AgentSendFrame(cipher_, CMD_SEND_OR_RECV_DATA, fds_[1], packet.span()), kAgentOk);
  const SizeResult r = AgentRecvFrame(cipher_, fds_[0], frame_, packet_);
  ASSERT_TRUE(r.ok()) << std::hex << r.code;
  ASSERT_EQ(r.size, 16u);
  EXPECT_EQ(hexOf(std::span(packet_).first(16)), hexOf(packet.span()));
  EXPECT_EQ(pending(), 0u);
}

TEST_F(TransportTest, OnlyOneFrameIsConsumedFromAStream) {
  const auto a = B().u8(105).be32(15).hex("000a 0022 00000000 0001");
  const auto b = B().u8(105).be32(15).hex("000a 0022 00000000 0002");
  write(B().bytes(a.span()).bytes(b.span()).span());
  ASSERT_EQ(AgentRecvFrame(cipher_, fds_[0], frame_, packet_).size, 10u);
  EXPECT_EQ(packet_[9], 1);
  EXPECT_EQ(pending(), 15u);
  ASSERT_EQ(AgentRecvFrame(cipher_, fds_[0], frame_, packet_).size, 10u);
  EXPECT_EQ(packet_[9], 2);
}

TEST_F(TransportTest, UnknownTypeIsRefusedAndNothingIsSent) {
  const std::vector<std::uint8_t> packet(12);
  EXPECT_EQ(AgentSendFrame(cipher_, 100, fds_[1], packet), kAgentBadArgument);
  EXPECT_EQ(AgentSendFrame(cipher_, 103, fds_[1], std::vector<std::uint8_t>(4097)), kAgentBadArgument);
  EXPECT_EQ(pending(), 0u);
}

TEST_F(TransportTest, LoginSendLineCarriesLengthsOnly) {
  const auto login = B().be16(8 + 45 + 5).be16(CMD_LOGIN).be32(0).field("3.01.002", 20).u8(5).text("alice").u8(2)
                         .field("s3cretPW", 16).zeros(6).u8(0);
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(AgentSendFrame(cipher_, CMD_RSA_ENCRYPT_SEND_DATA_REQ, fds_[1], login.span()), kAgentOk);
  const std::string line = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(line, "CMD_RSA_ENCRYPT_SEND_DATA_REQ:type=101,packet=58,key=128,aes=65,frame=198\n");
  EXPECT_EQ(pending(), 198u);
}

TEST_F(TransportTest, SendToAClosedPeerFails) {
  ::close(fds_[0]);
  fds_[0] = -1;
  EXPECT_EQ(AgentSendFrame(cipher_, 105, fds_[1], std::vector<std::uint8_t>(12)), kAgentSendFailed);
}

TEST_F(TransportTest, ImmediateReceiveFailures) {
  EXPECT_EQ(AgentRecvFrame(cipher_, 0, frame_, packet_).code, kAgentNoSocket);
  EXPECT_EQ(AgentRecvFrame(cipher_, -1, frame_, packet_).code, kAgentNoSocket);

  // A frame announcing more than the look-ahead can hold is refused at once.
  write(B().u8(100).be32(3001).zeros(20).span());
  EXPECT_EQ(AgentRecvFrame(cipher_, fds_[0], frame_, packet_).code, kAgentFrameTooLong);
}

TEST_F(TransportTest, LengthFieldBelowTheHeaderIsAProtocolError) {
  write(B().u8(105).be32(4).span());
  EXPECT_EQ(AgentRecvFrame(cipher_, fds_[0], frame_, packet_).code, kAgentBadFrame);
}

TEST_F(TransportTest, PeerClosedIsReported) {
  ::close(fds_[1]);
  fds_[1] = -1;
  EXPECT_EQ(AgentRecvFrame(cipher_, fds_[0], frame_, packet_).code, kAgentPeerClosed);
}

// The waits between peeks run on the manual clock.
class TransportClockTest : public TransportTest {
 protected:
  platform::ScopedManualClock clock_;
};

TEST_F(TransportClockTest, IncompleteFrameTimesOutAfterTenPeeksWithNothingConsumed) {
  write(B().u8(105).be32(15).hex("000a 0022").span());
  std::atomic<bool> done{false};
  SizeResult result;
  const double start = platform::monotonicNow();
  platform::Thread reader("recv", [&] {
    result = AgentRecvFrame(cipher_, fds_[0], frame_, packet_);
    done = true;
  });
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return done.load(); }, 5.0));
  reader.join();
  EXPECT_EQ(result.code, kAgentRecvTimeout);
  EXPECT_NEAR(platform::monotonicNow() - start, 0.9, 1e-6);  // nine pauses of 100 ms
  EXPECT_EQ(pending(), 9u);
}

TEST_F(TransportClockTest, FrameArrivingInPiecesIsReadWhole) {
  const auto frame = B().u8(105).be32(15).hex("000a 0022 00000000 abcd");
  write(frame.span().first(7));
  std::atomic<bool> done{false};
  SizeResult result;
  platform::Thread reader("recv", [&] {
    result = AgentRecvFrame(cipher_, fds_[0], frame_, packet_);
    done = true;
  });
  platform::VirtualTime::advance(0.45);
  EXPECT_FALSE(done.load());
  write(frame.span().subspan(7));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return done.load(); }, 1.0));
  reader.join();
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.size, 10u);
  EXPECT_EQ(hexOf(std::span(packet_).first(10)), "000a002200000000abcd");
}

}  // namespace
}  // namespace agent
