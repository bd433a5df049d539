// loginViewController: the airline build's login screen. A staff number and
// a password; the single-sign-on step (SsoLogin) authenticates at the
// airline's server and portal, then the IM login runs: the connection starts
// once, off the main thread, on a serial queue "logging..."; an application
// older than the reported version (numeric comparison) gets the version
// alert instead of the login command. The answer pushes the account chooser.
// Its texts are fixed strings of the build. Main thread, except the start.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/alert.h"
#include "platform/ui/view_controller.h"
#include "session/sso_login.h"

namespace platform {
class DispatchQueue;
struct Notification;
}  // namespace platform
namespace platform::ui {
class Button;
class TextField;
}  // namespace platform::ui

namespace session {

class userChooseViewController;

class loginViewController : public platform::ui::ViewController, public platform::ui::AlertViewDelegate {
 public:
  loginViewController();
  ~loginViewController() override;
  const char* className() const override { return "loginViewController"; }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // Checks and saves the form; false (with an alert) when it cannot go on.
  bool checkForm();
  // The single-sign-on step, then the IM login.
  void ssoLoginAction();
  // The IM login proper (connection start off the main thread).
  void login();
  void handleCmd(const platform::Notification& n);
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  platform::ui::TextField& emailTextField() const { return *emailTextField_; }
  platform::ui::TextField& passwordTextField() const { return *passwordTextField_; }
  const std::string& email() const { return email_; }

 private:
  static void alert(const std::string& title, const std::string& message);
  void endAttempt(const std::string& message);
  void sendLogin();
  void failureCleanUp();

  std::shared_ptr<platform::ui::TextField> emailTextField_;
  std::shared_ptr<platform::ui::TextField> passwordTextField_;
  std::shared_ptr<platform::ui::Button> loginButton_;
  std::shared_ptr<userChooseViewController> userChoose_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  SsoLogin sso_;
  std::string email_;
  std::string passwd_;
  bool initConnBool_ = false;
};

}  // namespace session
