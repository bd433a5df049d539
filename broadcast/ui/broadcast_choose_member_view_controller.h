// broadcastChooseMemberViewController: adds recipients to a conversation
// from its details screen (the owner, broadcast_chooser_owner.h). One
// contacts page offers the recent section (recent groups and contacts), the
// organisation tree opening in place and a search by name, pinyin or code;
// a second page filters the organisation by rank, business and area (the
// filter host of the rank, business and area choosers). The running
// recipient count stands on the confirm button (broadcast_chooser_selection.h).
//
// The confirm hands the checked departments and the chosen people to the
// owner and sends nothing. A member-change answer for the owner's
// conversation (MODIFYMEBER_NOTIFICATION 9) stores the chosen people as its
// members with an invitation notice and updates the owner and its chat;
// answers for other groups are not this chooser's.
//
// The contacts page starts afresh on every appearance except after the
// selection-details screen or while the filter page shows. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "broadcast/ui/broadcast_chooser_owner.h"
#include "broadcast/ui/broadcast_chooser_selection.h"
#include "contacts/adv_search_filters.h"
#include "contacts/filter_results.h"
#include "contacts/in_place_tree.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/image.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"

namespace platform {
struct Notification;
}  // namespace platform
namespace platform::ui {
class AlertView;
class Button;
class Label;
class ScrollView;
class View;
}  // namespace platform::ui

