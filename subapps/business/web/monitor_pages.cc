/*
 * Computes the addresses of four web screens, loads them and reacts to some of the links their
 * pages follow. Each viewDidLoad places the web view, requests the address and tracks the entry,
 * which the base destructor later pairs with a leave. Three of the addresses are built from a key
 * and the current time, so they are made when needed and not stored as constants. The portrait
 * screen adds a round trip: a page link opens the scanner, callback_ remembers who asked, and the
 * scanned text returns as a script run in the page.
 */
#include "subapps/business/web/monitor_pages.h"

#include <cctype>

#include "apps/ui/scanner_view_controller.h"
#include "foundation/secrets.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/web_page.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/web/page_signatures.h"
#include "subapps/business/web/web_share.h"

namespace business {

namespace ui = platform::ui;

namespace {

// Compared with a lower-cased URL, so this text must stay in lower case.
constexpr char kTurnBackLink[] = "veskim://turnback";
constexpr char kScanCommand[] = "scancode/";

}  // namespace

std::string webBaseSetting(const char* setting) {
  std::string b = settings::buildSetting(setting);
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

void applyWebPagesCaFile() {
  const std::string caFile = settings::buildSetting(kWebPagesCaFileSetting);
  // A refused file is logged and not reported to the caller, so the launch goes on.
  if (platform::ui::webHttpClient().setExtraCaFile(caFile).isOk()) return;
  platform::debugLog("web pages: the CA file setting holds no certificate; the system's CAs alone are trusted");
  (void)platform::ui::webHttpClient().setExtraCaFile("");
}

// ---- KTWPlainWebPage ----

KTWPlainWebPage::~KTWPlainWebPage() {
  // A screen whose view never loaded has no entry, so it must not send a leave either. This runs
  // before the LoadingWebPage destructor stops the web view.
  if (entered_) trackPageLeave(moduleId_);
}

void KTWPlainWebPage::trackEntry() {
  trackPageEnter(moduleId_);
  entered_ = true;
}

// ---- KTWAutomationMonitorViewController ----

std::string KTWAutomationMonitorViewController::prepareRequestUrl() const {
  // The current time goes into the address, so two calls can give different results.
  return automationMonitorUrl(webBaseSetting(kAutomationMonitorBaseUrlSetting),
                              foundation::Secrets::get(web_secret::kMonitoringSigningKey), platform::wallNow());
}

void KTWAutomationMonitorViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  foundation::UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect screen = ui::Screen::bounds();
  statusLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, screen.width(), 20));
  statusLabel_->setBackgroundColor(colorWithHexString("#028be6"));
  view()->addSubview(statusLabel_);
  // The top 20 points belong to the status label, as this screen hides the navigation bar. On a
  // 320 by 568 screen the web view is 320 by 548 and starts at y 20.
  addWebView(ui::Rect(0, 20, screen.width(), screen.height() - 20));
  addActivity();
  webView_->loadRequest(prepareRequestUrl());
  trackEntry();
}

void KTWAutomationMonitorViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The bar belongs to the whole navigation stack, so hiding it here has to be undone in
  // viewWillDisappear, or the neighbouring screens would lose theirs.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

void KTWAutomationMonitorViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

bool KTWAutomationMonitorViewController::shouldStartLoad(ui::WebView&, const std::string& url, ui::WebNavigationType) {
  std::string lower = url;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes of non-ASCII text can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == kTurnBackLink) {
    if (auto* nav = navigationController()) nav->popViewController(true);
  }
  return true;
}

// ---- KTWSystemsMonitoringMainViewController ----

std::string KTWSystemsMonitoringMainViewController::requestData() const {
  return systemMonitorUrl(webBaseSetting(kSystemMonitorBaseUrlSetting),
                          foundation::Secrets::get(web_secret::kMonitoringSigningKey),
                          foundation::Secrets::get(web_secret::kMonitoringRandomText), platform::wallNow());
}

void KTWSystemsMonitoringMainViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle("系统监控");
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Kept in the member so the address actually loaded can be read later; another requestData()
  // call would use a new time.
  url = requestData();
  const ui::Rect screen = ui::Screen::bounds();
  addWebView(ui::Rect(0, 0, screen.width(), screen.height() - 64));
  webView_->setBounces(false);
  addActivity(false);  // never placed on the screen
  webView_->loadRequest(url);
  trackEntry();
}

void KTWSystemsMonitoringMainViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  view()->setBackgroundColor(ui::Color::whiteColor());
}

// ---- KTWEmpRobotViewController ----

std::string KTWEmpRobotViewController::robotAddress() const {
  return webBaseSetting(kRobotBaseUrlSetting) + "/HOWebApp/RobotMonitoringWeb/";
}

void KTWEmpRobotViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  setTitle("维斯克EMP卡机器人查询");
  auto back = std::make_shared<ui::Button>(ui::ButtonType::System);
  back->setFrame(ui::Rect(0, 0, 80, 20));
  back->setTitle("返回");
  back->setTitleColor(ui::Color::whiteColor());
  back->setImage(subAppImage("navigationBack"));
  back->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  back->setTitleEdgeInsets(ui::EdgeInsets{0, 10, 0, 0});
  std::weak_ptr<KTWEmpRobotViewController> weak = sharedAs<KTWEmpRobotViewController>();
  // The screen holds the button through its navigation item, so the closure takes a weak pointer
  // to avoid a cycle.
  back->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->leftNaviBtnClick();
  });
  // The negative space pulls the button 16 points towards the left edge.
  navigationItem().setLeftBarButtonItems({ui::BarButtonItem::fixedSpace(-16), ui::BarButtonItem::withCustomView(back)});
  const ui::Rect screen = ui::Screen::bounds();
  addWebView(ui::Rect(0, 0, screen.width(), screen.height() - 64));
  webView_->loadRequest(robotAddress());
  addActivity();
  trackEntry();
}

void KTWEmpRobotViewController::leftNaviBtnClick() {
  // Without a web view the tap counts as having no history and pops the screen.
  if (webView_ && webView_->canGoBack()) {
    webView_->goBack();
  } else if (auto* nav = navigationController()) {
    nav->popViewController(true);
  }
}

void KTWEmpRobotViewController::didFailLoad(ui::WebView& view, const platform::Status& error) {
  // The base handler stops the spinner, so an override that leaves out this call would let it turn
  // on after a failure.
  KTWPlainWebPage::didFailLoad(view, error);
  platform::debugLog("加载异常 " + error.message());
}

// ---- KTWIntelligentPortraitViewController ----

std::string KTWIntelligentPortraitViewController::prepareForRequest() const {
  return portraitUrl(webBaseSetting(kPortraitBaseUrlSetting) + "/Portrait/page/param",
                     foundation::Secrets::get(web_secret::kPortraitSigningKey), UserinfoUtil::getUserCodeWithoutA5(),
                     platform::wallNow());
}

void KTWIntelligentPortraitViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle("智能画像");
  foundation::UIAdapterUtil::processController(*this);
  const ui::Rect screen = ui::Screen::bounds();
  addWebView(ui::Rect(0, 0, screen.width(), screen.height() - 64));
  addActivity();
  webView_->loadRequest(prepareForRequest());
  trackEntry();
}

void KTWIntelligentPortraitViewController::didStartLoad(ui::WebView& view) {
  KTWPlainWebPage::didStartLoad(view);
  platform::debugLog("开始加载数据");
}

void KTWIntelligentPortraitViewController::didFinishLoad(ui::WebView& view) {
  KTWPlainWebPage::didFinishLoad(view);
  platform::debugLog("加载数据结束");
}

void KTWIntelligentPortraitViewController::didFailLoad(ui::WebView& view, const platform::Status& error) {
  KTWPlainWebPage::didFailLoad(view, error);
  platform::debugLog("加载数据失败 " + error.message());
}

