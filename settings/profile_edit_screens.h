// The single-field edit screens of the own profile: position, signature,
// telephone (four kinds), mail, address and sex. Each sends one profile
// change (29) through conn::modifyUserInfo with the shared loading
// indicator up (touches ignored) until the answer, and on acceptance (15)
// writes the sent value into the user's record and closes; refusal (16) and
// the change's own time-out leave it open with the text as typed.
//
// The connection posts the time-out of a profile change with its field code
// in the info (kModifyUserFieldKey); a screen takes only its own, so another
// request's time-out never shows "通讯超时" here. An answer that comes after
// the time-out alert still stores the value and closes the screen. Main
// thread; observers live from viewWillAppear to viewDidDisappear.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "settings/profile_edit_rules.h"

namespace platform {
struct Notification;
}
namespace platform::ui {
class AlertView;
class Button;
}  // namespace platform::ui

namespace settings {

// What the edit screens share: the request, the indicator and the answers.
class ProfileEditViewController : public platform::ui::ViewController {
 public:
  ~ProfileEditViewController() override;

  // "save" (the right bar button).
  virtual void addButtonPressed() = 0;
  // "cancel" (the left bar button): closes, sends nothing.
  void backButtonPressed();
  void handleCmd(const platform::Notification& notification);

  // A request is out and its answer has not come.
  bool isWaiting() const { return waiting_; }
  // The value last sent, until an answer stored it.
  const std::optional<std::string>& sentValue() const { return sentValue_; }
  // The last alert this screen showed (tests read its title and message).
  const std::shared_ptr<platform::ui::AlertView>& lastAlert() const { return lastAlert_; }

  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 protected:
  virtual int fieldCode() const = 0;
  // Called with the accepted value before the screen closes.
  virtual void storeAccepted(const std::string& value) = 0;
  // Shows the indicator and sends; on a refused send hides it and alerts.
  void sendChange(const std::string& value);
  void close();
  void alert(std::string title, std::string message, std::string button);
  void installBarButtons();

 private:
  void startObserving();
  void stopObserving();

  bool observing_ = false;
  bool waiting_ = false;
  std::optional<std::string> sentValue_;
  std::shared_ptr<platform::ui::AlertView> lastAlert_;
};

// One text field screen; the kind picks title, keyboard, limits, field code
// and local update (profile_edit_rules.h).
class ProfileTextEditViewController : public ProfileEditViewController,
                                      public platform::ui::TextFieldDelegate,
                                      public platform::ui::OpenArgumentsReceiver {
 public:
  explicit ProfileTextEditViewController(ProfileTextKind kind) : kind_(kind) {}

  ProfileTextKind kind() const { return kind_; }
  // The value the field starts with.
  const std::string& oldValue() const { return oldValue_; }
  void setOldValue(std::string value) { oldValue_ = std::move(value); }
  platform::ui::TextField* textField() const { return field_.get(); }

  void addButtonPressed() override;
  // {"old": text} and, for the telephone screen, {"modifyType": 0…3}.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;

 protected:
  int fieldCode() const override { return fieldCodeOf(kind_); }
  void storeAccepted(const std::string& value) override;
  void setKind(ProfileTextKind kind) { kind_ = kind; }
  std::string titleText() const;

 private:
  ProfileTextKind kind_;
  std::string oldValue_;
  std::shared_ptr<platform::ui::TextField> field_;
};

class modifyPositionViewController : public ProfileTextEditViewController {
 public:
  modifyPositionViewController() : ProfileTextEditViewController(ProfileTextKind::Position) {}
  const char* className() const override { return "modifyPositionViewController"; }
  void setOldPosition(std::string v) { setOldValue(std::move(v)); }
};

class modifySignatureViewController : public ProfileTextEditViewController {
 public:
  modifySignatureViewController() : ProfileTextEditViewController(ProfileTextKind::Signature) {}
  const char* className() const override { return "modifySignatureViewController"; }
  void setOldSignature(std::string v) { setOldValue(std::move(v)); }
};

class modifyMailViewController : public ProfileTextEditViewController {
 public:
  modifyMailViewController() : ProfileTextEditViewController(ProfileTextKind::Mail) {}
  const char* className() const override { return "modifyMailViewController"; }
  void setOldMail(std::string v) { setOldValue(std::move(v)); }
};

class modifyAddressViewController : public ProfileTextEditViewController {
 public:
  modifyAddressViewController() : ProfileTextEditViewController(ProfileTextKind::Address) {}
  const char* className() const override { return "modifyAddressViewController"; }
  void setOldAddress(std::string v) { setOldValue(std::move(v)); }
};

// modifyType: 0 mobile, 1 office telephone, 2 home telephone, 3 emergency.
class modifyTelephoneViewController : public ProfileTextEditViewController {
 public:
  modifyTelephoneViewController() : ProfileTextEditViewController(ProfileTextKind::Mobile) {}
  const char* className() const override { return "modifyTelephoneViewController"; }
  void setOldMobile(std::string v) { setOldValue(std::move(v)); }
  void setModifyType(int type);
  int modifyType() const { return modifyType_; }
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

 private:
  int modifyType_ = 0;
};

// Two rows, male (1) and female (0); a stored value other than 0 or 1 marks
// neither.
class modifySexViewController : public ProfileEditViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public platform::ui::OpenArgumentsReceiver {
 public:
  const char* className() const override { return "modifySexViewController"; }
  void setSextype(int sex) { sextype_ = sex; }
  int sextype() const { return sextype_; }
  // The selection at the last appearance.
  int startSex() const { return startSex_; }

  void boyAction();
  void girlAction();
  void addButtonPressed() override;
  // {"sextype": number}
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  // The accessory button of row 0 (male) or 1 (female).
  platform::ui::Button* rowButton(int row) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  platform::ui::TableView* tableView() const { return table_.get(); }

 protected:
  int fieldCode() const override { return kProfileFieldSex; }
  void storeAccepted(const std::string& value) override;

 private:
  void refreshButtons();

  int sextype_ = 1;
  int startSex_ = 1;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::Button> buttons_[2];
};

}  // namespace settings
