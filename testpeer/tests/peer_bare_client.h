// A bare IM client for the peer's own tests, written with the peer's
// helpers: it logs in with a fixed session key, sends packets with rising
// sequence numbers and reads what the server sends, on the manual clock.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/thread.h"
#include "testpeer/peer_crypto.h"
#include "testpeer/peer_frames.h"
#include "testpeer/peer_net.h"
#include "testpeer/peer_protocol.h"

namespace testpeer::baretest {

inline constexpr std::string_view kKey = "ABCDEFGHIJ012349";

// 16 values of m^17 mod 3233, least significant byte first, for `key`.
inline Bytes keyPart(std::string_view key) {
  Bytes out;
  for (char ch : key) {
    std::uint64_t c = powMod(static_cast<std::uint8_t>(ch), 17, 3233);
    for (int i = 0; i < 8; ++i, c >>= 8) out.push_back(static_cast<std::uint8_t>(c));
  }
  return out;
}

inline Bytes loginBody(std::string_view account, std::string_view password) {
  return Out().field("3.01.001", 20).lv(account).u8(2).field(password, 16).zeros(6).lv("").take();
}

// A message id of `user` from the phone terminal with `counter` in its low
// bits (the id layout of peer_protocol.h).
inline std::uint64_t idOf(std::uint32_t user, std::uint64_t counter) {
  return (std::uint64_t{kPhoneTerminal} << msg_id::kTerminalShift) | (std::uint64_t{user} << msg_id::kUserShift) |
         counter;
}

// A send (61) body: a text with its 10-zero prefix, to `to`, or to a group
// when `group` is set.
inline Bytes sendBody(std::uint32_t from, std::uint32_t to, std::string_view group, std::uint64_t msgId,
                      std::string_view text, std::uint8_t privateFlag = 0, std::uint8_t receipt = 0) {
  Bytes body(send_msg::kTextPrefix, 0);
  body.insert(body.end(), text.begin(), text.end());
  Out o;
  o.u32(from).u32(to).field(group, send_msg::kGroupIdSize).u64(msgId).u8(group.empty() ? 0 : 1).u8(0);
  o.u8(privateFlag).u8(receipt).u64(0).u32(1700000100).u8(0).u8(0).u16(body.size()).raw(body);
  return o.take();
}

class BareClient {
 public:
  // Connects to 127.0.0.1:port.
  explicit BareClient(std::uint16_t port, std::string_view key = kKey) : key_(key) {
    fd_ = Fd(::socket(AF_INET, SOCK_STREAM, 0));
    // Small packets go out at once: virtual time would outrun a delayed
    // acknowledgement in real time.
    const int one = 1;
    ::setsockopt(fd_.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    connected_ = ::connect(fd_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  bool connected() const { return connected_; }
  void close() { fd_.reset(); }

  void sendRaw(const Bytes& b) {
    ASSERT_EQ(::send(fd_.get(), b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size()));
  }
  Bytes loginFrame(std::string_view account, std::string_view password) {
    return makeLoginFrame(key_, sequence_++, loginBody(account, password));
  }
  // A login frame under any key and sequence, for tests of the server's checks.
  static Bytes makeLoginFrame(std::string_view key, std::uint32_t sequence, const Bytes& body) {
    Bytes payload = keyPart(key);
    const Bytes aes = StreamCipher(key).encrypt(makePacket(cmd::kLogin, sequence, body));
    payload.insert(payload.end(), aes.begin(), aes.end());
    return makeFrame(frame::kLogin, payload);
  }
  // Sends the login and reads its answer; true when it says 0.
  bool login(std::string_view account, std::string_view password) {
    sendRaw(loginFrame(account, password));
    const auto p = next(cmd::kLoginAck);
    return p && !p->body.empty() && p->body[0] == login_result::kOk;
  }
  void send(std::uint16_t command, const Bytes& body) {
    sendRaw(makeFrame(frame::kAesRequest, StreamCipher(key_).encrypt(makePacket(command, sequence_++, body))));
  }

  // The next frame from the server within 5 s of virtual time, read in
  // short slices: a wait on the main thread may miss bytes that land while
  // it looks at the other threads, and the slice bounds how far time runs.
  std::optional<Frame> nextFrame() {
    const double end = platform::monotonicNow() + 5;
    for (;;) {
      if (auto f = in_.next()) return f;
      int ready = 0;
      while (ready == 0 && platform::monotonicNow() < end) ready = platform::waitReadable(fd_.get(), 0.05);
      if (ready <= 0) return std::nullopt;
      std::uint8_t buf[16384];
      const ssize_t n = ::recv(fd_.get(), buf, sizeof buf, 0);
      if (n <= 0) return std::nullopt;
      in_.add(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
    }
  }
  // The next packet, deciphered when it came in an AES frame.
  std::optional<Packet> next() {
    const auto f = nextFrame();
    if (!f) return std::nullopt;
    if (f->type != frame::kAesPacket) return readPacket(f->payload);
    const auto clear = StreamCipher(key_).decrypt(f->payload);
    if (!clear) return std::nullopt;
    return readPacket(*clear);
  }
  // The next packet of `command`, skipping others.
  std::optional<Packet> next(std::uint16_t command) {
    for (;;) {
      auto p = next();
      if (!p || p->command == command) return p;
    }
  }

 private:
  std::string key_;
  Fd fd_;
  bool connected_ = false;
  std::uint32_t sequence_ = 1;
  FrameCollector in_;
};

}  // namespace testpeer::baretest
