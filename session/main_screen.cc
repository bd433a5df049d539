#include "session/main_screen.h"

#include <mutex>

#include "connection/conn.h"
#include "connection/login_conn.h"
#include "conversations/main_view_controller.h"
#include "conversations/register.h"
#include "conversations/session_port.h"
#include "conversations/tabbar_util.h"
#include "foundation/build_switches.h"
#include "foundation/log_util.h"
#include "platform/runloop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "session/application_manager.h"

namespace session {

namespace ui = platform::ui;

MainScreenHook& MainScreenHook::sharedUtil() {
  static MainScreenHook* hook = new MainScreenHook();  // lives for the process
  return *hook;
}

void MainScreenHook::setWindow(std::weak_ptr<ui::Window> window) { window_ = std::move(window); }
std::shared_ptr<ui::Window> MainScreenHook::window() const { return window_.lock(); }
void MainScreenHook::setFactory(Factory factory) { factory_ = std::move(factory); }

std::shared_ptr<ui::ViewController> MainScreenHook::makeMainScreen() const {
  return factory_ ? factory_() : std::make_shared<conversations::mainViewController>();
}

void MainScreenHook::showMainTabs(const void*) {
  if (foundation::UIAdapterUtil::isPLAHUApp() && connection::conn::getConn().isNeetModifyPwd) return;
  auto window = window_.lock();
  if (!window) {
    foundation::LogUtil::debug("MainScreenHook::showMainTabs,no application window");
    return;
  }
  window->setRootViewController(std::make_shared<ui::NavigationController>(makeMainScreen()));
  ++shown_;
}

namespace {

// What the main tabs ask of the session.
class SessionPortOfManager : public conversations::SessionPort {
 public:
  SessionPortOfManager(std::function<void()> showLogin, std::function<void()> openUrl)
      : showLogin_(std::move(showLogin)), openUrl_(std::move(openUrl)) {}

  std::shared_ptr<ui::Window> window() const override { return MainScreenHook::sharedUtil().window(); }
  void showLogin() override {
    if (showLogin_) showLogin_();
  }
  bool isNetworkOk() const override { return manager().isNetworkOk(); }
  bool needAutoConnect() override { return manager().needAutoConnect(); }
  void startAutoConnTimer() override { manager().startAutoConnTimer(); }
  void stopAutoConnTimer() override { manager().stopAutoConnTimer(); }
  bool beginConnecting() override { return manager().beginConnecting(); }
  void loginAction() override { manager().loginAction(); }
  void userDisable() override { manager().userDisable(); }
  bool needSelectContactTab() const override { return manager().needSelectContactTab(); }
  void setNeedSelectContactTab(bool on) override { manager().setNeedSelectContactTab(on); }
  bool needSelectMyTab() const override { return manager().needSelectMyTab(); }
  std::optional<platform::Dictionary> takeStartAppInfo() override { return manager().takeStartAppInfo(); }
  void openUrlFromOtherApp() override {
    if (openUrl_) openUrl_();
  }

 private:
  static ApplicationManager& manager() { return ApplicationManager::getManager(); }
  std::function<void()> showLogin_;
  std::function<void()> openUrl_;
};

}  // namespace

std::shared_ptr<conversations::SessionPort> installMainScreen(std::function<void()> showLogin,
                                                              std::function<void()> openUrlFromOtherApp) {
  conversations::registerScreens();
  // The work page's address carries the login token: a new login sets it again.
  static std::once_flag loginListener;
  std::call_once(loginListener, [] {
    connection::conn::getConn().loginConn().addLoginListener(
        [] { platform::dispatchAsyncMain([] { conversations::TabbarUtil::refreshFoundInterface(); }); });
  });
  auto port = std::make_shared<SessionPortOfManager>(std::move(showLogin), std::move(openUrlFromOtherApp));
  conversations::installSessionPort(port);
  ApplicationManager::getManager().setBackToLogin([] { conversations::backRoot(); });
  return port;
}

void uninstallMainScreen(const std::shared_ptr<conversations::SessionPort>& port) {
  if (!port || conversations::sessionPort() != port) return;
  conversations::installSessionPort(nullptr);
  ApplicationManager::getManager().setBackToLogin(nullptr);
}

}  // namespace session
