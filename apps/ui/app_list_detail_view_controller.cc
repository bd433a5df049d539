/*
 * Shows a stored app's web page in a web view and lets that page call a few native functions.
 * viewDidLoad works out the app's origin, puts the bridge and the start script on the view, and
 * only then loads the page, first from the stored copy and then from a background fetch. Bridge
 * calls pass a permission bit and an origin check before they reach a handler. Results of the
 * people picker come back separately, as a notification that js_choose forwards to the page.
 * closePage and the destructor both cut the callbacks that could still arrive.
 */
#include "apps/ui/app_list_detail_view_controller.h"

#include <algorithm>

#include "apps/app_platform_dao.h"
#include "apps/app_push.h"
#include "apps/app_util.h"
#include "apps/web/open_ctx_util.h"
#include "chat/chat_screen_state.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "members/new_choose_member_view_controller.h"
#include "platform/application.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/text_encoding.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/web_page.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "platform/utf8.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace apps {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

// The page's view of the user: a function answering the value (a string).
constexpr char kLightAppUserInfoScript[] =
    "var info = values; window.Uvarlo = {}; Uvarlo.getUserInfo = function () { return info; };";

void lightAppLog(const std::string& line) { foundation::LogUtil::debug("APPListDetailViewController " + line); }

// Hands out a reference to the static pointer, so setPageCache can assign through it. Null means
// no override, and lightAppCache then uses its own cache.
platform::DownloadCache*& lightAppCacheOverride() {
  static platform::DownloadCache* cache = nullptr;
  return cache;
}

platform::DownloadCache& lightAppCache() {
  if (auto* given = lightAppCacheOverride()) return *given;
  static auto* cache = new platform::DownloadCache();  // lives for the process
  return *cache;
}

// Lowercases the whole header value, so both the "charset=" search and the later comparison in
// pageText ignore case. For `text/html; Charset="GB2312"; x=1` the text after the eight characters
// of "charset=" is cut at the semicolon and loses its quotes, giving gb2312. No charset gives an
// empty string.
std::string lightAppCharset(const std::string& contentType) {
  const std::string lower = platform::toLowerAscii(contentType);
  const auto at = lower.find("charset=");
  if (at == std::string::npos) return "";
  std::string cs = lower.substr(at + 8);
  if (const auto end = cs.find_first_of("; "); end != std::string::npos) cs.resize(end);
  cs.erase(std::remove(cs.begin(), cs.end(), '"'), cs.end());
  return cs;
}

// A value that can't be written as JSON becomes an empty string, so the caller gets no separate
// error.
std::string lightAppJson(const platform::Value& value) {
  auto json = platform::writeJson(value, platform::JsonWriteOptions{platform::JsonStyle::Compact, true});
  return json.ok() ? json.value() : "";
}

// Page data is untyped, so entries that aren't strings, and empty strings, are dropped. Order and
// duplicates are kept; createConventWithUsercodesArr removes repeats itself.
std::vector<std::string> lightAppCodes(const platform::Value& value) {
  std::vector<std::string> out;
  for (const auto& v : value.array()) {
    if (v.isString() && !v.string().empty()) out.push_back(v.string());
  }
  return out;
}

}  // namespace

// ---- APPPermissionModel ----

void APPPermissionModel::setPermission(std::int32_t permission) {
  permission_ = permission;
  const auto bits = static_cast<std::uint32_t>(permission);
  std::string digits;
  // Walks from the top bit down and skips leading zeros, then pads to at least 16 digits.
  // Permission 5 yields "101" and ends as "0000000000000101"; zero yields no digits and ends as
  // sixteen zeros. The text is for display and logging, while has() reads the number.
  for (int bit = 31; bit >= 0; --bit) {
    if (!digits.empty() || (bits >> bit & 1u)) digits.push_back((bits >> bit & 1u) ? '1' : '0');
  }
  if (digits.size() < 16) digits.insert(0, 16 - digits.size(), '0');
  permissionStr_ = digits;
}

bool APPPermissionModel::has(int bit) const {
  // Bits of the value, not digits at fixed places of its text: a value
  // wider than 16 digits keeps its low bits.
  return bit >= 0 && bit < 31 && (static_cast<std::uint32_t>(permission_) >> bit & 1u) != 0;
}

