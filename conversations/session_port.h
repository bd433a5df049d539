// SessionPort: what the main tabs and the conversation list ask of the
// session (login screens, application manager) without linking it. The
// session installs its port at launch; until then (and in tests that install
// none) a port that does nothing and answers no stands in.
//
// Main thread unless a call says otherwise.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/value.h"

namespace platform::ui {
class Window;
}  // namespace platform::ui

namespace conversations {

class SessionPort {
 public:
  virtual ~SessionPort();

  // The application window the main screen and its watermark live in.
  virtual std::shared_ptr<platform::ui::Window> window() const { return nullptr; }
  // Makes a new plain navigation controller around the build's login screen
  // the window's root, at once.
  virtual void showLogin() {}

  // The logged-in account and the current login token (the user defaults'
  // by default).
  virtual std::string account() const;
  virtual std::string loginToken() const;

  // ---- Connecting (any thread) ----
  // The application manager's reachability verdict.
  virtual bool isNetworkOk() const { return false; }
  // Whether the application manager will reconnect by itself.
  virtual bool needAutoConnect() { return false; }
  virtual void startAutoConnTimer() {}
  virtual void stopAutoConnTimer() {}
  // The one connecting gate shared with the login screens and the automatic
  // login: moves the connection state to 1 unless a connect is under way.
  // True when this caller entered it.
  virtual bool beginConnecting() { return false; }
  // After the gate was entered: connects and logs in with the stored
  // account; a failure ends in state 0 and one NO_CONNECT_NOTIFICATION.
  // Blocking (off the main thread). Here conn's initConn and login; the
  // session's is the automatic login's own, which also stops at an update
  // the server demands.
  virtual void loginAction();
  // A manual reconnect, blocking (off the main thread): stops the
  // automatic-reconnect timer, enters the gate and runs loginAction. False,
  // and nothing started, when another connect was under way.
  bool reconnect();

  // ---- Kicks and alerts ----
  // The disabled-account alert (when the application's switch allows it).
  virtual void userDisable() {}

  // ---- Entering from a notification ----
  virtual bool needSelectContactTab() const { return false; }
  virtual void setNeedSelectContactTab(bool /*on*/) {}
  virtual bool needSelectMyTab() const { return false; }
  // The reminder tapped while no tabs existed, handed over once: the keeper
  // forgets it. Nothing when none waits.
  virtual std::optional<platform::Dictionary> takeStartAppInfo() { return std::nullopt; }
  // Opens an address another application handed over, if one is pending.
  virtual void openUrlFromOtherApp() {}
};

// Any thread. Null restores the stand-in.
void installSessionPort(std::shared_ptr<SessionPort> port);
// Never null.
std::shared_ptr<SessionPort> sessionPort();

// Back to the login screen: the live main screen's backRoot (login at once,
// the tabs dropped 0.2 s later) or, with none, the port's showLogin. Main
// thread.
void backRoot();

}  // namespace conversations
