/*
 * Runs the contacts tab: a table with the current directory level, a strip with the path to it,
 * and a search. The last element of deptArray_ is the current level; getRootItem loads its rows
 * into orgItemArray_ (root) or itemArray_ (deeper), so a changed path needs getRootItem,
 * refreshNaviBar and a reload, in that order. Taps run through didSelectRow to
 * processTableViewDidSelect, which opens a level, a card or a conversation. Searches run on a
 * background queue and are matched to the screen by searchNumber_. A change to the frequent
 * departments is sent one at a time and ends by answer, timeout or leaving the screen.
 */
#include "contacts/new_org_view_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/frequent_lists.h"
#include "contacts/new_dept_cell.h"
#include "contacts/new_emp_cell.h"
#include "contacts/new_group_cell.h"
#include "contacts/org_size_util.h"
#include "contacts/permission_util.h"
#include "contacts/person_info_view_controller.h"
#include "foundation/build_switches.h"
#include "foundation/char_class.h"
#include "foundation/conn_events.h"
#include "foundation/emp_logo_files.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/text_encoding.h"
#include "platform/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"
#include "platform/value.h"
#include "store/conversation.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/presence_times.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;
namespace Adapter = foundation::UIAdapterUtil;
namespace Str = foundation::StringUtil;

namespace {

// Used both to make the picker by name and to recognise it in openUserInfoById, so it has to equal
// the picker's class name.
constexpr char kNewOrgPickerScreen[] = "NewChooseMemberViewController";
// Compared with department names read from the database, so it must not go through the localised
// strings: a translated text would no longer match.
constexpr char kMyComputerDeptName[] = "我的电脑";
constexpr char kFileTransferCode[] = "Filetransfer";
constexpr int kNewOrgOrgNotLoadedWhenActive = 29;
constexpr ui::Color kNewOrgGroupTipColour = ui::Color::rgb255(156, 156, 156);

std::shared_ptr<store::Dept> newOrgListDept(std::int32_t type, const std::string& text) {
  return NewOrgViewController::makeListDept(type, text);
}

settings::SettingItem newOrgItemOf(std::shared_ptr<store::Dept> dept) {
  settings::SettingItem item;
  item.dataObject = std::move(dept);
  return item;
}

// The top-level departments, as the root and the "my organisation" list show
// them (level 0).
std::vector<std::shared_ptr<store::Dept>> newOrgTopDepts() {
  return store::uVarloDAO::getDatabase().getLocalNextDeptInfoWithLevel("0", 0);
}

// Accepts null, because currentDept returns null when the path's last element is not a department.
bool newOrgIsRealDept(const std::shared_ptr<store::Dept>& dept) {
  return dept && dept->dept_type == store::kDeptTypeReal;
}

}  // namespace

// ---- Class operations ---------------------------------------------------------------

std::shared_ptr<store::Dept> NewOrgViewController::makeListDept(std::int32_t type, const std::string& name) {
  auto dept = std::make_shared<store::Dept>();
  dept->dept_type = type;
  dept->dept_name = name;
  return dept;
}

// Root list with up to three sections: the top departments, the frequent people and departments,
// and the two kinds of groups. The first section is left out when there are no top departments;
// the frequent lists then become section 0, which shows no header. A section's header view and
// height are carried by its first item, where heightForHeader and viewForHeader look for them.
OrgRootSections NewOrgViewController::getRootOrgItems() {
  OrgRootSections sections;
  auto tops = newOrgTopDepts();
  if (!tops.empty()) {
    OrgRootSection first;
    for (auto& dept : tops) first.push_back(newOrgItemOf(std::move(dept)));
    sections.push_back(std::move(first));
  }
  settings::SettingItem commonEmps =
      newOrgItemOf(newOrgListDept(store::kDeptTypeCommonEmps, Str::getLocalizableString("me_common_contacts")));
  commonEmps.headerView = getBlankHeaderView();
  sections.push_back(
      {std::move(commonEmps),
       newOrgItemOf(newOrgListDept(store::kDeptTypeCommonDepts, Str::getLocalizableString("me_common_departments")))});
  settings::SettingItem fixedGroups = newOrgItemOf(
      newOrgListDept(store::kDeptTypeFixedGroups, Str::getLocalStringRelatedWithAppNameByKey("me_uvarlo_groups")));
  // Set before the item is moved into the section below; after the move this local variable no
  // longer holds the entry.
  fixedGroups.headerHight = kHeaderHeight;
  fixedGroups.headerView = getHeaderViewOfGroup();
  sections.push_back(
      {std::move(fixedGroups),
       newOrgItemOf(newOrgListDept(store::kDeptTypeCustomGroups, Str::getLocalizableString("me_custom_groups")))});
  return sections;
}

// The top departments are not listed here but stand behind the single entry of type
// kDeptTypeTopDepts, which rowsOfLevel expands when that level is opened.
OrgRootSections NewOrgViewController::getQemraRootOrgItems() {
  OrgRootSections sections;
  sections.push_back(
      {newOrgItemOf(newOrgListDept(store::kDeptTypeMyComputer, Str::getLocalizableString("me_my_computer")))});
  sections.push_back(
      {newOrgItemOf(newOrgListDept(store::kDeptTypeCommonEmps, Str::getLocalizableString("me_common_contacts"))),
       newOrgItemOf(newOrgListDept(store::kDeptTypeCommonDepts, Str::getLocalizableString("me_common_departments"))),
       newOrgItemOf(newOrgListDept(store::kDeptTypeFixedGroups, Str::getAppLocalizableString("me_uvarlo_groups"))),
       newOrgItemOf(newOrgListDept(store::kDeptTypeCustomGroups, Str::getAppLocalizableString("me_custom_groups")))});
  sections.push_back(
      {newOrgItemOf(newOrgListDept(store::kDeptTypeTopDepts, Str::getLocalizableString("me_my_organization")))});
  return sections;
}

OrgRootSections NewOrgViewController::getPADVIRNELRootOrgItems() {
  OrgRootSections sections;
  auto tops = newOrgTopDepts();
  if (!tops.empty()) {
    OrgRootSection first;
    for (auto& dept : tops) {
      // This department is dropped from the top list by its name, because the last section has an
      // entry of its own for it.
      if (dept->dept_name != kMyComputerDeptName) first.push_back(newOrgItemOf(std::move(dept)));
    }
    sections.push_back(std::move(first));
  }
  sections.push_back(
      {newOrgItemOf(newOrgListDept(store::kDeptTypeCommonEmps, Str::getLocalizableString("me_common_contacts"))),
       newOrgItemOf(newOrgListDept(store::kDeptTypeCommonDepts, Str::getLocalizableString("me_common_departments"))),
       newOrgItemOf(newOrgListDept(store::kDeptTypeCustomGroups, Str::getAppLocalizableString("me_custom_groups")))});
  sections.push_back({newOrgItemOf(newOrgListDept(store::kDeptTypeFixedGroups,
                                                  Str::getLocalStringRelatedWithAppNameByKey("me_uvarlo_groups")))});
  sections.push_back(
      {newOrgItemOf(newOrgListDept(store::kDeptTypeMyComputer, Str::getLocalizableString("me_my_computer")))});
  return sections;
}