std::string APPPermissionModel::getStringByLocation(int bit) const { return has(bit) ? "1" : "0"; }

// ---- APPListDetailViewController ----

void APPListDetailViewController::setPageCache(platform::DownloadCache* cache) { lightAppCacheOverride() = cache; }

// The result serves as the address to fetch and as the key of the stored copy, so both must come
// from this one conversion.
std::string APPListDetailViewController::pageAddress(const std::string& urlstr) {
  return platform::percentEscape(APPUtil::getStandartUrlStr(urlstr), platform::PercentSet::LegacyUrlKeepEscapes);
}

// Turns page bytes into UTF-8, with an empty result meaning "nothing to show". Both callers rely
// on that: the stored copy is skipped, and a fetched page is left to the web view to load by
// itself. Apart from ISO-2022-JP the declared charset is not consulted; the bytes decide.
std::string APPListDetailViewController::pageText(const std::string& bytes, const std::string& contentType) {
  if (bytes.empty()) return "";
  const std::string cs = lightAppCharset(contentType);
  // ISO-2022-JP is seven-bit, so always valid UTF-8 too: its escapes would
  // show as they are.
  if (cs == "iso-2022-jp") {
    if (auto text = platform::iso2022JpToUtf8(bytes); text.ok()) return text.value();
    return platform::isValidUtf8(bytes) ? bytes : "";
  }
  // UTF-8 has to be tried before GB18030: its strict byte patterns rarely match GB text by chance,
  // whereas a GB decoder can accept many UTF-8 sequences and turn them into wrong characters.
  if (platform::isValidUtf8(bytes)) return bytes;
  // The pages' other charsets are the GB family.
  if (auto text = platform::gb18030ToUtf8(bytes); text.ok()) return text.value();
  return "";
}

APPListDetailViewController::APPListDetailViewController(std::string appid) : appid_(std::move(appid)) {}

// Repeats the essential part of closePage for a controller that is destroyed without having been
// taken off its parent. The observer is registered under the raw this pointer, so it must not
// outlive the object.
APPListDetailViewController::~APPListDetailViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (fetchAlive_) *fetchAlive_ = false;
  if (request_) request_->cancel();
  if (webview_) webview_->setDelegate({});
}

// Has to run before viewDidLoad, which reads the title, address and user info flag set here. Given
// arguments win, and the stored app only fills the gaps: with an appid and a title but no urlstr,
// the address is the app's serverurl and the title stays as given. needUserInfo is on only for the
// exact text "1".
platform::Status APPListDetailViewController::setOpenArguments(const platform::Dictionary& arguments) {
  appid_ = arguments.stringForKey("appid");
  urlstr = arguments.stringForKey("urlstr");
  customTitle = arguments.stringForKey("customTitle");
  needUserInfo = arguments.stringForKey("needUserInfo") == "1";
  if (urlstr.empty() || customTitle.empty()) {
    const APPListModel app = APPPlatformDOA::getDatabase().getAPPModelByAppid(platform::intValueOf(appid_));
    if (urlstr.empty()) urlstr = app.serverurl;
    if (customTitle.empty()) customTitle = app.appname;
  }
  // The members have already been overwritten at this point, so a failed call doesn't restore the
  // earlier values.
  if (urlstr.empty()) return platform::Status::invalidArgument("urlstr (or a stored app's appid) names the page");
  return platform::Status::ok();
}

