// A loopback IM server for the client agent. For each connection it
// recovers the session key from the login frame's key part (table of
// m^E mod N), checks the key's form, decrypts and checks every packet
// header (length, sequence rising by one per packet), and answers login,
// heartbeat and logout from the fixture. Requests of other commands are
// recorded and answered by handlers the tests install.
//
// Control calls (from any thread) make it send any packet or frame on the
// newest connection, late or in pieces, or drop every connection, or refuse
// new ones. Everything it saw is kept for the tests to read; anything the
// client got wrong is a violation.
//
// One platform thread serves the listener and all connections, parked in
// platform waits, so tests drive it on the manual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/thread.h"
#include "testpeer/access_server.h"
#include "testpeer/peer_bodies.h"
#include "testpeer/peer_crypto.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_frames.h"
#include "testpeer/peer_net.h"
#include "testpeer/peer_protocol.h"

namespace testpeer {

struct ReceivedPacket {
  std::size_t connection = 0;  // 1 for the first connection accepted
  std::uint8_t frameType = 0;
  std::uint16_t length = 0;
  std::uint16_t command = 0;
  std::uint32_t sequence = 0;
  Bytes body;
  double at = 0;  // monotonic seconds on the platform clock
};

struct LoginRecord {
  std::size_t connection = 0;
  LoginSeen request;
  std::string sessionKey;
  std::uint8_t result = 0;
};

struct Reply {
  std::uint16_t command = 0;
  Bytes body;
  std::uint8_t frameType = frame::kAesPacket;
};
// Answers a request; runs on the server thread and must not call the server.
using RequestHandler = std::function<std::vector<Reply>(const ReceivedPacket&)>;

class ImServer {
 public:
  explicit ImServer(PeerFixture fixture);
  ~ImServer();
  ImServer(const ImServer&) = delete;
  ImServer& operator=(const ImServer&) = delete;

  bool ok() const { return port_ != 0; }
  std::uint16_t port() const { return port_; }

  // ---- Control: act on the newest connection ----
  // A packet of `command` with sequence 0, AES-enciphered for frame types
  // 100 and 102, in clear for 105.
  void sendPacket(std::uint16_t command, Bytes body, Delivery delivery = {},
                  std::uint8_t frameType = frame::kAesPacket);
  // A frame of `type` around `payload` as given (99, 107, 109, 110, or any
  // type at all); type 108 gets its payload AES-enciphered.
  void sendFrame(std::uint8_t type, Bytes payload, Delivery delivery = {});
  // Bytes as they are.
  void sendRaw(Bytes bytes, Delivery delivery = {});
  // The frame sendPacket would send on the newest connection, built now
  // (empty when an enciphered type finds no logged-in connection), so a
  // caller can send many at once with sendRaw.
  Bytes framePacket(std::uint16_t command, const Bytes& body, std::uint8_t frameType = frame::kAesPacket);
  void kick(std::uint32_t userId);
  void disable(std::uint32_t userId);
  void sendMessage(const MessageSpec& message, Delivery delivery = {});
  void sendStatusBitmap(std::uint32_t first, std::uint32_t last, std::span<const std::uint8_t> values);
  // Sends the key-file text of `key` (frame 99); later logins are read with it.
  void sendKeyUpdate(KeyNumbers key);
  // Closes every connection (the client sees the connection end).
  void dropConnections();
  // Stops accepting (connections are refused) or accepts again.
  void setRefusing(bool refusing);
  void setHeartbeatResult(std::uint32_t result);
  void setLogoutStatus(std::uint8_t status);
  void setHandler(std::uint16_t command, RequestHandler handler);

  // ---- What it saw ----
  std::vector<ReceivedPacket> received() const;
  std::vector<ReceivedPacket> received(std::uint16_t command) const;
  std::vector<LoginRecord> logins() const;
  std::vector<std::string> violations() const;
  std::size_t accepted() const;
  std::size_t open() const;
  // Bytes queued for the client and not yet taken by its socket.
  std::size_t unsent() const;
  KeyNumbers key() const;

 private:
  struct Connection;
  struct Pending {
    std::size_t connection = 0;
    Bytes bytes;
  };

  void run();
  void acceptAll();
  void readFrom(Connection& c);
  void handleFrame(Connection& c, const Frame& f);
  void handlePacket(Connection& c, std::uint8_t frameType, std::span<const std::uint8_t> clear);
  void answer(Connection& c, const Reply& r);
  void violation(Connection& c, const std::string& what, bool close);
  void queue(Bytes bytes, const Delivery& d, std::optional<std::uint8_t> aesFrameType);
  Connection* newest();
  double nextDue() const;

  PeerFixture fixture_;
  std::uint16_t port_ = 0;
  Waker waker_;
  mutable std::mutex mu_;
  platform::CondVar changed_;
  bool stop_ = false;
  bool wantRefusing_ = false;
  bool refusing_ = false;
  bool dropAll_ = false;
  Fd listener_;
  KeyTable table_;
  std::uint32_t heartbeatResult_ = 0;
  std::uint8_t logoutStatus_ = 0;
  std::map<std::uint16_t, RequestHandler> handlers_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::size_t accepted_ = 0;
  std::multimap<double, Pending> pending_;  // by due time, then queue order
  std::vector<ReceivedPacket> received_;
  std::vector<LoginRecord> logins_;
  std::vector<std::string> violations_;
  std::unique_ptr<platform::Thread> thread_;
};

// An access server pair and an IM server from one fixture: the access
// answers name the IM server unless the fixture names another.
class TestPeer {
 public:
  explicit TestPeer(PeerFixture fixture);
  bool ok() const;
  const PeerFixture& fixture() const { return fixture_; }
  AccessServer& primary() { return *primary_; }
  AccessServer& second() { return *second_; }
  ImServer& im() { return *im_; }
  // The access answer of the fixture, pointed at this IM server.
  AccessAnswerSpec defaultAnswer() const;

 private:
  PeerFixture fixture_;
  std::unique_ptr<ImServer> im_;
  std::unique_ptr<AccessServer> primary_;
  std::unique_ptr<AccessServer> second_;
};

}  // namespace testpeer
