/*
 * Shows the settings rows in a grouped table and carries out log-out from a button in the table's
 * footer. The table is built once when the view loads, but its rows, titles and the tab's badge
 * are set again each time the screen appears. Each row is a SettingItem holding its own tap and
 * decoration closures, so the table methods look an item up by index path and run what it carries.
 * Log-out runs in two steps, a tap that may be refused and a confirmation that reads the
 * connection state again before anything is ended.
 */
#include "settings/ui/setting_view_controller.h"

#include <mutex>

#include "connection/conn.h"
#include "conversations/main_view_controller.h"
#include "conversations/session_port.h"
#include "conversations/tabbar_util.h"
#include "foundation/conn_events.h"
#include "foundation/device_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "settings/new_my_view_controller.h"
#include "settings/notifications_view_controller.h"
#include "settings/ui/about_view_controller.h"
#include "settings/ui/new_version_tag.h"

namespace settings {

namespace ui = platform::ui;
namespace Adapter = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr double kSettingsNewTagWidth = 34;
constexpr double kSettingsNewTagHeight = 20;
constexpr double kSettingsMarkGap = 30;
constexpr double kSettingsTextX = 15;
constexpr double kLogOutFooterHeight = 58;
constexpr double kLogOutButtonHeight = 45;

std::mutex gGuideCheckMu;
// Replaced and read under gGuideCheckMu. While no check is set, guideDownloadingNow answers false
// and log-out isn't held back.
std::function<bool()> gGuideDownloadingCheck;

bool guideDownloadingNow() {
  std::function<bool()> check;
  {
    std::lock_guard<std::mutex> lock(gGuideCheckMu);
    // Copied under the lock and called after it is released: std::mutex isn't recursive, so a
    // check that itself called setGuideDownloadingCheck would otherwise deadlock.
    check = gGuideDownloadingCheck;
  }
  return check && check();
}

std::size_t settingsTabPosition() {
  // Clamped before the cast, because a negative index would turn into a huge unsigned position; -1
  // gives 0.
  return static_cast<std::size_t>(std::max(0, foundation::uVarloConfig::getConfig().settingIndex()));
}

// Measures the title with the cell's present text and font, so both must be set first. A title 60
// points wide ends at 15 + 60 = 75.
double titleEndOf(ui::TableViewCell& cell) {
  return kSettingsTextX + NewMyViewControllerOfCustomTableview::widthOfString(cell.textLabel().text(),
                                                                              cell.textLabel().font(), 45);
}

}  // namespace

void setGuideDownloadingCheck(std::function<bool()> check) {
  std::lock_guard<std::mutex> lock(gGuideCheckMu);
  gGuideDownloadingCheck = std::move(check);
}

settingViewController::~settingViewController() {
  // The confirmation may outlive this screen, so it is detached here and can't report a button to
  // a destroyed delegate.
  if (tipAlert_) tipAlert_->setDelegate({});
}

bool settingViewController::needDisplayBackButton() {
  return Adapter::isVESKApp() || Adapter::isBelSarApp() || Adapter::isPLAHUApp();
}

// The connection state is tested before the guide, so a client that is connecting while a guide
// downloads gets "settings_connecting_server". Ready and not connected both pass through to the
// guide test. exitAction goes on to the confirmation when the returned key is empty.
std::string settingViewController::refusalKeyFor(int connStatus, bool downloadingGuide) {
  if (connStatus == foundation::kConnStatusConnecting) return "settings_connecting_server";
  if (connStatus == foundation::kConnStatusLoading) return "settings_receiving_messages";
  if (connStatus == foundation::kConnStatusOrgSync) return "settings_loading_organizational_structure";
  if (downloadingGuide) return "settings_download_guide";
  return "";
}

void settingViewController::viewDidLoad() {
  userid_ = connection::conn::getConn().userId.get();
  Adapter::setBackGroundColorOfController(*this);
  Adapter::processController(*this);
  // settingItemArray_ is filled in viewWillAppear, so until then the data source reports no
  // sections.
  settingTable_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
  settingTable_->setAutoresizingMask(ui::kFlexibleWidth);
  settingTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  settingTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  Adapter::setPropertyOfTableView(*settingTable_);
  settingTable_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(settingTable_);
  if (!Adapter::isPLAHUApp()) buildLogOutFooter();
}

