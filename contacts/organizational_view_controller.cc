/*
 * Feeds one table from itemArray_, a flat vector that both tree browsing and search rewrite;
 * searchDeptAndEmpTag_ tells the table callbacks which way to size and draw it. A tap goes through
 * didSelectRow, which either edits the vector around a department or hands an employee to the
 * permission gate. Typing goes through textDidChange to a timer and on to searchOrg, whose worker
 * posts its answer back to the main thread to replace the rows. getRootItem leads back to the tree
 * and voids any search still waiting or running. The table keeps no link to the vector, so a
 * change to the rows has to be followed by reloadList.
 */
#include "contacts/organizational_view_controller.h"

#include <algorithm>
#include <utility>

#include "contacts/dept_cell.h"
#include "contacts/dept_tree_rows.h"
#include "contacts/emp_cell.h"
#include "contacts/new_org_view_controller.h"
#include "contacts/permission_util.h"
#include "contacts/person_info_view_controller.h"
#include "foundation/char_class.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;

namespace {

// ORG_NOTIFICATION: the directory had not finished loading when the
// application became active.
constexpr int kOrgTreeNotLoadedWhenActive = 29;
// Also the y at which the list and the button over it start, so the three frames move together
// when this changes.
constexpr double kOrgSearchBarHeight = 40;

}  // namespace

// Root rows and search hits are built without a depth (-1) and so take the record's own level.
// Depth 0 counts as set, since the test is >= 0. A row holding neither record answers 0 instead of
// dereferencing null.
std::int32_t OrgTreeItem::level() const {
  if (depth >= 0) return depth;
  return dept ? dept->dept_level : (emp ? emp->emp_level : 0);
}

// The lambdas capture nothing and ask for the database at each call, so searchOrg can copy the
// whole struct to its worker and the copy stays usable after the screen is gone.
OrgTreeQueries OrgTreeQueries::fromStore() {
  OrgTreeQueries q;
  q.empsOfDept = [](std::int32_t deptId, std::int32_t level) {
    return store::uVarloDAO::getDatabase().getEmpsByDeptID(deptId, level);
  };
  q.subDepts = [](const std::string& parentId, std::int32_t level) {
    return store::uVarloDAO::getDatabase().getLocalNextDeptInfoWithLevel(parentId, level);
  };
  q.searchEmps = [](const std::string& text, std::int32_t kind) {
    return store::uVarloDAO::getDatabase().getEmpsByNameOrPinyin(text, kind);
  };
  q.searchDepts = [](const std::string& text, std::int32_t kind) {
    return store::uVarloDAO::getDatabase().getDeptByNameOrPinyin(text, kind);
  };
  return q;
}

// ---- SearchDeptCell -------------------------------------------------------------

SearchDeptCell::SearchDeptCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const ui::Font font = ui::Font::systemFont(12);
  auto makeLabel = [&](int tag, const ui::Rect& frame) {
    auto label = std::make_shared<ui::Label>();
    label->setTag(tag);
    label->setFrame(frame);
    label->setFont(font);
    label->setBackgroundColor(ui::Color::clearColor());
    contentView().addSubview(label);
    return label;
  };
  name_ = makeLabel(kNameTag, ui::Rect(20, 5, 180, 30));
  caption_ = makeLabel(kPhoneCaptionTag, ui::Rect(20, 25, 200, 30));
  caption_->setTextColor(ui::Color::grayColor());
  caption_->setText("部门电话:");
  phone_ = makeLabel(kPhoneTag, ui::Rect(75, 25, 190, 30));
  phone_->setTextColor(ui::Color::grayColor());
  phone_->setTextAlignment(ui::TextAlignment::Right);

  phoneButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  phoneButton_->setTag(kPhoneButtonTag);
  phoneButton_->setFrame(ui::Rect(270, 25, 27, 27));
  phoneButton_->setImage(foundation::StringUtil::getImageByResName("tel_ico.png"));
  const ui::Image pressed = foundation::StringUtil::getImageByResName("tel_click_ico.png");
  phoneButton_->setImage(pressed, ui::kControlStateHighlighted);
  phoneButton_->setImage(pressed, ui::kControlStateSelected);
  phoneButton_->titleLabel().setFont(font);
  phoneButton_->setHidden(true);
  contentView().addSubview(phoneButton_);
}

