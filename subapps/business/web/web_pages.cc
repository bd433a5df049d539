#include "subapps/business/web/web_pages.h"

#include <map>

#include "foundation/secrets.h"
#include "foundation/user_defaults.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/runloop.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/web_page.h"
#include "platform/ui/window.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/web/page_signatures.h"
#include "subapps/business/web/web_share.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr ui::Color kStrip = ui::Color::rgba(0, 0.54, 0.91);
constexpr double kStripHeight = 20;

std::string base(const char* setting) {
  std::string b = settings::buildSetting(setting);
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

}  // namespace

using Token = WebPageFamily::Token;

const WebPageFamily KTWWeekReportViewController::kFamily{
    kClassName, "126", kWeekReportBaseUrlSetting, true, kStrip, Token::None, false, {}, false, true};
const WebPageFamily KTWCostControlViewController::kFamily{
    kClassName, "137", kCostControlBaseUrlSetting, false, kStrip, Token::EmployeeCard, false, {}, false, false};
const WebPageFamily KTWQualityAssessmentMainViewController::kFamily{
    kClassName, "123", kWebPlatformBaseUrlSetting, true, kStrip, Token::EnciphersShort,
    true,       web_secret::kQualityPageKey, false, false, true};
const WebPageFamily KTWVocherMainViewController::kFamily{kClassName,
                                                         "129",
                                                         kWebPlatformBaseUrlSetting,
                                                         true,
                                                         ui::Color::rgba(0.01, 0.55, 0.90),
                                                         Token::AsStored,
                                                         true,
                                                         web_secret::kVoucherPageKey,
                                                         true,
                                                         false};
const WebPageFamily KTWPersonalReportMainViewController::kFamily{
    kClassName, "117", kBusinessServerBaseUrlSetting, true, kStrip, Token::AsStored,
    true,       web_secret::kPersonalReportPageKey, false, false};
const WebPageFamily KTWJiraMainViewController::kFamily{
    kClassName, "130", kWebPlatformBaseUrlSetting, false, kStrip, Token::EmployeeCard, false, {}, false, false};

std::string KTWWeekReportViewController::pageAddress() const {
  return base(family_.baseSetting) + "/manager/index.html?account=" + UserinfoUtil::getUserAccount();
}
std::string KTWCostControlViewController::pageAddress() const { return base(family_.baseSetting) + "/app/index.html"; }
std::string KTWQualityAssessmentMainViewController::pageAddress() const {
  return base(family_.baseSetting) + "/qe-h5/index.html#!/home/evaluation";
}
std::string KTWVocherMainViewController::pageAddress() const {
  return base(family_.baseSetting) + "/nh-spide-h5/#/home/contentList";
}
std::string KTWPersonalReportMainViewController::pageAddress() const {
  return base(family_.baseSetting) + "/zelt-pr-h5/#!/XHeader?appkey=" +
         settings::buildSetting(kPersonalReportAppKeySetting);
}
std::string KTWJiraMainViewController::pageAddress() const { return base(family_.baseSetting) + "/jiraexpand/"; }

std::vector<const char*> webModulePageClassNames() {
  return {KTWWeekReportViewController::kClassName,         KTWCostControlViewController::kClassName,
          KTWQualityAssessmentMainViewController::kClassName, KTWVocherMainViewController::kClassName,
          KTWPersonalReportMainViewController::kClassName,  KTWJiraMainViewController::kClassName};
}

std::shared_ptr<KTWWebModulePage> makeWebModulePage(std::string_view name) {
  if (name == KTWWeekReportViewController::kClassName) return std::make_shared<KTWWeekReportViewController>();
  if (name == KTWCostControlViewController::kClassName) return std::make_shared<KTWCostControlViewController>();
  if (name == KTWQualityAssessmentMainViewController::kClassName) {
    return std::make_shared<KTWQualityAssessmentMainViewController>();
  }
  if (name == KTWVocherMainViewController::kClassName) return std::make_shared<KTWVocherMainViewController>();
  if (name == KTWPersonalReportMainViewController::kClassName) {
    return std::make_shared<KTWPersonalReportMainViewController>();
  }
  if (name == KTWJiraMainViewController::kClassName) return std::make_shared<KTWJiraMainViewController>();
  return nullptr;
}

KTWWebModulePage::KTWWebModulePage(const WebPageFamily& family) : family_(family) {}

KTWWebModulePage::~KTWWebModulePage() {
  if (entered_) trackPageLeave(family_.moduleId);
}

std::string KTWWebModulePage::pageAddress() const { return ""; }

std::string KTWWebModulePage::bridgeOrigin() const { return ui::webOrigin(pageAddress()); }

std::string KTWWebModulePage::pageKey() const {
  return family_.keySecret.empty() ? std::string() : foundation::Secrets::get(family_.keySecret);
}

std::string KTWWebModulePage::employeeCard() {
  platform::Dictionary card{{"empID ", platform::Value(UserinfoUtil::getUserCodeWithoutA5())},
                            {"empPhone ", platform::Value(UserinfoUtil::getEmpMobile())},
                            {"empJob ", platform::Value(UserinfoUtil::getEmpTitle())},
                            {"empEmail ", platform::Value(UserinfoUtil::getEmpMail())}};
  auto json = platform::writeJson(platform::Value(std::move(card)), platform::JsonWriteOptions{platform::JsonStyle::Pretty});
  return json.ok() ? *json : "";
}

