/*
 * Runs a debug-only screen on which a bundled page can try out the JavaScript bridge. viewDidLoad
 * sets up the web view, the bridge and the handlers, and loads the page last, so that its first
 * calls find their handlers. A light-app call passes an origin check, looks employees up in the
 * local database and then replies, or pushes a member picker or a chat. What the user picks
 * returns separately, as a notification that is forwarded to the page. backButtonPressed drops the
 * bridge before the screen leaves, so later callbacks have to cope with its absence.
 */
#include "apps/web/js_object_c_view_controller.h"

#ifndef NDEBUG

#include <algorithm>
#include <functional>

#include "apps/web/jssdk_object.h"
#include "apps/web/open_ctx_util.h"
#include "apps/web/open_web_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "chat/pictures/video_util.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/web_page.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "platform/user_defaults.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace apps {

namespace ui = platform::ui;

namespace {

// Compared as a whole with the origin of a call or document, so it must match exactly what the web
// view reports for a page loaded with a file URL as its base.
constexpr char kBundlePageOrigin[] = "file://";

void jsTestLog(const std::string& line) { foundation::LogUtil::debug("JsObjectCViewController " + line); }

// Gives an empty string when the value cannot be written, so the page may receive "" instead of
// JSON.
std::string jsonText(const platform::Value& value) {
  auto json = platform::writeJson(value, platform::JsonWriteOptions{platform::JsonStyle::Compact, true});
  return json.ok() ? json.value() : "";
}

// Empty strings are dropped while order and duplicates stay: "a", "", "b", "a" gives "a", "b",
// "a".
std::vector<std::string> stringsOf(const platform::Value& value) {
  std::vector<std::string> out;
  for (const auto& v : value.array()) {
    if (!v.stringValue().empty()) out.push_back(v.stringValue());
  }
  return out;
}

}  // namespace

JsObjectCViewController::JsObjectCViewController() = default;

// The observer is registered under the raw this pointer and has to be removed before that address
// becomes invalid. jssdk_ is already null when the screen was left through backButtonPressed.
JsObjectCViewController::~JsObjectCViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (jssdk_) jssdk_->clear();
  if (webView_) webView_->setDelegate({});
}

void JsObjectCViewController::viewDidLoad() {
  setTitle(kTitle);
  // The closures below are kept by objects this screen owns or that outlive it. A weak pointer
  // avoids an ownership cycle and lets a late callback end quietly.
  std::weak_ptr<JsObjectCViewController> weak = sharedAs<JsObjectCViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  webView_ = std::make_shared<ui::WebView>(view()->bounds());
  webView_->setTag(kWebViewTag);
  webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
  view()->addSubview(webView_);
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kJsChooseNotification, platform::Value(), [weak](const platform::Notification& n) {
        auto self = weak.lock();
        // bridge_ is null once backButtonPressed has run, even if the screen itself still exists.
        if (!self || !self->bridge_) return;
        // Only the picker this screen opened answers it.
        const auto opener = n.userInfo.get(kJsChooseOpenerKey).object<ChooseMemberDelegate>();
        // The notification is not addressed to one screen, so the opener in its user info decides.
        // Both sides are pointers to the delegate base, which makes the comparison valid despite
        // multiple inheritance.
        if (opener.get() != static_cast<const ChooseMemberDelegate*>(self.get())) return;
        // Colleagues' rows go only to the screen's own bundle page, as the
        // light-app handlers answer only it.
        if (self->webView_->documentOrigin() != kBundlePageOrigin) {
          jsTestLog("openContactsHandler refused for " + self->webView_->documentOrigin());
          return;
        }
        // The picker's records as JSON text.
        self->bridge_->callHandler("openContactsHandler", platform::Value(jsonText(n.object)));
      });
  // Read once at load: a later change of the connection's limit does not reach this screen.
  maxGroupNum_ = connection::conn::getConn().maxGroupMember.load();

  bridge_ = ui::WebBridge::attach(webView_, [](const ui::WebBridgeCall&, const ui::WebBridge::Reply&) {});
  bridge_->setLoggingEnabled(true);
  jssdk_ = std::make_shared<JSSDKObject>();
  jssdk_->setBridge(bridge_, webView_);
  jssdk_->setCurVC(weak_from_this());
  // The bundle page is no stored app's: the handlers trust it for this screen.
  jssdk_->trustHostOrigin(kBundlePageOrigin);
  jssdk_->initSDK();
  registerLightAppHandlers();

  auto path = foundation::StringUtil::getResPath("ExampleApp", "html");
  if (!path) {
    jsTestLog("viewDidLoad: the bundle has no ExampleApp.html");
    return;
  }
  auto text = platform::readWholeText(*path);
  if (!text.ok()) {
    jsTestLog("viewDidLoad: ExampleApp.html not read");
    return;
  }
  // The file's own URL as base lets relative links resolve beside the page, and it gives the
  // document the file origin that the handlers check.
  webView_->loadHTMLString(text.value(), platform::fileUrlOfPath(*path));
}

