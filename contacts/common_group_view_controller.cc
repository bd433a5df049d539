/*
 * Shows the stored frequent groups as a single-section table backed by commonGroupArray_, where a
 * row number is an index into that array. The array is replaced as a whole by refresh(), which
 * runs on appearance and after a delete, so the table and the store agree again after each change.
 * Handlers that take a row check it against the array first, and one past the end is ignored or
 * gets a blank cell.
 */
#include "contacts/common_group_view_controller.h"

#include <algorithm>

#include "contacts/frequent_lists.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;

void CommonGroupViewController::viewDidLoad() {
  needRefresh_ = true;
  setTitle(getLocalizableString("me_custom_groups"));
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  // The null last argument leaves this screen without an add action; only the back action is
  // passed.
  setFrequentListBarButtons(*this, foundation::StringUtil::getAppLocalizableString("main_my"),
                            [this] { backButtonPressed(); }, nullptr);
  tableView_ = makeFrequentListTable(*this);
  tipLabel_ = makeFrequentListTip(getLocalizableString("me_custom_groups_tip"), kFrequentListTipWidth);
  view()->addSubview(tipLabel_);
}

void CommonGroupViewController::viewWillAppear(bool) {
  // A title changed elsewhere shows at once.
  if (needRefresh_) refresh();
}

void CommonGroupViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Before viewDidLoad there is no table or hint, so only the array is filled; the table check
// covers both, as they are created together.
void CommonGroupViewController::refresh() {
  commonGroupArray_ = store::uVarloDAO::getDatabase().getALlCommonGroup();
  if (tableView_) showFrequentListOrTip(*tableView_, *tipLabel_, commonGroupArray_.empty());
}

std::size_t CommonGroupViewController::numberOfRows(ui::TableView&, std::size_t) { return commonGroupArray_.size(); }

double CommonGroupViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> CommonGroupViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (indexPath.row >= commonGroupArray_.size()) return std::make_shared<ui::TableViewCell>();
  return groupListRow(table, kCellId, *commonGroupArray_[indexPath.row]);
}

bool CommonGroupViewController::canEditRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row < commonGroupArray_.size();
}

void CommonGroupViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                   ui::IndexPath indexPath) {
  if (style == ui::TableViewCellEditingStyle::Delete) removeRow(indexPath.row);
}

// Goes by the conversation id, not the row, and reads the list again instead of erasing one entry.
// Later rows move up: after deleting row 1 of 3, the old row 2 is row 1.
void CommonGroupViewController::removeRow(std::size_t row) {
  if (row >= commonGroupArray_.size()) return;
  store::UserDataDAO::getDatabase().removeOneCommonGroup(commonGroupArray_[row]->conv_id);
  refresh();
}

void CommonGroupViewController::tapRow(std::size_t row) {
  if (tableView_ && row < commonGroupArray_.size()) didSelectRow(*tableView_, ui::IndexPath{0, row});
}

void CommonGroupViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= commonGroupArray_.size()) return;
  // A copy of the shared pointer, so the conversation outlives a refresh() that replaces the array
  // during the call.
  const auto conv = commonGroupArray_[indexPath.row];
  // Keeps this screen alive until openGroupConversation returns, even if the navigation drops its
  // other references.
  auto keep = shared_from_this();
  openGroupConversation(*conv, *this);
}

}  // namespace contacts
