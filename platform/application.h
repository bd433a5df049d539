// The application object: life-cycle state and transitions, background time,
// recorded flags (badge, activity indicator, idle timer), interaction
// blocking, URL opening, device facts, plus small process services (random
// numbers, the class registry, per-install values).
//
// State codes are the phone's: active 0, inactive 1, background 2. state() may
// be read from any thread. Transitions, background tasks and URL delivery run
// on the main thread; tests drive the transitions, each of which calls the
// delegate first and then posts the matching notification
// (system_notifications.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/device_profile.h"
#include "platform/status.h"
#include "platform/value.h"

namespace platform {

class Application;
class Timer;
struct LocalNotification;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

// Every call arrives on the main thread. Defaults do nothing (and answer NO
// for openURL).
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  // options: launch URL, source application, remote payload or local
  // notification, under the UIApplicationLaunchOptions… keys.
  virtual bool didFinishLaunching(Application& /*app*/, const Dictionary& /*options*/) { return true; }
  virtual void didBecomeActive(Application& /*app*/) {}
  virtual void willResignActive(Application& /*app*/) {}
  virtual void didEnterBackground(Application& /*app*/) {}
  virtual void willEnterForeground(Application& /*app*/) {}
  virtual void willTerminate(Application& /*app*/) {}
  virtual void didReceiveMemoryWarning(Application& /*app*/) {}
  // A URL (or a received document's file URL) handed over by another app.
  // Answers whether it was handled.
  virtual bool openURL(Application& /*app*/, const std::string& /*url*/,
                       const std::string& /*sourceApplication*/) {
    return false;
  }
  virtual void didReceiveLocalNotification(Application& /*app*/, const LocalNotification& /*n*/) {}
  virtual void didRegisterForRemoteNotifications(Application& /*app*/, const Data& /*deviceToken*/) {}
  virtual void didFailToRegisterForRemoteNotifications(Application& /*app*/, const Status& /*error*/) {}
  virtual void didReceiveRemoteNotification(Application& /*app*/, const Dictionary& /*payload*/) {}
};

using BackgroundTaskId = std::uint64_t;
inline constexpr BackgroundTaskId kInvalidBackgroundTask = 0;

// One openURL that was accepted.
struct OpenedURL {
  enum class Kind {
    External,  // http(s) or mailto: handed to the desktop opener
    Dial,      // tel:
    Message,   // sms:
    OtherApp,  // another application's scheme in the openable set (a map app)
  };
  Kind kind = Kind::External;
  std::string url;
  std::string target;  // the number for Dial and Message, else empty
  double time = 0;     // wall clock
};

class Application {
 public:
  static Application& shared();

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // ---- State and delegate ----------------------------------------------
  // Inactive before launch. Lock-free; any thread.
  ApplicationState state() const { return state_.load(); }
  bool isLaunched() const { return launched_.load(); }
  bool isTerminated() const { return terminated_.load(); }
  // Held weakly.
  void setDelegate(std::weak_ptr<ApplicationDelegate> delegate);
  std::shared_ptr<ApplicationDelegate> delegate() const;

  // ---- Transitions (main thread) ----------------------------------------
  // didFinishLaunching(options) with state inactive, then state active and
  // didBecomeActive. Ignored once launched. Returns the delegate's answer.
  bool launch(const Dictionary& options = Dictionary());
  // willResignActive (still active), state inactive; with toBackground also
  // state background and didEnterBackground, which starts background time.
  void resignActive(bool toBackground = true);
  // From background: willEnterForeground (still background), state inactive,
  // then `whileInactive` (the "opened from a notification" call), state
  // active and didBecomeActive. From inactive: only the last two steps.
  void returnToForeground(const std::function<void()>& whileInactive = nullptr);
  // willTerminate; afterwards every transition is ignored.
  void terminate();
  void simulateMemoryWarning();
  // Posts the notice at once (the monitor of time_change.h posts it at each
  // local midnight and on zone and clock changes once launched).
  void simulateSignificantTimeChange();

