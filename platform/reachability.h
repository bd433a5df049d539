// Network reachability of an IPv4 address, as the phone reported it: not
// reachable, reachable over the cellular network ("WWAN") or over Wi-Fi.
//
// The probe asks the kernel for a route (a UDP connect() that sends nothing).
// Loopback is always reachable. The kind is Wi-Fi unless the interface that
// route leaves by matches one of the configured cellular patterns. Route and
// link changes arrive on a netlink socket watched by the main run loop and
// cause a re-probe; every change of status (never an unchanged one) calls the
// watch's change callbacks and posts kReachabilityChangedNotification
// (system_notifications.h) with the watch as object.
//
// Tests set the status process-wide with setTestStatus(); watches with a
// running notifier report the change exactly once on the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The phone's numbers: callers store and compare them.
enum class ReachabilityStatus : int {
  NotReachable = 0,
  ReachableViaWWAN = 1,
  ReachableViaWiFi = 2,
};

class ReachabilityWatch : public std::enable_shared_from_this<ReachabilityWatch> {
 public:
  using ChangeCallback = std::function<void(ReachabilityWatch&)>;
  using CallbackId = std::uint64_t;

  // A watch on `address` read with inet_addr rules. Text inet_addr refuses (a
  // host name) gives 255.255.255.255, and that, like 0.0.0.0, makes an
  // internet watch: reachable when a route to the internet exists. Own the
  // watch through a shared_ptr for it to be the notification's object.
  explicit ReachabilityWatch(const std::string& address);
  // The watch for "any route to the internet".
  static std::shared_ptr<ReachabilityWatch> forInternet();
  ~ReachabilityWatch();  // stops the notifier
  ReachabilityWatch(const ReachabilityWatch&) = delete;
  ReachabilityWatch& operator=(const ReachabilityWatch&) = delete;

  bool isInternetWatch() const;
  // Probes now (any thread).
  ReachabilityStatus currentStatus() const;

  // Main thread. Records the current status and starts reporting changes on
  // the main loop. Returns false when kernel route changes cannot be watched
  // (the notifier then reports test-set statuses only). Idempotent.
  bool startNotifier();
  // Main thread. No callback or notification follows. Idempotent.
  void stopNotifier();

  // Main thread. Called on the main loop after the status changed; a callback
  // removed during a change is not called later in it.
  CallbackId addChangeCallback(ChangeCallback cb);
  void removeChangeCallback(CallbackId id);

  // Interface-name globs (fnmatch) that mark a route as cellular, e.g.
  // {"wwan*", "rmnet*"}. Empty by default: every route is Wi-Fi.
  static void setCellularInterfacePatterns(std::vector<std::string> globs);
  // Makes every watch report `status` instead of probing; nullopt probes
  // again. Running notifiers re-check on the main loop.
  static void setTestStatus(std::optional<ReachabilityStatus> status);

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
