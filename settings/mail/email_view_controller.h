// EmailViewController: the mail page of the client builds' me tabs, opened
// with a mail-page address its caller signed ("urlstr"). A link whose
// address holds "fileName=" opens the attachment screen over it and leaves
// the page where it was; every other navigation loads here. The title is
// "me_email" until the page reports its own. The page's addresses carry the
// caller's signature, so they are never logged. Main thread.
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

class EmailViewController : public platform::ui::ViewController,
                            public platform::ui::WebViewDelegate,
                            public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "EmailViewController";
  static constexpr char kAttachmentMark[] = "fileName=";
  const char* className() const override { return kClassName; }
  ~EmailViewController() override;

  // {"urlstr": the mail page's address}.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  void setUrlstr(std::string url) { urlstr_ = std::move(url); }
  const std::string& urlstr() const { return urlstr_; }
  const std::string& curUrlStr() const { return curUrlStr_; }
  platform::ui::WebNavigationType navigationType() const { return navigationType_; }
  bool isFirstLoad() const { return isFirstLoad_; }

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override;

  bool shouldStartLoad(platform::ui::WebView& view, const std::string& url,
                       platform::ui::WebNavigationType type) override;
  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

  platform::ui::WebView* webView() const { return webView_.get(); }
  platform::ui::Label* tipLabel() const { return tipLabel_.get(); }
  const apps::TitleCheck& titleCheck() const { return titleCheck_; }

 private:
  void goBack();

  std::string urlstr_;
  std::string curUrlStr_;
  platform::ui::WebNavigationType navigationType_ = platform::ui::WebNavigationType::LinkClicked;
  bool isFirstLoad_ = true;
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  apps::TitleCheck titleCheck_;
};

}  // namespace settings