// `start` is true where a new dotted part must begin. "a.b_c$1" passes; "1a" fails on its digit,
// "a..b" on the second dot, and "a." at the end, where a part is still awaited. The name is put
// into a script unquoted, so widening this check widens what can run in the page.
bool KTWIntelligentPortraitViewController::isCallbackName(const std::string& name) {
  if (name.empty()) return false;
  bool start = true;
  for (unsigned char c : name) {
    if (c == '.') {
      if (start) return false;
      start = true;
      continue;
    }
    const bool letter = std::isalpha(c) || c == '_' || c == '$';
    if (!letter && (start || !std::isdigit(c))) return false;
    start = false;
  }
  return !start;
}

// Every path answers true: opening the scanner is a side effect, and this method never blocks the
// request itself.
bool KTWIntelligentPortraitViewController::shouldStartRequest(ui::WebView&, const ui::WebRequest& request,
                                                              ui::WebNavigationType) {
  if (request.url.rfind(kObjcLink, 0) != 0) return true;
  // sizeof counts the array's closing zero, hence the - 1 here and below: "scancode/" has size 10
  // and 9 characters are skipped. Decoding comes first, so the name that is checked is exactly the
  // name that later goes into the script.
  auto rest = platform::percentDecode(std::string_view(request.url).substr(sizeof kObjcLink - 1));
  if (!rest.ok() || rest->rfind(kScanCommand, 0) != 0) return true;
  const std::string callback = rest->substr(sizeof kScanCommand - 1);
  // The scanned text goes into the page's script: only to a plain function
  // name, and only when the portrait page itself asked.
  const std::string origin = ui::webOrigin(prepareForRequest());
  // The expected address is rebuilt with a new time, but only its origin is compared, so that does
  // not matter. An empty callback is refused without a log line.
  if (!isCallbackName(callback) || request.frameOrigin != origin) {
    if (!callback.empty()) platform::debugLog("智能画像: 扫码回调被拒绝");
    return true;
  }
  scanWithCallBack(callback);
  return true;
}

void KTWIntelligentPortraitViewController::scanWithCallBack(const std::string& callback) {
  // Stored before the scanner is pushed, because barcodeFound needs it. It is not cleared after an
  // answer; the next scan request overwrites it.
  callback_ = callback;
  auto scanner = std::make_shared<apps::ScannerViewController>();
  scanner->setProcessType(1);
  scanner->setScannerDelegate(sharedAs<apps::ScannerViewDelegate>());
  if (auto* nav = navigationController()) nav->pushViewController(scanner, true);
}

std::string KTWIntelligentPortraitViewController::scanAnswerScript(const std::string& callback,
                                                                   const std::string& text) {
  // Writing the text as JSON escapes quotes and backslashes, so it cannot end the literal early.
  // Callback "onScan" with text a"b gives onScan("a\"b"); if writing fails, the function is called
  // with an empty string.
  auto json = platform::writeJson(platform::Value(text), platform::JsonWriteOptions{platform::JsonStyle::Compact, true});
  std::string literal = json.ok() ? *json : "\"\"";
  // U+2028 and U+2029 end a line in older script engines.
  for (const char* sep : {"\xE2\x80\xA8", "\xE2\x80\xA9"}) {
    // In UTF-8 both separators take three bytes and differ only in the last, which sep[2] tests.
    // The six-character escape contains no separator, so searching again from the same position
    // moves on and the loop ends.
    for (std::size_t at = literal.find(sep); at != std::string::npos; at = literal.find(sep, at)) {
      literal.replace(at, 3, sep[2] == '\xA8' ? "\\u2028" : "\\u2029");
    }
  }
  return callback + "(" + literal + ")";
}

void KTWIntelligentPortraitViewController::barcodeFound(ui::ViewController&, const std::string& text) {
  // Text that arrives with no callback recorded, or with no web view to run the script, is
  // dropped.
  if (callback_.empty() || !webView_) return;
  webView_->evaluateJavaScript(scanAnswerScript(callback_, text));
}

}  // namespace business
