/*
 * Shows the general settings as a table driven by one list of sections, which is rebuilt each time
 * the screen is about to appear. The table's callbacks look rows up in that list: a tap runs the
 * row's click action, and a row's decoration adds its switch or its storage dot. A switch change
 * goes to the message-sync utility or straight to the user's row in the database, and the cells
 * read their state back from the session or the store. The manual refresh of the directory is
 * started through the database and ends with a notification, either that it finished or that the
 * connection was lost. These are observed between appearing and disappearing.
 */
#include "settings/ui/usual_setting_view_controller.h"

#include "connection/conn.h"
#include "connection/orgsync_conn.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "message/msg_sync_util.h"
#include "platform/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/window.h"
#include "settings/ui/settings_table_support.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace settings {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr double kUsualRowHeight = 45;
// Applied on both sides: a table 320 wide gives a label of 280.
constexpr double kUsualTipsInset = 20;

// Makes the label with no height, measures its text at the final width and then sets the frame.
// The height reserved for the header and the label placed in it both come from here, so font, text
// and inset cannot drift apart.
std::shared_ptr<ui::Label> usualTipsLabel(double contentWidth) {
  auto label = std::make_shared<ui::Label>(ui::Rect(kUsualTipsInset, 0, contentWidth - 2 * kUsualTipsInset, 0));
  label->setFont(ui::Font::systemFont(14));
  label->setTextColor(ui::Color::grayColor());
  label->setBackgroundColor(ui::Color::clearColor());
  // Zero lines means no limit. With the default of one line, the measurement below would give the
  // height of a single line and the text would be cut.
  label->setNumberOfLines(0);
  label->setText(getLocalizableString("usual_refresh_org_by_hand_tips"));
  // The 2000 is just a ceiling for measuring; the label takes the height that its text needs.
  const ui::Size fits = label->sizeThatFits(ui::Size(contentWidth - 2 * kUsualTipsInset, 2000));
  label->setFrame(ui::Rect(kUsualTipsInset, 0, contentWidth - 2 * kUsualTipsInset, fits.height));
  return label;
}

bool usualRefreshRunning() {
  // The first test guards the second: orgSync() is asked for its state only once it is installed.
  return connection::orgSyncInstalled() && connection::orgSync().isRefreshOrgByHand();
}

}  // namespace

// The observers hold a plain pointer to this object, so they have to be gone before it is. If the
// screen has already disappeared, this call does nothing.
UsualSettingViewControlViewController::~UsualSettingViewControlViewController() { stopObserving(); }

void UsualSettingViewControlViewController::viewDidLoad() {
  setTitle(getLocalizableString("usual_usual"));
  setPopBackButton(*this, getLocalizableString("settings_settings"));
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  usualView_ = addGroupedTable(*this, view()->bounds());
  // Measured once, at the width the view has on loading; prepareSettingItems() uses the stored
  // height for the header and its container.
  refreshOrgTipsHeight_ = usualTipsLabel(view()->bounds().size.width)->frame().size.height;
}

void UsualSettingViewControlViewController::viewWillAppear(bool) {
  // The sections must be ready before the reload, since every table callback reads them. Building
  // them here and not on loading lets the screen pick up a new language or configuration when the
  // user comes back from a pushed screen.
  prepareSettingItems();
  startObserving();
  usualView_->reloadData();
}

void UsualSettingViewControlViewController::viewWillDisappear(bool) { stopObserving(); }

void UsualSettingViewControlViewController::viewWillLayoutSubviews() {
  // A layout pass may come before the table has been made.
  if (!usualView_) return;
  usualView_->setFrame(view()->bounds());
  // Switches are rebuilt from what is stored now.
  usualView_->reloadData();
}

void UsualSettingViewControlViewController::startObserving() {
  // Appearing twice without disappearing must not register twice, or one finished refresh would be
  // handled and announced twice.
  if (observing_) return;
  observing_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, foundation::ORG_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification& n) { refreshOrg(n); });
  center.addObserver(this, foundation::NO_CONNECT_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification& n) { handleNoConnect(n); });
}

