// CommonEmpViewController: the user's frequent contacts in sections by the
// first character of their employee code, with a side index. Sections are
// runs of consecutive contacts (in the store's order) whose keys are equal,
// so one character can title two sections. A row opens the chat with the
// colleague, its logo the colleague's card, both through the colleague
// gate; the "+" button pushes the member picker
// ("specialChooseMemberViewController", typeTag 5), which sends its own
// additions.
//
// Removing a contact (not a company default one) is asked of the server
// first and applied to the store and the list only on its success answer
// (FrequentListRemoval); the contact is the one shown in the swiped row. The
// list is re-read from the store every time the screen appears, except when
// coming back from a card opened from a logo.
//
// Registered as "CommonEmpViewController"; main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contacts/frequent_list_removal.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/emp.h"

namespace platform::ui {
class Label;
}

namespace contacts {

class CommonEmpViewController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "CommonEmpViewController";
  static constexpr char kCellId[] = "Cell";
  static constexpr char kChooseMemberScreen[] = "specialChooseMemberViewController";
  // The picker's typeTag for adding frequent contacts.
  static constexpr int kAddCommonEmpTypeTag = 5;
  static constexpr double kRowHeight = 60;

  using EmpList = std::vector<std::shared_ptr<store::Emp>>;

  CommonEmpViewController();
  ~CommonEmpViewController() override;
  const char* className() const override { return kClassName; }

  // The section titles and the sections of `emps` (in their order): the
  // first character of each code; a new section wherever it changes.
  static std::vector<std::string> IndexArray(const EmpList& emps);
  static std::vector<EmpList> LetterSortArray(const EmpList& emps);

  // ---- Actions ----
  void backButtonPressed();
  void addButtonPressed();
  void refresh();
  // A tap on a row's logo; `empId` is the row's id text.
  void iconClick(const std::string& empId);
  // The swipe's delete on a row: asks the server (not for default contacts).
  void removeRow(platform::ui::IndexPath indexPath);

  // ---- State, for the shell and tests ----
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::Label* tiplabel() const { return tiplabel_.get(); }
  const EmpList& commonEmpArray() const { return commonEmpArray_; }
  const std::vector<EmpList>& letterSortCommonEmpArray() const { return letterSortCommonEmpArray_; }
  const std::vector<std::string>& indexArray() const { return indexArray_; }
  const std::optional<platform::ui::IndexPath>& removeIndexPath() const { return removeIndexPath_; }
  bool needRefresh() const { return needRefresh_; }
  FrequentListRemoval& removal() { return removal_; }
  // The contact shown at the path, or null.
  std::shared_ptr<store::Emp> empAt(platform::ui::IndexPath indexPath) const;

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- Table ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<std::string> titleForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::vector<std::string> sectionIndexTitles(platform::ui::TableView& table) override;
  std::size_t sectionForSectionIndexTitle(platform::ui::TableView& table, const std::string& title,
                                          std::size_t index) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  FrequentListRemoval removal_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> tiplabel_;
  EmpList commonEmpArray_;
  std::vector<EmpList> letterSortCommonEmpArray_;
  std::vector<std::string> indexArray_;
  std::optional<platform::ui::IndexPath> removeIndexPath_;
  bool needRefresh_ = true;
};

}  // namespace contacts