void JsObjectCViewController::viewWillAppear(bool) {
  foundation::UIAdapterUtil::hideTabBar(*this);
  ui::Screen::setStatusBarHidden(false);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
}

void JsObjectCViewController::didFinishLoad(ui::WebView& view) {
  jsTestLog("didFinishLoad " + view.pageTitle());
}

// Wraps each handler in the same origin check. A refused call is logged and gets no reply, so the
// page's callback for it does not run.
void JsObjectCViewController::registerLightAppHandlers() {
  using Body = std::function<void(JsObjectCViewController&, const platform::Value&, const ui::WebBridge::Reply&)>;
  std::weak_ptr<JsObjectCViewController> weak = sharedAs<JsObjectCViewController>();
  // The handlers hand out colleagues' rows and open chats: only the screen's
  // own bundle page may call them.
  auto guarded = [weak](const std::string& name, Body body) {
    return [weak, name, body = std::move(body)](const ui::WebBridgeCall& call, ui::WebBridge::Reply reply) {
      auto self = weak.lock();
      if (!self) return;
      // Checked on each call and not at registration, because the web view can navigate to another
      // page while the handlers stay registered.
      if (call.origin != kBundlePageOrigin) {
        jsTestLog(name + " refused for " + call.origin);
        return;
      }
      body(*self, call.data, reply);
    };
  };
  bridge_->registerHandler("openContacts", guarded("openContacts", [](auto& self, const auto&, const auto& reply) {
                             self.openContacts(reply);
                           }));
  bridge_->registerHandler("inviteChat", guarded("inviteChat", [](auto& self, const auto& data, const auto& reply) {
                             self.inviteChat(data, reply);
                           }));
  bridge_->registerHandler("openContact", guarded("openContact", [](auto& self, const auto& data, const auto& reply) {
                             self.openContact(data, reply);
                           }));
  bridge_->registerHandler("getUserStatus", guarded("getUserStatus",
                                                    [](auto& self, const auto& data, const auto& reply) {
                                                      self.getUserStatus(data, reply);
                                                    }));
  bridge_->registerHandler("share2vorpelt", guarded("share2vorpelt",
                                                    [](auto& self, const auto& data, const auto& reply) {
                                                      self.share2vorpelt(data, reply);
                                                    }));
}

// One picker is kept and reused, so the type tag and delegate are set again on each call:
// openContacts asks for 3 and inviteChat for 4, and a leftover tag would open the wrong mode. The
// result may be null, which pushScreen ignores.
std::shared_ptr<ui::ViewController> JsObjectCViewController::memberPicker(int typeTag) {
  if (!chooseMember_) chooseMember_ = ui::makeScreen(kChooseMemberScreenName);
  if (auto* host = dynamic_cast<ChooseMemberHost*>(chooseMember_.get())) {
    host->setTypeTag(typeTag);
    host->setChooseMemberDelegate(sharedAs<ChooseMemberDelegate>());
  }
  return chooseMember_;
}

void JsObjectCViewController::pushScreen(std::shared_ptr<ui::ViewController> screen) {
  auto* nav = navigationController();
  if (!nav || !screen) return;
  // The kept picker may still be on the stack from an earlier call.
  for (const auto& shown : nav->viewControllers()) {
    // A navigation stack must not hold the same screen twice, so a screen that is already there is
    // left where it is.
    if (shown == screen) return;
  }
  nav->pushViewController(std::move(screen), true);
}

// The reply goes out at once and says nothing about a choice; the picked records follow later
// through "openContactsHandler".
void JsObjectCViewController::openContacts(const ui::WebBridge::Reply& reply) {
  pushScreen(memberPicker(kOpenContactsTypeTag));
  if (reply) reply(platform::Value("true"));
}

