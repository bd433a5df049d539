/*
 * Prepares the client at launch and then keeps the saved account connected. Launch installs the
 * feature modules, then the observers, the reachability watch and the background handling.
 * Activation, a returning network and the timers all lead to startAutoLoginThread, whose detached
 * thread checks needAutoConnect, claims the connecting state and runs loginAction. The connection
 * object's userStatus and connStatus are the state these paths share: 0 in userStatus counts as
 * online, and a failed attempt must put connStatus back to not connected or later attempts are
 * refused. Timers belong to the main thread, while the version alert and the access facts are
 * guarded by mutexes because login threads read them.
 */
#include "session/application_manager.h"

#include "agent/access_conn.h"
#include "apps/app_conn.h"
#include "apps/app_list_screens.h"
#include "apps/app_push.h"
#include "apps/ps/ps_screens.h"
#include "apps/service_account_services.h"
#include "apps/web/web_app_origins.h"
#include "apps/web/web_app_screens.h"
#include "broadcast/mass_conn.h"
#include "broadcast/receipt_dao.h"
#include "broadcast/robot_conn.h"
#include "broadcast/ui/broadcast_choose_member_view_controller.h"
#include "broadcast/ui/mass_list_screens.h"
#include "broadcast/ui/mass_recipients_view_controller.h"
#include "broadcast/ui/receipt_screens.h"
#include "broadcast/ui/robot_screens.h"
#include "chat/chat_message_view_controller.h"
#include "chat/history/chat_history_media.h"
#include "chat/history/chat_history_view.h"
#include "chat/chat_pictures.h"
#include "chat/chat_voice.h"
#include "chat/chat_message_menu.h"
#include "chat/chat_panels.h"
#include "chat/chat_transfers.h"
#include "chat/define_reply_view_controller.h"
#include "chat/render/talk_session_util.h"
#include "connection/features.h"
#include "contacts/contact_screens.h"
#include "members/member_screens.h"
#include "connection/login_conn.h"
#include "conversations/records/register.h"
#include "conversations/tabbar_util.h"
#include "connection/offline_phase.h"
#include "favourites/favourite_services.h"
#include "favourites/ui/favourite_screens.h"
#include "files/file_services.h"
#include "files/file_transfer_service.h"
#include "files/sorbi/sorbi_screens.h"
#include "files/ui/file_assistant_cells.h"
#include "files/ui/chat_file_picker.h"
#include "files/ui/cloud_file_hooks.h"
#include "files/ui/file_screens.h"
#include "schedule/schedule_conn.h"
#include "schedule/ui/schedule_screens.h"
#include "settings/profile_screens.h"
#include "settings/ui/setting_view_controller.h"
#include "settings/ui/my_table_view_controllers.h"
#include "settings/ui/app_unread_counters.h"
#include "settings/ui/settings_screens.h"
#include "apps/ui/app_platform_screens.h"
#include "apps/ui/vesk_app_view_controller.h"
#include "settings/mail/vesk_email_util_arc.h"
#include "settings/mail/web_mail_screens.h"
#include "settings/notifications_view_controller.h"
#include "subapps/business/pay/salary/install.h"
#include "subapps/business/shell/ui/install.h"
#include "subapps/business/evaluation/exam/exam_screens.h"
#include "subapps/business/pay/income/install.h"
#include "subapps/business/evaluation/review/install.h"
#include "subapps/business/storetasks/install.h"
#include "subapps/business/meetings/meeting_entry.h"
#include "subapps/business/meetings/tasks/task_install.h"
#include "subapps/news/centre/install.h"
#include "subapps/news/fair/install.h"
#include "subapps/business/crm/install.h"
#include "subapps/business/special/install.h"
#include "subapps/business/share/install.h"
#include "subapps/business/web/install.h"
#include "subapps/business/report/report_screens.h"
#include "chat/ra_zevu_util.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/lan_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "message/location/location_msg_util.h"
#include "message/location/receive_map_view_controller.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "chat/pictures/look_over_photo_view_controller.h"
#include "chat/pictures/picture_flow_view_controller.h"
#include "chat/pictures/video_util.h"
#include "chat/reply_one_msg_util.h"
#include "message/setting_remind_controller.h"
#include "chat/talk_session_util2.h"
#include "message/voice/test_record_view_controller.h"
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/reachability.h"
#include "platform/runloop.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "platform/http.h"
#include "platform/ui/alert.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "platform/user_defaults.h"
#include "session/auth_model.h"
#include "session/guide_download.h"
#include "session/logo_wiring.h"
#include "session/shared_records.h"
#include "session/texts.h"
#include "store/conversation.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace session {

namespace {

using foundation::LogUtil::debug;

connection::conn& C() { return connection::conn::getConn(); }

// Sends a name without any payload, so observers have to read the current state for themselves.
void post(const char* name) { foundation::NotificationUtil::getUtil().sendNotificationWithName(name); }

// The connection layer's questions, answered by the manager.
class ManagerHooks final : public connection::SessionHooks {
 public:
  // These hooks hold no state. Each call looks the manager up and forwards, so the connection
  // layer needs no pointer to it.
  bool isNetworkUsable() override { return ApplicationManager::getManager().isNetworkOk(); }
  int netType() override { return ApplicationManager::getManager().netType(); }
  bool needAutoConnect() override { return ApplicationManager::getManager().needAutoConnect(); }
  void connCheckTimeout() override { ApplicationManager::getManager().connCheckTimeout(); }
  void stopConnCheckTimer() override { ApplicationManager::getManager().stopConnCheckTimer(); }
};

// The manager's own alerts answer here.
class ManagerAlertDelegate final : public platform::ui::AlertViewDelegate {
 public:
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override {
    ApplicationManager::getManager().alertClicked(alert, index);
  }
};

ApplicationManager* g_manager = nullptr;
std::once_flag g_once;

}  // namespace

