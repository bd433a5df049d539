/*
 * Runs a company web app in a web view on a navigation stack and turns special addresses the page
 * navigates to into native actions. An address comes in through setOpenArguments or setUrlstr,
 * which wire the delegates and the bridge before loading. A navigation of the main view then
 * passes through shouldStartRequest, which decodes it, classifies it with interceptionFor, tests
 * its origin with commandAllowed and hands it to runCommand. Picker results go back to the page as
 * script calls on oldWebview_. The settings at the top are shared by all instances.
 */
#include "apps/web/agent_list_view_controller.h"

#include <algorithm>

#include "apps/web/jssdk_object.h"
#include "apps/web/open_ctx_util.h"
#include "apps/web/open_web_view_controller.h"
#include "apps/web/web_app_origins.h"
#include "apps/web/web_view_orientation.h"
#include "chat/talk_session_view_controller.h"
#include "files/ui/file_preview.h"
#include "foundation/build_switches.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/application.h"
#include "platform/ascii.h"
#include "platform/device_profile.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/url.h"

namespace apps {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr double kAgentBarHeight = 44;
constexpr double kAgentStatusBar = 20;
constexpr char kNoHead[] = "VIEWSHOW_NOHEAD";
constexpr char kOfficeScreen[] = "NewMyViewControllerOfCustomTableview";
constexpr char kEmailForFileScreen[] = "EmailForFileViewController";

// Hooks and addresses shared by the whole process. An empty member switches its feature off: the
// users below test for an empty string or an unset function before they act on it.
struct AgentSettings {
  std::string cloudDiskHost;
  std::string authCallbackUrl;
  std::function<void()> workWorldUnread;
  std::function<void()> advertisementExit;
};

// A function-local static is built on first use, so the static setters work before any screen
// exists, and a later change reaches screens that are already open.
AgentSettings& agentSettings() {
  static AgentSettings settings;
  return settings;
}

void agentLog(const std::string& line) { foundation::LogUtil::debug("AgentListViewController::" + line); }

bool agentContains(const std::string& s, std::string_view word) { return s.find(word) != std::string::npos; }

// Keeps empty pieces and returns at least one: "a&&b" gives "a", "", "b", and an empty string
// gives one empty piece. The separator must not be empty, or the position would stop advancing and
// the loop would not end.
std::vector<std::string> agentSplit(const std::string& s, std::string_view separator) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  for (;;) {
    const std::size_t next = s.find(separator, at);
    if (next == std::string::npos) break;
    pieces.push_back(s.substr(at, next - at));
    at = next + separator.size();
  }
  pieces.push_back(s.substr(at));
  return pieces;
}

// Text that cannot be decoded is used as it came, so a malformed escape still leaves something to
// classify.
std::string agentDecoded(const std::string& url) {
  auto decoded = platform::percentDecode(url);
  return decoded.ok() ? decoded.value() : url;
}

std::string agentEscaped(const std::string& url) {
  return platform::percentEscape(url, platform::PercentSet::LegacyUrlKeepEscapes);
}

// A (percent-decoded) address in its parts, split leniently: decoded text
// need not form a URL.
struct AgentAddress {
  std::string scheme;  // lower-cased
  std::string host;
  std::string path;
  std::vector<std::string> query;  // the members between "&"

  // Compares the whole name before "=". "fileName=x" and a bare "fileName" both match,
  // "fileNames=x" does not. With no "=" find gives npos and the full member is compared.
  bool hasQueryName(std::string_view name) const {
    return std::any_of(query.begin(), query.end(), [name](const std::string& m) {
      return m.compare(0, m.find('='), name) == 0;
    });
  }
  bool hasQueryNameStartingWith(std::string_view prefix) const {
    return std::any_of(query.begin(), query.end(), [prefix](const std::string& m) { return m.starts_with(prefix); });
  }
  // Matches whole segments: "/app/failure/1" holds "failure", "/failures" does not.
  bool hasPathSegment(std::string_view segment) const {
    for (const std::string& piece : agentSplit(path, "/")) {
      if (piece == segment) return true;
    }
    return false;
  }
};