void APPListDetailViewController::viewDidLoad() {
  isFirstLoad_ = true;
  setTitle(customTitle);
  view()->setBackgroundColor(ui::Color::rgb255(235, 240, 244));
  foundation::UIAdapterUtil::processController(*this);
  // The callbacks below hold a weak pointer, so a stored button action doesn't keep the controller
  // alive.
  std::weak_ptr<APPListDetailViewController> weak = sharedAs<APPListDetailViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });

  tipLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 0, kTipWidth, kTipHeight));
  tipLabel_->setNumberOfLines(0);
  tipLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipLabel_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(tipLabel_);

  const ui::Rect screen = ui::Screen::bounds();
  // The taller page only in the 640 by 1136 mode.
  const bool tallMode = screen.width() == 320 && screen.height() == 568;
  const double height = tallMode ? kWebHeightTall : kWebHeight;
  webview_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, kWebWidth, height));
  webview_->setScalesPageToFit(false);
  webview_->setDelegate(sharedAs<ui::WebViewDelegate>());
  view()->addSubview(webview_);

  // The app's origin decides what the page may do; an app not stored has
  // none, so nothing is allowed.
  const APPListModel app = APPPlatformDOA::getDatabase().getAPPModelByAppid(platform::intValueOf(appid_));
  // Cleared first, so each case that doesn't reach the assignment leaves it empty. An empty origin
  // makes installUserInfo give nothing and documentAllowed refuse every call. It comes from the
  // stored serverurl and not from urlstr, so opening the app with an address on another origin
  // doesn't give that page the app's rights.
  appOrigin_.clear();
  if (app.appid != 0 && !app.serverurl.empty()) {
    const std::string server = APPUtil::getStandartUrlStr(app.serverurl);
    if (platform::hasWebScheme(server)) appOrigin_ = ui::webOrigin(server);
  }
  // The bridge and the start script must be on the view before its first
  // document.
  setupWebViewJavascriptBridge();
  installUserInfo();
  loadURL(pageAddress(urlstr));
  // The result is ignored on purpose of control flow: whether a record is sent has no effect on
  // showing the page.
  sendOneAPPStateRecordOfApp(appid_);
}

void APPListDetailViewController::didMoveToParentViewController(ui::ViewController* parent) {
  // A null parent means the controller has left its container, which is when the page's work ends,
  // even if something still holds the object.
  if (!parent) closePage();
}

// Runs once, guarded by closed_. The alive flag is lowered before the cancel, so a completion that
// is already on its way returns without touching the controller. With bridge_ released, js_choose
// returns at its first check.
void APPListDetailViewController::closePage() {
  if (closed_) return;
  closed_ = true;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (fetchAlive_) *fetchAlive_ = false;
  if (request_) request_->cancel();
  request_.reset();
  if (webview_) webview_->setDelegate({});
  bridge_.reset();
}

