#include "apps/web/jssdk_object.h"

#include "apps/web/open_ctx_util.h"
#include "apps/web/web_app_origins.h"
#include "apps/web/web_view_orientation.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "foundation/file_query.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/text_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "chat/pictures/video_util.h"
#include "platform/application.h"
#include "platform/json.h"
#include "platform/queue.h"
#include "platform/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/web_bridge.h"
#include "platform/ui/web_view.h"
#include "platform/url.h"
#include "store/uvarlo_dao.h"

namespace apps {

namespace ui = platform::ui;
using platform::Value;

namespace {

void jssdkLog(const std::string& line) { foundation::LogUtil::debug("JSSDKObject " + line); }

// An integer argument given as a number or as decimal text; `fallback` for
// anything else.
int jssdkIntArg(const Value& v, int fallback) {
  if (v.isNumber()) return v.intValue();
  if (v.isString() && !v.string().empty()) return platform::intValueOf(v.string());
  return fallback;
}

std::string jssdkTextArg(const Value& v) {
  if (v.isString()) return v.string();
  if (v.isNumber()) return v.description();
  return "";
}

// A page's "message": objects and lists as their JSON text, anything else as
// its text form; none when absent or null.
std::optional<std::string> jssdkMessageText(const Value& v) {
  if (v.isAbsent() || v.isNull()) return std::nullopt;
  if (v.isDictionary() || v.isArray()) {
    auto text = platform::writeJson(v);
    return text.ok() ? text.value() : std::string();
  }
  return jssdkTextArg(v);
}

std::vector<std::string> jssdkSplitCodes(const std::string& codes) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from <= codes.size()) {
    std::size_t end = codes.find('#', from);
    if (end == std::string::npos) end = codes.size();
    if (end > from) out.push_back(codes.substr(from, end - from));
    from = end + 1;
  }
  return out;
}

}  // namespace

std::string openConvFailureText(int result) {
  switch (result) {
    case kOpenCtxCreateFailed:
      return "创建群组失败";
    case kOpenCtxTimedOut:
      return "创建群组超时";
    case kOpenCtxNotLoggedIn:
      return "用户未登录";
    case kOpenCtxNoColleague:
      return "没有找到用户";
    default:
      return "";
  }
}

const std::vector<std::string>& JSSDKObject::handlerNames() {
  static const std::vector<std::string> names{
      "scanQRCode",  "selectContacts", "createConv",    "changeDirection", "startRecord",  "stopRecord",
      "playVoice",   "pauseVoice",     "stopVoice",     "uploadVoice",     "downloadVoice", "chooseImage",
      "uploadImage", "downloadImage",  "previewImage",  "startVideo",      "playVideo",    "currentLocation",
      "openLocation", "getUserInfo",   "getFileAssistant", "phone_model",  "getOAToken",   "setRealTitle"};
  return names;
}

JSSDKObject::JSSDKObject() = default;

// The helpers hold their delegates weakly: this object's expire with it.
JSSDKObject::~JSSDKObject() = default;

void JSSDKObject::setBridge(std::shared_ptr<ui::WebBridge> bridge, std::weak_ptr<ui::WebView> view) {
  bridge_ = std::move(bridge);
  view_ = std::move(view);
}

void JSSDKObject::setCurVC(std::weak_ptr<ui::ViewController> host) { curVC_ = std::move(host); }

void JSSDKObject::clear() {
  const JSSDKObject* self = this;
  auto picture = message::PictureUtil::getUtil();
  if (picture->delegate.lock().get() == static_cast<const message::PictureUtilDelegate*>(self)) {
    picture->delegate.reset();
  }
  auto record = message::RecordUtil::getUtil();
  if (record->delegate().get() == static_cast<const message::RecordUtilDelegate*>(self)) record->setDelegate({});
  CurrentLocation::getUtil().clearDelegate(this);
  bridge_.reset();
  view_.reset();
  curVC_.reset();
}

void JSSDKObject::initSDK() {
  if (!bridge_) {
    jssdkLog("initSDK without a bridge");
    return;
  }
  registerAll();
  message::RecordUtil::getUtil()->setDelegate(weak_from_this());
  CurrentLocation::getUtil().setDelegate(weak_from_this());
}

