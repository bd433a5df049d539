// organizationalViewController: the company directory as one expandable
// list. The rows are one flat list of departments and employees, each with
// a depth (its indentation): opening a department of depth L inserts its
// employees and then its sub-departments, at depth L + 1, right after it,
// and closes the other open department of depth L together with everything
// nested under it; the opened department then moves to the top of the
// visible area (its former position, less the height of the rows closed
// above it). Closing a department removes everything nested under it.
//
// A search bar above the list searches employees and departments while the
// user types: each change restarts a 0.3 s timer; the search runs on a new
// serial queue "search org" and its answer is shown only while no newer text
// was typed (a search number taken on the main thread, compared by the
// worker and by the answer). A text below the configured minimum length
// searches nothing and leaves the list as it is; an empty (or all-space)
// text returns to the root departments.
//
// Opening people goes through the colleague gate (permission_util.h): the
// row and its logo open the own profile for the user's own row, refuse a
// colleague the user may not message, and open the card otherwise (a hidden
// colleague's card is refused by the gate).
//
// ORG_NOTIFICATION 28 (directory refreshed) and 29 (directory not loaded
// when the application became active) return the list to the root; other
// commands are ignored. The directory comes from the local store only.
// Main thread, except the search's store queries.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "store/dept.h"
#include "store/emp.h"

namespace platform {
class Notification;
class Timer;
}  // namespace platform
namespace platform::ui {
class Button;
class TextField;
class View;
}  // namespace platform::ui

namespace contacts {

// One row of the tree: a department or an employee (exactly one is set).
struct OrgTreeItem {
  OrgTreeItem() = default;
  OrgTreeItem(std::shared_ptr<store::Dept> d, std::shared_ptr<store::Emp> e, std::int32_t rowDepth = -1)
      : dept(std::move(d)), emp(std::move(e)), depth(rowDepth) {}

  std::shared_ptr<store::Dept> dept;
  std::shared_ptr<store::Emp> emp;
  // The row's depth when the tree set it (rows it inserts), else -1. Kept in
  // the row so walking a subtree reads no shared employee record.
  std::int32_t depth = -1;

  bool isDept() const { return dept != nullptr; }
  // The row's depth if set, else dept_level of a department, emp_level of
  // an employee.
  std::int32_t level() const;
};

// The store reads behind the tree; tests may replace them (the defaults are
// the uVarloDAO facade's).
struct OrgTreeQueries {
  // (department id, depth) → the department's people at that depth.
  std::function<std::vector<std::shared_ptr<store::Emp>>(std::int32_t, std::int32_t)> empsOfDept;
  // (parent id as decimal text, depth) → the shown sub-departments.
  std::function<std::vector<std::shared_ptr<store::Dept>>(const std::string&, std::int32_t)> subDepts;
  // (text, search class) → matching people; run on the search queue.
  std::function<std::vector<std::shared_ptr<store::Emp>>(const std::string&, std::int32_t)> searchEmps;
  // (text, search class) → matching departments; run on the search queue.
  std::function<std::vector<std::shared_ptr<store::Dept>>(const std::string&, std::int32_t)> searchDepts;

  static OrgTreeQueries fromStore();
};

// The department row of search mode: name (tag 1), "部门电话:" (tag 2), the
// number or "暂无号码" (tag 3) and a phone button (tag 4) holding the number
// in its title, hidden when there is none.
class SearchDeptCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kNameTag = 1;
  static constexpr int kPhoneCaptionTag = 2;
  static constexpr int kPhoneTag = 3;
  static constexpr int kPhoneButtonTag = 4;

  explicit SearchDeptCell(const std::string& reuseIdentifier);
  const char* className() const override { return "SearchDeptCell"; }

  void configureCell(const store::Dept& dept);
  platform::ui::Button& phoneButton() const { return *phoneButton_; }
  void setSelected(bool selected, bool animated) override;

 private:
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<platform::ui::Label> caption_;
  std::shared_ptr<platform::ui::Label> phone_;
  std::shared_ptr<platform::ui::Button> phoneButton_;
};

