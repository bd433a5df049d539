// LoginScreen: what both login screens (the VESK one and the generic one)
// do with an account and a password once the user asks to log in.
//
//   clickLogin   checks the fields, lower-cases and trims the account (of all
//                Unicode white space), refuses one over the access step's
//                32 bytes with the screen's own text, drops
//                the cached access server when the account changed, stores
//                the pair, and (network present) shows the loading indicator
//                and starts the attempt 0.1 s later;
//   login        the delayed start: only the newest tap's attempt goes on,
//                and only while its pair is still the stored one, so two
//                taps within 0.1 s make one login;
//   background   on a fresh serial queue "logging...": waits until no other
//                connect is under way (ApplicationManager::beginConnecting),
//                then connect, update check, login command;
//   handleCmd    the LOGIN answer: main screen, or the failure alert.
//
// The screens differ in layout and in how they remember passwords. Main
// thread, except the background step.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/alert.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "store/login_password.h"

namespace platform {
class DispatchQueue;
struct Notification;
}  // namespace platform

namespace session {

// Keys of the delayed start's request.
inline constexpr char kUserAccountKey[] = "user_account";
inline constexpr char kUserPasswordKey[] = "user_password";
// The keychain item the business sub-app's salary screen checks a typed
// password against (a verifier of the last login's password).
using store::kKTWPasswordService;

class LoginScreen : public platform::ui::ViewController,
                    public platform::ui::AlertViewDelegate,
                    public platform::ui::TextFieldDelegate {
 public:
  static constexpr double kStartDelay = 0.1;
  static constexpr std::size_t kMaxAccountLength = 64;
  static constexpr std::size_t kMaxPasswordLength = 16;
  // How long an attempt waits for another connect to end before it gives up.
  static constexpr double kConnectWaitLimit = 60;

  LoginScreen();
  ~LoginScreen() override;

  // The login button, or return in the password field.
  void clickLogin();
  // The delayed start; `request` holds kUserAccountKey and kUserPasswordKey.
  void login(const platform::Dictionary& request, std::uint64_t attempt);
  // Observer of LOGIN while the screen is shown.
  void handleCmd(const platform::Notification& n);
  void showIndicator();

  // Version alert answers (tags 100 and 101).
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  void didDismissWithButtonIndex(platform::ui::AlertView& alert, int index) override;

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  virtual platform::ui::TextField& accountField() = 0;
  virtual platform::ui::TextField& passwordField() = 0;

  // Attempts that reached the connection layer (initConn called).
  int attemptsStarted() const { return attemptsStarted_; }
  // The serial queue of the newest attempt (null before the first).
  const std::shared_ptr<platform::DispatchQueue>& attemptQueue() const { return queue_; }

 protected:
  // A successful login's remembered-password bookkeeping.
  virtual void rememberPassword() = 0;
  // The standard failure alert: title key, message text, one "confirm".
  static void alert(const std::string& titleKey, const std::string& message);
  std::string email_;
  std::string password_;

 private:
  void backgroundStep();

  std::shared_ptr<platform::DispatchQueue> queue_;
  std::uint64_t latestAttempt_ = 0;
  std::atomic<int> attemptsStarted_{0};
};

// The account as stored and sent: white space and line breaks trimmed at
// both ends, lower-cased (ASCII letters).
std::string normalisedAccount(const std::string& typed);
// The cached access server of the last access step is forgotten, so the
// next connect asks the configured servers again.
void forgetCachedAccessServer();

}  // namespace session
