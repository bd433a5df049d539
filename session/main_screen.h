// The main-screen hook: the one operation that puts the main screen at the
// root of the application window (NewLoginViewController::sharedUtil's
// showMainTabs). The delegate runs it at launch when a saved login lets the
// user in at once; the login screens run it after a successful login.
//
// Until the main tabs exist, MainTabsStandIn takes their place: it says in
// one line that the main tabs are not built yet and shows the live
// connection state and the signed-in account. The main tabs replace the
// factory when they land. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/view_controller.h"

namespace platform::ui {
class Label;
class Window;
}  // namespace platform::ui

namespace session {

class MainScreenHook {
 public:
  using Factory = std::function<std::shared_ptr<platform::ui::ViewController>()>;

  // Made once, safe under racing first calls; lives for the process.
  static MainScreenHook& sharedUtil();

  // The application window the hook works on (held weakly).
  void setWindow(std::weak_ptr<platform::ui::Window> window);
  std::shared_ptr<platform::ui::Window> window() const;
  // What showMainTabs puts in a navigation controller; the stand-in by
  // default.
  void setFactory(Factory factory);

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

class MainTabsStandIn : public platform::ui::ViewController {
 public:
  static constexpr char kNotBuiltLine[] = "主界面（会话、通讯录、我）尚未实现";

  MainTabsStandIn();
  ~MainTabsStandIn() override;
  const char* className() const override { return "MainTabsStandIn"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The state line: the connection layer's title text and the account.
  void refreshState();
  platform::ui::Label* stateLabel() const { return state_.get(); }

 private:
  std::shared_ptr<platform::ui::Label> line_;
  std::shared_ptr<platform::ui::Label> state_;
  std::shared_ptr<platform::ui::Label> account_;
};

}  // namespace session