ApplicationManager& ApplicationManager::getManager() {
  // The once flag makes the first use correct from several threads at a time. The object is never
  // deleted, so detached login threads and the callbacks that captured it can outlive the other
  // objects.
  std::call_once(g_once, [] { g_manager = new ApplicationManager(); });  // lives for the process
  return *g_manager;
}

// Both helpers call getManager only when they are used, not while being built. Calling it during
// this constructor would re-enter the once flag that is still running it.
ApplicationManager::ApplicationManager()
    : alertDelegate_(std::make_shared<ManagerAlertDelegate>()), hooks_(std::make_shared<ManagerHooks>()) {}

ApplicationManager::~ApplicationManager() = default;

// Waits for the detached login threads to finish before clearing what they use. Call it on the
// main thread: elsewhere stopAutoConnTimer only queues its work, and the fields would be cleared
// around it.
void ApplicationManager::resetForTesting() {
  auto& m = getManager();
  while (m.loginThreads_.load() > 0) platform::sleepFor(0.01);
  m.stopAutoConnTimer();
  if (m.connCheckTimer_) m.connCheckTimer_->invalidate();
  m.connCheckTimer_.reset();
  if (m.watch_) m.watch_->stopNotifier();
  m.watch_.reset();
  // The observers come back when addNotification runs in the next launch.
  platform::NotificationCenter::defaultCenter().removeObserver(&m);
  {
    std::lock_guard<std::mutex> lock(m.alertMu_);
    // The alert and its separately kept tag are cleared together under the lock, since a leftover
    // optional-update tag would keep needAutoConnect refusing.
    m.versionAlert_.reset();
    m.versionAlertTag_ = 0;
    m.kickAlert_.reset();
  }
  m.isNetworkOk_ = false;
  m.netType_ = 0;
  m.hasAccount_ = false;
  m.isExit_ = false;
  m.noReadCount_ = 0;
  m.needShowAlertWhenUserDisable_ = false;
  m.needSelectContactTab_ = m.needSelectMyTab_ = m.needOpenAgent_ = m.isEditing_ = false;
  m.notificationUserInfo_ = {};
  m.appInfo_ = {};
  m.backRoot_ = nullptr;
  // With no provider, accessFacts answers with default values until a launch installs one again.
  m.setAccessFactsProvider(nullptr);
  m.bgTask_ = 0;
  m.launched_ = false;
  // From here on the process-wide logo hooks, bar looks and status bar style go back to their
  // defaults, as they would otherwise carry over into the next test.
  removeLogoHooks();
  platform::ui::NavigationBar::setAppearance(nullptr);
  platform::ui::NavigationItem::setSingleItemPlacement(nullptr);
  platform::ui::TabBar::setAppearance(nullptr);
  platform::ui::SearchBar::setAppearance(nullptr);
  platform::ui::Screen::setStatusBarStyle(platform::ui::StatusBarStyle::Default);
}

// ---- launch and life cycle ----

void applyLoginRights(const connection::LoginRights& rights) {
  // The numeric keys and values become decimal text, the form applyLogin takes: key 3 with value 5
  // becomes "3" with "5".
  std::map<std::string, std::string> dic;
  for (const auto& [key, value] : rights.purview) dic[std::to_string(key)] = std::to_string(value);
  AuthModel::getModel().applyLogin(rights.rights, std::move(dic));
  UserInfoDisplayModel::getModel().setIDisplay(static_cast<std::int32_t>(rights.displayFlags));
}

