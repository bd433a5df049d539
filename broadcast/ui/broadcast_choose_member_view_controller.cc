/*
 * Lets the user pick people and departments to add to a conversation, from recent contacts, recent
 * groups, the organisation tree or a search. Taps change the marks on the row records and the
 * choice in selection_, after which the table, the strip of chosen people and the confirm button
 * are redrawn from them. Confirming hands the choice to the owner in delegete; the result comes
 * back as a notification to handleCmd, which stores the new members, updates the chat screen and
 * closes this one. Appearing normally starts a fresh choice, while a return from the details or
 * from a filter condition keeps the current one.
 */
#include "broadcast/ui/broadcast_choose_member_view_controller.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "chat/chat_message_view_controller.h"
#include "connection/conn.h"
#include "connection/group_features.h"
#include "contacts/emp_cell.h"
#include "members/new_choose_member_view_controller.h"
#include "foundation/char_class.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/org_records.h"
#include "store/row_models.h"
#include "store/uvarlo_dao.h"

namespace broadcast {

namespace {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using foundation::StringUtil::getImageByResName;
using foundation::StringUtil::getLocalizableString;

constexpr ui::Color kChooserBackground = ui::Color::rgb255(235, 240, 244);
constexpr ui::Color kChooserSearchBarColor = ui::Color::rgb255(210, 215, 220);
// Posting this name makes the chooser dismiss itself; see the second observer in viewDidLoad.
constexpr char kChooserBackToConvList[] = "BACK_TO_CONV_LIST_NOTIFICATION";
// These two are type_id values of the category rows in typeArray_; they decide what a row opens
// into and whether it can be ticked as a whole.
constexpr std::int32_t kChooserRecentGroups = 1;
constexpr std::int32_t kChooserRecentContacts = 2;
// Distance from one icon to the next in the bottom strip: a 30-point icon and a 5-point gap.
constexpr double kChooserStripItem = 35;

std::string chooserIdText(std::int32_t id) { return std::to_string(id); }

void chooserLog(const std::string& line) {
  foundation::LogUtil::debug("broadcastChooseMemberViewController " + line);
}

std::shared_ptr<ui::AlertView> chooserAlert(const std::string& title, const std::string& message) {
  // Has no delegate, so nothing happens in the chooser when the alert is closed.
  auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  alert->show();
  return alert;
}

std::string chooserEmpName(const store::Emp& emp) { return emp.getEmpName().value_or(""); }

// The details screen of `conv` among the screens shown under `vc`.
std::shared_ptr<chat::chatMessageViewController> chooserShownDetails(ui::ViewController& vc, const std::string& conv) {
  // Searches depth first: each child, then what lies under it, and last the screen presented by
  // `vc`. The first match wins.
  for (const auto& child : vc.childViewControllers()) {
    auto details = std::dynamic_pointer_cast<chat::chatMessageViewController>(child);
    if (details && details->convId == conv) return details;
    if (auto found = chooserShownDetails(*child, conv)) return found;
  }
  if (auto* presented = vc.presentedViewController()) return chooserShownDetails(*presented, conv);
  return nullptr;
}

}  // namespace

// ---- Life ------------------------------------------------------------------------------------

broadcastChooseMemberViewController::broadcastChooseMemberViewController() { setHidesBottomBarWhenPushed(true); }

broadcastChooseMemberViewController::~broadcastChooseMemberViewController() {
  // The observers are registered under this pointer, so they must be gone before the object is.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

unsigned broadcastChooseMemberViewController::supportedInterfaceOrientations() const {
  return ui::kOrientationMaskPortrait;
}

platform::Status broadcastChooseMemberViewController::setOpenArguments(const platform::Dictionary& arguments) {
  // Unknown keys are refused before anything is changed or looked up.
  for (const auto& [key, value] : arguments) {
    if (key != "conv" && key != "typeTag") {
      return platform::Status::invalidArgument("unknown argument " + key + " (conv, typeTag)");
    }
  }
  if (arguments.contains("typeTag")) typeTag = platform::intValueOf(arguments.stringForKey("typeTag"));
  const std::string conv = arguments.stringForKey("conv");
  if (conv.empty()) return platform::Status::invalidArgument("conv (the owner's conversation) is needed");
  auto conversation = store::uVarloDAO::getDatabase().getConversationByConvId(conv);
  if (!conversation) return platform::Status::invalidArgument("no conversation " + conv + " is stored");
  // The details screen shown for that conversation is the owner; else one
  // made for it, as the chat's details button makes it.
  std::shared_ptr<chat::chatMessageViewController> details;
  // There may be no key window or root screen yet; then a details screen is made below.
  if (auto* key = ui::Window::keyWindow(); key && key->rootViewController()) {
    details = chooserShownDetails(*key->rootViewController(), conv);
  }
  if (!details) {
    details = std::make_shared<chat::chatMessageViewController>();
    const bool group = conversation->conv_type == 1;
    const platform::Status st = details->setOpenArguments({{"convId", conv}, {"talkType", group ? "1" : "0"}});
    if (!st.isOk()) return st;
  }
  // Stored once the owner is ready, so a refused call leaves delegete and convId_ as they were.
  delegete = std::make_shared<DetailsChooserOwner>(std::move(details));
  convId_ = conv;
  return platform::Status();
}

void broadcastChooseMemberViewController::viewDidLoad() {
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(kChooserBackground);
  setTitle("选择联系人");
  const ui::Size pixels = ui::Screen::pixelSize();
  // Picks the design's table height by exact pixel size; this is just a minimum, which layoutPages
  // raises on taller views.
  designTableHeight_ = pixels.width == 640 && pixels.height == 1136 ? kTallTableHeight : kTableHeight;
  // Measured once here; the later layout passes reuse this width.
  pageWidth_ = std::max(kDesignWidth, view()->bounds().width());
  tableHeight_ = designTableHeight_;

  for (auto& category : store::uVarloDAO::getDatabase().getTypeArray()) {
    // Each row gets its own copy of the category, so its open and checked state lives in the row
    // and not in the database's result.
    typeArray_.rows().push_back(contacts::InPlaceRow::ofCategory(std::make_shared<store::RecentMember>(category)));
  }
  isSearch_ = false;
  isExpand_ = true;
  isNeedSearchAgain_ = false;
  isDetailAction_ = false;
  zoneArray.clear();
  filter_.clear();
  // The bottom bar is built after both pages. layoutPages takes bottomBar_ as the sign that all
  // the views are there, so this order protects a layout pass that comes early.
  buildFrame();
  buildFilterPage();
  buildBottomBar();
  layoutPages();
  // The contacts page's left button leaves the chooser; the filter page's
  // goes back to the contacts page.
  leftButton_ = UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("cancel"),
                                                          [this] { backButtonPressed(); });

  auto& center = platform::NotificationCenter::defaultCenter();
  // The weak pointer is tested before `this` is used. These two observers last as long as the
  // screen, unlike those of observeAnswers, so they also work while another screen covers this
  // one.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  center.addObserver(this, foundation::ORG_NOTIFICATION, platform::Value(), [this, weak](const platform::Notification& n) {
    if (weak.lock()) refreshOrg(n);
  });
  center.addObserver(this, kChooserBackToConvList, platform::Value(), [this, weak](const platform::Notification&) {
    if (weak.lock()) dismissSelf();
  });
}

