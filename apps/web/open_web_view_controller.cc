/*
 * Shows a link in a web view inside the app, and supplies the helpers that other web screens reuse
 * for titles, user information and log addresses. An address set through setUrlstr or
 * setOpenArguments is loaded once, in viewDidLoad, so it has to be set before the view loads. From
 * then on the web view's delegate calls drive the screen: shouldStartLoad records the address and
 * navigation kind, didStartLoad picks the tip and starts the title check, and didFinishLoad or
 * didFailLoad ends that check. isFirstLoad_ and navigationType_ carry the state between those
 * calls. Buttons lead to the system browser, the forwarding screen or back down the navigation
 * stack.
 */
#include "apps/web/open_web_view_controller.h"

#include <cmath>

#include "apps/app_platform_dao.h"
#include "apps/web/web_app_origins.h"
#include "apps/web_app_pickers.h"
#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/ascii.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/web_page.h"
#include "platform/ui/window.h"
#include "platform/url.h"

namespace apps {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

// Taken off the screen height together with the status bar, so the web view's height covers just
// the area below the navigation bar.
constexpr double kOpenWebBarHeight = 44;
// The page's view of the user: a function returning the value given as JSON.
constexpr char kUserInfoScript[] =
    "var info = values; window.Uvarlo = {}; Uvarlo.getUserInfo = function () { return info; };";

void openWebLog(const std::string& line) { foundation::LogUtil::debug("openWebViewController " + line); }

// Matches the scanner by class name, or a NotBuiltViewController that carries the scanner's screen
// name, so going back works the same with either on the stack.
bool isScannerScreen(const ui::ViewController& screen) {
  if (std::string_view(screen.className()) == kScannerScreenName) return true;
  const auto* standIn = dynamic_cast<const ui::NotBuiltViewController*>(&screen);
  return standIn && standIn->screenName() == kScannerScreenName;
}

}  // namespace

// ---- shared by the web screens ----

void TitleCheck::start(const std::shared_ptr<ui::WebView>& view, std::function<void(const std::string&)> onTitle) {
  // A restart must end the earlier timer first; otherwise both would tick and an old callback
  // could still report a title.
  stop();
  std::weak_ptr<ui::WebView> weak = view;
  timer_ = platform::Timer::schedule(kInterval, true, [weak, onTitle = std::move(onTitle)](platform::Timer& timer) {
    auto web = weak.lock();
    // The view is held weakly, so the repeating timer does not keep it alive; the first tick after
    // the view is gone ends the timer.
    if (!web) {
      timer.invalidate();
      return;
    }
    const std::string title = web->pageTitle();
    if (title.empty()) return;
    // Invalidated before the callback, so one start() reports at most one title from its ticks and
    // isRunning() is already false inside onTitle.
    timer.invalidate();
    onTitle(title);
  });
}

void TitleCheck::finish() {
  // Firing runs the same tick by hand. If the title is still empty that tick leaves the timer
  // valid, which is why stop() follows in either case.
  if (timer_ && timer_->isValid()) timer_->fire();
  stop();
}

void TitleCheck::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

std::string currentWebUserInfo() {
  auto& c = connection::conn::getConn();
  const std::string account = c.userEmail.get();
  const std::string userId = c.userId.get();
  // Both parts are required: a half-known user gives "", which installUserInfoScript treats as
  // nothing to add.
  if (account.empty() || userId.empty()) return "";
  return account + ":" + userId;
}

void installUserInfoScript(ui::WebView& view, const std::string& url, const std::string& userInfo) {
  // Removal comes before the early returns. A view that moves from an allowed origin to another
  // one, or whose user has logged out, thereby loses the script added for the previous document.
  view.removeAllStartScripts();
  if (userInfo.empty()) return;
  const std::string origin = ui::webOrigin(url);
  if (!isAllowedWebAppOrigin(origin)) return;
  view.addStartScript(kUserInfoScript, {origin}, platform::Value(userInfo));
}

std::string webAppAddress(const std::string& appid) {
  if (appid.empty()) return "";
  const APPListModel app = APPPlatformDOA::getDatabase().getAPPModelByAppid(platform::intValueOf(appid));
  // A model whose appid is 0 counts as not found, so the caller gets "" instead of an address.
  if (app.appid == 0) return "";
  return app.serverurl.empty() ? app.apphomepage : app.serverurl;
}

