// APPListDetailViewController: the page of one web app of the app platform
// (a light app). The page is fetched through the platform's download cache
// (the cached copy is shown at once, then the answer: fresh copies without a
// request, stale ones revalidated, a failed fetch keeps the copy) and read as
// UTF-8, else with the answer's Content-Type charset, else as GB 18030.
//
// The page's message bridge offers five calls, each allowed by one bit of
// the app's permission value (APPPermissionModel) and only while the current
// document's origin is the origin of the app's server address; a refused
// call shows its alert and gets no reply. With needUserInfo, documents of
// that origin alone get Uvarlo.getUserInfo ("account:id") at document start.
// Chosen people from the member picker reach only the page that opened it.
//
// Opening the page records the opening of the app, at most once a calendar
// day (local date on the platform clock).
//
// Opened by name with {"appid", optional "customTitle", "urlstr",
// "needUserInfo" ("1")}; without "urlstr" the stored app's server address
// and without a title its name. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apps/web_app_pickers.h"
#include "platform/download_cache.h"
#include "platform/status.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_bridge.h"
#include "platform/ui/web_view.h"
#include "platform/value.h"

namespace platform {
class HttpTask;
struct Notification;
}  // namespace platform
namespace chat {
class talkSessionViewController;
}
namespace store {
class Emp;
}

namespace apps {

// Which bridge calls an app may make: bits 0 to 4 of its permission value.
class APPPermissionModel {
 public:
  static constexpr int kOpenContactListBit = 0;
  static constexpr int kInviteChatBit = 1;
  static constexpr int kOpenContactBit = 2;
  static constexpr int kGetUserStatusBit = 3;
  static constexpr int kShare2vorpeltBit = 4;

  // Refuses everything until setPermission.
  APPPermissionModel() = default;
  void setPermission(std::int32_t permission);
  std::int32_t permission() const { return permission_; }
  // The value's binary digits, at least 16 (for logs).
  const std::string& permissionStr() const { return permissionStr_; }
  // Bit `bit` of the value ("0" or "1"); "0" past bit 30 or before any value.
  std::string getStringByLocation(int bit) const;

  bool canOpenContactList() const { return has(kOpenContactListBit); }
  bool canInviteChat() const { return has(kInviteChatBit); }
  bool canOpenContact() const { return has(kOpenContactBit); }
  bool canGetUserStatus() const { return has(kGetUserStatusBit); }
  bool canShare2vorpelt() const { return has(kShare2vorpeltBit); }

