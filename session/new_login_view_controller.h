// NewLoginViewController: the login screen of every build but VESK. A
// two-row form (account, password), a remember-password box under it when
// "SupportSavePassword" is on, the login button, and a bar button to the
// server settings when "DisplayServerConfigButton" is on. Its login road is
// LoginScreen's.
//
// Remembered passwords (account as typed → password, in the keychain) fill
// the password field: only a remembered account's password is ever shown;
// the stored password of an account that is not remembered is not.
#pragma once

#include <memory>
#include <string>

#include "foundation/ui/check_box_button.h"
#include "platform/ui/table_view.h"
#include "session/login_screen.h"
#include "session/secure_keyboard.h"

namespace platform::ui {
class Button;
class TextField;
}  // namespace platform::ui

namespace session {

class NewLoginViewController : public LoginScreen,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public foundation::CheckBoxDelegate,
                               public SafeKeyboardDelegate {
 public:
  enum Tag : int { kAccountTag = 21, kPasswordTag = 22, kLoginTag = 23, kCheckBoxTag = 1111 };
  static constexpr double kRowHeight = 45;

  NewLoginViewController();
  ~NewLoginViewController() override;
  const char* className() const override { return "NewLoginViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Pushes a new server settings screen.
  void goToServerConfig();
  // The secure keyboard's way to write the password, and its "done".
  void setPasswordTextField(const std::string& text) override;
  void clickLoginButton() override { clickLogin(); }
  // A tap on the background: both fields give up the keyboard, the secure
  // keyboard slides away.
  void hideTextField();
  void didSelectedCheckBox(foundation::CheckBoxButton& box, bool checked) override;

  // Table
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;

  // Text fields
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;
  bool textFieldShouldClear(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void textFieldDidBeginEditing(platform::ui::TextField& field) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;

  platform::ui::TextField& accountField() override { return *emailTextField_; }
  platform::ui::TextField& passwordField() override { return *passwordTextField_; }
  platform::ui::TableView& loginTable() { return *loginTable_; }
  platform::ui::Button& loginButton() { return *loginBtn_; }
  foundation::CheckBoxButton* checkBox() const { return check2_.get(); }
  bool isSavePassword() const { return isSavePassword_; }
  // The in-app keyboard ("NeedFixSecurityGap"), made on the first password
  // edit; null before and after the screen is shown.
  SafeKeyboard* safeKeyboard() const { return mySafeKeyboard_.get(); }

 protected:
  void rememberPassword() override;

 private:
  // Fills or empties the password and the box for the account text.
  void applyRemembered(const std::string& account);

  std::shared_ptr<platform::ui::TableView> loginTable_;
  std::shared_ptr<platform::ui::TextField> emailTextField_;
  std::shared_ptr<platform::ui::TextField> passwordTextField_;
  std::shared_ptr<platform::ui::Button> loginBtn_;
  std::shared_ptr<foundation::CheckBoxButton> check2_;
  std::shared_ptr<platform::ui::View> footer_;
  std::shared_ptr<SafeKeyboard> mySafeKeyboard_;
  bool isSavePassword_ = false;
};

// The login screens' bar: the firm's blue with a white title.
void styleNavigationBar(platform::ui::ViewController& screen);

}  // namespace session
