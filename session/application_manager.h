// ApplicationManager: the process-wide session object. The application
// delegate forwards every life-cycle event here. It prepares the session at
// launch, keeps the reachability verdict the connection layer reads before
// each connect, decides when the client logs in again by itself (foreground
// entry, network gain, the 5 s auto-connect timer, a failed connection
// check), runs those logins on detached threads, and shows the version, kick
// and disable alerts. It is also the connection layer's SessionHooks.
//
// Threads: everything runs on the main thread except autoLogin/loginAction
// (a fresh detached thread per attempt) and the background task's expiry.
// Entering the connecting state is one step (beginConnecting), shared with
// the login screens, so two triggers never run two connects at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "connection/conn.h"
#include "platform/value.h"

namespace platform {
class ReachabilityWatch;
class Timer;
struct Notification;
}  // namespace platform

namespace platform::ui {
class AlertView;
class AlertViewDelegate;
}  // namespace platform::ui

namespace connection {
struct LoginRights;
}

namespace session {

// Fills the process's rights models (AuthModel, UserInfoDisplayModel) from
// an accepted login; installed as a login listener at launch.
void applyLoginRights(const connection::LoginRights& rights);

// Alert tags routed by the application manager.
enum AlertTag : int {
  kForcedUpdateAlertTag = 100,
  kOptionalUpdateAlertTag = 101,
  kRemovedFromGroupAlertTag = 102,
  kKickAlertTag = 103,  // the PLAHU build's kick or disable alert
};

// What the access step last said about the account. The connection layer
// does not keep it yet; until it does, the application sees "known, no
// error" unless a provider is installed.
struct AccessFacts {
  bool isUserExist = true;
  std::string errMsg;
};

class ApplicationManager {
 public:
  static constexpr double kAutoConnectDelay = 5;
  static constexpr double kConnCheckDelay = 15;
  static constexpr double kLaunchHold = 1.5;
  static constexpr double kKeepAliveTimeout = 600;

  // The instance, made on first call; lives for the process.
  static ApplicationManager& getManager();
  // Drops timers, observers, the watch and every flag (tests). Waits for
  // running login threads first. Main thread.
  static void resetForTesting();

  ApplicationManager(const ApplicationManager&) = delete;
  ApplicationManager& operator=(const ApplicationManager&) = delete;
  ~ApplicationManager();

  // ---- Life cycle (main thread) ----
  // Launch preparation: log path, language, configuration, optional 1.5 s
  // hold, the per-install database, offline mark, observers, reachability,
  // background handler, map service, bar styling.
  void callWhenAppLaunch();
  void callWhenAppActive();
  void callWhenAppEnterBackground();
  void callWhenAppWillResignActive();

  // ---- Shared data ----
  // Writes the share extension's records (account, never the password).
  void saveRecentConvForSharing();
  void saveToken(const std::optional<std::string>& token);
  void setAppType(const std::string& type);
  // Refreshes hasAccount, isExit, conn's account and the per-user database.
  void getAccountProperty();

  // ---- Reachability ----
  void initNetWork();
  void setNetTypeByStatus(int status);
  void reachabilityChanged();

  // ---- Background ----
  void setBackgroundHandler();
  void backgroundHandler();

  // ---- Notifications ----
  void enterAppByClickNotification(const std::optional<platform::Dictionary>& payload);
  void processConv(const platform::Notification& n);

  // ---- Automatic login ----
  // False at the first stop: not active, kicked, disabled, wrong password,
  // logged out or no network, forced update, account unknown to the access
  // server, offline messages pending, optional-update alert showing.
  bool needAutoConnect();
  // On a detached thread: posts CONNECTING_NOTIFICATION and runs
  // loginAction unless a connect is already under way or the user is online.
  void autoLogin();
  // initConn, the update check, login. Every failure ends in connection
  // state 0 and one NO_CONNECT_NOTIFICATION.
  void loginAction();
  // autoLogin on a new detached thread (counted; see loginThreadsRunning).
  void startAutoLoginThread();
  // Moves the connection state to 1 unless it is 1 already; one step
  // against every other caller. True when this caller entered it.
  bool beginConnecting();

  void startAutoConnTimer();
  void stopAutoConnTimer();
  void autoConn();
  void startConnCheckTimer();
  void stopConnCheckTimer();
  void connCheckTimeout();

