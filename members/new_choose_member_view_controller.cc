/*
 * Runs a picker that walks an organisation tree level by level and gathers people, or ticked
 * departments, into a choice shown in a bar at the bottom. The path in deptNavArray says which
 * level is open; getRootItem turns its last element into rows, and a tap either lengthens the path
 * or goes through selectByEmployee. That method writes the mark on the person's records and keeps
 * nowSelectedEmpArray_ in step. The marks sit on records shared through the connection, so they
 * are cleared when a fresh choice starts and when the screen closes. The rules read from typeTag
 * in viewDidLoad decide who is locked, who starts chosen, which limit holds and how cancel leaves,
 * so typeTag has to be set before the view loads. After a change to the choice the table, the bar
 * and the select-all button are redrawn together.
 */
#include "members/new_choose_member_view_controller.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "chat/chat_message_view_controller.h"
#include "connection/conn.h"
#include "connection/status_conn.h"
#include "contacts/frequent_lists.h"
#include "contacts/new_group_cell.h"
#include "contacts/permission_util.h"
#include "contacts/select_cells.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/device_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "foundation/ui/user_tips_util.h"
#include "members/choose_member_filter_pane.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "settings/emp_logo_person.h"
#include "store/org_dao.h"
#include "store/presence_times.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace members {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr int kPickerOrgNotLoadedWhenActive = 29;
constexpr char kBackToConvListNotification[] = "BACK_TO_CONV_LIST_NOTIFICATION";
constexpr ui::Color kPickerBarColor = ui::Color::grey(246.0 / 255);
constexpr ui::Color kPickerBarLineColor = ui::Color::grey(217.0 / 255);
constexpr ui::Color kPickerConfirmColor = ui::Color::rgb255(2, 139, 230);
// Above this many chosen the confirm title shrinks to 9 points.
constexpr std::size_t kPickerSmallTitleAbove = 80;

}  // namespace

std::shared_ptr<ui::Button> makeFilterButton(const std::string& title, double x, double width, double height) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, 0, width, height));
  button->setBackgroundColor(UIAdapterUtil::getDominantColor());
  button->setBorderWidth(1);
  button->setBorderColor(ui::Color::lightGrayColor());
  button->setTitle(title);
  button->setTitleColor(ui::Color::whiteColor());
  button->titleLabel().setFont(ui::Font::systemFont(14));
  // The title centred left of the arrow.
  button->setTitleEdgeInsets(ui::EdgeInsets{0, 0, 0, 17});
  auto divider = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("line_left.png"));
  divider->setFrame(ui::Rect(0, 0, 1, height));
  button->addSubview(divider);
  auto pointer = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("small_right.png"));
  // The arrow stays inside the 17 points the title leaves free. At width 80 and height 40 it
  // covers x 63 to 78 and y 12.5 to 27.5, which ends 2 points short of the right edge.
  pointer->setFrame(ui::Rect(width - 17, (height - 15) / 2, 15, 15));
  button->addSubview(pointer);
  return button;
}

namespace {

// Pickers alive: a released picker clears the shared marks only when no
// other picker may be using them.
std::atomic<int> livePickers{0};

// The one text form of an id used as key in mOldEmpDic_ and as entry in selectedDepts_. Writing
// and looking up must both go through it, or a locked person would not be found.
std::string pickerIdText(std::int32_t id) { return std::to_string(id); }

// A null entry counts as no match, so lists that may hold nulls, such as the caller's, can be
// searched without a test of their own.
bool sameEmpId(const std::shared_ptr<store::Emp>& a, std::int32_t id) { return a && a->emp_id == id; }

}  // namespace

// ---- Life ------------------------------------------------------------------------

NewChooseMemberViewController::NewChooseMemberViewController() : contentOffSetYArray(10, 0.0) {
  // Counted from construction, not from appearing: a picker that exists but was never shown
  // already keeps another one's destructor from clearing the marks.
  ++livePickers;
  setHidesBottomBarWhenPushed(true);
}

NewChooseMemberViewController::~NewChooseMemberViewController() {
  // The observers and button targets capture this, and the buttons can be held by the view tree,
  // so both are detached before the members go.
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (addButton_) addButton_->removeTarget(this);
  if (dimLayer_) dimLayer_->removeTarget(this);
  // The last picker leaves no marks behind; one opened meanwhile keeps its own.
  if (--livePickers == 0) clearAllMarks();
}

// A key that is absent leaves its field as it was. typeTag is turned into rules only once, in
// viewDidLoad, so the arguments have to arrive before the view loads.
platform::Status NewChooseMemberViewController::setOpenArguments(const platform::Dictionary& arguments) {
  if (arguments.contains("typeTag")) typeTag = platform::intValueOf(arguments.get("typeTag").stringValue());
  if (arguments.contains("isSingleSelect")) {
    isSingleSelect = platform::intValueOf(arguments.get("isSingleSelect").stringValue()) != 0;
  }
  if (arguments.contains("defaultSelectedUserAccounts")) {
    defaultSelectedUserAccounts = arguments.get("defaultSelectedUserAccounts").stringValue();
  }
  if (arguments.contains("fromWhere")) fromWhere = arguments.get("fromWhere").stringValue();
  // The calling screen (the chat details in mode 1), retained.
  if (auto details = arguments.get("delegete").object<chat::chatMessageViewController>()) {
    delegeteScreen = std::const_pointer_cast<chat::chatMessageViewController>(details);
  } else if (auto screen = arguments.get("delegete").object<ui::ViewController>()) {
    // Another kind of screen is only retained. callerListOfDelegete finds people on a chat details
    // screen, so with this one the list must come from "members" or from delegete.
    delegeteScreen = std::const_pointer_cast<ui::ViewController>(screen);
  }
  if (arguments.contains("members")) {
    // Set even when the list turns out empty: "members" given with no ids means nobody, and
    // callerListOfDelegete then does not fall back to the calling screen.
    hasCallerMembers_ = true;
    callerMembers_.clear();
    const std::string list = arguments.get("members").stringValue();
    for (std::string_view id : foundation::StringUtil::splitBy(list, ",")) {
      const std::string trimmed = foundation::StringUtil::trimString(id);
      if (trimmed.empty()) continue;
      // An id without a record in the database is dropped without notice, so callerMembers_ can be
      // shorter than the list passed in and holds no nulls.
      if (auto emp = store::uVarloDAO::getDatabase().getEmpInfo(trimmed)) callerMembers_.push_back(emp);
    }
  }
  return platform::Status::ok();
}

// The two lists run in parallel: offsets[i] is the scroll position of path level i. Short lists
// are padded with 0, so a level without a stored position opens at its top.
void NewChooseMemberViewController::setDeptNavArray(contacts::OrgPath path, std::vector<double> offsets) {
  deptNavArray = std::move(path);
  contentOffSetYArray = std::move(offsets);
  if (contentOffSetYArray.size() < 10) contentOffSetYArray.resize(10, 0.0);
}

unsigned NewChooseMemberViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskPortrait; }