// Walks the query member by member and empties the listed values. In "?x=1&token=abc&y=2" the
// member "x=1" matches no key, "token=abc" shrinks to "token=", and "y=2" stays. Keys are compared
// at the start of a member, so "mytoken=k" is kept whole.
std::string webLogAddress(std::string_view url) {
  std::string out(url);
  const std::size_t query = out.find('?');
  if (query == std::string::npos) return out;
  std::size_t at = query + 1;
  while (at < out.size()) {
    std::size_t end = out.find_first_of("&#", at);
    if (end == std::string::npos) end = out.size();
    // Values that carry a login token: the token itself, the cloud disk's custom_token and its coded state.
    for (const std::string_view key : {"token=", "custom_token=", "state="}) {
      if (out.compare(at, key.size(), key) != 0 || at + key.size() > end) continue;
      out.erase(at + key.size(), end - at - key.size());
      // The erase shortened the string, so the member's end is moved back to just after the '=';
      // the next step would otherwise skip part of the following member.
      end = at + key.size();
      break;
    }
    // A '#' ends the query; the fragment is copied as it stands.
    if (end >= out.size() || out[end] == '#') break;
    at = end + 1;
  }
  return out;
}

// ---- openWebViewController ----

openWebViewController::openWebViewController() = default;

openWebViewController::~openWebViewController() {
  check_.stop();
  if (webView_) {
    // The network indicator belongs to the whole application, so it is switched off here only when
    // this page's load is still running.
    if (webView_->isLoading()) {
      webView_->stop();
      platform::Application::shared().setNetworkActivityIndicatorVisible(false);
    }
    webView_->setDelegate({});
  }
}

std::shared_ptr<ui::Label> openWebViewController::getTipsLabel() {
  const double width = ui::Screen::bounds().width();
  auto label = std::make_shared<ui::Label>(ui::Rect(20, 0, width - 40, 100));
  label->setNumberOfLines(0);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(getLocalizableString("loading"));
  return label;
}

void openWebViewController::popViewController(ui::ViewController& screen) {
  ui::NavigationController* nav = screen.navigationController();
  if (!nav) return;
  const auto& stack = nav->viewControllers();
  // With the stack root, scanner, page the loop stops at index 1 and pops to index 0, removing
  // scanner and page together. A scanner at index 0 has nothing below it, so the plain pop is
  // used.
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (!isScannerScreen(*stack[i])) continue;
    if (i == 0) break;
    nav->popToViewController(stack[i - 1].get(), true);
    return;
  }
  nav->popViewController(true);
}

std::string openWebViewController::normalizedAddress(const std::string& urlstr) {
  const std::string lower = platform::toLowerAscii(urlstr);
  if (lower.find("http://") != std::string::npos || urlstr.find("https://") != std::string::npos) return urlstr;
  return "http://" + urlstr;
}

void openWebViewController::setUrlstr(const std::string& urlstr) {
  if (urlstr.empty()) return;
  urlstr_ = normalizedAddress(urlstr);
}

platform::Status openWebViewController::setOpenArguments(const platform::Dictionary& arguments) {
  std::string url = arguments.stringForKey("urlstr");
  if (url.empty()) url = webAppAddress(arguments.stringForKey("appid"));
  // Checked before any property is assigned, so a refused call leaves the screen as it was.
  if (url.empty()) return platform::Status::invalidArgument("urlstr (or a stored app's appid) names the page");
  setUrlstr(url);
  customTitle = arguments.stringForKey("customTitle");
  needUserInfo = arguments.stringForKey("needUserInfo") == "1";
  forwardStr = arguments.stringForKey("forwardStr");
  fromtype = platform::intValueOf(arguments.stringForKey("fromtype"));
  return platform::Status::ok();
}

void openWebViewController::viewDidLoad() {
  isFirstLoad_ = true;
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  foundation::UIAdapterUtil::processController(*this);
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->setBackgroundColor(ui::Color::rgb255(235, 240, 244));
  // The button actions capture the screen weakly: it owns the navigation item that holds them, and
  // a strong capture would keep it alive in a cycle.
  std::weak_ptr<openWebViewController> weak = sharedAs<openWebViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  if (!forwardStr.empty()) {
    foundation::UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), "转发", [weak] {
      if (auto self = weak.lock()) self->forward();
    });
  } else {
    foundation::UIAdapterUtil::setRightButtonItemWithImageName(navigationItem(), "more_ios", [weak] {
      if (auto self = weak.lock()) self->openWithSafari();
    });
  }

  const ui::Rect screen = ui::Screen::bounds();
  const double height = std::floor(screen.height() - ui::Screen::statusBarHeight() - kOpenWebBarHeight);
  webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, screen.width(), height));
  webView_->setScalesPageToFit(true);
  webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
  view()->addSubview(webView_);
  tipLabel_ = getTipsLabel();
  // Added after the web view, so the tip lies on top of it.
  view()->addSubview(tipLabel_);
  // Loading comes last because the delegate calls it sets off use tipLabel_ and webView_. Without
  // an address the screen stays on its loading tip.
  if (!urlstr_.empty()) webView_->loadRequest(platform::percentEscape(urlstr_, platform::PercentSet::LegacyUrlKeepEscapes));
}