OrgRootSections NewOrgViewController::rootOrgItemsOfBuild() {
  return Adapter::isQemraApp() ? getQemraRootOrgItems() : getRootOrgItems();
}

std::shared_ptr<ui::View> NewOrgViewController::getBlankHeaderView() {
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::bounds().width(), kHeaderHeight));
  header->setBackgroundColor(ui::Color::clearColor());
  return header;
}

std::shared_ptr<ui::View> NewOrgViewController::getHeaderViewOfGroup() {
  auto header = getBlankHeaderView();
  const double w = OrgSizeUtil::getLeftScrollViewWidth();
  auto tip = std::make_shared<ui::Label>(ui::Rect(w + 10, 0, ui::Screen::bounds().width() - w - 10, kHeaderHeight));
  tip->setBackgroundColor(ui::Color::clearColor());
  tip->setNumberOfLines(2);
  tip->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  tip->setFont(ui::Font::systemFont(13.5));
  tip->setTextColor(kNewOrgGroupTipColour);
  tip->setTextAlignment(ui::TextAlignment::Left);
  // The leading line break leaves the first of the two lines empty, so the tip stands on the lower
  // one, and a tip too long for it is cut at the end.
  tip->setText("\n" + Str::getLocalStringRelatedWithAppNameByKey("select_custom_groups_tip"));
  header->addSubview(tip);
  return header;
}

// The pointer form of any_cast returns null instead of throwing when the item holds something
// else. The type has to match exactly: an item filled with a shared_ptr<const Dept>, for example,
// would not be recognised.
std::shared_ptr<store::Dept> NewOrgViewController::deptOfItem(const settings::SettingItem& item) {
  if (const auto* dept = std::any_cast<std::shared_ptr<store::Dept>>(&item.dataObject)) return *dept;
  return nullptr;
}

// Reads one level from the local database; each row fills one of emp, dept and conv. People must
// stay ahead of departments: getRootItem and openDepts look only at the front row to learn whether
// there are people, and reloadLogoRow stops at the first department. A type without a case gives
// an empty list.
std::vector<OrgLevelRow> NewOrgViewController::rowsOfLevel(const store::Dept& dept) {
  auto& db = store::uVarloDAO::getDatabase();
  std::vector<OrgLevelRow> rows;
  auto addEmps = [&rows](std::vector<std::shared_ptr<store::Emp>> emps) {
    for (auto& emp : emps) rows.push_back(OrgLevelRow{std::move(emp), nullptr, nullptr});
  };
  auto addDepts = [&rows](std::vector<std::shared_ptr<store::Dept>> depts) {
    for (auto& d : depts) rows.push_back(OrgLevelRow{nullptr, std::move(d), nullptr});
  };
  auto addConvs = [&rows](std::vector<std::shared_ptr<store::Conversation>> convs) {
    for (auto& c : convs) rows.push_back(OrgLevelRow{nullptr, nullptr, std::move(c)});
  };
  switch (dept.dept_type) {
    case store::kDeptTypeReal:
      addEmps(db.getEmpsByDeptID(dept.dept_id, dept.dept_level + 1));
      addDepts(db.getLocalNextDeptInfoWithLevel(std::to_string(dept.dept_id), 1));
      break;
    case store::kDeptTypeCommonEmps:
      addEmps(db.CommonContactsDAO::getAllCommonEmp());
      break;
    case store::kDeptTypeCommonDepts:
      addDepts(db.getAllCommonDept());
      break;
    case store::kDeptTypeCustomGroups:
      addConvs(db.getALlCommonGroup());
      break;
    case store::kDeptTypeFixedGroups:
      addConvs(db.getALlSystemGroup());
      break;
    case store::kDeptTypeMyComputer:
      // Without a local record for this account the level stays empty, rather than holding a row
      // with nothing in it.
      if (auto account = db.getEmpInfoByUsercode(kFileTransferCode)) rows.push_back({account, nullptr, nullptr});
      break;
    case store::kDeptTypeTopDepts: {
      const std::int32_t myComputer = db.getDeptIdOfMyComputerDept();
      auto tops = newOrgTopDepts();
      // Only an id of 0 or more is filtered out; a negative one leaves the list whole. Here the
      // match is by id, not by name.
      if (myComputer >= 0) std::erase_if(tops, [myComputer](const auto& d) { return d->dept_id == myComputer; });
      addDepts(std::move(tops));
      break;
    }
    default:
      break;
  }
  return rows;
}

// Opens a person's card on top of curController, which must stand in a navigation controller;
// otherwise nothing happens. An id that reads as 0 is refused. The card is told who opened it by
// the class name of the calling screen, and a name that is neither this tab nor the picker counts
// as Other.
void NewOrgViewController::openUserInfoById(const std::string& empId, ui::ViewController& curController) {
  auto* nav = curController.navigationController();
  if (!nav) return;
  // Both sides are read as integers, leniently (" 12" is 12).
  const std::int32_t id = platform::intValueOf(empId);
  if (id == 0) {
    foundation::LogUtil::debug("openUserInfoById: not an employee id");
    return;
  }
  const std::string className = curController.className();
  CardOpener opener = CardOpener::Other;
  if (className == kClassName) opener = CardOpener::ContactsTab;
  if (className == kNewOrgPickerScreen) opener = CardOpener::NewChatPicker;
  openPersonCard(std::to_string(id), curController, opener);
}

// ---- Life cycle ---------------------------------------------------------------------

NewOrgViewController::NewOrgViewController()
    : queries_(OrgTreeQueries::fromStore()), contentOffSetYArray_(kSavedOffsets, 0.0) {}

// Detaches the object from what it registered itself with. The callbacks of the timer and the
// observers lock a weak pointer before they act, but the registrations themselves would outlive
// the screen. The timer and the button are null when no change is waiting or the view was never
// loaded.
NewOrgViewController::~NewOrgViewController() {
  if (pendingTimer_) pendingTimer_->invalidate();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  connection::StatusConn::getConn().clearCurViewController(this);
  if (backgroudButton_) backgroudButton_->removeTarget(this);
}

