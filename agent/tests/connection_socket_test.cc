#include "agent/connection_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>

#include "agent/commands.h"
#include "agent/tests/bytes.h"
#include "agent/transport.h"

namespace agent {
namespace {

using testing::B;

// A socket connected over loopback to an accepted peer (holding frames
// needs TCP; a socket pair does not hold them).
class ConnectionSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = platform::UniqueFd(::socket(AF_INET, SOCK_STREAM, 0));
    ASSERT_GE(listener_.get(), 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(listener_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener_.get(), 1), 0);
    ASSERT_EQ(::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ConnectOutcome out = connectTcp("127.0.0.1", ntohs(addr.sin_port), 5, {});
    ASSERT_EQ(out.code, kAgentOk) << out.detail;
    socket_.adopt(std::move(out.socket));
    peer_ = platform::UniqueFd(::accept(listener_.get(), nullptr, nullptr));
    ASSERT_GE(peer_.get(), 0);
    SessionKey key{};
    for (int i = 0; i < 16; ++i) key[i] = static_cast<char>('a' + i);
    cipher_.setSessionKey(key);
  }

  // The last four bytes of a 16-byte packet carry its sequence number.
  AgentCode sendNumbered(std::uint32_t* sequenceUsed = nullptr) {
    return socket_.send(
        cipher_, CMD_SEND_OR_RECV_DATA,
        [this](std::uint32_t sequence) {
          packet_ = B().hex("0010 0040 00000007 00000001").be32(sequence);
          return packet_.span();
        },
        sequenceUsed);
  }

  // The next frame the peer receives, waiting at most five seconds for it.
  std::uint32_t receivedSequence() {
    pollfd p{peer_.get(), POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1) return 0;
    const SizeResult r = AgentRecvFrame(cipher_, peer_.get(), frame_, area_);
    if (!r.ok() || r.size != 16) return 0;
    return static_cast<std::uint32_t>(area_[12]) << 24 | static_cast<std::uint32_t>(area_[13]) << 16 |
           static_cast<std::uint32_t>(area_[14]) << 8 | area_[15];
  }

  platform::UniqueFd listener_;
  platform::UniqueFd peer_;
  ConnectionSocket socket_;
  AgentCipher cipher_;
  B packet_;
  std::array<std::uint8_t, kRecvFrameCapacity> frame_{};
  PacketArea area_{};
};

TEST_F(ConnectionSocketTest, FramesSentWhileHeldArriveWholeAndInOrderOnceLetGo) {
  ASSERT_TRUE(socket_.holdFrames(true));
  std::array<std::uint32_t, 3> sent{};
  for (std::uint32_t& sequence : sent) ASSERT_EQ(sendNumbered(&sequence), kAgentOk);
  ASSERT_TRUE(socket_.holdFrames(false));
  for (std::uint32_t sequence : sent) EXPECT_EQ(receivedSequence(), sequence);
}

TEST_F(ConnectionSocketTest, AClosedSocketHoldsNothing) {
  ASSERT_TRUE(socket_.close());
  EXPECT_FALSE(socket_.holdFrames(true));
  EXPECT_FALSE(socket_.holdFrames(false));
  EXPECT_EQ(sendNumbered(), kAgentNoSocket);
}

}  // namespace
}  // namespace agent
