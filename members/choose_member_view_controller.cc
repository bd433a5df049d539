/*
 * Shows the organisation as a tree that opens in place, lets the user tick people or whole
 * departments, and hands the chosen people to a new chat, an existing chat or the calling screen.
 * viewWillAppear rebuilds the state each time, so the mode and the caller's members must be set
 * before the screen appears. itemArray_ holds the rows shown, tree or search result;
 * oldEmpIdArray_ holds those who are members already, and nowSelectedEmpArray_ the new choice.
 * Ticks go through togglePerson or toggleDept, which check rights and the size limit, then choose,
 * and then redraw the table and the bottom strip. addButtonPressed picks the way to confirm by
 * typeTag.
 */
#include "members/choose_member_view_controller.h"

#include <algorithm>
#include <cmath>

#include "chat/chat_message_view_controller.h"
#include "chat/chat_screen_state.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/advanced_search_view_controller.h"
#include "contacts/permission_util.h"
#include "contacts/person_info_view_controller.h"
#include "contacts/select_cells.h"
#include "foundation/char_class.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "members/chosen_members_view_controller.h"
#include "members/create_group_util.h"
#include "members/new_choose_member_view_controller.h"
#include "members/special_choose_member_confirm.h"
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
#include "store/uvarlo_dao.h"

namespace members {

namespace {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;

// ORG_NOTIFICATION's cmdId when the application became active while the
// first organisation download is still pending.
constexpr int kOlderPickerOrgNotLoadedWhenActive = 29;
constexpr char kOlderPickerMultiTitle[] = "多人会话";

void olderPickerLog(const std::string& text) { foundation::LogUtil::debug("chooseMemberViewController " + text); }

ui::Label* olderPickerCountLabel(ui::TableViewCell& cell) {
  // Null when the cell has no label with that tag, so callers test the result.
  return dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(chooseMemberViewController::kCountLabelTag));
}

}  // namespace

chooseMemberViewController::chooseMemberViewController() { setHidesBottomBarWhenPushed(true); }

chooseMemberViewController::~chooseMemberViewController() {
  // The observers are registered under this address, which must not stay in the center once the
  // object is gone.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

unsigned chooseMemberViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskPortrait; }

void chooseMemberViewController::setCallerMembers(std::vector<std::shared_ptr<store::Emp>> members) {
  callerMembers_ = std::move(members);
  // A flag of its own, because an empty list is a valid answer: it means "no members yet" and
  // stops viewWillAppear from asking the calling screen instead.
  hasCallerMembers_ = true;
}

platform::Status chooseMemberViewController::setOpenArguments(const platform::Dictionary& arguments) {
  // Stops at the first bad argument; those handled before it stay set.
  for (const auto& [key, value] : arguments) {
    if (key == "typeTag") {
      typeTag = platform::intValueOf(value.stringValue());
    } else if (key == "members") {
      std::vector<std::shared_ptr<store::Emp>> members;
      const std::string list = value.stringValue();
      // Blanks and empty pieces are passed over, so "12, 15,," gives the ids 12 and 15. One id
      // that is not stored refuses the whole list, and setCallerMembers is not reached.
      for (std::string_view id : foundation::StringUtil::splitBy(list, ",")) {
        const std::string trimmed = foundation::StringUtil::trimString(id);
        if (trimmed.empty()) continue;
        auto emp = store::uVarloDAO::getDatabase().getEmpInfo(trimmed);
        if (!emp) return platform::Status::invalidArgument("no employee " + trimmed + " is stored");
        members.push_back(std::move(emp));
      }
      setCallerMembers(std::move(members));
    } else if (key == "delegete") {
      if (value.stringValue() != "shown") {
        return platform::Status::invalidArgument("delegete=shown (the screen the picker covers)");
      }
      // The screen is kept whatever its type, since chat details are recognised later by a cast of
      // delegeteScreen. delegete is set just for a screen that can take the chosen people itself.
      delegeteScreen = SpecialConfirm::shownScreen();
      if (!delegeteScreen) return platform::Status::invalidArgument("delegete=shown: no screen is shown");
      if (auto caller = std::dynamic_pointer_cast<MemberPickerCaller>(delegeteScreen)) delegete = caller;
    } else {
      return platform::Status::invalidArgument("unknown argument " + key + " (typeTag, members, delegete)");
    }
  }
  return platform::Status();
}