 private:
  bool has(int bit) const;
  std::int32_t permission_ = 0;
  std::string permissionStr_;
};

class APPListDetailViewController : public platform::ui::ViewController,
                                    public platform::ui::WebViewDelegate,
                                    public platform::ui::OpenArgumentsReceiver,
                                    public ChooseMemberDelegate {
 public:
  static constexpr char kClassName[] = "APPListDetailViewController";
  static constexpr int kOpenContactsTypeTag = 3;
  static constexpr int kInviteChatTypeTag = 4;
  static constexpr int kChatFromType = 3;
  static constexpr double kTipWidth = 280;
  static constexpr double kTipHeight = 100;
  static constexpr double kWebWidth = 320;
  static constexpr double kWebHeight = 416;
  static constexpr double kWebHeightTall = 504;  // 640 by 1136 screens
  static constexpr double kFetchTimeout = 60;
  static constexpr char kGroupTitle[] = "多人会话";
  static constexpr char kGroupLimitFormat[] = "群组的成员个数最多为%d个";

  // initWithAppID: the app id as text.
  explicit APPListDetailViewController(std::string appid = {});
  ~APPListDetailViewController() override;
  const char* className() const override { return kClassName; }

  // ---- properties (set before the view loads) ----
  const std::string& appid() const { return appid_; }
  std::string urlstr;
  std::string customTitle;
  bool needUserInfo = false;
  const std::string& curUrlStr() const { return curUrlStr_; }
  platform::ui::WebNavigationType navigationType() const { return navigationType_; }
  const std::vector<std::shared_ptr<store::Emp>>& dataArray() const { return dataArray_; }
  platform::ui::WebBridge* bridge() const { return bridge_.get(); }
  platform::ui::WebView* webview() const { return webview_.get(); }
  platform::ui::Label* tipLabel() const { return tipLabel_.get(); }
  const APPPermissionModel& permissionModel() const { return permissionModel_; }
  int maxGroupNum() const { return maxGroupNum_; }
  bool isFirstLoad() const { return isFirstLoad_; }
  // A page fetch has not answered yet.
  bool isFetching() const { return fetchAlive_ && *fetchAlive_; }
  // "scheme://host[:port]" of the app's server address; "" for an app not
  // stored (nothing is allowed then).
  const std::string& appOrigin() const { return appOrigin_; }

  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // The address a page loads: "http://" in front without a scheme, then
  // every byte that cannot stand in a URL escaped (valid "%XX" kept).
  static std::string pageAddress(const std::string& urlstr);
  // The downloaded bytes as text: UTF-8 when they are, else by the charset
  // of `contentType`, else GB 18030 (a declared ISO-2022-JP first, since its
  // bytes are UTF-8 too); "" when nothing reads them.
  static std::string pageText(const std::string& bytes, const std::string& contentType);
  // The cache the page fetches through (tests give their own; null: the
  // process's, in the caches folder, shared with the app pre-caching).
  static void setPageCache(platform::DownloadCache* cache);

  // ---- actions ----
  void backButtonPressed();
  void loadURL(const std::string& address);
  // Shows the stored copy of `address`, if any. True when shown.
  bool loadLoacalWebCacheWithRequest(const std::string& address);
  void webPageFetchSucceeded(const platform::DownloadCacheResult& result);
  void webPageFetchFailed(const platform::Status& error);
  void setupWebViewJavascriptBridge();
  void js_choose(const platform::Notification& notification);
  // A chat with those people (the user's own code and unknown codes
  // skipped): one → the single chat, several → a new group with the user,
  // unless over maxGroupNum (alert). True when a chat was pushed.
  bool createConventWithUsercodesArr(const std::vector<std::string>& usercodes);
  void showGroupNumExceedAlert();
  void showAlertViewWithTitle(const std::string& title);
  // Records the opening unless one is stored for today. True when recorded.
  static bool sendOneAPPStateRecordOfApp(const std::string& appid);

  // ---- the bridge calls, as the bridge runs them ----
  void openContacts(const platform::ui::WebBridgeCall& call, const platform::ui::WebBridge::Reply& reply);
  void inviteChat(const platform::ui::WebBridgeCall& call, const platform::ui::WebBridge::Reply& reply);
  void openContact(const platform::ui::WebBridgeCall& call, const platform::ui::WebBridge::Reply& reply);
  void getUserStatus(const platform::ui::WebBridgeCall& call, const platform::ui::WebBridge::Reply& reply);
  void share2vorpelt(const platform::ui::WebBridgeCall& call, const platform::ui::WebBridge::Reply& reply);

  // ChooseMemberDelegate: the picker of mode 3 answers through js_choose.
  void didSelectContacts(const std::string& /*empCodes*/) override {}

  // ---- screen ----
  void viewDidLoad() override;
  void didMoveToParentViewController(platform::ui::ViewController* parent) override;

  // ---- web view delegate ----
  bool shouldStartLoad(platform::ui::WebView& view, const std::string& url,
                       platform::ui::WebNavigationType type) override;
  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

 private:
  // The current document may use the bridge (its origin is the app's).
  bool documentAllowed(const std::string& callOrigin, const std::string& what) const;
  void installUserInfo();
  void pushScreen(std::shared_ptr<platform::ui::ViewController> screen);
  void closePage();

  std::string appid_;
  std::string appOrigin_;
  std::string address_;
  std::string shownText_;  // the page text last handed to the view
  std::string shownBase_;  // and its address (where it came from)
  std::string curUrlStr_;
  platform::ui::WebNavigationType navigationType_ = platform::ui::WebNavigationType::Other;
  bool isFirstLoad_ = true;
  bool closed_ = false;
  int maxGroupNum_ = 0;
  APPPermissionModel permissionModel_;
  std::vector<std::shared_ptr<store::Emp>> dataArray_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  std::shared_ptr<platform::ui::WebView> webview_;
  std::shared_ptr<platform::ui::WebBridge> bridge_;
  std::shared_ptr<platform::HttpTask> request_;
  std::shared_ptr<bool> fetchAlive_;  // a pending answer checks it
  std::shared_ptr<chat::talkSessionViewController> talkSession_;
};

}  // namespace apps
