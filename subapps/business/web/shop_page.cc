#include "subapps/business/web/shop_page.h"

#include "foundation/secrets.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/web_page.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/web/monitor_pages.h"
#include "subapps/business/web/page_signatures.h"
#include "subapps/business/web/web_share.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr char kModuleId[] = "121";
constexpr char kShareCommand[] = "jsShare/";
constexpr char kOpenCommand[] = "jsOpenNewURL/";

std::vector<std::string> splitFields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find("&$", start);
    fields.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return fields;
    start = at + 2;
  }
}

void setThirdPartyBack(const char* value) {
  foundation::UserDefaults::setStringValueWithKey(kThirdPartyBackKey, platform::Value(value));
  foundation::UserDefaults::getUserDefaults()->synchronize();
}

}  // namespace

std::string loggableAddress(const std::string& address) {
  return address.substr(0, address.find_first_of("?#"));
}

// ---- BTAppManager ----

BTAppManager& BTAppManager::shareApp() {
  static BTAppManager manager;
  return manager;
}

int BTAppManager::appIdIndexOf(const std::string& department) {
  auto holds = [&](const char* setting) {
    const std::string marker = settings::buildSetting(setting);
    return !marker.empty() && department.find(marker) != std::string::npos;
  };
  if (holds(kShopBrandMarkerSetting) || holds(kShopBranchMarkerSetting)) return 1;
  if (holds(kShopSecondBrandMarkerSetting)) return 2;
  return 3;
}

void BTAppManager::registerUM() {
  auto& kit = ui::ShareKit::shared();
  kit.setLogEnabled(true);
  kit.setAppKey(settings::buildSetting("shareKitAppKey"));
  // The department chooses the account; it is not logged.
  const int index = appIdIndexOf(UserinfoUtil::getEmpTitle());
  platform::debugLog(index == 1 ? "one" : index == 2 ? "two" : "three");
  kit.setPlatform(ui::SharePlatform::WeChatFavorite, settings::buildSetting(kShopWeChatAppIdSettings[index - 1]),
                  foundation::Secrets::get(kShopWeChatCredentialSecret), settings::buildSetting(kShareRedirectUrlSetting));
}

// ---- KTWMyShopMainViewController ----

KTWMyShopMainViewController::~KTWMyShopMainViewController() {
  if (thumbnail_) thumbnail_->cancel();
  if (webView_) webView_->setDelegate({});
  if (entered_) trackPageLeave(kModuleId);
}

std::string KTWMyShopMainViewController::requestData() const {
  return shopUrl(webBaseSetting(kShopBaseUrlSetting), foundation::Secrets::get(web_secret::kShopSigningKey),
                 UserinfoUtil::getUserCodeWithoutA5(), platform::wallNow());
}

void KTWMyShopMainViewController::registerUserAgent() {
  // Once per run: every embedded page sends the same agent from now on.
  platform::HttpClient& client = ui::webHttpClient();
  std::string agent = client.userAgent();
  if (!agent.ends_with(kUserAgentSuffix)) agent += kUserAgentSuffix;
  client.setUserAgent(agent);
  foundation::UserDefaults::setStringValueWithKey("UserAgent", platform::Value(agent));
}

void KTWMyShopMainViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setThirdPartyBack("NO");
  foundation::UIAdapterUtil::processController(*this);
  setAutomaticallyAdjustsScrollViewInsets(false);
  setTitle("我的小店");
  view()->setBackgroundColor(ui::Color::whiteColor());
  createUI();
  trackPageEnter(kModuleId);
  entered_ = true;
}

void KTWMyShopMainViewController::createUI() {
  url = requestData();
  registerUserAgent();
  const ui::Rect screen = ui::Screen::bounds();
  webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, screen.width(), screen.height() - 64));
  webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
  webView_->setBounces(false);
  webView_->setExceptionHandler([](const std::string& e) { platform::debugLog("异常信息:" + e); });
  view()->addSubview(webView_);
  webView_->loadRequest(url);
}

void KTWMyShopMainViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  view()->setBackgroundColor(ui::Color::whiteColor());
  thirdPartyBack();
}

void KTWMyShopMainViewController::thirdPartyBack() {
  if (foundation::UserDefaults::getStringValueForKey(kThirdPartyBackKey).stringValue() != "YES") return;
  // Handled once: a later appearance keeps the page the user is on.
  setThirdPartyBack("NO");
  if (!webView_) return;
  if (!webView_->superview()) view()->addSubview(webView_);
  webView_->loadRequest(webBaseSetting(kShopBaseUrlSetting) + "?qd=app_ios");
}

