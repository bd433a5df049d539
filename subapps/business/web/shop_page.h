// My shop: the employee's web shop under its signed address, titled
// "我的小店". The page asks through links: "objc://jsShare/<title>&$…&$<page>&$<picture>"
// shares the page to WeChat (one share at a time; a panel closed without a
// choice lets the next link through), "objc://jsOpenNewURL/<title>&$<colour>&$<address>"
// opens a web address over the shop in ThirdPartyViewController. Closing
// that page brings the shop back at its entry address once. A failed load
// offers to reconnect. Every page is sent with the user agent's "/WDiOS".
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/ui/label.h"
#include "platform/ui/share_kit.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace business {

inline constexpr char kShopBaseUrlSetting[] = "webShopBaseUrl";
inline constexpr const char* kShopWeChatAppIdSettings[3] = {"shopWeChatAppId1", "shopWeChatAppId2", "shopWeChatAppId3"};
inline constexpr std::string_view kShopWeChatCredentialSecret = "shopWeChatAppCredential";
inline constexpr char kShareRedirectUrlSetting[] = "shareRedirectUrl";
// Department markers: the first brand or the branch → app id 1; the second
// brand → 2; else 3.
inline constexpr char kShopBrandMarkerSetting[] = "shopBrandMarker";
inline constexpr char kShopBranchMarkerSetting[] = "shopBranchMarker";
inline constexpr char kShopSecondBrandMarkerSetting[] = "shopSecondBrandMarker";
inline constexpr char kThirdPartyBackKey[] = "ThirdPartyBack";
inline constexpr char kUserAgentSuffix[] = "/WDiOS";

class BTAppManager {
 public:
  static BTAppManager& shareApp();
  // Registers the share kit with the WeChat app id of the employee's department.
  void registerUM();
  // 1, 2 or 3 by the department name.
  static int appIdIndexOf(const std::string& department);
};

// The address without query or fragment: what may go to the log.
std::string loggableAddress(const std::string& address);

class KTWMyShopMainViewController : public platform::ui::ViewController, public platform::ui::WebViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWMyShopMainViewController";
  const char* className() const override { return kClassName; }
  ~KTWMyShopMainViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void createUI();
  void thirdPartyBack();
  std::string requestData() const;
  static void registerUserAgent();

  bool shouldStartLoad(platform::ui::WebView& view, const std::string& url, platform::ui::WebNavigationType type) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

  void jsShare(const std::vector<std::string>& fields);
  void runShareWithType(platform::ui::SharePlatform target, const std::vector<std::string>& fields);

  platform::ui::WebView* webView() const { return webView_.get(); }
  std::string url;
  bool isShareing = false;

 private:
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::HttpTask> thumbnail_;
  bool entered_ = false;
};

class ThirdPartyViewController : public platform::ui::ViewController, public platform::ui::WebViewDelegate {
 public:
  static constexpr char kClassName[] = "ThirdPartyViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void dismissBackView();

  std::string naviTitle;
  std::string naviColor;
  std::string loadURL;
  platform::ui::WebView* webView() const { return webView_.get(); }
  platform::ui::View* header() const { return header_.get(); }

 private:
  std::shared_ptr<platform::ui::View> header_;
  std::shared_ptr<platform::ui::WebView> webView_;
};

}  // namespace business
