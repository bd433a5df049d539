#include "settings/mail/email_view_controller.h"

#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "settings/mail/email_for_file_view_controller.h"

namespace settings {

namespace ui = platform::ui;

EmailViewController::~EmailViewController() {
  titleCheck_.stop();
  if (webView_) {
    webView_->setDelegate({});
    if (webView_->isLoading()) {
      webView_->stop();
      platform::Application::shared().setNetworkActivityIndicatorVisible(false);
    }
  }
}

platform::Status EmailViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string url = arguments.stringForKey("urlstr");
  if (url.empty()) return platform::Status::invalidArgument("urlstr names the mail page");
  urlstr_ = url;
  return platform::Status::ok();
}

void EmailViewController::viewDidLoad() {
  setTitle(foundation::StringUtil::getLocalizableString("me_email"));
  isFirstLoad_ = true;
  foundation::UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(ui::Color::rgb255(235, 240, 244));
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = std::dynamic_pointer_cast<EmailViewController>(weak.lock())) self->goBack();
  });

  const double width = ui::Screen::bounds().size.width;
  const double height = ui::Screen::bounds().size.height - ui::Screen::statusBarHeight() - 44;
  webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, width, height));
  webView_->setScalesPageToFit(true);
  webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
  view()->addSubview(webView_);
  tipLabel_ = apps::openWebViewController::getTipsLabel();
  view()->addSubview(tipLabel_);
  // Escapes only what cannot stand in an address: a signed address keeps
  // its own escapes.
  webView_->loadRequest(platform::percentEscape(urlstr_, platform::PercentSet::LegacyUrlKeepEscapes));
}

void EmailViewController::didReceiveMemoryWarning() { goBack(); }

void EmailViewController::goBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

bool EmailViewController::shouldStartLoad(ui::WebView&, const std::string& url, ui::WebNavigationType type) {
  curUrlStr_ = url;
  navigationType_ = type;
  const bool attachment = url.find(kAttachmentMark) != std::string::npos;
  foundation::LogUtil::debug(std::string("EmailViewController::shouldStartLoad navigation type ") +
                             std::to_string(static_cast<int>(type)) + (attachment ? ", an attachment" : ""));
  if (!attachment) return true;
  auto screen = std::make_shared<EmailForFileViewController>();
  screen->setUrlstr(url);
  if (auto* nav = navigationController()) nav->pushViewController(std::move(screen), true);
  return false;
}

void EmailViewController::didStartLoad(ui::WebView& view) {
  showMailLoadStartTip(view, *tipLabel_, isFirstLoad_, navigationType_, true);
  startMailTitleCheck(titleCheck_, *this, webView_, tipLabel_);
}

void EmailViewController::didFinishLoad(ui::WebView& view) {
  titleCheck_.finish();
  isFirstLoad_ = false;
  showMailLoadedPage(view, *tipLabel_);
}

void EmailViewController::didFailLoad(ui::WebView&, const platform::Status&) {
  titleCheck_.stop();
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
}

}  // namespace settings