// The order matters. The configuration is loaded before it is asked about guide pages, the user
// database is opened before accounts are searched, and the features are installed before observers
// and the reachability watch can set off work that uses them.
void ApplicationManager::callWhenAppLaunch() {
  debug("didFinishLaunchingWithOptions----ApplicationManager::callWhenAppLaunch");
  foundation::AppLogSetPath(foundation::StringUtil::getLogFilePath());
  platform::ui::Screen::setStatusBarHidden(false);
  // Bars made from now on take the client's look.
  foundation::UIAdapterUtil::applyBarAppearance();
  foundation::UIAdapterUtil::setStatusBar();
  foundation::LanUtil::initUserLanguage();
  // Languages other than Chinese fall back to English.
  if (!foundation::LanUtil::isChinese()) foundation::LanUtil::setUserlanguage("en");
  auto& config = foundation::uVarloConfig::getConfig();
  config.loadConfig();
  // The hold blocks the calling thread for kLaunchHold, and only when the configuration both
  // supports guide pages and asks for the delay.
  if (config.supportGuidePages() && config.delayWhenLaunch()) {
    debug("------NSThread sleepForTimeInterval----ApplicationManager::callWhenAppLaunch");
    platform::sleepFor(kLaunchHold);
  }
  if (!store::uVarloUser::getDatabase()->initDatabase()) debug("ApplicationManager::callWhenAppLaunch,user db not opened");
  // Any value other than 0 counts as offline here, so the first activation with a saved account
  // takes the automatic login path instead of checking a connection.
  C().userStatus = 2;
  // The hooks are in place before the features and before the reachability watch, so the
  // connection layer can already ask about the network and reconnecting.
  C().setSessionHooks(hooks_);
  connection::installFeatures(C());
  installLogoHooks(C());
  store::installConvMemberSource();
  broadcast::installMassServices(C());
  broadcast::installReceiptServices(C());
  broadcast::installReceiptScreens();
  broadcast::installMassRecipientScreens();
  // The broadcast member chooser (no screen opens it; the shell's "open" does).
  broadcast::installBroadcastChooserScreen();
  // The mass-message list, the broadcast screens and the mass chat's cells.
  broadcast::installMassListScreens();
  message::installPrivateChat();
  files::installFileServices();
  // The chat's transfers: row work, taps, alert answers, received files
  // finished (texts to UTF-8, pictures re-encoded) before encryption.
  chat::ChatTransfers::install();
  chat::ChatTransfers::setExpiredNotice(
      [](platform::ui::View& view) { files::FileAssistantUtil::showFileNonexistViewInView(view, true); });
  files::installFileScreens();
  // The airline build's photo-upload module (the "me" tab opens it by name).
  files::installSorbiScreens();
  broadcast::installRobotServices(C());
  broadcast::installRobotScreens();
  message::installReplyServices();
  message::installReminder();
  message::installBuilders();
  message::installLocationServices();
  message::installLocationViewers();
  message::installVoiceScreens();
  message::installGalleryScreens();
  message::installPictureScreens();
  message::installPictureDisplayScreens();
  message::installVideoScreens();
  // Message rendering: the store's display steps of search hits, last and
  // quoted records, and the read notices' pending marks.
  chat::installRecordPreparation();
  chat::installChatDetailsScreen();
  chat::installChatPreviewScreens();
  chat::installChatHistoryView();
  chat::installChatHistoryMedia();
  chat::ChatPictures::install();
  chat::ChatVoice::install();
  // The face and function panels and the mention picker; the file key
  // opens the file picker, which sits above the chat.
  chat::ChatPanels::install();
  chat::ChatMessageMenu::install();
  files::installChatFilePicker();
  files::installCloudDiskHooks();
  // The file transfer is passed in as a callback, so a favourite that needs its file goes through
  // the chat's own transfer code.
  favourites::installFavouriteServices(C(), [](const store::ConvRecord& r) { chat::talkSessionUtil::transferFile(r); });
  favourites::installFavouriteScreens();
  schedule::installScheduleServices(C());
  schedule::installScheduleScreens();
  apps::installServiceAccountServices();
  apps::installAppPlatformServices();
  apps::installAppPushServices();
  apps::installAppScreens();
  apps::installWebAppScreens();
  apps::installServiceAccountScreens();
  apps::installWebAppOrigins();
  contacts::installContactScreens();
  members::installMemberScreens();
  settings::installNotificationSettings();
  settings::installMailServices();
  settings::installWebMailScreens(conversations::TabbarUtil::getConvTabTopVC);
  settings::installProfileScreens();
  settings::installSettingScreens();
  // The web-app screen's changed-notice report runs the work-circle counter.
  settings::AppUnreadCounters::installAppUnreadCounters();
  apps::installAppPlatformScreens();
  apps::installAppGridScreens();
  // The business sub-app on the grid; its bar-button margins hold app-wide.
  business::installBusinessShell();
  // Its salary module, opened from the staff home.
  business::installSalaryScreens();
  // The news centre on the grid.
  news::installNewsCentre();
  // The examination and pay modules the staff home pushes by name.
  business::installExamineScreens();
  business::installIncomeScreens();
  // The 360-degree evaluation the staff home pushes by name.
  business::installEvaluationScreens();
  // The purchase fair on the grid.
  fair::installFair();
  // The store tasks' store and business modules on the grid.
  business::installStoreTasks();
  // The customer book on the grid.
  business::crm::installCrmScreens();
  business::installSpecialTasks();
  // The shared-service centre on the grid.
  business::share::installShareCentre();
  business::installWebModules();
  business::installSalesReport();
  // The meeting module on the grid and behind its app messages.
  meetings::installMeetings();
  // Its task lists, detail, report and filter.
  meetings::installMeetingTasks();
  settings::installMeTabScreens();
  conversations::installChatRecordScreens();
  // The answer is worked out at each call, and it is true only in the downloading state.
  settings::setGuideDownloadingCheck([] {
    return DownloadGuideImage::shareDownloadGuideImageSingle().downloadStatus() == DownloadGuideImage::kDownloading;
  });
  // The rights models live above the connection layer; it tells us each login.
  static std::once_flag rightsListener;
  // Launch can run again after resetForTesting, which does not remove this listener. The static
  // flag keeps a second one from being added and the rights from being applied twice per login.
  std::call_once(rightsListener, [] {
    C().loginConn().addLoginListener([] {
      // The rights are optional; without them the models keep what they had.
      if (auto rights = C().loginConn().lastLoginRights()) applyLoginRights(*rights);
    });
  });
  // The provider reads the connection's values at the moment of asking, so needAutoConnect sees
  // later changes without being told of them.
  setAccessFactsProvider([] { return AccessFacts{C().accessUserExist.load(), C().accessErrMsg.get()}; });
  // The observers are registered before the network watch starts.
  addNotification();
  initNetWork();
  setBackgroundHandler();
  initMapManager();
  launched_ = true;
}

// Removing this object's observers first means a repeated call leaves one handler per notification
// instead of two.
void ApplicationManager::addNotification() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this);
  center.addObserver(this, foundation::CONVERSATION_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification& n) { processConv(n); });
  center.addObserver(this, foundation::USER_NOTICE_OFFLINE, platform::Value(),
                     [this](const platform::Notification&) { noctiveOFFLINE(); });
  center.addObserver(this, foundation::USER_DISABLE_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification&) { userDisable(); });
}

// Re-reads the account and then takes one of two paths. An offline user is logged in on a
// background thread, while an online one has the connection probed, since it may have died while
// the application was away.
void ApplicationManager::callWhenAppActive() {
  // Clears the array shared under the share name at each activation, even when no account is
  // saved.
  platform::UserDefaults::suite(foundation::ServerConfig::shareServerConfig().getShareName())
      ->removeObjectForKey("msgDataArray");
  debug("ApplicationManager::callWhenAppActive");
  if (!foundation::UIAdapterUtil::isCombineApp()) platform::Application::shared().setApplicationIconBadgeNumber(0);
  getAccountProperty();
  if (!hasAccount_) {
    debug("hasAccount is NO,return");
    return;
  }
  if (isExit_) {
    debug("isExit is YES,return");
    return;
  }
  if (C().userStatus.load() != 0) {
    debug("用户离线，自动登录");
    // An attempt already connecting is left to finish, so activation does not start a second one.
    if (C().connStatus() == foundation::kConnStatusNotConnected) startAutoLoginThread();
    return;
  }
  // A probe that was sent is given kConnCheckDelay to be answered. A refused one is treated as a
  // timeout at once, and other results need no action here.
  switch (C().sendConnCheckCmd()) {
    case connection::kCheckSent:
      debug("用户在线，发送checkTime指令看通讯是否正常");
      startConnCheckTimer();
      break;
    case connection::kCheckRefused:
      debug("发送checkTime指令发送失败，自动重连");
      connCheckTimeout();
      break;
    default:
      break;
  }
}