AgentAddress agentAddressOf(const std::string& s) {
  AgentAddress a;
  // In decoded text an escaped "#" has become a plain one, so it ends the address here too.
  // Commands with "#" in their values, such as a list of user names, are therefore read from the
  // full text and not from these parts.
  std::string rest = s.substr(0, s.find('#'));
  // A colon counts as the end of a scheme only before the first "/" or "?". "tel:123" has the
  // scheme "tel", while "/a:b" has none. If neither character occurs, npos is greater than any
  // colon position.
  if (const std::size_t colon = rest.find(':'); colon != std::string::npos && rest.find_first_of("/?") > colon) {
    a.scheme = platform::toLowerAscii(rest.substr(0, colon));
    rest.erase(0, colon + 1);
  }
  if (rest.starts_with("//")) {
    const std::size_t end = rest.find_first_of("/?", 2);
    std::string authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    // User info is cut off at the last "@", so "target.office@other" has the host "other" and does
    // not pass for the command host "target.office".
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    a.host = authority.substr(0, authority.find(':'));
    rest.erase(0, end == std::string::npos ? rest.size() : end);
  }
  const std::size_t question = rest.find('?');
  a.path = rest.substr(0, question);
  if (question != std::string::npos) a.query = agentSplit(rest.substr(question + 1), "&");
  return a;
}

// Commands that act on the app or on the user's data. A new AgentCommand that does so must be
// added here, because the default answer lets commandAllowed pass it without looking at the
// origin.
bool isOriginCheckedCommand(AgentCommand command) {
  switch (command) {
    case AgentCommand::TargetNew:
    case AgentCommand::FileName:
    case AgentCommand::Failure:
    case AgentCommand::Back:
    case AgentCommand::Office:
    case AgentCommand::Select:
    case AgentCommand::Screen:
    case AgentCommand::QRCode:
    case AgentCommand::Users:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- settings ----

void AgentListViewController::setCloudDiskHost(std::string host) { agentSettings().cloudDiskHost = std::move(host); }
void AgentListViewController::setAuthCallbackUrl(std::string url) { agentSettings().authCallbackUrl = std::move(url); }
void AgentListViewController::setWorkWorldUnreadSlot(std::function<void()> slot) {
  agentSettings().workWorldUnread = std::move(slot);
}
void AgentListViewController::setAdvertisementExitSlot(std::function<void()> slot) {
  agentSettings().advertisementExit = std::move(slot);
}

// ---- building ----

AgentListViewController::AgentListViewController() {
  agentLog("init");
  interceptAll = true;
  initWebView();
}

AgentListViewController::~AgentListViewController() {
  agentLog("dealloc");
  stopTimer();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (jssdk_) jssdk_->clear();
  bridge_.reset();
  if (webview_) {
    // With the delegate about to go, no finish or failure callback would turn the network
    // indicator off, so a load still running is stopped and the indicator cleared here.
    if (webview_->isLoading()) {
      webview_->stop();
      platform::Application::shared().setNetworkActivityIndicatorVisible(false);
    }
    webview_->setDelegate({});
  }
  if (spare_) spare_->setDelegate({});
  urlstr_.clear();
}

void AgentListViewController::initWebView() {
  isrefresh_ = false;
  const ui::Rect screen = ui::Screen::bounds();
  const ui::Rect full(0, 0, screen.width(), screen.height());
  spare_ = std::make_shared<ui::WebView>(full);
  spare_->setScalesPageToFit(true);
  spare_->setHidden(true);
  webview_ = std::make_shared<ui::WebView>(full);
  webview_->setScalesPageToFit(true);
  webview_->setBounces(false);
  webview_->setTag(kWebViewTag);
  webview_->setBackgroundColor(ui::Color::clearColor());
  webview_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // A non-owning pointer to the view that receives scripts. It starts at the hidden spare view so
  // that it has a target before a page has loaded; didFinishLoad moves it to webview_. Both views
  // are members, so it stays valid as long as they do.
  oldWebview_ = spare_.get();

  tipLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 0, screen.width() - 40, 100));
  tipLabel_->setNumberOfLines(0);
  tipLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipLabel_->setBackgroundColor(ui::Color::clearColor());

  isFirstLoad_ = true;
  refreshButton_ = foundation::UIAdapterUtil::setNewButton(kRefreshTitle, ui::Image());
  // The button takes the label's place. didStartLoad shows the label and hides the button, and
  // didFailLoad does the reverse, so the two do not overlap on screen.
  refreshButton_->setFrame(tipLabel_->frame());
  refreshButton_->setTitleColor(ui::Color::blackColor());
  refreshButton_->setBackgroundColor(ui::Color::clearColor());
  refreshButton_->setHidden(true);
}

