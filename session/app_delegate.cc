/*
 * Turns the platform's application events into calls on the application manager and decides which
 * screen is the window's root. Launch prepares the shared services first, then builds the
 * no-network window and the main window, and lastly handles a notification that started the
 * application. The login screen goes in as the root first, and the main tabs follow when the
 * manager finds a saved account that is not logged out. A document from another application is
 * parked as a URL in the user defaults, then consumed once, copied into the received-files folder
 * and offered through the forward handler. Callbacks from the guide and advertisement pages change
 * the root on a later main-loop turn.
 */
#include "session/app_delegate.h"

#include "apps/web/agent_list_view_controller.h"
#include "foundation/build_switches.h"
#include "foundation/crash_logger.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/ui/logo_pictures.h"
#include "foundation/ui/merged_group_logo.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "members/forwarding_recent_view_controller.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/local_notifications.h"
#include "platform/media/ui/demo_devices.h"
#include "platform/media/ui/image_picker.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/url.h"
#include "platform/user_defaults.h"
#include "session/application_manager.h"
#include "session/deployment_settings.h"
#include "session/guide_overlay.h"
#include "session/main_screen.h"
#include "session/new_login_view_controller.h"
#include "session/splash.h"
#include "session/sso_login_view_controller.h"
#include "session/vesk_login_view_controller.h"
#include "store/conv_record.h"
#include "store/merged_logo_store.h"

namespace session {

namespace ui = platform::ui;
namespace UD = foundation::UserDefaults;
using foundation::LogUtil::debug;

std::string deviceTokenText(const platform::Data& token) {
  return platform::hexString(platform::ByteView(token.data(), token.size()));
}

// Splits at the last slash and the last dot. "/tmp/report.final.pdf" has its last dot before
// "pdf", so the stored name is "report.final_FromOtherApp.pdf" and the offered name is
// "report.final.pdf". A dot found only in a folder name, as in "/a.b/file", lies before the last
// slash and gives nothing.
std::optional<DocumentFromOtherApp> documentNames(const std::string& text) {
  const auto dot = text.rfind('.');
  const auto slash = text.rfind('/');
  if (dot == std::string::npos || slash == std::string::npos || slash > dot) return std::nullopt;
  const std::string name = text.substr(slash + 1, dot - slash - 1);
  const std::string extension = text.substr(dot + 1);
  return DocumentFromOtherApp{name + "_FromOtherApp." + extension, text.substr(slash + 1)};
}

AppDelegate::AppDelegate() = default;
// The exit slot holds a lambda that captured this object, so it is emptied before the object goes.
// The port was installed with callbacks on this object too and is withdrawn for the same reason.
AppDelegate::~AppDelegate() {
  apps::AgentListViewController::setAdvertisementExitSlot(nullptr);
  uninstallMainScreen(port_);
}

bool AppDelegate::didFinishLaunching(platform::Application& app, const platform::Dictionary& options) {
  foundation::CrashLogger::initCrashLogs();
  // Pictures for the layers below that cannot link the UI layer.
  foundation::installLogoPictures();
  // The logo list keeps one entry per member, in member order, with null where a member or its
  // picture is absent, so positions still match the members.
  store::setMergedLogoDrawer([](const store::Conversation& c) {
    std::vector<std::shared_ptr<platform::ui::Image>> logos;
    for (const auto& e : c.groupLogoEmpArray) logos.push_back(e ? e->logoImage : nullptr);
    if (auto st = foundation::mergedImageOfConv(c.conv_id, logos); !st.isOk()) {
      foundation::LogUtil::debug("merged logo of " + c.conv_id + ": " + st.message());
    }
  });
  // The manager's preparation comes before initRootView, because choosing the root reads the
  // configuration it loads and searches the user database it opens.
  auto& manager = ApplicationManager::getManager();
  manager.setNeedShowAlertWhenUserDisable(true);
  manager.setAppType(kAppType);
  manager.callWhenAppLaunch();
  if (auto st = installDeploymentSettings(); !st.isOk()) debug("deployment settings: " + st.message());
  if (auto st = platform::media::installDemoDevices(); !st.isOk()) debug("demo devices: " + st.message());
  // Every picture picker: both landscape orientations while the device lies
  // on its side, else portrait; it never turns by itself.
  platform::media::ImagePickerController::setSupportedOrientationsForAllPickers([] {
    return foundation::UIAdapterUtil::isLandscap()
               ? unsigned{ui::kOrientationMaskLandscapeLeft | ui::kOrientationMaskLandscapeRight}
               : unsigned{ui::kOrientationMaskPortrait};
  });
  // Installed ahead of initRootView, which may go straight on to the main tabs. The first callback
  // brings back the login screen; the second picks up a document URL that was stored earlier.
  port_ = installMainScreen([this] { showLoginScreen(); }, [this] { openUrlFromOtherApp(); });
  // A document handed over by another application is offered for forwarding.
  if (!forward_) {
    // This default applies only when setForwardHandler supplied nothing before launch. It ignores
    // the stored path and passes on the record alone.
    forward_ = [](const store::ConvRecord& record, const std::string&) {
      if (!members::ForwardingRecentViewController::presentForDocument(record))
        debug("AppDelegate::openUrlFromOtherApp the forward-target picker refused the document");
    };
  }
  // Leaving the advertisement page, which replaced the root: on the next
  // turn, as the page may leave from inside its own callbacks.
  apps::AgentListViewController::setAdvertisementExitSlot(
      [this] { platform::dispatchAsyncMain([this] { gotoRootViewCtrl(); }); });
  addNoConnectView();
  initRootView(options);
  // The overlay is laid over the window that initRootView has just made, so this step cannot move
  // above it.
  if (foundation::UIAdapterUtil::isVESKApp() && GuideImageView::shouldShow()) {
    auto overlay = GuideImageView::initWithImages({"1.gif", "2.png", "3.png", "4.png"});
    overlay->setFrame(ui::Screen::bounds());
    window_->addSubview(overlay);
  }
  // Runs after the root is chosen: enterAppByClickNotification acts at once if the tabs exist and
  // otherwise keeps flags for when the main screen shows.
  openLaunchNotification(app, options);
  return true;
}

// A local notification wins over a remote one. With neither key in the options both tests fail and
// nothing happens.
void AppDelegate::openLaunchNotification(platform::Application& app, const platform::Dictionary& options) {
  // Launched by a tapped notification: the notification centre hands the
  // launched application the tapped one as it does a running one.
  const platform::Value& local = options[platform::UIApplicationLaunchOptionsLocalNotificationKey];
  if (auto tapped = local.object<platform::LocalNotification>()) {
    didReceiveLocalNotification(app, *tapped);
    return;
  }
  const platform::Value& remote = options[platform::UIApplicationLaunchOptionsRemoteNotificationKey];
  if (remote.isDictionary()) didReceiveRemoteNotification(app, remote.dictionary());
}

// Builds a separate window at status bar level, with the label hidden at first. On a screen 320
// wide the label starts at 320 * 0.5 + 30 = 190. In the launch sequence initRootView comes next
// and calls makeKeyAndVisible on the main window.
void AppDelegate::addNoConnectView() {
  noConnectWindow_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 5, 20));
  noConnectWindow_->setWindowLevel(ui::kWindowLevelStatusBar);
  noConnectWindow_->setBackgroundColor(ui::Color::clearColor());
  auto label = std::make_shared<ui::Label>(ui::Rect(ui::Screen::bounds().size.width * 0.5 + 30, 0, 60, 20));
  label->setHidden(true);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(kNoConnectText);
  label->setFont(ui::Font::systemFont(12));
  label->setTextColor(ui::Color::whiteColor());
  noConnectWindow_->setRootViewController(std::make_shared<ui::ViewController>());
  noConnectWindow_->addSubview(label);
  noConnectWindow_->makeKeyAndVisible();
}