// Starts the background task before asking for the unread count, so the asynchronous count begins
// with the task already running. The one total serves both the icon badge and the server.
void ApplicationManager::callWhenAppEnterBackground() {
  debug("applicationDidEnterBackground----ApplicationManager::callWhenAppEnterBackground");
  saveRecentConvForSharing();
  stopConnCheckTimer();
  auto& dao = store::uVarloDAO::getDatabase();
  // The badge needs an open user database to count from, and the combined build leaves the icon
  // badge alone here and on activation.
  const bool badge = !foundation::UIAdapterUtil::isCombineApp() && dao.lastUserId();
  backgroundHandler();
  // The state is read once, now, and the result is carried into the callback, so a quick return to
  // the front does not change the decision.
  const bool tellServer = platform::Application::shared().state() == platform::ApplicationState::Background;
  // Counted off the main thread: with a large history the count takes time.
  if (badge || tellServer) {
    dao.getAllNumNotReadedMessgeAsync([badge, tellServer](std::int32_t total) {
      if (badge) platform::Application::shared().setApplicationIconBadgeNumber(total);
      if (tellServer) C().putUnreadMsgCountToServer(total);
    });
  }
}

void ApplicationManager::callWhenAppWillResignActive() {
  debug("ApplicationManager::callWhenAppWillResignActive");
}

// ---- shared data ----

void ApplicationManager::saveRecentConvForSharing() {
  if (foundation::uVarloConfig::getConfig().supportShareExtension()) return;
  writeShareExtensionRecords();
}

void ApplicationManager::saveToken(const std::optional<std::string>& token) {
  // An absent token is ignored, so the one stored earlier is kept.
  if (token) foundation::UserDefaults::setDeviceToken(token);
}

void ApplicationManager::setAppType(const std::string& type) {
  foundation::UserDefaults::setAppType(platform::Value(type));
}

// Refreshes the exit and account flags from the user defaults and, when the account is known
// locally, sets the user id and opens that user's database. Callers test hasAccount_ and isExit_
// straight afterwards.
void ApplicationManager::getAccountProperty() {
  const auto account = foundation::UserDefaults::getUserAccount();
  const auto password = foundation::UserDefaults::getUserPassword();
  isExit_ = foundation::UserDefaults::userIsExit();
  // Assumed false until both an account and a password are found, so the early return cannot leave
  // an old true behind.
  hasAccount_ = false;
  if (!account || account->empty() || !password || password->empty()) return;
  C().userEmail.set(*account);
  auto user = store::uVarloUser::getDatabase();
  // The row must match both mail and password. Without a match the user id is left as it was.
  if (auto row = user->searchUserByMail(*account, *password)) {
    const std::string userId = row->stringForKey("user_id");
    // An empty id and "0" are not treated as users, so neither opens a database.
    if (!userId.empty() && userId != "0") {
      C().userId.set(userId);
      auto& dao = store::uVarloDAO::getDatabase();
      const auto last = dao.lastUserId();
      // Compared as numbers, so "007" and "7" are the same user and the open database is not
      // opened again.
      if (!last || std::atoll(last->c_str()) != std::atoll(userId.c_str())) {
        if (!dao.initDatabase(userId)) debug("ApplicationManager::getAccountProperty,cannot open the user database");
      }
    }
  }
  // Reached even when the local database has no matching row: saved credentials are enough to try
  // a login.
  hasAccount_ = true;
}

// ---- reachability ----

void ApplicationManager::initNetWork() {
  debug("ApplicationManager::initNetWork");
  // The old watch is stopped before it is replaced, so its callback does not report changes beside
  // the new one.
  if (watch_) watch_->stopNotifier();
  const std::string host = foundation::ServerConfig::shareServerConfig().primaryServer().value_or("");
  watch_ = std::make_shared<platform::ReachabilityWatch>(host);
  // The current status is taken directly so that isNetworkOk_ is right before the first change
  // arrives. An unreachable network leaves netType_ untouched.
  const int status = static_cast<int>(watch_->currentStatus());
  if (status != 0) {
    isNetworkOk_ = true;
    setNetTypeByStatus(status);
  } else {
    isNetworkOk_ = false;
  }
  // The callback is attached before the notifier starts, so an early change has a receiver.
  watch_->addChangeCallback([this](platform::ReachabilityWatch&) { reachabilityChanged(); });
  watch_->startNotifier();
}

// The status numbers and the stored type run differently: status 1 (logged as gprs) stores 1, and
// status 2 (logged as wifi) stores 0. Another value keeps the old type, but the notification is
// posted all the same.
void ApplicationManager::setNetTypeByStatus(int status) {
  if (status == 1) {
    debug("ApplicationManager::setNetTypeByStatus,net work is gprs");
    netType_ = 1;
  } else if (status == 2) {
    debug("ApplicationManager::setNetTypeByStatus,net work is wifi");
    netType_ = 0;
  }
  post("Network switch");
}