// Runs for new and reused cells alike, so each value that depends on the department is written on
// every call.
void SearchDeptCell::configureCell(const store::Dept& dept) {
  name_->setText(dept.dept_name);
  // Worked out from the fixed margin of 20, not from the label's present x, so reuse does not add
  // up shifts. With an indentation width of 10, a department of level 2 starts at 2 * 10 + 20 =
  // 40.
  const double x = dept.dept_level * indentationWidth() + 20;
  for (ui::Label* label : {name_.get(), caption_.get()}) {
    ui::Rect f = label->frame();
    f.origin.x = x;
    label->setFrame(f);
  }
  imageView().setImage(foundation::StringUtil::getImageByResName(dept.isExtended ? "arrow_down.png" : "arrow_right.png"));
  // Both branches set the button's visibility and the number text; otherwise a reused cell would
  // show the previous department's phone state.
  if (!dept.dept_tel.empty()) {
    phoneButton_->setTitle(dept.dept_tel);
    phoneButton_->setHidden(false);
    phone_->setText(dept.dept_tel);
  } else {
    phoneButton_->setHidden(true);
    phone_->setText("暂无号码");
  }
}

void SearchDeptCell::setSelected(bool selected, bool animated) { ui::TableViewCell::setSelected(selected, animated); }

// ---- organizationalViewController ------------------------------------------------

organizationalViewController::organizationalViewController() : queries_(OrgTreeQueries::fromStore()) {}

// The handlers registered under this hold a raw pointer to the screen, so they are withdrawn here.
// A search still running is not waited for: its blocks hold the counter, the queries and a weak
// pointer, and its answer is dropped once the screen is gone.
organizationalViewController::~organizationalViewController() {
  if (searchTimer_) searchTimer_->invalidate();
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (backgroudButton_) backgroudButton_->removeTarget(this);
  // This button sits in the navigation bar, outside the screen's own view, so it does not
  // disappear with that view and has to be taken out by hand.
  if (topButton_) {
    topButton_->removeTarget(this);
    topButton_->removeFromSuperview();
  }
}

void organizationalViewController::openUserInfoById(const std::string& empId, ui::ViewController& curController) {
  NewOrgViewController::openUserInfoById(empId, curController);
}

void organizationalViewController::viewDidLoad() {
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  UIAdapterUtil::setRightButtonItemWithImageName(navigationItem(), "add_ios.png", [this] { addButtonPressed(); });

  // Over the title: a tap scrolls the list to its top. Put on the bar while
  // the screen shows (see viewWillAppear).
  topButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  topButton_->setFrame(ui::Rect(130, 2, 60, 40));
  topButton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { setTopAction(); });

  const double width = view()->bounds().width();
  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, width, kOrgSearchBarHeight));
  searchBar_->setDelegate(sharedAs<ui::SearchBarDelegate>());
  searchBar_->setPlaceholder(foundation::StringUtil::getLocalizableString("chats_search"));
  searchTextView_ = UIAdapterUtil::getSearchBarTextField(*searchBar_);
  searchBar_->setReturnKeyType(ui::ReturnKeyType::Done);
  searchBar_->setBackgroundColor(ui::Color::rgb255(210, 215, 220));
  searchBar_->setAutoresizingMask(ui::kFlexibleWidth);
  view()->addSubview(searchBar_);

  // A view shorter than the search bar would give a negative height: 30 - 40 = -10 becomes 0.
  const double listHeight = std::max(0.0, view()->bounds().height() - kOrgSearchBarHeight);
  organizationalTable_ = std::make_shared<ui::TableView>(ui::Rect(0, kOrgSearchBarHeight, width, listHeight),
                                                         ui::TableViewStyle::Plain);
  organizationalTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  organizationalTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  organizationalTable_->setBackgroundColor(ui::Color::clearColor());
  // The list follows the screen's height (bars, tab bar), the bar its width.
  organizationalTable_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(organizationalTable_);

  // Covers exactly the list's area. While it is visible it takes the taps meant for rows, so a tap
  // there ends the editing instead of opening a row.
  backgroudButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  backgroudButton_->setFrame(ui::Rect(0, kOrgSearchBarHeight, width, listHeight));
  backgroudButton_->setHidden(true);
  backgroudButton_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  backgroudButton_->addTarget(this, ui::kControlEventTouchUpInside,
                              [this](ui::Control&, ui::ControlEvent) { dismissKeybordByClickBackground(); });
  view()->addSubview(backgroudButton_);

  // Keeps the registration single should the view be loaded again; a second observer would rebuild
  // the list twice per notification.
  if (!observing_) {
    // weak_from_this is empty until a shared_ptr owns the screen, so this cannot move to the
    // constructor: lock() would fail each time and refreshOrg would not be called.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, foundation::ORG_NOTIFICATION, platform::Value(), [this, weak](const platform::Notification& n) {
          if (weak.lock()) refreshOrg(n);
        });
    observing_ = true;
  }

  getRootItem();
  reloadList();
  UIAdapterUtil::setExtraCellLineHidden(*organizationalTable_);
}