  // ---- Background time (main thread) ------------------------------------
  // The expiration handler runs on main once the profile's background time
  // has been spent in background, unless the task ended first. Time spent in
  // the foreground does not count; returning to the foreground resets it.
  BackgroundTaskId beginBackgroundTask(std::function<void()> expirationHandler);
  void endBackgroundTask(BackgroundTaskId id);  // unknown ids are ignored
  std::size_t backgroundTaskCount() const;
  // Seconds left in background; +infinity while not in background.
  double backgroundTimeRemaining() const;
  // The handler runs every `timeout` seconds spent in background. Refused
  // (false, nothing changes) for a timeout under 600 s.
  bool setKeepAliveTimeout(double timeout, std::function<void()> handler);
  void clearKeepAliveTimeout();

  // ---- Recorded flags (any thread) ---------------------------------------
  void setApplicationIconBadgeNumber(int n);
  int applicationIconBadgeNumber() const;
  void setNetworkActivityIndicatorVisible(bool visible);
  bool isNetworkActivityIndicatorVisible() const;
  // A counter for overlapping requests; the indicator shows while it is
  // above zero (or while set visible explicitly).
  void beginNetworkActivity();
  void endNetworkActivity();  // never below zero
  int networkActivityCount() const;
  void setIdleTimerDisabled(bool disabled);
  bool isIdleTimerDisabled() const;

  // Nesting counter: touches are dropped while it is above zero. An
  // unmatched end is logged and ignored.
  void beginIgnoringInteractionEvents();
  void endIgnoringInteractionEvents();
  bool isIgnoringInteractionEvents() const;

  // ---- URLs ------------------------------------------------------------
  // canOpenURL answers whether the URL's scheme is in this set (lower-case
  // comparison). Default: http, https, mailto, tel, sms.
  void setOpenableSchemes(std::set<std::string> schemes);
  // Joins schemes to the set (the build's map applications).
  void addOpenableSchemes(const std::set<std::string>& schemes);
  bool canOpenURL(std::string_view url) const;
  // A scheme outside the openable set is refused (false) and logged. Within
  // it, http(s) and mailto are recorded and, when the external opener is on,
  // handed to xdg-open (argv, no shell); tel: and sms: are recorded as a
  // dial or a message; any other scheme is recorded for its application and
  // never reaches the desktop opener.
  bool openURL(const std::string& url);
  std::vector<OpenedURL> openedURLs() const;
  // Off by default (tests); the desktop shell switches it on.
  void setLaunchesExternalOpener(bool on);

  // A URL handed over by another app: the delegate's openURL answer.
  bool deliverOpenURL(const std::string& url, const std::string& sourceApplication);
  // A document handed over as a "file://" URL: its percent-decoded path is
  // copied into Documents/Inbox (a free name is chosen when taken) and the
  // copy's file URL goes to the delegate's openURL. Returns the copy's path.
  Result<std::string> deliverDocument(const std::string& fileURL,
                                      const std::string& sourceApplication);

  // ---- Device facts ------------------------------------------------------
  // A v4 UUID in upper case, made once per install and kept under Library.
  Result<std::string> identifierForVendor();

  // ---- Recorded no-op services ------------------------------------------
  // Third-party kits the phone build starts at launch; here they are only
  // recorded as (service, argument).
  void startPerformanceAgent(const std::string& appKey);
  void startMapKit(const std::string& appKey);
  void registerShareKit(const std::string& appKey);
  std::vector<std::pair<std::string, std::string>> recordedServiceCalls() const;

  // Back to the pre-launch state: timers stopped, tasks, records, counters
  // and settings cleared, delegate dropped. Main thread.
  void resetForTesting();

 private:
  Application();
  ~Application();

  struct BackgroundTask {
    BackgroundTaskId id;
    std::function<void()> expiration;
    bool expired = false;
  };

  void setState(ApplicationState s) { state_.store(s); }
  void post(const char* name, Dictionary userInfo = Dictionary());
  void startBackgroundTime();
  void stopBackgroundTime();
  void expireBackgroundTasks();
  void recordService(std::string service, std::string argument);

  std::atomic<ApplicationState> state_{ApplicationState::Inactive};
  std::atomic<bool> launched_{false};
  std::atomic<bool> terminated_{false};

