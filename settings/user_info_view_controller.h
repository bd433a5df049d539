// userInfoViewController: the own-profile screen, in its least form: the
// profile header (myCell: logo, name, department) of the user the opener
// hands over, and the user's name as the screen's title. Opened with
// tagType 1 (the logged-in user's own profile); without an `emp` it shows
// the logged-in user's stored record. The own-profile screens complete it in
// place (editing, the other rows). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace store {
class Emp;
}

namespace settings {

class myCell;

class userInfoViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "userInfoViewController";
  const char* className() const override { return kClassName; }
  // tagType of the logged-in user's own profile.
  static constexpr std::int32_t kOwnProfile = 1;

  void setTagType(std::int32_t tagType) { tagType_ = tagType; }
  std::int32_t tagType() const { return tagType_; }
  void setEmp(std::shared_ptr<store::Emp> emp);
  const std::shared_ptr<store::Emp>& emp() const { return emp_; }
  void setTitleStr(std::string titleStr);
  const std::string& titleStr() const { return titleStr_; }

  // {"tagType": number} (optional, 1 by default): the logged-in user's
  // stored record.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  myCell* headerCell() const { return header_.get(); }
  platform::ui::TableView* tableView() const { return table_.get(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void loadOwnRecord();

  std::int32_t tagType_ = 0;
  std::shared_ptr<store::Emp> emp_;
  std::string titleStr_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<myCell> header_;
};

}  // namespace settings