void organizationalViewController::viewWillAppear(bool) {
  // Title and placeholder are fetched at each appearance, so they follow whatever the string table
  // gives at that moment.
  setTitle(foundation::StringUtil::getLocalizableString("main_contacts"));
  searchBar_->setPlaceholder(foundation::StringUtil::getLocalizableString("chats_search"));
  if (auto* nav = navigationController()) {
    // The superview test keeps a repeated appearance from adding the button again.
    if (topButton_->superview() == nullptr) nav->navigationBar().addSubview(topButton_);
  }
  displayTabBar();
}

void organizationalViewController::viewWillDisappear(bool) {
  searchBar_->resignFirstResponder();
  // The navigation bar is shared by the screens of the stack; left in place, the button would lie
  // over the next screen's title and still scroll this list.
  topButton_->removeFromSuperview();
}

unsigned organizationalViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskPortrait; }

// ---- Rows ------------------------------------------------------------------------

void organizationalViewController::getRootItem() {
  searchDeptAndEmpTag_ = kTreeMode;
  // Whatever was typed is gone: a pending or running search is void.
  if (searchTimer_) searchTimer_->invalidate();
  searchTimer_.reset();
  // Resetting the timer stops a search that has not started. Raising the number also voids one
  // whose queries are running or whose answer is already queued for the main thread.
  ++*searchNumber_;
  searchStr_.clear();
  if (searchBar_ && !searchBar_->text().empty()) {
    // The bar reports the change; this root is the answer to it.
    clearingSearchText_ = true;
    searchBar_->setText("");
    clearingSearchText_ = false;
  }
  itemArray_.clear();
  for (auto& dept : queries_.subDepts("0", 0)) itemArray_.push_back(OrgTreeItem{std::move(dept), nullptr});
}

void organizationalViewController::reloadList() {
  // There is no table before viewDidLoad; the rows can be filled earlier and are shown once it
  // exists.
  if (organizationalTable_) organizationalTable_->reloadData();
}

// The table's row heights and the offset computed in openDept both come from here, so they must
// not diverge or an opened department would land off the top edge. A department followed by an
// employee takes 45 + 60 = 105 points in tree mode and 60 + 60 = 120 in search mode.
double organizationalViewController::rowHeightOf(const OrgTreeItem& item) const {
  if (searchDeptAndEmpTag_ == kSearchMode) return kSearchRowHeight;
  return item.isDept() ? kDeptRowHeight : kEmpRowHeight;
}

double organizationalViewController::rowY(std::size_t row) {
  return treeRowY(itemArray_, row, [this](const OrgTreeItem& i) { return rowHeightOf(i); });
}

std::size_t organizationalViewController::numberOfRows(ui::TableView&, std::size_t) { return itemArray_.size(); }

double organizationalViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  // An index past the end gets a default height instead of a read outside the vector; the other
  // table callbacks guard in the same way.
  if (indexPath.row >= itemArray_.size()) return kEmpRowHeight;
  return rowHeightOf(itemArray_[indexPath.row]);
}

