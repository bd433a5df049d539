// A loopback access server: reads one access request per connection, checks
// its layout, and answers as scripted (the answer, or raw bytes; at once,
// late, in pieces, or not at all). It can also refuse connections.
//
// Runs on a platform thread parked in platform waits, so tests drive it on
// the manual clock. Control calls may come from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/thread.h"
#include "testpeer/peer_bodies.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_net.h"

namespace testpeer {

// How an answer is written: after `delay` seconds, cut at the given offsets
// into pieces written `gap` seconds apart.
struct Delivery {
  double delay = 0;
  std::vector<std::size_t> splitAt{};
  double gap = 0;
};

class AccessServer {
 public:
  // Listens on host:port (0: any free port) and starts serving `answer`.
  AccessServer(const std::string& host, std::uint16_t port, AccessAnswerSpec answer);
  // Stops the thread (joined) and closes the listener.
  ~AccessServer();
  AccessServer(const AccessServer&) = delete;
  AccessServer& operator=(const AccessServer&) = delete;

  bool ok() const { return port_ != 0; }
  std::uint16_t port() const { return port_; }
  const std::string& host() const { return host_; }

  void setAnswer(AccessAnswerSpec answer);
  AccessAnswerSpec answer() const;
  void setDelivery(Delivery delivery);
  // Bytes sent instead of the built answer (malformed answers).
  void setRawAnswer(std::optional<Bytes> bytes);
  // Closes each connection after reading the request, without an answer.
  void setDropWithoutAnswer(bool drop);
  // Stops listening (connections are refused) or listens again on the same
  // port. Returns once the listener has changed.
  void setRefusing(bool refusing);

  std::vector<AccessRequestSeen> requests() const;
  std::vector<std::string> violations() const;

 private:
  void run();
  void serve(Fd conn);
  bool pause(double seconds);  // false when stopping

  const std::string host_;
  std::uint16_t port_ = 0;
  Waker waker_;
  mutable std::mutex mu_;
  platform::CondVar changed_;
  bool stop_ = false;
  bool wantRefusing_ = false;
  bool refusing_ = false;
  Fd listener_;
  AccessAnswerSpec answer_;
  Delivery delivery_;
  std::optional<Bytes> raw_;
  bool drop_ = false;
  std::vector<AccessRequestSeen> requests_;
  std::vector<std::string> violations_;
  std::unique_ptr<platform::Thread> thread_;
};

}  // namespace testpeer