// When the network is back, the account is re-read and an offline, unconnected user is logged in.
// When it is lost, the user is marked offline in memory and in the database, and the screens are
// told.
void ApplicationManager::reachabilityChanged() {
  if (!watch_) return;
  const int status = static_cast<int>(watch_->currentStatus());
  if (status != 0) {
    isNetworkOk_ = true;
    setNetTypeByStatus(status);
    getAccountProperty();
    // All three conditions are needed: something to log in with, a user who is not online, and no
    // attempt or connection already there.
    if (hasAccount_ && C().userStatus.load() != 0 && C().connStatus() == foundation::kConnStatusNotConnected) {
      startAutoLoginThread();
    }
    return;
  }
  debug("ApplicationManager::reachabilityChanged,net work is NotReachable");
  isNetworkOk_ = false;
  const std::string userId = C().userId.get();
  // Without a user id nobody has been loaded, so there is no status to change and no notification
  // to send.
  if (userId.empty()) return;
  // An attempt under way is left alone; loginAction resets the state and notifies if its own steps
  // fail.
  if (C().connStatus() == foundation::kConnStatusConnecting) {
    debug("ApplicationManager::reachabilityChanged,connstatus is linking return");
    return;
  }
  C().userStatus = 2;
  // The status row is written only while a user database is open.
  if (store::uVarloDAO::getDatabase().lastUserId()) store::uVarloDAO::getDatabase().updateUserStatus(userId, 2);
  C().setConnStatus(foundation::kConnStatusNotConnected);
  post(foundation::NO_CONNECT_NOTIFICATION);
}

// ---- background ----

void ApplicationManager::setBackgroundHandler() {
  // The keep-alive handler begins a background task through the same method as entering the
  // background.
  platform::Application::shared().setKeepAliveTimeout(kKeepAliveTimeout, [this] {
    debug("600秒后开启background task");
    backgroundHandler();
  });
}

// Asks the system for background time. When that time runs out, an online and ready connection is
// closed in an orderly way before the task is ended.
void ApplicationManager::backgroundHandler() {
  auto& app = platform::Application::shared();
  // The task's id is known only after it began: the expiry reads it from
  // this shared slot.
  auto slot = std::make_shared<std::atomic<platform::BackgroundTaskId>>(platform::kInvalidBackgroundTask);
  const auto id = app.beginBackgroundTask([slot] {
    auto& a = platform::Application::shared();
    if (a.state() == platform::ApplicationState::Background && C().userStatus.load() == 0 &&
        C().connStatus() == foundation::kConnStatusReady) {
      // The exit flag is not saved here, unlike the paths that call logout(1) and then exit(), so
      // the next activation can still log in automatically.
      C().logout(0);
    }
    debug("结束backgroundTask");
    // Ending the task is part of the expiry's duty. The exchange leaves the invalid id in the
    // slot, so the same id is not taken from it twice.
    a.endBackgroundTask(slot->exchange(platform::kInvalidBackgroundTask));
  });
  slot->store(id);
  bgTask_ = id;
  debug("开启long-running task");
}

// ---- notifications ----

void ApplicationManager::enterAppByClickNotification(const std::optional<platform::Dictionary>& payload) {
  // Either acts on the running tabs now or leaves flags for the main screen to read when it shows.
  // Which of the two happens depends on whether a tab bar controller exists.
  debug("--ApplicationManager::enterAppByClickNotification");
  // Choices from an earlier notification are dropped first, so a click not yet acted on cannot add
  // its tab to this one. They stay dropped when there is no payload.
  needOpenAgent_ = needSelectContactTab_ = needSelectMyTab_ = false;
  if (!payload) {
    debug("远程代办通知userinfo为空");
    return;
  }
  // Only the BelSar build treats msgtype 3 specially, leading to the me tab and its agent list. In
  // other builds the same payload takes the chat path below.
  if (foundation::UIAdapterUtil::isBelSarApp() && payload->intForKey("msgtype") == 3) {
    notificationUserInfo_ = *payload;
    if (conversations::TabbarUtil::getTabbarController()) {
      // The running tabs take it now; nothing is kept for a later me tab.
      conversations::TabbarUtil::saveStartAppInfo(*payload);
      conversations::TabbarUtil::showMyPage();
      conversations::TabbarUtil::autoOpenAgentList();
      return;
    }
    // Kept until the main screen shows: it selects the me tab, whose screen
    // takes the reminder over (takeStartAppInfo) as it loads.
    appInfo_ = *payload;
    needSelectMyTab_ = true;
    needOpenAgent_ = true;
    return;
  }
  if (conversations::TabbarUtil::getTabbarController()) {
    // The running tabs show the chats now. Nothing is kept for a later
    // showing of the main screen: leaving a presented sub-app, say, would
    // switch to the chats again under the user.
    conversations::TabbarUtil::showChatPage();
    return;
  }
  // Kept until the main screen shows.
  needSelectContactTab_ = true;
}

// Hands the kept reminder out once. The flag is lowered and the stored dictionary is emptied as it
// is returned, so a second call gets nothing until another reminder arrives.
std::optional<platform::Dictionary> ApplicationManager::takeStartAppInfo() {
  if (!needOpenAgent_) return std::nullopt;
  needOpenAgent_ = false;
  return std::exchange(appInfo_, {});
}

void ApplicationManager::processConv(const platform::Notification& n) {
  auto note = foundation::uVarloNotification::of(n);
  // Other commands share this notification and are passed over, as are those without an info
  // dictionary or a conversation id.
  if (!note || note->cmdId() != 37 || !note->info()) return;
  const std::string convId = note->info()->stringForKey("conv_id");
  if (convId.empty()) return;
  auto& dao = store::uVarloDAO::getDatabase();
  // The conversation and its records are deleted whether or not the user is looking at it; only
  // the alert depends on that.
  if (dao.lastUserId()) dao.deleteConvAndConvRecordsBy(convId);
  // Only the user looking at that very conversation is told.
  if (conversations::TabbarUtil::needAlertWhenRemoveFromGroup(convId)) {
    auto alert = std::make_shared<platform::ui::AlertView>(
        foundation::StringUtil::getAlertTitle(), text("you_are_removed_from_this_group"), alertDelegate_,
        text("I_know"), std::vector<std::string>{});
    alert->setTag(kRemovedFromGroupAlertTag);
    alert->show();
  }
}

void ApplicationManager::initMapManager() {
  std::string key = foundation::StringUtil::getBaiduMapKey();
  // The configured key has priority, and the one in the application's info entries is the
  // fallback.
  if (key.empty()) key = foundation::StringUtil::infoString("DefaultMapKey");
  platform::Application::shared().startMapKit(key);
}