void openWebViewController::didMoveToParentViewController(ui::ViewController* parent) {
  if (!parent) check_.stop();
}

void openWebViewController::backButtonPressed() { popViewController(*this); }

bool openWebViewController::shouldStartLoad(ui::WebView& view, const std::string& url, ui::WebNavigationType type) {
  // Stored before the load begins, since didStartLoad chooses its tip from navigationType_.
  curUrlStr_ = url;
  navigationType_ = type;
  // Only the document being navigated to, and only an allowed one, gets the
  // user's account and id; the page being left never does.
  if (needUserInfo) installUserInfoScript(view, url, currentWebUserInfo());
  return true;
}

void openWebViewController::didStartLoad(ui::WebView&) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(true);
  if (isFirstLoad_) {
    webView_->setHidden(true);
    tipLabel_->setHidden(false);
    tipLabel_->setText(getLocalizableString("loading"));
  } else if (navigationType_ == ui::WebNavigationType::LinkClicked) {
    webView_->setHidden(true);
    tipLabel_->setHidden(false);
    tipLabel_->setText(getLocalizableString("linking"));
  } else {
    // For other navigations, such as a form or a reload, only the tip is hidden; the web view
    // keeps whatever visibility it had.
    tipLabel_->setHidden(true);
  }
  std::weak_ptr<openWebViewController> weak = sharedAs<openWebViewController>();
  check_.start(webView_, [weak](const std::string& title) {
    if (auto self = weak.lock()) self->showPageTitle(title);
  });
}

// Uncovers the page as soon as it has a title, without waiting for the load to finish. The page's
// own title shows until didFinishLoad, where customTitle takes over.
void openWebViewController::showPageTitle(const std::string& title) {
  webView_->setHidden(false);
  tipLabel_->setHidden(true);
  setTitle(title);
}

void openWebViewController::didFinishLoad(ui::WebView& view) {
  check_.stop();
  setTitle(customTitle.empty() ? view.pageTitle() : customTitle);
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  // Cleared only on success, so after a failed first load the next attempt still counts as the
  // first and shows "loading".
  isFirstLoad_ = false;
  webView_->setHidden(false);
  tipLabel_->setHidden(true);
}

// Leaves the tip and the web view's visibility alone: a load that fails before a title appeared
// keeps the tip on screen.
void openWebViewController::didFailLoad(ui::WebView&, const platform::Status& error) {
  check_.stop();
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  openWebLog("didFailLoad " + error.message());
}

void openWebViewController::openWithSafari() {
  sheet_ = std::make_shared<ui::ActionSheet>("", sharedAs<ui::ActionSheetDelegate>(), getLocalizableString("cancel"),
                                             std::nullopt, std::vector<std::string>{getLocalizableString("open_with_safari")});
  sheet_->showInView(view().get());
}

void openWebViewController::clickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
  // Index 0 is the single browser button; another index, such as cancel, just releases the sheet.
  if (buttonIndex == 0) openCurrentPageInBrowser();
  sheet_.reset();
}

bool openWebViewController::openCurrentPageInBrowser() {
  // Takes the page now showing, not urlstr_, so links the user followed count. Before viewDidLoad
  // there is no web view, and the empty address is refused below.
  const std::string address = webView_ ? webView_->currentURL() : "";
  // Only web pages leave for the browser: a page could otherwise hand the
  // system any scheme it likes.
  const std::string scheme = ui::webScheme(address);
  if (scheme != "http" && scheme != "https") {
    openWebLog("openWithSafari refused a " + (scheme.empty() ? std::string("schemeless") : scheme) + " address");
    return false;
  }
  return platform::Application::shared().openURL(address);
}

void openWebViewController::forward() {
  auto record = std::make_shared<store::ConvRecord>();
  record->msg_type = kForwardMsgType;
  record->msg_body = forwardStr;
  forwardRecord_ = record;
  if (!message::presentForwardingScreen(record, kForwardFromType, "", sharedAs<message::ForwardingDelegate>())) {
    openWebLog("forward: no forwarding screen");
  }
}

void openWebViewController::showTransferTips() { message::showForwardSentTips(); }

}  // namespace apps