// The delegates, the bridge and the handlers need this screen's shared
// reference, which the constructor does not have yet; they are in place
// before the first load and before the view shows.
void AgentListViewController::initInterface() {
  // Reached from setUrlstr, viewDidLoad and reloadWebView, whichever comes first. The guard keeps
  // a later call from attaching a second bridge and adding the button handler twice.
  if (bridgeReady_) return;
  bridgeReady_ = true;
  spare_->setDelegate(sharedAs<ui::WebViewDelegate>());
  webview_->setDelegate(sharedAs<ui::WebViewDelegate>());
  std::weak_ptr<ui::WebView> weakView = webview_;
  bridge_ = ui::WebBridge::attach(webview_, [](const ui::WebBridgeCall& call, const ui::WebBridge::Reply&) {
    agentLog("bridge: no handler " + call.handlerName);
  });
  bridge_->setLoggingEnabled(true);
  jssdk_ = std::make_shared<JSSDKObject>();
  jssdk_->setBridge(bridge_, weakView);
  jssdk_->setCurVC(weak_from_this());
  jssdk_->initSDK();
  // The handler holds the screen weakly. The screen owns the button, so a strong reference would
  // form a cycle and the screen would not be freed.
  std::weak_ptr<AgentListViewController> weak = sharedAs<AgentListViewController>();
  refreshButton_->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside,
                            [weak](ui::Control&, ui::ControlEvent) {
                              if (auto self = weak.lock()) self->reloadWebView();
                            });
}

// A given urlstr wins over the address stored for appid. If both are empty, the call fails before
// any member has changed.
platform::Status AgentListViewController::setOpenArguments(const platform::Dictionary& arguments) {
  std::string url = arguments.stringForKey("urlstr");
  if (url.empty()) url = webAppAddress(arguments.stringForKey("appid"));
  if (url.empty()) return platform::Status::invalidArgument("urlstr (or a stored app's appid) names the web app");
  // isForm and needUserInfo are set before setUrlstr because that call starts the load, and
  // shouldStartRequest reads needUserInfo when the navigation arrives.
  isForm = arguments.stringForKey("isForm");
  needUserInfo = arguments.stringForKey("needUserInfo") == "1";
  setUrlstr(url);
  return platform::Status::ok();
}

// Loading starts at once, possibly before the view is shown. An empty address clears the stored
// one and starts nothing; whatever is already loaded stays.
void AgentListViewController::setUrlstr(std::string urlstr) {
  urlstr_ = std::move(urlstr);
  if (urlstr_.empty()) return;
  initInterface();
  // As given: decoding first would split a value holding an escaped "&".
  webview_->loadRequest(agentEscaped(urlstr_), kFirstLoadTimeout);
}

void AgentListViewController::viewDidLoad() {
  agentLog("viewDidLoad");
  initInterface();
  foundation::UIAdapterUtil::processController(*this);
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  // Later subviews lie on top, so the tip and the refresh button cover the web view.
  view()->addSubview(spare_);
  view()->addSubview(webview_);
  view()->addSubview(tipLabel_);
  view()->addSubview(refreshButton_);
  std::weak_ptr<AgentListViewController> weak = sharedAs<AgentListViewController>();
  // Registered under this, the same key the destructor passes to removeObserver. The weak
  // reference covers a notification that arrives while the screen is going away.
  platform::NotificationCenter::defaultCenter().addObserver(this, "Network switch", platform::Value(),
                                                            [weak](const platform::Notification&) {
                                                              if (auto self = weak.lock()) self->reLoadRequest();
                                                            });
}

void AgentListViewController::viewWillAppear(bool) {
  std::weak_ptr<AgentListViewController> weak = sharedAs<AgentListViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  agentLog(std::string("viewWillAppear isrefresh is ") + (isrefresh_ ? "YES" : "NO"));
  ui::NavigationController* nav = navigationController();
  // Tests the address the screen was opened with, not the page now showing. A page that asks for
  // no header later is handled by layoutNoHead.
  if (agentContains(urlstr_, kNoHead)) {
    if (nav) nav->setNavigationBarHidden(true, false);
    foundation::UIAdapterUtil::disableDragBackOfNavigationController(*this);
  } else {
    foundation::UIAdapterUtil::enableDragBackOfNavigationController(*this);
  }
  // Hidden first and shown again below if this is the only screen on the stack; the order of the
  // two calls decides the result.
  foundation::UIAdapterUtil::hideTabBar(*this);
  if (nav && nav->viewControllers().size() == 1) {
    // A tab's root or the window's root: the tab bar stays.
    foundation::UIAdapterUtil::showTabar(*this);
    const ui::Rect screen = ui::Screen::bounds();
    // On a screen 667 high with a 20 point status bar this gives y 20 and height 667 - 44 - 20 =
    // 603.
    const ui::Rect frame(0, kAgentStatusBar, screen.width(),
                         screen.height() - kAgentBarHeight - ui::Screen::statusBarHeight());
    webview_->setFrame(frame);
    spare_->setFrame(frame);
  }
  if (foundation::UIAdapterUtil::isBelSarApp()) {
    // That build's phones show web apps upright.
    platform::DeviceProfile profile = platform::deviceProfile();
    // The profile is written only on a phone that is not upright yet, so an upright one sees no
    // needless change.
    if (profile.idiom == platform::UserInterfaceIdiom::Phone &&
        profile.orientation != platform::InterfaceOrientation::Portrait) {
      profile.orientation = platform::InterfaceOrientation::Portrait;
      platform::setDeviceProfile(profile);
    }
  }
}