int organizationalViewController::indentationLevelForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.row >= itemArray_.size()) return 0;
  return itemArray_[indexPath.row].level();
}

void organizationalViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath indexPath) {
  if (indexPath.row >= itemArray_.size()) return;
  cell.setBackgroundColor(itemArray_[indexPath.row].isDept() ? ui::Color::whiteColor() : ui::Color::clearColor());
}

// Each reuse identifier belongs to one cell class. The cast yields null both for an empty reuse
// pool and for a cell of another class, and a new cell is made then. Employees use EmpCell in both
// modes and differ only in the configure call, which has to run for reused cells too.
std::shared_ptr<ui::TableViewCell> organizationalViewController::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath indexPath) {
  if (indexPath.row >= itemArray_.size()) return std::make_shared<ui::TableViewCell>();
  const OrgTreeItem& item = itemArray_[indexPath.row];
  const bool searching = searchDeptAndEmpTag_ == kSearchMode;
  if (item.isDept()) {
    if (searching) {
      auto cell = std::dynamic_pointer_cast<SearchDeptCell>(table.dequeueReusableCell(kSearchDeptCellId));
      if (!cell) {
        cell = std::make_shared<SearchDeptCell>(kSearchDeptCellId);
        // A strong pointer would form a cycle: the cell owns the button, the button its handler,
        // and the handler the cell. The handler is added at creation only, since adding it on each
        // reuse would make one tap dial several times.
        std::weak_ptr<SearchDeptCell> weakCell = cell;
        cell->phoneButton().addTarget(this, ui::kControlEventTouchUpInside,
                                      [this, weakCell](ui::Control&, ui::ControlEvent) {
                                        if (auto c = weakCell.lock()) phoneActon(c->phoneButton());
                                      });
      }
      cell->configureCell(*item.dept);
      return cell;
    }
    auto cell = std::dynamic_pointer_cast<DeptCell>(table.dequeueReusableCell(kDeptCellId));
    if (!cell) cell = std::make_shared<DeptCell>(kDeptCellId);
    // Takes the row's level, not dept_level, so a department inserted by the tree is indented by
    // the depth it was given there.
    cell->setIndentationLevel(item.level());
    cell->configCell(*item.dept);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<EmpCell>(table.dequeueReusableCell(kEmpCellId));
  if (!cell) {
    cell = std::make_shared<EmpCell>(kEmpCellId);
    ui::View& logo = cell->logoView();
    // A view with user interaction off receives no touches, and the recognizer below would stay
    // silent. It is attached once per cell; reuse is no problem because openPersonInfo reads the
    // employee id from the view at the time of the tap.
    logo.setUserInteractionEnabled(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    logo.addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this, weak](ui::GestureRecognizer& r) {
      if (weak.lock() && r.view()) openPersonInfo(*r.view());
    }));
  }
  if (searching) {
    cell->configureWithDeptCell(*item.emp);
  } else {
    cell->configureCell(*item.emp);
  }
  return cell;
}

// ---- Taps ------------------------------------------------------------------------

void organizationalViewController::tapRow(std::size_t row) {
  if (organizationalTable_ && row < itemArray_.size()) didSelectRow(*organizationalTable_, ui::IndexPath{0, row});
}

void organizationalViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= itemArray_.size()) return;
  if (searchDeptAndEmpTag_ == kTreeMode) searchBar_->resignFirstResponder();
  // A copy, not a reference: opening or closing a department inserts and erases rows, which can
  // move the vector's elements. It also keeps the employee's record alive while the next screen is
  // opened.
  const OrgTreeItem item = itemArray_[indexPath.row];
  if (item.isDept()) {
    // The flag in the shared record decides, in both modes. A department found by search can thus
    // be opened in place, and the rows inserted among the hits get the search row height.
    if (item.dept->isExtended) {
      closeDept(indexPath.row);
    } else {
      openDept(indexPath.row);
    }
    return;
  }
  openEmployee(item.emp);
}