// ---- Screen --------------------------------------------------------------------------------

void chooseMemberViewController::viewDidLoad() {
  // The views are built once here, and their contents are filled in by viewWillAppear. The order
  // of the bottom bar's parts matters little, but bottomScrollviewShow needs both the strip and
  // the button to exist.
  setTitle("选择联系人");
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  leftButton_ = UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "取消", [this] { backButtonPressed(); });
  if (leftButton_) {
    leftButton_->setFrame(ui::Rect(5, 7.5, 50, 30));
    leftButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("Return_botton.png"));
    leftButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("Return_Click_botton.png"),
                                    ui::kControlStateHighlighted);
    leftButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("Return_Click_botton.png"),
                                    ui::kControlStateDisabled);
    leftButton_->titleLabel().setFont(ui::Font::boldSystemFont(14));
  }

  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, kWidth, kSearchBarHeight));
  searchBar_->setDelegate(sharedAs<ui::SearchBarDelegate>());
  searchBar_->setPlaceholder("输入姓名,拼音,工号进行查询");
  searchBar_->setBarTintColor(ui::Color::rgb255(210, 215, 220));
  searchBar_->setReturnKeyType(ui::ReturnKeyType::Done);
  view()->addSubview(searchBar_);

  const ui::Size pixels = ui::Screen::pixelSize();
  // A screen of 640 by 1136 pixels gets the taller table; other sizes use the standard height.
  const double height = pixels.width == 640 && pixels.height == 1136 ? kTallTableHeight : kTableHeight;
  table_ = std::make_shared<ui::TableView>(ui::Rect(0, kSearchBarHeight, kWidth, height), ui::TableViewStyle::Plain);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(table_);

  // From system version 7 on the content reaches under the status bar: 20 more.
  double y = std::floor(view()->bounds().height() - 44 - 44) - 20;
  // A content area that starts under the navigation bar ends the bar at its
  // bottom, as on the phone.
  y = std::min(y, view()->bounds().height() - kBottomBarHeight);
  // For a view 568 high the first formula gives 480 - 20 = 460. The smaller of that and 568 -
  // kBottomBarHeight is used, so the bar does not run past the bottom of a lower view.
  bottomBar_ = std::make_shared<ui::View>(ui::Rect(0, y, kWidth, kBottomBarHeight));
  bottomBar_->setBackgroundColor(ui::Color::rgb255(246, 246, 246));
  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  addButton_->setFrame(ui::Rect(260, 7.5, 50, 30));
  addButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("Button_exit_ico.png"));
  addButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("Button_exit_click_ico.png"),
                                 ui::kControlStateHighlighted);
  addButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("Button_exit_click_ico.png"),
                                 ui::kControlStateDisabled);
  addButton_->setTitle("确定");
  addButton_->titleLabel().setFont(ui::Font::boldSystemFont(14));
  // Nothing is chosen yet; bottomScrollviewShow enables the button as soon as someone is.
  addButton_->setEnabled(false);
  addButton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { addButtonPressed(); });
  bottomBar_->addSubview(addButton_);
  // The strip takes the 260 points to the left of the button, which starts at x 260.
  bottomScrollview_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 260, kBottomBarHeight));
  bottomScrollview_->setPagingEnabled(false);
  bottomScrollview_->setShowsHorizontalScrollIndicator(true);
  bottomScrollview_->setShowsVerticalScrollIndicator(true);
  bottomScrollview_->setScrollsToTop(false);
  bottomBar_->addSubview(bottomScrollview_);
  view()->addSubview(bottomBar_);

  auto& center = platform::NotificationCenter::defaultCenter();
  // weak_from_this gives an empty pointer until a shared_ptr owns the object, so this cannot move
  // to the constructor. The handlers use the weak pointer to make sure the picker is alive before
  // they touch it.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  center.addObserver(this, foundation::ORG_NOTIFICATION, {}, [this, weak](const platform::Notification& n) {
    if (weak.lock()) refreshOrg(n);
  });
  center.addObserver(this, contacts::BACK_TO_CONV_LIST_NOTIFICATION, {}, [this, weak](const platform::Notification&) {
    if (weak.lock()) dismissSelf();
  });
}

