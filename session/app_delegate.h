// AppDelegate: the platform's application events turned into the client's
// start-up. At launch: the crash logger, the application manager's
// preparation, the deployment settings, the one-line no-network window, the
// login screen of the build (or the downloaded guide pages), the VESK
// build's first-run overlay over the window, and, with a saved account the
// user did not log out of, the main screen at once (the automatic login then runs in the
// background from the first activation). It also stores the push token,
// routes opened notifications, and turns a document handed over by another
// application into a file record offered for forwarding. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/ui/window.h"

namespace conversations {
class SessionPort;
}  // namespace conversations

namespace store {
class ConvRecord;
}

namespace session {

// The push token as stored: two lower-case hexadecimal digits per byte, in
// order, nothing between them.
std::string deviceTokenText(const platform::Data& token);

// A document handed over by another application: the name it is stored
// under in the received-files folder ("<name>_FromOtherApp.<ext>") and the
// record offered for forwarding (file type 4, send state 6, the original
// file name). Nothing for a text without a "/" before its last ".".
struct DocumentFromOtherApp {
  std::string storedName;
  std::string fileName;
};
std::optional<DocumentFromOtherApp> documentNames(const std::string& decodedUrlText);

class AppDelegate : public platform::ApplicationDelegate {
 public:
  static constexpr char kAppType[] = "3.01.001";
  static constexpr char kNoConnectText[] = "网络未连接";

  AppDelegate();
  ~AppDelegate() override;

  bool didFinishLaunching(platform::Application& app, const platform::Dictionary& options) override;
  void didBecomeActive(platform::Application& app) override;
  void willResignActive(platform::Application& app) override;
  void didEnterBackground(platform::Application& app) override;
  bool openURL(platform::Application& app, const std::string& url, const std::string& sourceApplication) override;
  void didReceiveLocalNotification(platform::Application& app, const platform::LocalNotification& n) override;
  void didReceiveRemoteNotification(platform::Application& app, const platform::Dictionary& payload) override;
  void didRegisterForRemoteNotifications(platform::Application& app, const platform::Data& deviceToken) override;
  void didFailToRegisterForRemoteNotifications(platform::Application& app, const platform::Status& error) override;

  void addNoConnectView();
  void initRootView(const platform::Dictionary& options);
  // The login screen, replaced at once by the main screen when a saved
  // account lets the user in.
  void gotoRootViewCtrl();
  // Consumes the stored URL of a document from another application.
  void openUrlFromOtherApp();

  const std::shared_ptr<platform::ui::Window>& window() const { return window_; }
  const std::shared_ptr<platform::ui::Window>& noConnectWindow() const { return noConnectWindow_; }
  // Who offers the handed-over file for forwarding (the forward picker once
  // it exists); the record and the stored file's path.
  void setForwardHandler(std::function<void(const store::ConvRecord&, const std::string& path)> handler) {
    forward_ = std::move(handler);
  }
  // Who opens a guide page's web link (with the token appended for the
  // token hosts); without one the link leaves the guide pages for the login.
  void setGuideLinkHandler(std::function<void(const std::string& address)> handler) {
    guideLink_ = std::move(handler);
  }

 private:
  std::shared_ptr<platform::ui::ViewController> makeLoginScreen() const;
  // The build's login screen as the window's root, in a navigation controller.
  void showLoginScreen();
  bool showGuidePages();
  // The notification whose tap launched the application, if any, handled as
  // one tapped while running.
  void openLaunchNotification(platform::Application& app, const platform::Dictionary& options);

  std::shared_ptr<platform::ui::Window> window_;
  std::shared_ptr<platform::ui::Window> noConnectWindow_;
  std::shared_ptr<conversations::SessionPort> port_;
  std::function<void(const store::ConvRecord&, const std::string&)> forward_;
  std::function<void(const std::string&)> guideLink_;
};

}  // namespace session
