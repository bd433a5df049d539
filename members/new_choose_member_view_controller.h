// NewChooseMemberViewController: the main member picker. One screen for
// every purpose (typeTag, members/choose_member_modes.h): the organisation
// tree one level at a time with the navigation strip at the left, the
// chosen people in a bar at the bottom with the confirm button.
//
// The choice lives on the directory's shared records (Emp::isSelected on
// every record of a person, Dept::isChecked) plus nowSelectedEmpArray, one
// entry per person in the order of choosing; every screen sees the marks.
// Marks are written on the main thread only, and cleared when the picker
// closes and when it is released.
//
// One rule decides who may enter the choice, by a tap, by "select all" or
// from the caller's list: not already in, not the user (except where the
// mode puts him first), someone the user may message and who is not hidden.
// The limit: the people already in plus the chosen (the user counted in the
// self-first modes) stay within maxGroupNum.
//
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "apps/web_app_pickers.h"
#include "contacts/new_org_view_controller.h"
#include "contacts/org_nav_strip.h"
#include "connection/pending_request.h"
#include "members/choose_member_forward.h"
#include "members/choose_member_modes.h"
#include "members/choose_member_search.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "settings/setting_item.h"
#include "store/conversation.h"
#include "store/dept.h"
#include "store/emp.h"

namespace platform {
struct Notification;
}
namespace platform::ui {
class AlertView;
class Button;
class ScrollView;
class View;
}  // namespace platform::ui

namespace chat {
class talkSessionViewController;
}  // namespace chat

