/*
 * Shows a table of conversations supplied by a replaceable query, by default the crew-group list
 * from the public-service store. The query result is the one list behind row counts, cells,
 * deletion and opening, and a refresh replaces it whole before the table reloads. A refresh runs
 * at each appearance and, while the view is on screen, at each new-message notification. Deletion
 * instead edits the list in place, without asking the query again.
 */
#include "conversations/records/flt_group_list_view_controller.h"

#include "apps/ps_back_button_util.h"
#include "apps/public_service_dao.h"
#include "conversations/contact_view_controller.h"
#include "conversations/query_result_cell.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "store/uvarlo_dao.h"

namespace conversations {

namespace {
namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
constexpr double kFltNavigationBarHeight = 44;
}  // namespace

FLTGroupListViewController::FLTGroupListViewController()
    : query_([] { return apps::PublicServiceDAO::getDatabase()->getFLTGroupList(); }) {}

// The observer is registered under the address of a member, so it must be gone from the center
// before that address can be reused.
FLTGroupListViewController::~FLTGroupListViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(&observerKey_);
}

void FLTGroupListViewController::viewDidLoad() {
  setTitle(foundation::StringUtil::getLocalizableString("flt_group"));
  const ui::Rect bounds = view()->bounds();
  // The 44 points come off the starting height only: a 568-point view gets a 524-point table. The
  // flexible mask below then resizes the table with the view.
  fltTable_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, bounds.width(), bounds.height() - kFltNavigationBarHeight), ui::TableViewStyle::Plain);
  fltTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  fltTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  fltTable_->setRowHeight(kRowHeight);
  fltTable_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(fltTable_);
  // The controller keeps the button, so a strong capture in its action would form a cycle and
  // neither would be freed.
  std::weak_ptr<ViewController> weak = weak_from_this();
  backButton_ = UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    auto self = weak.lock();
    if (self && self->navigationController()) self->navigationController()->popViewController(true);
  });
}

void FLTGroupListViewController::viewWillAppear(bool /*animated*/) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
  // Two appearances with no disappearance between them must not register twice, or one message
  // would refresh the list twice.
  if (!observing_) {
    observing_ = true;
    std::weak_ptr<ViewController> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        &observerKey_, foundation::CONVERSATION_NOTIFICATION, {}, [weak](const platform::Notification& n) {
          if (auto self = std::static_pointer_cast<FLTGroupListViewController>(weak.lock())) self->handleCmd(n);
        });
  }
  // Messages that came while the view was off screen were not observed, so the list is read again
  // here.
  refreshData();
}

void FLTGroupListViewController::viewWillDisappear(bool /*animated*/) {
  platform::NotificationCenter::defaultCenter().removeObserver(&observerKey_);
  observing_ = false;
}

void FLTGroupListViewController::handleCmd(const platform::Notification& n) {
  auto payload = foundation::uVarloNotification::of(n);
  if (payload && payload->cmdId() == foundation::kNewMessage) refreshData();
}

// The list must be replaced before the reload, which reads it through the data source. An unset
// query gives an empty table.
void FLTGroupListViewController::refreshData() {
  ++refreshCount_;
  itemArray_ = query_ ? query_() : ConvList{};
  if (fltTable_) fltTable_->reloadData();
  if (backButton_) apps::PSBackButtonUtil::showNoReadNum(*backButton_);
}

std::size_t FLTGroupListViewController::numberOfRows(ui::TableView& /*table*/, std::size_t /*section*/) {
  return itemArray_.size();
}

double FLTGroupListViewController::heightForRow(ui::TableView& /*table*/, ui::IndexPath /*indexPath*/) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> FLTGroupListViewController::cellForRow(ui::TableView& table,
                                                                          ui::IndexPath indexPath) {
  auto cell = QueryResultCell::dequeueSearchCell(table, kCellId);
  if (indexPath.row >= itemArray_.size()) return cell;
  store::Conversation& conv = *itemArray_[indexPath.row];
  // The flags are written to the shared conversation object itself, and must be set before the
  // cell is configured from it.
  conv.displayTime = true;
  conv.displayRcvMsgFlag = true;
  cell->configCell(conv);
  return cell;
}

bool FLTGroupListViewController::canEditRow(ui::TableView& /*table*/, ui::IndexPath indexPath) {
  return indexPath.row < itemArray_.size();
}

void FLTGroupListViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                    ui::IndexPath indexPath) {
  // The store removal comes first because it takes its id from the row that is then erased.
  // Deleting row 1 of A, B, C leaves A, C.
  if (style != ui::TableViewCellEditingStyle::Delete || indexPath.row >= itemArray_.size()) return;
  store::uVarloDAO::getDatabase().deleteConvAndConvRecordsBy(itemArray_[indexPath.row]->conv_id);
  itemArray_.erase(itemArray_.begin() + static_cast<std::ptrdiff_t>(indexPath.row));
  table.reloadData();
}

void FLTGroupListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= itemArray_.size()) return;
  // Crew groups are group conversations: the list's opening makes the group
  // chat with its members and last message id.
  contactViewController::openConversation(itemArray_[indexPath.row], *this);
}

}  // namespace conversations