void AgentListViewController::viewDidAppear(bool) {
  // Runs on each appearance, so also when a screen pushed above this one is popped. The answer
  // goes to the log only.
  const std::string found = webview_->evaluateJavaScript("dofind();");
  agentLog("viewDidAppear dofind ret is " + found);
}

void AgentListViewController::viewWillLayoutSubviews() {
  const double statusBar = ui::Screen::statusBarHeight();
  // Other status bar heights leave the frame as it was set elsewhere.
  if (statusBar != 20 && statusBar != 40) return;
  const ui::Rect screen = ui::Screen::bounds();
  // A page that asked for no header keeps that layout, as one opened so.
  const bool noHead = noHead_ || agentContains(urlstr_, kNoHead);
  // On a screen 667 high with a status bar of 20, a page with a header gets 603 at y 0, and one
  // without gets 647 at y 20. With a bar of 40 the heights are 583 and 627.
  const double height = screen.height() - statusBar - (noHead ? 0 : kAgentBarHeight);
  webview_->setFrame(ui::Rect(0, noHead ? kAgentStatusBar : 0, screen.width(), height));
}

void AgentListViewController::didMoveToParentViewController(ui::ViewController* parent) {
  // A null parent means that the screen has left its container. Being added to one also calls this
  // method and must not close the page.
  if (parent) return;
  closePage();
}

void AgentListViewController::closePage() {
  // The page's own clean-up runs first, while the bridge and the SDK object still exist. The
  // function name must match the page's spelling. bridgeReady_ stays true afterwards, so
  // initInterface does not build a new bridge for a screen that was closed.
  if (oldWebview_) oldWebview_->evaluateJavaScript("destory();");
  bridge_.reset();
  if (jssdk_) {
    jssdk_->clear();
    jssdk_.reset();
  }
  if (statusBarView_) {
    statusBarView_->removeFromSuperview();
    statusBarView_.reset();
  }
  stopTimer();
}

// ---- loading ----

void AgentListViewController::didStartLoad(ui::WebView& view) {
  // Both web views share this delegate. Events of the spare view must not change what is shown.
  if (&view != webview_.get()) return;
  agentLog(std::string("didStartLoad isFirstLoad is ") + (isFirstLoad_ ? "YES" : "NO"));
  platform::Application::shared().setNetworkActivityIndicatorVisible(true);
  webview_->setHidden(true);
  tipLabel_->setHidden(false);
  if (isFirstLoad_) tipLabel_->setText(getLocalizableString("loading"));
  // A redirect or a second load can start before the first one ends. Without this call the earlier
  // repeating timer would be replaced while still scheduled.
  stopTimer();
  std::weak_ptr<AgentListViewController> weak = sharedAs<AgentListViewController>();
  checkTimer_ = platform::Timer::schedule(kCheckInterval, true, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->checkTitle();
  });
  refreshButton_->setHidden(true);
  const std::string& host = agentSettings().cloudDiskHost;
  if (ui::NavigationController* nav = navigationController(); nav && !host.empty()) {
    // The screen on top may be another one than this, so its own address decides whether the
    // navigation bar comes back.
    auto* top = dynamic_cast<AgentListViewController*>(nav->topViewController());
    if (top && agentContains(top->urlstr(), host)) nav->setNavigationBarHidden(false, false);
  }
}

// Timer step that reveals the page as soon as it has a title, without waiting for the rest to
// load. It then stops its own timer. A page without a title stays hidden until didFinishLoad.
void AgentListViewController::checkTitle() {
  const std::string title = webview_->pageTitle();
  if (title.empty()) return;
  webview_->setHidden(false);
  tipLabel_->setHidden(true);
  setTitle(title);
  stopTimer();
}

