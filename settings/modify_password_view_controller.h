// modifyPasswordViewController: replaces the login password. The typed
// current password is checked on the device against oldPasswordRecord (the
// saved password as user_info keeps it: a verifier, or a legacy plain row
// compared in constant time); the new one, typed twice, goes to the server
// as profile change 6. On acceptance the saved password of user_info, the
// keychain's login password (what the next automatic login sends) and the
// remembered password of the account all become the new one. A password
// longer than the request can carry (255 UTF-8 bytes) is refused before
// anything is sent. The password is never logged. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "settings/profile_edit_screens.h"

namespace platform::ui {
class TextField;
}

namespace settings {

class modifyPasswordViewController : public ProfileEditViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "modifyPasswordViewController";
  const char* className() const override { return kClassName; }

  void setOldPasswordRecord(std::optional<std::string> record) { oldPasswordRecord_ = std::move(record); }
  // Kept for openers; not read.
  void setUserEmail(std::string email) { userEmail_ = std::move(email); }

  // "确定".
  void addButtonPressed() override;
  // Without arguments (the shell's `open`): the logged-in user's saved
  // password record; a screen loaded without a record reads it too.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // Row 0 current, 1 new, 2 repeated.
  platform::ui::TextField* field(int row) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;

  // The saved password record of the logged-in user, if any.
  static std::optional<std::string> savedPasswordRecord();

 protected:
  int fieldCode() const override { return kProfileFieldPassword; }
  void storeAccepted(const std::string& value) override;

 private:
  std::optional<std::string> oldPasswordRecord_;
  std::string userEmail_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::TextField> fields_[3];
};

}  // namespace settings
