// AdvancedSearchViewController: a member picker's search by conditions. The
// user chooses ranks, businesses and optionally areas (the choosers write
// them into the filter-host members), runs the search over the store's
// temporary department tree (AdvanceQueryDAO), opens departments, ticks
// colleagues one by one or whole departments, and confirms: the ticked
// people the picker does not hold yet are appended to the picker's
// nowSelectedEmpArray and the screen pops. At most 80 people per group.
//
// The screen keeps its own selection (copies of the people, by id, in
// ticking order); it never marks the organisation's shared in-memory
// employees. Opened by the shell it has no picker and works on its own
// (confirming then only closes it). Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contacts/adv_search_filters.h"
#include "contacts/filter_results.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/org_memory.h"

namespace platform::ui {
class Button;
class Image;
class ScrollView;
}  // namespace platform::ui

namespace contacts {

// What the advanced search needs of the member picker that pushes it.
class AdvancedSearchPicker {
 public:
  virtual ~AdvancedSearchPicker() = default;
  // The picker's chosen people; the search appends to it on confirming.
  virtual std::vector<std::shared_ptr<store::Emp>>& nowSelectedEmpArray() = 0;
};

class AdvancedSearchViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::OpenArgumentsReceiver,
                                     public AdvSearchFilterHost {
 public:
  static constexpr const char* kClassName = "AdvancedSearchViewController";
  static constexpr std::int32_t kMaxGroupNum = 80;
  static constexpr double kEmpRowHeight = 58;
  static constexpr double kDeptRowHeight = 42;
  // Conditions section: rank, business, the area header, then one row per area.
  static constexpr std::size_t kConditionSection = 0;
  static constexpr std::size_t kResultSection = 1;
  static constexpr std::size_t kFirstAreaRow = 3;

  AdvancedSearchViewController();
  ~AdvancedSearchViewController() override;
  const char* className() const override { return kClassName; }

  // The picker that receives the selection (held weakly: it is below this
  // screen on the stack). None: confirming only closes the screen.
  void setDelegete(std::weak_ptr<AdvancedSearchPicker> picker) { delegete_ = std::move(picker); }
  std::int32_t typeTag = 0;  // not read here
  // People who must not be ticked here (already members); set before showing.
  void setOldEmpIdArray(std::vector<std::shared_ptr<store::Emp>> people) { oldEmpIdArray_ = std::move(people); }

  // The shell's open arguments: rank=IDS business=IDS city=IDS (decimal ids
  // joined by ","; names are looked up in the store) and search=1 to run the
  // search once the screen shows. An unknown id refuses the opening.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- Actions ---------------------------------------------------------------
  // Runs the search (needs a rank and a business; alerts otherwise).
  void highButtonPressed();
  // Hands the selection to the picker and pops; refused while over the limit.
  void addButtonPressed();
  // Pops without handing anything over.
  void backButtonPressed();
  // Ticks or unticks the whole department of result row `row`.
  void selectChooseAction(std::size_t row);
  // Rebuilds the avatar strip and the confirm button.
  void bottomScrollviewShow();
  // The avatar: the person's logo file rounded, else "male.png"/"female.png".
  static platform::ui::Image getEmpLogo(const store::Emp& emp);
  // The i-th avatar of a strip of chosen people: 30 × 30 at x 5 + 35 i, y 3,
  // the logo as background, the name under it (bold 9); no action.
  static std::shared_ptr<platform::ui::Button> stripAvatar(const store::Emp& emp, std::size_t index);
  void showGroupNumExceedAlert();
  // Adds (selected) or removes (not) the person in this screen's selection.
  void updateNowSelectedEmp(const store::Emp& emp, bool selected);
  // Observer of BACK_TO_CONV_LIST_NOTIFICATION: closes without animation.
  void dismissSelf();

  // ---- State (for the choosers, the shell and tests) ------------------------
  std::int32_t maxGroupNum() const { return maxGroupNum_; }
  // The result tree (departments and matching colleagues).
  const InPlaceTree& chooseArray() const { return results_.tree(); }
  // This screen's selection: one record per person, in ticking order.
  const std::vector<std::shared_ptr<store::Emp>>& nowSelectedEmpArray() const { return nowSelectedEmpArray_; }
  bool isEmpSelected(std::int32_t empId) const;
  const std::optional<std::string>& cityListStr() const { return city_list_str_; }
  platform::ui::TableView* chooseTable() const { return chooseTable_.get(); }
  platform::ui::ScrollView* bottomScrollview() const { return bottomScrollview_.get(); }
  platform::ui::Button* addButton() const { return addButton_.get(); }

  // ---- View controller ------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  unsigned supportedInterfaceOrientations() const override { return platform::ui::kOrientationMaskPortrait; }

  // ---- Table ------------------------------------------------------------------
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void placeBottomBar();
  void pushChooser(const char* className);
  void tapEmployeeRow(std::size_t row);
  void tapDeptRow(std::size_t row);
  double rowTop(std::size_t row);
  std::shared_ptr<platform::ui::TableViewCell> conditionCell(std::size_t row);
  std::shared_ptr<platform::ui::TableViewCell> resultCell(std::size_t row);

  std::weak_ptr<AdvancedSearchPicker> delegete_;
  std::int32_t maxGroupNum_ = kMaxGroupNum;
  // An opened department keeps its old y, less the rows of a closed
  // sibling above it.
  FilterResults results_{InPlaceTreeMetrics{kEmpRowHeight, kDeptRowHeight, 0}};
  std::vector<std::shared_ptr<store::Emp>> nowSelectedEmpArray_;
  std::vector<std::shared_ptr<store::Emp>> oldEmpIdArray_;
  // Snapshots refreshed at each appearance (the directory may be absent).
  std::shared_ptr<const store::OrgMemory::Employees> employeeArray_;
  std::vector<std::shared_ptr<store::Dept>> deptArray_;
  std::optional<std::string> city_list_str_;
  bool searchWhenShown_ = false;
  // The choosers, created on first use and kept.
  std::shared_ptr<platform::ui::ViewController> rankChoose_, businessChoose_, zoneChoose_;
  std::shared_ptr<platform::ui::TableView> chooseTable_;
  std::shared_ptr<platform::ui::View> bottomBar_;
  std::shared_ptr<platform::ui::ScrollView> bottomScrollview_;
  std::shared_ptr<platform::ui::Button> addButton_;
};

// Registers the screen under its class name (the contacts install calls it).
void registerAdvancedSearchScreen();

}  // namespace contacts
