// VESKWebViewControllerArc: this build's web mail. Opened with an address
// ("urlStr"; by default the web-mail address, webMailAddress()). When the
// web-mail server's login page has loaded (a document of the web-mail
// origin holding the form "logonForm"), the screen fills #username with the
// stored mail account's name and #password with its password and submits
// the form — once per screen, so a login page shown again after a refusal
// is left to the user; the values reach the page as JSON arguments, never
// as script text, and are never logged. Without a stored account nothing is
// filled. A followed link opens one more screen of this kind. Leaving over
// the app message list asks the mail poll for a fresh count. Main thread.
#pragma once

#include <memory>
#include <string>

#include "apps/web/open_web_view_controller.h"
#include "platform/status.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "settings/mail/web_mail_screens.h"

namespace settings {

class VESKWebViewControllerArc : public platform::ui::ViewController,
                                 public platform::ui::WebViewDelegate,
                                 public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "VESKWebViewControllerArc";
  static constexpr char kLoadFailedTip[] = "加载失败";
  // The screen the mail reminder is opened from.
  static constexpr char kAppMsgListClassName[] = "VESKAppMsgListViewController";
  const char* className() const override { return kClassName; }
  ~VESKWebViewControllerArc() override;

  // {"urlStr": an address}; without it the screen opens the web mail.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  void setUrlStr(std::string url) { urlStr_ = std::move(url); }
  const std::string& urlStr() const { return urlStr_; }
  // Whether this screen has already filled and submitted a login form.
  bool loginSubmitted() const { return loginSubmitted_; }

  void viewDidLoad() override;
  void didMoveToParentViewController(platform::ui::ViewController* parent) override;

  bool shouldStartLoad(platform::ui::WebView& view, const std::string& url,
                       platform::ui::WebNavigationType type) override;
  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

  platform::ui::WebView* webView() const { return webView_.get(); }
  platform::ui::Label* tipLabel() const { return tipLabel_.get(); }
  const apps::TitleCheck& titleCheck() const { return titleCheck_; }

 private:
  void fillLoginForm(platform::ui::WebView& view);
  void tearDownPage();

  std::string urlStr_;
  bool loginSubmitted_ = false;
  bool tornDown_ = false;
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  apps::TitleCheck titleCheck_;
};

}  // namespace settings
