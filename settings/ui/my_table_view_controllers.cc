/*
 * Shows the tab as a table, in a fixed form and in one that lists the user's apps, and registers
 * the tab's screens by class name. In the app form, getAppListInfo fills userDataTextArray_ from
 * the database, and group g of it is table section g + 1 below the user's own section. runCounters
 * asks for fresh counts of the listed apps and redraws on completion, while the rows and the tab's
 * dot read the stored values. A request to open one app waits in appInfo_ until the login is ready
 * and is then used up once by findAndOpenAgentList. The app form has to be made through create(),
 * which adds the login and connection observers that end this waiting.
 */
#include "settings/ui/my_table_view_controllers.h"

#include <algorithm>

#include "apps/app_item_cell.h"
#include "apps/web/agent_list_view_controller.h"
#include "connection/conn.h"
#include "conversations/session_port.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/application.h"
#include "platform/ascii.h"
#include "platform/url.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/ui/alert.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/window.h"
#include "settings/emp_logo_person.h"
#include "settings/my_cell.h"
#include "settings/ui/app_unread_counters.h"
#include "settings/ui/me_tab_support.h"
#include "settings/ui/my_grid_view_controllers.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace settings {

namespace ui = platform::ui;

namespace {

using foundation::LogUtil::debug;

// Both tables use this id, but for different cell types: plain cells in the fixed form,
// CustomMyCell in the app form. The two do not mix because each table reuses only its own cells.
constexpr char kMeTableCellId[] = "Cell1";
constexpr double kNavigationBarHeight = 44;
constexpr double kTabBarHeight = 49;

// Null when the store has no record for the connected user; the user cells then keep their empty
// texts.
std::shared_ptr<store::Emp> ownEmpRecord() {
  return store::uVarloDAO::getDatabase().getEmpInfo(connection::conn::getConn().userId.get());
}

// An app is marked for a number badge by a piece of text inside its home page address. Both sides
// are lowered first, so the case used in the address does not matter.
bool holdsShowCountMark(const apps::APPListModel& app) {
  return platform::toLowerAscii(app.apphomepage).find(platform::toLowerAscii(std::string(AppUnreadCounters::kShowCountMark))) !=
         std::string::npos;
}

void showSelfDismissingAlert(const std::string& text) { foundation::UserTipsUtil::showAlert(text, true); }

}  // namespace

// ---- NewMyViewControllerOfTableview ----

void NewMyViewControllerOfTableview::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  const ui::Rect bounds = view()->bounds();
  myTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 80),
                                                 ui::TableViewStyle::Grouped);
  myTableView_->setShowsVerticalScrollIndicator(false);
  myTableView_->setShowsHorizontalScrollIndicator(false);
  myTableView_->setBackgroundColor(ui::Color::clearColor());
  myTableView_->setBackgroundView(nullptr);
  myTableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  myTableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(myTableView_);
}

void NewMyViewControllerOfTableview::viewWillAppear(bool) {
  foundation::UIAdapterUtil::showTabar(*this);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  setTitle(foundation::StringUtil::getAppLocalizableString("main_my"));
  // Read before the reload, because the cell of section 0 takes its name, code and logo from emp_.
  emp_ = ownEmpRecord();
  if (myTableView_) myTableView_->reloadData();
}

std::size_t NewMyViewControllerOfTableview::numberOfSections(ui::TableView&) { return 2; }

// Section 1: the file assistant, then the schedule assistant.
std::size_t NewMyViewControllerOfTableview::numberOfRows(ui::TableView&, std::size_t section) {
  return section == 0 ? 1 : 2;
}