// The order of the steps matters: the strip and the cover button take their frames from the table,
// so the table is made first, and the root rows are loaded before the first reload.
void NewOrgViewController::viewDidLoad() {
  Adapter::processController(*this);
  Adapter::setBackGroundColorOfController(*this);
  setTitle(Str::getLocalizableString("main_contacts"));
  itemArray_.clear();
  contentOffSetYArray_.assign(kSavedOffsets, 0.0);
  Adapter::setRightButtonItemWithImageName(navigationItem(), "add_ios.png", [this] { addButtonPressed(); });

  const double width = view()->bounds().width();
  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, width, kSearchBarHeight));
  searchBar_->setAutoresizingMask(ui::kFlexibleWidth);
  searchBar_->setPlaceholder(Str::getLocalizableString("chats_search"));
  Adapter::removeBorderOfSearchBar(*searchBar_);
  view()->addSubview(searchBar_);
  searchDisplay_ = ui::SearchDisplayController::create(searchBar_, *this);
  searchDisplay_->setDelegate(sharedAs<ui::SearchDisplayDelegate>());
  searchDisplay_->setSearchBarDelegate(sharedAs<ui::SearchBarDelegate>());
  searchDisplay_->setSearchResultsDataSource(sharedAs<ui::TableViewDataSource>());
  searchDisplay_->setSearchResultsDelegate(sharedAs<ui::TableViewDelegate>());
  Adapter::setPropertyOfTableView(searchDisplay_->searchResultsTableView());

  // A first height only: viewWillAppear replaces it through placeTable. A view 667 points high
  // gives 667 − 148 = 519 and a table of 511; below 156 points the height is held at 0.
  const double h = std::floor(view()->bounds().height() - 20 - 84 - 44);
  orgTable_ = std::make_shared<ui::TableView>(ui::Rect(0, kSearchBarHeight, width, std::max(0.0, h - 8)),
                                              ui::TableViewStyle::Plain);
  Adapter::setPropertyOfTableView(*orgTable_);
  orgTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  orgTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  orgTable_->setScrollsToTop(true);
  orgTable_->setBackgroundColor(ui::Color::clearColor());
  orgTable_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(orgTable_);

  addLeftNavigationBar();

  // A clear button over the table, hidden until the search field is edited; a tap on it then ends
  // the editing instead of reaching a row.
  backgroudButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  backgroudButton_->setFrame(orgTable_->frame());
  backgroudButton_->setBackgroundColor(ui::Color::clearColor());
  backgroudButton_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  backgroudButton_->setHidden(true);
  backgroudButton_->addTarget(this, ui::kControlEventTouchUpInside,
                              [this](ui::Control&, ui::ControlEvent) { dismissKeybordByClickBackground(); });
  view()->addSubview(backgroudButton_);

  getRootItem();
  orgTable_->reloadData();
  Adapter::setExtraCellLineHidden(*orgTable_);
  Adapter::setExtraCellLineHidden(searchDisplay_->searchResultsTableView());
  observeTabNotifications();

  // This build starts one level down, in the first root entry. It goes through the same method as
  // a tap, so that path, strip and table change together, and it needs the root rows that
  // getRootItem has just loaded. The root stays in the path, so the strip leads back to it.
  if (Adapter::isPLAHUApp() && !orgItemArray_.empty() && !orgItemArray_.front().empty()) {
    if (auto first = deptOfItem(orgItemArray_.front().front())) processTableViewDidSelect({nullptr, first, nullptr});
  }
}

void NewOrgViewController::observeTabNotifications() {
  // These observers stay until the destructor removes them, unlike the one for user data, which
  // lives only while the tab is showing. The flag keeps a second call from registering them again,
  // after which each event would be handled twice.
  if (observing_) return;
  observing_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Wraps a method so that it runs only while the screen exists: the captured this is used after
  // the weak pointer has been locked, never before.
  auto guarded = [this, weak](void (NewOrgViewController::*method)(const platform::Notification&)) {
    return [this, weak, method](const platform::Notification& n) {
      if (weak.lock()) (this->*method)(n);
    };
  };
  center.addObserver(this, foundation::ORG_NOTIFICATION, {}, guarded(&NewOrgViewController::refreshOrg));
  center.addObserver(this, foundation::EMP_STATUS_CHANGE_NOTIFICATION, {}, [this, weak](const platform::Notification&) {
    if (!weak.lock()) return;
    auto dept = currentDept();
    // Presence is redrawn only inside a real department below the root. On the root and in the
    // special lists the event causes no reload.
    if (deptArray_.size() >= 2 && newOrgIsRealDept(dept)) reloadTree();
  });
  center.addObserver(this, foundation::NEW_CONVERSATION_NOTIFICATION, {}, [this, weak](const platform::Notification& n) {
    if (!weak.lock()) return;
    auto payload = foundation::uVarloNotification::of(n);
    // Only the logo-changed command is handled; a notification with another command, or without a
    // payload or its info, is dropped here.
    if (!payload || payload->cmdId() != Str::kUserLogoChangedCmdId || !payload->info()) return;
    reloadLogoRow(platform::intValueOf((*payload->info())["emp_id"].stringValue()));
  });
  center.addObserver(this, BACK_TO_CONTACTVIEW_FROM_NEWORG, {}, [this, weak](const platform::Notification&) {
    if (weak.lock()) searchCancel();
  });
  center.addObserver(this, "REFREASH_CONACTS_LANGUAGE", {}, [this, weak](const platform::Notification&) {
    if (weak.lock()) refreshLanguage();
  });
}

void NewOrgViewController::viewWillAppear(bool) {
  auto& status = connection::StatusConn::getConn();
  // Registers before getStatus runs, so that this screen is already the current one when the
  // status is asked for. viewWillDisappear and the destructor take the registration back.
  status.setCurViewController(std::dynamic_pointer_cast<connection::StatusScreen>(shared_from_this()));
  status.getStatus();
  if (searchBar_) searchBar_->setPlaceholder(Str::getLocalizableString("chats_search"));
  // The tag is 1 from the start of a search until the search ends. Coming back from a card opened
  // over the results therefore leaves the tab bar hidden; searchDisplayControllerDidEndSearch
  // shows it again.
  if (searchDeptAndEmpTag_ == 1) {
    Adapter::hideTabBar(*this);
  } else {
    Adapter::showTabar(*this);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  }
  // The flag covers an appearance that follows another with no disappearance between them: a
  // second observer would hand each answer to handleCmd twice.
  if (!observingUserData_) {
    observingUserData_ = true;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, foundation::UPDATE_USER_DATA_NOTIFICATION, {}, [this, weak](const platform::Notification& n) {
          if (weak.lock()) handleCmd(n);
        });
  }
  placeTable();
}

void NewOrgViewController::viewWillDisappear(bool) {
  connection::StatusConn::getConn().clearCurViewController(this);
  if (observingUserData_) {
    platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::UPDATE_USER_DATA_NOTIFICATION);
    observingUserData_ = false;
  }
  // The answer is not heard while another screen covers the tab: the
  // frequent table stays as it is and nothing waits for it any more.
  if (pendingDeptId_) endCommonDeptWait();
}

void NewOrgViewController::viewWillLayoutSubviews() {
  // The table is resized with the view by its autoresizing mask; the strip beside it is brought to
  // the same height here.
  if (orgTable_) strip_.fitToTableHeight(orgTable_->frame().height());
}

// Works out the table's height from the screen, less the bars, so the result does not depend on
// the height the view happens to have. While a search is active the table is left alone. The strip
// is fitted last because it copies the table's new height.
void NewOrgViewController::placeTable() {
  if (!orgTable_ || (searchDisplay_ && searchDisplay_->isActive())) return;
  const double height = std::floor(ui::Screen::bounds().height() - 44 - ui::Screen::statusBarHeight() -
                                   kSearchBarHeight - ui::TabBar::kHeight);
  orgTable_->setFrame(ui::Rect(0, kSearchBarHeight, view()->bounds().width(), std::max(0.0, height)));
  strip_.fitToTableHeight(orgTable_->frame().height());
}