// The rows are reloaded before the scroll because the new offset may lie beyond the old content's
// height. Example: a department at y 225 with three 45-point rows closed above it moves to 225 -
// 135 = 90, and the list is scrolled to 90.
void organizationalViewController::openDept(std::size_t row) {
  const double offset = openDeptRows(itemArray_, row, queries_, [this](const OrgTreeItem& i) { return rowHeightOf(i); });
  reloadList();
  organizationalTable_->setContentOffset(ui::Point{0, offset}, false);
}

void organizationalViewController::closeDept(std::size_t row) {
  closeDeptRows(itemArray_, row);
  reloadList();
}

// The gate returns null when it refused or had nowhere to push; the tab bar is then left in place
// because this screen stays visible.
void organizationalViewController::openEmployee(const std::shared_ptr<store::Emp>& emp) {
  if (!emp) return;
  // The own row opens the own profile, a colleague the user may not message
  // is refused, a hidden one's card is refused by the gate.
  if (openColleagueRow(emp, *this)) hideTabBar();
}

void organizationalViewController::openPersonInfo(const ui::View& logo) {
  const std::string empId = EmpCell::empIdOfLogoView(logo);
  if (empId.empty()) return;
  for (const OrgTreeItem& item : itemArray_) {
    // The logo carries the id as text, so the number is converted for the comparison. A match
    // reuses the row's own record and behaves like a tap on the row.
    if (item.emp && std::to_string(item.emp->emp_id) == empId) {
      openEmployee(item.emp);
      return;
    }
  }
  // Reached when the rows were replaced and no longer contain this employee; the gate then looks
  // the record up by its id.
  if (openPersonCard(empId, *this)) hideTabBar();
}

void organizationalViewController::phoneActon(ui::Button& button) {
  // The number is read from the button's title, not from the label beside it, which may show the
  // text for a missing number.
  personInfoViewController::callNumber(button.titleLabel().text());
}

void organizationalViewController::setTopAction() {
  if (organizationalTable_) organizationalTable_->setContentOffset(ui::Point{0, 0}, false);
}

void organizationalViewController::addButtonPressed() {
  if (searchBar_) searchBar_->resignFirstResponder();
  // The screen is created by name, so its class is not needed here; the cast hands over the
  // arguments only if that screen accepts them.
  auto picker = ui::makeScreen("specialChooseMemberViewController");
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get())) {
    receiver->setOpenArguments(platform::Dictionary{{"typeTag", "0"}});
  }
  hideTabBar();
  if (auto* nav = navigationController()) nav->pushViewController(picker, true);
}

void organizationalViewController::displayTabBar() {
  UIAdapterUtil::showTabar(*this);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void organizationalViewController::hideTabBar() { UIAdapterUtil::hideTabBar(*this); }

// ---- Organisation changes ----------------------------------------------------------

void organizationalViewController::refreshOrg(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  // Notifications without this payload type are ignored.
  if (!payload) return;
  const int cmd = payload->cmdId();
  if (cmd != foundation::kOrgRefreshed && cmd != kOrgTreeNotLoadedWhenActive) return;
  // The loading indicator is removed before the view check, so it goes even when there is no list
  // to refresh. Without a view nothing more is due, as viewDidLoad fetches the root departments
  // itself.
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  if (!isViewLoaded()) return;
  getRootItem();
  reloadList();
}

// ---- Search ------------------------------------------------------------------------

void organizationalViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
  // Shown when editing begins; endOrgSearchEditing and searchButtonClicked hide it again.
  backgroudButton_->setHidden(false);
  view()->bringSubviewToFront(backgroudButton_.get());
}