// Also runs when the user comes back from a chat that confirmChat pushed, so the earlier choice is
// gone by then. The old members and the limit must be set before any tick is handled, as isOld and
// wouldPassLimit read them.
void chooseMemberViewController::viewWillAppear(bool) {
  UIAdapterUtil::hideTabBar(*this);
  // Every appearance starts the choice afresh.
  oldEmpIdArray_.clear();
  nowSelectedEmpArray_.clear();
  checkedDepts_.clear();
  auto& c = connection::conn::getConn();
  // The first source that applies wins. A new chat counts the current user alone as an old member;
  // otherwise come the list given by setCallerMembers, the caller's own list, and last the members
  // of the chat details screen. With none of these, nobody is old.
  if (typeTag == kModeNewChat) {
    if (auto user = c.curUser()) oldEmpIdArray_.push_back(std::make_shared<store::Emp>(*user));
  } else if (hasCallerMembers_) {
    oldEmpIdArray_ = callerMembers_;
  } else if (auto caller = delegete.lock()) {
    oldEmpIdArray_ = caller->dataArray();
  } else if (auto details = std::dynamic_pointer_cast<chat::chatMessageViewController>(delegeteScreen)) {
    oldEmpIdArray_ = details->dataArray;
  }
  maxGroupNum_ = kMaxGroupNum;
  // The tick flags live in records shared through the connection, so ticks from an earlier use of
  // the picker would still be set. They are cleared before the rows are fetched and drawn.
  c.setAllEmpNotSelect();
  c.setAllDeptsNotSelect();
  isSearch_ = false;
  getRootItem();
  reload();
  bottomScrollviewShow();
}

void chooseMemberViewController::viewWillDisappear(bool) {
  if (searchBar_) {
    // Just the field and the keyboard are reset here; the rows go back to the tree at the next
    // viewWillAppear.
    searchBar_->setText("");
    searchBar_->resignFirstResponder();
  }
}

// Replaces the whole list with the top level, so departments that were open are closed and search
// results are gone.
void chooseMemberViewController::getRootItem() { itemArray_.assign(contacts::orgTopLevelRows()); }

void chooseMemberViewController::reload() {
  if (table_) table_->reloadData();
}

void chooseMemberViewController::refreshOrg(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  // Other organisation notifications are ignored, so the tree does not fold up under the user's
  // finger for them.
  if (!payload || payload->cmdId() != kOlderPickerOrgNotLoadedWhenActive) return;
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  // Clears the flags in the shared records but not nowSelectedEmpArray_. The people chosen so far
  // stay chosen, and their boxes come back ticked because cellForRow asks isChosen.
  connection::conn::getConn().setAllEmpNotSelect();
  isSearch_ = false;
  getRootItem();
  reload();
}

// ---- Who may be chosen ---------------------------------------------------------------------

bool chooseMemberViewController::isOld(std::int32_t empId) const {
  // Compares ids, not pointers: the same person can be present as several objects, from the
  // directory and from the store.
  return std::any_of(oldEmpIdArray_.begin(), oldEmpIdArray_.end(), [empId](const auto& e) { return e && e->emp_id == empId; });
}

bool chooseMemberViewController::isChosen(std::int32_t empId) const {
  // This list, not a record's isSelected flag, decides how a person's box is drawn and who is
  // confirmed.
  return std::any_of(nowSelectedEmpArray_.begin(), nowSelectedEmpArray_.end(),
                     [empId](const auto& e) { return e && e->emp_id == empId; });
}

bool chooseMemberViewController::mayChoose(const store::Emp& emp) {
  // Both rights are needed, to chat and to open the card.
  if (!contacts::PermissionUtil::mayOpenChat(emp) || !contacts::PermissionUtil::mayOpenCard(emp)) return false;
  // Store copies carry no rights: the directory's records of the person do.
  for (const auto& record : connection::conn::getConn().getEmpByEmpId(emp.emp_id)) {
    if (!contacts::PermissionUtil::mayOpenChat(*record) || !contacts::PermissionUtil::mayOpenCard(*record)) return false;
  }
  return true;
}