void APPListDetailViewController::backButtonPressed() {
  // A load still running is stopped before the pop, and the network indicator is switched off here
  // directly instead of relying on a delegate callback to do it.
  if (webview_ && webview_->isLoading()) {
    webview_->stop();
    platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  }
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---- the page ----

void APPListDetailViewController::loadURL(const std::string& address) {
  // Kept because webPageFetchSucceeded uses it as the fallback address and as the base when the
  // result names no URL.
  address_ = address;
  if (!platform::hasWebScheme(address)) {
    // Only web pages are fetched; nothing else is handed anywhere.
    lightAppLog("loadURL refused: not a web address");
    return;
  }
  // The stored copy goes on screen first so the user needn't wait for the network. Its result is
  // ignored, since the fetch below runs either way and replaces the copy only if the page differs.
  loadLoacalWebCacheWithRequest(address);
  // Each fetch has its own flag, shared with its callback. Lowering the old one before making a
  // new one means a late answer for the previous address sees false, while the new callback sees
  // true. A single reused flag would let the old answer through.
  if (fetchAlive_) *fetchAlive_ = false;
  if (request_) request_->cancel();
  fetchAlive_ = std::make_shared<bool>(true);
  std::weak_ptr<APPListDetailViewController> weak = sharedAs<APPListDetailViewController>();
  request_ = lightAppCache().fetchAsync(
      address, kFetchTimeout,
      [weak, alive = fetchAlive_](platform::Result<platform::DownloadCacheResult> got) {
        if (!*alive) return;
        *alive = false;
        auto self = weak.lock();
        if (!self) return;
        // The handle of the finished fetch is dropped before the result is handled, so closePage
        // has nothing left to cancel.
        self->request_.reset();
        if (got.ok()) {
          self->webPageFetchSucceeded(got.value());
        } else {
          self->webPageFetchFailed(got.status());
        }
      });
}

// Returns false when there is no stored file, or when it can't be read or decoded; the view is
// then left untouched. On success shownText_ and shownBase_ record what was loaded, for
// webPageFetchSucceeded to compare with.
bool APPListDetailViewController::loadLoacalWebCacheWithRequest(const std::string& address) {
  platform::DownloadCache& cache = lightAppCache();
  const std::string path = cache.pathForURL(address);
  if (!platform::pathExists(path)) return false;
  auto bytes = platform::readWholeText(path);
  const std::string text = bytes.ok() ? pageText(bytes.value(), cache.cachedContentType(address)) : "";
  if (text.empty()) return false;
  // A redirected page is its own address's document: its origin decides.
  shownText_ = text;
  shownBase_ = cache.cachedSourceURL(address);
  webview_->loadHTMLString(text, shownBase_);
  return true;
}

void APPListDetailViewController::webPageFetchSucceeded(const platform::DownloadCacheResult& result) {
  // The order of the tests matters for the log: a download is named first, then a revalidated
  // copy, then a stale one, and "fresh" is what remains when none of the flags is set.
  lightAppLog(std::string("page ") + (result.fromNetwork    ? "downloaded"
                                      : result.revalidated ? "revalidated"
                                      : result.stale       ? "kept from the cache"
                                                           : "fresh in the cache"));
  auto bytes = platform::readWholeText(result.path);
  const std::string text = bytes.ok() ? pageText(bytes.value(), result.contentType) : "";
  if (text.empty()) {
    // The fetched file was unreadable, empty or in an encoding pageText can't convert, so the web
    // view requests the address and does its own decoding.
    webview_->loadRequest(address_);
    return;
  }
  // The final address, when known, is the base, because relative links resolve against it and a
  // redirect can change it. Text and base must both match to skip the load: the same text under
  // another base is a different document.
  const std::string base = result.url.empty() ? address_ : result.url;
  // The stored copy already on screen is this very page: no second load.
  if (text == shownText_ && base == shownBase_) return;
  shownText_ = text;
  shownBase_ = base;
  webview_->loadHTMLString(text, base);
}

void APPListDetailViewController::webPageFetchFailed(const platform::Status& error) {
  // Whatever the view shows stays.
  lightAppLog("webPageFetchFailed " + error.message());
}

void APPListDetailViewController::installUserInfo() {
  // Removing the old script first lets this run repeatedly without piling up copies, and means
  // each early return below leaves the page with no user info at all.
  webview_->removeAllStartScripts();
  if (!needUserInfo || appOrigin_.empty()) return;
  auto& c = connection::conn::getConn();
  const std::string account = c.userEmail.get();
  const std::string userId = c.userId.get();
  // Both parts are required, so the page never sees half a value. Account "ann" with id "42" is
  // handed over as "ann:42".
  if (account.empty() || userId.empty()) return;
  // Only documents of the app's own origin get it, at their start, as a
  // JSON value (never spliced into script text).
  webview_->addStartScript(kLightAppUserInfoScript, {appOrigin_}, platform::Value(account + ":" + userId));
}

// Lets every navigation go ahead. It stores the type, which didStartLoad uses to choose what to
// display, and reinstalls the user info so that the coming document gets the current account
// instead of the one from when the view was created.
bool APPListDetailViewController::shouldStartLoad(ui::WebView&, const std::string& url, ui::WebNavigationType type) {
  curUrlStr_ = url;
  navigationType_ = type;
  installUserInfo();
  return true;
}

void APPListDetailViewController::didStartLoad(ui::WebView&) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(true);
  // Three cases: the first load hides the page behind the "loading" tip, a followed link hides it
  // behind "linking", and other later loads, such as a reload, keep the page visible.
  if (isFirstLoad_) {
    webview_->setHidden(true);
    tipLabel_->setHidden(false);
    tipLabel_->setText(getLocalizableString("loading"));
  } else if (navigationType_ != ui::WebNavigationType::LinkClicked) {
    tipLabel_->setHidden(true);
    webview_->setHidden(false);
  } else {
    webview_->setHidden(true);
    tipLabel_->setHidden(false);
    tipLabel_->setText(getLocalizableString("linking"));
  }
}

