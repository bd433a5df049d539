// The IM server's own checks, driven by a bare client written with the
// peer's helpers: what it accepts, and what it reports as the client's fault.
#include "testpeer/im_server.h"

#include <gtest/gtest.h>

#include "platform/test_clock.h"
#include "testpeer/peer_bodies.h"
#include "testpeer/tests/peer_bare_client.h"

namespace testpeer {
namespace {

using platform::VirtualTime;

// The client is connected but not logged in, so each test decides what the first frame on the
// connection is.
class ImServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerFixture f;
    f.accounts.push_back({"alice", "pw", 1001, "Alice", "Alice", 2, "tok", false});
    server_ = std::make_unique<ImServer>(f);
    ASSERT_TRUE(server_->ok());
    client_ = std::make_unique<baretest::BareClient>(server_->port());
    ASSERT_TRUE(client_->connected());
  }
  // The client's connection is closed while the server is still there, and both go before the
  // clock.
  void TearDown() override {
    client_.reset();
    server_.reset();
  }

  void send(const Bytes& b) { client_->sendRaw(b); }
  Bytes loginFrame(std::string_view key, std::uint32_t sequence) {
    return baretest::BareClient::makeLoginFrame(key, sequence, baretest::loginBody("alice", "pw"));
  }
  // The packet is enciphered as given, with no check of its header, so a test can send a wrong
  // length or sequence under a good cipher.
  Bytes aesFrame(std::string_view key, Bytes packet) {
    return makeFrame(frame::kAesRequest, StreamCipher(key).encrypt(packet));
  }
  std::optional<Frame> nextFrame() { return client_->nextFrame(); }
  bool violated(std::string_view what) {
    // Violations are recorded as the server reads, so this waits for the first to appear and then
    // searches the list. A miss is reported here with the text that was looked for, even if the
    // caller ignores the result.
    VirtualTime::runUntil([&] { return !server_->violations().empty(); }, 5);
    for (const auto& v : server_->violations()) {
      if (v.find(what) != std::string::npos) return true;
    }
    ADD_FAILURE() << "no violation naming \"" << what << "\"";
    return false;
  }

  platform::ScopedManualClock clock_;
  std::unique_ptr<ImServer> server_;
  std::unique_ptr<baretest::BareClient> client_;
};

using baretest::kKey;

TEST_F(ImServerTest, AnswersAWellFormedLogin) {
  // The sequence need not start at 1: the login sends 40, and the next packet must then carry 41.
  send(loginFrame(kKey, 40));
  const auto f = nextFrame();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->type, frame::kAesPacket);
  // The answer opens with the key the client chose, which shows that the server recovered it from
  // the login frame.
  const auto clear = StreamCipher(kKey).decrypt(f->payload);
  ASSERT_TRUE(clear);
  const auto p = readPacket(*clear);
  EXPECT_EQ(p->command, cmd::kLoginAck);
  // The header's length counts the whole packet, header included.
  EXPECT_EQ(p->length, clear->size());
  EXPECT_EQ(p->body[0], login_result::kOk);

  send(aesFrame(kKey, makePacket(cmd::kAlive, 41, Out().u32(1001).bytes())));
  const auto ack = nextFrame();
  ASSERT_TRUE(ack);
  // In order: length 12 (000c), command 28 (001c), sequence 0 and a 4-byte body of zeros.
  EXPECT_EQ(hexText(*StreamCipher(kKey).decrypt(ack->payload)), "000c001c0000000000000000");
  EXPECT_EQ(server_->violations(), std::vector<std::string>{});
  ASSERT_EQ(server_->logins().size(), 1u);
  EXPECT_EQ(server_->logins()[0].sessionKey, kKey);
}

// Whether `body` is the accepted login answer of `fixture` for `account`
// at a server time from `from` to now (the clock runs on while the server
// answers).
bool isLoginAnswerSince(const Bytes& body, const PeerFixture& fixture, const PeerAccount& account,
                        std::uint32_t from) {
  // The end of the range is read after the answer has arrived, so the second in which the server
  // built it lies between the two. Each second is tried by building the full answer and comparing
  // all its bytes.
  const auto to = static_cast<std::uint32_t>(platform::wallNow());
  for (std::uint32_t t = from; t <= to; ++t)
    if (body == buildLoginAnswer(login_result::kOk, fixture, &account, t)) return true;
  return false;
}

