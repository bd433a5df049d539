/*
 * Finds out whether an IPv4 address can be reached by asking the kernel for its route, sorts the
 * interface used into cellular or WiFi, and reports changes. Each watch keeps its state in a
 * Shared block that run-loop work refers to weakly. Netlink messages, or a status set for tests,
 * lead to recheck() on the main thread, which compares with the last status, runs the callbacks
 * and then posts the notification. The patterns, the test status and the list of watches are
 * process-wide and guarded by one mutex.
 */
#include "platform/reachability.h"

#include <arpa/inet.h>
#include <fnmatch.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/value.h"

namespace platform {
namespace {

// Any address beyond the local networks: only the route to it is asked for.
constexpr char kInternetProbeAddress[] = "8.8.8.8";

struct Settings {
  std::mutex mu;
  std::vector<std::string> cellularPatterns;
  // While set, it replaces the kernel's answer for every watch.
  std::optional<ReachabilityStatus> testStatus;
  std::vector<std::weak_ptr<ReachabilityWatch::Shared>> watches;
};

Settings& settings() {
  // Leaked on purpose: watches may die during static destruction.
  static Settings* s = new Settings();
  return *s;
}

std::string interfaceOf(in_addr local) {
  ifaddrs* list = nullptr;
  // An unreadable list gives an empty name, as does an address that no interface carries;
  // kindOfInterface() counts that as WiFi.
  if (::getifaddrs(&list) != 0) return {};
  std::string name;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // getifaddrs() may list an interface without an address, so the pointer is checked before the
    // family.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr == local.s_addr) {
      name = i->ifa_name;
      break;
    }
  }
  ::freeifaddrs(list);
  return name;
}

ReachabilityStatus kindOfInterface(const std::string& name) {
  std::lock_guard<std::mutex> lock(settings().mu);
  for (const std::string& glob : settings().cellularPatterns) {
    // Whatever matches no pattern counts as WiFi, wired interfaces included: with the pattern
    // "wwan*", "wwan0" is WWAN and "eth0" is WiFi.
    if (!name.empty() && ::fnmatch(glob.c_str(), name.c_str(), 0) == 0) return ReachabilityStatus::ReachableViaWWAN;
  }
  return ReachabilityStatus::ReachableViaWiFi;
}

// Asks the kernel which way a datagram to `target` would leave; sends nothing.
ReachabilityStatus probeRoute(in_addr target) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return ReachabilityStatus::NotReachable;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(9);  // discard
  to.sin_addr = target;
  sockaddr_in local{};
  socklen_t length = sizeof local;
  // connect() on a datagram socket makes the kernel choose a route and a local address, which
  // getsockname() reads back. Without a route, connect() fails.
  const bool routed = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                      ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0;
  ::close(fd);
  const bool loopback = (ntohl(target.s_addr) >> 24) == 127;
  if (!routed) return loopback ? kindOfInterface("lo") : ReachabilityStatus::NotReachable;
  return kindOfInterface(interfaceOf(local.sin_addr));
}

}  // namespace

// Kept apart from the watch so that work still queued on the main loop finds a null `owner` and
// not a destroyed object.
struct ReachabilityWatch::Shared {
  in_addr target{};
  bool internet = false;

  // Main thread only.
  ReachabilityWatch* owner = nullptr;  // cleared when the watch dies
  bool running = false;
  int netlinkFd = -1;
  RunLoop::SourceId source = 0;
  ReachabilityStatus last = ReachabilityStatus::NotReachable;
  std::vector<std::pair<CallbackId, ChangeCallback>> callbacks;
  CallbackId nextId = 1;

  ReachabilityStatus probe() const {
    {
      // The lock must end before probeRoute(), because kindOfInterface() takes the same mutex.
      std::lock_guard<std::mutex> lock(settings().mu);
      if (settings().testStatus) return *settings().testStatus;
    }
    return probeRoute(target);
  }

  // Re-probes (or takes the status a test set) and reports a change.
  static void recheck(const std::shared_ptr<Shared>& self, std::optional<ReachabilityStatus> known = std::nullopt) {
    if (!self->running || !self->owner) return;
    const ReachabilityStatus now = known ? *known : self->probe();
    if (now == self->last) return;
    // Stored before the callbacks run, so a recheck made from inside one does not report the same
    // change again.
    self->last = now;

    // The shared owner (when there is one) keeps the watch alive while its
    // callbacks and observers run, even if one of them lets go of it.
    std::shared_ptr<ReachabilityWatch> keep = self->owner->weak_from_this().lock();
    // Callbacks may add or remove entries while this runs, so the walk is over a copy of the ids.
    // An entry removed meanwhile is skipped; one added waits for the next change.
    std::vector<CallbackId> ids;
    for (const auto& entry : self->callbacks) ids.push_back(entry.first);
    for (CallbackId id : ids) {
      if (!self->running || !self->owner) return;
      auto it = std::find_if(self->callbacks.begin(), self->callbacks.end(),
                             [id](const auto& e) { return e.first == id; });
      if (it == self->callbacks.end()) continue;
      // A copy, so that a callback which removes itself does not destroy the function being run.
      ChangeCallback cb = it->second;
      cb(*self->owner);
    }
    if (!self->running || !self->owner) return;
    // Carries the watch only when a shared_ptr owns it; otherwise the value is empty.
    NotificationCenter::defaultCenter().post(kReachabilityChangedNotification,
                                             keep ? Value::object(keep) : Value());
  }