// ---- Levels -------------------------------------------------------------------------

std::shared_ptr<store::Dept> NewOrgViewController::currentDept() const {
  return deptArray_.empty() ? nullptr : orgPathDept(deptArray_.back());
}

// Looks at the whole path and not just its end: a department opened from the frequent list still
// counts as lying within that list, however deep the user goes.
bool NewOrgViewController::pathHasList(std::int32_t type) const {
  return std::any_of(deptArray_.begin(), deptArray_.end(), [type](const OrgPathElement& e) {
    auto dept = orgPathDept(e);
    return dept && dept->dept_type == type;
  });
}

// Loads the rows of the current level and sets the search tag to 0; it draws nothing, so callers
// reload the table themselves. An empty path gets the root element first. The root goes to
// orgItemArray_ and a deeper level to itemArray_, and the table methods choose between them with
// displayRootOrg.
void NewOrgViewController::getRootItem() {
  searchDeptAndEmpTag_ = 0;
  if (deptArray_.empty()) deptArray_.push_back(makeOrgRootDept());
  if (displayRootOrg()) {
    orgItemArray_ = rootOrgItemsOfBuild();
    return;
  }
  auto dept = currentDept();
  if (!dept) return;
  // Relies on the numeric order of the type constants: a new kind of list must have a value
  // between these two, or its level is never loaded.
  if (dept->dept_type < store::kDeptTypeReal || dept->dept_type > store::kDeptTypeTopDepts) return;
  itemArray_ = rowsOfLevel(*dept);
  if (dept->dept_type != store::kDeptTypeReal) return;
  // People come first in a level, so the front row tells whether there are any. Presence is
  // requested only then, and only when the status store says that it is needed.
  const bool hasEmps = !itemArray_.empty() && itemArray_.front().emp;
  if (hasEmps && store::StatusDAO::getDatabase().needGetStatus(std::to_string(dept->dept_id), store::kStatusOfDept)) {
    connection::StatusConn::getConn().getDeptStatus(dept->dept_id);
  }
}

// Goes one level down. The department is appended first because getRootItem and refreshNaviBar
// both read the end of the path: [root] becomes [root, Sales], and the rows are then those of
// Sales. Null is ignored.
void NewOrgViewController::extendDept(const std::shared_ptr<store::Dept>& dept) {
  if (!dept) return;
  deptArray_.push_back(dept);
  getRootItem();
  refreshNaviBar();
  reloadTree();
}

// Goes back to the level whose strip button was tapped by cutting the path behind it. The current
// level's own button and an index past the path do nothing: with three elements, index 2 is
// refused (2 + 1 >= 3), while index 0 leaves just the root.
void NewOrgViewController::btnAction(std::size_t index) {
  if (index + 1 >= deptArray_.size()) return;
  deptArray_.resize(index + 1);
  getRootItem();
  refreshNaviBar();
  orgTable_->setContentOffset(ui::Point{0, 0}, false);
  reloadTree();
  // The offset that didSelectRow stored for this level is put back after the reload, once the
  // table has that level's rows again. A level without a stored offset starts at the top.
  const double saved = index < contentOffSetYArray_.size() ? contentOffSetYArray_[index] : 0.0;
  orgTable_->setContentOffset(ui::Point{0, saved}, false);
}

void NewOrgViewController::addLeftNavigationBar() {
  if (deptArray_.empty()) deptArray_.push_back(makeOrgRootDept());
  strip_.addLeftNavigationBar(*view(), orgTable_->frame());
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  strip_.setButtonAction([this, weak](std::size_t index) {
    if (weak.lock()) btnAction(index);
  });
  refreshNaviBar();
}

// Redraws the strip and the title from the path, with the root put in if the path is empty. The
// title is the current level's name, while the tab bar item is set to its fixed caption each time,
// whatever level is open.
void NewOrgViewController::refreshNaviBar() {
  if (deptArray_.empty()) deptArray_.push_back(makeOrgRootDept());
  strip_.refreshNaviBar(deptArray_, orgTable_ ? orgTable_->frame().height() : 0);
  const OrgPathElement& last = deptArray_.back();
  setTitle(orgPathElementName(last));
  setTabBarItemTitle();
}

void NewOrgViewController::setTabBarItemTitle() { tabBarItem().setTitle(Str::getLocalizableString("main_contacts")); }

// The pointer leads into orgItemArray_ and holds only until getRootItem rebuilds that list, so
// take what is needed from it before changing level. An index path outside the list gives null.
const settings::SettingItem* NewOrgViewController::getItemByIndexPath(ui::IndexPath indexPath) const {
  if (indexPath.section >= orgItemArray_.size() || indexPath.row >= orgItemArray_[indexPath.section].size()) {
    return nullptr;
  }
  return &orgItemArray_[indexPath.section][indexPath.row];
}

void NewOrgViewController::reloadTree() {
  if (orgTable_) orgTable_->reloadData();
}

// Describes the path for the status connection, one entry per level and in path order. An element
// that is not a department still gets an entry, with type −1, so that positions match those in
// deptArray_.
std::vector<connection::StatusScreen::OpenDept> NewOrgViewController::openDepts() const {
  std::vector<OpenDept> out;
  for (std::size_t i = 0; i < deptArray_.size(); ++i) {
    OpenDept open;
    if (auto dept = orgPathDept(deptArray_[i])) {
      open.deptId = dept->dept_id;
      open.deptType = dept->dept_type;
    } else {
      open.deptType = -1;
    }
    // Only the current level's people are on screen.
    if (i + 1 == deptArray_.size()) {
      open.hasEmployees = !displayRootOrg() && !itemArray_.empty() && itemArray_.front().emp != nullptr;
    }
    out.push_back(open);
  }
  return out;
}

// ---- Tables -------------------------------------------------------------------------

bool NewOrgViewController::isSearchTable(const ui::TableView& table) const {
  // Compared by address: both tables use this object as data source and delegate, so the table
  // methods ask here which list they have to read.
  return searchDisplay_ && &table == &searchDisplay_->searchResultsTableView();
}

std::size_t NewOrgViewController::numberOfSections(ui::TableView& table) {
  if (isSearchTable(table)) return 1;
  return displayRootOrg() ? orgItemArray_.size() : 1;
}

std::size_t NewOrgViewController::numberOfRows(ui::TableView& table, std::size_t section) {
  if (isSearchTable(table)) return searchResults_.size();
  if (displayRootOrg()) return section < orgItemArray_.size() ? orgItemArray_[section].size() : 0;
  return itemArray_.size();
}

// The heights follow the cells that cellForRow picks, so the two methods have to be changed
// together. A row past the end of its list gets the height for other rows instead of reading out
// of bounds.
double NewOrgViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (isSearchTable(table)) {
    if (indexPath.row < searchResults_.size() && searchResults_[indexPath.row].dept) return kDeptRowHeight;
    return kOtherRowHeight;
  }
  if (displayRootOrg()) return kRootRowHeight;
  if (indexPath.row < itemArray_.size() && itemArray_[indexPath.row].dept) return kDeptRowHeight;
  return kOtherRowHeight;
}

