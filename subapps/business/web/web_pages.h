// The web-module pages of the business sub-app: one screen holding one web
// view per module, loading its page from a configured base address and
// letting the page's script reach the client through the global "Report".
//
// "Report" exists only in documents of the page's own origin (scheme, host,
// port of its configured base): any other page, a link away or a frame,
// gets no token, employee card, cipher or signature. Each page offers only
// its own methods; calling one it lacks is a script error, which the
// page's exception handler logs as "异常信息:…". Answers go to a callback
// named by an argument (the first for getToken, the last for encrypt and
// getSign) as (""; result); turnBack pops to the root on the next turn.
//
// Swipe-back is off while a page is shown and back on when it goes. Pages
// are opened by class name from the app grid; each tracks its module id.
// Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "subapps/business/web/loading_web_page.h"

namespace business {

// Build settings of the pages' base addresses (scheme and host[:port]).
inline constexpr char kWebPlatformBaseUrlSetting[] = "webPlatformBaseUrl";          // quality, voucher, issues
inline constexpr char kWeekReportBaseUrlSetting[] = "webWeekReportBaseUrl";         // weekly report
inline constexpr char kCostControlBaseUrlSetting[] = "webCostControlBaseUrl";       // cost control
inline constexpr char kPersonalReportAppKeySetting[] = "webPersonalReportAppKey";  // 5 digits
// (The personal report is served from the staff API's host.)

struct WebPageFamily {
  enum class Token { None, EmployeeCard, EnciphersShort, AsStored };
  const char* className;
  const char* moduleId;               // null: nothing tracked
  const char* baseSetting;
  bool strip;
  platform::ui::Color stripColor;
  Token token;
  bool cipherAndSign;               // encrypt and getSign
  std::string_view keySecret;       // page key in Secrets.plist
  bool upperCaseSign;               // the voucher page
  bool overlayWhileLoading;         // the weekly report: "加载中..." overlay
  // The quality page: leaving while it is its stack's root keeps the bar hidden.
  bool barHiddenLeavingRoot = false;
};

class KTWWebModulePage : public LoadingWebPage {
 public:
  explicit KTWWebModulePage(const WebPageFamily& family);
  ~KTWWebModulePage() override;
  const char* className() const override { return family_.className; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The base and path this page loads.
  virtual std::string pageAddress() const;
  // "scheme://host[:port]" of the page's base: the one origin "Report" serves.
  std::string bridgeOrigin() const;

  // The answers of getToken, encrypt and getSign.
  virtual std::string tokenAnswer() const;
  std::string encryptAnswer(const std::string& text) const;
  std::string signAnswer(const std::string& text) const;
  // The employee card: pretty JSON whose keys end in one blank.
  static std::string employeeCard();

  platform::ui::Label* shadeLabel() const { return shadeLabel_.get(); }

  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

 protected:
  virtual std::string pageKey() const;
  // The status-bar strip above the page; the bar hidden as the view loads.
  virtual bool showsStrip() const { return family_.strip; }
  virtual bool hidesBarOnLoad() const { return true; }
  // Calls the page's function `name` with ("", answer).
  void answer(const std::string& name, const std::string& value);
  void turnBack();

  const WebPageFamily& family_;

 private:
  void installBridge();
  void restoreSwipeBack();

  std::shared_ptr<platform::ui::Label> shadeLabel_;
  std::optional<bool> swipeBackBefore_;
  bool entered_ = false;
};

#define UVARLO_WEB_PAGE(Name)                                        \
  class Name : public KTWWebModulePage {                             \
   public:                                                           \
    static constexpr char kClassName[] = #Name;                      \
    static const WebPageFamily kFamily;                              \
    Name() : KTWWebModulePage(kFamily) {}                            \
    std::string pageAddress() const override;                        \
  };

UVARLO_WEB_PAGE(KTWWeekReportViewController)
UVARLO_WEB_PAGE(KTWCostControlViewController)
UVARLO_WEB_PAGE(KTWQualityAssessmentMainViewController)
UVARLO_WEB_PAGE(KTWPersonalReportMainViewController)
UVARLO_WEB_PAGE(KTWJiraMainViewController)

#undef UVARLO_WEB_PAGE

class KTWVocherMainViewController : public KTWWebModulePage {
 public:
  static constexpr char kClassName[] = "KTWVocherMainViewController";
  static const WebPageFamily kFamily;
  KTWVocherMainViewController() : KTWWebModulePage(kFamily) {}
  std::string pageAddress() const override;
  std::string urlString;  // from the address-entry screen

 protected:
  // The voucher page leaves the bar alone as its view loads.
  bool hidesBarOnLoad() const override { return false; }
};

// The page classes' names, for registration.
std::vector<const char*> webModulePageClassNames();
std::shared_ptr<KTWWebModulePage> makeWebModulePage(std::string_view className);

}  // namespace business
