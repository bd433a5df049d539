// specialChooseMemberViewController: the second member picker, opened by the
// organisation tree's and the frequent contacts' add buttons, the schedule
// screens and the web pages. One table shows the recent section (recent
// groups and recent contacts) above the whole organisation as a tree whose
// rows open in place (contacts/in_place_tree.h); a name search 0.3 s after
// the last edit replaces the tree by a flat result list. Users with the
// purview flag get a second page beside it: the filter page by rank,
// business and area, whose result tree opens in place too.
//
// The choice lives on the directory's shared records (Emp::isSelected on
// every record of a person, isChecked on the shared Dept) plus
// nowSelectedEmpArray, one record per person in the order of choosing. Every
// tick goes through one rule: nobody already in, nobody hidden, nobody the
// user may not message; the filter page's department tick applies no limit
// (confirming does). Closing by Cancel or confirm clears every mark.
//
// Confirming per mode is members/special_choose_member_confirm.cc
// (addButtonPressed, handleCmd, setConfirmArguments and the SpecialConfirm
// helpers, which may keep their own state in confirmState_).
//
// Two sister screens are this picker with their own texts, limit,
// department ticks and confirm (members/mass_choose_member_view_controller.h,
// members/add_contact_person_to_be_offen.h): they override the hooks below.
//
// Main thread, except the search's store queries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "contacts/adv_search_filters.h"
#include "contacts/filter_results.h"
#include "contacts/in_place_tree.h"
#include "contacts/picker_search.h"
#include "contacts/organizational_view_controller.h"
#include "members/new_choose_member_view_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "store/conv_record.h"
#include "store/emp.h"

namespace platform {
struct Notification;
}  // namespace platform
namespace platform::ui {
class AlertView;
class Button;
class Label;
class ScrollView;
class TextField;
class View;
}  // namespace platform::ui
namespace chat {
class talkSessionViewController;
}  // namespace chat