void broadcastChooseMemberViewController::buildFrame() {
  const double w = pageWidth_;
  changeScrollview_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w, tableHeight_ + 84));
  changeScrollview_->setShowsHorizontalScrollIndicator(true);
  changeScrollview_->setShowsVerticalScrollIndicator(true);
  // Moved between its pages by the program only.
  changeScrollview_->setScrollEnabled(false);
  // Two pages side by side: contacts at x = 0 and the filter at x = w. Setting the content offset
  // to pageWidth_ shows the filter page.
  changeScrollview_->setContentSize(ui::Size{w * 2, tableHeight_ + 84});
  view()->addSubview(changeScrollview_);

  // The bar ends where the filter button starts, so its field never lies
  // under the button.
  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, w - kFilterButtonWidth, kSearchBarHeight));
  searchBar_->setPlaceholder("输入姓名,拼音,工号进行查询");
  searchBar_->setBarTintColor(kChooserSearchBarColor);
  searchBar_->setDelegate(sharedAs<ui::SearchBarDelegate>());
  searchBar_->searchField().setKeyboardType(ui::KeyboardType::Default);
  searchBar_->searchField().setReturnKeyType(ui::ReturnKeyType::Done);
  changeScrollview_->addSubview(searchBar_);

  filterButton_ = members::makeFilterButton("筛选", w - kFilterButtonWidth, kFilterButtonWidth, kSearchBarHeight);
  filterButton_->setTag(kFilterButtonTag);
  filterButton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { chooseButtonPressed(); });
  changeScrollview_->addSubview(filterButton_);

  organizationalTable_ = std::make_shared<ui::TableView>(ui::Rect(0, kSearchBarHeight, w, tableHeight_), ui::TableViewStyle::Plain);
  organizationalTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  organizationalTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  organizationalTable_->setBackgroundColor(ui::Color::clearColor());
  changeScrollview_->addSubview(organizationalTable_);
}

