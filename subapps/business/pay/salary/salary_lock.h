// The two locks before the salary slip:
// - KTWEmolumentMainViewController: the IM login password, checked against
//   the verifier the login keeps; opened with "type" 0 it first asks the
//   staff API ("emp003") whether a salary password exists and then goes
//   straight to the enter keypad;
// - KTWEmolumentSecretViewController: six digits on its own keypad, to set
//   (0), confirm (1) or enter (2) the salary password, which only the
//   server keeps ("pwd001" sets, "pwd002" checks); success opens the slip;
// - KTWEmolumentAlertView: the keypad's in-screen message card.
// Digits typed live only in the keypad screens; nothing is stored or
// logged. Every step pushes; back returns one step. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/ui/button.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_input.h"
#include "subapps/business/shell/net/staff_api_client.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business {

// The tag of the keypad's message card.
inline constexpr int kEmolumentAlertTag = 1000;
// The lock's password field (scripted runs reach it by its tag).
inline constexpr int kEmolumentPasswordFieldTag = 1161;

class KTWEmolumentAlertView;

class KTWEmolumentAlertViewDelegate {
 public:
  virtual ~KTWEmolumentAlertViewDelegate() = default;
  virtual void sureBtnClick(platform::ui::Button& button, KTWEmolumentAlertView& target) = 0;
};

class KTWEmolumentAlertView : public platform::ui::View {
 public:
  KTWEmolumentAlertView(const platform::ui::Rect& frame, const std::string& title);
  const char* className() const override { return "KTWEmolumentAlertView"; }
  void setDelegate(std::weak_ptr<KTWEmolumentAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
  platform::ui::Label& messageLabel() { return *message_; }
  platform::ui::Button& sureButton() { return *sure_; }
  // "确定": the delegate's sureBtnClick; without one the card stays.
  void buttonClick(platform::ui::Button& button);

 private:
  void ktwEmolumentAlertViewUIConfigWithTitle(const std::string& title);
  std::weak_ptr<KTWEmolumentAlertViewDelegate> delegate_;
  std::shared_ptr<platform::ui::Label> message_;
  std::shared_ptr<platform::ui::Button> sure_;
};

class KTWEmolumentMainViewController : public KTWRootViewController,
                                       public platform::ui::OpenArgumentsReceiver,
                                       public platform::ui::TextFieldDelegate {
 public:
  static constexpr char kClassName[] = "KTWEmolumentMainViewController";
  static constexpr char kModuleId[] = "116";
  ~KTWEmolumentMainViewController() override;
  const char* className() const override { return kClassName; }

  // 0: ask whether a salary password exists first; 1: from "忘记密码？".
  long type() const { return type_; }
  void setType(long type) { type_ = type; }
  // "type": "0" or "1".
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  platform::ui::TextField& imPasswordField() { return *imPasswordField_; }
  platform::ui::Button& nextButton() { return *nextButton_; }
  void nextBtnClick();
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void touchesBegan(const platform::ui::TouchList& touches) override;

 private:
  void emolumentMainVCUIConfig();
  void createEmolumentView();
  void requestForEmolumentMain();
  long type_ = 0;
  std::shared_ptr<platform::ui::TextField> imPasswordField_;
  std::shared_ptr<platform::ui::Button> nextButton_;
};

class KTWEmolumentSecretViewController : public KTWRootViewController, public KTWEmolumentAlertViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWEmolumentSecretViewController";
  enum Type : unsigned { kSet = 0, kConfirm = 1, kEnter = 2 };
  explicit KTWEmolumentSecretViewController(unsigned type, std::string firstEntry = "");
  const char* className() const override { return kClassName; }

  unsigned type() const { return type_; }
  const std::string& firstEntry() const { return firstEntry_; }
  long currentIndex() const { return currentIndex_; }
  const std::vector<std::string>& numArr() const { return numArr_; }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // The key of a digit ("0" to "9"), "删除" and "忘记密码？" (null before the
  // view loads).
  platform::ui::Button* digitButton(char digit) const;
  platform::ui::Button* deleteButton() const { return deleteButton_.get(); }
  platform::ui::Button* forgetButton() const { return forgetButton_.get(); }
  // The dot of box 1 to 6.
  platform::ui::View* dot(int box) const;

  void digitBtnClick(platform::ui::Button& key);
  void deleteBtnClick();
  void forgetSecretBtnClick();
  void resetSecretSelectStatus();
  void sureBtnClick(platform::ui::Button& button, KTWEmolumentAlertView& target) override;

 private:
  void ktwEmolumentSecretUIConfig();
  void createSecretShowView();
  void createSetSecretViewWithView(platform::ui::View& strip);
  void createBottomButton();
  void changeShowSecretStatus(bool add, const std::string& digit);
  void processData();
  void requesetForEmolumentSecretWith(int kind);
  std::string joined() const;

  unsigned type_;
  std::string firstEntry_;
  long currentIndex_ = 0;
  std::vector<std::string> numArr_;
  std::shared_ptr<platform::ui::View> ktwEmolumentShowSecretView_;
  std::shared_ptr<platform::ui::View> ktwEmolumentSetSecretView_;
  std::vector<std::shared_ptr<platform::ui::View>> dots_;
  std::vector<std::shared_ptr<platform::ui::Button>> keys_;  // "1"…"9", "0"
  std::shared_ptr<platform::ui::Button> deleteButton_, forgetButton_;
};

// The text of the staff API's tables for an "errorcode" failure, as a tip
// (the client already tips an expired token, 1019, itself).
void tipStaffApiError(const StaffApiError& error);

}  // namespace business
