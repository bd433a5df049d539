// The monitoring, robot and portrait pages: web pages of the company's
// systems without a "Report" bridge. The monitoring and portrait pages open
// signed addresses; the automation page leaves on "veskim://turnback", the
// portrait page scans a QR code on "objc://scancode/<callback>" and hands the
// text to that page function; the robot page's back button walks the page's
// history first. Entry is tracked when the view loads and exit when the
// screen goes. Main thread.
#pragma once

#include <memory>
#include <string>

#include "apps/web_app_pickers.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "subapps/business/web/loading_web_page.h"

namespace business {

// Build settings of the pages' addresses (scheme, host and port).
inline constexpr char kAutomationMonitorBaseUrlSetting[] = "webAutomationMonitorBaseUrl";
inline constexpr char kSystemMonitorBaseUrlSetting[] = "webSystemMonitorBaseUrl";
inline constexpr char kRobotBaseUrlSetting[] = "webRobotBaseUrl";
// Also the host of the opinion page and service (another port).
inline constexpr char kPortraitBaseUrlSetting[] = "webPortraitBaseUrl";

// A build setting without trailing "/".
std::string webBaseSetting(const char* setting);

// A PEM file of one more CA the pages' client trusts (besides the system's);
// unset in a shipped configuration, the test CA's file in the test runs.
inline constexpr char kWebPagesCaFileSetting[] = "webPagesCaFile";
// Applies that setting to ui::webHttpClient() (installWebModules does, once
// per launch); a file without a certificate leaves the system's CAs alone
// trusted.
void applyWebPagesCaFile();

// A page screen (spinner while loading) whose entry is tracked when the view
// loads and exit when the screen goes.
class KTWPlainWebPage : public LoadingWebPage {
 public:
  explicit KTWPlainWebPage(std::string moduleId) : moduleId_(std::move(moduleId)) {}
  ~KTWPlainWebPage() override;

 protected:
  void trackEntry();

 private:
  std::string moduleId_;
  bool entered_ = false;
};

class KTWAutomationMonitorViewController : public KTWPlainWebPage {
 public:
  static constexpr char kClassName[] = "KTWAutomationMonitorViewController";
  KTWAutomationMonitorViewController() : KTWPlainWebPage("133") {}
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool shouldStartLoad(platform::ui::WebView& view, const std::string& url, platform::ui::WebNavigationType type) override;
  std::string prepareRequestUrl() const;
  platform::ui::Label* statusLabel() const { return statusLabel_.get(); }

 private:
  std::shared_ptr<platform::ui::Label> statusLabel_;
};

class KTWSystemsMonitoringMainViewController : public KTWPlainWebPage {
 public:
  static constexpr char kClassName[] = "KTWSystemsMonitoringMainViewController";
  KTWSystemsMonitoringMainViewController() : KTWPlainWebPage("122") {}
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didFailLoad(platform::ui::WebView&, const platform::Status&) override {}
  std::string requestData() const;
  std::string url;
};

class KTWEmpRobotViewController : public KTWPlainWebPage {
 public:
  static constexpr char kClassName[] = "KTWEmpRobotViewController";
  KTWEmpRobotViewController() : KTWPlainWebPage("127") {}
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;
  // Back in the page while it has history, else off the stack.
  void leftNaviBtnClick();
  std::string robotAddress() const;
};

class KTWIntelligentPortraitViewController : public KTWPlainWebPage, public apps::ScannerViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWIntelligentPortraitViewController";
  KTWIntelligentPortraitViewController() : KTWPlainWebPage("134") {}
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  bool shouldStartRequest(platform::ui::WebView& view, const platform::ui::WebRequest& request,
                          platform::ui::WebNavigationType type) override;
  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;
  std::string prepareForRequest() const;
  // Pushes the QR scanner; its text goes to the page function `callback`.
  void scanWithCallBack(const std::string& callback);
  void barcodeFound(platform::ui::ViewController& scanner, const std::string& text) override;
  // The script handing `text` to `callback`: the name as it came, the text
  // as one JSON string literal.
  static std::string scanAnswerScript(const std::string& callback, const std::string& text);
  // A dotted identifier ("a.b_c$1"): the only callback names taken.
  static bool isCallbackName(const std::string& name);

 private:
  std::string callback_;
};

}  // namespace business
