// memberDetailViewController: the people chosen so far in a picker, under
// their departments as a tree whose departments open in place, each with the
// number of chosen people in it and below it. Read-only: a tap on a person
// opens the colleague's card (the user's own profile for the user).
//
// The pickers' detail action pushes it with emp_id_list (employee ids joined
// by ",", "12,57,301"); by name it takes {"emp_id_list", "title"}. The tree
// is read from a temporary department tree of the screen's own, built from
// the list when the view loads: a filter page kept underneath keeps its own
// results.
//
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contacts/in_place_tree.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/emp.h"

namespace store {
class TempDeptTree;
}  // namespace store

namespace members {

class memberDetailViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "memberDetailViewController";
  const char* className() const override { return kClassName; }

  static constexpr double kDeptRowHeight = 42;
  static constexpr double kPersonRowHeight = 58;
  static constexpr double kTableWidth = 320;
  static constexpr double kTallTableHeight = 507;
  static constexpr double kTableHeight = 419;
  static constexpr double kRowFontSize = 17;
  static constexpr double kCountFontSize = 12;
  // The count label of every row (hidden on people).
  static constexpr int kCountLabelTag = 301;
  static constexpr char kCellId[] = "memberDetailCellID";
  // The department arrow, open and closed.
  static constexpr char kOpenArrow[] = "Arrow_pic02.png";
  static constexpr char kClosedArrow[] = "Arrow_pic01.png";

  memberDetailViewController();
  ~memberDetailViewController() override;

  // ---- Inputs ----
  // The chosen employees' ids, "%d" then ",%d" for each further one.
  std::string emp_id_list;
  // {"emp_id_list": ids joined by ",", "title": the screen's title}.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // The ids of `emps` as the list takes them.
  static std::string joinEmpIds(const std::vector<std::shared_ptr<store::Emp>>& emps);

  // ---- State ----
  // The rows shown, in display order.
  const contacts::InPlaceTree& chooseArray() const { return chooseArray_; }
  platform::ui::TableView* tableView() const { return table_.get(); }
  // The picture a person row shows: offline for everyone while the user is
  // offline, else by the person's status and sex.
  static std::string personPictureName(const store::Emp& emp);

  // A tap on row `row`, as the table delivers it: a department opens or
  // closes in place; a person opens the card or the own profile.
  void tapRow(std::size_t row);

  // ---- Life cycle ----
  void viewDidLoad() override;
  unsigned supportedInterfaceOrientations() const override;

  // ---- Table ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void openDept(std::size_t row);
  void openPerson(const store::Emp& emp);

  std::shared_ptr<store::TempDeptTree> tempTree_;
  contacts::InPlaceTree chooseArray_{contacts::InPlaceTreeMetrics{kPersonRowHeight, kDeptRowHeight, 0}};
  std::shared_ptr<platform::ui::TableView> table_;
};

}  // namespace members