void NewChooseMemberViewController::viewDidLoad() {
  // Has to come first. The title, the right button, the first rows and the bars built below all
  // read rules_.
  rules_ = rulesOfMode(typeTag);
  itemArray_.clear();
  isSearch_ = false;
  isSelectAll_ = false;
  isExpand_ = true;
  isNeedSearchAgain_ = false;
  isDetailAction_ = false;
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  setTitle(getLocalizableString("specialChoose_choose_contacts"));
  UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("cancel"),
                                            [this] { backButtonPressed(); });
  // A screen that ticks departments gets no select-all button. rightBtn_ then stays null, which is
  // why getRootItem and refreshSelectBtn test it before use.
  if (rules_.ticksDepartments) {
    setTitle(getLocalizableString("me_common_departments_select_title"));
  } else {
    // The button is as wide as its longest title (the VESK build's texts).
    const std::string widest = UIAdapterUtil::isVESKApp()
                                   ? foundation::StringUtil::getAppLocalizableString("un_select_all")
                                   : std::string();
    rightBtn_ = UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), widest, [this] { selectAllBtnPressed(); });
  }
  if (deptNavArray.empty()) deptNavArray.push_back(contacts::makeOrgRootDept());
  if (contentOffSetYArray.size() < deptNavArray.size()) contentOffSetYArray.resize(deptNavArray.size(), 0.0);

  // The rows are built before the views, because initSubView reloads the table and that asks for
  // them at once. getRootItem itself does not touch the table, which is still null here on the
  // first load.
  getRootItem();
  initSubView();

  // observing_ keeps a second load of the view from registering every handler twice, and tells the
  // destructor whether there is anything to remove.
  if (!observing_) {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Each handler asks this weak handle first, so a notification delivered after the screen's
    // release does not reach a dead object through the captured this.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    center.addObserver(this, foundation::ORG_NOTIFICATION, platform::Value(),
                       [this, weak](const platform::Notification& n) {
                         if (weak.lock()) refreshOrg(n);
                       });
    center.addObserver(this, kBackToConvListNotification, platform::Value(),
                       [this, weak](const platform::Notification&) {
                         if (weak.lock()) dismissSelf();
                       });
    center.addObserver(this, foundation::EMP_STATUS_CHANGE_NOTIFICATION, platform::Value(),
                       [this, weak](const platform::Notification&) {
                         if (weak.lock()) empStatusChange();
                       });
    center.addObserver(this, foundation::NEW_CONVERSATION_NOTIFICATION, platform::Value(),
                       [this, weak](const platform::Notification& n) {
                         if (weak.lock()) processNewConvNotification(n);
                       });
    observing_ = true;
  }
}

void NewChooseMemberViewController::viewWillAppear(bool) {
  // Pushed onto a tab's stack, the chosen-people bar takes the tab bar's place.
  UIAdapterUtil::hideTabBar(*this);
  maxGroupNum_ = connection::conn::getConn().maxGroupMember.load();
  auto user = store::uVarloUser::getDatabase();
  user->getPurviewValue();
  isCanHundred_ = user->isCanHundred();
  if (bottomScrollview_) bottomScrollview_->setContentOffset(ui::Point{bottomOffset_, 0}, false);
  // Back from a colleague's card: everything chosen stays.
  if (isDetailAction_) {
    // clickOnInfoButton sets the flag and it is spent here, so one return from a card skips the
    // fresh start and the next appearance starts over again.
    isDetailAction_ = false;
    return;
  }
  // While the filter pane shows its advanced search the pane handles the appearance alone; the
  // tree's choice and rows are left as they are.
  if (filterPane_ && filterPane_->isAdvancedSearch()) {
    filterPane_->viewWillAppear();
    return;
  }
  // The order matters: the old marks go and the mode's people are chosen first, then getRootItem
  // builds rows that take their marks from that choice, and only then are the table and the bar
  // drawn. Building the rows earlier would show the ticks of the last visit.
  startChoiceAfresh();
  rebuildOldDic();
  getRootItem();
  refreshNaviBar();
  if (table_) table_->reloadData();
  bottomScrollviewShow();
}

void NewChooseMemberViewController::viewWillDisappear(bool) {
  if (searchBar_) searchBar_->resignFirstResponder();
  if (dimLayer_) dimLayer_->setHidden(true);
  if (bottomScrollview_) bottomScrollview_->setContentOffset(ui::Point{bottomOffset_, 0}, false);
}

void NewChooseMemberViewController::viewWillLayoutSubviews() {
  if (!bottomNavibar_) return;
  // Ends the layout loop. Moving the subviews can bring another layout pass, but by then the bar
  // has the view's width and the pass returns here. The half point absorbs rounding.
  if (std::abs(bottomNavibar_->frame().width() - view()->bounds().width()) < 0.5) return;
  layoutForWidth();
  bottomScrollviewShow();
}

// ---- The choice at each appearance ----------------------------------------------------

void NewChooseMemberViewController::startChoiceAfresh() {
  isSearch_ = false;
  // A fresh choice: marks a previous appearance left are not part of it.
  clearAllMarks();
  // Clearing the marks leaves these lists alone, so they are emptied as well. Otherwise people of
  // the last visit would still count against the limit and show in the bar without a tick.
  selectedDepts_.clear();
  oldEmpIdArray_.clear();
  nowSelectedEmpArray_.clear();
  fillOldAndChosen();
  if (typeTag == kModeChatOrGroup) {
    // Runs after fillOldAndChosen because mayEnterChoice looks in mOldEmpDic_, which that call
    // rebuilds. Invited people who are already members, hidden or not allowed to be messaged are
    // left out, as is the user.
    for (const auto& emp : invitedEmps) {
      if (emp && mayEnterChoice(*emp)) selectByEmployee(emp->emp_id, true, emp);
    }
  }
}

// Puts a record of the user at the front of the choice: a copy of the connection's current user,
// or the database record when there is none and the user id is not 0. With neither, nobody is
// added. It goes into the list directly and not through selectByEmployee, so the user's shared
// records get no mark, and a user already chosen is not added twice.
void NewChooseMemberViewController::addSelfFirst() {
  auto& c = connection::conn::getConn();
  std::shared_ptr<store::Emp> self;
  if (auto cur = c.curUser()) self = std::make_shared<store::Emp>(*cur);
  const std::int32_t userId = platform::intValueOf(c.userId.get());
  if (!self && userId != 0) self = store::uVarloDAO::getDatabase().getEmpInfo(c.userId.get());
  if (!self) return;
  if (!getEmpInSelectArrayByEmptId(self->emp_id)) nowSelectedEmpArray_.insert(nowSelectedEmpArray_.begin(), self);
}

// The first source that exists wins: the "members" argument, even when empty, then the living
// delegete, then the chat details screen. Without any of them the list is empty and a mode that
// relies on it starts with nobody.
std::vector<std::shared_ptr<store::Emp>> NewChooseMemberViewController::callerListOfDelegete() const {
  if (hasCallerMembers_) return callerMembers_;
  if (auto caller = delegete.lock()) return caller->dataArray();
  if (auto details = std::dynamic_pointer_cast<chat::chatMessageViewController>(delegeteScreen)) return details->dataArray;
  return {};
}