// Can be called with no timer running, as the finish, failure and closing paths may follow one
// another.
void AgentListViewController::stopTimer() {
  if (checkTimer_) checkTimer_->invalidate();
  checkTimer_.reset();
}

void AgentListViewController::didFinishLoad(ui::WebView& view) {
  if (&view != webview_.get()) return;
  stopTimer();
  agentLog("didFinishLoad");
  // From here on scripts and picker results go to the loaded page instead of the spare view.
  oldWebview_ = &view;
  setTitle(webview_->pageTitle());
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  isFirstLoad_ = false;
  webview_->setHidden(false);
  tipLabel_->setHidden(true);
  refreshButton_->setHidden(true);
}

void AgentListViewController::didFailLoad(ui::WebView& view, const platform::Status& error) {
  // isFirstLoad_ is left alone, so a retry after a failed first load shows the "loading" text
  // again.
  if (&view != webview_.get()) return;
  stopTimer();
  agentLog("didFailLoad error is " + error.message());
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  tipLabel_->setHidden(true);
  refreshButton_->setHidden(false);
}

void AgentListViewController::reloadWebView() {
  refreshButton_->setHidden(true);
  if (urlstr_.empty()) return;
  initInterface();
  // Loads the address the screen was opened with, not the page the user had moved on to.
  webview_->loadRequest(agentEscaped(urlstr_), kRefreshTimeout);
}

void AgentListViewController::reLoadRequest() {
  // Only a load in progress is restarted when the network switches; a page that has finished keeps
  // its state and any input.
  if (!webview_->isLoading()) return;
  agentLog("reLoadRequest，请求的路径为" + webLogAddress(webview_->currentURL()));
  webview_->reload();
  agentLog("reLoadRequest--重新加载");
}

// ---- leaving ----

void AgentListViewController::backButtonPressed() {
  // Without an exit hook the advertisement page is closed like any other screen.
  if (isForm == kAdvertisementPage) {
    // The advertisement page replaced the login screen as the window's root.
    if (agentSettings().advertisementExit) {
      agentSettings().advertisementExit();
      return;
    }
  }
  // Dropped before the pop, so that late load events do not change a screen that is leaving.
  webview_->setDelegate({});
  openWebViewController::popViewController(*this);
}

// ---- interception ----

AgentCommand AgentListViewController::interceptionFor(const std::string& s) {
  // The tests run in order and the first match wins: an address with both a TARGET_NEW member and
  // fileName opens a new screen. Anything that matches none is an ordinary link.
  if (s == "about:blank") return AgentCommand::AboutBlank;
  // Matched on the address's parts, never on its whole text: an ordinary
  // link holding "failure" or "fileName=" in a value stays a link.
  const AgentAddress a = agentAddressOf(s);
  if (a.scheme == "tel") return AgentCommand::Tel;
  if (a.scheme != "http" && a.scheme != "https") return AgentCommand::None;
  if (a.hasQueryNameStartingWith("TARGET_NEW")) return AgentCommand::TargetNew;
  if (a.hasQueryName("fileName")) return AgentCommand::FileName;
  if (a.hasPathSegment("failure")) return AgentCommand::Failure;
  // The isrefresh member is required as well, so an ordinary page whose path holds a "back"
  // segment still loads.
  if ((a.host == "back" || a.hasPathSegment("back")) && a.hasQueryName("isrefresh")) return AgentCommand::Back;
  if (a.host == "target.office") return AgentCommand::Office;
  if (a.host == "target.select") return AgentCommand::Select;
  if (a.host == "target.screen") return AgentCommand::Screen;
  // Only this host is compared without regard to case; the other command hosts must match exactly.
  if (platform::toLowerAscii(a.host) == "target.qrcode") return AgentCommand::QRCode;
  if (a.host == "target.users" && a.path == "/do" && a.hasQueryNameStartingWith("isOne=1")) return AgentCommand::Users;
  return AgentCommand::None;
}

bool AgentListViewController::commandAllowed(const ui::WebView& view, const ui::WebRequest& request,
                                             AgentCommand command) const {
  if (!isOriginCheckedCommand(command)) return true;
  // The origin of the frame that asked: a third-party iframe inside an
  // allowed page is not the page. A frame's navigation without a known
  // origin runs nothing.
  const std::string origin =
      !request.frameOrigin.empty() ? request.frameOrigin : request.subframe ? std::string("null") : view.documentOrigin();
  return checkWebAppOrigin(origin, "AgentListViewController command " + std::to_string(static_cast<int>(command)));
}

