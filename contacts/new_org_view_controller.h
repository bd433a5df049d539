// NewOrgViewController: the contacts tab. It shows the organisation one
// level at a time: a root of sections (top-level departments, the frequent
// lists, the fixed and custom groups), and below it one department or list.
// The path from the root to the current level is the navigation strip at the
// left edge (org_nav_strip.h); a tap on a strip button goes back to that
// level and restores the offset saved when the level was left.
//
// Levels are built on the main thread from the store. Entering a real
// department with people asks StatusConn for its presence (kind 2) when the
// department's fetch is due; while the tab is shown it is StatusConn's
// current screen, so the poll repeats that request.
//
// People open through the colleague gate (permission_util.h): the own row the
// own profile, a colleague one may not message the "can_not_send_msg" alert,
// anyone else the card. Group rows open their chat on the chats tab.
//
// Frequent departments: a department row below the root has a swipe button
// that adds it to (or removes it from) the frequent departments through the
// user-data change (177). The department id and the kind of change are kept
// while the answer is awaited: the answer applies to exactly that department
// whichever level shows meanwhile, only once, and the wait ends by itself
// after UserDataConn::kChangeTimeoutSeconds (on the platform clock) even when
// the connection's request timer was taken over by another request.
//
// Search runs when the search key is pressed, on a "search org" queue; only
// the newest search's results are shown. Main thread otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/status_conn.h"
#include "contacts/org_dept_cell.h"
#include "contacts/org_nav_strip.h"
#include "contacts/organizational_view_controller.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "settings/setting_item.h"

namespace platform {
struct Notification;
class Timer;
}  // namespace platform
namespace platform::ui {
class Button;
class View;
}  // namespace platform::ui
namespace store {
class Conversation;
class Emp;
struct Dept;
}  // namespace store