void JSSDKObject::callPage(const std::string& name, const Value& data) {
  auto view = view_.lock();
  if (!bridge_ || !view) return;
  if (!originAllowed(view->documentOrigin(), "page call " + name)) return;
  bridge_->callHandler(name, data, [](const Value&) {});
}

bool JSSDKObject::originAllowed(const std::string& origin, const std::string& what) const {
  if (!hostOrigin_.empty() && origin == hostOrigin_) return true;
  return checkWebAppOrigin(origin, what);
}

void JSSDKObject::push(std::shared_ptr<ui::ViewController> screen) {
  auto host = curVC_.lock();
  auto* nav = host ? host->navigationController() : nullptr;
  if (!nav || !screen) {
    jssdkLog("no navigation stack to push on");
    return;
  }
  nav->pushViewController(std::move(screen), true);
}

void JSSDKObject::setTitleOnMain(std::string title) {
  std::weak_ptr<ui::ViewController> host = curVC_;
  platform::mainQueue().async([host, title = std::move(title)] {
    if (auto h = host.lock()) h->setTitle(title);
  });
}

void JSSDKObject::registerAll() {
  using Reply = ui::WebBridge::Reply;
  using Body = void (*)(JSSDKObject&, const Value&, const Reply&);
  const std::vector<std::pair<const char*, Body>> table{
      {"scanQRCode",
       [](JSSDKObject& s, const Value& d, const Reply& reply) {
         auto scanner = ui::makeScreen(kScannerScreenName);
         if (auto* host = dynamic_cast<ScannerHost*>(scanner.get())) {
           host->setProcessType(jssdkIntArg(d["scan_type"], 0));
           host->setScannerDelegate(s.weak_from_this());
         }
         s.push(scanner);
         if (reply) reply(Value("scanQRCode"));
       }},
      {"selectContacts",
       [](JSSDKObject& s, const Value& d, const Reply&) {
         auto picker = ui::makeScreen(kChooseMemberScreenName);
         if (auto* host = dynamic_cast<ChooseMemberHost*>(picker.get())) {
           host->setTypeTag(kChooseMemberTypeWebApp);
           host->setIsSingleSelect(jssdkIntArg(d["select_contacts_type"], 0) == 0);
           host->setChooseMemberDelegate(s.weak_from_this());
         }
         foundation::UIAdapterUtil::presentVC(std::make_shared<ui::NavigationController>(picker));
       }},
      {"createConv",
       [](JSSDKObject& s, const Value& d, const Reply&) {
         foundation::UserTipsUtil::showLoadingView(foundation::StringUtil::getLocalizableString("please_wait"));
         std::weak_ptr<JSSDKObject> weak = s.weak_from_this();
         const platform::Dictionary data = d.isDictionary() ? d.dictionary() : platform::Dictionary{};
         platform::Timer::schedule(0.05, false, [weak, data](platform::Timer&) {
           if (auto self = weak.lock()) {
             self->createConvsationWithData(data);
           } else {
             foundation::UserTipsUtil::hideLoadingView();
           }
         });
       }},
      {"changeDirection",
       [](JSSDKObject& s, const Value& d, const Reply&) {
         if (auto host = s.curVC_.lock()) changeWebViewOrientation(*host, jssdkIntArg(d["direction"], 1));
       }},
      {"startRecord", [](JSSDKObject&, const Value&, const Reply&) { message::RecordUtil::getUtil()->startRecord(); }},
      {"stopRecord", [](JSSDKObject&, const Value&, const Reply&) { message::RecordUtil::getUtil()->stopRecord(); }},
      {"playVoice", [](JSSDKObject&, const Value&, const Reply&) { message::RecordUtil::getUtil()->playVoice(); }},
      {"pauseVoice", [](JSSDKObject&, const Value&, const Reply&) { message::RecordUtil::getUtil()->pauseVoice(); }},
      {"stopVoice", [](JSSDKObject&, const Value&, const Reply&) { message::RecordUtil::getUtil()->stopVoice(); }},
      {"uploadVoice",
       [](JSSDKObject&, const Value&, const Reply&) { message::RecordUtil::getUtil()->uploadVoice(); }},
      {"downloadVoice",
       [](JSSDKObject&, const Value&, const Reply&) { message::RecordUtil::getUtil()->downloadVoice(); }},
      {"chooseImage",
       [](JSSDKObject& s, const Value& d, const Reply&) {
         auto picture = message::PictureUtil::getUtil();
         picture->delegate = s.weak_from_this();
         switch (jssdkIntArg(d["chooseImageType"], -1)) {
           case 0:
             picture->getCameraPicture();
             break;
           case 1:
             picture->selectExistingPicture();
             break;
           default:
             picture->presentSheet(s.curVC_.lock().get());
             break;
         }
       }},
      {"uploadImage", [](JSSDKObject&, const Value&, const Reply&) { message::PictureUtil::getUtil()->uploadImage(); }},
      {"downloadImage",
       [](JSSDKObject&, const Value&, const Reply&) {
         message::PictureUtil::getUtil()->downloadImage(std::nullopt);
       }},
      {"previewImage",
       [](JSSDKObject& s, const Value& d, const Reply&) {
         const std::string current = jssdkTextArg(d["current"]);
         std::vector<std::string> urls;
         for (const auto& u : d["urls"].array()) {
           if (u.isString() && !u.string().empty()) urls.push_back(u.string());
         }
         if (urls.empty() && !current.empty()) urls.push_back(current);
         if (urls.empty()) return;
         s.push(message::PictureUtil::getUtil()->previewImages(urls, current));
       }},
      {"startVideo", [](JSSDKObject&, const Value&, const Reply&) { message::VideoUtil::getUtil()->startVideo(); }},
      {"playVideo",
       [](JSSDKObject&, const Value&, const Reply&) {
         if (message::VideoUtil::savedVideoPath().empty()) {
           auto alert = std::make_shared<ui::AlertView>(std::string(), "请先拍摄视频",
                                                        std::weak_ptr<ui::AlertViewDelegate>(), std::string("确认"),
                                                        std::vector<std::string>{});
           alert->show();
           return;
         }
         message::VideoUtil::getUtil()->playVideo();
       }},
      {"currentLocation",
       [](JSSDKObject& s, const Value&, const Reply&) {
         CurrentLocation::getUtil().setDelegate(s.weak_from_this());
         CurrentLocation::getUtil().getUSerLocation();
       }},
      {"openLocation",
       [](JSSDKObject& s, const Value&, const Reply&) { s.push(ui::makeScreen("openLocationoViewController")); }},
      {"getUserInfo",
       [](JSSDKObject& s, const Value& d, const Reply&) {
         const std::string code = jssdkTextArg(d["usercode"]);
         auto row = code.empty() ? std::nullopt : store::uVarloDAO::getDatabase().searchEmpInfoByUsercode(code);
         const std::string empId = row ? (*row)["emp_id"].description() : "";
         if (empId.empty() || platform::intValueOf(empId) <= 0) {
           jssdkLog("getUserInfo: no employee with that code");
           return;
         }
         const bool own = empId == connection::conn::getConn().userId.get();
         auto screen = ui::makeScreen(own ? kOwnProfileScreenName : kPersonCardScreenName);
         if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
           if (!receiver->setOpenArguments(platform::Dictionary{{"empId", empId}}).isOk()) return;
         }
         s.push(screen);
       }},
      {"getFileAssistant",
       [](JSSDKObject& s, const Value&, const Reply&) { s.push(ui::makeScreen(kFileAssistantScreenName)); }},
      {"phone_model",
       [](JSSDKObject& s, const Value&, const Reply&) {
         auto id = platform::Application::shared().identifierForVendor();
         s.callPage("phone_modelHandler", Value(id.ok() ? id.value() : std::string()));
       }},
      {"getOAToken",
       [](JSSDKObject& s, const Value&, const Reply&) {
         s.callPage("getOATokenHandler", Value(foundation::UserDefaults::getLoginToken()));
       }},
      {"setRealTitle",
       [](JSSDKObject& s, const Value& d, const Reply&) {
         if (auto host = s.curVC_.lock()) host->setTitle(jssdkTextArg(d["realTitle"]));
       }},
  };
  std::weak_ptr<JSSDKObject> weak = weak_from_this();
  for (const auto& [name, body] : table) {
    bridge_->registerHandler(name, [weak, name = std::string(name), body](const ui::WebBridgeCall& call, Reply reply) {
      auto self = weak.lock();
      if (!self) return;
      if (!self->originAllowed(call.origin, "bridge call " + name)) return;
      body(*self, call.data, reply);
    });
  }
}