std::shared_ptr<ui::TableViewCell> NewMyViewControllerOfTableview::cellForRow(ui::TableView& table,
                                                                              ui::IndexPath indexPath) {
  if (indexPath.section == 0) {
    // The user's cell is built anew at each request and never enters the reuse pool, so no earlier
    // name or logo can remain in it.
    auto cell = std::make_shared<myCell>();
    if (emp_) {
      cell->nameLable().setText(emp_->emp_name().value_or(""));
      cell->deptLable().setText(emp_->empCode.get());
      cell->iconView().setImage(foundation::ImageUtil::getOnlineEmpLogo(logoPersonOf(*emp_)));
    }
    return cell;
  }
  auto cell = table.dequeueReusableCell(kMeTableCellId);
  // Only what all rows share is set at creation. Text and image are set below on every pass, since
  // a reused cell may come from the other row.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kMeTableCellId);
    cell->textLabel().setFont(ui::Font::systemFont(17));
    cell->textLabel().setTextColor(ui::Color::blackColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  const bool schedule = indexPath.row == 1;
  cell->textLabel().setText(schedule ? MeTab::kScheduleHelperTitle
                                     : foundation::StringUtil::getLocalizableString("me_file_assistant"));
  cell->imageView().setImage(
      foundation::StringUtil::getImageByResName(schedule ? "me_schedule_btn.png" : "me_file_assistant_btn.png"));
  return cell;
}

double NewMyViewControllerOfTableview::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.section == 0 ? myCell::kRowHeight : 45;
}

std::optional<double> NewMyViewControllerOfTableview::heightForHeader(ui::TableView&, std::size_t section) {
  return section == 0 ? 15 : 10;
}

void NewMyViewControllerOfTableview::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  std::shared_ptr<ui::ViewController> screen;
  if (indexPath.section == 0) {
    screen = ui::makeScreen("userInfoViewController");
  } else if (indexPath.row == 1) {
    // The helper does its own opening, so this branch returns before the common push at the end.
    MeTab::openScheduleHelper(*this);
    return;
  } else {
    screen = ui::makeScreen("FileAssistantViewController");
    // The screen may be null if it could not be made; the title is then skipped and the null is
    // passed on to the push.
    if (screen) screen->setTitle(foundation::StringUtil::getLocalizableString("me_file_assistant"));
  }
  MeTab::pushHidingTabBar(*this, std::move(screen));
}

// ---- CustomTableMeTab ----

std::shared_ptr<CustomTableMeTab> CustomTableMeTab::create() {
  // The observers need a weak pointer to the finished object, and that exists only once a
  // shared_ptr owns it. A constructor could not provide it, hence this factory. They are active
  // from here on, before the view is loaded.
  auto screen = std::make_shared<CustomTableMeTab>();
  std::weak_ptr<ui::ViewController> weak = screen;
  // Turns the weak pointer into a strong one for the length of a single call. The observers
  // therefore neither keep the tab alive nor reach one that is gone.
  auto self = [weak] { return std::dynamic_pointer_cast<CustomTableMeTab>(weak.lock()); };
  // The state is written on the connection's threads: handled on main.
  foundation::StatusMonitor::getStatusMonitor().connStatusProperty().observe(
      screen.get(), [self](const int&, const int& now) {
        // The new status is captured by value, so the handler works with the change that caused it
        // even if the property has moved on by the time it runs.
        platform::dispatchAsyncMain([self, now] {
          if (auto s = self()) s->connStatusChanged(now);
        });
      });
  platform::NotificationCenter::defaultCenter().addObserver(
      screen.get(), foundation::LOGIN, platform::Value(), [self](const platform::Notification& n) {
        if (auto s = self()) s->processLoginAck(n);
      });
  return screen;
}

