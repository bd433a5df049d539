#include "testpeer/access_server.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

#include "platform/clock.h"

namespace testpeer {
namespace {

// How long a connection may take to deliver its request.
constexpr double kRequestWaitSeconds = 30;
// While a client is due to send or to read, the server looks again at this
// interval: on the manual clock a jump of time can then never outrun bytes
// still on their way through loopback by more than one slice.
constexpr double kSliceSeconds = 0.05;

// Waits for `fd` to become readable within `left` seconds, in slices.
int waitReadableSliced(int fd, double left) {
  const double end = platform::monotonicNow() + left;
  for (;;) {
    const double now = platform::monotonicNow();
    if (now >= end) return 0;
    const int r = platform::waitReadable(fd, std::min(kSliceSeconds, end - now));
    if (r != 0) return r;
  }
}

// Writes all of `bytes`, waiting while the socket is full. False when the
// connection is gone.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const long n = writeSome(fd, bytes);
    if (n < 0) return false;
    if (n == 0 && platform::waitWritable(fd, kRequestWaitSeconds) <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

AccessServer::AccessServer(const std::string& host, std::uint16_t port, AccessAnswerSpec answer)
    : host_(host), answer_(std::move(answer)) {
  listener_ = listenOn(host, port);
  if (!listener_.valid()) return;
  port_ = localPort(listener_.get());
  thread_ = std::make_unique<platform::Thread>("peer-access-" + std::to_string(port_), [this] { run(); });
}

AccessServer::~AccessServer() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stop_ = true;
  }
  waker_.signal();
  thread_.reset();
}

void AccessServer::setAnswer(AccessAnswerSpec answer) {
  std::lock_guard<std::mutex> l(mu_);
  answer_ = std::move(answer);
}

AccessAnswerSpec AccessServer::answer() const {
  std::lock_guard<std::mutex> l(mu_);
  return answer_;
}

void AccessServer::setDelivery(Delivery delivery) {
  std::lock_guard<std::mutex> l(mu_);
  delivery_ = std::move(delivery);
}

void AccessServer::setRawAnswer(std::optional<Bytes> bytes) {
  std::lock_guard<std::mutex> l(mu_);
  raw_ = std::move(bytes);
}

void AccessServer::setDropWithoutAnswer(bool drop) {
  std::lock_guard<std::mutex> l(mu_);
  drop_ = drop;
}

void AccessServer::setRefusing(bool refusing) {
  std::unique_lock<std::mutex> l(mu_);
  wantRefusing_ = refusing;
  waker_.signal();
  changed_.wait(l, [&] { return refusing_ == wantRefusing_ || stop_; });
}

std::vector<AccessRequestSeen> AccessServer::requests() const {
  std::lock_guard<std::mutex> l(mu_);
  return requests_;
}

std::vector<std::string> AccessServer::violations() const {
  std::lock_guard<std::mutex> l(mu_);
  return violations_;
}

bool AccessServer::pause(double seconds) {
  if (seconds <= 0) return true;
  const double end = platform::monotonicNow() + seconds;
  for (;;) {
    {
      std::lock_guard<std::mutex> l(mu_);
      if (stop_) return false;
    }
    const double left = end - platform::monotonicNow();
    if (left <= 0) return true;
    if (platform::waitReadable(waker_.fd(), left) > 0) waker_.drain();
  }
}

void AccessServer::run() {
  for (;;) {
    {
      // State changes are applied before every wait: a pause inside serve()
      // may have drained the wake meant for them.
      std::lock_guard<std::mutex> l(mu_);
      if (stop_) break;
      if (wantRefusing_ != refusing_) {
        if (wantRefusing_) {
          listener_.reset();
        } else {
          listener_ = listenOn(host_, port_);
        }
        refusing_ = wantRefusing_;
        changed_.notifyAll();
      }
    }
    pollfd fds[2] = {{waker_.fd(), POLLIN, 0}, {listener_.get(), POLLIN, 0}};
    platform::waitPoll(fds, listener_.valid() ? 2 : 1, -1);
    if (fds[0].revents != 0) waker_.drain();
    if (listener_.valid() && fds[1].revents != 0) {
      for (Fd conn = acceptOne(listener_.get()); conn.valid(); conn = acceptOne(listener_.get())) {
        serve(std::move(conn));
      }
    }
  }
  std::lock_guard<std::mutex> l(mu_);
  changed_.notifyAll();
}

void AccessServer::serve(Fd conn) {
  Bytes request;
  const double deadline = platform::monotonicNow() + kRequestWaitSeconds;
  for (;;) {
    const long missing = accessRequestMissing(request);
    if (missing <= 0) break;
    const double left = deadline - platform::monotonicNow();
    if (left <= 0 || waitReadableSliced(conn.get(), left) <= 0) return;
    std::uint8_t buf[512];
    const ssize_t n = ::recv(conn.get(), buf, std::min<std::size_t>(sizeof buf, static_cast<std::size_t>(missing)),
                             MSG_DONTWAIT);
    if (n == 0) return;
    if (n > 0) request.insert(request.end(), buf, buf + n);
  }
  std::string error;
  const auto seen = readAccessRequest(request, error);

  Bytes answer;
  Delivery delivery;
  {
    std::lock_guard<std::mutex> l(mu_);
    if (!seen) {
      violations_.push_back(error);
      return;
    }
    requests_.push_back(*seen);
    if (drop_) return;
    answer = raw_ ? *raw_ : buildAccessAnswer(answer_);
    delivery = delivery_;
  }
  if (!pause(delivery.delay)) return;
  std::size_t from = 0;
  std::vector<std::size_t> cuts = delivery.splitAt;
  cuts.push_back(answer.size());
  for (std::size_t cut : cuts) {
    cut = std::min(cut, answer.size());
    if (cut <= from) continue;
    if (from != 0 && !pause(delivery.gap)) return;
    if (!writeAll(conn.get(), std::span<const std::uint8_t>(answer).subspan(from, cut - from))) return;
    from = cut;
  }
  // The client closes once it has read the answer.
  for (std::uint8_t buf[64]; waitReadableSliced(conn.get(), kRequestWaitSeconds) > 0;) {
    if (::recv(conn.get(), buf, sizeof buf, MSG_DONTWAIT) <= 0) break;
  }
}

}  // namespace testpeer