std::optional<double> NewOrgViewController::heightForHeader(ui::TableView& table, std::size_t section) {
  if (isSearchTable(table) || !displayRootOrg() || section == 0) return 0.0;
  if (section >= orgItemArray_.size() || orgItemArray_[section].empty()) return 0.0;
  // The first item speaks for its section, and 0 means that no height was set: the groups section
  // of getRootOrgItems brings kHeaderHeight, while a section whose first item has 0 gets the
  // default height.
  const double h = orgItemArray_[section].front().headerHight;
  return h == 0 ? kDefaultSectionHeaderHeight : h;
}

std::shared_ptr<ui::View> NewOrgViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  if (isSearchTable(table) || !displayRootOrg() || section == 0) return nullptr;
  if (section >= orgItemArray_.size() || orgItemArray_[section].empty()) return nullptr;
  return orgItemArray_[section].front().headerView;
}

void NewOrgViewController::willDisplayCell(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath) {
  if (!isSearchTable(table)) cell.setBackgroundColor(ui::Color::whiteColor());
}

// Picks the cell from one of three lists: search hits, root entries, or the current level.
// Department rows of the search and the root are made anew each time; the other kinds come from
// the reuse queues and are therefore filled completely on each pass. An index past the search hits
// or the level's rows gives a plain empty cell.
std::shared_ptr<ui::TableViewCell> NewOrgViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  if (isSearchTable(table)) {
    if (indexPath.row >= searchResults_.size()) return std::make_shared<ui::TableViewCell>();
    const OrgLevelRow& row = searchResults_[indexPath.row];
    if (row.dept) {
      auto cell = std::make_shared<NewDeptCell>("");
      cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
      cell->configSearchResultCell(*row.dept);
      return cell;
    }
    // A newly made row gets the logo tap (addGesture:).
    auto cell = NewEmpCell::dequeue(table, kEmpCellId, [this, weak](const std::string& empId) {
      if (weak.lock()) openPersonInfo(empId);
    });
    if (row.emp) cell->configureWithDeptCell(*row.emp);
    return cell;
  }
  if (displayRootOrg()) {
    auto cell = std::make_shared<NewDeptCell>("");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    if (const auto* item = getItemByIndexPath(indexPath)) {
      if (auto dept = deptOfItem(*item)) cell->configCell(*dept);
    }
    return cell;
  }
  if (indexPath.row >= itemArray_.size()) return std::make_shared<ui::TableViewCell>();
  const OrgLevelRow& row = itemArray_[indexPath.row];
  if (row.dept) {
    auto cell = std::dynamic_pointer_cast<OrgDeptCell>(table.dequeueReusableCell(kDeptCellId));
    if (!cell) cell = std::make_shared<OrgDeptCell>(kDeptCellId);
    cell->setSwipeDelegate(std::dynamic_pointer_cast<OrgDeptCellDelegate>(shared_from_this()));
    cell->setName(row.dept->dept_name);
    // The button is added or removed on each pass, since a reused row may have belonged to a
    // department in the other state. Its title is read from the store, so after a change a reload
    // is enough to turn "add" into "delete" or back.
    if (!Adapter::isQemraApp() && canLeftSlideByIndexPath(indexPath)) {
      cell->addRightButton();
      const bool common = store::uVarloDAO::getDatabase().isCommonDept(row.dept->dept_id);
      cell->setOptionButtonTitle(Str::getLocalizableString(common ? "delete_common_dept" : "add_common_dept"));
    } else {
      cell->removeRightButtons();
    }
    return cell;
  }
  if (row.emp) {
    auto cell = NewEmpCell::dequeue(table, kEmpCellId, nullptr);
    cell->configureCell(*row.emp);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<NewGroupCell>(table.dequeueReusableCell(kGroupCellId));
  if (!cell) cell = std::make_shared<NewGroupCell>(kGroupCellId);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  if (row.conv) cell->configCell(*row.conv);
  return cell;
}

// This is the condition under which cellForRow adds the button; the two must stay in step, or a
// row could slide open without a button made for it.
bool NewOrgViewController::canEditRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (isSearchTable(table) || Adapter::isQemraApp()) return false;
  return canLeftSlideByIndexPath(indexPath);
}

std::vector<ui::TableViewRowAction> NewOrgViewController::editActionsForRow(ui::TableView& table,
                                                                            ui::IndexPath indexPath) {
  auto* cell = dynamic_cast<OrgDeptCell*>(table.cellForRow(indexPath));
  ui::TableViewRowAction action;
  action.style = ui::TableViewRowAction::Style::Normal;
  action.backgroundColor = ui::Color::grey(0.9);
  if (cell) {
    action.title = cell->optionButtonTitle();
  } else if (indexPath.row < itemArray_.size() && itemArray_[indexPath.row].dept) {
    const bool common = store::uVarloDAO::getDatabase().isCommonDept(itemArray_[indexPath.row].dept->dept_id);
    action.title = Str::getLocalizableString(common ? "delete_common_dept" : "add_common_dept");
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Uses the index path passed in at the tap, not the one the action was made for, and closes the
  // slid row before the change starts.
  action.handler = [this, weak](const ui::TableViewRowAction&, ui::IndexPath at) {
    if (!weak.lock()) return;
    orgTable_->hideSwipeActions();
    contextMenuCellDidSelectDeleteOption(at);
  };
  return {action};
}

void NewOrgViewController::swipeTableCellTappedButtonAtIndex(OrgDeptCell& cell, std::size_t) {
  if (!orgTable_) return;
  // A cell moves between rows as it is reused, so its row is looked up at the moment of the tap; a
  // cell the table no longer places is ignored.
  if (auto path = orgTable_->indexPathForCell(&cell)) contextMenuCellDidSelectDeleteOption(*path);
}

// ---- Taps ---------------------------------------------------------------------------

void NewOrgViewController::tapRow(ui::IndexPath indexPath) {
  if (orgTable_) didSelectRow(*orgTable_, indexPath);
}

void NewOrgViewController::tapSearchResult(std::size_t row) {
  if (searchDisplay_) didSelectRow(searchDisplay_->searchResultsTableView(), ui::IndexPath{0, row});
}

void NewOrgViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // The scroll offset is stored under the depth of the current level before the tap can change the
  // path, so that btnAction can return to it. With a path of two elements it goes to slot 1; a
  // depth just past the end of the array adds one slot.
  const std::size_t level = deptArray_.empty() ? 0 : deptArray_.size() - 1;
  const double offset = table.contentOffset().y;
  if (level < contentOffSetYArray_.size()) {
    contentOffSetYArray_[level] = offset;
  } else if (level == contentOffSetYArray_.size()) {
    contentOffSetYArray_.push_back(offset);
  }
  table.deselectRow(indexPath, true);

  // A copy, not a reference into the lists: the code below replaces searchResults_, and extendDept
  // reloads itemArray_, while the record is still in use.
  OrgLevelRow record;
  if (isSearchTable(table)) {
    if (indexPath.row >= searchResults_.size()) return;
    record = searchResults_[indexPath.row];
    // With department search on, a tapped department does not leave the search: its people and
    // subdepartments take the place of the hits, and the next tap works on that new list.
    // Otherwise the record is handled like a row of the tree.
    if (record.dept && foundation::uVarloConfig::getConfig().needSearchDept()) {
      auto& db = store::uVarloDAO::getDatabase();
      std::vector<OrgLevelRow> rows;
      for (auto& emp : db.getEmpsByDeptID(record.dept->dept_id, 0)) rows.push_back({std::move(emp), nullptr, nullptr});
      for (auto& d : db.getLocalNextDeptInfoWithLevel(std::to_string(record.dept->dept_id), 0)) {
        rows.push_back({nullptr, std::move(d), nullptr});
      }
      searchResults_ = std::move(rows);
      ++searchNumber_;  // a search still running must not bring back its list
      table.reloadData();
      table.setContentOffset(ui::Point{0, 0}, false);
      return;
    }
  } else if (displayRootOrg()) {
    const auto* item = getItemByIndexPath(indexPath);
    if (!item) return;
    record.dept = deptOfItem(*item);
  } else {
    if (indexPath.row >= itemArray_.size()) return;
    record = itemArray_[indexPath.row];
  }
  processTableViewDidSelect(record);
}