namespace members {

class ChooseMemberFilterPane;
class CreateGroupUtil;

// The pickers' "筛选" button beside the search bar (`width` × `height` at
// `x`, 0): its title is the button's own, so the button answers to it.
// White title and arrow on the build's bar colour, readable as on the bar
// above (on the search bar's near-white they were not).
std::shared_ptr<platform::ui::Button> makeFilterButton(const std::string& title, double x, double width,
                                                       double height);

// The screen that opened the picker in modes 1, 2 and 3 (the picker's
// `delegete`): its current members. The modes that hand the choice to the
// caller's list (2 and the unnamed ones) append to it and redraw it.
class MemberPickerCaller {
 public:
  virtual ~MemberPickerCaller() = default;
  virtual std::vector<std::shared_ptr<store::Emp>> dataArray() = 0;
  virtual void appendToDataArray(const std::vector<std::shared_ptr<store::Emp>>& /*emps*/) {}
  virtual void showMemberScrollow() {}
};

class NewChooseMemberViewController : public platform::ui::ViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public platform::ui::SearchBarDelegate,
                                      public platform::ui::SearchDisplayDelegate,
                                      public platform::ui::OpenArgumentsReceiver,
                                      public apps::ChooseMemberHost,
                                      public contacts::OrgPathReceiver {
 public:
  static constexpr char kClassName[] = "NewChooseMemberViewController";
  const char* className() const override { return kClassName; }

  static constexpr double kSearchBarHeight = 44;
  static constexpr double kBottomBarHeight = 80;
  static constexpr double kRootRowHeight = 45;
  static constexpr double kDeptRowHeight = 45;
  static constexpr double kPersonRowHeight = 60;
  static constexpr double kConfirmWidth = 60;
  static constexpr double kConfirmHeight = 35;
  static constexpr char kDeptCellId[] = "deptSelectCellID";
  static constexpr char kEmpCellId[] = "empCellID";
  static constexpr char kGroupCellId[] = "Cell";
  static constexpr char kSearchEmpCellId[] = "empSearchDeptCellID";
  // Posted when Cancel closes a picker opened from the map screen.
  static constexpr char kDismissNotification[] = "dismiss";
  static constexpr char kFromMapScreen[] = "receiveMapViewController";
  static constexpr char kForwardToExistGroup[] = "FORWARD_TO_EXIST_GROUP";

  NewChooseMemberViewController();
  ~NewChooseMemberViewController() override;

  // ---- Inputs (set before the picker shows) ----
  std::int32_t typeTag = 0;
  bool isSingleSelect = false;
  std::weak_ptr<apps::ChooseMemberDelegate> chooseMemberDelegate;
  std::weak_ptr<MemberPickerCaller> delegete;
  std::string defaultSelectedUserAccounts;
  // The path from the root to the current level; a caller may pass the path
  // it shows so that the picker opens there (and the offset of its last
  // level in contentOffSetYArray).
  contacts::OrgPath deptNavArray;
  std::vector<double> contentOffSetYArray;
  std::string fromWhere;
  bool isAdvancedSearch = false;
  // The calling screen, retained (the chat details in mode 1; the shell's
  // "delegete" object argument).
  std::shared_ptr<platform::ui::ViewController> delegeteScreen;
  // Modes 7 and 13: what is forwarded (set by the forward-target picker).
  ForwardInputs forwardInputs;
  // Mode 4: the people who come chosen (a light app's invitation).
  std::vector<std::shared_ptr<store::Emp>> invitedEmps;

  // apps::ChooseMemberHost.
  void setTypeTag(int tag) override { typeTag = tag; }
  void setIsSingleSelect(bool single) override { isSingleSelect = single; }
  void setChooseMemberDelegate(std::weak_ptr<apps::ChooseMemberDelegate> d) override {
    chooseMemberDelegate = std::move(d);
  }
  // The shell's "open": typeTag, isSingleSelect (0/1),
  // defaultSelectedUserAccounts, fromWhere, members (employee ids joined by
  // ",") standing for the caller's list in modes 1 to 3, and delegete (an
  // object: the calling screen, e.g. the chat details whose dataArray are
  // the members already in and whose conversation mode 1 adds to).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  // The contacts tab's add button: open at the level it shows.
  void setDeptNavArray(contacts::OrgPath path, std::vector<double> offsets) override;

  // ---- State ----
  const std::vector<std::shared_ptr<store::Emp>>& nowSelectedEmpArray() const { return nowSelectedEmpArray_; }
  const std::vector<std::shared_ptr<store::Emp>>& oldEmpIdArray() const { return oldEmpIdArray_; }
  const std::vector<std::string>& selectedDepts() const { return selectedDepts_; }
  int maxGroupNum() const { return maxGroupNum_; }
  bool isSelectAll() const { return isSelectAll_; }
  bool isCanHundred() const { return isCanHundred_; }
  long deptEmpCount() const { return deptEmpCount_; }
  bool displayRootOrg() const { return deptNavArray.size() <= 1; }
  const std::vector<std::vector<settings::SettingItem>>& orgItemArray() const { return orgItemArray_; }
  const std::vector<contacts::OrgLevelRow>& itemArray() const { return itemArray_; }
  platform::ui::TableView* tableView() const { return table_.get(); }
  platform::ui::SearchBar* searchBar() const { return searchBar_.get(); }
  platform::ui::Button* addButton() const { return addButton_.get(); }
  platform::ui::Button* rightBtn() const { return rightBtn_.get(); }
  platform::ui::View* bottomNavibar() const { return bottomNavibar_.get(); }
  platform::ui::ScrollView* bottomScrollview() const { return bottomScrollview_.get(); }
  platform::ui::Button* dimLayer() const { return dimLayer_.get(); }
  contacts::OrgNavStrip& navStrip() { return strip_; }
  // The filter pane beside the tree (Qemra build only; null elsewhere).
  ChooseMemberFilterPane* filterPane() const { return filterPane_.get(); }

  // ---- Tree (the current level) ----
  void getRootItem();
  // Appends a department or group to the path and shows it.
  void extendDept(contacts::OrgPathElement level);
  // Jumps back to path index `index` (the strip's button index + 11 is its
  // tag); the current level does nothing.
  void jumpToLevel(std::size_t index);
  // The tap rules of the tree for the record of a row.
  void processTableViewDidSelect(const contacts::OrgLevelRow& row);
  const settings::SettingItem* getItemByIndexPath(platform::ui::IndexPath indexPath) const;
  // The colleague's card of row `row` of the level (its info button).
  void clickOnInfoButton(std::size_t row);

  // ---- Choosing ----
  void selectByEmployee(std::int32_t empId, bool status, const std::shared_ptr<store::Emp>& tapped = nullptr);
  void updateNowSelectedEmp(const std::shared_ptr<store::Emp>& emp);
  std::shared_ptr<store::Emp> getEmpInSelectArrayByEmptId(std::int32_t empId) const;
  bool isEmpInOldEmpIdArray(const store::Emp& emp) const;
  // May this person enter the choice (not old, not the user, may be
  // messaged, not hidden)?
  bool mayEnterChoice(const store::Emp& emp) const;
  // The limit alert when the people already in exceed the limit.
  bool needShowAlert();
  void selectAllBtnPressed();
  int getCurrentDesSelectedEmpCount() const;
  void setCurrentEmpSelected(bool selected);
  bool isCurrentEmpsSelected() const;
  void refreshSelectBtn();
  // Mode 6: ticks or unticks the department of row `row`.
  void selectAction(std::size_t row);
  void selectByDept(std::int32_t deptId, bool status);
  void bottomScrollviewShow();
  // The chosen person at `index` of the bar is removed (never the user).
  void iconbuttonAction(std::size_t index);
  std::shared_ptr<platform::ui::AlertView> showGroupNumExceedAlert();
  // The choice (people and ticked departments) is cleared from the shared
  // records.
  static void clearAllMarks();

  // ---- Closing ----
  void backButtonPressed();
  void dismissSelf();

  // ---- Confirming (one branch per typeTag) ----
  void addButtonPressed();
  // Hands the chat screen to the conversation list and closes.
  void hideAndNotifyOpenTalkSession(const std::shared_ptr<chat::talkSessionViewController>& talk);
  // Mode 0: a tapped conversation row opens its chat at once.
  void openConversation(const store::Conversation& conv);
  // NEW_CONVERSATION_NOTIFICATION cmdId 16: the row of the employee whose
  // logo changed is redrawn.
  void processNewConvNotification(const platform::Notification& notification);
  // The frequent-list request of modes 5 and 6 (idle when none waits).
  const connection::PendingRequest& userDataRequest() const { return userDataRequest_; }
  const std::vector<std::string>& commonEmpIdArray() const { return commonEmpIdArray_; }

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  unsigned supportedInterfaceOrientations() const override;

  // ---- Tables ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void willDisplayCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                       platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;

  // ---- Search (the search key only; results over the tree) ----
  const std::string& searchStr() const { return searchStr_; }
  const std::vector<contacts::OrgLevelRow>& searchResults() const { return searchResults_; }
  bool isSearch() const { return isSearch_; }
  platform::ui::SearchDisplayController* searchDisplay() const { return searchDisplay_.get(); }
  ChooseMemberSearch& search() { return search_; }
  bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  // Runs the query for searchStr on its own queue.
  void searchOrg();
  // The results table's empty-list text.
  void setSearchResultsTitle(const std::string& text);
  void showSearchTip(const std::string& text);
  // The colleague's card of result row `row`.
  void clickOnSearchInfoButton(std::size_t row);
  void searchDisplayControllerWillBeginSearch(platform::ui::SearchDisplayController& controller) override;
  void searchDisplayControllerWillEndSearch(platform::ui::SearchDisplayController& controller) override;
  void searchDisplayControllerDidEndSearch(platform::ui::SearchDisplayController& controller) override;
  void willShowSearchResultsTableView(platform::ui::SearchDisplayController& controller,
                                      platform::ui::TableView& table) override;
  void didHideSearchResultsTableView(platform::ui::SearchDisplayController& controller,
                                     platform::ui::TableView& table) override;
  void dismissKeybordByClickBackground();

 private:
  friend class ChooseMemberFilterPane;
  void startChoiceAfresh();
  void fillOldAndChosen();
  void rebuildOldDic();
  void buildDeptLevel(const store::Dept& dept);
  void addSelfFirst();
  bool singleSelectApplies() const;
  int chosenCountAfterAdding(const store::Emp& emp) const;
  void initSubView();
  void addBottomBar();
  void layoutForWidth();
  void refreshNaviBar();
  void reloadShownTable();
  void closeWith(CancelClose how);
  void refreshOrg(const platform::Notification& notification);
  void empStatusChange();
  bool isSearchTable(const platform::ui::TableView& table) const;
  std::shared_ptr<platform::ui::TableViewCell> searchCellForRow(platform::ui::TableView& table, std::size_t row);
  void didSelectSearchRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath);
  void showSearchAnswer(std::optional<ChooseMemberSearch::Rows> rows);
  bool limitExceeded() const;
  // The limit alerts; true when the confirm must stop.
  bool refusedByLimit();
  // Closes the picker once the engine's job is done.
  std::function<void(bool animated)> closeAfterJob();
  // The shared engine set up for `job` on behalf of `caller`.
  CreateGroupUtil& engineFor(std::int32_t job, std::weak_ptr<platform::ui::ViewController> caller);
  void confirmNewChat();
  void confirmChatFromSingle();
  void confirmWebChoice();
  void confirmLightApp();
  void confirmCommonList(std::uint8_t dataType);
  void commonListAnswered(std::uint8_t dataType, const connection::PendingAnswer& answer);
  void confirmAddMembers();
  void confirmToCallerList();
  std::vector<std::shared_ptr<store::Emp>> callerListOfDelegete() const;