bool AgentListViewController::shouldStartRequest(ui::WebView& view, const ui::WebRequest& request,
                                                 ui::WebNavigationType) {
  if (&view != webview_.get()) return true;
  // The decoded text serves for matching and for reading parameters. The raw request.url is kept
  // for addresses that are passed on, where an escaped "&" must stay escaped.
  const std::string s = agentDecoded(request.url);
  agentLog("shouldStartLoad current url is " + webLogAddress(s) + " self.url is " + webLogAddress(urlstr_));

  const std::string& callback = agentSettings().authCallbackUrl;
  if (!callback.empty() && agentContains(s, callback)) {
    // The result is expected as the third piece: "callback?a=1&b=2&errcode=0" splits into three,
    // and the last equals "errcode=0", so the screen is popped. With fewer pieces nothing happens.
    // Either way the navigation goes on to the classification below.
    const auto pieces = agentSplit(s, "&");
    if (pieces.size() > 2) {
      if (pieces[2] == "errcode=0") {
        if (auto* nav = navigationController()) nav->popViewController(true);
      } else {
        foundation::UserTipsUtil::showAlert("授权失败，请重试");
      }
    }
  }
  // Done before the classification, so an ordinary link carrying the marker changes the layout as
  // well.
  if (agentContains(s, kNoHead)) layoutNoHead();

  const AgentCommand command = interceptionFor(s);
  switch (command) {
    case AgentCommand::None:
      // Installed before the navigation is let through, and only for ordinary links, since a
      // command address loads no document.
      if (needUserInfo) installUserInfoScript(view, request.url, currentWebUserInfo());
      return true;
    case AgentCommand::Tel:
      return true;
    case AgentCommand::AboutBlank:
      return false;
    default:
      break;
  }
  // A command from a document that is not a company web app does nothing.
  if (!commandAllowed(view, request, command)) return false;
  runCommand(command, s, request.url);
  // A command address names an action and not a page, so it is not loaded whether the command ran
  // or was refused.
  return false;
}

// The caller must have passed the command through commandAllowed; nothing here tests the origin
// again. Parameters are read from the decoded s, while raw goes to screens that load the address.
// nav is null when the screen is on no navigation stack, hence the tests below.
void AgentListViewController::runCommand(AgentCommand command, const std::string& s, const std::string& raw) {
  ui::NavigationController* nav = navigationController();
  switch (command) {
    case AgentCommand::TargetNew: {
      isrefresh_ = false;
      auto next = std::make_shared<AgentListViewController>();
      std::string address = raw;
      // "page?TARGET_NEW&id=5" becomes "page?&id=5"; 10 is the length of the marker. If it stayed,
      // the new screen would intercept its own first load and open yet another one.
      for (std::size_t at; (at = address.find("TARGET_NEW")) != std::string::npos;) address.erase(at, 10);
      next->setUrlstr(address);
      if (nav) nav->pushViewController(next, true);
      break;
    }
    case AgentCommand::FileName: {
      isrefresh_ = false;
      auto screen = ui::makeScreen(kEmailForFileScreen);
      if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
        // If the screen refuses the address it is not pushed, so the user stays on the page.
        if (!receiver->setOpenArguments(platform::Dictionary{{"urlstr", raw}}).isOk()) {
          agentLog("fileName: the attachment screen refused the address");
          break;
        }
      }
      if (nav) {
        nav->pushViewController(screen, true);
        // This page may have hidden the bar; the attachment screen needs it back.
        nav->setNavigationBarHidden(false, false);
      }
      break;
    }
    case AgentCommand::Failure: {
      webview_->setHidden(true);
      tipLabel_->setHidden(false);
      // The tip takes the text after the first "msg=", including parameters that follow it.
      // Without a message the label keeps its last text.
      const auto pieces = agentSplit(s, "msg=");
      if (pieces.size() >= 2) tipLabel_->setText(pieces[1]);
      break;
    }
    case AgentCommand::Back: {
      isrefresh_ = false;
      if (agentContains(s, "UPDATE_NOTICE") && agentSettings().workWorldUnread) agentSettings().workWorldUnread();
      if (nav) {
        const auto& stack = nav->viewControllers();
        // Starts at 1 because the root has no screen below it. The flag must be set before
        // backButtonPressed, as this screen can be found on the stack only until it is popped.
        for (std::size_t i = 1; i < stack.size(); ++i) {
          if (stack[i].get() != this) continue;
          if (auto* below = dynamic_cast<AgentListViewController*>(stack[i - 1].get())) {
            below->setIsrefresh(agentContains(s, "isrefresh=1"));
          }
          break;
        }
      }
      backButtonPressed();
      break;
    }
    case AgentCommand::Office: {
      isrefresh_ = false;
      if (!nav) break;
      for (const auto& screen : nav->viewControllers()) {
        if (std::string_view(screen->className()) == kOfficeScreen) {
          // The pop changes the list being walked, so the loop has to end right after it.
          nav->popToViewController(screen.get(), true);
          break;
        }
      }
      break;
    }
    case AgentCommand::Select:
      if (agentContains(s, "type=photo")) {
        // No camera picture is taken for a page here.
        agentLog("target.select type=photo refused");
      } else if (agentContains(s, "type=images")) {
        oldWebview_->callFunction("backSelect", platform::Array{platform::Value("123")});
      } else if (agentContains(s, "type=files")) {
        openFileList();
      }
      break;
    case AgentCommand::Screen:
      isrefresh_ = false;
      if (agentContains(s, "username")) {
        foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
        std::weak_ptr<AgentListViewController> weak = sharedAs<AgentListViewController>();
        // s is copied because the caller's string is gone when the delayed call runs. If the
        // screen has closed by then, the loading view is hidden here, since
        // createConvsationWithUrl will not run to do it.
        platform::dispatchAfterMain(kCommandDelay, [weak, s] {
          if (auto self = weak.lock()) {
            self->createConvsationWithUrl(s);
          } else {
            foundation::UserTipsUtil::hideLoadingView();
          }
        });
      } else if (agentContains(s, "direction")) {
        // "direction=3" at the end of the address gives "3" as the second piece, and so the
        // direction 3.
        const auto pieces = agentSplit(s, "=");
        if (pieces.size() >= 2) changeOrientation(*this, platform::intValueOf(pieces[1]));
      }
      break;
    case AgentCommand::QRCode:
      isrefresh_ = false;
      if (nav) nav->pushViewController(ui::makeScreen(kScannerScreenName), true);
      break;
    case AgentCommand::Users:
      openMemberPicker(s);
      break;
    default:
      break;
  }
}