void NewChooseMemberViewController::fillOldAndChosen() {
  const std::vector<std::shared_ptr<store::Emp>> callerList = callerListOfDelegete();
  auto& c = connection::conn::getConn();
  auto userRecord = [&c]() -> std::shared_ptr<store::Emp> {
    if (auto cur = c.curUser()) return std::make_shared<store::Emp>(*cur);
    return store::uVarloDAO::getDatabase().getEmpInfo(c.userId.get());
  };
  // The people found here are locked: they cannot be tapped into the choice, and each takes a
  // place of the limit. With a limit of 50, 12 common contacts and the user, 50 - 13 = 37 places
  // are left to choose.
  switch (rules_.old) {
    case OldPeople::CallerMembers:
      oldEmpIdArray_ = callerList;
      break;
    case OldPeople::User:
      if (auto self = userRecord()) oldEmpIdArray_.push_back(self);
      break;
    case OldPeople::CommonContactsAndUser:
      // Only a first value: a mode with a fixedLimit above 0 replaces it below.
      maxGroupNum_ = kCommonContactsLimit;
      oldEmpIdArray_ = store::UserDataDAO::getDatabase().getAllCommonEmp();
      if (auto self = userRecord()) oldEmpIdArray_.push_back(self);
      break;
    case OldPeople::None:
      break;
  }
  // Must stand between filling oldEmpIdArray_ and the choosing below. mayEnterChoice decides by
  // this dictionary and would otherwise go by the locked people of the previous appearance.
  rebuildOldDic();
  if (rules_.fixedLimit > 0) maxGroupNum_ = rules_.fixedLimit;
  if (rules_.selfFirst) addSelfFirst();
  if (rules_.callerListChosen) {
    for (const auto& emp : callerList) {
      if (emp && mayEnterChoice(*emp)) selectByEmployee(emp->emp_id, true, emp);
    }
  }
  if (rules_.defaultAccountsChosen && !defaultSelectedUserAccounts.empty()) {
    // Employee codes stay out of the log: only how many were not found.
    int missing = 0;
    for (std::string_view piece : foundation::StringUtil::splitBy(defaultSelectedUserAccounts, ",")) {
      const std::string code(piece);
      auto emp = c.getEmpByEmpCode(code);
      if (!emp) {
        ++missing;
        continue;
      }
      // The one way by which the user can enter through selectByEmployee, since mayEnterChoice
      // refuses him. If the mode already lists him among the old people, updateNowSelectedEmp
      // still keeps him out of the choice.
      if (!mayEnterChoice(*emp) && !contacts::isOwnEmpId(emp->emp_id)) continue;
      selectByEmployee(emp->emp_id, true, emp);
    }
    if (missing > 0) foundation::LogUtil::debug(platform::format("%s 用户没找到 %d 个账号", {"viewWillAppear", missing}));
  }
}

// mOldEmpDic_ is an index by id over oldEmpIdArray_ and does not follow it by itself, so this has
// to run after each change to the array. Null entries are passed over.
void NewChooseMemberViewController::rebuildOldDic() {
  mOldEmpDic_.clear();
  for (const auto& emp : oldEmpIdArray_) {
    if (emp) mOldEmpDic_[pickerIdText(emp->emp_id)] = emp;
  }
}

// ---- Levels ------------------------------------------------------------------------

void NewChooseMemberViewController::getRootItem() {
  if (deptNavArray.empty()) deptNavArray.push_back(contacts::makeOrgRootDept());
  if (displayRootOrg()) {
    // The root is drawn from orgItemArray_ in sections. itemArray_ is not emptied here and may
    // still hold the rows of the level left before, so code that reads it has to ask
    // displayRootOrg first.
    orgItemArray_ = contacts::NewOrgViewController::rootOrgItemsOfBuild();
    deptEmpCount_ = 0;
  } else if (auto dept = contacts::orgPathDept(deptNavArray.back())) {
    buildDeptLevel(*dept);
  } else {
    // A group entered from a group list: its members.
    const auto* conv = std::get_if<std::shared_ptr<store::Conversation>>(&deptNavArray.back());
    itemArray_.clear();
    if (conv && *conv) {
      for (auto& emp : store::uVarloDAO::getDatabase().getAllConvEmpBy((*conv)->conv_id)) {
        // The mark is taken over by id from the chosen person, so somebody picked in a department
        // also shows as ticked in the group.
        if (auto chosen = getEmpInSelectArrayByEmptId(emp->emp_id)) emp->isSelected = chosen->isSelected;
        itemArray_.push_back(contacts::OrgLevelRow{emp, nullptr, nullptr});
      }
    }
    // Group members count like a department's people, so the select-all button is offered inside a
    // group too.
    deptEmpCount_ = static_cast<long>(itemArray_.size());
  }
  isSearch_ = false;
  // Has to follow the building of the rows, because both the state and the visibility of the
  // select-all button are worked out from them.
  isSelectAll_ = isCurrentEmpsSelected();
  if (rightBtn_) rightBtn_->setHidden(deptEmpCount_ == 0 || displayRootOrg());
}

void NewChooseMemberViewController::buildDeptLevel(const store::Dept& dept) {
  auto& c = connection::conn::getConn();
  auto rows = contacts::NewOrgViewController::rowsOfLevel(dept);
  // Departments show the shared tick.
  for (auto& row : rows) {
    if (!row.dept || row.dept->dept_type != store::kDeptTypeReal) continue;
    // selectByDept keeps the tick on the shared department. Taking it over here is what makes a
    // department still look ticked when its level is left and opened again.
    if (auto shared = c.getDeptInMemoryByDeptId(row.dept->dept_id)) row.dept->isChecked = shared->isChecked;
  }
  if (rules_.ticksDepartments) {
    std::vector<contacts::OrgLevelRow> depts;
    for (auto& row : rows) {
      if (row.dept) depts.push_back(std::move(row));
    }
    deptEmpCount_ = 0;
    if (depts.empty() && dept.dept_type == store::kDeptTypeReal) {
      // No sub-departments: this level cannot be entered here.
      deptNavArray.pop_back();
      getRootItem();
      return;
    }
    itemArray_ = std::move(depts);
    return;
  }
  long people = 0;
  for (auto& row : rows) {
    if (!row.emp) continue;
    ++people;
    // Lists hand out records of their own: they show the choice of the person.
    if (auto chosen = getEmpInSelectArrayByEmptId(row.emp->emp_id)) row.emp->isSelected = chosen->isSelected;
  }
  itemArray_ = std::move(rows);
  deptEmpCount_ = people;
  // The server is asked only for a real department that has people and whose status the store says
  // is due. empStatusChange redraws the level when statuses change.
  if (dept.dept_type == store::kDeptTypeReal && people > 0 &&
      store::StatusDAO::getDatabase().needGetStatus(pickerIdText(dept.dept_id), store::kStatusOfDept)) {
    connection::StatusConn::getConn().getDeptStatus(dept.dept_id);
  }
}

// Opens a level below the current one. While departments are ticked, getRootItem may take the
// level straight off again when it has no sub-departments: from root, A a tap on B gives root, A,
// B and then root, A once more, so the same rows are reloaded from the top.
void NewChooseMemberViewController::extendDept(contacts::OrgPathElement level) {
  deptNavArray.push_back(std::move(level));
  if (contentOffSetYArray.size() < deptNavArray.size()) contentOffSetYArray.resize(deptNavArray.size(), 0.0);
  getRootItem();
  refreshNaviBar();
  if (table_) {
    table_->setContentOffset(ui::Point{0, 0}, false);
    table_->reloadData();
  }
}