  ModeRules rules_;
  std::vector<std::shared_ptr<store::Emp>> callerMembers_;  // "members" argument when opened by name
  bool hasCallerMembers_ = false;

  std::vector<std::shared_ptr<store::Emp>> oldEmpIdArray_;
  std::unordered_map<std::string, std::shared_ptr<store::Emp>> mOldEmpDic_;
  std::vector<std::shared_ptr<store::Emp>> nowSelectedEmpArray_;
  std::vector<std::string> selectedDepts_;
  int maxGroupNum_ = 80;
  std::vector<std::vector<settings::SettingItem>> orgItemArray_;
  std::vector<contacts::OrgLevelRow> itemArray_;
  bool isSearch_ = false;
  bool isSelectAll_ = false;
  bool isExpand_ = true;
  bool isNeedSearchAgain_ = false;
  bool isDetailAction_ = false;
  long deptEmpCount_ = 0;
  bool isCanHundred_ = false;
  double bottomOffset_ = 0;
  bool observing_ = false;
  std::string searchStr_;
  std::vector<contacts::OrgLevelRow> searchResults_;
  ChooseMemberSearch search_;
  std::vector<std::string> commonEmpIdArray_;
  connection::PendingRequest userDataRequest_;
  VeskUserHandOver veskHandOver_;

  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::SearchDisplayController> searchDisplay_;
  std::shared_ptr<platform::ui::TableView> table_;
  contacts::OrgNavStrip strip_;
  std::shared_ptr<platform::ui::Button> dimLayer_;
  std::shared_ptr<platform::ui::Button> rightBtn_;
  std::shared_ptr<platform::ui::View> bottomNavibar_;
  std::shared_ptr<platform::ui::ScrollView> bottomScrollview_;
  std::shared_ptr<platform::ui::Button> addButton_;
  std::shared_ptr<ChooseMemberFilterPane> filterPane_;
};

}  // namespace members