void APPListDetailViewController::didFinishLoad(ui::WebView&) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  // From here on didStartLoad no longer treats a load as the first one.
  isFirstLoad_ = false;
  webview_->setHidden(false);
  tipLabel_->setHidden(true);
}

void APPListDetailViewController::didFailLoad(ui::WebView&, const platform::Status& error) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  lightAppLog("didFailLoad " + error.message());
}

// ---- the bridge ----

bool APPListDetailViewController::documentAllowed(const std::string& callOrigin, const std::string& what) const {
  // The empty test comes first because two empty origins would otherwise compare equal. The
  // caller's origin and the origin of the document now shown must both match: the view may have
  // moved to another site since the call was made, or the call may come from a document other than
  // the main one.
  if (appOrigin_.empty() || callOrigin != appOrigin_ || !webview_ || webview_->documentOrigin() != appOrigin_) {
    lightAppLog(what + " refused for " + callOrigin);
    return false;
  }
  return true;
}

void APPListDetailViewController::setupWebViewJavascriptBridge() {
  const APPListModel app = APPPlatformDOA::getDatabase().getAPPModelByAppid(platform::intValueOf(appid_));
  // An app that isn't stored gets permission 0, so no bit is set and every function in the table
  // below is refused.
  permissionModel_.setPermission(app.appid == 0 ? 0 : app.permission);
  lightAppLog("permission " + permissionModel_.permissionStr());

  std::weak_ptr<APPListDetailViewController> weak = sharedAs<APPListDetailViewController>();
  platform::NotificationCenter::defaultCenter().addObserver(this, kJsChooseNotification, platform::Value(),
                                                            [weak](const platform::Notification& n) {
                                                              if (auto self = weak.lock()) self->js_choose(n);
                                                            });
  // Read once here, so the chat and the alert for this page use the same limit.
  maxGroupNum_ = connection::conn::getConn().maxGroupMember.load();

  // A page message for a name nobody registered is dropped.
  bridge_ = ui::WebBridge::attach(webview_, [](const ui::WebBridgeCall&, const ui::WebBridge::Reply&) {});
  bridge_->setLoggingEnabled(true);

  using Handler = void (APPListDetailViewController::*)(const ui::WebBridgeCall&, const ui::WebBridge::Reply&);
  using Check = bool (APPPermissionModel::*)() const;
  // Ties a bridge name to the right it needs, the text shown on refusal and the method that does
  // the work. A new function for pages needs a row here, and then gets the permission and origin
  // checks from the shared lambda.
  struct Row {
    const char* name;
    Check allowed;
    const char* refusal;
    Handler handler;
  };
  static const Row kRows[] = {
      {"openContacts", &APPPermissionModel::canOpenContactList, "无权限,不能打开通讯录",
       &APPListDetailViewController::openContacts},
      {"inviteChat", &APPPermissionModel::canInviteChat, "无权限,不能发起会话", &APPListDetailViewController::inviteChat},
      {"openContact", &APPPermissionModel::canOpenContact, "无权限,不能查看用户资料",
       &APPListDetailViewController::openContact},
      {"getUserStatus", &APPPermissionModel::canGetUserStatus, "无权限,不能查看用户状态",
       &APPListDetailViewController::getUserStatus},
      {"share2vorpelt", &APPPermissionModel::canShare2vorpelt, "无权限,不能分享",
       &APPListDetailViewController::share2vorpelt},
  };
  for (const Row& row : kRows) {
    // The row is copied into the lambda, and the controller is locked for each call, so a message
    // that arrives after its destruction does nothing. On refusal the user sees an alert and the
    // handler isn't run, which also means the page gets no reply.
    bridge_->registerHandler(row.name, [weak, row](const ui::WebBridgeCall& call, ui::WebBridge::Reply reply) {
      auto self = weak.lock();
      if (!self) return;
      // A page of another origin is refused as an app without the right.
      if (!(self->permissionModel_.*row.allowed)() || !self->documentAllowed(call.origin, row.name)) {
        lightAppLog(std::string(row.name) + " refused");
        self->showAlertViewWithTitle(row.refusal);
        return;
      }
      lightAppLog(std::string(row.name) + " allowed");
      ((*self).*row.handler)(call, reply);
    });
  }
}