CustomTableMeTab::~CustomTableMeTab() {
  // The status monitor and the notification centre both outlive the tab. The handlers added in
  // viewDidLoad capture this directly, so they must be gone before the object is.
  foundation::StatusMonitor::getStatusMonitor().connStatusProperty().removeObserver(this);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void CustomTableMeTab::viewDidLoad() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, apps::APPLIST_UPDATE_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification& n) { handleCmd(n); });
  center.addObserver(this, "APPLIST_RECUNREAD_NOTIFICATION", platform::Value(), [this](const platform::Notification&) {
    // The reload that follows shows the stored counts at once; when the counters finish, their
    // callback redraws with the new ones.
    runCounters();
    reloadDataAndDisplayNewMsgNumber();
  });
  center.addObserver(this, "APPLIST_GOTOAGENTDETAIL_NOTIFICATION", platform::Value(),
                     [this](const platform::Notification& n) {
                       // The payload only serves as a signal here. What gets opened is taken from
                       // appInfo_, so setAppInfo has to be called before this notification is
                       // posted.
                       if (!n.userInfo.empty()) findAndOpenAgentList();
                     });
  center.addObserver(this, "ModifyThePicture", platform::Value(), [this](const platform::Notification&) { getUserInfo(); });
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  const ui::Rect bounds = view()->bounds();
  myTableView_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, bounds.width(), bounds.height() - ui::Screen::statusBarHeight() - kNavigationBarHeight),
      ui::TableViewStyle::Grouped);
  foundation::UIAdapterUtil::setPropertyOfTableView(*myTableView_);
  myTableView_->setShowsVerticalScrollIndicator(false);
  myTableView_->setShowsHorizontalScrollIndicator(false);
  myTableView_->setBackgroundColor(ui::Color::clearColor());
  myTableView_->setBackgroundView(nullptr);
  myTableView_->registerClass(kMeTableCellId, [] { return std::make_shared<apps::CustomMyCell>(kMeTableCellId); });
  myTableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  myTableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(myTableView_);
  // A reminder tapped before the tabs existed: opened once the screen shows.
  if (auto info = conversations::sessionPort()->takeStartAppInfo()) {
    // The payload and the flag are set together. setAppInfo stores a payload without the flag, so
    // the next appearance does not open it on its own.
    appInfo_ = std::move(*info);
    needAutoOpenAgent_ = true;
  }
  getAppListInfo();
}

// The user and the app list are read before the reload that draws them. The counters run
// afterwards, over the list just read, and redraw once more when they finish.
void CustomTableMeTab::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  getUserInfo();
  foundation::UIAdapterUtil::showTabar(*this);
  setTitle(foundation::StringUtil::getAppLocalizableString("main_my"));
  getAppListInfo();
  reloadDataAndDisplayNewMsgNumber();
  runCounters();
  if (needAutoOpenAgent_) {
    // Cleared before opening, because coming back from the opened screen is another appearance and
    // would open the app again.
    needAutoOpenAgent_ = false;
    autoOpenAgentList();
  }
}

void CustomTableMeTab::viewDidLayoutSubviews() {
  if (!myTableView_) return;
  const ui::Rect screen = ui::Screen::bounds();
  // Layout passes come often, so the table is resized and reloaded only when the screen width
  // differs from its own, as after a rotation. Without this test each pass would reload the table.
  if (myTableView_->frame().width() == screen.width()) return;
  myTableView_->setFrame(
      ui::Rect(0, 0, screen.width(), screen.height() - ui::Screen::statusBarHeight() - kNavigationBarHeight));
  myTableView_->reloadData();
}

// Unlike the height set at load, this one also leaves out the tab bar. With a screen height of 667
// and a status bar of 20 it gives 667 - 44 - 20 - 49 = 554 instead of 603. The width is untouched,
// so viewDidLayoutSubviews keeps this height until the screen width changes.
void CustomTableMeTab::reCalculateFrame() {
  if (!myTableView_) return;
  ui::Rect frame = myTableView_->frame();
  frame.size.height =
      ui::Screen::bounds().height() - kNavigationBarHeight - ui::Screen::statusBarHeight() - kTabBarHeight;
  myTableView_->setFrame(frame);
}

void CustomTableMeTab::getUserInfo() {
  emp_ = ownEmpRecord();
  // Falls back on the user held by the connection when the store has no record. That can be null
  // as well, so cellForRow still tests emp_.
  if (!emp_) emp_ = connection::conn::getConn().curUser();
}