// Opens what the row stands for. One's own entry goes straight to the card under the signed-in
// user's id, with no permission check; for another person PermissionUtil must agree first, and a
// refusal shows its alert instead of the card.
void NewOrgViewController::processTableViewDidSelect(const OrgLevelRow& row) {
  if (row.dept) {
    extendDept(row.dept);
    return;
  }
  if (row.emp) {
    if (isOwnEmpId(row.emp->emp_id)) {
      openUserInfoById(connection::conn::getConn().userId.get(), *this);
      return;
    }
    if (!PermissionUtil::mayOpenChat(*row.emp)) {
      PermissionUtil::showAlertWhenCanNotSendMsg(*row.emp);
      return;
    }
    openUserInfoById(std::to_string(row.emp->emp_id), *this);
    return;
  }
  if (row.conv) openConversation(row.conv);
}

// Opens a conversation, but only one whose recordType is 0. Single and mass-message conversations
// set up the talk screen here, before it is pushed; other types are handed to
// openGroupConversation.
void NewOrgViewController::openConversation(const std::shared_ptr<store::Conversation>& conv) {
  if (!conv || conv->recordType != 0) return;
  if (conv->conv_type == chat::kTalkTypeSingle || conv->conv_type == chat::kTalkTypeMassMessage) {
    auto talk = chat::talkSessionViewController::getTalkSession();
    talk->talkType = conv->conv_type;
    // A conversation with a known person is titled with that person's name, even if the name is
    // empty; the conversation's own title is used only when there is no person.
    talk->titleStr = conv->emp ? conv->emp->getEmpName().value_or("") : conv->conv_title;
    talk->setConvId(conv->conv_id);
    // Emptied before the one participant is added, so that nobody from an earlier conversation can
    // remain in the list.
    talk->convEmps.clear();
    if (conv->emp) talk->convEmps.push_back(conv->emp);
    talk->needUpdateTag = true;
    Adapter::hideTabBar(*this);
    if (auto* nav = navigationController()) nav->pushViewController(talk, true);
    return;
  }
  Adapter::hideTabBar(*this);
  openGroupConversation(*conv, *this);
}

void NewOrgViewController::openPersonInfo(const std::string& empId) {
  if (empId.empty()) return;
  Adapter::hideTabBar(*this);
  openUserInfoById(empId, *this);
}

void NewOrgViewController::addButtonPressed() {
  auto dept = currentDept();
  if (!dept) return;
  auto picker = ui::makeScreen(kNewOrgPickerScreen);
  if (!picker) return;
  // Works on a copy, so the tab's own stored offsets stay as they are. Gaps are filled with 0:
  // with five path elements and three stored offsets the copy grows to five, slot 3 becomes 0 and
  // slot 4 takes the table's present offset.
  std::vector<double> offsets = contentOffSetYArray_;
  const std::size_t level = deptArray_.size() - 1;
  const double offset = orgTable_ ? orgTable_->contentOffset().y : 0.0;
  if (level < offsets.size()) {
    offsets[level] = offset;
  } else {
    offsets.resize(level + 1, 0.0);
    offsets[level] = offset;
  }
  // The picker is made by name, so its abilities are found out at run time: one that accepts a
  // path opens at the level shown here, another gets a plain argument dictionary if it takes one.
  if (auto* receiver = dynamic_cast<OrgPathReceiver*>(picker.get())) {
    receiver->setDeptNavArray(deptArray_, std::move(offsets));
  } else if (auto* args = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get())) {
    args->setOpenArguments(platform::Dictionary{{"typeTag", "0"}});
  }
  Adapter::hideTabBar(*this);
  Adapter::presentVC(std::make_shared<ui::NavigationController>(picker));
}

// ---- Frequent departments -------------------------------------------------------------

bool NewOrgViewController::canLeftSlideByIndexPath(ui::IndexPath indexPath) const {
  if (displayRootOrg() || indexPath.row >= itemArray_.size()) return false;
  const auto& dept = itemArray_[indexPath.row].dept;
  if (!dept) return false;
  if (pathHasList(store::kDeptTypeCommonDepts)) return dept->dept_level == 0;
  return dept->dept_level > 0;
}

// Asks the server to add the department to the frequent ones, or to remove it if the store already
// lists it there. The local data is not touched yet: handleCmd does that when the answer arrives,
// so a refusal leaves nothing to undo.
void NewOrgViewController::contextMenuCellDidSelectDeleteOption(ui::IndexPath indexPath) {
  if (displayRootOrg() || indexPath.row >= itemArray_.size() || !itemArray_[indexPath.row].dept) return;
  // One change at a time: its answer must find what it was about.
  if (pendingDeptId_) return;
  const auto dept = itemArray_[indexPath.row].dept;
  const bool common = store::uVarloDAO::getDatabase().isCommonDept(dept->dept_id);
  removeIndexPath_ = indexPath;
  const bool sent = store::UserDataConn::getConn().sendModiRequestWithDataType(
      store::kCommonDepts, common ? store::kUserDataDelete : store::kUserDataAdd,
      platform::Array{std::to_string(dept->dept_id)});
  // A request that could not be sent leaves pendingDeptId_ empty and shows no overlay, so the next
  // tap can try again.
  if (!sent) return;
  pendingDeptId_ = dept->dept_id;
  pendingIsAdd_ = !common;
  foundation::UserTipsUtil::showLoadingView(Str::getLocalizableString("me_loading_tip"));
  // The connection has one request timer, which a later request re-arms:
  // this wait ends on its own clock whatever happens to that timer.
  if (pendingTimer_) pendingTimer_->invalidate();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  pendingTimer_ = platform::Timer::schedule(store::UserDataConn::kChangeTimeoutSeconds, false,
                                            [this, weak](platform::Timer&) {
                                              if (weak.lock()) commonDeptWaitTimedOut();
                                            });
}

bool NewOrgViewController::isAddCommonDept() const { return pendingIsAdd_; }

