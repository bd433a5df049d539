// Local notifications and the push-registration stand-in.
//
// A scheduled notification is delivered at its fire date on the platform
// clock (a date in the past fires at once, in a later main-loop turn). When
// the application is active the delegate's didReceiveLocalNotification runs
// on main and nothing is shown; otherwise the notification is recorded as
// shown (alert, sound and badge as the allowed types permit) and a test may
// open it, which brings the application to the foreground (or launches it)
// with the notification.
//
// Remote registration answers asynchronously on main with the install's
// device token (32 random bytes made once and kept under Library) or, when a
// test scripts it, with a failure.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"

namespace platform {

class Timer;

inline constexpr char UILocalNotificationDefaultSoundName[] = "UILocalNotificationDefaultSoundName";

// The phone's notification-type bits.
enum NotificationTypes : unsigned {
  kNotificationTypeNone = 0,
  kNotificationTypeBadge = 1,
  kNotificationTypeSound = 2,
  kNotificationTypeAlert = 4,
  kNotificationTypeAll = 7,
};

struct LocalNotification {
  // Wall-clock seconds; absent means now.
  std::optional<double> fireDate;
  // Empty: fireDate is an absolute instant. A zone id: fireDate names the
  // wall-clock time it shows in that zone, and the notification fires when
  // the device's current zone shows that time (it follows zone changes).
  std::string timeZone;
  std::string alertBody;
  std::string alertTitle;
  std::string alertAction;
  std::string soundName;  // empty: silent; UILocalNotificationDefaultSoundName
  Dictionary userInfo;
  int applicationIconBadgeNumber = 0;  // 0 leaves the badge alone

  friend bool operator==(const LocalNotification&, const LocalNotification&) = default;
};

// One notification that reached the user while the app was not active.
struct ShownNotification {
  enum class Source { Local, Remote };
  Source source = Source::Local;
  std::shared_ptr<const LocalNotification> local;  // Source::Local
  Dictionary remotePayload;                        // Source::Remote
  double shownAt = 0;                              // wall clock
  bool alert = false;  // banner shown
  bool sound = false;  // sound played
  bool badge = false;  // icon badge changed
};

class LocalNotifications {
 public:
  static LocalNotifications& shared();

  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;

  // ---- Settings -----------------------------------------------------------
  // What the user allows (NotificationTypes bits); all by default.
  void setAllowedTypes(unsigned types);
  unsigned allowedTypes() const;
  // The app's request; recorded only (the answer is allowedTypes()).
  void registerUserNotificationSettings(unsigned types);
  unsigned requestedTypes() const;

  // ---- Local notifications (any thread) --------------------------------------
  void schedule(LocalNotification n);
  // Delivered at once: inline on main, else in the next main-loop turn.
  void presentNow(LocalNotification n);
  // Not yet fired, in scheduling order (fire dates resolved).
  std::vector<LocalNotification> scheduledList() const;
  // Cancels the first scheduled notification equal to `n` (as read back from
  // scheduledList()). False when none matches.
  bool cancel(const LocalNotification& n);
  // Cancels the first one whose userInfo satisfies `match`.
  bool cancelFirst(const std::function<bool(const LocalNotification&)>& match);
  void cancelAll();

  // ---- What the user saw -------------------------------------------------------
  std::vector<ShownNotification> shown() const;
  // The user taps shown notification `index` (main thread): launches the app
  // with it in the launch options, or brings it to the foreground and passes
  // it to the delegate while inactive. False for a bad index or a terminated
  // app.
  bool openShown(std::size_t index);
  void clearShown();

  // ---- Remote notifications -------------------------------------------------------
  enum class RegistrationAnswer { Token, Failure, Never };
  // How the next registrations answer (default: the token).
  void scriptRegistration(RegistrationAnswer answer,
                          Status failure = Status::error(Status::Code::Unsupported, "no push service"));
  // Answers on main in a later turn: didRegisterForRemoteNotifications(token)
  // or didFailToRegisterForRemoteNotifications(error).
  void registerForRemoteNotifications();
  int registrationCount() const;
  // The install's token: 32 bytes made once and kept under Library.
  Result<Data> deviceToken();
  // 64 lower-case hexadecimal characters.
  static std::string tokenText(const Data& token);
  // A push arriving now (on main: inline; else next turn). Active app: the
  // delegate's didReceiveRemoteNotification. Otherwise shown (badge from
  // payload["aps"]["badge"]) until a test opens it; opening launches the app
  // with the payload as UIApplicationLaunchOptionsRemoteNotificationKey, or
  // passes it to the delegate on the way to the foreground.
  void deliverRemote(const Dictionary& payload);

  // Cancels everything and restores the defaults. Main thread.
  void resetForTesting();

 private:
  LocalNotifications();
  ~LocalNotifications() = default;

  struct Pending {
    std::uint64_t id;
    LocalNotification n;  // fireDate resolved
    double effectiveFire;  // wall clock, after the zone rule
    std::shared_ptr<Timer> timer;
  };

  void arm(Pending& p);
  void fire(std::uint64_t id);
  void deliver(const LocalNotification& n);
  void show(ShownNotification s, int badge);
  void rearmAll();
  void deliverRemoteOnMain(const Dictionary& payload);

  mutable std::mutex mu_;
  unsigned allowed_ = kNotificationTypeAll;
  unsigned requested_ = kNotificationTypeNone;
  std::vector<Pending> pending_;
  std::uint64_t nextId_ = 1;
  std::vector<ShownNotification> shown_;
  RegistrationAnswer answer_ = RegistrationAnswer::Token;
  Status failure_;
  int registrations_ = 0;
};

}  // namespace platform