void UsualSettingViewControlViewController::stopObserving() {
  if (!observing_) return;
  observing_ = false;
  // Both observers were registered under this object, so the one call removes them together.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- sections ----

void UsualSettingViewControlViewController::prepareSettingItems() {
  // The actions are stored in the controller's own list, so a strong pointer in them would keep
  // the controller alive for good. With a weak one, an action that outlives the screen does
  // nothing. The controller must already be held by a shared pointer when this runs.
  std::weak_ptr<UsualSettingViewControlViewController> weak = sharedAs<UsualSettingViewControlViewController>();
  // Turns a method without arguments into a click action; the double dereference calls the method
  // through its member pointer on the locked object.
  auto run = [weak](void (UsualSettingViewControlViewController::*action)()) {
    return [weak, action] {
      if (auto self = weak.lock()) ((*self).*action)();
    };
  };
  // The same for the methods that decorate a cell. They run each time the cell is built, not once
  // for each item.
  auto custom = [weak](void (UsualSettingViewControlViewController::*decorate)(ui::TableViewCell&)) {
    return [weak, decorate](ui::TableViewCell& cell) {
      if (auto self = weak.lock()) ((*self).*decorate)(cell);
    };
  };
  const auto& config = foundation::uVarloConfig::getConfig();
  settingItemArray_.clear();
  // This optional section moves all the later ones down by one. msgSyncSection() works its index
  // out from the same setting, so a section added or moved before the sync row has to be reflected
  // there too.
  if (config.supportLanguageSetting()) {
    settingItemArray_.emplace_back(SettingItem::opening(getLocalizableString("usual_language"),
                                                        run(&UsualSettingViewControlViewController::openLanuangeSettingVC)));
  }
  // Built by hand and not with opening(): the row gets a switch and no click action, so a tap
  // beside the switch does nothing more than clear the selection.
  SettingItem sync;
  sync.itemName = getLocalizableString("usual_synchronous_message");
  sync.customCellSelector = custom(&UsualSettingViewControlViewController::customCellOfMsgSync);
  settingItemArray_.emplace_back(std::move(sync));
  SettingItem receiver;
  receiver.itemName = getLocalizableString("usual_receiver_button");
  receiver.customCellSelector = custom(&UsualSettingViewControlViewController::customCellOfReceiverMode);
  settingItemArray_.emplace_back(std::move(receiver));

  // The one section stored as a list, because its number of rows varies. In a VESK build without
  // the font style setting it holds the font size row alone.
  std::vector<SettingItem> looks;
  looks.push_back(SettingItem::opening(getLocalizableString("usual_font_size"),
                                       run(&UsualSettingViewControlViewController::openFontSizeSettingVC)));
  if (config.supportFontStyleSetting()) {
    SettingItem font;
    font.itemName = getLocalizableString("usual_font");
    looks.push_back(std::move(font));
  }
  if (!foundation::UIAdapterUtil::isVESKApp()) {
    looks.push_back(SettingItem::opening(getLocalizableString("usual_chat_background"),
                                         run(&UsualSettingViewControlViewController::openChatBackgroundSettingVC)));
  }
  settingItemArray_.emplace_back(std::move(looks));

  settingItemArray_.emplace_back(SettingItem::opening(getLocalizableString("usual_view_chat_records"),
                                                      run(&UsualSettingViewControlViewController::openChatRecordVC)));
  SettingItem refresh = SettingItem::opening(getLocalizableString("usual_refresh_org_by_hand"),
                                             run(&UsualSettingViewControlViewController::showRefreshOrgAlert));
  // Above the row, the text that says what the refresh does.
  const double width = usualView_ ? usualView_->frame().size.width : ui::Screen::bounds().size.width;
  // A height other than 0 makes heightForHeader() use it in place of the usual 5.
  refresh.headerHight = refreshOrgTipsHeight_;
  refresh.headerView = std::make_shared<ui::View>(ui::Rect(0, 0, width, refreshOrgTipsHeight_));
  if (const auto& colour = view()->backgroundColor()) refresh.headerView->setBackgroundColor(*colour);
  refresh.headerView->addSubview(usualTipsLabel(width));
  settingItemArray_.emplace_back(std::move(refresh));
  SettingItem clear = SettingItem::opening(foundation::StringUtil::getLocalStringRelatedWithAppNameByKey("usual_clear_data"),
                                           run(&UsualSettingViewControlViewController::openClearDataVC));
  // Added to an item that also opens a screen: the row can be tapped and shows the storage dot.
  clear.customCellSelector = custom(&UsualSettingViewControlViewController::customCellOfClearData);
  settingItemArray_.emplace_back(std::move(clear));
}

// Must repeat the condition under which prepareSettingItems() puts the language section first: 1
// with it, 0 without.
std::size_t UsualSettingViewControlViewController::msgSyncSection() const {
  return foundation::uVarloConfig::getConfig().supportLanguageSetting() ? 1 : 0;
}

// Finds the item for a row, or null when the section or the row is out of range; a single-item
// section has row 0 alone, so its row 1 gives null. The pointer leads into settingItemArray_ and
// is good until the sections are next rebuilt.
const SettingItem* UsualSettingViewControlViewController::itemAt(ui::IndexPath indexPath) const {
  if (indexPath.section >= settingItemArray_.size()) return nullptr;
  const Section& section = settingItemArray_[indexPath.section];
  if (const auto* one = std::get_if<SettingItem>(&section)) return indexPath.row == 0 ? one : nullptr;
  const auto& rows = std::get<std::vector<SettingItem>>(section);
  return indexPath.row < rows.size() ? &rows[indexPath.row] : nullptr;
}

// ---- pushes ----

void UsualSettingViewControlViewController::push(const char* screen) {
  auto* nav = navigationController();
  if (!nav) return;
  // Screens are made from their names, so this file does not depend on their classes. A name must
  // have been registered beforehand; one that is unknown is logged and the tap has no further
  // effect.
  auto next = ui::makeScreen(screen);
  if (!next) {
    foundation::LogUtil::debug(std::string("UsualSettingViewControlViewController::push no screen ") + screen);
    return;
  }
  nav->pushViewController(next, true);
}

// These names are plain strings that must match the registered ones letter for letter; the
// compiler will not notice when a screen is renamed.
void UsualSettingViewControlViewController::openLanuangeSettingVC() { push("chooseLanguageViewController"); }
void UsualSettingViewControlViewController::openFontSizeSettingVC() { push("FontSizeSettingViewController"); }
void UsualSettingViewControlViewController::openChatBackgroundSettingVC() { push("chatBackgroudViewController"); }
void UsualSettingViewControlViewController::openChatRecordVC() { push("chatRecordViewController"); }
void UsualSettingViewControlViewController::openClearDataVC() { push("clearDataViewController"); }

// ---- message synchronisation and earpiece ----

void UsualSettingViewControlViewController::customCellOfMsgSync(ui::TableViewCell& cell) {
  std::weak_ptr<UsualSettingViewControlViewController> weak = sharedAs<UsualSettingViewControlViewController>();
  // The position comes from the session's flag, not from newMsgRcvFlag_, so a change that was
  // refused or timed out does not stay on the switch.
  addRowSwitch(cell, kMsgSyncSwitchTag, connection::conn::getConn().userRcvMsgFlag.load() == 1, [weak](ui::Switch& s) {
    if (auto self = weak.lock()) self->updateRcvMsgFlag(s);
  });
}

void UsualSettingViewControlViewController::customCellOfReceiverMode(ui::TableViewCell& cell) {
  const auto user = store::uVarloUser::getDatabase()->searchUserObjectByUserid(connection::conn::getConn().userId.get());
  std::weak_ptr<UsualSettingViewControlViewController> weak = sharedAs<UsualSettingViewControlViewController>();
  // Without a row for the user the switch shows off.
  addRowSwitch(cell, kReceiverSwitchTag, user && user->receiver_model_Flag == 1, [weak](ui::Switch& s) {
    if (auto self = weak.lock()) self->switchModeAction(s);
  });
}

void UsualSettingViewControlViewController::updateRcvMsgFlag(ui::Switch& sender) {
  // This is the value asked for, not the one in force; it keeps the new value even if the server
  // refuses.
  newMsgRcvFlag_ = sender.isOn() ? 1 : 0;
  // The utility owns the request, its answer and its own time-out; the row
  // shows what the session holds once it is done.
  std::weak_ptr<UsualSettingViewControlViewController> weak = sharedAs<UsualSettingViewControlViewController>();
  message::MsgSyncUtil::getUtil().setMsgSyncFlag(newMsgRcvFlag_, [weak](std::int32_t result, const std::string& text) {
    // The answer may come after the user has left and the screen has been freed, up to the
    // request's time-out; then there is nothing to update.
    auto self = weak.lock();
    if (!self) return;
    // Any result but 0 is a failure, and the utility supplies its text. Success is shown by the
    // switch alone.
    if (result != 0) {
      self->lastAlert_ = foundation::UserTipsUtil::showAlertWithTitle(foundation::StringUtil::getAlertTitle(), text);
    }
    // Runs after success and failure alike. After a failure this is what moves the switch back:
    // the user flipped it to on, the session still holds 0, and the new cell shows off.
    self->reloadMsgSyncRow();
  });
}

void UsualSettingViewControlViewController::switchModeAction(ui::Switch& sender) {
  // The session keeps the user's id as text, while this update takes it as a number.
  const std::int32_t userId = platform::intValueOf(connection::conn::getConn().userId.get());
  store::uVarloUser::getDatabase()->updateReceiverModeState(sender.isOn() ? 1 : 0, userId);
}

void UsualSettingViewControlViewController::reloadMsgSyncRow() {
  // Reloads the one row, wherever the language section has put it, and leaves the other switches
  // untouched.
  if (usualView_) usualView_->reloadRows({ui::IndexPath::forRow(0, msgSyncSection())}, ui::TableViewRowAnimation::None);
}

// ---- storage dot ----

void UsualSettingViewControlViewController::customCellOfClearData(ui::TableViewCell& cell) {
  addStorageDot(cell, kClearDataDotTag);
}

// ---- manual organisation refresh ----

void UsualSettingViewControlViewController::showRefreshOrgAlert() {
  lastAlert_ = std::make_shared<ui::AlertView>(
      foundation::StringUtil::getAlertTitle(), getLocalizableString("usual_confirm_refresh_org_by_hand"),
      sharedAs<ui::AlertViewDelegate>(), getLocalizableString("cancel"),
      std::vector<std::string>{getLocalizableString("confirm")});
  // The tag is what didDismissWithButtonIndex() recognises the question by, so it is set before
  // the alert is shown.
  lastAlert_->setTag(kRefreshAlertTag);
  lastAlert_->show();
}

void UsualSettingViewControlViewController::didDismissWithButtonIndex(ui::AlertView& alert, int index) {
  // Index 0 is cancel and 1 is confirm, the order in which the buttons were given. The tag keeps
  // other alerts with this delegate from starting a refresh.
  if (alert.tag() == kRefreshAlertTag && index == 1) refreshOrgByHand();
}

void UsualSettingViewControlViewController::refreshOrgByHand() {
  auto& c = connection::conn::getConn();
  // Checked before the refresh is started, so that without a login the stored directory is left as
  // it is and no loading view is put up.
  if (c.userId.get().empty() || c.userStatus.load() != 0) {
    lastAlert_ = foundation::UserTipsUtil::showAlert(getLocalizableString("connResult_noLogin"));
    return;
  }
  // Shown before the refresh starts, so that an end that comes quickly finds it there to hide. It
  // is taken down in refreshOrg() or in handleNoConnect(), not here.
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
  store::uVarloDAO::getDatabase().refreshOrgByHand();
}

void UsualSettingViewControlViewController::refreshOrg(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  // The same notification name carries other commands too. Reacting to them would hide the loading
  // view while the refresh is still running.
  if (!payload || payload->cmdId() != foundation::kOrgManualRefreshFinished) return;
  foundation::UserTipsUtil::hideLoadingView();
  lastAlert_ = foundation::UserTipsUtil::showAlert(getLocalizableString("usual_refresh_org_by_hand_finish"), true);
}

void UsualSettingViewControlViewController::handleNoConnect(const platform::Notification&) {
  // A connection can be lost at any time; the alert is for a loss that cuts a manual refresh
  // short. This relies on the refresh still being marked as running when the notification arrives,
  // so the mark must not be cleared before it is posted.
  if (!usualRefreshRunning()) return;
  foundation::UserTipsUtil::hideLoadingView();
  lastAlert_ = foundation::UserTipsUtil::showAlert(getLocalizableString("user_is_offline"), true);
}

// ---- table ----

std::size_t UsualSettingViewControlViewController::numberOfSections(ui::TableView&) {
  return settingItemArray_.size();
}

std::size_t UsualSettingViewControlViewController::numberOfRows(ui::TableView&, std::size_t section) {
  if (section >= settingItemArray_.size()) return 0;
  const Section& s = settingItemArray_[section];
  if (std::holds_alternative<SettingItem>(s)) return 1;
  return std::get<std::vector<SettingItem>>(s).size();
}

std::shared_ptr<ui::TableViewCell> UsualSettingViewControlViewController::cellForRow(ui::TableView&,
                                                                                      ui::IndexPath indexPath) {
  // A new cell each time, not a reused one, so no switch or dot from another row has to be removed
  // first.
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "usualCell");
  cell->setFrame(ui::Rect(0, 0, ui::Screen::bounds().size.width, kUsualRowHeight));
  const SettingItem* item = itemAt(indexPath);
  if (!item) return cell;
  cell->textLabel().setFont(ui::Font::systemFont(17));
  cell->textLabel().setTextColor(SettingItem::defaultDetailValueColor());
  cell->textLabel().setText(item->itemName);
  cell->setSelectionStyle(item->selectionStyle);
  // Rows that cannot be selected, such as those set to None, need no highlight background.
  if (item->selectionStyle != ui::TableViewCellSelectionStyle::None) {
    foundation::UIAdapterUtil::customSelectBackgroundOfCell(*cell);
  }
  cell->setAccessoryType(item->accessoryType);
  // Runs last, so the decoration works on a cell that already has its text, frame and accessory
  // and may change them.
  if (item->customCellSelector) item->customCellSelector(*cell);
  return cell;
}

double UsualSettingViewControlViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kUsualRowHeight; }

std::optional<double> UsualSettingViewControlViewController::heightForHeader(ui::TableView&, std::size_t section) {
  // The first section gets a fixed 25 whatever its item says. Later ones use the item's own height
  // if it has one, so the refresh row gets room for its tips and the others get 5.
  if (section == 0) return 25.0;
  const SettingItem* first = itemAt(ui::IndexPath::forRow(0, section));
  return first && first->headerHight != 0 ? first->headerHight : 5.0;
}

std::optional<double> UsualSettingViewControlViewController::heightForFooter(ui::TableView&, std::size_t) {
  return 5.0;
}

std::shared_ptr<ui::View> UsualSettingViewControlViewController::viewForHeader(ui::TableView&, std::size_t section) {
  // Matches heightForHeader(), which ignores the item's header in the first section. A header view
  // given to that section's item would not be shown.
  if (section == 0) return nullptr;
  const SettingItem* first = itemAt(ui::IndexPath::forRow(0, section));
  return first ? first->headerView : nullptr;
}

void UsualSettingViewControlViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Cleared before the action runs, so the row is no longer marked when the user returns from the
  // pushed screen.
  table.deselectRow(indexPath, true);
  const SettingItem* item = itemAt(indexPath);
  // The two switch rows have no click action, and a row that is out of range has no item; both end
  // here.
  if (item && item->clickSelector) {
    auto click = item->clickSelector;  // the sections may be rebuilt by the push
    click();
  }
}

}  // namespace settings