std::shared_ptr<ui::ViewController> AppDelegate::makeLoginScreen() const {
  if (foundation::UIAdapterUtil::isVESKApp()) return std::make_shared<VESKLoginViewController>();
  if (foundation::UIAdapterUtil::isQemraApp()) return std::make_shared<loginViewController>();
  return std::make_shared<NewLoginViewController>();
}

void AppDelegate::initRootView(const platform::Dictionary& options) {
  debug("initRootView----AppDelegate::initRootView");
  window_ = std::make_shared<ui::Window>();
  window_->setBackgroundColor(ui::Color::whiteColor());
  // The main screen hook gets the window before gotoRootViewCtrl can ask it to show the tabs.
  MainScreenHook::sharedUtil().setWindow(window_);
  window_->makeKeyAndVisible();
  // A launch that carries options, such as one from a notification, skips the guide pages. The
  // configuration must also support them and the saved guide status must be "1".
  const bool guides = options.empty() && foundation::uVarloConfig::getConfig().supportGuidePages() &&
                      UD::getGuideImageStatus().stringValue() == "1";
  // showGuidePages returns false when it could not put the pages up, so the normal root is still
  // shown and the window is never left without one.
  if (!guides || !showGuidePages()) gotoRootViewCtrl();
}

// The downloaded guide pages, read from the folder the guide download
// writes them to. Unreadable pages clear the name so they are fetched again.
bool AppDelegate::showGuidePages() {
  // No saved names means there is nothing to show. Otherwise each picture is loaded once as a
  // check before the guide screen is built, so a single unreadable page sends the user to the
  // normal root.
  const platform::Array names = platform::UserDefaults::standard()->arrayForKey("imageNameArray");
  if (names.empty()) return false;
  for (const auto& name : names) {
    if (!ui::Image::load(foundation::StringUtil::getGuideImagePath() + "/" + name.stringValue()).ok()) {
      UD::saveGuideImageName(std::string());
      debug("需要重新下载欢迎页");
      return false;
    }
  }
  // The screen may leave from inside its own callbacks: leave on the next turn.
  auto guide = std::make_shared<GuideImageViewController>(
      [this] { platform::dispatchAsyncMain([this] { gotoRootViewCtrl(); }); },
      [this](const std::string& address) {
        // The address is copied into the queued task, since the reference passed to the callback
        // need not live until the next turn.
        platform::dispatchAsyncMain([this, address] {
          if (guideLink_) guideLink_(address);
          else gotoRootViewCtrl();
        });
      });
  window_->setRootViewController(std::make_shared<ui::NavigationController>(guide));
  return true;
}