// Leaves the button without a title; viewWillAppear sets it on each appearance. One client build
// skips this method, so logOutButton_ can stay null and has to be tested before use.
void settingViewController::buildLogOutFooter() {
  const double width = ui::Screen::bounds().size.width;
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, kLogOutFooterHeight));
  footer->setBackgroundColor(ui::Color::clearColor());
  // Inset by 10 points on both sides: a 320-point screen gives a 300-point button, and the
  // flexible width lets it follow later resizing.
  logOutButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(10, 15, width - 20, kLogOutButtonHeight));
  logOutButton_->setTag(kLogOutButtonTag);
  logOutButton_->setAutoresizingMask(ui::kFlexibleWidth);
  logOutButton_->titleLabel().setFont(ui::Font::boldSystemFont(18));
  if (Adapter::isVESKApp()) {
    logOutButton_->setCornerRadius(5);
    logOutButton_->setClipsToBounds(true);
    logOutButton_->setBackgroundColor(ui::Color::rgb255(2, 139, 230));
  } else {
    logOutButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("exit_button"));
  }
  // The screen owns the button and the button owns this closure, so a shared pointer captured here
  // would form a cycle and keep the screen alive for good.
  std::weak_ptr<settingViewController> weak = sharedAs<settingViewController>();
  logOutButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->exitAction();
  });
  footer->addSubview(logOutButton_);
  settingTable_->setTableFooterView(footer);
}

void settingViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  setTitle(getLocalizableString("main_settings"));
  if (logOutButton_) logOutButton_->setTitle(getLocalizableString("settings_log_out"));
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  if (Adapter::isBelSarApp()) {
    hideTabBar();
  } else {
    displayTabBar();
  }
  reCalculateFrame();
  const std::size_t position = settingsTabPosition();
  // Must come before the reload below: building the "usual_usual" cell may put "Push" on the same
  // tab, and setting the badge afterwards would overwrite it. With a newer version known, three
  // client builds leave the badge as it was.
  if (!connection::conn::getConn().hasNewVersion) {
    conversations::TabbarUtil::setTabbarBage("", position);
  } else if (!Adapter::isBelSarApp() && !Adapter::isVESKApp() && !Adapter::isPLAHUApp()) {
    conversations::TabbarUtil::setTabbarBage("new", position);
  }
  prepareSettingItems();
  settingTable_->reloadData();
  if (needDisplayBackButton()) {
    std::weak_ptr<settingViewController> weak = sharedAs<settingViewController>();
    Adapter::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("back"), [weak] {
      if (auto self = weak.lock(); self && self->navigationController()) {
        self->navigationController()->popViewController(true);
      }
    });
  }
}

// Each push_back adds one section with a single row. The collections section is optional, so
// "settings_about" sits in section 3 with it and in section 2 without it; nothing should rely on a
// fixed section number. Pointers from getSettingItemByIndexPath become invalid here.
void settingViewController::prepareSettingItems() {
  std::weak_ptr<settingViewController> weak = sharedAs<settingViewController>();
  // Both helpers bind a member function to a weak pointer. The items live in this screen, so a
  // strong capture would keep it from being destroyed; once the screen is gone the closures do
  // nothing.
  auto call = [weak](void (settingViewController::*action)()) {
    return [weak, action] {
      if (auto self = weak.lock()) ((*self).*action)();
    };
  };
  auto decorate = [weak](void (settingViewController::*decoration)(ui::TableViewCell&)) {
    return [weak, decoration](ui::TableViewCell& cell) {
      if (auto self = weak.lock()) ((*self).*decoration)(cell);
    };
  };
  settingItemArray_.clear();
  settingItemArray_.push_back(
      {SettingItem::opening("usual_notification", call(&settingViewController::openNotificationSetting))});
  SettingItem usual = SettingItem::opening("usual_usual", call(&settingViewController::openUsualSetting));
  usual.customCellSelector = decorate(&settingViewController::customCellOfUsual);
  settingItemArray_.push_back({usual});
  if (foundation::uVarloConfig::getConfig().supportCollection() && !Adapter::isTORVELINApp()) {
    settingItemArray_.push_back(
        {SettingItem::opening("my_collections", call(&settingViewController::openMyCollections))});
  }
  SettingItem about = SettingItem::opening("settings_about", call(&settingViewController::openAbout));
  about.customCellSelector = decorate(&settingViewController::customCellOfAbout);
  settingItemArray_.push_back({about});
}

