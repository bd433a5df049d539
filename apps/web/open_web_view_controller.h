// openWebViewController: the generic in-app web page every part of the
// client opens for a link. A loading tip covers the page until it has a
// title (0.01 s title check on the platform clock); the title follows the
// page, or `customTitle`. The right button offers the page in the system
// browser (http and https only) or, with `forwardStr`, forwards the
// image-text message (type 52, from-type 101).
//
// `needUserInfo` gives documents of an allowed web-app origin (see
// web_app_origins.h) the function Uvarlo.getUserInfo answering
// "account:userId". It is a start script added at document start for the
// origin being navigated to, its value passed as JSON: no other origin and
// no page being left ever sees it.
//
// Class operations other web screens share: getTipsLabel (the loading tip),
// popViewController (back, skipping a page opened from a scan) and
// TitleCheck (the title check).
//
// Opened by name with {"urlstr" (or "appid": that stored app's address),
// optional "customTitle", "needUserInfo" ("1"), "forwardStr", "fromtype"}.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "chat/forwarding_screen.h"
#include "platform/status.h"
#include "platform/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "store/conv_record.h"

namespace apps {

// The 0.01 s repeating title check of a web screen: from start() until the
// first of a non-empty page title (onTitle gets it, the check stops), stop(),
// or the owner going away.
class TitleCheck {
 public:
  static constexpr double kInterval = 0.01;
  TitleCheck() = default;
  ~TitleCheck() { stop(); }
  TitleCheck(const TitleCheck&) = delete;
  TitleCheck& operator=(const TitleCheck&) = delete;

  // Restarts the check on `view` (held weakly).
  void start(const std::shared_ptr<platform::ui::WebView>& view, std::function<void(const std::string&)> onTitle);
  void stop();
  // One last look, then stop: a load that finishes between two ticks still
  // gives its title.
  void finish();
  bool isRunning() const { return timer_ && timer_->isValid(); }

 private:
  std::shared_ptr<platform::Timer> timer_;
};

// Gives documents of `url`'s origin, when it is an allowed web-app origin,
// Uvarlo.getUserInfo answering `userInfo` (removing what an earlier call
// added). Nothing for an empty value or another origin.
void installUserInfoScript(platform::ui::WebView& view, const std::string& url, const std::string& userInfo);
// "account:userId" of the logged-in user; "" while either is unknown.
std::string currentWebUserInfo();
// The address a stored web app opens at (its server address, else its home
// page); "" for an unknown app.
std::string webAppAddress(const std::string& appid);
// `url` for a log line: the value of every "token" query member left out.
std::string webLogAddress(std::string_view url);

class openWebViewController : public platform::ui::ViewController,
                              public platform::ui::WebViewDelegate,
                              public platform::ui::OpenArgumentsReceiver,
                              public platform::ui::ActionSheetDelegate,
                              public message::ForwardingDelegate {
 public:
  static constexpr char kClassName[] = "openWebViewController";
  static constexpr int kForwardMsgType = 52;
  static constexpr int kForwardFromType = 101;

  openWebViewController();
  ~openWebViewController() override;
  const char* className() const override { return kClassName; }

  // A new label 20 points from the left, the screen's width less 40, 100
  // high, any number of lines, centred, clear, showing the localised
  // "loading".
  static std::shared_ptr<platform::ui::Label> getTipsLabel();
  // Back from a web page: pops to the screen below the first QR scanner
  // above the stack's bottom, else pops `screen`.
  static void popViewController(platform::ui::ViewController& screen);
  // "http://" in front unless the text holds "http://" (any case) or
  // "https://" (exact) anywhere.
  static std::string normalizedAddress(const std::string& urlstr);

  // ---- properties ----
  void setUrlstr(const std::string& urlstr);  // an empty value is ignored
  const std::string& urlstr() const { return urlstr_; }
  std::string customTitle;
  bool needUserInfo = false;
  std::string forwardStr;
  std::int32_t fromtype = 0;
  const std::string& curUrlStr() const { return curUrlStr_; }
  platform::ui::WebNavigationType navigationType() const { return navigationType_; }
  std::shared_ptr<store::ConvRecord> forwardRecord() const { return forwardRecord_; }
  bool isFirstLoad() const { return isFirstLoad_; }

  platform::ui::WebView* webView() const { return webView_.get(); }
  platform::ui::Label* tipLabel() const { return tipLabel_.get(); }
  bool isChecking() const { return check_.isRunning(); }

  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- actions ----
  // The sheet offering the system browser.
  void openWithSafari();
  // Opens the current address with the system's opener: http and https only.
  bool openCurrentPageInBrowser();
  void forward();
  void backButtonPressed();

  // ---- screen ----
  void viewDidLoad() override;
  void didMoveToParentViewController(platform::ui::ViewController* parent) override;

  // ---- delegates ----
  bool shouldStartLoad(platform::ui::WebView& view, const std::string& url,
                       platform::ui::WebNavigationType type) override;
  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;
  void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
  void showTransferTips() override;

 private:
  void showPageTitle(const std::string& title);

  std::string urlstr_;
  std::string curUrlStr_;
  platform::ui::WebNavigationType navigationType_ = platform::ui::WebNavigationType::Other;
  bool isFirstLoad_ = true;
  std::shared_ptr<store::ConvRecord> forwardRecord_;
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  std::shared_ptr<platform::ui::ActionSheet> sheet_;
  TitleCheck check_;
};

}  // namespace apps