void NewChooseMemberViewController::jumpToLevel(std::size_t index) {
  // The current level and anything beyond it do nothing. With four levels in the path, index 1
  // cuts it to two, while index 3 is the level already shown.
  if (index + 1 >= deptNavArray.size()) return;
  deptNavArray.resize(index + 1);
  getRootItem();
  refreshNaviBar();
  if (!table_) return;
  table_->setContentOffset(ui::Point{0, 0}, false);
  table_->reloadData();
  // The stored position is set only after the reload, when the table has the height of the new
  // level; before that it would be measured against the rows of the level being left. didSelectRow
  // stored it on the way down.
  const double offset = index < contentOffSetYArray.size() ? contentOffSetYArray[index] : 0;
  table_->setContentOffset(ui::Point{0, offset}, false);
}

void NewChooseMemberViewController::refreshNaviBar() {
  if (table_) strip_.refreshNaviBar(deptNavArray, table_->frame().height());
  refreshSelectBtn();
  if (!deptNavArray.empty()) setTitle(contacts::orgPathElementName(deptNavArray.back()));
}

// The pointer leads into orgItemArray_ and is void once getRootItem replaces that list, so it is
// for use at once and not for keeping. Null means the row no longer exists.
const settings::SettingItem* NewChooseMemberViewController::getItemByIndexPath(ui::IndexPath indexPath) const {
  if (indexPath.section >= orgItemArray_.size()) return nullptr;
  const auto& section = orgItemArray_[indexPath.section];
  return indexPath.row < section.size() ? &section[indexPath.row] : nullptr;
}

void NewChooseMemberViewController::processTableViewDidSelect(const contacts::OrgLevelRow& row) {
  if (row.dept) {
    // The row usually refers into itemArray_, which extendDept replaces. extendDept takes its
    // level by value, and row must not be read after this call.
    extendDept(row.dept);
    return;
  }
  if (row.emp) {
    const std::shared_ptr<store::Emp> emp = row.emp;
    // Locked people and the user are passed over in silence, and before the permission test, so a
    // tap on a member who happens to be hidden brings no alert. Only somebody who could otherwise
    // be chosen gets the reason told.
    if (mOldEmpDic_.contains(pickerIdText(emp->emp_id))) return;
    if (contacts::isOwnEmpId(emp->emp_id)) return;
    if (!emp->permission->canSendMsg() || emp->permission->isHidden()) {
      contacts::PermissionUtil::showAlertWhenCanNotSendMsg(*emp);
      return;
    }
    bool status = false;
    if (!emp->isSelected) {
      if (needShowAlert()) return;
      // The limit covers locked and chosen people together. With a limit of 100 and 97 locked,
      // room is 3: a fourth person gives 4 > 3 and is refused. Taking somebody out skips these
      // tests, so it also works when the choice is full.
      const int room = maxGroupNum_ - static_cast<int>(oldEmpIdArray_.size());
      if (chosenCountAfterAdding(*emp) > room) {
        showGroupNumExceedAlert();
        return;
      }
      status = true;
    }
    selectByEmployee(emp->emp_id, status, emp);
    reloadShownTable();
    bottomScrollviewShow();
    refreshSelectBtn();
    return;
  }
  if (!row.conv) return;
  // A group is an end point in two modes: it is opened as a chat or announced as the place to
  // forward to. In the others it is one more level whose members can be chosen.
  if (typeTag == kModeNewChat) {
    openConversation(*row.conv);
    return;
  }
  if (typeTag == kModeForward) {
    if (auto* nav = navigationController()) nav->popViewController(true);
    platform::NotificationCenter::defaultCenter().post(kForwardToExistGroup, platform::Value::object(row.conv));
    return;
  }
  extendDept(row.conv);
}

void NewChooseMemberViewController::clickOnInfoButton(std::size_t row) {
  if (row >= itemArray_.size() || !itemArray_[row].emp) return;
  isDetailAction_ = true;
  contacts::NewOrgViewController::openUserInfoById(pickerIdText(itemArray_[row].emp->emp_id), *this);
}

// ---- Choosing ------------------------------------------------------------------------

bool NewChooseMemberViewController::singleSelectApplies() const { return isSingleSelect && rules_.honoursSingleSelect; }

// Foretells the size of the choice before anything is written. Somebody already in it changes
// nothing. With single selection, the user and one colleague chosen, picking another colleague
// gives 2 and not 3, because the first colleague will be replaced.
int NewChooseMemberViewController::chosenCountAfterAdding(const store::Emp& emp) const {
  if (getEmpInSelectArrayByEmptId(emp.emp_id)) return static_cast<int>(nowSelectedEmpArray_.size());
  if (singleSelectApplies()) {
    // The new person replaces the others; the user stays where the mode put him.
    int kept = 0;
    for (const auto& e : nowSelectedEmpArray_) kept += contacts::isOwnEmpId(e->emp_id) ? 1 : 0;
    return kept + 1;
  }
  return static_cast<int>(nowSelectedEmpArray_.size()) + 1;
}

// The test for people who enter without a tap of their own: the caller's list, the invited ones
// and select all. It applies the conditions of a tap but shows no alert, so those who fail are
// simply left out.
bool NewChooseMemberViewController::mayEnterChoice(const store::Emp& emp) const {
  if (mOldEmpDic_.contains(pickerIdText(emp.emp_id))) return false;
  if (contacts::isOwnEmpId(emp.emp_id)) return false;
  return emp.permission->canSendMsg() && !emp.permission->isHidden();
}

void NewChooseMemberViewController::selectByEmployee(std::int32_t empId, bool status,
                                                     const std::shared_ptr<store::Emp>& tapped) {
  // One person can have several records in memory, and each of them has to carry the mark, or the
  // same person would look ticked in one place and free in another.
  auto records = connection::conn::getConn().getEmpByEmpId(empId);
  // A list's own record (frequent contacts, a group's members) shows the mark too.
  if (tapped && tapped->emp_id == empId && std::find(records.begin(), records.end(), tapped) == records.end()) {
    records.push_back(tapped);
  }
  // Marking several records still gives one entry in the choice: the first adds the person, and
  // the later ones are found by id in updateNowSelectedEmp.
  for (const auto& record : records) {
    record->isSelected = status;
    updateNowSelectedEmp(record);
  }
}

void NewChooseMemberViewController::updateNowSelectedEmp(const std::shared_ptr<store::Emp>& emp) {
  if (!emp) return;
  // The record's own mark says what to do, so it must be written before this method is called.
  // Removal goes by id, which lets any record of the person take the entry out.
  if (!emp->isSelected) {
    std::erase_if(nowSelectedEmpArray_, [&](const auto& e) { return sameEmpId(e, emp->emp_id); });
    return;
  }
  if (getEmpInSelectArrayByEmptId(emp->emp_id)) return;
  if (isEmpInOldEmpIdArray(*emp)) return;
  if (singleSelectApplies()) {
    std::vector<std::shared_ptr<store::Emp>> kept;
    for (const auto& chosen : nowSelectedEmpArray_) {
      // The user stays where the mode put him first.
      if (contacts::isOwnEmpId(chosen->emp_id)) {
        kept.push_back(chosen);
        continue;
      }
      for (const auto& record : connection::conn::getConn().getEmpByEmpId(chosen->emp_id)) record->isSelected = false;
      chosen->isSelected = false;
    }
    // The rows on screen may be records other than the shared ones cleared above, so they are
    // cleared by id too. Without this the person just replaced would keep a tick in the visible
    // list.
    for (auto& row : itemArray_) {
      if (row.emp && row.emp->emp_id != emp->emp_id && !contacts::isOwnEmpId(row.emp->emp_id)) {
        row.emp->isSelected = false;
      }
    }
    foundation::LogUtil::debug(platform::format("%s 是单选，需要先删除原来的", {"updateNowSelectedEmp"}));
    nowSelectedEmpArray_ = std::move(kept);
  }
  nowSelectedEmpArray_.push_back(emp);
}