// Without "selectContact" the chat opens directly from the given codes. With it, dataArray_ is
// filled with the employees found plus the user, and the picker opens. For codes "a" and "b" and
// the user "c", all known, it holds a, b, c.
void JsObjectCViewController::inviteChat(const platform::Value& data, const ui::WebBridge::Reply& reply) {
  const auto& dic = data.dictionary();
  const std::vector<std::string> codes = stringsOf(dic["usercodes"]);
  if (!dic["selectContact"].boolValue()) {
    createConventWithUsercodesArr(codes);
    if (reply) reply(platform::Value("直接发其会话"));
    return;
  }
  auto& dao = store::uVarloDAO::getDatabase();
  // Without this the members of an earlier invitation would stay in the list.
  dataArray_.clear();
  for (const auto& code : codes) {
    if (auto emp = dao.getEmpInfoByUsercode(code)) dataArray_.push_back(emp);
  }
  const std::string own = connection::conn::getConn().user_code.get();
  // Case is ignored so that the user is not added twice: with the own code "U01", a page that
  // sends "u01" has already named the user.
  const bool named = std::any_of(codes.begin(), codes.end(),
                                 [&](const std::string& c) { return platform::equalsIgnoringAsciiCase(c, own); });
  if (!named) {
    if (auto me = dao.getEmpInfoByUsercode(own)) dataArray_.push_back(me);
  }
  pushScreen(memberPicker(kInviteChatTypeTag));
}

// The row travels as JSON text inside a string, which the page has to parse itself; an unknown
// code is answered with null.
void JsObjectCViewController::openContact(const platform::Value& data, const ui::WebBridge::Reply& reply) {
  auto row = store::uVarloDAO::getDatabase().searchEmpInfoByUsercode(data.dictionary().stringForKey("usercode"));
  if (!reply) return;
  reply(row ? platform::Value(jsonText(platform::Value(*row))) : platform::Value::null());
}

// Replies with the bare "emp_status" value, not JSON text as openContact does, and with null for
// an unknown code.
void JsObjectCViewController::getUserStatus(const platform::Value& data, const ui::WebBridge::Reply& reply) {
  auto row = store::uVarloDAO::getDatabase().searchEmpInfoByUsercode(data.dictionary().stringForKey("usercode"));
  if (!reply) return;
  reply(row ? (*row)["emp_status"] : platform::Value::null());
}

void JsObjectCViewController::share2vorpelt(const platform::Value& data, const ui::WebBridge::Reply& reply) {
  const auto& dic = data.dictionary();
  jsTestLog("share2vorpelt messagetype " + dic["messagetype"].stringValue());
  if (reply) reply(platform::Value("share"));
}

// The number of employees found counts, not the number of codes: two codes of which one is unknown
// leave one employee and so a single chat. The session screen is fetched once and reused for later
// chats.
bool JsObjectCViewController::createConventWithUsercodesArr(const std::vector<std::string>& codes) {
  if (codes.empty()) return false;
  auto& dao = store::uVarloDAO::getDatabase();
  std::vector<std::shared_ptr<store::Emp>> emps;
  for (const auto& code : codes) {
    if (auto emp = dao.getEmpInfoByUsercode(code)) emps.push_back(emp);
  }
  if (emps.empty()) return false;
  if (!talkSession_) talkSession_ = chat::talkSessionViewController::getTalkSession();
  if (!prepareWebPageChat(*talkSession_, std::move(emps), maxGroupNum_)) return false;
  pushScreen(talkSession_);
  return true;
}

void JsObjectCViewController::showGroupNumExceedAlert() { showWebGroupLimitAlert(maxGroupNum_); }

void JsObjectCViewController::didSelectContacts(const std::string& codes) {
  // Logs only how many codes came, not the codes: "a,b,c" has two commas and counts as 3, while an
  // empty string counts as 0.
  jsTestLog("didSelectContacts " + std::to_string(std::count(codes.begin(), codes.end(), ',') + (codes.empty() ? 0 : 1)));
}

// The bridge goes first, so a picker notification arriving from now on stops at its null check.
// Popping may release the last owner of this screen, so the line after it uses no member.
void JsObjectCViewController::backButtonPressed() {
  bridge_.reset();
  if (jssdk_) {
    jssdk_->clear();
    jssdk_.reset();
  }
  if (auto* nav = navigationController()) nav->popViewController(true);
  platform::UserDefaults::standard()->removeObjectForKey(message::kVideoPathKey);
}

}  // namespace apps

#endif  // NDEBUG
