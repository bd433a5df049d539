// AddCommonDeptViewController: the frequent-department picker, pushed fresh
// by the frequent departments' add button. The department tree (top level,
// opening in place, one open department per level) or, 0.3 s after the last
// edit of a non-empty search text, the departments whose names match; the
// user ticks departments that are not frequent yet (frequent ones have no
// box) and confirms: one user-data change (177: departments, add) with the
// ticked ids in ticking order; on the server's 200 the ids are stored in
// "common_dept" and the picker pops; 201 and 202 alert and keep the ticks,
// so a second confirm resends them. More than 400 ticks (what one change
// carries) are refused with an alert before anything is sent.
//
// The ticks are the ordered id list selectedDepts: a row shows ticked when
// its id is in it, whether or not the department has an in-memory record
// (whose isChecked mark follows where there is one, for the other
// pickers). Ticks survive the switches between tree and search; Cancel and
// every new appearance clear the in-memory marks.
//
// Registered as "AddCommonDeptViewController". Main thread, except the
// search's store query.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "connection/pending_request.h"
#include "contacts/in_place_tree.h"
#include "contacts/picker_search.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "store/dept.h"

namespace platform {
struct Notification;
}  // namespace platform
namespace platform::ui {
class Button;
class ScrollView;
class View;
}  // namespace platform::ui

namespace contacts {

class AddCommonDeptViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::SearchBarDelegate {
 public:
  static constexpr char kClassName[] = "AddCommonDeptViewController";
  static constexpr char kCellId[] = "deptSelectCellID";
  static constexpr double kRowHeight = 45;
  static constexpr double kHeaderHeight = 20;
  static constexpr double kSearchBarHeight = 40;
  static constexpr double kTallTableHeight = 420;
  static constexpr double kTableHeight = 332;
  static constexpr double kBottomBarHeight = 45;
  static constexpr double kSearchDelay = PickerSearch::kDelay;
  // The ids one user-data change carries.
  static constexpr std::size_t kMaxDepts = 400;

  AddCommonDeptViewController();
  ~AddCommonDeptViewController() override;
  const char* className() const override { return kClassName; }

  // ---- Actions ----
  // Confirm (the bottom bar's button).
  void addButtonPressed();
  // Cancel (the right bar button): the ticks go when the screen does.
  void backButtonPressed();
  // The tick box of row `row`.
  void selectAction(std::size_t row);
  // A tap on row `row`: a department opens or closes in place.
  void tapRow(std::size_t row);
  // The top-level departments become the rows.
  void getRootItem();
  // One search for the current searchStr.
  void searchOrg();
  void refreshOrg(const platform::Notification& notification);
  void dismissSelf();
  void endSearchEditing();

  // ---- State ----
  const InPlaceTree& itemArray() const { return itemArray_; }
  const std::vector<std::string>& selectedDepts() const { return selectedDepts_; }
  bool isFrequent(std::int32_t deptId) const { return frequent_.contains(std::to_string(deptId)); }
  bool isTicked(std::int32_t deptId) const;
  bool isSearchMode() const { return searchMode_; }
  const std::string& searchStr() const { return search_.text(); }
  bool hasPendingSearch() const { return search_.pending(); }
  const connection::PendingRequest& request() const { return request_; }
  platform::ui::TableView* tableView() const { return table_.get(); }
  platform::ui::SearchBar* searchBar() const { return search_.bar().get(); }
  platform::ui::Button* addButton() const { return addButton_.get(); }
  platform::ui::Button* backgroudButton() const { return search_.dimLayer().get(); }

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
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;

  // ---- Search bar ----
  bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;

 private:
  void answered(const connection::PendingAnswer& answer);
  void markRows(InPlaceRows& rows) const;
  void reload();

  InPlaceTree itemArray_{InPlaceTreeMetrics{kRowHeight, kRowHeight, kHeaderHeight}};
  std::vector<std::string> selectedDepts_;
  std::unordered_set<std::string> frequent_;
  PickerSearch search_;
  bool searchMode_ = false;
  bool unselectOnLeave_ = false;
  connection::PendingRequest request_;

  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::View> bottomBar_;
  std::shared_ptr<platform::ui::Button> addButton_;
};

}  // namespace contacts