namespace contacts {

// One root section: items whose dataObject is a std::shared_ptr<store::Dept>.
using OrgRootSection = std::vector<settings::SettingItem>;
using OrgRootSections = std::vector<OrgRootSection>;

// One row below the root: a person, a department (real or a list) or a group.
struct OrgLevelRow {
  std::shared_ptr<store::Emp> emp;
  std::shared_ptr<store::Dept> dept;
  std::shared_ptr<store::Conversation> conv;
};

class NewOrgViewController : public platform::ui::ViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public platform::ui::SearchBarDelegate,
                             public platform::ui::SearchDisplayDelegate,
                             public OrgDeptCellDelegate,
                             public connection::StatusScreen {
 public:
  static constexpr char kClassName[] = "NewOrgViewController";
  const char* className() const override { return kClassName; }

  static constexpr double kRootRowHeight = 45;
  static constexpr double kDeptRowHeight = 45;
  static constexpr double kOtherRowHeight = 70;
  static constexpr double kSearchBarHeight = 44;
  static constexpr double kHeaderHeight = 40;
  static constexpr double kDefaultSectionHeaderHeight = 20;
  static constexpr char kSearchQueueName[] = "search org";
  static constexpr char kDeptCellId[] = "deptCellID";
  static constexpr char kEmpCellId[] = "empCellID";
  static constexpr char kGroupCellId[] = "Cell";
  static constexpr std::size_t kSavedOffsets = 10;

  NewOrgViewController();
  ~NewOrgViewController() override;

  // ---- Class operations (the member picker builds its root with them) ----
  // A list element: a new Dept of `type` (store::DeptListType) named `name`.
  static std::shared_ptr<store::Dept> makeListDept(std::int32_t type, const std::string& name);
  // The default builds' root: [top-level departments] (left out when there
  // are none), [frequent contacts, frequent departments], [fixed groups
  // (header: the custom-groups tip), custom groups].
  static OrgRootSections getRootOrgItems();
  // [my computer] [frequent contacts, frequent departments, fixed groups,
  // custom groups] [top-level departments].
  static OrgRootSections getQemraRootOrgItems();
  // [top-level departments but "我的电脑"] (kept even when empty, present when
  // any exist) [frequent contacts, frequent departments, custom groups]
  // [fixed groups] [my computer]. No screen shows it.
  static OrgRootSections getPADVIRNELRootOrgItems();
  // The root the tab shows in this build (Qemra or default).
  static OrgRootSections rootOrgItemsOfBuild();
  // Transparent, main screen wide, 40 high.
  static std::shared_ptr<platform::ui::View> getBlankHeaderView();
  // As getBlankHeaderView, with the grey two-line tip "select_custom_groups_tip"
  // right of the strip.
  static std::shared_ptr<platform::ui::View> getHeaderViewOfGroup();
  // The department (real or list) of a root item, or null.
  static std::shared_ptr<store::Dept> deptOfItem(const settings::SettingItem& item);
  // The rows of a level below the root (getRootItem's step 3): the people
  // then the sub-departments of a real department, else the list. No
  // presence request.
  static std::vector<OrgLevelRow> rowsOfLevel(const store::Dept& dept);

  // Opens the person behind `empId` (text read as an integer, leniently):
  // the own profile (tagType 1) for the user's own id, else the colleague's
  // card, told whether the contacts tab or the new-chat picker opened it.
  // The one implementation behind organizationalViewController's too.
  static void openUserInfoById(const std::string& empId, platform::ui::ViewController& curController);

  // The search's store reads (searchEmps, searchDepts); tests may replace
  // them before searching.
  void setQueries(OrgTreeQueries queries) { queries_ = std::move(queries); }

  // ---- Instance operations ----
  void getRootItem();
  void extendDept(const std::shared_ptr<store::Dept>& dept);
  // Jumps back to the level of path index `index` (a strip button's tag − 11).
  void btnAction(std::size_t index);
  void addLeftNavigationBar();
  void refreshNaviBar();
  const settings::SettingItem* getItemByIndexPath(platform::ui::IndexPath indexPath) const;
  void setTabBarItemTitle();
  // A record tapped (tree, search results or the PLAHU start).
  void processTableViewDidSelect(const OrgLevelRow& row);
  void openConversation(const std::shared_ptr<store::Conversation>& conv);
  void addButtonPressed();
  bool canLeftSlideByIndexPath(platform::ui::IndexPath indexPath) const;
  // The swipe button of the department row at `indexPath` was tapped.
  void contextMenuCellDidSelectDeleteOption(platform::ui::IndexPath indexPath);
  // UPDATE_USER_DATA_NOTIFICATION.
  void handleCmd(const platform::Notification& notification);
  bool isAddCommonDept() const;
  void searchOrg();
  void searchCancel();
  void dismissKeybordByClickBackground();
  void showSearchTip(const std::string& text);
  void setSearchResultsTitle(const std::string& text);
  void refreshOrg(const platform::Notification& notification);
  void refreshLanguage();
  // Not shown by this build (kept for builds that mark the tab).
  void addWaterMark();

  // ---- State, for the shell and tests ----
  const OrgPath& deptArray() const { return deptArray_; }
  const std::vector<double>& contentOffSetYArray() const { return contentOffSetYArray_; }
  const OrgRootSections& orgItemArray() const { return orgItemArray_; }
  const std::vector<OrgLevelRow>& itemArray() const { return itemArray_; }
  const std::vector<OrgLevelRow>& searchResults() const { return searchResults_; }
  const std::string& searchStr() const { return searchStr_; }
  std::int32_t searchDeptAndEmpTag() const { return searchDeptAndEmpTag_; }
  bool displayRootOrg() const { return deptArray_.size() <= 1; }
  // The department whose frequent-department change awaits its answer.
  std::optional<std::int32_t> pendingCommonDeptId() const { return pendingDeptId_; }
  platform::ui::TableView* orgTable() const { return orgTable_.get(); }
  platform::ui::SearchBar* searchBar() const { return searchBar_.get(); }
  platform::ui::SearchDisplayController* searchDisplay() const { return searchDisplay_.get(); }
  platform::ui::Button* backgroudButton() const { return backgroudButton_.get(); }
  OrgNavStrip& navStrip() { return strip_; }
  // Taps a row of the tree (section, row) / of the search results.
  void tapRow(platform::ui::IndexPath indexPath);
  void tapSearchResult(std::size_t row);

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // ---- Tables ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::vector<platform::ui::TableViewRowAction> editActionsForRow(platform::ui::TableView& table,
                                                                  platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void willDisplayCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                       platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;

  // ---- Search bar and display ----
  bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  void searchDisplayControllerWillBeginSearch(platform::ui::SearchDisplayController& controller) override;
  void searchDisplayControllerWillEndSearch(platform::ui::SearchDisplayController& controller) override;
  void searchDisplayControllerDidEndSearch(platform::ui::SearchDisplayController& controller) override;
  void willShowSearchResultsTableView(platform::ui::SearchDisplayController& controller,
                                      platform::ui::TableView& table) override;

  // ---- Swipe button ----
  void swipeTableCellTappedButtonAtIndex(OrgDeptCell& cell, std::size_t index) override;

  // ---- Presence poll ----
  connection::StatusScreenKind statusScreenKind() const override { return connection::StatusScreenKind::OrgTree; }
  std::vector<OpenDept> openDepts() const override;

 private:
  bool isSearchTable(const platform::ui::TableView& table) const;
  std::shared_ptr<store::Dept> currentDept() const;
  bool pathHasList(std::int32_t type) const;
  void reloadTree();
  void placeTable();
  void endCommonDeptWait();
  void commonDeptWaitTimedOut();
  void reloadLogoRow(std::int32_t empId);
  void openPersonInfo(const std::string& empId);
  void observeTabNotifications();

  OrgTreeQueries queries_;
  OrgPath deptArray_;
  std::vector<double> contentOffSetYArray_;
  OrgRootSections orgItemArray_;
  std::vector<OrgLevelRow> itemArray_;
  std::vector<OrgLevelRow> searchResults_;
  std::string searchStr_;
  std::int32_t searchDeptAndEmpTag_ = 0;
  std::optional<platform::ui::IndexPath> removeIndexPath_;
  // The frequent-department change awaiting its answer.
  std::optional<std::int32_t> pendingDeptId_;
  bool pendingIsAdd_ = false;
  std::shared_ptr<platform::Timer> pendingTimer_;
  // Bumped for each search; an answer counts only while its number is the
  // latest (a slow older search must not replace a newer one's results).
  std::uint64_t searchNumber_ = 0;
  // The number of the last search started (its overlay is shown).
  std::uint64_t lastStartedSearch_ = 0;

  std::shared_ptr<platform::ui::TableView> orgTable_;
  OrgNavStrip strip_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::SearchDisplayController> searchDisplay_;
  std::shared_ptr<platform::ui::Button> backgroudButton_;
  bool observing_ = false;
  bool observingUserData_ = false;
};

}  // namespace contacts