// The one way out of a wait, shared by answer, refusal, timeout and leaving the screen. It empties
// pendingDeptId_, which both allows the next change and makes a late answer count as foreign, so a
// caller that still needs the id has to copy it first.
void NewOrgViewController::endCommonDeptWait() {
  pendingDeptId_.reset();
  removeIndexPath_.reset();
  if (pendingTimer_) pendingTimer_->invalidate();
  pendingTimer_.reset();
  foundation::UserTipsUtil::hideLoadingView();
}

void NewOrgViewController::commonDeptWaitTimedOut() {
  // Does nothing if the wait has already ended in another way, so no timeout message follows an
  // answer.
  if (!pendingDeptId_) return;
  const bool add = pendingIsAdd_;
  endCommonDeptWait();
  foundation::UserTipsUtil::showAlert(Str::getLocalizableString(add ? "me_common_departments_add_timeout"
                                                                    : "me_common_departments_remove_timeout"));
}

// Finishes a change begun by contextMenuCellDidSelectDeleteOption. Success updates the local store
// and then the rows; a refusal or a timeout only shows a message that names the direction, add or
// remove.
void NewOrgViewController::handleCmd(const platform::Notification& notification) {
  // Nothing of ours waits: an answer to another screen's change, or a late
  // or repeated one.
  if (!pendingDeptId_) return;
  auto answer = foundation::uVarloNotification::of(notification);
  if (!answer) return;
  // Copied out before the switch, because endCommonDeptWait resets the optional.
  const std::int32_t deptId = *pendingDeptId_;
  const bool add = pendingIsAdd_;
  switch (answer->cmdId()) {
    case store::kUserDataChanged: {
      endCommonDeptWait();
      auto& db = store::uVarloDAO::getDatabase();
      const std::string id = std::to_string(deptId);
      if (!add) {
        store::UserDataDAO::getDatabase().removeCommonDepts({id});
        // Only inside the frequent list does the row vanish. Seen from elsewhere the department
        // stays in its level, and the reload below merely changes its button. The level check
        // spares a subdepartment row.
        if (pathHasList(store::kDeptTypeCommonDepts)) {
          std::erase_if(itemArray_, [deptId](const OrgLevelRow& r) {
            return r.dept && r.dept->dept_id == deptId && r.dept->dept_level == 0;
          });
        }
      } else if (!db.isCommonDept(deptId)) {
        store::UserDataDAO::getDatabase().addCommonDept({id});
      }
      reloadTree();
      break;
    }
    case store::kUserDataRefused:
      endCommonDeptWait();
      foundation::UserTipsUtil::showAlert(Str::getLocalizableString(add ? "me_common_departments_add_failure"
                                                                        : "me_common_departments_remove_failure"));
      break;
    case foundation::kUpdateUserDataTimedOut:
      endCommonDeptWait();
      foundation::UserTipsUtil::showAlert(Str::getLocalizableString(add ? "me_common_departments_add_timeout"
                                                                        : "me_common_departments_remove_timeout"));
      break;
    // Other commands leave the wait running until its own answer or the timer ends it.
    default:
      break;
  }
}

// ---- Organisation events ----------------------------------------------------------------

void NewOrgViewController::refreshOrg(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  if (!payload) return;
  const int cmd = payload->cmdId();
  if (cmd != foundation::kOrgRefreshed && cmd != kNewOrgOrgNotLoadedWhenActive) return;
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  getRootItem();
  reloadTree();
}

// The root entries hold finished texts, so they are built again in the new language. The path's
// root element is an object of its own that getRootItem does not replace; its name is set here,
// before refreshNaviBar shows it.
void NewOrgViewController::refreshLanguage() {
  getRootItem();
  if (!deptArray_.empty()) {
    if (auto root = orgPathDept(deptArray_.front())) root->dept_name = Str::getLocalizableString("main_contacts");
  }
  refreshNaviBar();
  reloadTree();
}

// Redraws just the row of the person whose logo changed. While search results are showing only
// they are looked through; otherwise it is the current level, and the root is skipped as it lists
// no people. A person who is not listed causes no reload.
void NewOrgViewController::reloadLogoRow(std::int32_t empId) {
  if (searchDeptAndEmpTag_ == 1 && searchDisplay_ && searchDisplay_->isShowingResults()) {
    for (std::size_t i = 0; i < searchResults_.size(); ++i) {
      if (searchResults_[i].emp && searchResults_[i].emp->emp_id == empId) {
        searchDisplay_->searchResultsTableView().reloadRows({ui::IndexPath{0, i}}, ui::TableViewRowAnimation::Automatic);
        return;
      }
    }
    return;
  }
  if (displayRootOrg() || !orgTable_) return;
  for (std::size_t i = 0; i < itemArray_.size(); ++i) {
    if (itemArray_[i].dept) return;  // people come first
    if (itemArray_[i].emp && itemArray_[i].emp->emp_id == empId) {
      orgTable_->reloadRows({ui::IndexPath{0, i}}, ui::TableViewRowAnimation::Automatic);
      return;
    }
  }
}

// ---- Search -------------------------------------------------------------------------

bool NewOrgViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
  // The cover button is brought to the front so that it lies over the table and strip. The loading
  // view goes on ignoring keyboard events until searchDisplayControllerWillEndSearch turns that
  // off.
  backgroudButton_->setHidden(false);
  view()->bringSubviewToFront(backgroudButton_.get());
  foundation::KVRLoadingView::currentIndicator()->setIgnoreKeyboardEvent(true);
  return true;
}

void NewOrgViewController::dismissKeybordByClickBackground() {
  endOrgSearchEditing(searchBar_.get(), backgroudButton_.get(), false);
}

void NewOrgViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
  endOrgSearchEditing(searchBar_.get(), backgroudButton_.get(), true);
}

// Typing only stores the trimmed text; the search starts with the button. Emptied text clears the
// hits at once, and the raised number keeps a search still under way from filling them again.
void NewOrgViewController::textDidChange(ui::SearchBar&, const std::string& text) {
  searchStr_ = foundation::StringUtil::trimString(text);
  if (searchStr_.empty()) {
    searchResults_.clear();
    ++searchNumber_;
    if (searchDisplay_) searchDisplay_->searchResultsTableView().reloadData();
  }
}

void NewOrgViewController::searchButtonClicked(ui::SearchBar& bar) {
  const std::int32_t minLen = foundation::uVarloConfig::getConfig().searchTextMinLen().intValue();
  // Counted in UTF-16 units, not bytes: "中文" has length 2, though it takes 6 bytes in UTF-8. A
  // negative setting is raised to 0 before the cast, where it would turn into a huge unsigned
  // number and refuse any text.
  if (platform::utf16Length(searchStr_) < static_cast<std::size_t>(std::max(0, minLen))) {
    showSearchTip(Str::getLocalizableString("search_tip"));
    return;
  }
  bar.resignFirstResponder();
  backgroudButton_->setHidden(true);
  auto indicator = foundation::KVRLoadingView::currentIndicator();
  indicator->setCenterMessage(Str::getLocalizableString("searching"));
  indicator->show();
  searchOrg();
}

