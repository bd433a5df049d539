#include "contacts/common_emp_view_controller.h"

#include <algorithm>

#include "contacts/emp_cell.h"
#include "contacts/frequent_lists.h"
#include "contacts/permission_util.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/text_encoding.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"

namespace contacts {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;

namespace {

// The first character of the code (one UTF-16 character, a surrogate pair
// whole), "" for an empty code.
std::string sectionKeyOfEmp(const store::Emp& emp) {
  const std::u16string code = platform::utf8ToUtf16(emp.empCode.get());
  if (code.empty()) return "";
  const bool pair = code.size() > 1 && code[0] >= 0xD800 && code[0] <= 0xDBFF;
  return platform::utf16ToUtf8(code.substr(0, pair ? 2 : 1));
}

}  // namespace

CommonEmpViewController::CommonEmpViewController()
    : removal_(store::kCommonEmps, "me_common_contacts_remove_failure", "me_common_contacts_remove_timeout") {}

CommonEmpViewController::~CommonEmpViewController() = default;

std::vector<std::string> CommonEmpViewController::IndexArray(const EmpList& emps) {
  std::vector<std::string> titles;
  bool first = true;
  std::string previous;
  for (const auto& emp : emps) {
    const std::string key = sectionKeyOfEmp(*emp);
    if (first || key != previous) titles.push_back(key);
    first = false;
    previous = key;
  }
  return titles;
}

std::vector<CommonEmpViewController::EmpList> CommonEmpViewController::LetterSortArray(const EmpList& emps) {
  std::vector<EmpList> sections;
  std::string previous;
  for (const auto& emp : emps) {
    const std::string key = sectionKeyOfEmp(*emp);
    if (sections.empty() || key != previous) sections.emplace_back();
    sections.back().push_back(emp);
    previous = key;
  }
  return sections;
}

void CommonEmpViewController::viewDidLoad() {
  setTitle(getLocalizableString("me_common_contacts"));
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  setFrequentListBarButtons(*this, foundation::StringUtil::getAppLocalizableString("main_my"),
                            [this] { backButtonPressed(); }, [this] { addButtonPressed(); });

  tableView_ = makeFrequentListTable(*this);
  tiplabel_ = makeFrequentListTip(getLocalizableString("me_common_contacts_tip"), view()->bounds().width());
  view()->addSubview(tiplabel_);
}

void CommonEmpViewController::viewWillAppear(bool) {
  removal_.startObserving();
  if (needRefresh_) {
    refresh();
  } else {
    needRefresh_ = true;
  }
}

void CommonEmpViewController::viewWillDisappear(bool) {
  removal_.stopObserving();
  removeIndexPath_.reset();
  if (tableView_) tableView_->setEditing(false, false);
}

void CommonEmpViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void CommonEmpViewController::addButtonPressed() {
  auto picker = ui::makeScreen(kChooseMemberScreen);
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get())) {
    receiver->setOpenArguments(platform::Dictionary{{"typeTag", kAddCommonEmpTypeTag}});
  }
  if (auto* nav = navigationController()) nav->pushViewController(std::move(picker), true);
}

void CommonEmpViewController::refresh() {
  commonEmpArray_ = store::UserDataDAO::getDatabase().getAllCommonEmp();
  letterSortCommonEmpArray_.clear();
  indexArray_.clear();
  indexArray_ = IndexArray(commonEmpArray_);
  letterSortCommonEmpArray_ = LetterSortArray(commonEmpArray_);
  if (tableView_) showFrequentListOrTip(*tableView_, *tiplabel_, commonEmpArray_.empty());
}

std::shared_ptr<store::Emp> CommonEmpViewController::empAt(ui::IndexPath indexPath) const {
  if (indexPath.section >= letterSortCommonEmpArray_.size()) return nullptr;
  const EmpList& section = letterSortCommonEmpArray_[indexPath.section];
  return indexPath.row < section.size() ? section[indexPath.row] : nullptr;
}

// ---- Table -------------------------------------------------------------------

std::size_t CommonEmpViewController::numberOfSections(ui::TableView&) { return letterSortCommonEmpArray_.size(); }

std::size_t CommonEmpViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return section < letterSortCommonEmpArray_.size() ? letterSortCommonEmpArray_[section].size() : 0;
}

double CommonEmpViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::optional<std::string> CommonEmpViewController::titleForHeader(ui::TableView&, std::size_t section) {
  if (section >= indexArray_.size()) return std::nullopt;
  return indexArray_[section];
}

std::vector<std::string> CommonEmpViewController::sectionIndexTitles(ui::TableView&) { return indexArray_; }

std::size_t CommonEmpViewController::sectionForSectionIndexTitle(ui::TableView& table, const std::string&,
                                                                 std::size_t index) {
  if (index < letterSortCommonEmpArray_.size() && !letterSortCommonEmpArray_[index].empty()) {
    table.scrollToRow(ui::IndexPath{index, 0}, ui::TableViewScrollPosition::Bottom, true);
  }
  return index;
}

std::shared_ptr<ui::TableViewCell> CommonEmpViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto emp = empAt(indexPath);
  if (!emp) return std::make_shared<ui::TableViewCell>();
  std::weak_ptr<CommonEmpViewController> weak = sharedAs<CommonEmpViewController>();
  auto cell = EmpCell::dequeue(table, kCellId, [weak](const std::string& empId) {
    if (auto self = weak.lock()) self->iconClick(empId);
  });
  cell->configureCell(*emp);
  return cell;
}

bool CommonEmpViewController::canEditRow(ui::TableView&, ui::IndexPath indexPath) {
  auto emp = empAt(indexPath);
  return emp && !emp->isDefaultCommonEmp;
}

void CommonEmpViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                 ui::IndexPath indexPath) {
  if (style == ui::TableViewCellEditingStyle::Delete) removeRow(indexPath);
}

void CommonEmpViewController::removeRow(ui::IndexPath indexPath) {
  // The contact shown in the swiped row, by section and row.
  auto emp = empAt(indexPath);
  if (!emp || emp->isDefaultCommonEmp) return;
  const std::string empId = std::to_string(emp->emp_id);
  std::weak_ptr<CommonEmpViewController> weak = sharedAs<CommonEmpViewController>();
  const bool sent = removal_.request(empId, [weak, empId] {
    store::UserDataDAO::getDatabase().removeCommonEmp(empId);
    if (auto self = weak.lock()) {
      self->removeIndexPath_.reset();
      self->refresh();
    }
  });
  if (sent) removeIndexPath_ = indexPath;
}

void CommonEmpViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (auto emp = empAt(indexPath)) openFrequentListColleague(emp, *this);
}

void CommonEmpViewController::iconClick(const std::string& empId) {
  if (empId.empty()) return;
  if (openPersonCard(empId, *this)) needRefresh_ = false;
}

}  // namespace contacts