// ---- automatic login ----

AccessFacts ApplicationManager::accessFacts() const {
  // The lock is held while the provider runs, so a provider must not call accessFacts or
  // setAccessFactsProvider itself: the mutex is not recursive.
  std::lock_guard<std::mutex> lock(accessMu_);
  return accessFacts_ ? accessFacts_() : AccessFacts{};
}

void ApplicationManager::setAccessFactsProvider(std::function<AccessFacts()> provider) {
  std::lock_guard<std::mutex> lock(accessMu_);
  accessFacts_ = std::move(provider);
}

// The gate for automatic connecting, asked by the timer, the login thread and the connection
// layer. The first matching reason is the one logged, even if several hold.
bool ApplicationManager::needAutoConnect() {
  auto& c = C();
  const char* no = nullptr;
  if (platform::Application::shared().state() != platform::ApplicationState::Active) {
    no = "not active";
  } else if (c.isKick) {
    no = "kicked";
  } else if (c.isDisable) {
    no = "disabled";
  } else if (c.isInvalidPassword) {
    no = "invalid password";
  } else if (foundation::UserDefaults::userIsExit() || !isNetworkOk_) {
    // The exit flag is read from the user defaults here and not from isExit_, so a logout counts
    // as soon as it is saved.
    no = "logged out or no network";
  } else if (c.forceUpdate) {
    no = "forced update";
  } else if (!accessFacts().isUserExist) {
    no = "account unknown";
  }
  if (no) {
    debug(std::string("ApplicationManager::needAutoConnect,NO (") + no + ")");
    return false;
  }
  // Both parts must hold to refuse. With 12 messages still counted and the offline phase
  // unfinished there is no reconnect; with a count of 0, or a finished phase, the check goes on.
  if (!c.offline().isOfflineMsgFinish() && c.offline().offlineMsgCurCount() > 0) {
    debug("未处理的离线消息数量大于0");
    return false;
  }
  // Reads the atomic tag because this may run on a login thread. While the optional update
  // question is open, the user's answer decides whether login continues.
  if (versionAlertTag_.load() == kOptionalUpdateAlertTag) {
    debug("如果升级提示框是显示状态，并且是可选升级，那么不自动重连");
    return false;
  }
  debug("ApplicationManager::needAutoConnect,YES");
  return true;
}

// Testing and setting the status under one lock lets a single caller win. If the timer and a
// network change start two threads together, the first gets true and the second finds the
// connecting state and gets false. The winner must see to it that the state is left again.
bool ApplicationManager::beginConnecting() {
  std::lock_guard<std::mutex> lock(connectingMu_);
  if (C().connStatus() == foundation::kConnStatusConnecting) return false;
  C().setConnStatus(foundation::kConnStatusConnecting);
  return true;
}

void ApplicationManager::startAutoLoginThread() {
  // Counted before the thread is detached, so resetForTesting also waits for a thread that has not
  // begun to run.
  ++loginThreads_;
  platform::Thread::detach("autoLogin", [this] {
    // The destructor lowers the count on whichever path autoLogin returns.
    struct Done {
      std::atomic<int>& n;
      ~Done() { --n; }
    } done{loginThreads_};
    autoLogin();
  });
}

// Runs on the login thread. The conditions are checked again here, as they may have changed since
// the thread was started.
void ApplicationManager::autoLogin() {
  debug("ApplicationManager::autoLogin，自动登录");
  if (!needAutoConnect()) return;
  auto& c = C();
  // Goes ahead only if the connection is not ready and the user is not online; either one alone
  // counts as already logged in. A caller that wants a reconnect must therefore reset both first,
  // as connCheckTimeout does.
  if (c.connStatus() != foundation::kConnStatusReady && c.userStatus.load() != 0) {
    post(foundation::CONNECTING_NOTIFICATION);
    if (!beginConnecting()) {
      debug("current is connecting ,return");
      return;
    }
    loginAction();
    return;
  }
  debug("用户在线,return");
}

// Expects the connecting state to have been claimed by beginConnecting. Each failing path sets it
// back to not connected before notifying, since a state left at connecting would make
// beginConnecting refuse all later attempts.
void ApplicationManager::loginAction() {
  auto& c = C();
  if (!c.initConn()) {
    c.setConnStatus(foundation::kConnStatusNotConnected);
    post(foundation::NO_CONNECT_NOTIFICATION);
    return;
  }
  // A forced update stops the login in any build, while an optional one stops it only where the
  // configuration asks for the prompt.
  if (c.forceUpdate || (c.hasNewVersion && foundation::uVarloConfig::getConfig().needShowAlertWhenOptionUpdate())) {
    c.setConnStatus(foundation::kConnStatusNotConnected);
    post(foundation::NO_CONNECT_NOTIFICATION);
    // Alerts belong to the main thread, so this thread waits while the alert is made there. An
    // alert already recorded is not shown a second time.
    platform::runOnMainAndWait([this] {
      if (!versionAlert()) showVersionAlert();
    });
    // The login does not go on from here. For an optional update userClickLater resumes it.
    return;
  }
  if (!c.login()) {
    c.setConnStatus(foundation::kConnStatusNotConnected);
    post(foundation::NO_CONNECT_NOTIFICATION);
  }
}

// ---- timers (main thread; calls from other threads are moved there) ----

bool ApplicationManager::hasAutoConnTimer() const { return autoConnTimer_ != nullptr; }
bool ApplicationManager::hasConnCheckTimer() const { return connCheckTimer_ != nullptr; }