// Ignores the reply, because the choice is made later in the picker and comes back through
// js_choose. Setting this controller as the delegate is what lets js_choose recognise its own
// picker.
void APPListDetailViewController::openContacts(const ui::WebBridgeCall&, const ui::WebBridge::Reply&) {
  auto picker = ui::makeScreen(kChooseMemberScreenName);
  if (auto* host = dynamic_cast<ChooseMemberHost*>(picker.get())) {
    host->setTypeTag(kOpenContactsTypeTag);
    host->setChooseMemberDelegate(sharedAs<ChooseMemberDelegate>());
  }
  pushScreen(std::move(picker));
}

void APPListDetailViewController::inviteChat(const ui::WebBridgeCall& call, const ui::WebBridge::Reply&) {
  const auto& dic = call.data.dictionary();
  const std::vector<std::string> codes = lightAppCodes(dic["usercodes"]);
  // Without selectContact the chat with the given people opens at once. With it, the rest of the
  // method opens a picker with those people already chosen.
  if (!dic["selectContact"].boolValue()) {
    createConventWithUsercodesArr(codes);
    return;
  }
  auto& c = connection::conn::getConn();
  // Selection marks live on shared employee records, so marks from an earlier choice must be
  // cleared before new ones are set, or those people would show as chosen too.
  c.setAllEmpNotSelect();
  dataArray_.clear();
  const std::string own = c.user_code.get();
  for (const std::string& code : codes) {
    if (code == own) continue;
    auto emp = store::uVarloDAO::getDatabase().getEmpFromMemoryByEmpCode(code);
    if (!emp) continue;
    dataArray_.push_back(emp);
    // The picker shows the marked people as chosen: every record of them.
    for (const auto& record : c.getEmpByEmpId(emp->emp_id)) record->isSelected = true;
    // Marked separately, so the result doesn't depend on the list above containing this same
    // object.
    emp->isSelected = true;
  }
  auto picker = ui::makeScreen(kChooseMemberScreenName);
  if (auto* host = dynamic_cast<ChooseMemberHost*>(picker.get())) {
    host->setTypeTag(kInviteChatTypeTag);
    host->setChooseMemberDelegate(sharedAs<ChooseMemberDelegate>());
  }
  // The picker starts a fresh choice from its own list, not from marks.
  if (auto* main = dynamic_cast<members::NewChooseMemberViewController*>(picker.get())) main->invitedEmps = dataArray_;
  pushScreen(std::move(picker));
}

void APPListDetailViewController::openContact(const ui::WebBridgeCall& call, const ui::WebBridge::Reply&) {
  const std::string code = call.data.dictionary().stringForKey("usercode");
  // An empty code skips the search and counts as not found. The check below also rejects an emp_id
  // that is missing or doesn't give a positive number, so the person card is never opened without
  // a real id.
  auto row = code.empty() ? std::nullopt : store::uVarloDAO::getDatabase().searchEmpInfoByUsercode(code);
  const std::string empId = row ? (*row)["emp_id"].description() : "";
  if (empId.empty() || platform::intValueOf(empId) <= 0) {
    lightAppLog("openContact: no employee with that code");
    return;
  }
  auto screen = ui::makeScreen(kPersonCardScreenName);
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    // A card that refuses its arguments isn't shown.
    if (!receiver->setOpenArguments(platform::Dictionary{{"empId", empId}}).isOk()) return;
  }
  pushScreen(std::move(screen));
}

void APPListDetailViewController::getUserStatus(const ui::WebBridgeCall& call, const ui::WebBridge::Reply& reply) {
  const std::string code = call.data.dictionary().stringForKey("usercode");
  auto row = code.empty() ? std::nullopt : store::uVarloDAO::getDatabase().searchEmpInfoByUsercode(code);
  // An unknown code gets no reply. A page that passed no callback has an empty reply, which must
  // not be called.
  if (!row || !reply) return;
  reply((*row)["emp_status"]);
}

