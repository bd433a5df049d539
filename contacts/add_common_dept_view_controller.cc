/*
 * Shows the department tree or the search results in one table, collects ticks and sends them as
 * one change to the frequent departments. Tree and search fill the same itemArray_, and
 * searchMode_ tells which of them it holds, so a switch replaces the rows, sets the flag and then
 * reloads. selectedDepts_ decides what is ticked; isChecked on the rows is derived from it when
 * they are built and again when they are drawn. Confirming goes from addButtonPressed() through
 * request_ to answered(), which either stores the ids and pops the screen or alerts and stays.
 */
#include "contacts/add_common_dept_view_controller.h"

#include <algorithm>
#include <cmath>

#include "connection/conn.h"
#include "contacts/person_info_view_controller.h"
#include "contacts/select_cells.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;

namespace {

// ORG_NOTIFICATION's cmdId when the application became active while the
// first organisation download is still pending.
constexpr int kAddDeptOrgNotLoadedWhenActive = 29;

}  // namespace

AddCommonDeptViewController::AddCommonDeptViewController() { setHidesBottomBarWhenPushed(true); }

// The observers are registered under the raw this, so the registration has to end with the object.
AddCommonDeptViewController::~AddCommonDeptViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

unsigned AddCommonDeptViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskPortrait; }

void AddCommonDeptViewController::viewDidLoad() {
  // The keys are department ids as text, the form isFrequent() looks up. They are loaded once
  // here, so the cells and selectAction() need no query per row.
  for (const auto& entry : store::uVarloDAO::getDatabase().getAllCommonDeptDic()) frequent_.insert(entry.first);
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  setTitle(getLocalizableString("me_common_departments_select_title"));
  // No back button: the way out is Cancel.
  if (auto left = UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "常用部门", [] {})) left->setHidden(true);
  UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), getLocalizableString("cancel"),
                                             [this] { backButtonPressed(); });

  const ui::Size pixels = ui::Screen::pixelSize();
  // A 640 x 1136 pixel screen starts from 420, any other from 332. In a view 647 points high, the
  // next step raises either value to 647 - 45 - 40 = 562.
  double h = pixels.width == 640 && pixels.height == 1136 ? kTallTableHeight : kTableHeight;
  // Taller screens than the two the heights were made for: the list reaches
  // the bottom bar.
  h = std::max(h, view()->bounds().height() - kBottomBarHeight - kSearchBarHeight);
  const double width = std::max(320.0, view()->bounds().width());
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, width, h + 84));
  view()->addSubview(scrollView_);
  table_ = std::make_shared<ui::TableView>(ui::Rect(0, kSearchBarHeight, width, h), ui::TableViewStyle::Plain);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setBackgroundColor(ui::Color::clearColor());
  UIAdapterUtil::setExtraCellLineHidden(*table_);
  search_.build(weak_from_this(), ui::Rect(0, 0, view()->bounds().width(), kSearchBarHeight),
                getLocalizableString("me_common_departments_search"), sharedAs<ui::SearchBarDelegate>(), table_,
                ui::Size{width, h});
  scrollView_->addSubview(search_.bar());
  scrollView_->addSubview(table_);

  double y = std::floor(view()->bounds().height() - 88) - 20;
  // A content area that starts under the navigation bar ends the bar at its
  // bottom, as on the phone.
  y = std::min(y, view()->bounds().height() - kBottomBarHeight);
  bottomBar_ = std::make_shared<ui::View>(ui::Rect(0, y, width, kBottomBarHeight));
  bottomBar_->setBackgroundColor(ui::Color::rgb255(246, 246, 246));
  auto line = std::make_shared<ui::View>(ui::Rect(0, 0, width, 1));
  line->setBackgroundColor(ui::Color::rgb255(217, 217, 217));
  bottomBar_->addSubview(line);
  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  addButton_->setFrame(ui::Rect(width - 60, 7.5, 50, 30));
  addButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("Button_exit_ico.png"));
  addButton_->setTitle(getLocalizableString("confirm"));
  addButton_->titleLabel().setFont(ui::Font::boldSystemFont(14));
  // Nothing is ticked on a fresh screen; selectAction() enables the button at the first change.
  addButton_->setEnabled(false);
  addButton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { addButtonPressed(); });
  bottomBar_->addSubview(addButton_);
  view()->addSubview(bottomBar_);

  auto& center = platform::NotificationCenter::defaultCenter();
  // weak_from_this() gives an empty pointer while the constructor runs, which is one reason to
  // register here. Each callback locks the pointer before it uses the captured this, and does
  // nothing once the controller has expired.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  center.addObserver(this, foundation::ORG_NOTIFICATION, {}, [this, weak](const platform::Notification& n) {
    if (weak.lock()) refreshOrg(n);
  });
  center.addObserver(this, BACK_TO_CONV_LIST_NOTIFICATION, {}, [this, weak](const platform::Notification&) {
    if (weak.lock()) dismissSelf();
  });
}