void ApplicationManager::startAutoConnTimer() {
  if (!platform::isMainThread()) return platform::dispatchAsyncMain([this] { startAutoConnTimer(); });
  // The checks come first, so a timer is scheduled only when a reconnect is allowed now, none is
  // pending and the connection is down.
  if (!needAutoConnect()) return;
  if (autoConnTimer_) {
    debug("ApplicationManager::startAutoConnTimer,timer已经启动 return");
    return;
  }
  if (C().connStatus() != foundation::kConnStatusNotConnected) return;
  debug("ApplicationManager::startAutoConnTimer");
  autoConnTimer_ = platform::Timer::schedule(kAutoConnectDelay, false, [this](platform::Timer&) { autoConn(); });
}

// The one-shot timer has done its work, so the field is emptied first; a filled field would make
// startAutoConnTimer refuse the next delay. The status is tested again because a connection may
// have begun during the wait.
void ApplicationManager::autoConn() {
  autoConnTimer_.reset();
  if (C().connStatus() == foundation::kConnStatusNotConnected) startAutoLoginThread();
}

// The field is emptied even when the timer is no longer valid, so that a new one can be started.
void ApplicationManager::stopAutoConnTimer() {
  if (!platform::isMainThread()) return platform::dispatchAsyncMain([this] { stopAutoConnTimer(); });
  if (autoConnTimer_ && autoConnTimer_->isValid()) {
    debug("ApplicationManager::stopAutoConnTimer");
    autoConnTimer_->invalidate();
  }
  autoConnTimer_.reset();
}

void ApplicationManager::startConnCheckTimer() {
  if (!platform::isMainThread()) return platform::dispatchAsyncMain([this] { startConnCheckTimer(); });
  debug("ApplicationManager::startConnCheckTimer");
  // The new timer replaces the field; the old one must not fire as well.
  if (connCheckTimer_) connCheckTimer_->invalidate();
  // If stopConnCheckTimer does not cancel it within kConnCheckDelay, the connection is taken for
  // dead. The timer does not repeat.
  connCheckTimer_ = platform::Timer::schedule(kConnCheckDelay, false, [this](platform::Timer&) { connCheckTimeout(); });
}

void ApplicationManager::stopConnCheckTimer() {
  if (!platform::isMainThread()) return platform::dispatchAsyncMain([this] { stopConnCheckTimer(); });
  debug("ApplicationManager::stopConnCheckTimer");
  if (connCheckTimer_ && connCheckTimer_->isValid()) connCheckTimer_->invalidate();
  connCheckTimer_.reset();
}

// Serves three callers: the timer, a refused probe on activation and the connection layer's hook.
// It drops the pending timer first, so one dead connection is not reported twice.
void ApplicationManager::connCheckTimeout() {
  if (!platform::isMainThread()) return platform::dispatchAsyncMain([this] { connCheckTimeout(); });
  debug("ApplicationManager::connCheckTimeout");
  if (connCheckTimer_) connCheckTimer_->invalidate();
  connCheckTimer_.reset();
  auto& c = C();
  // A new attempt is already running, and resetting the status now would let a second login start
  // beside it.
  if (c.connStatus() == foundation::kConnStatusConnecting) {
    debug("ApplicationManager::connCheckTimeout,isLinking return");
    return;
  }
  // Both values are reset before the thread starts, because autoLogin returns at once for a user
  // still marked online or a connection still marked ready.
  c.userStatus = 2;
  c.setConnStatus(foundation::kConnStatusNotConnected);
  startAutoLoginThread();
}

// ---- alerts ----

std::shared_ptr<platform::ui::AlertView> ApplicationManager::versionAlert() const {
  // Returns a shared pointer copied under the lock, so the alert stays alive for the caller even
  // if the field is cleared meanwhile.
  std::lock_guard<std::mutex> lock(alertMu_);
  return versionAlert_;
}

// Changes the alert and its tag under one lock. Null stores tag 0, which lifts the hold that an
// optional update places on needAutoConnect.
void ApplicationManager::setVersionAlert(std::shared_ptr<platform::ui::AlertView> alert) {
  std::lock_guard<std::mutex> lock(alertMu_);
  // The tag is kept apart so login threads never read the view itself.
  versionAlertTag_ = alert ? alert->tag() : 0;
  versionAlert_ = std::move(alert);
}

// Shows the forced or the optional question, or nothing if neither flag is set. The alert is
// recorded before it is shown, so a reconnect check made meanwhile already sees its tag.
void ApplicationManager::showVersionAlert(std::weak_ptr<platform::ui::AlertViewDelegate> delegate) {
  auto& c = C();
  const bool forced = c.forceUpdate.load();
  if (!forced && !c.hasNewVersion.load()) return;
  // An empty weak pointer also counts as expired, so a caller that names no delegate gets the
  // manager's own.
  if (delegate.expired()) delegate = alertDelegate_;
  const std::string appName = foundation::StringUtil::getAppName();
  const std::string title = foundation::UIAdapterUtil::isBelSarApp() ? appName + "新版本" : appName;
  const std::string message = appName + text("has_new_version");
  std::shared_ptr<platform::ui::AlertView> alert;
  // A forced update offers no way to put it off: the alert has the update button and no cancel
  // button.
  if (forced) {
    alert = std::make_shared<platform::ui::AlertView>(title, message, delegate, std::nullopt,
                                                      std::vector<std::string>{text("update_at_once")});
    alert->setTag(kForcedUpdateAlertTag);
  } else {
    // Here "later" is the cancel button and the update is index 1, which is what alertClicked
    // tests for.
    alert = std::make_shared<platform::ui::AlertView>(title, message, delegate, text("later"),
                                                      std::vector<std::string>{text("update_at_once")});
    alert->setTag(kOptionalUpdateAlertTag);
  }
  setVersionAlert(alert);
  alert->show();
  if (foundation::UIAdapterUtil::isBelSarApp() || foundation::UIAdapterUtil::isPLAHUApp()) {
    fetchReleaseNotes(alert);
  }
}