void broadcastChooseMemberViewController::buildBottomBar() {
  const double w = pageWidth_;
  // Rounded down so the bar starts on a whole point; layoutPages uses the same formula.
  const double y = std::floor(view()->bounds().height() - kBottomBarHeight);
  bottomBar_ = std::make_shared<ui::View>(ui::Rect(0, y, w, kBottomBarHeight));
  bottomBar_->setBackgroundColor(ui::Color::rgb255(192, 192, 192, 0));
  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w - 60, 7.5, 50, 30));
  addButton_->setBackgroundImage(getImageByResName("Button_exit_ico.png"), ui::kControlStateNormal);
  addButton_->setBackgroundImage(getImageByResName("Button_exit_click_ico.png"), ui::kControlStateHighlighted);
  addButton_->setBackgroundImage(getImageByResName("Button_exit_click_ico.png"), ui::kControlStateSelected);
  addButton_->setTag(kConfirmButtonTag);
  addButton_->setTitle("确定");
  addButton_->titleLabel().setFont(ui::Font::boldSystemFont(14));
  addButton_->setEnabled(false);
  addButton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { addButtonPressed(); });
  bottomBar_->addSubview(addButton_);
  // Ends 60 points before the right edge, where the confirm button begins.
  bottomScrollview_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w - 60, kBottomBarHeight));
  bottomScrollview_->setPagingEnabled(false);
  bottomScrollview_->setShowsHorizontalScrollIndicator(true);
  bottomScrollview_->setShowsVerticalScrollIndicator(true);
  bottomScrollview_->setScrollsToTop(false);
  bottomBar_->addSubview(bottomScrollview_);
  view()->addSubview(bottomBar_);
}

void broadcastChooseMemberViewController::viewWillLayoutSubviews() { layoutPages(); }

void broadcastChooseMemberViewController::layoutPages() {
  // Layout passes can arrive before viewDidLoad has finished.
  if (!changeScrollview_ || !bottomBar_) return;
  // Wider and taller screens than the design's: the pages take the view's
  // width and the table reaches the bottom bar.
  const double w = pageWidth_;
  const double barY = std::floor(view()->bounds().height() - kBottomBarHeight);
  // The table ends exactly at the bar when the view is tall enough, since kSearchBarHeight + (barY
  // - kSearchBarHeight) = barY. On a shorter view the design height wins.
  tableHeight_ = std::max(designTableHeight_, barY - kSearchBarHeight);
  bottomBar_->setFrame(ui::Rect(0, barY, w, kBottomBarHeight));
  changeScrollview_->setFrame(ui::Rect(0, 0, w, tableHeight_ + 84));
  changeScrollview_->setContentSize(ui::Size{w * 2, tableHeight_ + 84});
  organizationalTable_->setFrame(ui::Rect(0, kSearchBarHeight, w, tableHeight_));
  // This page has no search bar above its table, so the table starts at 0 and takes that height as
  // well.
  chooseTable_->setFrame(ui::Rect(w, 0, w, tableHeight_ + kSearchBarHeight));
}

void broadcastChooseMemberViewController::viewWillAppear(bool) {
  UIAdapterUtil::hideTabBar(*this);
  // A one-time flag set by detailButtonPressed. Without it, coming back from the details would run
  // startAfresh and replace the current choice.
  if (isDetailAction_) {
    isDetailAction_ = false;
    return;
  }
  if (isAdvancedSearch_) {
    // Back from a condition screen: the page and its conditions as they are.
    if (changeScrollview_) changeScrollview_->setContentOffset(ui::Point{pageWidth_, 0}, false);
    reloadFilter();
    return;
  }
  startAfresh();
}

void broadcastChooseMemberViewController::startAfresh() {
  if (isNeedSearchAgain_ && (rank_list_str || business_list_str || city_list_str_)) resultPressed();
  isSearch_ = false;
  // The conversation whose members change is the owner's.
  if (delegete) convId_ = delegete->convId();
  std::vector<std::shared_ptr<store::Emp>> old;
  auto& dao = store::uVarloDAO::getDatabase();
  auto& c = connection::conn::getConn();
  // With typeTag 0 the signed-in user is the sole existing member, provided the record is stored;
  // with other values the owner's list is taken.
  if (typeTag != 0) {
    if (delegete) old = delegete->dataArray();
  } else if (auto me = dao.getEmpInfo(c.userId.get())) {
    old.push_back(std::move(me));
  }
  std::string oldIds;
  for (const auto& e : old) oldIds += (oldIds.empty() ? "" : ",") + chooserIdText(e->emp_id);
  chooserLog("fresh start for " + convId_ + ", members already in: " + oldIds);
  maxGroupNum_ = kMaxGroupNum;
  // Employee records are shared with the directory and may carry marks from an earlier choice, so
  // they are cleared before selection_ receives them.
  c.setAllEmpNotSelect();
  std::vector<std::shared_ptr<store::Emp>> employees;
  // Without a loaded employee table the list stays empty and the chooser still opens.
  if (auto table = c.allEmpArray()) employees = table->list;
  // The choice is set up before the rows and the button, because the button's look is computed
  // from it.
  selection_.reset(std::move(old), std::move(employees), dao.getDeptList());
  getRootItem();
  reloadTree();
  updateConfirmButton();
  observeAnswers(true);
}