void APPListDetailViewController::share2vorpelt(const ui::WebBridgeCall& call, const ui::WebBridge::Reply& reply) {
  lightAppLog("share2vorpelt messagetype " + call.data.dictionary()["messagetype"].description());
  if (reply) reply(platform::Value("share"));
}

void APPListDetailViewController::js_choose(const platform::Notification& n) {
  // Covers a notification that arrives after closePage has released the bridge.
  if (!bridge_) return;
  // Only the picker this page opened answers it.
  const auto opener = n.userInfo.get(kJsChooseOpenerKey).object<ChooseMemberDelegate>();
  // Both sides are compared as ChooseMemberDelegate pointers; with several base classes, the
  // address of that base can differ from the address of the whole object.
  if (opener.get() != static_cast<const ChooseMemberDelegate*>(this)) return;
  if (!documentAllowed(webview_->documentOrigin(), "openContactsHandler")) return;
  // The page receives the choice as a string of JSON text, not as an object, so it has to parse
  // it.
  bridge_->callHandler("openContactsHandler", platform::Value(lightAppJson(n.object)));
}

// Returns true only when a chat was prepared and handed to pushScreen. An empty list, a list with
// nobody but the user, and a refusal by prepareWebPageChat all give false.
bool APPListDetailViewController::createConventWithUsercodesArr(const std::vector<std::string>& usercodes) {
  if (usercodes.empty()) return false;
  auto& c = connection::conn::getConn();
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string own = c.user_code.get();
  const std::string ownId = c.userId.get();
  std::vector<std::shared_ptr<store::Emp>> emps;
  for (const std::string& code : usercodes) {
    if (code == own) continue;
    auto emp = dao.getEmpInfoByUsercode(code);
    // The lookup ignores case: the user's code in other letters is the user,
    // never a chat with oneself.
    if (!emp || std::to_string(emp->emp_id) == ownId) continue;
    // Compares ids, not codes, since codes that differ only in case find the same person. With own
    // code "U1", the list "U1", "a7", "A7" leaves one employee.
    const bool twice = std::any_of(emps.begin(), emps.end(), [&](const auto& e) { return e->emp_id == emp->emp_id; });
    if (!twice) emps.push_back(emp);
  }
  if (emps.empty()) return false;
  // The session screen is fetched once and reused for later chats from this page, which is why
  // pushScreen has to look for it on the stack.
  if (!talkSession_) talkSession_ = chat::talkSessionViewController::getTalkSession();
  const int fromType = kChatFromType;
  if (!prepareWebPageChat(*talkSession_, std::move(emps), maxGroupNum_, &fromType)) return false;
  pushScreen(talkSession_);
  return true;
}

void APPListDetailViewController::showGroupNumExceedAlert() { showWebGroupLimitAlert(maxGroupNum_); }

void APPListDetailViewController::showAlertViewWithTitle(const std::string& title) {
  auto alert = std::make_shared<ui::AlertView>(title, "", std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  alert->show();
}

void APPListDetailViewController::pushScreen(std::shared_ptr<ui::ViewController> screen) {
  // Does nothing without a navigation controller or a screen, so callers can pass the result of
  // makeScreen unchecked. A screen already on the stack isn't pushed again, since a stack should
  // hold each controller once.
  auto* nav = navigationController();
  if (!nav || !screen) return;
  for (const auto& shown : nav->viewControllers()) {
    if (shown == screen) return;
  }
  nav->pushViewController(std::move(screen), true);
}

// ---- the opening record ----

bool APPListDetailViewController::sendOneAPPStateRecordOfApp(const std::string& appid) {
  if (appid.empty()) return false;
  const APPStateRecord latest = APPPlatformDOA::getDatabase().getLatestAPPStateRecordOfApp(appid);
  const APPStateRecord fresh = AppPushConn::getNewAPPStateRecordOfApp(appid);
  // A recordid of 0 means no earlier record, so the new one is sent. Otherwise it must be strictly
  // later: with a latest optime of 100, a fresh 100 is skipped and 101 is sent.
  if (latest.recordid != 0 && !(fresh.optime > latest.optime)) return false;
  return AppPushConn::sendAPPStateRecordRequest(fresh);
}

}  // namespace apps