  void closeNetlink() {
    // Removed before the close, so the loop does not go on watching a descriptor number that may
    // be reused.
    if (source) RunLoop::main().removeSource(source);
    source = 0;
    if (netlinkFd >= 0) ::close(netlinkFd);
    netlinkFd = -1;
  }
};

ReachabilityWatch::ReachabilityWatch(const std::string& address) : shared_(std::make_shared<Shared>()) {
  const in_addr_t a = ::inet_addr(address.c_str());
  shared_->internet = a == INADDR_NONE || a == htonl(INADDR_ANY);
  shared_->target.s_addr = shared_->internet ? ::inet_addr(kInternetProbeAddress) : a;
  shared_->owner = this;
  std::lock_guard<std::mutex> lock(settings().mu);
  auto& watches = settings().watches;
  std::erase_if(watches, [](const std::weak_ptr<Shared>& w) { return w.expired(); });
  watches.push_back(shared_);
}

std::shared_ptr<ReachabilityWatch> ReachabilityWatch::forInternet() {
  return std::make_shared<ReachabilityWatch>("0.0.0.0");
}

ReachabilityWatch::~ReachabilityWatch() {
  stopNotifier();
  // A recheck already under way, or one still holding the shared block, sees this and stops.
  shared_->owner = nullptr;
}

bool ReachabilityWatch::isInternetWatch() const { return shared_->internet; }

ReachabilityStatus ReachabilityWatch::currentStatus() const { return shared_->probe(); }

bool ReachabilityWatch::startNotifier() {
  Shared& s = *shared_;
  // A repeated start changes nothing and only tells whether netlink is in use.
  if (s.running) return s.netlinkFd >= 0;
  // Stays true even when netlink cannot be opened below, so a status set by a test is still
  // reported.
  s.running = true;
  s.last = s.probe();

  s.netlinkFd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (s.netlinkFd < 0) {
    debugLog(std::string("reachability: no netlink socket: ") + std::strerror(errno));
    return false;
  }
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  local.nl_groups = RTMGRP_IPV4_ROUTE | RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
  if (::bind(s.netlinkFd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    debugLog(std::string("reachability: netlink bind failed: ") + std::strerror(errno));
    ::close(s.netlinkFd);
    s.netlinkFd = -1;
    return false;
  }
  std::weak_ptr<Shared> weak = shared_;
  s.source = RunLoop::main().addFdSource(s.netlinkFd, RunLoop::FdEvent::Readable, /*oneShot=*/false,
                                         [weak](int fd) {
                                           // The messages only say "something changed": drain
                                           // them and probe again.
                                           char buffer[8192];
                                           // Emptying the socket first lets a burst of messages
                                           // lead to one probe.
                                           while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
                                           }
                                           if (auto self = weak.lock()) Shared::recheck(self);
                                         });
  return true;
}

void ReachabilityWatch::stopNotifier() {
  // Also stops a recheck in progress before its next callback. The callbacks stay registered for a
  // later start.
  shared_->running = false;
  shared_->closeNetlink();
}

ReachabilityWatch::CallbackId ReachabilityWatch::addChangeCallback(ChangeCallback cb) {
  const CallbackId id = shared_->nextId++;
  shared_->callbacks.emplace_back(id, std::move(cb));
  return id;
}

void ReachabilityWatch::removeChangeCallback(CallbackId id) {
  std::erase_if(shared_->callbacks, [id](const auto& e) { return e.first == id; });
}

void ReachabilityWatch::setCellularInterfacePatterns(std::vector<std::string> globs) {
  std::lock_guard<std::mutex> lock(settings().mu);
  settings().cellularPatterns = std::move(globs);
}

void ReachabilityWatch::setTestStatus(std::optional<ReachabilityStatus> status) {
  std::vector<std::weak_ptr<Shared>> watches;
  {
    std::lock_guard<std::mutex> lock(settings().mu);
    settings().testStatus = status;
    // Copied so that the posting below runs without the mutex held.
    watches = settings().watches;
  }
  // Each set is one event, even when several are set before the loop runs.
  for (std::weak_ptr<Shared>& w : watches) {
    dispatchAsyncMain([w, status] {
      // An empty `status` has cleared the test value above, so recheck() probes again instead of
      // taking a given status.
      if (auto self = w.lock()) Shared::recheck(self, status);
    });
  }
}

}  // namespace platform