// Null means not chosen. The level builders also use the result to copy the mark onto a list's own
// record of the same person.
std::shared_ptr<store::Emp> NewChooseMemberViewController::getEmpInSelectArrayByEmptId(std::int32_t empId) const {
  for (const auto& e : nowSelectedEmpArray_) {
    if (sameEmpId(e, empId)) return e;
  }
  return nullptr;
}

bool NewChooseMemberViewController::isEmpInOldEmpIdArray(const store::Emp& emp) const {
  return std::any_of(oldEmpIdArray_.begin(), oldEmpIdArray_.end(),
                     [&](const auto& old) { return sameEmpId(old, emp.emp_id); });
}

std::shared_ptr<ui::AlertView> NewChooseMemberViewController::showGroupNumExceedAlert() {
  const char* key = typeTag == kModeCommonContacts ? "specialChoose_max_common_contacts" : "specialChoose_max_members";
  return foundation::UserTipsUtil::showAlert(platform::format(getLocalizableString(key), {maxGroupNum_}));
}

// Only tells whether the locked people alone are more than the limit, and shows the alert if so.
// At exactly 50 of 50 it lets the caller go on; the room there is then 0 and the caller's own
// count refuses the next person.
bool NewChooseMemberViewController::needShowAlert() {
  if (static_cast<int>(oldEmpIdArray_.size()) <= maxGroupNum_) return false;
  showGroupNumExceedAlert();
  return true;
}

// Says how many people select all would add. Somebody listed twice in a level is counted once, so
// the unmarked ids 7, 7 and 9 give 2, matching the single entry per person in the choice.
int NewChooseMemberViewController::getCurrentDesSelectedEmpCount() const {
  std::vector<std::int32_t> counted;
  for (const auto& row : itemArray_) {
    if (!row.emp || row.emp->isSelected || !mayEnterChoice(*row.emp)) continue;
    if (std::find(counted.begin(), counted.end(), row.emp->emp_id) == counted.end()) counted.push_back(row.emp->emp_id);
  }
  return static_cast<int>(counted.size());
}

void NewChooseMemberViewController::setCurrentEmpSelected(bool selected) {
  // Copies: choosing writes the level's records.
  const std::vector<contacts::OrgLevelRow> rows = itemArray_;
  for (const auto& row : rows) {
    // The user is passed over in both directions, so clearing a level does not remove him from a
    // choice the mode put him in. The permission test below applies only when selecting; clearing
    // takes the mark from everyone else.
    if (!row.emp || contacts::isOwnEmpId(row.emp->emp_id)) continue;
    // Nobody enters the choice in bulk who could not enter it by a tap.
    if (selected && !mayEnterChoice(*row.emp)) continue;
    selectByEmployee(row.emp->emp_id, selected, row.emp);
  }
}

bool NewChooseMemberViewController::isCurrentEmpsSelected() const {
  // At the root itemArray_ may still hold the level shown before, and its marks say nothing about
  // the root.
  if (displayRootOrg()) return false;
  bool any = false;
  for (const auto& row : itemArray_) {
    // People who cannot be chosen do not count either way. Five people of whom two are locked and
    // three are marked give true; a level with only locked people leaves any at false, so the
    // button does not offer to clear it.
    if (!row.emp || !mayEnterChoice(*row.emp)) continue;
    if (!row.emp->isSelected) return false;
    any = true;
  }
  return any;
}

void NewChooseMemberViewController::refreshSelectBtn() {
  // Worked out from the rows each time and not toggled, so ticking the last open person by hand
  // also turns the button to its deselect form.
  isSelectAll_ = isCurrentEmpsSelected();
  if (!rightBtn_) return;
  const bool vesk = UIAdapterUtil::isVESKApp();
  if (isSelectAll_) {
    if (vesk) {
      rightBtn_->setTitle(foundation::StringUtil::getAppLocalizableString("un_select_all"));
    } else {
      rightBtn_->setBackgroundImage(foundation::StringUtil::getImageByResName("deselectallBtn.png"));
    }
  } else if (vesk) {
    rightBtn_->setTitle(foundation::StringUtil::getAppLocalizableString("select_all"));
  } else {
    rightBtn_->setBackgroundImage(foundation::StringUtil::getImageByResName("selectallBtn.png"));
  }
  rightBtn_->setHidden(deptEmpCount_ == 0 || displayRootOrg());
}

void NewChooseMemberViewController::selectAllBtnPressed() {
  if (isSelectAll_) {
    isSelectAll_ = false;
    setCurrentEmpSelected(false);
  } else {
    if (needShowAlert()) return;
    const int room = maxGroupNum_ - static_cast<int>(oldEmpIdArray_.size());
    // All or nothing: when the whole level does not fit, nobody is added. With a limit of 100, 60
    // locked, 30 chosen and 15 more in the level, 45 > 40 brings the alert and leaves the choice
    // at 30.
    if (static_cast<int>(nowSelectedEmpArray_.size()) + getCurrentDesSelectedEmpCount() > room) {
      showGroupNumExceedAlert();
      return;
    }
    isSelectAll_ = true;
    setCurrentEmpSelected(true);
  }
  if (table_) table_->reloadData();
  bottomScrollviewShow();
  refreshSelectBtn();
}

void NewChooseMemberViewController::selectAction(std::size_t row) {
  if (row >= itemArray_.size() || !itemArray_[row].dept) return;
  const auto& dept = itemArray_[row].dept;
  // The row's record is switched first and selectByDept then carries the new state to the shared
  // department, so both agree before the table is drawn again.
  dept->isChecked = !dept->isChecked;
  selectByDept(dept->dept_id, dept->isChecked);
  if (addButton_) addButton_->setEnabled(true);
  if (table_) table_->reloadData();
}

void NewChooseMemberViewController::selectByDept(std::int32_t deptId, bool status) {
  if (auto shared = connection::conn::getConn().getDeptInMemoryByDeptId(deptId)) shared->isChecked = status;
  const std::string id = pickerIdText(deptId);
  // Removing the id before adding it keeps the list free of duplicates whatever the earlier state
  // was. Ticking 5 while the list is 5, 8 gives 8, 5.
  std::erase(selectedDepts_, id);
  if (status) selectedDepts_.push_back(id);
}

// Takes the marks off the shared records only. nowSelectedEmpArray_ and selectedDepts_ keep their
// entries, so a caller whose screen lives on has to empty them as startChoiceAfresh does.
void NewChooseMemberViewController::clearAllMarks() {
  auto& c = connection::conn::getConn();
  c.setAllEmpNotSelect();
  c.setAllDeptsNotSelect();
}