void AgentListViewController::layoutNoHead() {
  // Stays set for the life of the screen, so viewWillLayoutSubviews keeps this frame instead of
  // making room for a header again.
  noHead_ = true;
  const ui::Rect screen = ui::Screen::bounds();
  const ui::Rect frame(0, kAgentStatusBar, screen.width(), screen.height() - ui::Screen::statusBarHeight());
  webview_->setFrame(frame);
  spare_->setFrame(frame);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
  // Pages can ask for this layout repeatedly; the test keeps a second picture from being added
  // over the first.
  if (!statusBarView_) {
    // The bar's picture stretched over it (no pattern colours here).
    auto bar = std::make_shared<ui::ImageView>(ui::Rect(0, 0, screen.width(), kAgentStatusBar));
    bar->setImage(foundation::StringUtil::getImageByResName("rootDeptBtn1.png"));
    statusBarView_ = bar;
    view()->addSubview(statusBarView_);
  }
}

void AgentListViewController::changeOrientation(ui::ViewController& screen, int direction) {
  changeWebViewOrientation(screen, direction);
}

// ---- pickers ----

void AgentListViewController::openFileList() {
  auto screen = ui::makeScreen(files::FileListViewController::kClassName);
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    receiver->setOpenArguments(platform::Dictionary{{"fromCtrl", files::FileListViewController::kAgentMode}});
  }
  if (auto* list = dynamic_cast<files::FileListViewController*>(screen.get())) {
    // The choice comes back through fileListViewControllerClickOnBackBtn, so without the delegate
    // the page would get no answer.
    list->setLocaLFilesDelegate(sharedAs<files::FileListViewControllerDelegate>());
  }
  if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

void AgentListViewController::fileListViewControllerClickOnBackBtn(
    files::FileListViewController&, const std::vector<std::shared_ptr<store::ConvRecord>>& files) {
  // Leaving the picker without a file sends nothing to the page. If several were chosen, only the
  // first is used.
  if (files.empty() || !files.front()) return;
  const store::ConvRecord& file = *files.front();
  std::string token = file.msg_body;
  // Underscores are taken out of a copy, so the record itself is unchanged: "ab_12_" becomes
  // "ab12".
  token.erase(std::remove(token.begin(), token.end(), '_'), token.end());
  platform::NotificationCenter::defaultCenter().post(files::kUploadFilesFinished);
  // The page may have left its app while the picker was open: the file's
  // token goes only to an allowed document.
  if (!checkWebAppOrigin(oldWebview_->documentOrigin(), "backSelect")) return;
  oldWebview_->callFunction("backSelect", platform::Array{platform::Value(file.file_name), platform::Value(token)});
}