std::string KTWWebModulePage::tokenAnswer() const {
  switch (family_.token) {
    case Token::EmployeeCard:
      return employeeCard();
    case Token::EnciphersShort: {
      const std::string token = UserinfoUtil::getVESKToken();
      return token.size() > 11 ? token : pageCipher(token, pageKey());
    }
    case Token::AsStored:
      return UserinfoUtil::getVESKToken();
    case Token::None:
      break;
  }
  return "";
}

std::string KTWWebModulePage::encryptAnswer(const std::string& text) const { return pageCipher(text, pageKey()); }

std::string KTWWebModulePage::signAnswer(const std::string& text) const {
  return bridgeSignature(text, pageKey(), family_.upperCaseSign);
}

void KTWWebModulePage::viewDidLoad() {
  ViewController::viewDidLoad();
  if (auto* nav = navigationController()) {
    swipeBackBefore_ = nav->interactivePopGestureRecognizer().isEnabled();
    nav->interactivePopGestureRecognizer().setEnabled(false);
    if (hidesBarOnLoad()) nav->setNavigationBarHidden(true, false);
  }
  view()->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect screen = ui::Screen::bounds();
  double top = 0;
  const bool strip = showsStrip();
  if (strip) {
    shadeLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, screen.width(), kStripHeight));
    shadeLabel_->setBackgroundColor(family_.stripColor);
    view()->addSubview(shadeLabel_);
    top = kStripHeight;
  }
  addWebView(ui::Rect(0, top, screen.width(), screen.height() - top));
  if (strip) webView_->setBounces(false);
  installBridge();
  webView_->loadRequest(pageAddress());
  if (!family_.overlayWhileLoading) addActivity();
  if (family_.moduleId) {
    trackPageEnter(family_.moduleId);
    entered_ = true;
  }
}

void KTWWebModulePage::installBridge() {
  std::weak_ptr<KTWWebModulePage> weak = sharedAs<KTWWebModulePage>();
  std::map<std::string, ui::WebView::NativeMethod> methods;
  using Args = std::vector<std::string>;
  methods["turnBack"] = [weak](const Args&) -> std::optional<std::string> {
    platform::dispatchAsyncMain([weak] {
      if (auto self = weak.lock()) self->turnBack();
    });
    return std::nullopt;
  };
  if (family_.token != Token::None) {
    methods["getToken"] = [weak](const Args& args) -> std::optional<std::string> {
      auto self = weak.lock();
      if (!self) return std::nullopt;
      const std::string value = self->tokenAnswer();
      if (!args.empty()) self->answer(args.front(), value);
      return std::nullopt;
    };
  }
  if (family_.cipherAndSign) {
    methods["encrypt"] = [weak](const Args& args) -> std::optional<std::string> {
      auto self = weak.lock();
      if (!self) return std::nullopt;
      const std::string value = self->encryptAnswer(args.empty() ? "" : args.front());
      if (args.size() >= 2) self->answer(args.back(), value);
      return std::nullopt;
    };
    methods["getSign"] = [weak](const Args& args) -> std::optional<std::string> {
      auto self = weak.lock();
      if (!self) return std::nullopt;
      const std::string value = self->signAnswer(args.empty() ? "" : args.front());
      if (args.size() >= 2) self->answer(args.back(), value);
      return std::nullopt;
    };
  }
  webView_->addNativeObject("Report", std::move(methods), {bridgeOrigin()});
  webView_->setExceptionHandler([](const std::string& e) { platform::debugLog("异常信息:" + e); });
}

void KTWWebModulePage::answer(const std::string& name, const std::string& value) {
  if (webView_) webView_->callFunction(name, platform::Array{platform::Value(""), platform::Value(value)});
}

void KTWWebModulePage::turnBack() {
  if (auto* nav = navigationController()) nav->popToRootViewController(true);
}

void KTWWebModulePage::restoreSwipeBack() {
  if (!swipeBackBefore_) return;
  if (auto* nav = navigationController()) nav->interactivePopGestureRecognizer().setEnabled(*swipeBackBefore_);
}

void KTWWebModulePage::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto* nav = navigationController()) {
    nav->interactivePopGestureRecognizer().setEnabled(false);
    nav->setNavigationBarHidden(true, animated);
  }
}

void KTWWebModulePage::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (auto* nav = navigationController()) {
    if (!family_.barHiddenLeavingRoot || nav->viewControllers().size() >= 2) nav->setNavigationBarHidden(false, animated);
  }
  restoreSwipeBack();
  if (entered_) {
    trackPageLeave(family_.moduleId);
    entered_ = false;
  }
}

void KTWWebModulePage::didStartLoad(ui::WebView& web) {
  LoadingWebPage::didStartLoad(web);
  if (family_.overlayWhileLoading) showMessag("加载中...", view().get());
}

void KTWWebModulePage::didFinishLoad(ui::WebView& web) {
  LoadingWebPage::didFinishLoad(web);
  if (family_.overlayWhileLoading) {
    if (auto* overlay = ui::ProgressOverlay::forView(*view())) overlay->hideAnimated(true);
  }
}

void KTWWebModulePage::didFailLoad(ui::WebView&, const platform::Status& error) {
  didFinishLoad(*webView_);
  platform::debugLog(std::string(family_.upperCaseSign ? "加载出错 " : "加载出错") + error.toString());
}

}  // namespace business