  // ---- Alerts ----
  // Forced (tag 100) or optional (tag 101) update alert; nothing when the
  // access step announced no update. Main thread. `delegate` answers its
  // buttons (this manager when null).
  void showVersionAlert(std::weak_ptr<platform::ui::AlertViewDelegate> delegate = {});
  std::shared_ptr<platform::ui::AlertView> versionAlert() const;
  void setVersionAlert(std::shared_ptr<platform::ui::AlertView> alert);
  void alertClicked(platform::ui::AlertView& alert, int index);
  void userClickLater();
  void userClickUpdateAtOnce();
  // Opens the access step's update page. Only an https page is opened (a
  // browser shows it); other schemes, install manifests included, are
  // refused and logged. True when opened.
  static bool openUpdatePage(const std::string& url);
  void exit();
  void noctiveOFFLINE();
  void userDisable();

  // ---- Fields ----
  bool isNetworkOk() const { return isNetworkOk_.load(); }
  void setIsNetworkOk(bool ok) { isNetworkOk_ = ok; }
  int netType() const { return netType_.load(); }
  bool hasAccount() const { return hasAccount_.load(); }
  bool isExit() const { return isExit_.load(); }
  void setIsExit(bool exit) { isExit_ = exit; }
  bool needShowAlertWhenUserDisable() const { return needShowAlertWhenUserDisable_; }
  void setNeedShowAlertWhenUserDisable(bool on) { needShowAlertWhenUserDisable_ = on; }
  bool needSelectContactTab() const { return needSelectContactTab_; }
  void setNeedSelectContactTab(bool on) { needSelectContactTab_ = on; }
  bool needSelectMyTab() const { return needSelectMyTab_; }
  bool needOpenAgent() const { return needOpenAgent_; }
  // The reminder tapped before the tabs existed, once: the flag and the
  // information are cleared as the me tab takes them. Main thread.
  std::optional<platform::Dictionary> takeStartAppInfo();
  bool isEditing() const { return isEditing_; }
  void setIsEditing(bool on) { isEditing_ = on; }
  std::int32_t noReadCount() const { return noReadCount_.load(); }
  void setNoReadCount(std::int32_t n) { noReadCount_ = n; }
  const platform::Dictionary& notificationUserInfo() const { return notificationUserInfo_; }
  const platform::Dictionary& appInfo() const { return appInfo_; }
  bool hasAutoConnTimer() const;
  bool hasConnCheckTimer() const;
  // Login threads started here and not yet finished.
  int loginThreadsRunning() const { return loginThreads_.load(); }

  // The main screen's way back to the login screen (set by whoever shows
  // the main screen; nothing when unset).
  void setBackToLogin(std::function<void()> backRoot) { backRoot_ = std::move(backRoot); }
  // What the access step said (see AccessFacts).
  void setAccessFactsProvider(std::function<AccessFacts()> provider);
  AccessFacts accessFacts() const;

 private:
  ApplicationManager();
  void addNotification();
  void initMapManager();
  void showKickOrDisableAlert(const std::string& message);
  // The release notes of the version alert, fetched off the main thread.
  void fetchReleaseNotes(const std::shared_ptr<platform::ui::AlertView>& alert);

  std::atomic<bool> isNetworkOk_{false};
  std::atomic<int> netType_{0};
  std::atomic<bool> hasAccount_{false};
  std::atomic<bool> isExit_{false};
  std::atomic<std::int32_t> noReadCount_{0};
  bool needShowAlertWhenUserDisable_ = false;
  bool needSelectContactTab_ = false;
  bool needSelectMyTab_ = false;
  bool needOpenAgent_ = false;
  bool isEditing_ = false;
  platform::Dictionary notificationUserInfo_;
  platform::Dictionary appInfo_;

  std::shared_ptr<platform::Timer> autoConnTimer_;
  std::shared_ptr<platform::Timer> connCheckTimer_;
  std::shared_ptr<platform::ReachabilityWatch> watch_;
  std::function<void()> backRoot_;

  mutable std::mutex alertMu_;
  std::shared_ptr<platform::ui::AlertView> versionAlert_;
  std::atomic<int> versionAlertTag_{0};
  std::shared_ptr<platform::ui::AlertView> kickAlert_;
  std::shared_ptr<platform::ui::AlertViewDelegate> alertDelegate_;

  std::mutex connectingMu_;
  std::atomic<int> loginThreads_{0};

  mutable std::mutex accessMu_;
  std::function<AccessFacts()> accessFacts_;

  std::shared_ptr<connection::SessionHooks> hooks_;
  std::uint64_t bgTask_ = 0;
  bool launched_ = false;
};

}  // namespace session
