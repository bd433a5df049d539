// The IM server's own checks, driven by a bare client written here with the
// peer's helpers: what it accepts, and what it reports as the client's fault.
#include "testpeer/im_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/test_clock.h"
#include "platform/thread.h"
#include "testpeer/peer_net.h"

namespace testpeer {
namespace {

using platform::VirtualTime;

// 16 values of m^17 mod 3233, least significant byte first, for `key`.
Bytes keyPart(std::string_view key) {
  Bytes out;
  for (char ch : key) {
    std::uint64_t c = powMod(static_cast<std::uint8_t>(ch), 17, 3233);
    for (int i = 0; i < 8; ++i, c >>= 8) out.push_back(static_cast<std::uint8_t>(c));
  }
  return out;
}

class ImServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerFixture f;
    f.accounts.push_back({"alice", "pw", 1001, "Alice", "Alice", 2, "tok", false});
    server_ = std::make_unique<ImServer>(f);
    ASSERT_TRUE(server_->ok());
    fd_ = Fd(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(server_->port());
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    ASSERT_EQ(::connect(fd_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  void TearDown() override {
    fd_.reset();
    server_.reset();
  }

  void send(const Bytes& b) { ASSERT_EQ(::send(fd_.get(), b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size())); }
  Bytes loginFrame(std::string_view key, std::uint32_t sequence) {
    Out body;
    body.field("3.01.001", 20).lv("alice").u8(2).field("pw", 16).zeros(6).lv("");
    Bytes payload = keyPart(key);
    const Bytes aes = StreamCipher(key).encrypt(makePacket(cmd::kLogin, sequence, body.bytes()));
    payload.insert(payload.end(), aes.begin(), aes.end());
    return makeFrame(frame::kLogin, payload);
  }
  Bytes aesFrame(std::string_view key, Bytes packet) {
    return makeFrame(frame::kAesRequest, StreamCipher(key).encrypt(packet));
  }
  // The next frame from the server within 5 s, read on the manual clock in
  // short slices: a wait on the main thread may miss bytes that land while
  // it looks at the other threads, and the slice bounds how far time runs on.
  std::optional<Frame> nextFrame() {
    const double end = platform::monotonicNow() + 5;
    for (;;) {
      if (auto f = in_.next()) return f;
      int ready = 0;
      while (ready == 0 && platform::monotonicNow() < end) ready = platform::waitReadable(fd_.get(), 0.05);
      if (ready <= 0) return std::nullopt;
      std::uint8_t buf[4096];
      const ssize_t n = ::recv(fd_.get(), buf, sizeof buf, 0);
      if (n <= 0) return std::nullopt;
      in_.add(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
    }
  }
  bool violated(std::string_view what) {
    VirtualTime::runUntil([&] { return !server_->violations().empty(); }, 5);
    for (const auto& v : server_->violations()) {
      if (v.find(what) != std::string::npos) return true;
    }
    ADD_FAILURE() << "no violation naming \"" << what << "\"";
    return false;
  }

  platform::ScopedManualClock clock_;
  std::unique_ptr<ImServer> server_;
  Fd fd_;
  FrameCollector in_;
};

constexpr std::string_view kKey = "ABCDEFGHIJ012349";

TEST_F(ImServerTest, AnswersAWellFormedLogin) {
  send(loginFrame(kKey, 40));
  const auto f = nextFrame();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->type, frame::kAesPacket);
  const auto clear = StreamCipher(kKey).decrypt(f->payload);
  ASSERT_TRUE(clear);
  const auto p = readPacket(*clear);
  EXPECT_EQ(p->command, cmd::kLoginAck);
  EXPECT_EQ(p->length, clear->size());
  EXPECT_EQ(p->body[0], login_result::kOk);

  send(aesFrame(kKey, makePacket(cmd::kAlive, 41, Out().u32(1001).bytes())));
  const auto ack = nextFrame();
  ASSERT_TRUE(ack);
  EXPECT_EQ(hexText(*StreamCipher(kKey).decrypt(ack->payload)), "000c001c0000000000000000");
  EXPECT_EQ(server_->violations(), std::vector<std::string>{});
  ASSERT_EQ(server_->logins().size(), 1u);
  EXPECT_EQ(server_->logins()[0].sessionKey, kKey);
}

TEST_F(ImServerTest, KeyOfTheWrongFormIsReported) {
  send(loginFrame("ABCDEFGHIJ012399", 1));
  EXPECT_TRUE(violated("session key is not"));
  EXPECT_FALSE(nextFrame());  // closed
}

TEST_F(ImServerTest, SequenceThatSkipsIsReported) {
  send(loginFrame(kKey, 1));
  ASSERT_TRUE(nextFrame());
  send(aesFrame(kKey, makePacket(cmd::kAlive, 3, Out().u32(1001).bytes())));
  EXPECT_TRUE(violated("sequence 3 after 1"));
}

TEST_F(ImServerTest, HeaderLengthThatDisagreesIsReported) {
  send(loginFrame(kKey, 1));
  ASSERT_TRUE(nextFrame());
  Bytes packet = makePacket(cmd::kAlive, 2, Out().u32(1001).bytes());
  packet[1] = 16;  // says 16 for 12 bytes
  send(aesFrame(kKey, packet));
  EXPECT_TRUE(violated("header length 16 for a packet of 12 bytes"));
}

TEST_F(ImServerTest, AesFrameBeforeLoginIsReported) {
  send(aesFrame(kKey, makePacket(cmd::kAlive, 1, Out().u32(1001).bytes())));
  EXPECT_TRUE(violated("before the login frame"));
}

}  // namespace
}  // namespace testpeer