// Returns null for a section or row out of range. The pointer refers into settingItemArray_ and
// holds until the next prepareSettingItems.
const SettingItem* settingViewController::getSettingItemByIndexPath(ui::IndexPath indexPath) const {
  if (indexPath.section >= settingItemArray_.size()) return nullptr;
  const auto& section = settingItemArray_[indexPath.section];
  return indexPath.row < section.size() ? &section[indexPath.row] : nullptr;
}

void settingViewController::push(std::shared_ptr<ui::ViewController> screen) {
  if (auto* nav = navigationController()) nav->pushViewController(std::move(screen), true);
  hideTabBar();
}

void settingViewController::openNotificationSetting() { push(std::make_shared<NotificationsViewController>()); }

void settingViewController::openUsualSetting() { push(ui::makeScreen("UsualSettingViewControlViewController")); }

void settingViewController::openMyCollections() { push(ui::makeScreen("CollectionController")); }

void settingViewController::openAbout() { push(std::make_shared<aboutViewController>()); }

void settingViewController::customCellOfUsual(ui::TableViewCell& cell) {
  if (!addStorageDot(cell, kStorageDotTag)) return;
  // A known new version takes precedence: the row still gets its dot, but the tab keeps the badge
  // chosen in viewWillAppear instead of "Push".
  if (!connection::conn::getConn().hasNewVersion) {
    conversations::TabbarUtil::setTabbarBage("Push", settingsTabPosition());
  }
}

void settingViewController::customCellOfAbout(ui::TableViewCell& cell) {
  if (!connection::conn::getConn().hasNewVersion) return;
  std::weak_ptr<settingViewController> weak = sharedAs<settingViewController>();
  // Placed after the measured title: one 60 points wide puts the tag at x = 15 + 60 + 30 = 105.
  // The tag is a button that takes its own taps, so it opens the same screen as the row.
  cell.contentView().addSubview(makeNewVersionTag(
      ui::Rect(titleEndOf(cell) + kSettingsMarkGap, 12.5, kSettingsNewTagWidth, kSettingsNewTagHeight), kNewTagTag,
      [weak] {
        if (auto self = weak.lock()) self->openAbout();
      }));
}

void settingViewController::displayTabBar() {
  auto* nav = navigationController();
  // Shows the tab bar only when this screen is the root of its navigation stack; when it was
  // pushed onto another screen, the bar is left as it is.
  if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this) {
    Adapter::showTabar(*this);
  }
  if (nav) nav->setNavigationBarHidden(false, false);
}

void settingViewController::hideTabBar() { Adapter::hideTabBar(*this); }

void settingViewController::reCalculateFrame() {
  if (!settingTable_) return;
  double tabBarHeight = 0;
  if (auto tabs = conversations::TabbarUtil::getTabbarController()) tabBarHeight = tabs->tabBar().frame().size.height;
  ui::Rect frame = settingTable_->frame();
  // Only the height changes. On a 568-point screen with a 20-point status bar and a 49-point tab
  // bar it is 568 - 44 - 20 - 49 = 455; without a tab bar controller nothing is taken off for the
  // bar.
  frame.size.height =
      ui::Screen::bounds().size.height - 44 - foundation::StringUtil::getStatusBarHeight() - tabBarHeight;
  settingTable_->setFrame(frame);
}

// ---- Log-out ----------------------------------------------------------------

void settingViewController::exitAction() {
  connection::conn& c = connection::conn::getConn();
  const std::string refusal = refusalKeyFor(c.connStatus(), guideDownloadingNow());
  if (!refusal.empty()) {
    auto alert = std::make_shared<ui::AlertView>(getLocalizableString(foundation::StringUtil::getAppName()),
                                                 getLocalizableString(refusal), std::weak_ptr<ui::AlertViewDelegate>(),
                                                 getLocalizableString("confirm"), std::vector<std::string>{});
    alert->show();
    // Forgets any earlier confirmation, so a late answer to it fails the identity test in
    // clickedButtonAtIndex and can't log the user out.
    tipAlert_.reset();
    return;
  }
  tipAlert_ = std::make_shared<ui::AlertView>(getLocalizableString("settings_log_out?"), "",
                                              sharedAs<ui::AlertViewDelegate>(), getLocalizableString("cancel"),
                                              std::vector<std::string>{getLocalizableString("confirm")});
  tipAlert_->show();
}

