// CommonDeptViewController: the user's frequent departments as the roots of
// an expandable tree (the organisation tree's open and close rules, no
// search). A department row opens in place with its employees and then its
// sub-departments; an employee row opens the chat with the colleague and its
// logo the colleague's card, both through the colleague gate. The "+" button
// pushes the department picker ("AddCommonDeptViewController"), which sends
// its own additions.
//
// Removing a frequent department (a depth-0 row; nothing under an opened one)
// is asked of the server first: the row goes, from the store and the list,
// only on the server's success answer; a refusal or the time-out alerts and
// keeps it (FrequentListRemoval). The list is re-read from the store every
// time the screen appears, except when coming back from a card opened from a
// logo (the list and its open departments are kept then).
//
// Registered as "CommonDeptViewController"; main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contacts/frequent_list_removal.h"
#include "contacts/organizational_view_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Label;
class View;
}  // namespace platform::ui

namespace contacts {

class CommonDeptViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "CommonDeptViewController";
  static constexpr char kDeptCellId[] = "deptCellID";
  static constexpr char kEmpCellId[] = "empCellID";
  static constexpr char kAddCommonDeptScreen[] = "AddCommonDeptViewController";
  static constexpr double kDeptRowHeight = 45;
  static constexpr double kEmpRowHeight = 60;

  CommonDeptViewController();
  ~CommonDeptViewController() override;
  const char* className() const override { return kClassName; }

  // Tests set it before the view loads (the defaults read the store).
  void setQueries(OrgTreeQueries queries) { queries_ = std::move(queries); }

  // ---- Actions ----
  void backButtonPressed();
  void addButtonPressed();
  // Re-reads the frequent departments from the store (every one closed).
  void refresh();
  // A tap on an employee row's logo (the view tagged 100 of an EmpCell).
  void openPersonInfo(const platform::ui::View& logo);
  // The same for the row's id text.
  void openPersonInfo(const std::string& empId);
  // The swipe's delete on a row: asks the server (depth-0 departments only).
  void removeRow(std::size_t row);

  // ---- State, for the shell and tests ----
  platform::ui::TableView* personTable() const { return personTable_.get(); }
  platform::ui::Label* tiplabel() const { return tiplabel_.get(); }
  const std::vector<OrgTreeItem>& itemArray() const { return itemArray_; }
  const std::optional<platform::ui::IndexPath>& removeIndexPath() const { return removeIndexPath_; }
  bool needRefresh() const { return needRefresh_; }
  FrequentListRemoval& removal() { return removal_; }
  // Taps the row as the list would.
  void tapRow(std::size_t row);

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- Table ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::string titleForDeleteConfirmationButton(platform::ui::TableView& table,
                                               platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  double rowHeightOf(const OrgTreeItem& item) const;
  void showListOrTip();

  OrgTreeQueries queries_;
  FrequentListRemoval removal_;
  std::shared_ptr<platform::ui::TableView> personTable_;
  std::shared_ptr<platform::ui::Label> tiplabel_;
  std::vector<OrgTreeItem> itemArray_;
  std::optional<platform::ui::IndexPath> removeIndexPath_;
  bool needRefresh_ = true;
};

}  // namespace contacts