bool chooseMemberViewController::wouldPassLimit(std::size_t adding) const {
  // Example: with a limit of 50 and 48 old members there is room for 2. With one person chosen,
  // adding 1 makes 2 and passes; adding 2 makes 3 and is refused. More old members than the limit
  // give room 0, where the bare cast of a negative number would give an enormous one.
  const std::size_t room = static_cast<std::size_t>(std::max(0, maxGroupNum_ - static_cast<int>(oldEmpIdArray_.size())));
  return nowSelectedEmpArray_.size() + adding > room;
}

std::shared_ptr<ui::AlertView> chooseMemberViewController::showGroupNumExceedAlert() {
  auto alert = std::make_shared<ui::AlertView>(foundation::StringUtil::getAlertTitle(),
                                               platform::format("群组的成员个数最多为%d个", {maxGroupNum_}),
                                               std::weak_ptr<ui::AlertViewDelegate>{}, "确定", std::vector<std::string>{});
  alert->show();
  return alert;
}

void chooseMemberViewController::choose(const std::shared_ptr<store::Emp>& emp, bool on) {
  // Old members cannot be ticked or unticked. Rights and the limit are not checked here, so
  // whoever ticks must do that before the call.
  if (!emp || isOld(emp->emp_id)) return;
  // Each record of the person gets the flag, so that they look the same in every department they
  // belong to. The object passed in may be a separate copy from the store and is therefore set on
  // its own below.
  for (const auto& record : connection::conn::getConn().getEmpByEmpId(emp->emp_id)) record->isSelected = on;
  emp->isSelected = on;
  if (!on) {
    // Removed by id, since the person may have been chosen through another object than the one
    // tapped now. For the same reason a second tick of the same id adds nothing.
    std::erase_if(nowSelectedEmpArray_, [&](const auto& e) { return e && e->emp_id == emp->emp_id; });
  } else if (!isChosen(emp->emp_id)) {
    nowSelectedEmpArray_.push_back(emp);
  }
}

// ---- Taps ----------------------------------------------------------------------------------

void chooseMemberViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  tapRow(indexPath.row);
}

void chooseMemberViewController::tapRow(std::size_t row) {
  // A tap on the row itself ticks a person but opens or closes a department; departments are
  // ticked by their box, through tapBox.
  if (searchBar_) searchBar_->resignFirstResponder();
  if (row >= itemArray_.size()) return;
  // A copy, which keeps the person or department alive whatever happens to the list during the
  // tap.
  const contacts::InPlaceRow tapped = itemArray_[row];
  if (tapped.isPerson()) {
    togglePerson(tapped.emp);
    return;
  }
  if (!tapped.isDept()) return;
  if (tapped.isExtended()) {
    itemArray_.close(row);
    reload();
    return;
  }
  openDept(row);
}

void chooseMemberViewController::tapBox(std::size_t row) {
  // The row number comes from the box's title and may be out of date if the list has shrunk since
  // the cell was drawn.
  if (row >= itemArray_.size()) return;
  if (itemArray_[row].isPerson()) {
    togglePerson(itemArray_[row].emp);
  } else if (itemArray_[row].isDept()) {
    toggleDept(row);
  }
}