void NewOrgViewController::showSearchTip(const std::string& text) {
  auto alert = std::make_shared<ui::AlertView>(text, "", std::weak_ptr<ui::AlertViewDelegate>{},
                                               Str::getLocalizableString("confirm"), std::vector<std::string>{});
  alert->show();
}

// Searches off the main thread. The task gets copies of the text, its kind, the setting and the
// queries, so it touches no member of the screen; the screen is held weakly and is used again only
// on the main thread. The number taken here lets the result be recognised as stale when it
// returns.
void NewOrgViewController::searchOrg() {
  const std::uint64_t number = ++searchNumber_;
  lastStartedSearch_ = number;
  const std::string text = searchStr_;
  const std::int32_t kind = Str::getStringType(text);
  const bool withDepts = foundation::uVarloConfig::getConfig().needSearchDept();
  if (kind != foundation::StringUtil::kSearchTooShort) {
    searchDeptAndEmpTag_ = 1;
    // Set here, on the main thread: the search queue only reads.
    store::uVarloDAO::getDatabase().setLimitWhenSearchUser(true);
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto queue = platform::makeSerialQueue(kSearchQueueName);
  queue->async([weak, number, text, kind, withDepts, queries = queries_] {
    // An empty optional means that the text was too short and no query ran, which leaves the
    // earlier hits in place; an empty vector means that nothing was found, and it clears them.
    std::optional<std::vector<OrgLevelRow>> found;
    if (kind != foundation::StringUtil::kSearchTooShort) {
      std::vector<OrgLevelRow> rows;
      // The store hands out copies here: the shared records keep their
      // levels and paths.
      for (auto& emp : queries.searchEmps(text, kind)) rows.push_back({std::move(emp), nullptr, nullptr});
      if (withDepts) {
        for (auto& d : queries.searchDepts(text, kind)) rows.push_back({nullptr, std::move(d), nullptr});
      }
      found = std::move(rows);
    }
    // The lambda is mutable so that the rows can be moved into the screen; a const capture would
    // be copied.
    platform::dispatchAsyncMain([weak, number, found = std::move(found)]() mutable {
      auto screen = std::dynamic_pointer_cast<NewOrgViewController>(weak.lock());
      if (!screen) return;
      // Example: search 4 runs and the user clears the text, so searchNumber_ becomes 5. Result 4
      // no longer matches and is dropped, but lastStartedSearch_ is still 4, so it takes down the
      // overlay. Had a search 5 been started instead, lastStartedSearch_ would be 5 and the
      // overlay would stay for that one.
      if (screen->searchNumber_ != number) {
        // Stale. When a cleared text or the search's end dropped it, no newer
        // search will answer: its loading overlay (holding the touches) goes.
        if (screen->lastStartedSearch_ == number) {
          foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
        }
        return;
      }
      // A search that found nothing replaces the earlier hits too.
      if (found) screen->searchResults_ = std::move(*found);
      if (screen->searchDisplay_) {
        ui::TableView& results = screen->searchDisplay_->searchResultsTableView();
        results.reloadData();
        results.setContentOffset(ui::Point{0, 0}, false);
      }
      if (screen->searchResults_.empty()) screen->setSearchResultsTitle(Str::getLocalizableString("no_search_result"));
      foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    });
  });
}

void NewOrgViewController::setSearchResultsTitle(const std::string& text) {
  if (searchDisplay_) searchDisplay_->setNoResultsTitle(text);
}

void NewOrgViewController::searchCancel() {
  // Called when the screens above return to this tab; with no active search there is nothing to
  // close.
  if (searchDisplay_ && searchDisplay_->isActive()) searchDisplay_->setActive(false, false);
}

void NewOrgViewController::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) {
  // A tap on the status bar should scroll one table. In UIKit it does nothing while several
  // visible scroll views claim it, so the claim passes to the results here and back to the tree
  // when the search ends.
  if (orgTable_) orgTable_->setScrollsToTop(false);
  controller.searchResultsTableView().setScrollsToTop(true);
  if (!(Adapter::isQemraApp() && Adapter::isCombineApp())) Adapter::hideTabBar(*this);
  Adapter::customCancelButton(controller.searchBar());
}

void NewOrgViewController::willShowSearchResultsTableView(ui::SearchDisplayController&, ui::TableView& table) {
  // Takes away the text a former search may have left; searchOrg sets it again when its own hits
  // turn out empty.
  setSearchResultsTitle("");
  table.setContentInset(ui::EdgeInsets{});
  table.setScrollIndicatorInsets(ui::EdgeInsets{});
  if (Adapter::isQemraApp() && Adapter::isCombineApp()) {
    table.setFrame(ui::Rect(0, 0, table.frame().width(), ui::Screen::bounds().height() - 108));
  }
}

void NewOrgViewController::searchDisplayControllerWillEndSearch(ui::SearchDisplayController& controller) {
  foundation::KVRLoadingView::currentIndicator()->setIgnoreKeyboardEvent(false);
  searchResults_.clear();
  // Makes a search still under way stale, so that its hits cannot appear after the results were
  // cleared.
  ++searchNumber_;
  controller.searchResultsTableView().reloadData();
}

// Undoes what the start of the search changed: scroll-to-top, tab bar, navigation bar and cover
// button. With the tag back at 0, viewWillAppear shows the tab bar again as well.
void NewOrgViewController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController& controller) {
  if (orgTable_) orgTable_->setScrollsToTop(true);
  controller.searchResultsTableView().setScrollsToTop(false);
  searchDeptAndEmpTag_ = 0;
  Adapter::showTabar(*this);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  if (backgroudButton_) backgroudButton_->setHidden(true);
}

// ---- Watermark ------------------------------------------------------------------------

void NewOrgViewController::addWaterMark() {
  const ui::Rect screen = ui::Screen::bounds();
  // Screens up to 568 points high get the time without seconds, which shortens the line.
  const char* format = screen.height() <= 568 ? "yyyy/MM/dd/ HH:mm" : "yyyy/MM/dd/ HH:mm:ss";
  const std::string date = platform::DateFormatter(format).format(platform::wallNow());
  const std::string text =
      "Qindo\n持有人:" + foundation::UserDefaults::getUserAccount().value_or("") + "\n" + date;
  // On a 375 × 667 screen the labels start at x −15 and 180 and at y 120 and 467. Being 200 wide,
  // the left ones begin 15 points outside the screen and the right ones end 5 points beyond it,
  // before they are turned.
  const ui::Point origins[] = {{-15, 120},
                               {screen.width() - 195, 120},
                               {-15, screen.height() - 200},
                               {screen.width() - 195, screen.height() - 200}};
  for (const ui::Point& origin : origins) {
    auto label = std::make_shared<ui::Label>(ui::Rect(origin.x, origin.y, 200, 100));
    // Lets touches through to the table beneath; the labels lie on top of it because they are
    // added last.
    label->setUserInteractionEnabled(false);
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 4));
    label->setFont(ui::Font::systemFont(18));
    label->setTextColor(ui::Color::rgba(0.78, 0.78, 0.78, 0.3));
    label->setText(text);
    view()->addSubview(label);
  }
}

}  // namespace contacts