  mutable std::mutex mu_;
  std::weak_ptr<ApplicationDelegate> delegate_;
  std::vector<BackgroundTask> tasks_;
  BackgroundTaskId nextTaskId_ = 1;
  double backgroundDeadline_ = 0;  // monotonic; valid while in background
  std::shared_ptr<Timer> expirationTimer_;
  double keepAliveTimeout_ = 0;
  std::function<void()> keepAliveHandler_;
  std::shared_ptr<Timer> keepAliveTimer_;
  int badge_ = 0;
  bool activityVisible_ = false;
  int activityCount_ = 0;
  bool idleTimerDisabled_ = false;
  int ignoringDepth_ = 0;
  std::set<std::string> openableSchemes_;
  std::vector<OpenedURL> opened_;
  bool externalOpener_ = false;
  std::vector<std::pair<std::string, std::string>> serviceCalls_;
};

// ---- Per-install values ---------------------------------------------------

// The text kept in Library/<fileName> of the current app home. When the file
// is missing (or holds text `valid` rejects, which is then moved aside to
// "<fileName>.corrupt" and logged), `make()` is stored there (0600) and
// answered. Thread-safe; made once per install even when first calls race.
// Fails, storing nothing, when make() fails or the file cannot be read or
// written.
Result<std::string> loadOrCreateInstallValue(const std::string& fileName,
                                             const std::function<bool(const std::string&)>& valid,
                                             const std::function<Result<std::string>()>& make);

// ---- Random numbers ---------------------------------------------------------

// The source behind randomUniform and randomBytes; tests install a seeded one.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Uniform in [0, upperBound); 0 for an upper bound of 0 or 1.
  virtual std::uint32_t uniform(std::uint32_t upperBound) = 0;
  // Fills `out`; false when the source failed (nothing usable was made).
  virtual bool fill(std::uint8_t* out, std::size_t n) = 0;
};

std::uint32_t randomUniform(std::uint32_t upperBound);
// n bytes from a cryptographically secure source (OpenSSL) unless a test
// source is installed. Fails only when the system generator does.
Result<Data> randomBytes(std::size_t n);
// nullptr restores the system source. Thread-safe.
void setRandomSource(std::shared_ptr<RandomSource> source);
// A deterministic source for tests (not for secrets).
std::shared_ptr<RandomSource> makeSeededRandomSource(std::uint64_t seed);

// ---- Class registry -----------------------------------------------------------

// Screens and modules by name, for tab roots, pushed screens and pages opened
// from configuration. Entries are typed by the base class they were
// registered under. A base class may have a stand-in, made for a name nobody
// registered under it (the UI layer's says which screen is not built yet),
// so callers can name screens that later work supplies.
class ClassRegistry {
 public:
  static ClassRegistry& shared();

  // A later registration of the same name replaces the earlier one.
  template <class T>
  void registerClass(std::string name, std::function<std::shared_ptr<T>()> factory) {
    put(std::move(name), typeid(T), [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); });
  }
  // What make<T> answers for a name not registered under T; it is given the
  // name. Replaces T's earlier stand-in; null removes it.
  template <class T>
  void setStandIn(std::function<std::shared_ptr<T>(std::string_view name)> standIn) {
    StandIn s;
    if (standIn) s = [f = std::move(standIn)](std::string_view name) -> std::shared_ptr<void> { return f(name); };
    putStandIn(typeid(T), std::move(s));
  }
  // A new instance; for a name unknown or registered under another base
  // type, T's stand-in for it, or null when T has none.
  template <class T>
  std::shared_ptr<T> make(std::string_view name) const {
    auto made = create(name, typeid(T));
    return std::static_pointer_cast<T>(made);
  }
  // Whether the name is registered (under any base type); stand-ins do not
  // count.
  bool contains(std::string_view name) const;
  // The names registered under T, sorted.
  template <class T>
  std::vector<std::string> names() const {
    return namesOf(typeid(T));
  }
  void unregisterClass(std::string_view name);

 private:
  using Factory = std::function<std::shared_ptr<void>()>;
  using StandIn = std::function<std::shared_ptr<void>(std::string_view)>;
  void put(std::string name, std::type_index type, Factory f);
  void putStandIn(std::type_index type, StandIn s);
  std::shared_ptr<void> create(std::string_view name, std::type_index type) const;
  std::vector<std::string> namesOf(std::type_index type) const;

  struct Entry {
    std::type_index type;
    Factory factory;
  };
  mutable std::mutex mu_;
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::type_index, StandIn> standIns_;
};

}  // namespace platform