void chooseMemberViewController::openDept(std::size_t row) {
  // The caller must have checked that the row exists and holds a department.
  const store::Dept& dept = *itemArray_[row].dept;
  // Children sit one level deeper than their department, which is what indents them. People are
  // listed first, then the sub-departments.
  const std::int32_t level = itemArray_[row].level + 1;
  const std::string id = std::to_string(dept.dept_id);
  auto& dao = store::uVarloDAO::getDatabase();
  contacts::InPlaceRows children;
  for (auto& emp : dao.getDeptEmpInfoWithSelected(id, level, dept.isChecked)) {
    children.push_back(contacts::InPlaceRow::person(std::move(emp), level));
  }
  for (auto& sub : dao.getLocalNextDeptInfoWithSelected(id, level, dept.isChecked)) {
    children.push_back(contacts::InPlaceRow::department(std::move(sub), level));
  }
  // Positions are measured before the children go in, while the table still shows the old rows.
  const double rowY = table_ ? table_->rectForRow(ui::IndexPath{0, row}).origin.y : 0;
  auto siblingY = [this](std::size_t sibling) {
    if (!table_) return 0.0;
    const ui::Rect rect = table_->rectForRow(ui::IndexPath{0, sibling});
    const double top = table_->contentOffset().y;
    const double bottom = top + table_->bounds().size.height;
    // Gives 0 for a sibling that is wholly out of sight. With an offset of 100 and a height of 300
    // the visible part is 100 to 400: a row from 56 to 100 gives 0, one from 90 to 134 gives 90.
    return rect.maxY() <= top || rect.origin.y >= bottom ? 0.0 : rect.origin.y;
  };
  const contacts::InPlaceOpened opened = itemArray_.open(row, std::move(children), rowY, siblingY);
  // The reload comes first, because the new offset may lie among rows the table does not know of
  // until then.
  reload();
  if (table_) table_->setContentOffset({0, opened.contentOffsetY}, false);
}

void chooseMemberViewController::togglePerson(const std::shared_ptr<store::Emp>& emp) {
  if (!emp || isOld(emp->emp_id)) return;
  const bool chosen = isChosen(emp->emp_id);
  // Rights and room are checked just when adding; taking someone off the list is allowed in any
  // case.
  if (!chosen) {
    if (!mayChoose(*emp)) {
      contacts::PermissionUtil::showAlertWhenCanNotSendMsg(*emp);
      return;
    }
    if (wouldPassLimit(1)) {
      showGroupNumExceedAlert();
      return;
    }
  }
  choose(emp, !chosen);
  reload();
  bottomScrollviewShow();
}

void chooseMemberViewController::toggleDept(std::size_t row) {
  if (searchBar_) searchBar_->resignFirstResponder();
  // Held by its own pointer. The row must be a department, which tapBox has checked.
  const auto dept = itemArray_[row].dept;
  const bool on = !isDeptChecked(dept->dept_id);
  // The department's whole count, even when some of it is chosen already.
  if (on && wouldPassLimit(static_cast<std::size_t>(std::max(dept->totalNum, 0)))) {
    showGroupNumExceedAlert();
    return;
  }
  auto& c = connection::conn::getConn();
  const auto employees = c.allEmpArray();
  // The tick reaches down the department's tree, whether or not its sub-departments are open on
  // screen. Each one is noted in checkedDepts_ and in its shared record, if it has one.
  for (std::int32_t id : contacts::deptSubtreeIds(dept->dept_id)) {
    if (on) {
      checkedDepts_.insert(id);
    } else {
      checkedDepts_.erase(id);
    }
    if (auto shared = c.getDeptInMemoryByDeptId(id)) shared->isChecked = on;
    // Without the in-memory table the departments are still marked, and people are then taken from
    // the open rows below.
    if (!employees) continue;
    const auto people = employees->byDept.find(id);
    if (people == employees->byDept.end()) continue;
    // Rights are asked just when ticking. Unticking takes out everyone listed in the department
    // except old members, including people who had been ticked one by one.
    for (const auto& emp : people->second) {
      // Bulk ticks skip whom the user may not message.
      if (!emp || isOld(emp->emp_id) || (on && !mayChoose(*emp))) continue;
      choose(emp, on);
    }
  }
  // Rows of people the in-memory table lacks follow the department too.
  const std::size_t end = itemArray_.subtreeEnd(row);
  // Covers the rows shown beneath the department. People already handled above may come up again;
  // choose does not add them twice, and it sets the flag on the row's own object.
  for (std::size_t i = row + 1; i < end; ++i) {
    const auto& r = itemArray_[i];
    if (r.emp && !isOld(r.emp->emp_id) && (!on || mayChoose(*r.emp))) choose(r.emp, on);
  }
  reload();
  bottomScrollviewShow();
}

void chooseMemberViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  // Dragging the table puts the keyboard away; the check leaves out any other scroll view.
  if (&scrollView == table_.get() && searchBar_) searchBar_->resignFirstResponder();
}

// ---- Search --------------------------------------------------------------------------------

void chooseMemberViewController::textDidChange(ui::SearchBar&, const std::string& text) {
  // Runs on each change of the text, not on the keyboard's button. Clearing the field brings back
  // the closed tree; the people chosen so far are kept.
  if (text.empty()) {
    isSearch_ = false;
    getRootItem();
    reload();
    return;
  }
  const std::int32_t kind = foundation::StringUtil::getStringType(text);
  // Too short: the rows shown stay.
  if (kind == foundation::StringUtil::kSearchTooShort) return;
  // Results go into the same itemArray_ as the tree, as people at level 0, so the row and tap
  // methods work on them unchanged.
  contacts::InPlaceRows rows;
  for (auto& emp : store::uVarloDAO::getDatabase().getEmpsByNameOrPinyin(text, kind)) {
    rows.push_back(contacts::InPlaceRow::person(std::move(emp), 0));
  }
  itemArray_.assign(std::move(rows));
  isSearch_ = true;
  reload();
}

void chooseMemberViewController::searchButtonClicked(ui::SearchBar& bar) { bar.resignFirstResponder(); }

// ---- Rows ----------------------------------------------------------------------------------

std::size_t chooseMemberViewController::numberOfRows(ui::TableView&, std::size_t) { return itemArray_.size(); }

double chooseMemberViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  // A row past the end gets a person's height rather than reading outside the list.
  if (indexPath.row >= itemArray_.size()) return kPersonRowHeight;
  return itemArray_[indexPath.row].isDept() ? kDeptRowHeight : kPersonRowHeight;
}

int chooseMemberViewController::indentationLevelForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row < itemArray_.size() ? itemArray_[indexPath.row].level : 0;
}

std::shared_ptr<ui::TableViewCell> chooseMemberViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kCellId);
  // The handler is added once, when the cell is made. Adding it on reuse would call tapBox several
  // times for one tap, and the second call would undo the first.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    // The box stands in a holder: the table shows and hides the accessory
    // itself, the box is hidden for old members.
    auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, kBoxSide, kBoxSide));
    auto box = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    box->setFrame(ui::Rect(0, 0, kBoxSide, kBoxSide));
    box->setTag(kBoxTag);
    box->setBackgroundColor(ui::Color::clearColor());
    // The box carries its row in its hidden title.
    box->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control& control, ui::ControlEvent) {
      auto* button = dynamic_cast<ui::Button*>(&control);
      const auto title = button ? button->titleForState(ui::kControlStateNormal) : std::nullopt;
      // Read at the moment of the tap, because the cell may have moved to another row since it was
      // made.
      if (title) tapBox(static_cast<std::size_t>(platform::intValueOf(*title)));
    });
    holder->addSubview(box);
    cell->setAccessoryView(holder);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto count = std::make_shared<ui::Label>(ui::Rect(210, 5, 90, 30));
    count->setTag(kCountLabelTag);
    count->setBackgroundColor(ui::Color::clearColor());
    count->setTextAlignment(ui::TextAlignment::Center);
    count->setFont(ui::Font::systemFont(12));
    count->setHidden(true);
    cell->contentView().addSubview(count);
  }
  cell->textLabel().setFont(ui::Font::systemFont(17));
  if (indexPath.row >= itemArray_.size()) return cell;
  const contacts::InPlaceRow& row = itemArray_[indexPath.row];
  ui::Button* box = selectBox(*cell);
  ui::Label* count = olderPickerCountLabel(*cell);
  if (box) {
    // Must be renewed on every use: the tap handler knows the row from this title alone.
    box->setTitle(std::to_string(indexPath.row));
    box->titleLabel().setHidden(true);
    // A reused row that showed an old member shows its box again.
    box->setHidden(false);
  }
  if (row.isDept()) {
    const store::Dept& dept = *row.dept;
    if (box) contacts::EmpSelectCell::selectBtn(*box, isDeptChecked(dept.dept_id));
    cell->imageView().setImage(foundation::StringUtil::getImageByResName(
        dept.isExtended ? memberDetailViewController::kOpenArrow : memberDetailViewController::kClosedArrow));
    cell->textLabel().setText(dept.dept_name);
    if (count) {
      count->setText(platform::format("[%d/%d]", {dept.onlineNum, dept.totalNum}));
      count->setHidden(false);
    }
    return cell;
  }
  const store::Emp& emp = *row.emp;
  if (box) {
    // Someone who is a member already has no box, so there is nothing to tick; togglePerson
    // refuses a tap on the row as well.
    if (isOld(emp.emp_id)) {
      box->setHidden(true);
    } else {
      contacts::EmpSelectCell::selectBtn(*box, isChosen(emp.emp_id));
    }
  }
  cell->imageView().setImage(foundation::StringUtil::getImageByResName(memberDetailViewController::personPictureName(emp)));
  cell->textLabel().setText(emp.emp_name().value_or(""));
  // The cell may have shown a department before, whose numbers would otherwise stay on the
  // person's row.
  if (count) count->setHidden(true);
  return cell;
}

