// The main-screen hook: the one operation that puts the main screen at the
// root of the application window (NewLoginViewController::sharedUtil's
// showMainTabs). The delegate runs it at launch when a saved login lets the
// user in at once; the login screens run it after a successful login.
//
// The main screen is the main tabs (conversations::mainViewController). At
// launch the session also registers the screens by name and installs its
// port (installMainScreen), through which the tabs reach the login screens
// and the application manager without linking the session. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/view_controller.h"

namespace platform::ui {
class Window;
}  // namespace platform::ui

namespace conversations {
class SessionPort;
}  // namespace conversations

namespace session {

class MainScreenHook {
 public:
  using Factory = std::function<std::shared_ptr<platform::ui::ViewController>()>;

  // Made once, safe under racing first calls; lives for the process.
  static MainScreenHook& sharedUtil();

  // The application window the hook works on (held weakly).
  void setWindow(std::weak_ptr<platform::ui::Window> window);
  std::shared_ptr<platform::ui::Window> window() const;
  // What showMainTabs puts in a navigation controller; the main tabs by
  // default (null restores them).
  void setFactory(Factory factory);
  // A new main screen from the factory.
  std::shared_ptr<platform::ui::ViewController> makeMainScreen() const;

  // Makes a fresh main screen, inside a navigation controller, the root of
  // the window, without a transition. In the PLAHU build nothing happens
  // while the login answer demands a new password. `caller` is not used.
  void showMainTabs(const void* caller = nullptr);
  // How many times the main screen was put in place (tests, benchmark).
  int shownCount() const { return shown_; }

 private:
  MainScreenHook() = default;
  std::weak_ptr<platform::ui::Window> window_;
  Factory factory_;
  int shown_ = 0;
};

// At launch: every screen registered by name, and the session's port for
// the main tabs (returned; its owner uninstalls it when it goes).
// `showLogin` makes the build's login screen the window's root;
// `openUrlFromOtherApp` opens a pending handed-over address. The
// application manager's way back to the login screen becomes the main tabs'
// backRoot.
std::shared_ptr<conversations::SessionPort> installMainScreen(std::function<void()> showLogin,
                                                              std::function<void()> openUrlFromOtherApp);
// Removes `port` when it is the one installed (and the way back with it).
void uninstallMainScreen(const std::shared_ptr<conversations::SessionPort>& port);

}  // namespace session