namespace broadcast {

class broadcastChooseMemberViewController : public platform::ui::ViewController,
                                            public platform::ui::TableViewDataSource,
                                            public platform::ui::TableViewDelegate,
                                            public platform::ui::SearchBarDelegate,
                                            public platform::ui::OpenArgumentsReceiver,
                                            public contacts::AdvSearchFilterHost {
 public:
  static constexpr char kClassName[] = "broadcastChooseMemberViewController";
  const char* className() const override { return kClassName; }

  // ---- Layout (points) ----
  static constexpr double kDesignWidth = 320;
  static constexpr double kTallTableHeight = 420;  // the 640 × 1136 screen mode
  static constexpr double kTableHeight = 332;
  static constexpr double kSearchBarHeight = 40;
  static constexpr double kFilterButtonWidth = 55;
  static constexpr double kBottomBarHeight = 45;
  static constexpr double kSectionHeaderHeight = 20;
  static constexpr double kSearchRowHeight = 58;
  static constexpr double kRecentRowHeight = 45;
  static constexpr double kDeptRowHeight = 45;
  static constexpr double kPersonRowHeight = 58;
  static constexpr double kConditionRowHeight = 40;
  static constexpr double kResultDeptRowHeight = 42;
  static constexpr double kResultsHeaderHeight = 60;
  static constexpr double kResultsHeaderEmptyHeight = 30;
  static constexpr double kPageSlideSeconds = 0.5;
  // Cell tags: the count label and the check box.
  static constexpr int kCountLabelTag = 1;
  static constexpr int kCheckBoxTag = 5;
  // The filter button and the result button (the shell taps them by tag).
  static constexpr int kFilterButtonTag = 3930;
  static constexpr int kResultButtonTag = 3931;
  static constexpr int kConfirmButtonTag = 3932;
  // The expand bar's tags.
  static constexpr int kExpandShownTag = 1;
  static constexpr int kExpandHiddenTag = 2;
  static constexpr int kMaxGroupNum = 80;
  // cmdIds handled.
  static constexpr int kCmdTimedOut = 0;
  static constexpr int kCmdMembersAdded = 9;
  static constexpr int kCmdMembersRefused = 10;
  static constexpr int kCmdOrgNotLoadedWhenActive = 29;
  // The multi-person chat a single chat becomes.
  static constexpr std::int32_t kMultiChatTalkType = 7;
  static constexpr const char* kMultiChatTitle = "多人会话";

  broadcastChooseMemberViewController();
  ~broadcastChooseMemberViewController() override;

  // ---- Set by the owner before the push ----
  // Not 0: the existing members are the owner's dataArray; 0: the user
  // alone; 2 also shows the navigation bar again on cancel.
  std::int32_t typeTag = 1;
  std::shared_ptr<BroadcastChooserOwner> delegete;

  // The shell's "open": conv (the owner's conversation: the details screen
  // shown for it, else a new one) and typeTag.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- State ----
  const BroadcastChooserSelection& selection() const { return selection_; }
  const std::vector<std::shared_ptr<store::Emp>>& oldEmpIdArray() const { return selection_.oldEmpIdArray(); }
  const std::vector<std::shared_ptr<store::Emp>>& nowSelectedEmpArray() const {
    return selection_.nowSelectedEmpArray();
  }
  const contacts::InPlaceTree& typeArray() const { return typeArray_; }
  const contacts::InPlaceTree& itemArray() const { return itemArray_; }
  const contacts::InPlaceTree& chooseArray() const { return filter_.tree(); }
  const std::string& convId() const { return convId_; }
  bool isSearch() const { return isSearch_; }
  bool isAdvancedSearch() const { return isAdvancedSearch_; }
  bool isDetailAction() const { return isDetailAction_; }
  bool isExpand() const { return isExpand_; }
  bool isNeedSearchAgain() const { return isNeedSearchAgain_; }
  int maxGroupNum() const { return maxGroupNum_; }
  const std::optional<std::string>& cityListStr() const { return city_list_str_; }
  // How many times the filter query ran (once per visit to a condition screen).
  int filterRuns() const { return filterRuns_; }
  double tableHeight() const { return tableHeight_; }

  platform::ui::ScrollView* changeScrollview() const { return changeScrollview_.get(); }
  platform::ui::SearchBar* searchBar() const { return searchBar_.get(); }
  platform::ui::TableView* organizationalTable() const { return organizationalTable_.get(); }
  platform::ui::TableView* chooseTable() const { return chooseTable_.get(); }
  platform::ui::Button* filterButton() const { return filterButton_.get(); }
  platform::ui::Button* addButton() const { return addButton_.get(); }
  platform::ui::Button* leftButton() const { return leftButton_.get(); }
  platform::ui::ScrollView* bottomScrollview() const { return bottomScrollview_.get(); }
  platform::ui::Label* numlabel() const { return numlabel_.get(); }
  platform::ui::Button* expandButton() const { return expandButton_.get(); }

  // ---- Contacts page ----
  // A tap on row `row` of `section` of the organisation table.
  void tapTreeRow(std::size_t section, std::size_t row);
  // The employee toggle of a tapped person row (`emp` is the row's record).
  void toggleEmployee(const std::shared_ptr<store::Emp>& emp);
  // The check box of department row `row` of itemArray.
  void selectAction(std::size_t row);
  // The check box of the category or group at row `row` of typeArray.
  void selectTypeAction(std::size_t row);
  void selectByEmployee(std::int32_t empId, bool status);
  void selectByDept(std::int32_t deptId, bool status);
  void selectByType(std::int32_t typeId, bool status);
  void selectByGroupType(std::int32_t typeId, bool status, const std::string& convId);
  // The confirm button after a change of the selection.
  void updateConfirmButton();
  void addButtonPressed();
  void backButtonPressed();
  // The advanced search screen, pushed (no control is bound to it).
  void highButtonPressed();
  // The strip of chosen people (no control is bound to it).
  void bottomScrollviewShow();
  void iconbuttonAction(std::size_t index);
  // The selection-details screen (no control is bound to it).
  void detailButtonPressed();
  std::shared_ptr<platform::ui::AlertView> showGroupNumExceedAlert();
  // The picture of a chosen person in the strip.
  static platform::ui::Image getEmpLogo(const store::Emp& emp);

  // ---- Filter page ----
  void chooseButtonPressed();
  void toLeftPressed();
  void resultPressed();
  void expendAction();
  // The check box of result department `row` of chooseArray.
  void selectChooseAction(std::size_t row);
  // A tap on row `row` of `section` of the filter table.
  void tapFilterRow(std::size_t section, std::size_t row);
  // Swipe deletion of area `index` (filter row 3 + index).
  void deleteZone(std::size_t index);

  // ---- Notifications ----
  void refreshOrg(const platform::Notification& n);
  void dismissSelf();
  void handleCmd(const platform::Notification& n);
  void addMemberSuccess();

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  // The pages and the bottom bar follow the view's size.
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
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;

  // ---- Search ----
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;

 private:
  void buildFrame();
  void buildFilterPage();
  void buildBottomBar();
  void layoutPages();
  void startAfresh();
  void getRootItem();
  void reloadTree();
  void reloadFilter();
  void dismissKeyboard();
  void observeAnswers(bool on);
  void slidePages(double offsetX);
  void tapRecentRow(std::size_t row);
  void tapOrgRow(std::size_t row);
  // Inserts `children` after `row` of `list` and marks it open; with
  // `closeSibling` the other open department of its level closes.
  void openRow(contacts::InPlaceTree& list, std::size_t row, contacts::InPlaceRows children, bool closeSibling);
  // Gives the flag to the rows deeper than `row` right after it.
  static void markSubtree(contacts::InPlaceTree& list, std::size_t row, bool flag, bool departmentsToo);
  void pushChooser(const char* className);
  std::shared_ptr<platform::ui::TableViewCell> treeCell(const contacts::InPlaceRow& row, std::size_t index,
                                                        bool recent);
  std::shared_ptr<platform::ui::TableViewCell> personCell(const store::Emp& emp);
  std::shared_ptr<platform::ui::TableViewCell> filterCell(platform::ui::IndexPath ip);
  std::shared_ptr<platform::ui::TableViewCell> plainCell(const std::string& text, std::int32_t level);
  std::shared_ptr<platform::ui::Button> checkBox(std::size_t row, bool checked, void (broadcastChooseMemberViewController::*action)(std::size_t));
  std::shared_ptr<platform::ui::View> sectionHeader(const std::string& text) const;
  double pageWidth() const { return pageWidth_; }

  BroadcastChooserSelection selection_;
  contacts::InPlaceTree typeArray_{contacts::InPlaceTreeMetrics::tree()};
  contacts::InPlaceTree itemArray_{contacts::InPlaceTreeMetrics::tree()};
  contacts::FilterResults filter_;
  std::string convId_;
  std::optional<std::string> city_list_str_;
  int maxGroupNum_ = kMaxGroupNum;
  int filterRuns_ = 0;
  bool isSearch_ = false;
  bool isAdvancedSearch_ = false;
  bool isDetailAction_ = false;
  bool isExpand_ = true;
  bool isNeedSearchAgain_ = false;
  bool observingAnswers_ = false;
  double tableHeight_ = kTableHeight;
  // The design's height of the table for this screen mode.
  double designTableHeight_ = kTableHeight;
  double pageWidth_ = kDesignWidth;

  std::shared_ptr<platform::ui::ScrollView> changeScrollview_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::Button> filterButton_;
  std::shared_ptr<platform::ui::Button> leftButton_;
  std::shared_ptr<platform::ui::TableView> organizationalTable_;
  std::shared_ptr<platform::ui::TableView> chooseTable_;
  std::shared_ptr<platform::ui::View> resultsHeader_;
  std::shared_ptr<platform::ui::Button> expandButton_;
  std::shared_ptr<platform::ui::Label> numlabel_;
  std::shared_ptr<platform::ui::View> bottomBar_;
  std::shared_ptr<platform::ui::Button> addButton_;
  std::shared_ptr<platform::ui::ScrollView> bottomScrollview_;
};

// Registers the chooser by its class name; the launch calls it.
void installBroadcastChooserScreen();

}  // namespace broadcast
