// VESKLoginViewController: the first screen of the VESK build. A logo, the
// account and password fields with their icons, a button that shows or
// hides the password, the login button and the version. Its login road is
// LoginScreen's; on success it remembers the typed pair when the switch
// "SupportSavePassword" is on. The first time it appears it lays a diagonal
// watermark (the firm's name, the holder line and the time) over the
// application window, where it stays for the rest of the process.
#pragma once

#include <memory>
#include <string>

#include "session/login_screen.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class TextField;
class Window;
}  // namespace platform::ui

namespace session {

class VESKLoginViewController : public LoginScreen {
 public:
  // Tags of the controls (for the shell: "tap #11").
  enum Tag : int { kAccountTag = 11, kPasswordTag = 12, kLoginTag = 13, kVisibleTag = 14, kWatermarkTag = 900 };

  VESKLoginViewController();
  ~VESKLoginViewController() override;
  const char* className() const override { return "VESKLoginViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The watermark's text at the current time.
  static std::string waterMarkText();
  // Four rotated labels on `window`.
  static void addWaterMark(platform::ui::Window& window);

  void tapVisiber();
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;

  platform::ui::TextField& accountField() override { return *emailTextfield_; }
  platform::ui::TextField& passwordField() override { return *passwordTextfield_; }
  platform::ui::Button& loginButton() { return *loginButoon_; }
  platform::ui::Button& visibleButton() { return *visibleButton_; }
  platform::ui::Label& versionLabel() { return *versionLabel_; }

 protected:
  void rememberPassword() override;

 private:
  void setupUI();

  std::shared_ptr<platform::ui::ImageView> loginLogo_;
  std::shared_ptr<platform::ui::ImageView> userIcon_;
  std::shared_ptr<platform::ui::ImageView> passwordIcon_;
  std::shared_ptr<platform::ui::TextField> emailTextfield_;
  std::shared_ptr<platform::ui::TextField> passwordTextfield_;
  std::shared_ptr<platform::ui::Button> loginButoon_;
  std::shared_ptr<platform::ui::Button> visibleButton_;
  std::shared_ptr<platform::ui::Label> versionLabel_;
  bool waterMarked_ = false;
};

}  // namespace session