// Ends the search bar's editing and hides the full-list button over the
// list; after a drag the bar's cancel button stays usable without the
// keyboard (`keepCancelUsable`). Either may be null.
void endOrgSearchEditing(platform::ui::SearchBar* bar, platform::ui::Button* background, bool keepCancelUsable);

class organizationalViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::SearchBarDelegate {
 public:
  static constexpr char kClassName[] = "organizationalViewController";
  const char* className() const override { return kClassName; }

  static constexpr double kDeptRowHeight = 45;
  static constexpr double kEmpRowHeight = 60;
  static constexpr double kSearchRowHeight = 60;
  static constexpr double kSearchDelay = 0.3;
  static constexpr char kSearchQueueName[] = "search org";
  static constexpr char kDeptCellId[] = "deptCellID";
  static constexpr char kEmpCellId[] = "empCellID";
  static constexpr char kSearchDeptCellId[] = "searchDeptCellID";
  // searchDeptAndEmpTag.
  static constexpr std::int32_t kTreeMode = 0;
  static constexpr std::int32_t kSearchMode = 1;

  organizationalViewController();
  ~organizationalViewController() override;

  // Opens the person behind `empId` (decimal text) on `curController`'s
  // navigation stack: the own profile (tagType 1) for the user's own id,
  // else the colleague's card with the stored record; a colleague hidden
  // from the user is refused with the alert. Every opener of a person by id
  // uses it.
  static void openUserInfoById(const std::string& empId, platform::ui::ViewController& curController);

  // Tests set it before the view loads.
  void setQueries(OrgTreeQueries queries) { queries_ = std::move(queries); }

  // ---- Screen operations ----
  // Tree mode with the root departments (the caller reloads the list).
  void getRootItem();
  // One search for the current searchStr.
  void searchOrg();
  void refreshOrg(const platform::Notification& notification);
  void setTopAction();
  void addButtonPressed();
  // The department phone in the button's title goes to the card's dialler.
  void phoneActon(platform::ui::Button& button);
  // A tap on an employee row's logo (the view tagged 100 of an EmpCell).
  void openPersonInfo(const platform::ui::View& logo);
  void displayTabBar();
  void hideTabBar();
  void dismissKeybordByClickBackground();

  // ---- State, for the shell and tests ----
  platform::ui::TableView* organizationalTable() const { return organizationalTable_.get(); }
  platform::ui::SearchBar* searchBar() const { return searchBar_.get(); }
  platform::ui::TextField* searchTextView() const { return searchTextView_; }
  platform::ui::Button* backgroudButton() const { return backgroudButton_.get(); }
  const std::vector<OrgTreeItem>& itemArray() const { return itemArray_; }
  std::int32_t searchDeptAndEmpTag() const { return searchDeptAndEmpTag_; }
  const std::string& searchStr() const { return searchStr_; }
  bool hasPendingSearch() const;
  // The y of the row's rectangle in the list's content.
  double rowY(std::size_t row);
  // Taps the row as the list would (open/close a department, open a person).
  void tapRow(std::size_t row);

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

  // ---- Table ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void willDisplayCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                       platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;

  // ---- Search bar ----
  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;

 private:
  double rowHeightOf(const OrgTreeItem& item) const;
  void openDept(std::size_t row);
  void closeDept(std::size_t row);
  void openEmployee(const std::shared_ptr<store::Emp>& emp);
  void searchTimerFired();
  void reloadList();

  OrgTreeQueries queries_;
  std::shared_ptr<platform::ui::TableView> organizationalTable_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  platform::ui::TextField* searchTextView_ = nullptr;
  std::shared_ptr<platform::ui::Button> backgroudButton_;
  std::shared_ptr<platform::ui::Button> topButton_;
  std::vector<OrgTreeItem> itemArray_;
  std::int32_t searchDeptAndEmpTag_ = kTreeMode;
  std::shared_ptr<platform::Timer> searchTimer_;
  std::string searchStr_;
  // Bumped on the main thread whenever the search text changes and when a
  // search starts; a search's answer counts only while its number is the
  // latest.
  std::shared_ptr<std::atomic<std::uint64_t>> searchNumber_ =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  bool observing_ = false;
  bool clearingSearchText_ = false;
};

}  // namespace contacts