void NewChooseMemberViewController::iconbuttonAction(std::size_t index) {
  // The index is the person's place at the time the bar was last built. It fits only because the
  // bar is rebuilt after each change of the choice.
  if (index >= nowSelectedEmpArray_.size()) return;
  // A copy of the handle and not a reference: selectByEmployee erases this very entry from the
  // array while it still uses the record.
  const auto emp = nowSelectedEmpArray_[index];
  if (contacts::isOwnEmpId(emp->emp_id)) return;
  selectByEmployee(emp->emp_id, false, emp);
  for (auto& row : itemArray_) {
    if (row.emp && row.emp->emp_id == emp->emp_id) row.emp->isSelected = false;
  }
  if (table_) table_->reloadData();
  bottomScrollviewShow();
  refreshSelectBtn();
}

// ---- Closing ---------------------------------------------------------------------------

void NewChooseMemberViewController::backButtonPressed() {
  if (rules_.cancel == CancelClose::ShowBarThenPop) {
    closeWith(CancelClose::ShowBarThenPop);
    return;
  }
  // Asked only after the mode's own ShowBarThenPop, which therefore wins. The notification goes
  // out while the screen is still up and carries the screen itself.
  if (fromWhere == kFromMapScreen) {
    platform::NotificationCenter::defaultCenter().post(kDismissNotification, platform::Value::object(sharedAs<ui::ViewController>()));
    closeWith(CancelClose::Dismiss);
    return;
  }
  closeWith(rules_.cancel);
}

void NewChooseMemberViewController::closeWith(CancelClose how) {
  // The choice ends with the screen, whenever the screen itself is released.
  clearAllMarks();
  auto* nav = navigationController();
  if (how == CancelClose::ShowBarThenPop && nav) nav->setNavigationBarHidden(false, false);
  // A picker pushed onto its caller's stack (the shell's "open", the
  // launch-chat utility) leaves by a pop whatever the mode says; one at the
  // root of its own presented stack by dismissal.
  const bool pushed = nav && nav->viewControllers().size() > 1 && nav->topViewController() == this;
  if (pushed) {
    nav->popViewController(true);
    return;
  }
  // Also reached with ShowBarThenPop, when the picker is alone on its stack, is not on top, or has
  // no navigation controller. With the stack caller, picker it pops; with only the picker it is
  // dismissed.
  dismissViewController(true);
}

// Leaves by the same route as closeWith, but without animation and whatever the mode says, because
// the return to the conversation list asks for it and not the user.
void NewChooseMemberViewController::dismissSelf() {
  clearAllMarks();
  auto* nav = navigationController();
  if (nav && nav->viewControllers().size() > 1 && nav->topViewController() == this) {
    nav->popViewController(false);
    return;
  }
  dismissViewController(false);
}

// ---- Notifications -----------------------------------------------------------------

void NewChooseMemberViewController::refreshOrg(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  if (!payload || !isViewLoaded()) return;
  const int cmd = payload->cmdId();
  if (cmd == foundation::kOrgRefreshed) {
    // The rows are read again, but nowSelectedEmpArray_ is untouched; a level of people takes its
    // ticks from it by id, even if the refresh brought new records.
    getRootItem();
    if (table_) table_->reloadData();
  } else if (cmd == kPickerOrgNotLoadedWhenActive) {
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    connection::conn::getConn().setAllEmpNotSelect();
    getRootItem();
    if (table_) table_->reloadData();
  }
}

void NewChooseMemberViewController::empStatusChange() {
  if (displayRootOrg() || !table_) return;
  // back() needs an element, and it has one because getRootItem puts the root into an empty path.
  auto dept = contacts::orgPathDept(deptNavArray.back());
  if (dept && dept->dept_type == store::kDeptTypeReal) table_->reloadData();
}

// ---- Frame ------------------------------------------------------------------------------

void NewChooseMemberViewController::initSubView() {
  const double width = view()->bounds().width();
  const double screenHeight = ui::Screen::bounds().height();
  const double pageHeight =
      std::max(0.0, screenHeight - foundation::StringUtil::getStatusBarHeight() - 44 - kBottomBarHeight);
  // The Qemra build puts the tree on the first of two pages, the filter
  // pane on the second.
  ui::View* page = view().get();
  double searchWidth = width;
  if (UIAdapterUtil::isQemraApp()) {
    filterPane_ = std::make_shared<ChooseMemberFilterPane>(*this);
    filterPane_->install(*view(), ui::Rect(0, 0, width, pageHeight), store::uVarloUser::getDatabase()->isCanHundred());
    page = &filterPane_->treePage();
    searchWidth = filterPane_->searchBarWidth();
  }
  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, searchWidth, kSearchBarHeight));
  searchBar_->setDelegate(sharedAs<ui::SearchBarDelegate>());
  searchBar_->setPlaceholder(getLocalizableString("chats_search"));
  searchBar_->setAutoresizingMask(ui::kFlexibleWidth);
  UIAdapterUtil::removeBorderOfSearchBar(*searchBar_);
  page->addSubview(searchBar_);
  searchDisplay_ = ui::SearchDisplayController::create(searchBar_, *this);
  searchDisplay_->setDelegate(sharedAs<ui::SearchDisplayDelegate>());
  searchDisplay_->setSearchBarDelegate(sharedAs<ui::SearchBarDelegate>());
  searchDisplay_->setSearchResultsDataSource(sharedAs<ui::TableViewDataSource>());
  searchDisplay_->setSearchResultsDelegate(sharedAs<ui::TableViewDelegate>());
  UIAdapterUtil::setPropertyOfTableView(searchDisplay_->searchResultsTableView());
  searchResults_.clear();

  const double tableHeight =
      std::max(0.0, screenHeight - foundation::StringUtil::getStatusBarHeight() - 44 - kSearchBarHeight - kBottomBarHeight);
  table_ = std::make_shared<ui::TableView>(ui::Rect(0, kSearchBarHeight, width, tableHeight), ui::TableViewStyle::Plain);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  UIAdapterUtil::setPropertyOfTableView(*table_);
  table_->setBackgroundColor(ui::Color::clearColor());
  UIAdapterUtil::setExtraCellLineHidden(*table_);
  page->addSubview(table_);

  strip_.addLeftNavigationBar(*page, table_->frame());
  strip_.setButtonAction([this](std::size_t index) { jumpToLevel(index); });

  // Hangs on the screen's own view and not on page, so the choice stays in sight on both pages of
  // the Qemra build.
  addBottomBar();

  // Added to the page after the table and the strip, so it lies above them when the search shows
  // it.
  dimLayer_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  dimLayer_->setFrame(table_->frame());
  dimLayer_->setBackgroundColor(ui::Color::blackColor());
  dimLayer_->setAlpha(0.5);
  dimLayer_->setHidden(true);
  dimLayer_->addTarget(this, ui::kControlEventTouchUpInside,
                       [this](ui::Control&, ui::ControlEvent) { dismissKeybordByClickBackground(); });
  page->addSubview(dimLayer_);

  refreshNaviBar();
  table_->reloadData();
  // Restores the position of the level the picker opens at, which matters when the caller passed a
  // path in setDeptNavArray. Like in jumpToLevel it has to follow the reload.
  const std::size_t index = deptNavArray.empty() ? 0 : deptNavArray.size() - 1;
  if (index < contentOffSetYArray.size()) table_->setContentOffset(ui::Point{0, contentOffSetYArray[index]}, false);
}