TEST_F(ImServerTest, ALoginTellsTheServersRunningClock) {
  // Clients stamp their message ids and sends with the server's time: a
  // login later in the server's life tells the machine's clock of then, the
  // clock the messages it routes carry.
  VirtualTime::advance(100);
  // The start is read after the clock moved on by 100 seconds. An answer still carrying the time
  // of the server's start would lie before the range and match nothing.
  const auto now = static_cast<std::uint32_t>(platform::wallNow());
  send(loginFrame(kKey, 1));
  const auto f = nextFrame();
  ASSERT_TRUE(f);
  const auto p = readPacket(*StreamCipher(kKey).decrypt(f->payload));
  ASSERT_TRUE(p);
  PeerFixture fixture;
  // This must equal the account given to the server in SetUp(), since the answer built from it is
  // compared byte by byte.
  const PeerAccount alice{"alice", "pw", 1001, "Alice", "Alice", 2, "tok", false};
  EXPECT_TRUE(isLoginAnswerSince(p->body, fixture, alice, now))
      << hexText(p->body) << "\n" << hexText(buildLoginAnswer(login_result::kOk, fixture, &alice, now));
}

TEST_F(ImServerTest, RightsForTheNextLoginOnlyAnswerThatLoginAlone) {
  // 3 are the standing rights and 259 those for one login. 259 is 256 + 3, so an answer that kept
  // just the low byte would look like the standing rights.
  server_->updateFixture([](PeerFixture& f) {
    f.session.rights = 3;
    f.session.nextLoginRights = 259;
  });
  const PeerAccount alice{"alice", "pw", 1001, "Alice", "Alice", 2, "tok", false};
  auto answerRights = [&](baretest::BareClient& client) -> std::optional<std::uint16_t> {
    const auto sent = static_cast<std::uint32_t>(platform::wallNow());
    client.sendRaw(baretest::BareClient::makeLoginFrame(kKey, 1, baretest::loginBody("alice", "pw")));
    const auto f = client.nextFrame();
    if (!f) return std::nullopt;
    const auto p = readPacket(*StreamCipher(kKey).decrypt(f->payload));
    if (!p) return std::nullopt;
    // The rights are not read out of the answer: it is compared with the answers built for both
    // values, and the one that matches is returned. No match gives an empty result, which fails
    // the caller's comparison.
    for (std::uint16_t rights : {3, 259}) {
      PeerFixture fixture;
      fixture.session.rights = rights;
      if (isLoginAnswerSince(p->body, fixture, alice, sent)) return rights;
    }
    return std::nullopt;
  };
  // The first login uses up the 259. The second, on a connection of its own, gets 3, and the
  // fixture's one-time value is empty afterwards.
  EXPECT_EQ(answerRights(*client_), 259);
  baretest::BareClient second(server_->port());
  ASSERT_TRUE(second.connected());
  EXPECT_EQ(answerRights(second), 3);
  EXPECT_EQ(server_->fixture().session.rights, 3);
  EXPECT_FALSE(server_->fixture().session.nextLoginRights);
}

TEST_F(ImServerTest, KeyOfTheWrongFormIsReported) {
  // The key has the right length, but its form is one isWellFormedSessionKey() refuses. The server
  // reports it and closes the connection, so no login answer follows.
  send(loginFrame("ABCDEFGHIJ012399", 1));
  EXPECT_TRUE(violated("session key is not"));
  EXPECT_FALSE(nextFrame());  // closed
}

TEST_F(ImServerTest, SequenceThatSkipsIsReported) {
  send(loginFrame(kKey, 1));
  ASSERT_TRUE(nextFrame());
  // After login sequence 1 the next packet should carry 2; 3 skips it.
  send(aesFrame(kKey, makePacket(cmd::kAlive, 3, Out().u32(1001).bytes())));
  EXPECT_TRUE(violated("sequence 3 after 1"));
}

TEST_F(ImServerTest, HeaderLengthThatDisagreesIsReported) {
  send(loginFrame(kKey, 1));
  ASSERT_TRUE(nextFrame());
  Bytes packet = makePacket(cmd::kAlive, 2, Out().u32(1001).bytes());
  // Byte 1 is the low byte of the length. The sequence is right and the change is made before
  // enciphering, so the length is the one thing wrong.
  packet[1] = 16;  // says 16 for 12 bytes
  send(aesFrame(kKey, packet));
  EXPECT_TRUE(violated("header length 16 for a packet of 12 bytes"));
}

TEST_F(ImServerTest, AesFrameBeforeLoginIsReported) {
  // The server has not been given a key yet, so it cannot read this frame and must report its
  // place in the order.
  send(aesFrame(kKey, makePacket(cmd::kAlive, 1, Out().u32(1001).bytes())));
  EXPECT_TRUE(violated("before the login frame"));
}

}  // namespace
}  // namespace testpeer
