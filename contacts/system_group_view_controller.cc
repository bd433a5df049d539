/*
 * Lists the groups read from the local database and opens the chat of the one tapped. The views
 * are built once on load; each appearance subscribes to the notifications and reads the list, and
 * each disappearance unsubscribes. Every update goes through refresh, which replaces the vector
 * that the table's row count, cells and taps all read.
 */
#include "contacts/system_group_view_controller.h"

#include "contacts/frequent_lists.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "store/user_data_sync.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;

// Covers a screen destroyed while still observing; after a normal disappearance this call returns
// at once.
SystemGroupViewController::~SystemGroupViewController() { observe(false); }

void SystemGroupViewController::viewDidLoad() {
  setTitle(foundation::StringUtil::getLocalStringRelatedWithAppNameByKey("me_uvarlo_groups"));
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  setFrequentListBarButtons(*this, foundation::StringUtil::getAppLocalizableString("main_my"),
                            [this] { backButtonPressed(); }, nullptr);
  tableView_ = makeFrequentListTable(*this);
  tipLabel_ = makeFrequentListTip(getLocalizableString("me_system_groups_tip"), kFrequentListTipWidth);
  view()->addSubview(tipLabel_);
}

void SystemGroupViewController::viewWillAppear(bool) {
  // Subscribing comes before reading, so a change that lands between the two steps still triggers
  // a refresh.
  observe(true);
  refresh();
}

void SystemGroupViewController::viewWillDisappear(bool) { observe(false); }

void SystemGroupViewController::observe(bool on) {
  // Makes repeated calls harmless: a second appearance without a disappearance would otherwise
  // register the handlers twice.
  if (on == observing_) return;
  observing_ = on;
  auto& center = platform::NotificationCenter::defaultCenter();
  if (!on) {
    center.removeObserver(this);
    return;
  }
  // This needs the controller to be owned by a shared_ptr; otherwise the weak pointer is empty and
  // the handler never refreshes.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto handler = [this, weak](const platform::Notification&) {
    // The sync posts from its own queue: the screen is touched on main only.
    platform::runOnMainAndWait([this, weak] {
      // The weak pointer is tested first because `observing_` is read through `this`. The flag
      // then drops a notification that was already on its way when the screen disappeared.
      if (weak.lock() && observing_) refresh();
    });
  };
  center.addObserver(this, store::SYSTEM_GROUP_UPDATE_NOTIFICATION, {}, handler);
  center.addObserver(this, foundation::CONVERSATION_NOTIFICATION, {}, handler);
}

void SystemGroupViewController::mainRefreshData() {
  platform::runOnMainAndWait([this] { refresh(); });
}

void SystemGroupViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void SystemGroupViewController::refresh() {
  systemGroup_ = store::uVarloDAO::getDatabase().getALlSystemGroup();
  // Before viewDidLoad there is no table, so only the data is loaded.
  if (tableView_) showFrequentListOrTip(*tableView_, *tipLabel_, systemGroup_.empty());
}

std::size_t SystemGroupViewController::numberOfRows(ui::TableView&, std::size_t) { return systemGroup_.size(); }

double SystemGroupViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> SystemGroupViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  // A row beyond the current list gets a blank cell instead of an out-of-range read.
  if (indexPath.row >= systemGroup_.size()) return std::make_shared<ui::TableViewCell>();
  return groupListRow(table, kCellId, *systemGroup_[indexPath.row]);
}

void SystemGroupViewController::tapRow(std::size_t row) {
  if (tableView_ && row < systemGroup_.size()) didSelectRow(*tableView_, ui::IndexPath{0, row});
}

void SystemGroupViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= systemGroup_.size()) return;
  // Copying the shared pointer keeps the group alive if opening the chat causes a refresh that
  // replaces the vector; `keep` does the same for this controller if it leaves the navigation
  // stack.
  const auto conv = systemGroup_[indexPath.row];
  auto keep = shared_from_this();
  openGroupConversation(*conv, *this);
}

}  // namespace contacts
