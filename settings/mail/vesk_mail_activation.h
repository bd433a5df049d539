// The mail activation screens: the offer to activate the mailbox (an overlay
// over the window), the warning the unread poll lays over the window when the
// mail service refuses the stored account, and the account screen where the
// user types mail account and password, which the mail service checks before
// they are stored (VESKEmailUtilArc, VESKUserDefaults).
//
// Both overlays open the account screen in a navigation controller presented
// from the window's root controller. Opened by name (the shell's "open"), an
// overlay is pushed like a screen and closing it pops it.
//
// The account screen stops the poll while it exists and starts it again when
// it is released. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/alert.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace platform::ui

namespace settings {

// Opens the account screen as the overlays do: its own navigation controller
// with a "cancel" left button, presented from the window's root controller.
// False when no window can present it.
bool presentMailAccountScreen();

class VESKActivateMailViewControllerArc : public platform::ui::ViewController {
 public:
  static constexpr char kClassName[] = "VESKActivateMailViewControllerArc";
  static constexpr int kActivateTag = 301;
  static constexpr int kCancelTag = 302;
  const char* className() const override { return kClassName; }

  // Lays the overlay over the application window as a child of the window's
  // root controller (the main tab screen's operation; nothing calls it yet).
  static std::shared_ptr<VESKActivateMailViewControllerArc> layOverWindow();

  void viewDidLoad() override;
  void clickActivate();
  void clickCancle();

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Button& activateBtn() const { return *activateBtn_; }
  platform::ui::Button& cancelBtn() const { return *cancelBtn_; }
  platform::ui::View& activateView() const { return *activateView_; }
  platform::ui::ImageView& imageView() const { return *imageView_; }

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Button> activateBtn_;
  std::shared_ptr<platform::ui::Button> cancelBtn_;
  std::shared_ptr<platform::ui::View> activateView_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
};

class VESKEmailWarningViewControllerArc : public platform::ui::ViewController {
 public:
  static constexpr char kClassName[] = "VESKEmailWarningViewControllerArc";
  static constexpr int kUpdateTag = 311;
  static constexpr int kIgnoreTag = 312;
  static constexpr int kCancelTag = 313;
  // Screens at most this high use the smaller font and spacing.
  static constexpr double kSmallScreenHeight = 568;
  const char* className() const override { return kClassName; }
  ~VESKEmailWarningViewControllerArc() override;

  // Lays the overlay over the application window as a child of the window's
  // root controller. False when there is no window.
  static bool layOverWindow();

  void viewDidLoad() override;
  void updateClick();
  void ignoreClick();

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Label& warningLabel1() const { return *warningLabel1_; }
  platform::ui::Label& warningLabel2() const { return *warningLabel2_; }
  platform::ui::Button& updateBtn() const { return *updateBtn_; }
  platform::ui::Button& ignoreBtn() const { return *ignoreBtn_; }
  platform::ui::Button& cancelBtn() const { return *cancelBtn_; }
  // The layout's spacing (the interface file's constraints).
  double warningLabel1TopConstraints() const { return warningLabel1Top_; }
  double ignoreBtnBottomConstraint() const { return ignoreBtnBottom_; }
  double updateBtnBottomConstraint() const { return updateBtnBottom_; }

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Label> warningLabel1_;
  std::shared_ptr<platform::ui::Label> warningLabel2_;
  std::shared_ptr<platform::ui::Button> updateBtn_;
  std::shared_ptr<platform::ui::Button> ignoreBtn_;
  std::shared_ptr<platform::ui::Button> cancelBtn_;
  double warningLabel1Top_ = 20;
  double ignoreBtnBottom_ = 15;
  double updateBtnBottom_ = 20;
};

class VESKRegisterMailViewControllerArc : public platform::ui::ViewController,
                                          public platform::ui::TextFieldDelegate,
                                          public platform::ui::AlertViewDelegate {
 public:
  static constexpr char kClassName[] = "VESKRegisterMailViewControllerArc";
  static constexpr int kAccountFieldTag = 321;
  static constexpr int kPasswordFieldTag = 322;
  static constexpr int kCommitTag = 323;
  static constexpr int kSuccessAlertTag = 324;
  // Longest text either field takes (UTF-16 units, as the phone counts).
  static constexpr std::size_t kMaxFieldLength = 30;
  const char* className() const override { return kClassName; }

  VESKRegisterMailViewControllerArc();
  // Starts the poll again (it runs only with an accepted account stored),
  // unless the user logged out since the screen was made.
  ~VESKRegisterMailViewControllerArc() override;

  void viewDidLoad() override;

  void commitClick();
  // Dismisses the screen when it was presented, pops it when it was pushed.
  void cancel();
  void cancelTap();

  // TextFieldDelegate
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;
  void textFieldDidBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  // AlertViewDelegate: any button of the success alert closes the screen.
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  platform::ui::Label& instructorLabel() const { return *instructorLabel_; }
  platform::ui::Label& mailAccount() const { return *mailAccount_; }
  platform::ui::Label& accountWarning() const { return *accountWarning_; }
  platform::ui::Label& mailPassword() const { return *mailPassword_; }
  platform::ui::Label& passwordWarning() const { return *passwordWarning_; }
  platform::ui::Button& commitBtn() const { return *commitBtn_; }
  platform::ui::TextField& accountTextField() const { return *accountTextField_; }
  platform::ui::TextField& passwordTextField() const { return *passwordTextField_; }
  platform::ui::View& accountView() const { return *accountView_; }
  platform::ui::View& passwordView() const { return *passwordView_; }
  bool isChecking() const { return checking_; }

 private:
  // The check's answer, back on the main thread.
  void checkFinished(const std::string& account, const std::string& password, const std::string& text);

  std::shared_ptr<platform::ui::Label> instructorLabel_;
  std::shared_ptr<platform::ui::Label> mailAccount_;
  std::shared_ptr<platform::ui::Label> accountWarning_;
  std::shared_ptr<platform::ui::Label> mailPassword_;
  std::shared_ptr<platform::ui::Label> passwordWarning_;
  std::shared_ptr<platform::ui::Button> commitBtn_;
  std::shared_ptr<platform::ui::TextField> accountTextField_;
  std::shared_ptr<platform::ui::TextField> passwordTextField_;
  std::shared_ptr<platform::ui::ImageView> accountLogo_;
  std::shared_ptr<platform::ui::ImageView> passwordLogo_;
  std::shared_ptr<platform::ui::View> accountView_;
  std::shared_ptr<platform::ui::View> passwordView_;
  std::shared_ptr<platform::ui::AlertView> successAlert_;
  bool checking_ = false;
  const std::uint64_t logoutsAtOpen_;
};

// Registers the three screens by class name (installMailServices calls it).
void installMailScreens();

}  // namespace settings
