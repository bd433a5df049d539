// AgentListViewController: one web app of the company inside the client.
//
// The page drives the client two ways: the JavaScript bridge over the visible
// web view, whose handlers one JSSDKObject provides, and pseudo-addresses
// (links or redirects carrying a command word) which the screen intercepts
// before the web view loads them (interceptionFor: the ordered table, first
// match wins). Commands that reach the user's data or act as the user (a new
// web-app screen, attachments, file and colleague pickers, the scanner,
// conversations, the work-circle count) run only when the frame that started
// the navigation is of an allowed web-app origin (web_app_origins.h): a
// third-party iframe inside an allowed page is refused and logged, and
// nothing else happens. Commands are matched on the address's scheme, host,
// path and query names, never as words anywhere in it.
//
// Two web views: the visible one (view tag 101) and a hidden spare that
// takes the client's script calls until the first page has finished (they
// reach no page); from then on calls go to the web view that last finished.
// A 0.01 s repeating title check on the platform clock shows the page as soon
// as it has a title. Values handed to the page travel as JSON arguments
// (callFunction), never spliced into script text. Log lines leave out the
// value of a "token" query member.
//
// Opened by name with {"urlstr" (or "appid": that stored app's address),
// optional "isForm", optional "needUserInfo"}.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/web_app_pickers.h"
#include "files/ui/file_picker_view_controller.h"
#include "platform/status.h"
#include "platform/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_bridge.h"
#include "platform/ui/web_view.h"

namespace apps {

class JSSDKObject;

// What the interception does with one request (the table's rows, in order).
enum class AgentCommand {
  AuthCallback = 1,  // the authorisation callback; goes on with 2
  NoHead = 2,        // "VIEWSHOW_NOHEAD": header-less layout; goes on with 3
  AboutBlank = 3,
  TargetNew = 4,
  FileName = 5,
  Failure = 6,
  Back = 7,
  Office = 8,
  Select = 9,
  Screen = 10,
  QRCode = 11,
  Tel = 12,
  Users = 13,
  None = 14,
};

class AgentListViewController : public platform::ui::ViewController,
                                public platform::ui::WebViewDelegate,
                                public platform::ui::OpenArgumentsReceiver,
                                public ChooseMemberDelegate,
                                public files::FileListViewControllerDelegate {
 public:
  static constexpr char kClassName[] = "AgentListViewController";
  static constexpr int kWebViewTag = 101;
  static constexpr double kCheckInterval = 0.01;
  static constexpr double kFirstLoadTimeout = 7;
  static constexpr double kRefreshTimeout = 5;
  static constexpr double kCommandDelay = 0.05;
  static constexpr char kAdvertisementPage[] = "广告页";
  static constexpr char kRefreshTitle[] = "暂无数据，点击刷新";

  // init: interceptAll on; the views, the bridge and the handlers.
  AgentListViewController();
  ~AgentListViewController() override;
  const char* className() const override { return kClassName; }

  // ---- properties ----
  // Stores the address and, when present, loads it as given (only bytes that
  // cannot stand in a URL are escaped, so "%26" inside a value stays) with a
  // 7 s time-out.
  void setUrlstr(std::string urlstr);
  const std::string& urlstr() const { return urlstr_; }
  std::string isForm;
  bool interceptAll = true;
  bool isrefresh() const { return isrefresh_; }
  void setIsrefresh(bool on) { isrefresh_ = on; }
  bool isFirstLoad() const { return isFirstLoad_; }
  // Gives allowed-origin documents Uvarlo.getUserInfo (see open_web_view_controller.h).
  bool needUserInfo = false;

  platform::ui::WebView* webview() const { return webview_.get(); }
  // Where the client's script calls go (see above).
  platform::ui::WebView* oldWebview() const { return oldWebview_; }
  platform::ui::WebView* spareWebview() const { return spare_.get(); }
  platform::ui::WebBridge* bridge() const { return bridge_.get(); }
  JSSDKObject* jssdk() const { return jssdk_.get(); }
  platform::ui::Label* tipLabel() const { return tipLabel_.get(); }
  platform::ui::Button* refreshButton() const { return refreshButton_.get(); }
  platform::ui::View* statusBarView() const { return statusBarView_.get(); }
  bool isChecking() const { return checkTimer_ && checkTimer_->isValid(); }

  // {"urlstr"} or {"appid"}; "isForm", "needUserInfo" ("1") optional.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- class operations ----
  // Turns `screen` (its web view under tag 101): 1 portrait, else landscape.
  static void changeOrientation(platform::ui::ViewController& screen, int direction);
  // The row of the table `decoded` (a percent-decoded address) matches
  // first, rows 1 and 2 aside (they go on).
  static AgentCommand interceptionFor(const std::string& decoded);

  // What the conversation command ("target.screen" with "username") asks:
  // the codes ("#"-separated), the title (present even when empty) and the
  // link after the first "openurl=" (sent whole as the first message).
  struct ConvCommand {
    std::vector<std::string> codes;
    std::optional<std::string> title;
    std::optional<std::string> link;
  };
  static ConvCommand parseConvCommand(const std::string& decodedUrl);

  // ---- settings and slots (launch) ----
  // The cloud-disk host (shows the bar for its pages) and the authorisation
  // callback address; empty: never matched. Read from Info.plist at install.
  static void setCloudDiskHost(std::string host);
  static void setAuthCallbackUrl(std::string url);
  // Row 7 with "UPDATE_NOTICE": counts the work circle's unread items.
  static void setWorkWorldUnreadSlot(std::function<void()> slot);
  // Leaving the advertisement page: makes the login screen the root.
  static void setAdvertisementExitSlot(std::function<void()> slot);

  // ---- actions ----
  void backButtonPressed();
  void reloadWebView();
  void reLoadRequest();
  // The conversation command ("target.screen" with "username").
  void createConvsationWithUrl(const std::string& decodedUrl);
  void fileListViewControllerClickOnBackBtn(files::FileListViewController& screen,
                                            const std::vector<std::shared_ptr<store::ConvRecord>>& files) override;
  void didSelectContacts(const std::string& codes) override;

  // ---- screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void didMoveToParentViewController(platform::ui::ViewController* parent) override;

  // ---- web view delegate ----
  bool shouldStartRequest(platform::ui::WebView& view, const platform::ui::WebRequest& request,
                          platform::ui::WebNavigationType type) override;
  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

 private:
  void initWebView();
  void initInterface();
  void checkTitle();
  void stopTimer();
  void layoutNoHead();
  void closePage();
  // Rows 4-11 and 13: the frame that started the navigation (else the
  // current document) is of an allowed web-app origin.
  bool commandAllowed(const platform::ui::WebView& view, const platform::ui::WebRequest& request,
                      AgentCommand command) const;
  void runCommand(AgentCommand command, const std::string& decoded, const std::string& raw);
  void openFileList();
  void openMemberPicker(const std::string& decoded);

  std::string urlstr_;
  bool isrefresh_ = false;
  bool isFirstLoad_ = true;
  bool bridgeReady_ = false;
  bool noHead_ = false;  // a request asked for the header-less layout
  std::shared_ptr<platform::ui::WebView> webview_;
  std::shared_ptr<platform::ui::WebView> spare_;
  platform::ui::WebView* oldWebview_ = nullptr;
  std::shared_ptr<platform::ui::WebBridge> bridge_;
  std::shared_ptr<JSSDKObject> jssdk_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  std::shared_ptr<platform::ui::Button> refreshButton_;
  std::shared_ptr<platform::ui::View> statusBarView_;
  std::shared_ptr<platform::Timer> checkTimer_;
};

}  // namespace apps