void AgentListViewController::openMemberPicker(const std::string& s) {
  const auto pieces = agentSplit(s, "=");
  // Several members can be chosen only if the address holds exactly one "=" and the text after it
  // is not "1". "do?isOne=1" gives "1" and so a single choice; a further "=" makes three pieces
  // and also means a single choice.
  const bool single = !(pieces.size() == 2 && pieces[1] != "1");
  auto picker = ui::makeScreen(kChooseMemberScreenName);
  if (auto* host = dynamic_cast<ChooseMemberHost*>(picker.get())) {
    host->setTypeTag(kChooseMemberTypeWebApp);
    host->setIsSingleSelect(single);
    host->setChooseMemberDelegate(sharedAs<ChooseMemberDelegate>());
  }
  // Presented in a navigation controller of its own, so this screen's stack is left as it is.
  foundation::UIAdapterUtil::presentVC(std::make_shared<ui::NavigationController>(picker));
}

void AgentListViewController::didSelectContacts(const std::string& codes) {
  // As for backSelect: colleagues' codes only to an allowed document.
  if (!checkWebAppOrigin(oldWebview_->documentOrigin(), "choiceUsers")) return;
  oldWebview_->callFunction("choiceUsers", platform::Array{platform::Value(codes)});
}

// ---- the conversation command ----

AgentListViewController::ConvCommand AgentListViewController::parseConvCommand(const std::string& decodedUrl) {
  // Example: "target.screen?username=a1#b2&title=Hi&openurl=x?p=1&q=2" gives the codes "a1" and
  // "b2", the title "Hi" and the link "x?p=1&q=2". Title and link stay unset if absent, which
  // differs from being empty.
  ConvCommand command;
  std::string rest = decodedUrl;
  // The link is cut off first, as its own "&" and "=" would otherwise be split like parameters. It
  // therefore runs to the end of the text, and 8 is the length of "openurl=".
  if (const std::size_t at = decodedUrl.find("openurl="); at != std::string::npos) {
    command.link = decodedUrl.substr(at + 8);
    rest = decodedUrl.substr(0, at);
  }
  for (const std::string& piece : agentSplit(rest, "&")) {
    agentLog("createConvsationWithUrl &分隔后的str:" + webLogAddress(piece));
    const auto parts = agentSplit(piece, "=");
    if (parts.size() < 2) continue;
    if (agentContains(piece, "username")) {
      // A later username member replaces the earlier list instead of adding to it. Empty codes, as
      // in "a1##b2", are skipped.
      command.codes.clear();
      for (auto& code : agentSplit(parts[1], "#")) {
        if (!code.empty()) command.codes.push_back(code);
      }
    } else if (agentContains(piece, "title")) {
      command.title = parts[1];
    }
  }
  return command;
}

void AgentListViewController::createConvsationWithUrl(const std::string& decodedUrl) {
  agentLog("createConvsationWithUrl decodeUrlStr is " + webLogAddress(decodedUrl));
  const ConvCommand command = parseConvCommand(decodedUrl);
  // An empty title is accepted; only a missing one ends the command. runCommand has already put up
  // the loading view, so this early exit must take it down.
  if (!command.title || command.codes.empty()) {
    agentLog("createConvsationWithUrl 没有找到用户或则没有传入title");
    foundation::UserTipsUtil::hideLoadingView();
    return;
  }
  // Copied out because command is a local, while the callback may run after this method has
  // returned.
  const std::optional<std::string> link = command.link;
  std::weak_ptr<AgentListViewController> weak = sharedAs<AgentListViewController>();
  OpenCtxUtil::getUtil().createAndOpenConvWithEmpCodes(
      command.codes, *command.title, [weak, link](int result, std::shared_ptr<chat::talkSessionViewController> chat) {
        foundation::UserTipsUtil::hideLoadingView();
        // A result of success without a conversation is treated as a failure too, since the code
        // below needs the object.
        if (result != kOpenCtxOk || !chat) {
          foundation::UserTipsUtil::showAlert(openConvFailureText(result));
          return;
        }
        // The link is handed over before the conversation is shown, with null standing for no
        // link. This happens even if the web screen has closed meanwhile; in that case the
        // conversation is just not pushed.
        OpenCtxUtil::finishOpenedConv(*chat, link ? &*link : nullptr);
        auto self = weak.lock();
        if (self && self->navigationController()) self->navigationController()->pushViewController(chat, true);
      });
}

}  // namespace apps