// Accepts an answer only from the confirmation held in tipAlert_. Index 1 is the confirm button;
// any other index leaves the user logged in.
void settingViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (!tipAlert_ || &alert != tipAlert_.get()) return;
  // This may drop the last reference to the alert, so `alert` must not be used below this line.
  tipAlert_.reset();
  if (index != 1) return;
  connection::conn& c = connection::conn::getConn();
  // Read again because the state may have changed while the question was open. Ready logs out on
  // the connection and removes "isLogin" before leaving; not connected leaves without either step;
  // any other state is just logged and the session stays.
  const int status = c.connStatus();
  if (status == foundation::kConnStatusReady) {
    c.logout(1);
    platform::UserDefaults::suite(foundation::ServerConfig::shareServerConfig().getShareName())
        ->removeObjectForKey("isLogin");
    exit();
  } else if (status == foundation::kConnStatusNotConnected) {
    exit();
  } else {
    foundation::LogUtil::debug("settingViewController::clickedButtonAtIndex,state " + std::to_string(status) +
                               " at confirmation, stays logged in");
  }
}

// Saves the exit flag first, then returns to the root: through the delegate when it is a
// mainViewController, else through the free backRoot if a tab bar controller exists. With neither,
// only the flag is saved.
void settingViewController::exit() {
  foundation::UserDefaults::saveUserIsExit(true);
  auto delegete = delegete_.lock();
  if (delegete && dynamic_cast<conversations::mainViewController*>(delegete.get())) {
    static_cast<conversations::mainViewController*>(delegete.get())->backRoot();
  } else if (conversations::TabbarUtil::getTabbarController()) {
    conversations::backRoot();
  }
}

// ---- Table ------------------------------------------------------------------

std::size_t settingViewController::numberOfSections(ui::TableView&) { return settingItemArray_.size(); }

std::size_t settingViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return section < settingItemArray_.size() ? settingItemArray_[section].size() : 0;
}

std::shared_ptr<ui::TableViewCell> settingViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  // A new cell is made for each request rather than reused, so dots and tags added by the
  // decorations can't pile up or show on another row.
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "settingCell");
  const SettingItem* item = getSettingItemByIndexPath(indexPath);
  if (!item) return cell;
  cell->setFrame(ui::Rect(0, 0, ui::Screen::bounds().size.width, kRowHeight));
  cell->textLabel().setFont(ui::Font::systemFont(17));
  cell->textLabel().setTextColor(Adapter::isVESKApp() ? ui::Color::rgb255(102, 102, 102) : ui::Color::blackColor());
  cell->textLabel().setText(getLocalizableString(item->itemName));
  cell->setSelectionStyle(item->selectionStyle);
  if (item->selectionStyle == ui::TableViewCellSelectionStyle::Gray) Adapter::customSelectBackgroundOfCell(*cell);
  cell->setAccessoryType(item->accessoryType);
  // Runs last because the decorations need the finished cell: the tag's position is measured from
  // the text and font set above.
  if (item->customCellSelector) item->customCellSelector(*cell);
  return cell;
}

double settingViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

// The first section is fixed at 25, whatever its item asks for. Later ones use their first item's
// headerHight unless it is 0: 12 gives 12, and 0 gives 5.
std::optional<double> settingViewController::heightForHeader(ui::TableView&, std::size_t section) {
  if (section == 0) return 25.0;
  if (const SettingItem* first = getSettingItemByIndexPath({section, 0}); first && first->headerHight != 0) {
    return first->headerHight;
  }
  return 5.0;
}

std::optional<double> settingViewController::heightForFooter(ui::TableView&, std::size_t) { return 5.0; }

void settingViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (const SettingItem* item = getSettingItemByIndexPath(indexPath); item && item->clickSelector) {
    // Copied before the call because the action may lead to settingItemArray_ being rebuilt, which
    // would destroy the stored function while it is still running. For the same reason `item`
    // isn't used afterwards.
    const auto click = item->clickSelector;
    click();
  }
  table.deselectRow(indexPath, true);
}

}  // namespace settings