void AppDelegate::showLoginScreen() {
  window_->setRootViewController(std::make_shared<ui::NavigationController>(makeLoginScreen()));
}

// Sets the login screen first and re-reads the saved account afterwards, so the flags tested here
// are fresh. An account with the exit flag set stays on the login screen, as does a missing
// account or password.
void AppDelegate::gotoRootViewCtrl() {
  showLoginScreen();
  auto& manager = ApplicationManager::getManager();
  manager.getAccountProperty();
  if (manager.hasAccount() && !manager.isExit()) MainScreenHook::sharedUtil().showMainTabs(this);
}

void AppDelegate::didBecomeActive(platform::Application&) { ApplicationManager::getManager().callWhenAppActive(); }
void AppDelegate::willResignActive(platform::Application&) {
  ApplicationManager::getManager().callWhenAppWillResignActive();
}
void AppDelegate::didEnterBackground(platform::Application&) {
  ApplicationManager::getManager().callWhenAppEnterBackground();
}

void AppDelegate::didRegisterForRemoteNotifications(platform::Application&, const platform::Data& deviceToken) {
  const std::string text = deviceTokenText(deviceToken);
  // The log gets the redacted form, while the user defaults receive the full text.
  debug("apns -> 生成的devToken:" + foundation::LogUtil::redactedToken(text));
  UD::setDeviceToken(text);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(platform::Application&, const platform::Status& error) {
  debug("AppDelegate::didFailToRegisterForRemoteNotifications,err is " + error.message());
}

void AppDelegate::didReceiveLocalNotification(platform::Application& app, const platform::LocalNotification& n) {
  // Presented while the user works in the app (a schedule notice, a
  // reminder falling due): told in a banner over whatever shows; only a
  // notification the user tapped (the app on its way to the front) switches
  // screens.
  if (app.state() == platform::ApplicationState::Active) {
    if (!n.alertBody.empty()) foundation::UserTipsUtil::showBanner(n.alertBody);
    return;
  }
  // The flag is stored before the manager may switch screens, as didReceiveRemoteNotification does
  // too.
  platform::UserDefaults::standard()->set("applicationPush", platform::Value("YES"));
  ApplicationManager::getManager().enterAppByClickNotification(n.userInfo);
}

void AppDelegate::didReceiveRemoteNotification(platform::Application&, const platform::Dictionary& payload) {
  platform::UserDefaults::standard()->set("applicationPush", platform::Value("YES"));
  ApplicationManager::getManager().enterAppByClickNotification(payload);
}

// The URL is stored before the login check. For a logged-out user it stays stored, and
// openUrlFromOtherApp, also given to installMainScreen as a callback, can consume it later. The
// result is true whatever becomes of the document.
bool AppDelegate::openURL(platform::Application&, const std::string& url, const std::string& sourceApplication) {
  UD::setWhereStartFrom(platform::Value(url));
  debug("AppDelegate::openURL url is " + url + " sourceApp is " + sourceApplication);
  UD::saveUrlFromOtherApp(url);
  if (!UD::userIsExit()) openUrlFromOtherApp();
  return true;
}

// Works through parse, decode, read, name and write, and gives up silently at the first step that
// fails.
void AppDelegate::openUrlFromOtherApp() {
  const auto stored = UD::getUrlFromOtherApp();
  if (!stored) return;
  // Cleared before the work starts, so a URL that cannot be handled is not tried again and a
  // document is not offered twice.
  UD::saveUrlFromOtherApp(std::nullopt);
  auto parsed = platform::parseUrl(*stored);
  // Only file URLs name a document to read. Other schemes end here, with the stored value already
  // gone.
  if (!parsed.ok() || parsed.value().scheme != "file") return;
  auto path = platform::percentDecode(parsed.value().path);
  if (!path.ok()) return;
  auto contents = platform::readWholeFile(path.value());
  if (!contents.ok()) return;
  auto names = documentNames(path.value());
  if (!names) return;

  store::ConvRecord record;
  record.msg_body = "FromOtherApp";
  record.file_name = names->fileName;
  // The size comes from the bytes actually read and is stored as decimal text, so 2048 bytes
  // become "2048".
  record.file_size = std::to_string(contents.value().size());
  record.msg_type = store::kMsgTypeFile;
  record.send_flag = 6;  // handed over by another application, waiting to be forwarded
  // Only the name's last part is used: the stored copy stays inside the
  // received-files folder whatever the handed-over path held.
  auto target = platform::safeOutsideChild(foundation::StringUtil::newRcvFilePath(), names->storedName);
  // The record is offered only once the copy is written, so the forward handler does not receive a
  // path to a missing file.
  if (!target.ok() || !platform::atomicWrite(target.value(), contents.value()).isOk()) return;
  if (forward_) forward_(record, target.value());
}

}  // namespace session
