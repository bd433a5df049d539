#include "contacts/common_dept_view_controller.h"

#include <algorithm>
#include <string>

#include "contacts/dept_cell.h"
#include "contacts/dept_tree_rows.h"
#include "contacts/emp_cell.h"
#include "contacts/frequent_lists.h"
#include "contacts/permission_util.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;

CommonDeptViewController::CommonDeptViewController()
    : queries_(OrgTreeQueries::fromStore()),
      removal_(store::kCommonDepts, "me_common_departments_remove_failure", "me_common_departments_remove_timeout") {}

CommonDeptViewController::~CommonDeptViewController() = default;

void CommonDeptViewController::viewDidLoad() {
  setTitle(getLocalizableString("me_common_departments"));
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  setFrequentListBarButtons(*this, foundation::StringUtil::getAppLocalizableString("main_my"),
                            [this] { backButtonPressed(); }, [this] { addButtonPressed(); });

  personTable_ = makeFrequentListTable(*this);

  tiplabel_ = makeFrequentListTip(getLocalizableString("me_common_departments_tip"), kFrequentListTipWidth);
  view()->addSubview(tiplabel_);
}

void CommonDeptViewController::viewWillAppear(bool) {
  removal_.startObserving();
  if (needRefresh_) {
    refresh();
  } else {
    needRefresh_ = true;
  }
}

void CommonDeptViewController::viewWillDisappear(bool) {
  removal_.stopObserving();
  removeIndexPath_.reset();
  if (personTable_) personTable_->setEditing(false, false);
}

void CommonDeptViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void CommonDeptViewController::addButtonPressed() {
  if (auto* nav = navigationController()) nav->pushViewController(ui::makeScreen(kAddCommonDeptScreen), true);
}

void CommonDeptViewController::refresh() {
  itemArray_.clear();
  for (auto& dept : store::uVarloDAO::getDatabase().getAllCommonDept()) {
    dept->dept_level = 0;
    dept->isExtended = false;
    itemArray_.push_back(OrgTreeItem{std::move(dept), nullptr});
  }
  showListOrTip();
}

void CommonDeptViewController::showListOrTip() {
  if (personTable_) showFrequentListOrTip(*personTable_, *tiplabel_, itemArray_.empty());
}

double CommonDeptViewController::rowHeightOf(const OrgTreeItem& item) const {
  return item.isDept() ? kDeptRowHeight : kEmpRowHeight;
}

// ---- Table -------------------------------------------------------------------

std::size_t CommonDeptViewController::numberOfRows(ui::TableView&, std::size_t) { return itemArray_.size(); }

double CommonDeptViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row < itemArray_.size() ? rowHeightOf(itemArray_[indexPath.row]) : kEmpRowHeight;
}

int CommonDeptViewController::indentationLevelForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row < itemArray_.size() ? itemArray_[indexPath.row].level() : 0;
}

std::shared_ptr<ui::TableViewCell> CommonDeptViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (indexPath.row >= itemArray_.size()) return std::make_shared<ui::TableViewCell>();
  const OrgTreeItem& item = itemArray_[indexPath.row];
  if (item.isDept()) {
    auto cell = std::dynamic_pointer_cast<DeptCell>(table.dequeueReusableCell(kDeptCellId));
    if (!cell) cell = std::make_shared<DeptCell>(kDeptCellId);
    cell->setIndentationLevel(item.level());
    cell->configCell(*item.dept);
    return cell;
  }
  std::weak_ptr<CommonDeptViewController> weak = sharedAs<CommonDeptViewController>();
  auto cell = EmpCell::dequeue(table, kEmpCellId, [weak](const std::string& empId) {
    if (auto self = weak.lock()) self->openPersonInfo(empId);
  });
  cell->configureCell(*item.emp);
  return cell;
}

bool CommonDeptViewController::canEditRow(ui::TableView&, ui::IndexPath indexPath) {
  // Only the frequent departments themselves, never what is shown under one.
  return indexPath.row < itemArray_.size() && itemArray_[indexPath.row].isDept() &&
         itemArray_[indexPath.row].level() == 0;
}

std::string CommonDeptViewController::titleForDeleteConfirmationButton(ui::TableView&, ui::IndexPath) {
  return getLocalizableString("me_common_departments_delete");
}

void CommonDeptViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                  ui::IndexPath indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete || !canEditRow(table, indexPath)) return;
  removeRow(indexPath.row);
}

void CommonDeptViewController::removeRow(std::size_t row) {
  if (!personTable_ || !canEditRow(*personTable_, ui::IndexPath{0, row})) return;
  const std::string deptId = std::to_string(itemArray_[row].dept->dept_id);
  std::weak_ptr<CommonDeptViewController> weak = sharedAs<CommonDeptViewController>();
  const bool sent = removal_.request(deptId, [weak, deptId] {
    store::UserDataDAO::getDatabase().removeCommonDepts({deptId});
    if (auto self = weak.lock()) {
      self->removeIndexPath_.reset();
      self->refresh();
    }
  });
  if (sent) removeIndexPath_ = ui::IndexPath{0, row};
}

// ---- Taps ----------------------------------------------------------------------

void CommonDeptViewController::tapRow(std::size_t row) {
  if (personTable_ && row < itemArray_.size()) didSelectRow(*personTable_, ui::IndexPath{0, row});
}

void CommonDeptViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= itemArray_.size()) return;
  const OrgTreeItem item = itemArray_[indexPath.row];
  if (!item.isDept()) {
    openFrequentListColleague(item.emp, *this);
    return;
  }
  auto height = [this](const OrgTreeItem& i) { return rowHeightOf(i); };
  if (item.dept->isExtended) {
    closeDeptRows(itemArray_, indexPath.row);
    table.reloadData();
    return;
  }
  const double top = openDeptRows(itemArray_, indexPath.row, queries_, height);
  table.reloadData();
  table.setContentOffset(ui::Point{0, top}, false);
}

void CommonDeptViewController::openPersonInfo(const ui::View& logo) { openPersonInfo(EmpCell::empIdOfLogoView(logo)); }

void CommonDeptViewController::openPersonInfo(const std::string& empId) {
  if (empId.empty()) return;
  // Coming back from the card keeps the list as it is, open departments too.
  if (openPersonCard(empId, *this)) needRefresh_ = false;
}

}  // namespace contacts