void broadcastChooseMemberViewController::viewWillDisappear(bool) {
  // The search text survives a trip to a filter condition screen and is cleared on other
  // departures.
  if (!isAdvancedSearch_ && searchBar_) searchBar_->setText("");
  dismissKeyboard();
}

void broadcastChooseMemberViewController::viewDidDisappear(bool) { observeAnswers(false); }

void broadcastChooseMemberViewController::observeAnswers(bool on) {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Repeated calls with the same value do nothing, so an answer cannot be handled twice through a
  // double registration.
  if (on == observingAnswers_) return;
  observingAnswers_ = on;
  if (!on) {
    // Removed by name, so the organisation and back-to-list observers from viewDidLoad stay in
    // place.
    center.removeObserver(this, foundation::MODIFYMEBER_NOTIFICATION);
    center.removeObserver(this, foundation::TIMEOUT_NOTIFICATION);
    return;
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // One handler serves both names; handleCmd tells a time-out from an answer by the notification's
  // name.
  auto answer = [this, weak](const platform::Notification& n) {
    if (weak.lock()) handleCmd(n);
  };
  center.addObserver(this, foundation::MODIFYMEBER_NOTIFICATION, platform::Value(), answer);
  center.addObserver(this, foundation::TIMEOUT_NOTIFICATION, platform::Value(), answer);
}

void broadcastChooseMemberViewController::dismissKeyboard() {
  if (searchBar_) searchBar_->resignFirstResponder();
}

// ---- Contacts page -------------------------------------------------------------------------

void broadcastChooseMemberViewController::getRootItem() { itemArray_.assign(contacts::orgTopLevelRows()); }

void broadcastChooseMemberViewController::reloadTree() {
  if (organizationalTable_) organizationalTable_->reloadData();
}

void broadcastChooseMemberViewController::reloadFilter() {
  if (chooseTable_) chooseTable_->reloadData();
}

void broadcastChooseMemberViewController::tapTreeRow(std::size_t section, std::size_t row) {
  // Takes the same path as a touch on the table, so both behave alike.
  if (organizationalTable_) didSelectRow(*organizationalTable_, ui::IndexPath{section, row});
}

void broadcastChooseMemberViewController::openRow(contacts::InPlaceTree& list, std::size_t row,
                                                  contacts::InPlaceRows children, bool closeSibling) {
  // With closeSibling the tree's own open does the work. Otherwise the children go in right behind
  // the row and other open rows stay open: three children of row 2 become rows 3 to 5, and the old
  // row 3 becomes row 6.
  if (closeSibling) {
    list.open(row, std::move(children), 0, [](std::size_t) { return 0.0; });
  } else {
    list.rows().insert(list.rows().begin() + static_cast<std::ptrdiff_t>(row + 1),
                       std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
    list.rows()[row].setExtended(true);
  }
}

void broadcastChooseMemberViewController::tapRecentRow(std::size_t row) {
  if (row >= typeArray_.size()) return;
  // A copy, because opening or closing changes the row vector and would leave a reference
  // dangling. The copy's pointers still lead to the same records.
  const contacts::InPlaceRow r = typeArray_[row];
  if (r.isPerson()) {
    toggleEmployee(r.emp);
    return;
  }
  if (r.isExtended()) {
    typeArray_.close(row);
    reloadTree();
    return;
  }
  auto& dao = store::uVarloDAO::getDatabase();
  contacts::InPlaceRows children;
  auto person = [&](std::shared_ptr<store::Emp> emp, std::int32_t level) {
    // The tick comes from selection_, so a person chosen elsewhere shows as chosen here too.
    emp->isSelected = selection_.isChosen(emp->emp_id);
    children.push_back(contacts::InPlaceRow::person(std::move(emp), level));
  };
  if (r.category && r.category->type_id == kChooserRecentContacts) {
    // Children sit one level below the row that opens them, which sets them apart from its
    // siblings.
    const std::int32_t level = r.category->type_level + 1;
    for (auto& emp : dao.getRecentEmpInfoWithSelected(chooserIdText(r.category->type_id), level, r.category->isChecked)) {
      person(std::move(emp), level);
    }
  } else if (r.category && r.category->type_id == kChooserRecentGroups) {
    for (auto& group : dao.getGroupArray()) {
      // Groups are rows that can be opened in turn; their members are read from the database when
      // that happens.
      children.push_back(contacts::InPlaceRow::ofGroup(std::make_shared<store::RecentGroup>(group)));
    }
  } else if (r.group) {
    const std::int32_t level = r.group->type_level + 1;
    for (auto& emp : dao.getRecentGroupMemberWithSelected(chooserIdText(r.group->type_id), level, r.group->isChecked,
                                                          r.group->conv_id.value_or(""))) {
      person(std::move(emp), level);
    }
  } else {
    // A category of any other type opens into nothing.
    return;
  }
  openRow(typeArray_, row, std::move(children), false);
  reloadTree();
}

void broadcastChooseMemberViewController::tapOrgRow(std::size_t row) {
  // Person rows, including all search results, have no department and are ignored here.
  if (row >= itemArray_.size() || !itemArray_[row].dept) return;
  // Holds the record itself, so it stays valid while rows are inserted or removed.
  const auto dept = itemArray_[row].dept;
  if (dept->isExtended) {
    itemArray_.close(row);
    reloadTree();
    return;
  }
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string id = chooserIdText(dept->dept_id);
  const std::int32_t level = dept->dept_level + 1;
  contacts::InPlaceRows children;
  // People come first and sub-departments after them, all one level below the opened department.
  for (auto& emp : dao.getDeptEmpInfoWithSelected(id, level, dept->isChecked)) {
    children.push_back(contacts::InPlaceRow::person(std::move(emp), level));
  }
  for (auto& sub : dao.getLocalNextDeptInfoWithSelected(id, level, dept->isChecked)) {
    // The check comes from selection_, which knows of choices made while this row was closed.
    sub->isChecked = selection_.isDeptChecked(sub->dept_id);
    children.push_back(contacts::InPlaceRow::department(std::move(sub), level));
  }
  // One open department per level.
  openRow(itemArray_, row, std::move(children), true);
  reloadTree();
}

void broadcastChooseMemberViewController::toggleEmployee(const std::shared_ptr<store::Emp>& emp) {
  // Existing members can't be switched off here; the chooser adds people and removes none of those
  // already in.
  if (!emp || selection_.isOld(emp->emp_id)) return;
  emp->isSelected = !emp->isSelected;
  // The record's mark is flipped first, and the new value is then passed to selection_, so the two
  // agree before the table is redrawn.
  selectByEmployee(emp->emp_id, emp->isSelected);
  if (isAdvancedSearch_) {
    reloadFilter();
  } else {
    reloadTree();
  }
  updateConfirmButton();
}

void broadcastChooseMemberViewController::selectByEmployee(std::int32_t empId, bool status) {
  selection_.selectByEmployee(empId, status);
}

void broadcastChooseMemberViewController::selectByDept(std::int32_t deptId, bool status) {
  auto& dao = store::uVarloDAO::getDatabase();
  std::vector<std::int32_t> parents;
  // The ids come as text and some may be empty; those are skipped before conversion to numbers.
  for (const auto& id : dao.getParentDepts(chooserIdText(deptId))) {
    if (!id.empty()) parents.push_back(platform::intValueOf(id));
  }
  // Passes the ids below and above the department as well, since a change to one department
  // affects the state of both.
  selection_.selectByDept(deptId, status, contacts::deptSubtreeIds(deptId), parents);
}

void broadcastChooseMemberViewController::markSubtree(contacts::InPlaceTree& list, std::size_t row, bool flag,
                                                      bool departmentsToo) {
  // Covers the rows behind `row` up to the end of its subtree and leaves `row` itself alone: with
  // row 4 and end 8, rows 5, 6 and 7 change. Closed branches have no rows here and get their marks
  // when opened.
  const std::size_t end = list.subtreeEnd(row);
  for (std::size_t i = row + 1; i < end; ++i) {
    const contacts::InPlaceRow& r = list[i];
    if (r.emp) r.emp->isSelected = flag;
    if (departmentsToo && r.dept) r.dept->isChecked = flag;
  }
}

void broadcastChooseMemberViewController::selectAction(std::size_t row) {
  dismissKeyboard();
  if (row >= itemArray_.size() || !itemArray_[row].dept) return;
  const auto dept = itemArray_[row].dept;
  // Ticking is separate from opening: this changes the check and leaves the row open or closed as
  // it was.
  dept->isChecked = !dept->isChecked;
  selectByDept(dept->dept_id, dept->isChecked);
  updateConfirmButton();
  // A department with something unticked below it no longer counts as wholly chosen. With A
  // containing B and B containing C, unticking C also clears A and B, while other branches keep
  // their checks.
  if (!dept->isChecked) {
    // Its ancestors shown above it lose their checks too.
    std::unordered_set<std::int32_t> ancestors;
    for (const auto& id : store::uVarloDAO::getDatabase().getParentDepts(chooserIdText(dept->dept_id))) {
      if (!id.empty()) ancestors.insert(platform::intValueOf(id));
    }
    // Parents stand above their children in the list, so the rows before this one are enough.
    for (std::size_t i = 0; i < row; ++i) {
      const auto& above = itemArray_[i].dept;
      if (above && ancestors.contains(above->dept_id)) above->isChecked = false;
    }
  }
  // Shown people and sub-departments follow the new state, so the table matches selection_ without
  // reopening the branch.
  markSubtree(itemArray_, row, dept->isChecked, true);
  reloadTree();
}

void broadcastChooseMemberViewController::selectByType(std::int32_t typeId, bool status) {
  // The people are read afresh from the database, so this also works while the category is closed.
  selection_.selectPeople(
      store::uVarloDAO::getDatabase().getRecentEmpInfoWithSelected(chooserIdText(typeId), 1, status), status);
}

void broadcastChooseMemberViewController::selectByGroupType(std::int32_t typeId, bool status, const std::string& convId) {
  selection_.selectPeople(
      store::uVarloDAO::getDatabase().getRecentGroupMemberWithSelected(chooserIdText(typeId), 2, status, convId), status);
}

void broadcastChooseMemberViewController::selectTypeAction(std::size_t row) {
  if (row >= typeArray_.size()) return;
  // The copy shares its category or group record with the list, so flipping isChecked below
  // changes the shown row.
  const contacts::InPlaceRow r = typeArray_[row];
  bool flag = false;
  if (r.category && r.category->type_id == kChooserRecentContacts) {
    flag = r.category->isChecked = !r.category->isChecked;
    selectByType(r.category->type_id, flag);
  } else if (r.group) {
    flag = r.group->isChecked = !r.group->isChecked;
    selectByGroupType(r.group->type_id, flag, r.group->conv_id.value_or(""));
  } else {
    // People and the recent-groups category can't be ticked as a whole; for these nothing is
    // redrawn.
    return;
  }
  // Department checks are left out, as the rows opened by tapRecentRow are people and groups.
  markSubtree(typeArray_, row, flag, false);
  reloadTree();
  updateConfirmButton();
}

void broadcastChooseMemberViewController::updateConfirmButton() {
  // Must come first: it sets the button from the number of icons, and the look from selection_
  // below then replaces that.
  bottomScrollviewShow();
  if (!addButton_) return;
  const auto look = selection_.confirmLook();
  addButton_->setEnabled(look.enabled);
  addButton_->setTitle(look.title);
  addButton_->titleLabel().setFont(ui::Font::boldSystemFont(look.fontSize));
}

void broadcastChooseMemberViewController::addButtonPressed() {
  dismissKeyboard();
  // Nothing is stored at this point. The database and the chat screen change when the answer
  // reaches handleCmd.
  const BroadcastChoice choice = selection_.gathered();
  chooserLog("confirm: " + std::to_string(choice.depts.size()) + " departments, " +
             std::to_string(choice.people.size()) + " people, " + std::to_string(selection_.all_result_sum()) +
             " recipients for " + convId_);
  // Handed to the owner; the chooser sends nothing.
  if (delegete) delegete->membersChosen(choice);
}

void broadcastChooseMemberViewController::backButtonPressed() {
  auto* nav = navigationController();
  // This variant needs the navigation bar back before the previous screen appears.
  if (nav && typeTag == 2) nav->setNavigationBarHidden(false, false);
  // Popping is limited to when this screen is on top, so another screen can't be removed by
  // mistake.
  if (nav && nav->topViewController() == this) nav->popViewController(true);
  // The marks stay on the directory's shared records otherwise.
  connection::conn::getConn().setAllEmpNotSelect();
  selection_.reset({}, {}, {});
  if (addButton_) {
    addButton_->setEnabled(false);
    addButton_->setTitle("确定");
    addButton_->titleLabel().setFont(ui::Font::boldSystemFont(12));
  }
}

void broadcastChooseMemberViewController::highButtonPressed() {
  auto search = ui::makeScreen("AdvancedSearchViewController");
  // Makes viewWillAppear return to the filter page with its conditions, and keeps
  // viewWillDisappear from clearing the search text.
  isAdvancedSearch_ = true;
  if (auto* nav = navigationController()) nav->pushViewController(search, true);
}

platform::ui::Image broadcastChooseMemberViewController::getEmpLogo(const store::Emp& emp) {
  if (!emp.emp_logo().empty()) {
    // A logo that is named but can't be loaded falls through to the default picture, the same as
    // having no logo.
    if (auto picture = ui::Image::load(foundation::StringUtil::getLogoFilePathBy(chooserIdText(emp.emp_id), emp.emp_logo()))) {
      return *picture;
    }
  }
  return getImageByResName(emp.emp_sex != 0 ? "male.png" : "female.png");
}

void broadcastChooseMemberViewController::bottomScrollviewShow() {
  if (!bottomScrollview_) return;
  // Loops over a copy, because removeFromSuperview changes the list of subviews during the loop.
  for (auto sub : std::vector<std::shared_ptr<ui::View>>(bottomScrollview_->subviews())) sub->removeFromSuperview();
  const auto& chosen = selection_.nowSelectedEmpArray();
  const std::size_t n = chosen.size();
  if (addButton_) {
    addButton_->setEnabled(n > 0);
    addButton_->setTitle(n > 0 ? platform::format("确定(%d)", {static_cast<int>(n)}) : std::string("确定"));
    addButton_->titleLabel().setFont(ui::Font::boldSystemFont(n > BroadcastChooserSelection::kSmallTitleAbove ? 9 : 12));
  }
  // With three people the width is 35 * 2 + 45 = 115: icons start at 5, 40 and 75, and the last
  // ends at 105, leaving a 10-point margin. Nobody chosen gives an empty strip of 50.
  const double width = n > 0 ? kChooserStripItem * static_cast<double>(n - 1) + 45 : 50;
  auto container = std::make_shared<ui::View>(ui::Rect(0, 0, width, kBottomBarHeight));
  container->setBackgroundColor(ui::Color::clearColor());
  for (std::size_t i = 0; i < n; ++i) {
    auto icon = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect(5 + kChooserStripItem * static_cast<double>(i), 3, 30, 30));
    icon->setBackgroundColor(ui::Color::clearColor());
    icon->setBackgroundImage(getEmpLogo(*chosen[i]));
    icon->setTag(static_cast<int>(i));
    // The button remembers a position, not a person; iconbuttonAction looks it up in the current
    // choice and checks the range.
    icon->addTarget(this, ui::kControlEventTouchUpInside, [this, i](ui::Control&, ui::ControlEvent) { iconbuttonAction(i); });
    auto name = std::make_shared<ui::Label>();
    name->setFrame(ui::Rect(0, 30, 30, 9));
    name->setText(chooserEmpName(*chosen[i]));
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setFont(ui::Font::boldSystemFont(9));
    name->setBackgroundColor(ui::Color::clearColor());
    icon->addSubview(name);
    container->addSubview(icon);
  }
  bottomScrollview_->addSubview(container);
  bottomScrollview_->setContentSize(ui::Size{width, kBottomBarHeight});
  // The row's right end at the strip's right edge.
  bottomScrollview_->setContentOffset(ui::Point{width - bottomScrollview_->frame().width(), 0}, false);
}

void broadcastChooseMemberViewController::iconbuttonAction(std::size_t index) {
  const auto& chosen = selection_.nowSelectedEmpArray();
  if (index >= chosen.size()) return;
  // Keeps the record alive on its own, because selectByEmployee can change the list that `chosen`
  // refers to.
  const auto emp = chosen[index];
  emp->isSelected = false;
  selectByEmployee(emp->emp_id, false);
  for (const auto& r : itemArray_.rows()) {
    // Compared by id, since a row may hold a different record of the same person, for example one
    // read by a search.
    if (r.emp && r.emp->emp_id == emp->emp_id) r.emp->isSelected = false;
  }
  reloadTree();
}

void broadcastChooseMemberViewController::detailButtonPressed() {
  isDetailAction_ = true;
  const auto& chosen = selection_.nowSelectedEmpArray();
  std::string ids;
  // Joined with commas and no trailing one, such as "12,15"; an empty choice gives an empty
  // string.
  for (const auto& e : chosen) ids += (ids.empty() ? "" : ",") + chooserIdText(e->emp_id);
  auto screen = ui::makeScreen("memberDetailViewController");
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    const auto st = receiver->setOpenArguments(
        {{"emp_id_list", ids}, {"title", platform::format("选中联系人(%d)", {static_cast<int>(chosen.size())})}});
    // A refusal is logged and the details screen is still pushed.
    if (!st.isOk()) chooserLog("the selection details refused " + st.message());
  }
  if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

std::shared_ptr<ui::AlertView> broadcastChooseMemberViewController::showGroupNumExceedAlert() {
  return chooserAlert(foundation::StringUtil::getAlertTitle(), platform::format("群组的成员个数最多为%d个", {maxGroupNum_}));
}

// ---- Notifications ----------------------------------------------------------------------------

void broadcastChooseMemberViewController::refreshOrg(const platform::Notification& n) {
  auto payload = foundation::uVarloNotification::of(n);
  // Other organisation notifications leave the current choice untouched.
  if (!payload || payload->cmdId() != kCmdOrgNotLoadedWhenActive) return;
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  auto& c = connection::conn::getConn();
  c.setAllEmpNotSelect();
  std::vector<std::shared_ptr<store::Emp>> employees;
  if (auto table = c.allEmpArray()) employees = table->list;
  // The employee and department lists are taken anew, while the members already in the
  // conversation are carried over from the present selection.
  selection_.reset(selection_.oldEmpIdArray(), std::move(employees), store::uVarloDAO::getDatabase().getDeptList());
  getRootItem();
  reloadTree();
  updateConfirmButton();
}

void broadcastChooseMemberViewController::dismissSelf() { dismissViewController(false); }

void broadcastChooseMemberViewController::handleCmd(const platform::Notification& n) {
  auto payload = foundation::uVarloNotification::of(n);
  if (!payload) return;
  const bool timeout = n.name == foundation::TIMEOUT_NOTIFICATION;
  if (timeout) {
    // A profile change's own time-out is the profile screen's.
    if (foundation::modifyUserFieldOf(*payload) >= 0 || payload->cmdId() != kCmdTimedOut) return;
  } else {
    // Only the owner's conversation's member change is this chooser's.
    const auto& info = payload->info();
    const std::string group = info ? info->stringForKey(foundation::kGrpIdKey) : std::string();
    // An empty id is refused separately; otherwise an answer without a group would match a chooser
    // whose convId_ is empty.
    if (group.empty() || group != convId_) {
      chooserLog("member change of " + group + " ignored (owner's conversation " + convId_ + ")");
      return;
    }
  }
  // Placed after the checks, so an answer meant for another screen does not hide a loading view
  // that is still needed.
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  const std::string alertTitle = foundation::StringUtil::getAlertTitle();
  if (timeout) {
    chooserAlert(alertTitle, "通讯超时");
    return;
  }
  if (payload->cmdId() == kCmdMembersRefused) {
    chooserAlert(alertTitle, "添加成员失败");
    // The screen stays open and this branch leaves the choice alone.
    return;
  }
  if (payload->cmdId() != kCmdMembersAdded) return;
  const auto& chosen = selection_.nowSelectedEmpArray();
  platform::Array rows;
  std::string names;
  for (const auto& e : chosen) {
    // One row per new member under the owner's conversation; existing members are not written
    // again.
    rows.push_back(platform::Dictionary{{"conv_id", convId_}, {"emp_id", chooserIdText(e->emp_id)}});
    const std::string name = chooserEmpName(*e);
    // People without a name are left out of the notice text but are still stored as members.
    if (!name.empty()) names += (names.empty() ? "" : ",") + name;
  }
  auto& c = connection::conn::getConn();
  if (!rows.empty()) store::uVarloDAO::getDatabase().addConvEmp(rows);
  if (!names.empty()) {
    const std::string text =
        platform::format(getLocalizableString("group_notify_you_invite_x_join_group"), {platform::Value(names)});
    connection::installGroupFeatures(c).notices().saveGroupNotifyMsg(convId_, text, c.getSCurrentTime());
  }
  // Comes last because it may clear the owner's conversation id and close this screen, while the
  // steps above still need convId_ and the choice.
  addMemberSuccess();
}

void broadcastChooseMemberViewController::addMemberSuccess() {
  auto chatScreen = delegete ? delegete->predelegete() : sharedChatScreenForChooser();
  const auto& old = selection_.oldEmpIdArray();
  // With two existing members, the empty id detaches the chat screen and the owner from the single
  // chat's conversation. With three or more, the id, title and type stay as they are.
  if (old.size() == 2) {
    // A single chat of the user and one partner grows into a multi-person chat.
    chatScreen->setConvId("");
    chatScreen->setTitleStr(kMultiChatTitle);
    chatScreen->setTalkType(kMultiChatTalkType);
    if (delegete) delegete->setConvId("");
  }
  // A copy with the new people first and the existing members behind them; the chat screen and the
  // owner receive the same list.
  std::vector<std::shared_ptr<store::Emp>> members = selection_.nowSelectedEmpArray();
  members.insert(members.end(), old.begin(), old.end());
  chatScreen->setConvEmps(members);
  chatScreen->setNeedUpdateTag(1);
  // Called after the setters, so the refresh works with the new members, title and type.
  chatScreen->refresh();
  if (delegete) {
    delegete->setDataArray(members);
    delegete->showMemberScrollow();
  }
  auto* nav = navigationController();
  if (nav && nav->topViewController() == this) nav->popViewController(true);
}

// ---- Search ----------------------------------------------------------------------------------

void broadcastChooseMemberViewController::textDidChange(ui::SearchBar&, const std::string& text) {
  if (text.empty()) {
    // Clearing the text brings back the top level of the organisation tree; branches opened before
    // the search are closed.
    getRootItem();
    isSearch_ = false;
    reloadTree();
    return;
  }
  const std::int32_t kind = foundation::StringUtil::getStringType(text);
  // Too short: the list stays as it is.
  if (kind == foundation::StringUtil::kSearchTooShort) return;
  isSearch_ = true;
  contacts::InPlaceRows rows;
  for (auto& emp : store::uVarloDAO::getDatabase().getEmpsByNameOrPinyin(text, kind)) {
    // Search results take their ticks from selection_, so a person chosen in the tree or from the
    // recent rows shows as chosen here.
    emp->isSelected = selection_.isChosen(emp->emp_id);
    rows.push_back(contacts::InPlaceRow::person(std::move(emp), 0));
  }
  // The results replace the tree in the same list as flat rows at level 0.
  itemArray_.assign(std::move(rows));
  reloadTree();
}

void broadcastChooseMemberViewController::searchButtonClicked(ui::SearchBar&) { dismissKeyboard(); }

void broadcastChooseMemberViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) { dismissKeyboard(); }

// ---- Registration ------------------------------------------------------------------------------

void installBroadcastChooserScreen() {
  // Registered as a ui::ViewController under the class name; each creation makes a new chooser, so
  // choices are not shared between instances.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      broadcastChooseMemberViewController::kClassName, [] { return std::make_shared<broadcastChooseMemberViewController>(); });
}

}  // namespace broadcast