bool KTWMyShopMainViewController::shouldStartLoad(ui::WebView&, const std::string& address, ui::WebNavigationType) {
  platform::debugLog("收到消息   = = = = = = = = = = " + loggableAddress(address));
  if (address.rfind(kObjcLink, 0) != 0) return true;
  auto rest = platform::percentDecode(std::string_view(address).substr(sizeof kObjcLink - 1));
  if (!rest.ok()) return false;
  if (rest->rfind(kShareCommand, 0) == 0) {
    const auto fields = splitFields(rest->substr(sizeof kShareCommand - 1));
    if (!isShareing && fields.size() >= 4) {
      isShareing = true;
      jsShare(fields);
    }
    return false;
  }
  if (rest->rfind(kOpenCommand, 0) == 0) {
    const auto fields = splitFields(rest->substr(sizeof kOpenCommand - 1));
    // Only web pages open: a one-field link or another scheme is dropped.
    if (fields.size() < 2 || !isWebAddress(fields.back())) {
      platform::debugLog("我的小店: 链接被拒绝");
      return false;
    }
    auto page = std::make_shared<ThirdPartyViewController>();
    page->naviTitle = fields[0];
    page->naviColor = fields[1];
    page->loadURL = fields.back();
    presentViewController(page, true, [] {});
    return false;
  }
  return true;
}

void KTWMyShopMainViewController::jsShare(const std::vector<std::string>& fields) {
  BTAppManager::shareApp().registerUM();
  const std::vector<ui::SharePlatform> targets{ui::SharePlatform::WeChatSession, ui::SharePlatform::WeChatTimeline};
  ui::ShareKit::shared().setPredefinedPlatforms(targets);
  std::weak_ptr<KTWMyShopMainViewController> weak = sharedAs<KTWMyShopMainViewController>();
  showSharePanel(
      *this, targets,
      [weak, fields](ui::SharePlatform target) {
        if (auto self = weak.lock()) self->runShareWithType(target, fields);
      },
      [weak] {
        if (auto self = weak.lock()) self->isShareing = false;
      });
}

void KTWMyShopMainViewController::runShareWithType(ui::SharePlatform target, const std::vector<std::string>& fields) {
  std::weak_ptr<KTWMyShopMainViewController> weak = sharedAs<KTWMyShopMainViewController>();
  thumbnail_ = fetchShareThumbnail(fields[3], [weak, target, fields](ui::Image thumbnail) {
    auto self = weak.lock();
    if (!self) return;
    ui::ShareWebPage page{fields[0], fields[0], std::move(thumbnail), isWebAddress(fields[2]) ? fields[2] : ""};
    ui::ShareKit::shared().shareWebPage(target, page, self.get(), [weak](const ui::ShareResult& result) {
      platform::debugLog("开始分享");
      if (!result.ok) {
        platform::debugLog("没成功");
        return;
      }
      platform::debugLog("成功了");
      auto shop = weak.lock();
      if (shop && shop->webView_) shop->webView_->callFunction("shareCallback", platform::Array{});
    });
    self->isShareing = false;
  });
}

void KTWMyShopMainViewController::didFailLoad(ui::WebView&, const platform::Status& error) {
  if (error.code() == platform::Status::Code::Cancelled) return;
  if (webView_) webView_->removeFromSuperview();
  auto alert = std::make_shared<ui::AlertController>("", "连接失败,请点击重新连接", ui::AlertControllerStyle::Alert);
  alert->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, true, nullptr});
  std::weak_ptr<KTWMyShopMainViewController> weak = sharedAs<KTWMyShopMainViewController>();
  alert->addAction(ui::AlertAction{"确定", ui::AlertActionStyle::Default, true, [weak](const ui::AlertAction&) {
                                     auto self = weak.lock();
                                     if (!self || !self->webView_) return;
                                     self->view()->addSubview(self->webView_);
                                     self->webView_->reload();
                                   }});
  presentViewController(alert, true);
}

// ---- ThirdPartyViewController ----

void ThirdPartyViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect screen = ui::Screen::bounds();
  header_ = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width(), 64));
  header_->setBackgroundColor(colorWithHexString(naviColor));
  auto title = std::make_shared<ui::Label>(ui::Rect((screen.width() - 300) / 2, 20, 300, 44));
  title->setText(naviTitle);
  title->setTextColor(ui::Color::whiteColor());
  title->setTextAlignment(ui::TextAlignment::Center);
  header_->addSubview(title);
  auto close = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  close->setFrame(ui::Rect(10, 20, 100, 44));
  close->setImage(subAppImage("wdclose"));
  close->setContentEdgeInsets(ui::EdgeInsets{0, -70, 0, 0});
  std::weak_ptr<ThirdPartyViewController> weak = sharedAs<ThirdPartyViewController>();
  close->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->dismissBackView();
  });
  header_->addSubview(close);
  view()->addSubview(header_);
  webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 64, screen.width(), screen.height() - 64));
  webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
  view()->addSubview(webView_);
  webView_->loadRequest(loadURL);
  setThirdPartyBack("YES");
}

void ThirdPartyViewController::dismissBackView() { dismissViewController(true, [] {}); }

}  // namespace business