void NewChooseMemberViewController::addBottomBar() {
  const double width = view()->bounds().width();
  // The same sum as the table's height plus the search bar, so the bar starts where the table
  // ends. Changing one formula means changing the other; layoutForWidth uses the table's lower
  // edge directly.
  const double y = ui::Screen::bounds().height() - foundation::StringUtil::getStatusBarHeight() - 44 - kBottomBarHeight;
  bottomNavibar_ = std::make_shared<ui::View>(ui::Rect(0, y, width, kBottomBarHeight));
  bottomNavibar_->setBackgroundColor(kPickerBarColor);
  auto line = std::make_shared<ui::View>(ui::Rect(0, 0, width, 1));
  line->setBackgroundColor(kPickerBarLineColor);
  line->setAutoresizingMask(ui::kFlexibleWidth);
  bottomNavibar_->addSubview(line);

  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  addButton_->setFrame(ui::Rect(width - 70, 22.5, kConfirmWidth, kConfirmHeight));
  addButton_->setCornerRadius(3);
  addButton_->setBackgroundColor(kPickerConfirmColor);
  addButton_->titleLabel().setFont(ui::Font::boldSystemFont(14));
  addButton_->setTitle(getLocalizableString("confirm"));
  // Stays off until bottomScrollviewShow finds somebody chosen or selectAction changes a tick.
  addButton_->setEnabled(false);
  addButton_->setAutoresizingMask(ui::kFlexibleLeftMargin);
  addButton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { addButtonPressed(); });
  bottomNavibar_->addSubview(addButton_);

  bottomScrollview_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, width - kConfirmWidth - 20, kBottomBarHeight));
  bottomScrollview_->setPagingEnabled(false);
  bottomScrollview_->setScrollsToTop(false);
  bottomScrollview_->setShowsHorizontalScrollIndicator(false);
  bottomNavibar_->addSubview(bottomScrollview_);
  view()->addSubview(bottomNavibar_);
}

void NewChooseMemberViewController::layoutForWidth() {
  const double width = view()->bounds().width();
  if (table_) {
    // Only the width follows the view. The table keeps its top and height, and the strip, the dim
    // layer and the bottom bar are fitted to this one frame so that they stay aligned.
    ui::Rect f = table_->frame();
    f.size.width = width;
    table_->setFrame(f);
    strip_.fitToTableHeight(f.height());
    if (dimLayer_) dimLayer_->setFrame(f);
    if (bottomNavibar_) bottomNavibar_->setFrame(ui::Rect(0, f.maxY(), width, kBottomBarHeight));
  }
  if (searchBar_) searchBar_->setFrame(ui::Rect(0, 0, width, kSearchBarHeight));
  if (addButton_) addButton_->setFrame(ui::Rect(width - 70, 22.5, kConfirmWidth, kConfirmHeight));
  if (bottomScrollview_) bottomScrollview_->setFrame(ui::Rect(0, 0, width - kConfirmWidth - 20, kBottomBarHeight));
}

// Rebuilds the whole row from nowSelectedEmpArray_. It has to run after each change of the choice,
// because every icon remembers its index; an old row would remove the wrong person on a tap.
void NewChooseMemberViewController::bottomScrollviewShow() {
  if (!bottomScrollview_ || !addButton_) return;
  // Walks a copy of the list, since removing a view changes the list of subviews it came from.
  for (auto sub : std::vector<std::shared_ptr<ui::View>>(bottomScrollview_->subviews())) sub->removeFromSuperview();
  const std::vector<std::shared_ptr<store::Emp>> chosen = nowSelectedEmpArray_;
  const bool vesk = UIAdapterUtil::isVESKApp();
  if (!chosen.empty()) {
    addButton_->setEnabled(true);
    // The number is the size of the whole choice, so it includes the user where the mode put him
    // first.
    addButton_->setTitle(platform::format("%@(%d)", {getLocalizableString("confirm"), static_cast<int>(chosen.size())}));
    double size = 12;
    if (vesk) {
      size = 14;
    } else if (chosen.size() > kPickerSmallTitleAbove) {
      size = 9;
    }
    addButton_->titleLabel().setFont(ui::Font::boldSystemFont(size));
  } else {
    // With nobody chosen the button depends on ticked departments, and only in the mode that ticks
    // them.
    addButton_->setEnabled(rules_.ticksDepartments && !selectedDepts_.empty());
    addButton_->setTitle(getLocalizableString("confirm"));
    addButton_->titleLabel().setFont(ui::Font::boldSystemFont(12));
  }
  const ui::Size logo = foundation::UserDisplayUtil::getDefaultUserLogoSize();
  const double logoHeight = 40;
  // Scales the logo to a height of 40 and keeps its proportions: 60 by 80 becomes 30 by 40. A
  // default size without height falls back to a square, which avoids a division by zero.
  const double logoWidth = logo.height > 0 ? logo.width * logoHeight / logo.height : logoHeight;
  const double itemWidth = logoWidth + (vesk ? 20 : 10);
  const double rowHeight = bottomScrollview_->frame().height();
  for (std::size_t j = 0; j < chosen.size(); ++j) {
    const auto& emp = chosen[j];
    auto item = std::make_shared<ui::View>(ui::Rect(itemWidth * static_cast<double>(j), 0, itemWidth, rowHeight));
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    // 60 is the logo's 40 and the name's 20 below it, so the pair is centred in the row as one
    // block.
    button->setFrame(ui::Rect(5, (rowHeight - 60) / 2, logoWidth, logoHeight));
    button->setTag(static_cast<int>(j));
    button->setImage(foundation::ImageUtil::getOnlineEmpLogo(settings::logoPersonOf(*emp)));
    UIAdapterUtil::setCornerPropertyOfView(*button);
    button->addTarget(this, ui::kControlEventTouchUpInside,
                      [this, j](ui::Control&, ui::ControlEvent) { iconbuttonAction(j); });
    item->addSubview(button);
    auto name = std::make_shared<ui::Label>();
    name->setFrame(ui::Rect(2, button->frame().maxY(), logoWidth + 6, 20));
    name->setText(emp->emp_name().value_or(""));
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setFont(ui::Font::boldSystemFont(12));
    name->setTextColor(vesk ? ui::Color::grey(0.4) : ui::Color::blackColor());
    item->addSubview(name);
    bottomScrollview_->addSubview(item);
  }
  // With places 50 wide and a row of 250, eight people give 400 and an offset of 150. Two give 100
  // and an offset of -150, which pushes the icons to the right instead of leaving them at the left
  // edge. viewWillAppear sets the kept offset again.
  const double contentWidth = itemWidth * static_cast<double>(chosen.size());
  bottomScrollview_->setContentSize(ui::Size{contentWidth, rowHeight});
  // The newest person ends at the row's right edge, next to the button.
  bottomOffset_ = contentWidth - bottomScrollview_->frame().width();
  bottomScrollview_->setContentOffset(ui::Point{bottomOffset_, 0}, false);
}

void NewChooseMemberViewController::reloadShownTable() {
  if (table_) table_->reloadData();
}

// ---- Tree table ---------------------------------------------------------------------------

std::size_t NewChooseMemberViewController::numberOfSections(ui::TableView& table) {
  // The tree and the search results share this data source and delegate, so each callback has to
  // tell the tables apart before it reads rows; an index of one list means nothing in the other.
  if (isSearchTable(table)) return 1;
  return displayRootOrg() ? orgItemArray_.size() : 1;
}

std::size_t NewChooseMemberViewController::numberOfRows(ui::TableView& table, std::size_t section) {
  if (isSearchTable(table)) return searchResults_.size();
  if (displayRootOrg()) return section < orgItemArray_.size() ? orgItemArray_[section].size() : 0;
  return itemArray_.size();
}

double NewChooseMemberViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (isSearchTable(table)) {
    return indexPath.row < searchResults_.size() && searchResults_[indexPath.row].dept ? kDeptRowHeight
                                                                                       : kPersonRowHeight;
  }
  if (displayRootOrg()) return kRootRowHeight;
  if (indexPath.row < itemArray_.size() && itemArray_[indexPath.row].dept) return kDeptRowHeight;
  return kPersonRowHeight;
}

std::optional<double> NewChooseMemberViewController::heightForHeader(ui::TableView& table, std::size_t section) {
  // The first root section and empty ones get no header. For the rest the section's first item
  // gives the height, and 20 stands in when it gives none.
  if (isSearchTable(table) || !displayRootOrg() || section == 0 || section >= orgItemArray_.size() || orgItemArray_[section].empty()) return 0.0;
  const double h = orgItemArray_[section].front().headerHight;
  return h > 0 ? h : 20.0;
}

std::shared_ptr<ui::View> NewChooseMemberViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  // Must stay the same test as in heightForHeader, so that a section without height gets no view
  // and front() is not called on an empty section.
  if (isSearchTable(table) || !displayRootOrg() || section == 0 || section >= orgItemArray_.size() || orgItemArray_[section].empty()) {
    return nullptr;
  }
  return orgItemArray_[section].front().headerView;
}

void NewChooseMemberViewController::willDisplayCell(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath) {
  if (!isSearchTable(table)) cell.setBackgroundColor(ui::Color::whiteColor());
}

std::shared_ptr<ui::TableViewCell> NewChooseMemberViewController::cellForRow(ui::TableView& table,
                                                                             ui::IndexPath indexPath) {
  if (isSearchTable(table)) return searchCellForRow(table, indexPath.row);
  if (displayRootOrg()) {
    // Root entries can be opened but not ticked. Their cells are made anew and not taken from the
    // department cells, so the hidden button does not carry over to those.
    auto cell = std::make_shared<contacts::NewDeptSelectCell>("");
    cell->selectButton().setHidden(true);
    if (const auto* item = getItemByIndexPath(indexPath)) {
      if (auto dept = contacts::NewOrgViewController::deptOfItem(*item)) cell->configCell(*dept, false);
    }
    return cell;
  }
  if (indexPath.row >= itemArray_.size()) return std::make_shared<ui::TableViewCell>();
  const contacts::OrgLevelRow& row = itemArray_[indexPath.row];
  if (row.dept) {
    auto cell = std::dynamic_pointer_cast<contacts::NewDeptSelectCell>(table.dequeueReusableCell(kDeptCellId));
    if (!cell) {
      cell = std::make_shared<contacts::NewDeptSelectCell>(kDeptCellId);
      // The button holds this handler and the cell holds the button, so a strong handle here would
      // keep the cell alive for ever.
      std::weak_ptr<contacts::NewDeptSelectCell> weakCell = cell;
      cell->selectButton().addTarget(this, ui::kControlEventTouchUpInside,
                                     [this, weakCell](ui::Control&, ui::ControlEvent) {
                                       auto c = weakCell.lock();
                                       if (!c) return;
                                       selectAction(static_cast<std::size_t>(
                                           platform::intValueOf(c->selectButton().titleLabel().text())));
                                     });
    }
    // The hidden title carries the row number. The handler is attached once, when the cell is
    // made, while a reused cell moves to other rows, so the row is read from here at the time of
    // the tap.
    cell->selectButton().setTitle(std::to_string(indexPath.row));
    cell->selectButton().titleLabel().setHidden(true);
    // A department directly under the root, with parent 0, can be opened but not ticked.
    cell->selectButton().setHidden(!(rules_.ticksDepartments && row.dept->dept_parent != 0));
    cell->configCell(*row.dept, false);
    return cell;
  }
  if (row.emp) {
    auto cell = std::dynamic_pointer_cast<contacts::NewEmpSelectCell>(table.dequeueReusableCell(kEmpCellId));
    if (!cell) {
      cell = std::make_shared<contacts::NewEmpSelectCell>(kEmpCellId);
      std::weak_ptr<contacts::NewEmpSelectCell> weakCell = cell;
      cell->infoView().addTarget(this, ui::kControlEventTouchUpInside,
                                 [this, weakCell](ui::Control&, ui::ControlEvent) {
                                   if (auto c = weakCell.lock()) clickOnInfoButton(static_cast<std::size_t>(c->infoView().tag()));
                                 });
    }
    // The same two conditions under which processTableViewDidSelect ignores a tap, so a row
    // without a tick button is one that does not react. It is set in both directions because a
    // reused cell may come from a locked row.
    const bool locked = mOldEmpDic_.contains(pickerIdText(row.emp->emp_id)) || contacts::isOwnEmpId(row.emp->emp_id);
    cell->selectButton().setHidden(locked);
    // Does for the info button what the hidden title does for departments: it gives the handler
    // the current row of a reused cell.
    cell->infoView().setTag(static_cast<int>(indexPath.row));
    cell->configureCell(*row.emp);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<contacts::NewGroupCell>(table.dequeueReusableCell(kGroupCellId));
  if (!cell) cell = std::make_shared<contacts::NewGroupCell>(kGroupCellId);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  if (row.conv) cell->configCell(*row.conv);
  ui::Rect logo = cell->logoView().frame();
  logo.origin.y = 6;
  cell->logoView().setFrame(logo);
  ui::Point centre = cell->nameLabel().center();
  centre.y = 30;
  cell->nameLabel().setCenter(centre);
  return cell;
}

void NewChooseMemberViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (isSearchTable(table)) {
    didSelectSearchRow(table, indexPath);
    return;
  }
  const std::size_t index = deptNavArray.empty() ? 0 : deptNavArray.size() - 1;
  if (contentOffSetYArray.size() <= index) contentOffSetYArray.resize(index + 1, 0.0);
  // Stored under the current level before the path grows, so that jumpToLevel can return to it.
  // From the third level it goes to index 2.
  contentOffSetYArray[index] = table.contentOffset().y;
  if (searchBar_) searchBar_->resignFirstResponder();
  table.deselectRow(indexPath, true);
  if (displayRootOrg()) {
    const auto* item = getItemByIndexPath(indexPath);
    if (!item) return;
    if (auto dept = contacts::NewOrgViewController::deptOfItem(*item)) {
      // Wrapped as a department row so that a root entry takes the same way down as any other
      // department. An item that stands for no department does nothing.
      processTableViewDidSelect(contacts::OrgLevelRow{nullptr, dept, nullptr});
    }
    return;
  }
  if (indexPath.row >= itemArray_.size()) return;
  processTableViewDidSelect(itemArray_[indexPath.row]);
}

void NewChooseMemberViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
  dismissKeybordByClickBackground();
}

// ---- Search bar -------------------------------------------------------------------------

void NewChooseMemberViewController::dismissKeybordByClickBackground() {
  // Both a tap on the dim layer and the end of a drag lead here. The keyboard and the layer go
  // together; a layer left behind would keep covering the table.
  if (searchBar_) searchBar_->resignFirstResponder();
  if (dimLayer_) dimLayer_->setHidden(true);
}

}  // namespace members