ui::Button* chooseMemberViewController::selectBox(ui::TableViewCell& cell) {
  // Null when the cell has no holder or no box in it; cellForRow then skips the box.
  const auto& holder = cell.accessoryView();
  return holder ? dynamic_cast<ui::Button*>(holder->viewWithTag(kBoxTag)) : nullptr;
}

// ---- The strip -----------------------------------------------------------------------------

void chooseMemberViewController::bottomScrollviewShow() {
  if (!bottomScrollview_) return;
  // Walks a list held in a local variable, as removing a view changes the strip's own list.
  for (auto subviews = bottomScrollview_->subviews(); auto& v : subviews) v->removeFromSuperview();
  const std::size_t n = nowSelectedEmpArray_.size();
  // The button follows the choice: it is enabled and shows the number, in a smaller font to make
  // room, and is disabled when nobody is chosen.
  if (n > 0) {
    addButton_->setEnabled(true);
    addButton_->setTitle(platform::format("确定(%d)", {static_cast<int>(n)}));
    addButton_->titleLabel().setFont(ui::Font::boldSystemFont(12));
  } else {
    addButton_->setEnabled(false);
    addButton_->setTitle("确定");
    addButton_->titleLabel().setFont(ui::Font::boldSystemFont(14));
  }
  // Eight people give 35 * 8 + 10 = 290, which is 30 more than the strip's 260.
  const double width = n > 0 ? 35.0 * static_cast<double>(n) + 10 : 50;
  auto content = std::make_shared<ui::View>(ui::Rect(0, 0, width, kBottomBarHeight));
  for (std::size_t i = 0; i < n; ++i) {
    content->addSubview(contacts::AdvancedSearchViewController::stripAvatar(*nowSelectedEmpArray_[i], i));
  }
  bottomScrollview_->addSubview(content);
  bottomScrollview_->setContentSize({width, kBottomBarHeight});
  // Scrolls to the right end so that the person added last is in view: 290 - 260 = 30. For three
  // people 115 - 260 is negative, so the offset stays 0.
  bottomScrollview_->setContentOffset({std::max(0.0, width - bottomScrollview_->bounds().size.width), 0}, false);
}

// ---- Confirming ----------------------------------------------------------------------------

void chooseMemberViewController::addButtonPressed() {
  if (searchBar_) searchBar_->resignFirstResponder();
  // There is nothing to confirm without a choice, and the methods below rely on at least one
  // person.
  if (nowSelectedEmpArray_.empty()) return;
  olderPickerLog(platform::format("confirm typeTag %d chosen %d", {typeTag, static_cast<int>(nowSelectedEmpArray_.size())}));
  if (typeTag == kModeNewChat) {
    confirmChat();
  } else if (typeTag == kModeAddMembers) {
    confirmAddMembers();
  } else {
    confirmToCallerList();
  }
}