// Refills the list from the database. A group whose apps are all hidden is dropped, which avoids
// an empty section but shifts the section numbers of the groups after it. With a table already on
// screen, a reload must follow before rows are asked for by the old numbers.
void CustomTableMeTab::getAppListInfo() {
  userDataTextArray_.clear();
  for (auto& group : apps::APPPlatformDOA::getDatabase().getAPPListWithAppShowflag(1)) {
    // Apps the user took off the tab stay off.
    std::erase_if(group, [](const apps::APPListModel& app) { return app.appShowFlag != apps::kAppShown; });
    if (!group.empty()) userDataTextArray_.push_back(std::move(group));
  }
}

// Returns copies in display order, so a caller can go on using them after getAppListInfo has
// refilled the list.
std::vector<apps::APPListModel> CustomTableMeTab::listedApps() const {
  std::vector<apps::APPListModel> all;
  for (const auto& group : userDataTextArray_) all.insert(all.end(), group.begin(), group.end());
  return all;
}

// The callback holds only a weak pointer: counters that finish after the tab is gone change
// nothing. It redraws but does not start the counters again, which would make an endless round.
void CustomTableMeTab::runCounters() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  AppUnreadCounters::unReadForAll(listedApps(), [weak] {
    if (auto self = std::dynamic_pointer_cast<CustomTableMeTab>(weak.lock())) self->reloadDataAndDisplayNewMsgNumber();
  });
}

void CustomTableMeTab::reloadDataAndDisplayNewMsgNumber() {
  if (myTableView_) myTableView_->reloadData();
  displayNewMsgNumber();
}

// The result has three meanings for the row: a positive value is a number to show, 0 is nothing,
// and -1 is a red dot without a number.
std::int32_t CustomTableMeTab::unreadOf(const apps::APPListModel& app) {
  std::int32_t unread = 0;
  if (holdsShowCountMark(app) || app.appid == AppUnreadCounters::kMailAppId ||
      app.appid == AppUnreadCounters::kGuestAppId) {
    unread = foundation::UserDefaults::getAppUnreadWithAppId(app.appid);
  } else {
    unread = foundation::UserDefaults::getRedDotOfAppId(app.appid) ? -1 : 0;
  }
  // This app can have either form, and a number wins over the dot: stored 3 gives 3, stored 0 with
  // the dot set gives -1, and neither gives 0. It replaces whatever was worked out above.
  if (app.appid == AppUnreadCounters::kWorkCircleAppId) {
    const std::int32_t stored = foundation::UserDefaults::getAppUnreadWithAppId(app.appid);
    unread = stored >= 1 ? stored : foundation::UserDefaults::getRedDotOfAppId(app.appid) ? -1 : 0;
  }
  return unread;
}

// Reduces an app's stored state to yes or no for the tab's dot. For marked apps and mail only a
// count above 0 is news; their red dot flag is not looked at.
bool CustomTableMeTab::hasNews(const apps::APPListModel& app) {
  if (holdsShowCountMark(app) || app.appid == AppUnreadCounters::kMailAppId) {
    return foundation::UserDefaults::getAppUnreadWithAppId(app.appid) > 0;
  }
  return foundation::UserDefaults::getRedDotOfAppId(app.appid);
}

void CustomTableMeTab::displayNewMsgNumber() {
  const auto apps = listedApps();
  const bool news = std::any_of(apps.begin(), apps.end(), [](const apps::APPListModel& a) { return hasNews(a); });
  // With no listed apps the search gives false, so the dot then depends on the new-version flag
  // alone. The call also turns the dot off when neither applies.
  MeTab::setMeTabDot(news || connection::conn::getConn().hasNewVersion.load());
}