void AddCommonDeptViewController::viewWillAppear(bool) {
  UIAdapterUtil::hideTabBar(*this);
  unselectOnLeave_ = false;
  // Marks left on the shared departments by another picker are cleared first; the loop below then
  // sets those of this screen. In the other order the clearing would wipe them.
  connection::conn::getConn().setAllDeptsNotSelect();
  // The ticks this screen holds stay; their in-memory marks follow them.
  auto& c = connection::conn::getConn();
  for (const auto& id : selectedDepts_) {
    // A ticked department without an in-memory record is skipped here but stays ticked, because
    // its id remains in selectedDepts_.
    if (auto shared = c.getDeptInMemoryByDeptId(platform::intValueOf(id))) shared->isChecked = true;
  }
  // The tree is rebuilt from the top level, so branches opened earlier are closed and search
  // results are replaced after a return to this screen.
  getRootItem();
  searchMode_ = false;
  reload();
}

void AddCommonDeptViewController::viewWillDisappear(bool) {
  // An answer after leaving acts on nothing.
  if (request_.waiting()) {
    // After the cancel, answered() can't be relied on to hide the loading view, so it is hidden
    // here.
    request_.cancel();
    foundation::UserTipsUtil::hideLoadingView();
  }
  // Only Cancel sets the flag. Any other way of leaving keeps the shared marks until a later
  // appearance clears them.
  if (unselectOnLeave_) connection::conn::getConn().setAllDeptsNotSelect();
  endSearchEditing();
}

void AddCommonDeptViewController::backButtonPressed() {
  // The ids are dropped at once, but the shared marks are cleared in viewWillDisappear(), which
  // the pop leads to.
  unselectOnLeave_ = true;
  selectedDepts_.clear();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void AddCommonDeptViewController::dismissSelf() { dismissViewController(false); }

void AddCommonDeptViewController::endSearchEditing() { search_.endEditing(); }

// There is no table before viewDidLoad(), so an earlier call does nothing.
void AddCommonDeptViewController::reload() {
  if (table_) table_->reloadData();
}

// A linear search over id texts: the list is a vector because its order is the order in which the
// ids are sent.
bool AddCommonDeptViewController::isTicked(std::int32_t deptId) const {
  const std::string id = std::to_string(deptId);
  return std::find(selectedDepts_.begin(), selectedDepts_.end(), id) != selectedDepts_.end();
}

// Writes the mark both ways, so a department object that arrives with an old isChecked is also
// unticked. Rows without a department are passed over.
void AddCommonDeptViewController::markRows(InPlaceRows& rows) const {
  for (auto& row : rows) {
    if (row.dept) row.dept->isChecked = isTicked(row.dept->dept_id);
  }
}

void AddCommonDeptViewController::getRootItem() {
  InPlaceRows rows = orgTopLevelRows();
  // The marks are set while the rows are still local, because the next line moves them into the
  // tree.
  markRows(rows);
  itemArray_.assign(std::move(rows));
}

// ---- Ticks ---------------------------------------------------------------------------------

void AddCommonDeptViewController::selectAction(std::size_t row) {
  endSearchEditing();
  // The row number comes from a box title or a caller and may no longer fit the present rows, so
  // it is checked before use.
  if (row >= itemArray_.size() || !itemArray_[row].dept) return;
  const auto& dept = itemArray_[row].dept;
  // Hiding the box doesn't stop a direct call, so a frequent department is refused here as well.
  if (isFrequent(dept->dept_id)) return;
  const bool ticked = !isTicked(dept->dept_id);
  const std::string id = std::to_string(dept->dept_id);
  dept->isChecked = ticked;
  // A new tick goes to the end and an untick closes the gap: from 12, 7, 31, unticking 7 leaves
  // 12, 31, and ticking it again gives 12, 31, 7.
  if (ticked) {
    selectedDepts_.push_back(id);
  } else {
    std::erase(selectedDepts_, id);
  }
  // The row's department and the in-memory one can be separate objects, so both marks are set; a
  // department without an in-memory record has just the row's.
  if (auto shared = connection::conn::getConn().getDeptInMemoryByDeptId(dept->dept_id)) shared->isChecked = ticked;
  reload();
  // Once touched the button stays enabled; confirm then says what is missing.
  if (addButton_) addButton_->setEnabled(true);
}

// ---- The tree ------------------------------------------------------------------------------

void AddCommonDeptViewController::tapRow(std::size_t row) {
  // Takes the same path as a touch on the table, with the single section 0.
  if (table_ && row < itemArray_.size()) didSelectRow(*table_, ui::IndexPath{0, row});
}

void AddCommonDeptViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  endSearchEditing();
  const std::size_t row = indexPath.row;
  if (row >= itemArray_.size() || !itemArray_[row].dept) return;
  const InPlaceRow tapped = itemArray_[row];
  // A tap on an open department only closes it; the children are queried again at the next
  // opening.
  if (tapped.isExtended()) {
    itemArray_.close(row);
    reload();
    return;
  }
  // Children sit one level below the tapped row, which also sets their indentation. A search
  // result has level 0, so departments opened under it get level 1.
  const std::int32_t level = tapped.level + 1;
  InPlaceRows children;
  for (auto& sub : store::uVarloDAO::getDatabase().getLocalNextDeptInfoWithLevel(std::to_string(tapped.dept->dept_id),
                                                                                level)) {
    children.push_back(InPlaceRow::department(std::move(sub), level));
  }
  // Children come fresh from the store, so ticks made before the branch was last closed are put
  // back here.
  markRows(children);
  // The scroll uses opened.row and not the tapped index: one department per level is open, so
  // opening this one can close a branch above and move the row up. If it ends at row 3, the offset
  // is 3 * 45 = 135.
  const InPlaceOpened opened = itemArray_.open(row, std::move(children), 0, [](std::size_t) { return 0.0; });
  reload();
  // The opened row at the top of the list, under the header in tree mode.
  table.setContentOffset(ui::Point{0, static_cast<double>(opened.row) * kRowHeight}, false);
}