void organizationalViewController::textDidChange(ui::SearchBar&, const std::string& text) {
  if (clearingSearchText_) return;
  std::string trimmed = foundation::StringUtil::trimString(text);
  // Compared after trimming, so "ab" followed by a space is no new text: an answer for "ab" on its
  // way may still be shown. The timer restarts all the same, and searchOrg takes a new number when
  // it fires.
  if (trimmed != searchStr_) ++*searchNumber_;
  searchStr_ = std::move(trimmed);
  if (searchTimer_) searchTimer_->invalidate();
  searchTimer_.reset();
  // Clearing takes effect at once, without the delay. If only spaces were typed, getRootItem also
  // empties the bar, with clearingSearchText_ keeping that change from coming back here.
  if (searchStr_.empty()) {
    getRootItem();
    reloadList();
    return;
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  searchTimer_ = platform::Timer::schedule(kSearchDelay, false, [this, weak](platform::Timer&) {
    if (weak.lock()) searchTimerFired();
  });
}

void organizationalViewController::searchTimerFired() {
  searchTimer_.reset();
  searchOrg();
}

// Covers the waiting time only: it turns false when the timer fires, though the queries may still
// be running.
bool organizationalViewController::hasPendingSearch() const { return searchTimer_ && searchTimer_->isValid(); }

void organizationalViewController::searchOrg() {
  // Text, search class and queries are copied on the main thread, because the worker must not read
  // the screen's members.
  const std::string text = searchStr_;
  const std::int32_t kind = foundation::StringUtil::getStringType(text);
  // Below the minimum length nothing happens: the list keeps what it shows.
  if (kind == foundation::StringUtil::kSearchTooShort) return;
  // Each search takes a number of its own, so a repeated search for the same text also voids the
  // one before it.
  const std::uint64_t number = ++*searchNumber_;
  // The counter is shared, not a plain member, so the worker can compare numbers even after the
  // screen is destroyed.
  auto latest = searchNumber_;
  OrgTreeQueries queries = queries_;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // With a queue per search, a slow old query does not hold up a newer one. Searches may therefore
  // overlap and finish in any order, which the number sorts out.
  auto queue = platform::makeSerialQueue(kSearchQueueName);
  queue->async([weak, latest, number, text, kind, queries] {
    auto emps = queries.searchEmps(text, kind);
    // The user typed on: this answer is for an old text.
    if (latest->load() != number) return;
    auto depts = queries.searchDepts(text, kind);
    // The weak pointer is locked on the main thread only; locking it on the worker could make the
    // worker drop the last reference and destroy the screen there.
    platform::dispatchAsyncMain([weak, latest, number, emps = std::move(emps), depts = std::move(depts)]() mutable {
      auto screen = std::dynamic_pointer_cast<organizationalViewController>(weak.lock());
      // Checked again because the text may have changed while this block waited. From here to the
      // end nothing else runs on the main thread, so the check stays valid.
      if (!screen || latest->load() != number) return;
      // Mode and rows change in the same main-thread turn; otherwise the table could size or draw
      // tree rows as search hits.
      screen->searchDeptAndEmpTag_ = kSearchMode;
      screen->itemArray_.clear();
      screen->itemArray_.reserve(emps.size() + depts.size());
      // People come before departments in the result.
      for (auto& emp : emps) screen->itemArray_.push_back(OrgTreeItem{nullptr, std::move(emp)});
      for (auto& dept : depts) screen->itemArray_.push_back(OrgTreeItem{std::move(dept), nullptr});
      screen->reloadList();
    });
  });
}

void organizationalViewController::searchButtonClicked(ui::SearchBar& bar) {
  // The keyboard's Done key ends the editing but starts no search and cancels none: one waiting on
  // the timer still runs.
  bar.resignFirstResponder();
  backgroudButton_->setHidden(true);
  backgroudButton_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
}

void endOrgSearchEditing(ui::SearchBar* bar, ui::Button* background, bool keepCancelUsable) {
  if (bar) bar->resignFirstResponder();
  if (background) background->setHidden(true);
  if (!keepCancelUsable || !bar) return;
  // A search bar disables its cancel button when it gives up the keyboard, so this has to come
  // after resignFirstResponder.
  if (auto* cancel = bar->cancelButton()) cancel->setEnabled(true);
}

void organizationalViewController::dismissKeybordByClickBackground() {
  endOrgSearchEditing(searchBar_.get(), backgroudButton_.get(), false);
}

void organizationalViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
  endOrgSearchEditing(searchBar_.get(), backgroudButton_.get(), true);
}

}  // namespace contacts