void JSSDKObject::createConvsationWithData(const platform::Dictionary& data) {
  const auto codes = jssdkSplitCodes(jssdkTextArg(data["userCodes"]));
  if (codes.empty()) {
    foundation::UserTipsUtil::hideLoadingView();
    return;
  }
  std::weak_ptr<JSSDKObject> weak = weak_from_this();
  const auto message = jssdkMessageText(data["message"]);
  OpenCtxUtil::getUtil().createAndOpenConvWithEmpCodes(
      codes, jssdkTextArg(data["convTitle"]),
      [weak, message](int result, std::shared_ptr<chat::talkSessionViewController> chat) {
        foundation::UserTipsUtil::hideLoadingView();
        if (result != kOpenCtxOk || !chat) {
          foundation::UserTipsUtil::showAlert(openConvFailureText(result));
          return;
        }
        OpenCtxUtil::finishOpenedConv(*chat, message ? &*message : nullptr);
        if (auto self = weak.lock()) self->push(chat);
      });
}

// ---- Callbacks ----

void JSSDKObject::didSelectContacts(const std::string& empCodes) { callPage("selectContactsHandler", Value(empCodes)); }

void JSSDKObject::barcodeFound(ui::ViewController&, const std::string& text) {
  callPage("scanQRCodeHandler", Value(text));
}

