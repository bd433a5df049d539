// The opinion pages. YuQinH5Controller shows the opinion service's page
// under its signed address and answers its script through "Report" (only
// in documents of its own origin); a link "objc://openNewWindow…&&<json>"
// opens the article the last piece describes. YuQingThirdPartyViewController
// shows that article with a menu to collect or remove it in the opinion
// service and to share it (SMS, e-mail, WeChat chat and Moments). Neither
// tracks a module. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/http.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "platform/ui/share_kit.h"
#include "platform/value.h"
#include "subapps/business/web/web_pages.h"

namespace business {

// The opinion service's host and port (the page and the collect posts).
inline constexpr char kOpinionBaseUrlSetting[] = "webOpinionBaseUrl";
// Navigations the article refuses: those starting with the prefix, and the
// home address itself (both lower case).
inline constexpr char kOpinionBlockedLinkPrefixSetting[] = "opinionBlockedLinkPrefix";
inline constexpr char kOpinionBlockedHomeSetting[] = "opinionBlockedHomeUrl";
inline constexpr char kOpinionWeChatAppIdSetting[] = "opinionWeChatAppId";
inline constexpr std::string_view kOpinionWeChatCredentialSecret = "opinionWeChatAppCredential";
inline constexpr char kShareKitAppKeySetting[] = "shareKitAppKey";

class YuQinH5Controller : public KTWWebModulePage {
 public:
  static constexpr char kClassName[] = "YuQinH5Controller";
  static const WebPageFamily kFamily;
  YuQinH5Controller();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool shouldStartLoad(platform::ui::WebView& view, const std::string& url, platform::ui::WebNavigationType type) override;

  // The signed address (made once per screen).
  std::string pageAddress() const override;
  std::string tokenAnswer() const override { return accessToken; }

  std::string name = "舆情";
  std::string url;
  std::string secureKey;
  std::string accessToken;
  bool navigationBarHidden = true;
  std::optional<platform::ui::Color> navBackgroundColor;
  std::optional<platform::ui::Color> titleColor;

 protected:
  std::string pageKey() const override { return secureKey; }
  bool showsStrip() const override { return navigationBarHidden; }
  bool hidesBarOnLoad() const override { return navigationBarHidden; }

 private:
  mutable std::string signed_;
  std::optional<platform::ui::Color> barTintBefore_;
  std::optional<platform::ui::Color> titleColorBefore_;
};

class YuQingThirdPartyViewController : public platform::ui::ViewController,
                                       public platform::ui::WebViewDelegate,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "YuQingThirdPartyViewController";
  const char* className() const override { return kClassName; }
  ~YuQingThirdPartyViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void getJsonDic();
  void showMenuTable();
  void hideMenu();
  // Posts the article to "opinions/save" or "opinions/delete" by the row's text.
  void requestForCollectionWithCell(platform::ui::TableViewCell& cell);
  void shareWithUM();
  void runShareWithType(platform::ui::SharePlatform target);

  bool shouldStartLoad(platform::ui::WebView& view, const std::string& url, platform::ui::WebNavigationType type) override;
  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  std::string dataJsonString;
  platform::Dictionary dataDic;
  platform::ui::WebView* webView() const { return webView_.get(); }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  // The collect row's text: "收藏" or "取消收藏".
  const std::string& collectText() const { return collectText_; }

 private:
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::string collectText_ = "收藏";
  std::shared_ptr<platform::HttpTask> request_;
  std::shared_ptr<platform::HttpTask> thumbnail_;
};

}  // namespace business