// ---- Search --------------------------------------------------------------------------------

bool AddCommonDeptViewController::searchBarShouldBeginEditing(ui::SearchBar&) { return search_.beginEditing(); }

void AddCommonDeptViewController::searchButtonClicked(ui::SearchBar&) { endSearchEditing(); }

void AddCommonDeptViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  search_.endDragging(scrollView);
}

void AddCommonDeptViewController::textDidChange(ui::SearchBar&, const std::string& text) {
  // On false the present rows stay, and searchOrg() replaces them if the search gets to run. On
  // true the tree comes back at once, without a delay.
  if (!search_.textChanged(text, [this] { searchOrg(); })) return;
  getRootItem();
  searchMode_ = false;
  reload();
}

void AddCommonDeptViewController::searchOrg() {
  // The work has two halves. This outer function does the store query away from the main thread
  // and touches no member of the screen; the function it returns changes the rows and the table.
  search_.run([this](const std::string& text, std::int32_t kind, const PickerSearch::Overtaken&) -> PickerSearch::Apply {
    auto depts = store::uVarloDAO::getDatabase().getDeptByNameOrPinyin(text, kind);
    // Run on the main thread while this screen lives.
    return [this, depts = std::move(depts)]() mutable {
      // Ticks are applied here and not after the query, so a tick changed while the query ran is
      // shown correctly. The closure is mutable so that the departments can be moved out of it.
      InPlaceRows rows;
      for (auto& dept : depts) rows.push_back(InPlaceRow::department(std::move(dept), 0));
      markRows(rows);
      itemArray_.assign(std::move(rows));
      // Set before reload(), because the header callbacks read it to drop the tree's header.
      searchMode_ = true;
      reload();
    };
  });
}

// ---- Confirm and answers -------------------------------------------------------------------

void AddCommonDeptViewController::addButtonPressed() {
  endSearchEditing();
  // The button stays enabled after the last tick is removed, so an empty list can get here.
  if (selectedDepts_.empty()) {
    auto alert = std::make_shared<ui::AlertView>(getLocalizableString("me_common_departments_no_selected"), "",
                                                 std::weak_ptr<ui::AlertViewDelegate>{}, getLocalizableString("confirm"),
                                                 std::vector<std::string>{});
    alert->show();
    return;
  }
  // One change carries at most 400 ids; the connection would refuse more
  // without a word.
  if (selectedDepts_.size() > kMaxDepts) {
    foundation::UserTipsUtil::showAlert(
        platform::format(getLocalizableString("me_common_departments_max"), {static_cast<int>(kMaxDepts)}));
    return;
  }
  platform::Array data;
  for (const auto& id : selectedDepts_) data.push_back(id);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The request is filed under the data type, which identifies its answer. The first function
  // sends and holds data by reference, so it has to run before start() returns; the second may run
  // much later and therefore checks the weak pointer first.
  const bool sent = request_.start(
      connection::PendingKind::UserData, std::to_string(store::kCommonDepts),
      [&data] {
        return store::UserDataConn::getConn().sendModiRequestWithDataType(store::kCommonDepts, store::kUserDataAdd, data);
      },
      [this, weak](const connection::PendingAnswer& answer) {
        if (weak.lock()) answered(answer);
      });
  // Not sent: offline, the connection has said so itself.
  if (sent) foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
}

