// chooseMemberViewController: the older, simpler member picker. One fixed
// 320-point screen: the organisation as one tree whose departments open in
// place (people first, then sub-departments), a name search above it and
// the strip of chosen people below it. Three jobs by typeTag:
//  0      start a chat: the user is the one old member (no box); one person
//         chosen opens the single chat by the person's id, more a group
//         that exists on the device until its first message;
//  1      add people to the conversation of the chat details screen it was
//         opened over: a group the server knows through the group engine
//         (57); a single chat grows into a local group; a group known only
//         on this device stores the member rows (decided by the
//         conversation's type, never by its number of members);
//  other  append the people to the caller's list, which redraws itself.
// The limit is 80 members, old ones included, checked at every tick and at
// confirm. Only people the user may message can be chosen: bulk ticks
// skip the others, a tap on one says why.
//
// The choice is the list nowSelectedEmpArray (one record per person, in
// choosing order) and the set of ticked departments; rows show membership,
// so a department or person without an in-memory record still shows what
// was chosen. Every appearance starts afresh.
//
// No control of the client opens it: registered as
// "chooseMemberViewController" for the shell's "open" (typeTag=N,
// members=IDS for the caller's list, delegete=shown for the chat details
// under it). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "contacts/in_place_tree.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "store/dept.h"
#include "store/emp.h"

namespace platform::ui {
class AlertView;
class Button;
class ScrollView;
class View;
}  // namespace platform::ui
namespace chat {
class chatMessageViewController;
class talkSessionViewController;
}  // namespace chat

namespace members {

class MemberPickerCaller;

class chooseMemberViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::SearchBarDelegate,
                                   public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "chooseMemberViewController";
  const char* className() const override { return kClassName; }

  static constexpr std::int32_t kModeNewChat = 0;
  static constexpr std::int32_t kModeAddMembers = 1;
  static constexpr int kMaxGroupNum = 80;
  static constexpr double kWidth = 320;
  static constexpr double kSearchBarHeight = 40;
  static constexpr double kTallTableHeight = 418;
  static constexpr double kTableHeight = 330;
  static constexpr double kBottomBarHeight = 45;
  static constexpr double kDeptRowHeight = 45;
  static constexpr double kPersonRowHeight = 58;
  static constexpr double kBoxSide = 30;
  static constexpr int kCountLabelTag = 1;
  static constexpr int kBoxTag = 2;
  static constexpr char kCellId[] = "Cell";

  chooseMemberViewController();
  ~chooseMemberViewController() override;

  // ---- Inputs ----
  std::int32_t typeTag = 0;
  // The caller's list (modes other than 0).
  std::weak_ptr<MemberPickerCaller> delegete;
  // The calling screen itself, retained (opened by name over it).
  std::shared_ptr<platform::ui::ViewController> delegeteScreen;
  // Stands for a caller's list (tests and the shell's members=).
  void setCallerMembers(std::vector<std::shared_ptr<store::Emp>> members);
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- State ----
  const std::vector<std::shared_ptr<store::Emp>>& oldEmpIdArray() const { return oldEmpIdArray_; }
  const std::vector<std::shared_ptr<store::Emp>>& nowSelectedEmpArray() const { return nowSelectedEmpArray_; }
  const contacts::InPlaceTree& itemArray() const { return itemArray_; }
  int maxGroupNum() const { return maxGroupNum_; }
  bool isSearch() const { return isSearch_; }
  bool isGroupCreate() const { return isGroupCreate_; }
  bool isOld(std::int32_t empId) const;
  bool isChosen(std::int32_t empId) const;
  bool isDeptChecked(std::int32_t deptId) const { return checkedDepts_.contains(deptId); }
  // May the person be chosen: not old, not hidden, may be messaged.
  static bool mayChoose(const store::Emp& emp);
  std::shared_ptr<chat::talkSessionViewController> talkSession() const { return talkSession_; }
  // The select box of one of its rows.
  static platform::ui::Button* selectBox(platform::ui::TableViewCell& cell);
  platform::ui::TableView* tableView() const { return table_.get(); }
  platform::ui::SearchBar* searchBar() const { return searchBar_.get(); }
  platform::ui::Button* addButton() const { return addButton_.get(); }
  platform::ui::ScrollView* bottomScrollview() const { return bottomScrollview_.get(); }
  platform::ui::Button* leftButton() const { return leftButton_.get(); }

  // ---- Actions ----
  // A row tap: a department opens or closes, a person is chosen or not.
  void tapRow(std::size_t row);
  // The select box of row `row`.
  void tapBox(std::size_t row);
  void togglePerson(const std::shared_ptr<store::Emp>& emp);
  void toggleDept(std::size_t row);
  void addButtonPressed();
  void backButtonPressed();
  void dismissSelf();
  void refreshOrg(const platform::Notification& notification);
  // Redraws the strip of chosen people and the confirm button.
  void bottomScrollviewShow();
  std::shared_ptr<platform::ui::AlertView> showGroupNumExceedAlert();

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
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;

  // ---- Search ----
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;

 private:
  void getRootItem();
  void openDept(std::size_t row);
  bool wouldPassLimit(std::size_t adding) const;
  void choose(const std::shared_ptr<store::Emp>& emp, bool on);
  void confirmChat();
  void confirmAddMembers();
  void confirmToCallerList();
  void close(bool animated);
  void reload();

  std::vector<std::shared_ptr<store::Emp>> callerMembers_;
  bool hasCallerMembers_ = false;
  std::vector<std::shared_ptr<store::Emp>> oldEmpIdArray_;
  std::vector<std::shared_ptr<store::Emp>> nowSelectedEmpArray_;
  std::unordered_set<std::int32_t> checkedDepts_;
  int maxGroupNum_ = kMaxGroupNum;
  bool isGroupCreate_ = false;
  bool isSearch_ = false;
  contacts::InPlaceTree itemArray_{contacts::InPlaceTreeMetrics{kPersonRowHeight, kDeptRowHeight, 0}};
  std::shared_ptr<chat::talkSessionViewController> talkSession_;

  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::View> bottomBar_;
  std::shared_ptr<platform::ui::Button> addButton_;
  std::shared_ptr<platform::ui::ScrollView> bottomScrollview_;
  std::shared_ptr<platform::ui::Button> leftButton_;
};

}  // namespace members