// Adds the login to the query. An address that already has a question mark gets
// "&token=...&usercode=...", one without gets "?token=...&usercode=...". The account is
// percent-escaped, so an & or = inside it cannot split the query.
std::string CustomTableMeTab::agentAddress(const std::string& address) {
  // The token goes only to the deployment's own hosts.
  if (!isTokenHost(address)) return address;
  const std::string account = platform::percentEscape(foundation::UserDefaults::getUserAccount().value_or(""),
                                                      platform::PercentSet::Component);
  return address + (address.find('?') != std::string::npos ? "&" : "?") + "token=" + escapedLoginToken() +
         "&usercode=" + account;
}

void CustomTableMeTab::removeRedDotOfAppId(std::int32_t appid) { foundation::UserDefaults::saveRedDotOfAppId(appid, false); }

void CustomTableMeTab::openAgent(const apps::APPListModel& app) {
  foundation::UIAdapterUtil::hideTabBar(*this);
  // Clears the stored flag at opening. The row itself is redrawn by the reload when the tab
  // appears again.
  removeRedDotOfAppId(app.appid);
  auto screen = ui::makeScreen("AgentListViewController");
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    if (!receiver->setOpenArguments(platform::Dictionary{{"urlstr", agentAddress(app.apphomepage)}}).isOk()) return;
  }
  // Never the address: it carries the token.
  debug("CustomTableMeTab::openAgent 打开应用 " + std::to_string(app.appid));
  if (auto* nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

void CustomTableMeTab::openAppUrl(const std::string& address) {
  foundation::UIAdapterUtil::hideTabBar(*this);
  auto screen = ui::makeScreen("AgentListViewController");
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    if (!receiver->setOpenArguments(platform::Dictionary{{"urlstr", agentAddress(address)}}).isOk()) return;
  }
  // Set before the push, while the screen is not yet showing. openAgent leaves this field alone,
  // so the setting applies only to pages opened by address.
  if (auto* agent = dynamic_cast<apps::AgentListViewController*>(screen.get())) agent->interceptAll = false;
  debug("CustomTableMeTab::openAppUrl 打开应用页面");
  if (auto* nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

// Replaces a payload that has not been used yet, so the latest request wins.
void CustomTableMeTab::setAppInfo(const platform::Dictionary& payload) { appInfo_ = payload; }

// With user status 0 the app is opened right away. Otherwise a loading view is put up and the flag
// tells processLoginAck and connStatusChanged that their next event has to finish the job.
void CustomTableMeTab::autoOpenAgentList() {
  isWaitingForLoginToken_ = false;
  if (connection::conn::getConn().userStatus.load() == 0) {
    findAndOpenAgentList();
    return;
  }
  foundation::UserTipsUtil::showLoadingView(foundation::StringUtil::getLocalizableString("please_wait"));
  isWaitingForLoginToken_ = true;
}

// The flag and the loading view always go together; clearing just one would leave the view on
// screen or let a later login event open the app unexpectedly.
void CustomTableMeTab::stopWaiting() {
  isWaitingForLoginToken_ = false;
  foundation::UserTipsUtil::hideLoadingView();
}

void CustomTableMeTab::processLoginAck(const platform::Notification& n) {
  // Login events also arrive when nobody waits for them, and those are ignored. The wait can be
  // ended here or by connStatusChanged; whichever comes first clears the flag and the other then
  // stops at its own test.
  if (!isWaitingForLoginToken_) return;
  stopWaiting();
  auto event = foundation::uVarloNotification::of(n);
  // A notification without an event counts as 0. The wait is over by then, but nothing is opened
  // and no alert is shown.
  const int cmd = event ? event->cmdId() : 0;
  if (cmd == 1) {
    findAndOpenAgentList();
  } else if (cmd == 2) {
    showSelfDismissingAlert("登录失败");
  } else if (cmd == 3) {
    showSelfDismissingAlert("登录超时");
  }
}

void CustomTableMeTab::connStatusChanged(int status) {
  if (!isWaitingForLoginToken_) return;
  // A lost connection ends the wait with an alert. On any other status the wait goes on until the
  // user status is 0, so intermediate steps of connecting change nothing.
  if (status == foundation::kConnStatusNotConnected) {
    stopWaiting();
    showSelfDismissingAlert("连接失败");
    return;
  }
  if (connection::conn::getConn().userStatus.load() == 0) {
    stopWaiting();
    findAndOpenAgentList();
  }
}

void CustomTableMeTab::findAndOpenAgentList() {
  if (!appInfo_) return;
  const platform::Dictionary info = *appInfo_;
  // Emptied before anything is opened, so one payload opens at most one screen even when several
  // triggers arrive. The work continues on the copy.
  appInfo_.reset();
  const std::int32_t appid = platform::Value(info.stringForKey("appid")).intValue();
  const std::string light = info.stringForKey("lighturl");
  // A direct address takes precedence over the app id. The id then only serves to clear that app's
  // red dot, and the app need not be in the list.
  if (!light.empty()) {
    if (appid > 0) removeRedDotOfAppId(appid);
    openAppUrl(light);
    return;
  }
  if (appid <= 0) return;
  // Searches only the apps shown on the tab, so an app the user has taken off is not opened and
  // just leaves the log line below.
  for (const auto& app : listedApps()) {
    if (app.appid == appid) {
      openAgent(app);
      return;
    }
  }
  debug("CustomTableMeTab::findAndOpenAgentList 应用列表中没有 " + std::to_string(appid));
}

void CustomTableMeTab::handleCmd(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  if (!event) return;
  // A merged list can change anything, so the user, the list, the table and the counters are all
  // run through again, with the list read before the table is drawn.
  if (event->cmdId() == apps::kAppListMerged) {
    getUserInfo();
    getAppListInfo();
    reloadDataAndDisplayNewMsgNumber();
    runCounters();
    return;
  }
  // A stored logo is handled only when the event names exactly one app; it then redraws the
  // sections holding that app and leaves the rest alone.
  if (event->cmdId() != apps::kAppLogoStored || !event->info() || event->info()->size() != 1) return;
  auto changed = (*event->info())[apps::kAppModelKey].object<apps::APPListModel>();
  if (!changed || !myTableView_) return;
  std::vector<std::size_t> sections;
  for (std::size_t g = 0; g < userDataTextArray_.size(); ++g) {
    const auto& group = userDataTextArray_[g];
    if (std::any_of(group.begin(), group.end(), [&](const apps::APPListModel& a) { return a.appid == changed->appid; })) {
      // Section 0 is the user, so group 0 is section 1. The numbers fit the table as long as the
      // list has not been refilled since its last reload.
      sections.push_back(g + 1);
    }
  }
  if (!sections.empty()) myTableView_->reloadSections(sections, ui::TableViewRowAnimation::Automatic);
}

std::size_t CustomTableMeTab::numberOfSections(ui::TableView&) { return userDataTextArray_.size() + 1; }

std::size_t CustomTableMeTab::numberOfRows(ui::TableView&, std::size_t section) {
  if (section == 0) return 1;
  // With two groups, sections 1 and 2 map to indexes 0 and 1. A section beyond them gives 0 rows
  // instead of reading past the end.
  return section - 1 < userDataTextArray_.size() ? userDataTextArray_[section - 1].size() : 0;
}

std::shared_ptr<ui::TableViewCell> CustomTableMeTab::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::make_shared<myCutomCell>(ui::TableViewCellStyle::Default, "");
    if (emp_) {
      cell->nameLable().setText(emp_->emp_name().value_or(""));
      cell->iconView().setImage(foundation::ImageUtil::getOnlineEmpLogo(logoPersonOf(*emp_)));
    }
    if (connection::conn::getConn().hasNewVersion.load()) {
      cell->showNewButtonAfterName();
      // Only switches the dot on. The other branch does not switch it off, because unread apps may
      // still call for it; displayNewMsgNumber settles that.
      MeTab::setMeTabDot(true);
    } else {
      cell->hideNewButton();
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<apps::CustomMyCell>(table.dequeueReusableCell(kMeTableCellId));
  if (!cell) cell = std::make_shared<apps::CustomMyCell>(kMeTableCellId);
  // The bounds are checked again because the table may ask for a row it knew before the list
  // became shorter. Such a row gets a cell without data.
  if (indexPath.section - 1 < userDataTextArray_.size() && indexPath.row < userDataTextArray_[indexPath.section - 1].size()) {
    // A copy, so the unread value worked out for display does not get into userDataTextArray_ and
    // is found afresh at each draw.
    apps::APPListModel app = userDataTextArray_[indexPath.section - 1][indexPath.row];
    app.unread = unreadOf(app);
    cell->configCellWithDataModel(app);
  }
  return cell;
}

double CustomTableMeTab::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.section == 0 ? myCell::kRowHeight : apps::CustomMyCell::kRowHeight;
}

std::optional<double> CustomTableMeTab::heightForHeader(ui::TableView&, std::size_t section) {
  return section == 0 ? 15 : 5;
}

// Together with the headers this puts 10 + 5 = 15 between the user's section and the first group,
// and 5 + 5 = 10 between groups.
std::optional<double> CustomTableMeTab::heightForFooter(ui::TableView&, std::size_t section) {
  return section == 0 ? 10 : 5;
}

void CustomTableMeTab::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto* nav = navigationController();
  // A second tap while the pushed screen comes in opens nothing more.
  if (!nav || nav->topViewController() != this) {
    table.deselectRow(indexPath, true);
    return;
  }
  if (indexPath.section == 0) {
    MeTab::pushHidingTabBar(*this, ui::makeScreen("userInfoViewController"));
  } else if (indexPath.section - 1 < userDataTextArray_.size() &&
             indexPath.row < userDataTextArray_[indexPath.section - 1].size()) {
    // Copied rather than referenced, so the app stays valid during opening even if the list is
    // refilled meanwhile.
    const apps::APPListModel app = userDataTextArray_[indexPath.section - 1][indexPath.row];
    if (app.appid == apps::kWebMailAppId) {
      auto screen = ui::makeScreen("EmailViewController");
      const std::string address = MeTab::signedWebMailAddress(app.apphomepage, MeTab::WebMailSigning::current(),
                                                              foundation::UserDefaults::getUserAccount().value_or(""));
      if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
        // The push depends on the screen having taken the signed address; if it refuses, the tab
        // simply stays.
        if (receiver->setOpenArguments(platform::Dictionary{{"urlstr", address}}).isOk()) {
          MeTab::pushHidingTabBar(*this, std::move(screen));
        }
      }
    } else if (app.appid == apps::kFileAssistantAppId) {
      MeTab::pushHidingTabBar(*this, ui::makeScreen("FileAssistantViewController"));
    } else {
      // Apps without a screen of their own open as a web page, which also clears their red dot and
      // adds the login where the host is entitled to it.
      openAgent(app);
    }
  }
  table.deselectRow(indexPath, true);
}

// ---- install ----

void installMeTabScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(NewMyViewControllerOfGrid::kClassName,
                                             [] { return std::make_shared<NewMyViewControllerOfGrid>(); });
  registry.registerClass<ui::ViewController>(NewMyViewControllerOfTableview::kClassName,
                                             [] { return std::make_shared<NewMyViewControllerOfTableview>(); });
  registry.registerClass<ui::ViewController>(NewMyViewControllerOfCustomGrid::kClassName,
                                             [] { return std::make_shared<NewMyViewControllerOfCustomGrid>(); });
  // Goes through create() and not make_shared, as the screen would otherwise lack the observers
  // for login and connection status and a waiting request would never end.
  registry.registerClass<ui::ViewController>(CustomTableMeTab::kClassName, [] { return CustomTableMeTab::create(); });
}

}  // namespace settings