void chooseMemberViewController::confirmChat() {
  auto talk = chat::talkSessionViewController::getTalkSession();
  // The new people come first, then the old members, which for a new chat is the current user.
  std::vector<std::shared_ptr<store::Emp>> members = nowSelectedEmpArray_;
  members.insert(members.end(), oldEmpIdArray_.begin(), oldEmpIdArray_.end());
  // Counts the newly chosen alone, so one person beside the current user makes a single chat,
  // named after that person and using their employee id as its id.
  if (nowSelectedEmpArray_.size() == 1) {
    const store::Emp& emp = *nowSelectedEmpArray_.front();
    talk->titleStr = emp.emp_name().value_or(emp.storedEmpName());
    talk->talkType = chat::kTalkTypeSingle;
    talk->setConvId(std::to_string(emp.emp_id));
  } else {
    // Adding 0 asks whether the choice as it stands is too large. It is tested before the talk
    // screen's fields are changed for a group.
    if (wouldPassLimit(0)) {
      showGroupNumExceedAlert();
      return;
    }
    // A group that exists on the device until its first message.
    talk->titleStr = kOlderPickerMultiTitle;
    talk->talkType = chat::kTalkTypeGroup;
    talk->setConvId("");
  }
  // The screen is filled in completely before it is pushed.
  talk->fromType = 0;
  talk->convEmps = std::move(members);
  talk->needUpdateTag = true;
  talkSession_ = talk;
  if (auto* nav = navigationController()) nav->pushViewController(talk, true);
}

void chooseMemberViewController::confirmAddMembers() {
  // Works for a chat details screen only. With any other screen the press is logged and the picker
  // stays open.
  auto details = std::dynamic_pointer_cast<chat::chatMessageViewController>(delegeteScreen);
  if (!details) {
    olderPickerLog("no chat details to add to");
    return;
  }
  // Single or group by the conversation's type, not by its number of members.
  isGroupCreate_ = details->talkType == chat::kTalkTypeGroup && !details->convId.empty() &&
                   store::uVarloDAO::getDatabase().isGroupCreate(details->convId);
  if (wouldPassLimit(0)) {
    showGroupNumExceedAlert();
    return;
  }
  // A single chat, or a group that is not created yet, is changed on the device at once, and the
  // picker closes without waiting for an answer.
  if (!isGroupCreate_) {
    talkSession_ = CreateGroupUtil::addMembersOnDevice(*details, nowSelectedEmpArray_, oldEmpIdArray_);
    close(true);
    return;
  }
  // A group the server knows: 57 through the group engine, which writes the
  // member rows and the invitation tip once the server agrees.
  auto& util = CreateGroupUtil::getUtil();
  // The reset comes before the job's own fields are set, so that nothing from an earlier job
  // remains and the new values are not wiped.
  util.resetJob();
  util.typeTag = kJobAddMembers;
  util.currentVC = details;
  // The picker does not close here but when the engine calls closeCaller. It may be gone by then,
  // so the engine holds it weakly.
  std::weak_ptr<chooseMemberViewController> weak = sharedAs<chooseMemberViewController>();
  util.closeCaller = [weak](bool animated) {
    if (auto picker = weak.lock()) picker->close(animated);
  };
  util.addConvEmp(nowSelectedEmpArray_);
}

void chooseMemberViewController::confirmToCallerList() {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  // The people are added before the caller is told to redraw its members. If the caller no longer
  // exists, the picker just closes and the choice is dropped.
  if (auto caller = delegete.lock()) {
    caller->appendToDataArray(nowSelectedEmpArray_);
    caller->showMemberScrollow();
  }
  close(true);
}

void chooseMemberViewController::close(bool animated) {
  // Leaves by popping the navigation stack; without a navigation controller nothing happens.
  if (auto* nav = navigationController()) nav->popViewController(animated);
}

void chooseMemberViewController::backButtonPressed() {
  // The navigation bar is shown again before the picker is popped, as confirmToCallerList does
  // too. Nothing is handed over, so the choice is lost.
  if (typeTag == 2) {
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  }
  close(true);
}

// Dismisses the screen without animation rather than popping it as close does. It runs on the
// notification for going back to the conversation list.
void chooseMemberViewController::dismissSelf() { dismissViewController(false); }

}  // namespace members