// Tells the manager's alerts apart by their tag. Except for the removed-from-group notice, each
// answer ends by forgetting the version alert.
void ApplicationManager::alertClicked(platform::ui::AlertView& alert, int index) {
  switch (alert.tag()) {
    case kRemovedFromGroupAlertTag:
      conversations::TabbarUtil::backToRootContact();
      // Returns instead of breaking, so an update question that is still open stays recorded.
      return;
    case kForcedUpdateAlertTag:
      userClickUpdateAtOnce();
      break;
    case kOptionalUpdateAlertTag:
      index == 1 ? userClickUpdateAtOnce() : userClickLater();
      break;
    case kKickAlertTag:
      // The exit flag in memory is set before the logout, and exit() then saves it and leads back
      // to the root screen.
      if (index == 0) {
        isExit_ = true;
        C().logout(1);
        exit();
      }
      break;
    default:
      break;
  }
  // Clearing the record also clears the tag, so automatic reconnecting is possible again after an
  // optional update was answered.
  setVersionAlert(nullptr);
}

// Resumes the login that loginAction broke off. That method had already put the status back to not
// connected, so it is marked connecting again, and the connection step is not repeated.
void ApplicationManager::userClickLater() {
  debug("可选升级，用户选择了以后再说，那么继续登录");
  auto& c = C();
  c.setConnStatus(foundation::kConnStatusConnecting);
  if (!c.login()) {
    c.setConnStatus(foundation::kConnStatusNotConnected);
    post(foundation::NO_CONNECT_NOTIFICATION);
  }
}

// Reports the connection as down before leaving for the update page. The PLAHU build also logs the
// user out and saves the exit, so it will not log in by itself afterwards.
void ApplicationManager::userClickUpdateAtOnce() {
  C().setConnStatus(foundation::kConnStatusNotConnected);
  post(foundation::NO_CONNECT_NOTIFICATION);
  debug("强制升级 或者 可选升级，打开升级页面");
  openUpdatePage(C().updateUrl.get());
  if (foundation::UIAdapterUtil::isPLAHUApp()) {
    isExit_ = true;
    C().logout(1);
    exit();
  }
}

void ApplicationManager::fetchReleaseNotes(const std::shared_ptr<platform::ui::AlertView>& alert) {
  const std::string url = foundation::UserDefaults::getNewVersionTipUrl().value_or("");
  // No address for the notes means the alert simply keeps its plain message.
  if (url.empty()) return;
  // Fetched on the HTTP client's own thread; the alert shows at once with
  // the plain message and takes the notes when they arrive.
  platform::HttpRequest request;
  request.url = url;
  request.timeoutSeconds = 15;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  // Held weakly so that a slow request does not keep a dismissed alert alive.
  std::weak_ptr<platform::ui::AlertView> weak = alert;
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [weak](const platform::HttpResponse& response) {
    auto shown = weak.lock();
    const std::string notes = response.bodyText();
    // The notes are dropped if the alert has gone or is no longer visible. A status other than 200
    // or an empty body leaves the plain message standing.
    if (!shown || !shown->isVisible() || response.status != 200 || notes.empty()) return;
    const platform::ui::Font font = platform::ui::Font::systemFont(15);
    auto label = std::make_shared<platform::ui::Label>();
    label->setFont(font);
    label->setTextColor(platform::ui::Color::blackColor());
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    label->setText(notes);
    // Measured at the width of 240 that the frame uses, and capped: notes needing 180 get 180,
    // while notes needing 900 get 600.
    const double height = std::min(600.0, label->sizeThatFits({240, 600}).height);
    label->setFrame({20, 0, 240, height});
    // The message is emptied because the notes take its place in the accessory view.
    shown->setMessage("");
    shown->setAccessoryView(label);
  };
  platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

// Opens the page only for an address that parses, uses https and names a host. False means it was
// refused here or the platform did not open it.
bool ApplicationManager::openUpdatePage(const std::string& url) {
  auto parsed = platform::parseUrl(url);
  if (!parsed.ok() || parsed.value().scheme != "https" || parsed.value().host.empty()) {
    // Install manifests and plain http pages are never followed: nothing
    // is downloaded or installed from here.
    debug("ApplicationManager::openUpdatePage,refused " + url);
    return false;
  }
  return platform::Application::shared().openURL(url);
}

// The saved flag outlives the process and makes needAutoConnect refuse. This method does not touch
// isExit_, so the callers set it first. The way back to the root is optional and is skipped when
// none was set.
void ApplicationManager::exit() {
  foundation::UserDefaults::saveUserIsExit(true);
  if (backRoot_) backRoot_();
}

void ApplicationManager::showKickOrDisableAlert(const std::string& message) {
  // Off unless setNeedShowAlertWhenUserDisable turned it on, as the application delegate does at
  // launch.
  if (!needShowAlertWhenUserDisable_) return;
  auto alert = std::make_shared<platform::ui::AlertView>(foundation::StringUtil::getAlertTitle(), message,
                                                         alertDelegate_, text("confirm"), std::vector<std::string>{});
  // Only the PLAHU build tags the alert, so only there does confirming log the user out. Elsewhere
  // the untagged alert falls into the default case of alertClicked.
  if (foundation::UIAdapterUtil::isPLAHUApp()) alert->setTag(kKickAlertTag);
  {
    std::lock_guard<std::mutex> lock(alertMu_);
    // The field has the same lock as the version alert, and the alert is shown after the lock is
    // released.
    kickAlert_ = alert;
  }
  alert->show();
}

void ApplicationManager::noctiveOFFLINE() {
  showKickOrDisableAlert(foundation::UIAdapterUtil::isPLAHUApp() ? text("connResult_LoginOtherDevices")
                                                                 : text("Your_account_has_been_logged_elsewhere"));
}

void ApplicationManager::userDisable() {
  agent::ConnResult result;
  // The result object is used only to look up wording: getResultMsg is given the text function and
  // yields the message for code 12.
  result.resultCode = 12;
  showKickOrDisableAlert(foundation::UIAdapterUtil::isPLAHUApp() ? text("connResult_LoginOtherDevices")
                                                                 : result.getResultMsg(text));
}

}  // namespace session