void AddCommonDeptViewController::answered(const connection::PendingAnswer& answer) {
  // All outcomes end the wait, so the loading view goes before any alert or pop.
  foundation::UserTipsUtil::hideLoadingView();
  switch (answer.outcome) {
    case connection::PendingOutcome::Accepted:
      // Local storage is touched only after the server accepted the change, so a refusal or
      // timeout leaves the stored list as it was.
      store::UserDataDAO::getDatabase().addCommonDept(selectedDepts_);
      if (auto* nav = navigationController()) nav->popViewController(true);
      return;
    case connection::PendingOutcome::Refused:
      foundation::UserTipsUtil::showAlert(getLocalizableString("me_common_departments_add_failure"));
      return;
    case connection::PendingOutcome::TimedOut:
      foundation::UserTipsUtil::showAlert(getLocalizableString("me_common_departments_add_timeout"));
      return;
  }
}

void AddCommonDeptViewController::refreshOrg(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  // ORG_NOTIFICATION serves several events told apart by cmdId; a notification without a payload
  // or with another id leaves the rows alone.
  if (!payload || payload->cmdId() != kAddDeptOrgNotLoadedWhenActive) return;
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  connection::conn::getConn().setAllEmpNotSelect();
  // Clearing the employee marks above doesn't touch selectedDepts_, so the rebuilt top level shows
  // the same ticks as before.
  getRootItem();
  searchMode_ = false;
  reload();
}

// ---- Table ---------------------------------------------------------------------------------

std::size_t AddCommonDeptViewController::numberOfRows(ui::TableView&, std::size_t) { return itemArray_.size(); }

double AddCommonDeptViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

// Has to agree with viewForHeader(): 20 points in tree mode, and no height and no view for search
// results.
std::optional<double> AddCommonDeptViewController::heightForHeader(ui::TableView&, std::size_t) {
  return searchMode_ ? 0.0 : kHeaderHeight;
}

std::shared_ptr<ui::View> AddCommonDeptViewController::viewForHeader(ui::TableView& table, std::size_t) {
  if (searchMode_) return nullptr;
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, std::max(320.0, table.frame().width()), 30));
  label->setBackgroundColor(ui::Color::rgb255(244, 246, 249));
  label->setFont(ui::Font::systemFont(14));
  label->setText(getLocalizableString("specialChoose_organizational_structure"));
  return label;
}

int AddCommonDeptViewController::indentationLevelForRow(ui::TableView&, ui::IndexPath indexPath) {
  // An index past the present rows gets no indentation.
  return indexPath.row < itemArray_.size() ? itemArray_[indexPath.row].level : 0;
}

std::shared_ptr<ui::TableViewCell> AddCommonDeptViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<DeptSelectCell>(table.dequeueReusableCell(kCellId));
  if (!cell) {
    cell = std::make_shared<DeptSelectCell>(kCellId);
    // The box carries its row in its hidden title.
    cell->selectButton().addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control& control, ui::ControlEvent) {
      auto* box = dynamic_cast<ui::Button*>(&control);
      const auto title = box ? box->titleForState(ui::kControlStateNormal) : std::nullopt;
      if (title) selectAction(static_cast<std::size_t>(platform::intValueOf(*title)));
    });
  }
  // An index past the present rows still needs a cell, so it is returned without being configured.
  if (indexPath.row >= itemArray_.size()) return cell;
  const InPlaceRow& row = itemArray_[indexPath.row];
  cell->setIndentationLevel(row.level);
  // The mark is derived again right before drawing, because configCell() gets the department and
  // not the tick list.
  row.dept->isChecked = isTicked(row.dept->dept_id);
  cell->configCell(*row.dept, false);
  ui::Button& box = cell->selectButton();
  // Rewritten at each configuration, since a cell that showed row 2 may come back as row 14 and
  // would otherwise tick the wrong department.
  box.setTitle(std::to_string(indexPath.row));
  box.titleLabel().setHidden(true);
  // A department that is already frequent cannot be ticked.
  box.setHidden(isFrequent(row.dept->dept_id));
  if (!box.isHidden()) EmpSelectCell::selectBtn(box, row.dept->isChecked);
  return cell;
}

}  // namespace contacts
