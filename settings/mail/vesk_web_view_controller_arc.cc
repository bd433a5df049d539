#include "settings/mail/vesk_web_view_controller_arc.h"

#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/web_page.h"
#include "platform/ui/window.h"
#include "settings/mail/vesk_email_util_arc.h"

namespace settings {

namespace ui = platform::ui;

namespace {

// Fills and submits the login form with the values it is called with; the
// values arrive as JSON arguments of callFunction, never as script text.
constexpr char kFillLogonFunction[] = "__uvarloFillLogonForm";
constexpr char kDefineFillLogon[] =
    "window.__uvarloFillLogonForm = function (name, password) {"
    "  delete window.__uvarloFillLogonForm;"
    "  var form = document.getElementsByName('logonForm')[0];"
    "  var user = document.getElementById('username');"
    "  var pass = document.getElementById('password');"
    "  if (!form || !user || !pass) return '';"
    "  user.value = name;"
    "  pass.value = password;"
    "  var temp = document.getElementsByName('logonForm')[0]; if (temp) { temp.submit(); }"
    "  return 'submitted';"
    "};";
constexpr char kHasLogonForm[] =
    "document.getElementsByName('logonForm').length > 0 && document.getElementById('username') !== null && "
    "document.getElementById('password') !== null";

}  // namespace

VESKWebViewControllerArc::~VESKWebViewControllerArc() { tearDownPage(); }

platform::Status VESKWebViewControllerArc::setOpenArguments(const platform::Dictionary& arguments) {
  urlStr_ = arguments.stringForKey("urlStr");
  return platform::Status::ok();
}

void VESKWebViewControllerArc::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  if (urlStr_.empty()) urlStr_ = webMailAddress();
  const double width = ui::Screen::bounds().size.width;
  const double height = ui::Screen::bounds().size.height - 64;
  webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, width, height));
  webView_->setScalesPageToFit(true);
  webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
  view()->addSubview(webView_);
  tipLabel_ = apps::openWebViewController::getTipsLabel();
  view()->addSubview(tipLabel_);
  if (urlStr_.empty()) {
    // No web-mail server is configured.
    tipLabel_->setText(kLoadFailedTip);
    return;
  }
  webView_->loadRequest(urlStr_);
}

bool VESKWebViewControllerArc::shouldStartLoad(ui::WebView&, const std::string& url, ui::WebNavigationType type) {
  // The mail pages' addresses carry the session: only the kind is logged.
  foundation::LogUtil::debug("VESKWebViewControllerArc::shouldStartLoad navigationType is " +
                             std::to_string(static_cast<int>(type)));
  if (type != ui::WebNavigationType::LinkClicked) return true;
  auto next = std::make_shared<VESKWebViewControllerArc>();
  next->setUrlStr(url);
  if (auto* nav = navigationController()) nav->pushViewController(std::move(next), true);
  return false;
}

void VESKWebViewControllerArc::didStartLoad(ui::WebView& view) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(true);
  view.setHidden(true);
  tipLabel_->setHidden(false);
  startMailTitleCheck(titleCheck_, *this, webView_, tipLabel_);
}

void VESKWebViewControllerArc::didFinishLoad(ui::WebView& view) {
  titleCheck_.stop();
  setTitle(view.pageTitle());
  showMailLoadedPage(view, *tipLabel_);
  fillLoginForm(view);
}

void VESKWebViewControllerArc::fillLoginForm(ui::WebView& view) {
  if (loginSubmitted_) return;
  const std::string origin = webMailOrigin();
  if (origin == "null" || view.documentOrigin() != origin) return;
  if (view.evaluateJavaScript(kHasLogonForm) != "true") return;
  const std::string account = VESKUserDefaults::getVESKEmailAccount();
  const std::string password = VESKUserDefaults::getVESKEmailPassword();
  if (account.empty() || password.empty()) {
    foundation::LogUtil::debug("VESKWebViewControllerArc: no mail account is stored, the login form is left empty");
    return;
  }
  loginSubmitted_ = true;
  view.evaluateJavaScript(kDefineFillLogon);
  const std::string str = view.callFunction(kFillLogonFunction, platform::Array{platform::Value(account),
                                                                                  platform::Value(password)});
  foundation::LogUtil::debug("VESKWebViewControllerArc::fillLoginForm str is " + str);
}

void VESKWebViewControllerArc::didFailLoad(ui::WebView&, const platform::Status& error) {
  titleCheck_.stop();
  foundation::LogUtil::debug("VESKWebViewControllerArc::didFailLoad error is " +
                             std::to_string(static_cast<int>(error.code())));
  tipLabel_->setText(kLoadFailedTip);
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
}

void VESKWebViewControllerArc::tearDownPage() {
  if (tornDown_) return;
  tornDown_ = true;
  titleCheck_.stop();
  if (webView_) {
    webView_->stop();
    webView_->setDelegate({});
  }
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
}

void VESKWebViewControllerArc::didMoveToParentViewController(ui::ViewController* parent) {
  if (parent) return;
  tearDownPage();
  const ConversationTabTop lookup = conversationTabTop();
  ui::ViewController* top = lookup ? lookup() : nullptr;
  if (top && std::string_view(top->className()) == kAppMsgListClassName) {
    VESKEmailUtilArc::getEmailUtil().getNewMailCountAsync();
  }
}

}  // namespace settings