void JSSDKObject::willStartRecord() { setTitleOnMain("开始录音..."); }
void JSSDKObject::recordTime(int seconds) { setTitleOnMain("录音持续时间:" + std::to_string(seconds)); }
void JSSDKObject::willStopRecord() { setTitleOnMain("停止录音"); }
void JSSDKObject::willPlayVoice() { setTitleOnMain("播放录音..."); }
void JSSDKObject::willPauseVoice() { setTitleOnMain("暂停播放录音"); }
void JSSDKObject::willStopVoice() { setTitleOnMain("停止播放录音"); }

void JSSDKObject::uploadFinished(const std::vector<std::shared_ptr<files::UploadFileObject>>& objects) {
  std::optional<std::string> token;
  for (const auto& object : objects) {
    if (!object) continue;
    if (auto t = object->getFileToken(); t && !t->empty()) token = t;
  }
  if (!token) {
    // No item brought a token: there is no address to give.
    callPage("uploadVoiceHandler", Value("0"));
    return;
  }
  callPage("uploadVoiceHandler",
           Value(foundation::ServerConfig::shareServerConfig().getFileDownloadUrl() + "?token=" +
                 platform::percentEscape(*token, platform::PercentSet::Component) + "&" +
                 foundation::StringUtil::getResumeDownloadAddStr()));
}

void JSSDKObject::didSelectPicture(const std::vector<message::PictureItem>& imageArray) {
  if (imageArray.empty()) return;
  callPage("chooseImageHandler", Value(std::to_string(imageArray.size())));
}

void JSSDKObject::didUploadPictureFinish(const std::vector<std::string>& addresses) {
  if (!addresses.empty()) {
    platform::Array list;
    for (const auto& a : addresses) list.push_back(Value(a));
    callPage("uploadImageHandler", Value(std::move(list)));
    return;
  }
  if (foundation::UserDefaults::getStringValueForKey("errorMessage").stringValue() == "用户名或密码错误") {
    foundation::UserTipsUtil::showAlert(foundation::StringUtil::getLocalizableString("web_app_password_wrong"));
    return;
  }
  if (!foundation::UserTipsUtil::checkNetworkAndUserstatus()) return;
  callPage("uploadImageHandler", Value("0"));
}

void JSSDKObject::didGetCurrentLocation(const std::string& reply) {
  const std::string trimmed = foundation::StringUtil::trimString(reply);
  callPage("currentLocationHandler", Value(trimmed.empty() || trimmed == "null" ? std::string("0") : reply));
}

}  // namespace apps