namespace members {

// Defined by the confirm file: its helpers and its state.
struct SpecialConfirm;
struct SpecialConfirmState;

class specialChooseMemberViewController : public platform::ui::ViewController,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate,
                                          public platform::ui::SearchBarDelegate,
                                          public platform::ui::OpenArgumentsReceiver,
                                          public contacts::AdvSearchFilterHost {
 public:
  static constexpr char kClassName[] = "specialChooseMemberViewController";
  const char* className() const override { return kClassName; }

  // Modes (typeTag).
  static constexpr std::int32_t kModeNewChat = 0;
  static constexpr std::int32_t kModeAddMembers = 1;
  static constexpr std::int32_t kModeSchedule = 2;
  static constexpr std::int32_t kModeWebChoice = 3;
  static constexpr std::int32_t kModeWebChat = 4;
  static constexpr std::int32_t kModeCommonEmps = 5;
  static constexpr std::int32_t kModeForward = 7;
  static constexpr int kCommonEmpLimit = 400;

  // Sizes.
  static constexpr double kPageWidth = 320;
  static constexpr double kSearchBarHeight = 40;
  static constexpr double kFilterButtonWidth = 55;
  static constexpr double kTallTableHeight = 420;
  static constexpr double kTableHeight = 332;
  static constexpr double kSectionHeaderHeight = 20;
  static constexpr double kCategoryRowHeight = 45;
  static constexpr double kGroupRowHeight = 60;
  static constexpr double kPersonRowHeight = 60;
  static constexpr double kDeptRowHeight = 45;
  static constexpr double kConditionRowHeight = 50;
  static constexpr double kFilterPersonRowHeight = 58;
  static constexpr double kBottomBarHeight = 66;
  static constexpr double kSearchDelay = contacts::PickerSearch::kDelay;
  static constexpr char kEmpCellId[] = "empCellID";
  static constexpr char kSearchEmpCellId[] = "empDeptCellID";
  static constexpr char kRecentGroupCellId[] = "recentGroupCellID";
  // Select box tags.
  static constexpr int kDeptBoxTag = 201;
  static constexpr int kFilterDeptBoxTag = 5;

  specialChooseMemberViewController();
  ~specialChooseMemberViewController() override;

  // ---- Inputs (set before the picker is pushed) ----
  std::int32_t typeTag = 0;
  // The calling screen: modes 1, 2 and 3 read its list on every ordinary
  // appearance; mode 2 appends to it.
  std::weak_ptr<MemberPickerCaller> delegete;
  // The calling screen itself, retained when opened by name.
  std::shared_ptr<platform::ui::ViewController> delegeteScreen;
  // Mode 7: what is forwarded.
  std::shared_ptr<store::ConvRecord> forwardRecord;
  // Mode 7: the conversation that confirming creates or chooses.
  std::string newConvId;
  std::string newConvTitle;
  std::int32_t newConvType = 0;
  // Mode 1: the group exists on the server.
  bool isGroupCreate = false;
  // The chat screen confirming fills and shows.
  std::shared_ptr<chat::talkSessionViewController> talkSession;

  // The shell's "open": typeTag, members (employee ids joined by ",",
  // standing for the caller's list in modes 1 to 3), delegete (an object:
  // the calling screen); the rest goes to setConfirmArguments.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  // Confirm-specific open arguments (the confirm file).
  platform::Status setConfirmArguments(const platform::Dictionary& arguments);
  // Tests and callers that hold a list themselves.
  void setCallerMembers(std::vector<std::shared_ptr<store::Emp>> members);

  // ---- State ----
  const std::vector<std::shared_ptr<store::Emp>>& oldEmpIdArray() const { return oldEmpIdArray_; }
  // The chosen people in the order of choosing.
  virtual const std::vector<std::shared_ptr<store::Emp>>& nowSelectedEmpArray() const { return nowSelectedEmpArray_; }
  const std::vector<std::string>& commonEmpIdArray() const { return commonEmpIdArray_; }
  std::vector<std::string>& commonEmpIdArray() { return commonEmpIdArray_; }
  int maxGroupNum() const { return maxGroupNum_; }
  bool isSearch() const { return isSearch_; }
  bool isCanHundred() const { return isCanHundred_; }
  bool isDetailAction() const { return isDetailAction_; }
  bool isExpand() const { return isExpand_; }
  bool isNeedSearchAgain() const { return isNeedSearchAgain_; }
  bool needUnselectEmp() const { return needUnselectEmp_; }
  void setNeedUnselectEmp(bool value) { needUnselectEmp_ = value; }
  const std::optional<std::string>& cityListStr() const { return city_list_str_; }
  const std::string& searchStr() const { return search_.text(); }
  bool hasPendingSearch() const { return search_.pending(); }
  // Section 0 (typeArray) and section 1 / the search results (itemArray).
  const contacts::InPlaceTree& typeArray() const { return typeArray_; }
  const contacts::InPlaceTree& itemArray() const { return itemArray_; }
  // The filter results.
  const contacts::InPlaceTree& chooseArray() const { return filter_.tree(); }
  const contacts::FilterResults& filterResults() const { return filter_; }
  bool isAdvancedSearch() const { return isAdvancedSearch_; }
  bool isEmpOld(const store::Emp& emp) const;

  platform::ui::TableView* organizationalTable() const { return organizationalTable_.get(); }
  platform::ui::TableView* chooseTable() const { return chooseTable_.get(); }
  platform::ui::ScrollView* changeScrollview() const { return changeScrollview_.get(); }
  platform::ui::SearchBar* searchBar() const { return search_.bar().get(); }
  platform::ui::TextField* searchTextView() const { return searchTextView_; }
  platform::ui::Button* filterButton() const { return filterButton_.get(); }
  platform::ui::Button* addButton() const { return addButton_.get(); }
  platform::ui::Button* backgroudButton() const { return search_.dimLayer().get(); }
  platform::ui::ScrollView* bottomScrollview() const { return bottomScrollview_.get(); }
  platform::ui::Label* numlabel() const { return numlabel_.get(); }
  platform::ui::Button* leftButton() const { return leftButton_.get(); }
  double tableHeight() const { return tableHeight_; }

  // ---- Tree ----
  void getRootItem();
  // A tap on row `row` of the tree table's `section` (1 while searching is
  // section 0 of the results), as the table would deliver it.
  void tapTreeRow(std::size_t section, std::size_t row);
  // The y of a row of the tree table in its content.
  double treeRowY(std::size_t section, std::size_t row);

  // ---- Choosing ----
  // The person toggle of a tapped person row. `alertWhenMuted`: the tree
  // and search rows say why a person may not be messaged; the recent and
  // filter rows do not.
  void togglePerson(const std::shared_ptr<store::Emp>& emp, bool alertWhenMuted);
  // The department box of tree/search row `row` of itemArray.
  void selectAction(std::size_t row);
  // The box of the category or group at row `row` of typeArray.
  void selectTypeAction(std::size_t row);
  // The box of the filter result department at row `row` of chooseArray.
  void selectChooseAction(std::size_t row);
  void selectByEmployee(std::int32_t empId, bool status);
  void setEmp(std::int32_t empId, bool selected);
  virtual void selectByDept(std::int32_t deptId, bool status);
  void selectByType(std::int32_t typeId, bool status);
  void selectByGroupType(std::int32_t typeId, bool status, const std::string& convId);
  virtual void updateNowSelectedEmp(const std::shared_ptr<store::Emp>& emp);
  // May this person be ticked by any box or tap: not already in, not
  // hidden, may be messaged.
  virtual bool mayChoose(const store::Emp& emp) const;
  // The limit alert when the people already in pass the limit; true means
  // refuse.
  bool needShowAlert();
  virtual std::shared_ptr<platform::ui::AlertView> showGroupNumExceedAlert();
  // Redraws the strip of chosen people and the confirm button.
  void bottomScrollviewShow();
  // A tap on the i-th picture of the strip.
  void iconbuttonAction(std::size_t index);
  // The picture of a chosen person.
  static std::string empLogoName(const store::Emp& emp);

  // ---- Filter page ----
  void chooseButtonPressed();
  void toLeftPressed();
  void resultPressed();
  void expendAction();
  void keepAdvancedSearchView();
  // A tap on row `row` of the filter table's `section`.
  void tapFilterRow(std::size_t section, std::size_t row);
  // Swipe deletion of an area condition (filter row 3 + index).
  void deleteZone(std::size_t index);
  // The advanced search screen (wired to no control).
  void highButtonPressed();
  // The colleague's card of a chosen person's row (wired to no control).
  void detailButtonPressed(std::int32_t empId);

  // ---- Closing and confirming ----
  void backButtonPressed();
  void dismissSelf();
  // Confirm (the confirm file).
  virtual void addButtonPressed();
  // Answers observed while visible (the confirm file).
  virtual void handleCmd(const platform::Notification& notification);
  // The logo tap of a person row: the colleague's card, keeping the choice.
  void openPersonInfo(const platform::ui::View& logo);
  void dismissKeybordByClickBackground();
  void refreshOrg(const platform::Notification& notification);

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

  // ---- Tables ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  // Area conditions are deleted by a swipe.
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;

  // ---- Search ----
  bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  // One search for the current text.
  void searchOrg();
  // Tests replace the store reads (before the view loads).
  void setQueries(contacts::OrgTreeQueries queries) { queries_ = std::move(queries); }

 protected:
  friend struct SpecialConfirm;

  // ---- What the sister screens change ----
  enum class ScreenText { Title, SearchPlaceholder, FilterTitle, TreeButton, Level, Business, Region, FilterResults,
                          RecentHeader, OrgHeader, NoCondition };
  virtual std::string screenText(ScreenText which) const;
  // The recent section above the organisation (section 0 while not searching).
  virtual bool hasRecentSection() const { return true; }
  // The filter page's button beside the search bar (made when the view loads).
  virtual bool hasFilterButton() const { return isCanHundred_; }
  // The limit, read on every appearance.
  virtual int readLimit() const;
  // The limit test of adding `adding` people; shows the alert and answers
  // true when refused.
  virtual bool refusesAddition(std::size_t adding);
  // The filter page's department tick: refused (with its alert) or not.
  virtual bool refusesFilterDeptTick(const store::Dept& /*dept*/) { return false; }
  // Whether a department row shows ticked, and whether its box shows at all.
  virtual bool deptRowTicked(const store::Dept& dept) const { return dept.isChecked; }
  virtual bool deptBoxHidden(const store::Dept& dept) const { return dept.dept_parent == 0; }
  // The tick a sub-department takes when its parent opens.
  virtual bool openedDeptTicked(const store::Dept& dept) const;
  // After a person's mark changed by a tap or the strip.
  virtual void personMarkChanged(const std::shared_ptr<store::Emp>& /*emp*/) {}
  // The people already in, by typeTag.
  virtual void fillOldAndChosen();
  // A fresh start of the tree page.
  virtual void startAfresh();
  // The user's own record; the caller's list of people.
  std::shared_ptr<store::Emp> ownRecord() const;
  std::vector<std::shared_ptr<store::Emp>> callerList() const;
  bool recentShown() const { return hasRecentSection() && !isSearch_; }
  std::size_t orgSection() const { return recentShown() ? 1 : 0; }

  void rebuildOldDic();
  bool wouldPassLimit(std::size_t adding) const;
  virtual bool isChosen(std::int32_t empId) const;
  // selectByEmployee, and the tapped record itself when it is a store copy.
  void chooseRecord(const std::shared_ptr<store::Emp>& emp, bool status);
  void tapRecentRow(std::size_t row);
  void tapOrgRow(std::size_t row);
  void openRow(contacts::InPlaceTree& list, std::size_t section, std::size_t row, contacts::InPlaceRows children,
               bool keepInView);
  void reloadTree();
  void reloadFilter();
  void buildFrame();
  void buildFilterPage();
  void buildBottomBar();
  void pushChooser(const char* className);
  std::vector<std::int32_t> deptsUnder(std::int32_t deptId) const;
  std::shared_ptr<platform::ui::TableViewCell> filterCell(platform::ui::TableView& table,
                                                          platform::ui::IndexPath ip);
  std::shared_ptr<platform::ui::TableViewCell> personCell(platform::ui::TableView& table, const store::Emp& emp,
                                                          const char* reuseId, bool withDeptPath);
  std::shared_ptr<platform::ui::View> sectionHeader(const std::string& text) const;
  void observeWhileVisible(bool on);

  contacts::OrgTreeQueries queries_;
  std::vector<std::shared_ptr<store::Emp>> callerMembers_;
  bool hasCallerMembers_ = false;

  std::vector<std::shared_ptr<store::Emp>> oldEmpIdArray_;
  std::unordered_map<std::string, std::shared_ptr<store::Emp>> mOldEmpDic_;
  std::vector<std::shared_ptr<store::Emp>> nowSelectedEmpArray_;
  // The ids of nowSelectedEmpArray_, kept with it.
  std::unordered_set<std::int32_t> chosenIds_;
  std::vector<std::string> commonEmpIdArray_;
  std::vector<std::shared_ptr<store::Emp>> employeeArray_;
  int maxGroupNum_ = 80;
  contacts::InPlaceTree typeArray_{contacts::InPlaceTreeMetrics::tree()};
  contacts::InPlaceTree itemArray_{contacts::InPlaceTreeMetrics::tree()};
  contacts::FilterResults filter_;
  std::optional<std::string> city_list_str_;
  std::int32_t filterResultCount_ = 0;
  bool isAdvancedSearch_ = false;
  bool isSearch_ = false;
  bool isExpand_ = true;
  bool isNeedSearchAgain_ = false;
  bool isDetailAction_ = false;
  bool isCanHundred_ = false;
  bool needUnselectEmp_ = false;
  bool observingVisible_ = false;
  double tableHeight_ = kTableHeight;
  // The view's width: the pages stand that far apart.
  double pageWidth_ = kPageWidth;

  contacts::PickerSearch search_;

  std::shared_ptr<SpecialConfirmState> confirmState_;

  std::shared_ptr<platform::ui::ScrollView> changeScrollview_;
  platform::ui::TextField* searchTextView_ = nullptr;
  std::shared_ptr<platform::ui::Button> filterButton_;
  std::shared_ptr<platform::ui::Button> leftButton_;
  std::shared_ptr<platform::ui::TableView> organizationalTable_;
  std::shared_ptr<platform::ui::TableView> chooseTable_;
  std::shared_ptr<platform::ui::View> titleview_;
  std::shared_ptr<platform::ui::Button> expandButton_;
  std::shared_ptr<platform::ui::Label> numlabel_;
  std::shared_ptr<platform::ui::View> bottomBar_;
  std::shared_ptr<platform::ui::Button> addButton_;
  std::shared_ptr<platform::ui::ScrollView> bottomScrollview_;
};

}  // namespace members
