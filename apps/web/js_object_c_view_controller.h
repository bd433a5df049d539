// JsObjectCViewController: the bridge test screen of debug and test builds
// (absent from release builds, NDEBUG). It loads the bundle's test page
// "ExampleApp.html" into a web view (tag 101) with the message bridge and
// registers the JSSDKObject handlers and five light-app handlers:
// openContacts, inviteChat, openContact, getUserStatus, share2vorpelt. It is
// reached only by class name.
//
// The light-app handlers answer only the screen's own bundle page: a page it
// navigated to elsewhere gets no employee rows, states or chats.
// Main thread.
#pragma once

#ifndef NDEBUG

#include <memory>
#include <string>
#include <vector>

#include "apps/web_app_pickers.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_bridge.h"
#include "platform/ui/web_view.h"
#include "platform/value.h"

namespace chat {
class talkSessionViewController;
}
namespace store {
class Emp;
}

namespace apps {

class JSSDKObject;

class JsObjectCViewController : public platform::ui::ViewController,
                                public platform::ui::WebViewDelegate,
                                public ChooseMemberDelegate {
 public:
  static constexpr char kClassName[] = "JsObjectCViewController";
  static constexpr char kTitle[] = "JS交互测试";
  static constexpr int kWebViewTag = 101;
  static constexpr int kOpenContactsTypeTag = 3;
  static constexpr int kInviteChatTypeTag = 4;

  JsObjectCViewController();
  ~JsObjectCViewController() override;
  const char* className() const override { return kClassName; }

  platform::ui::WebView* webView() const { return webView_.get(); }
  platform::ui::WebBridge* bridge() const { return bridge_.get(); }
  JSSDKObject* jssdk() const { return jssdk_.get(); }
  int maxGroupNum() const { return maxGroupNum_; }
  const std::vector<std::shared_ptr<store::Emp>>& dataArray() const { return dataArray_; }
  // The kept member picker (made on first use).
  platform::ui::ViewController* chooseMember() const { return chooseMember_.get(); }

  // The five light-app handlers, as the bridge runs them.
  void openContacts(const platform::ui::WebBridge::Reply& reply);
  void inviteChat(const platform::Value& data, const platform::ui::WebBridge::Reply& reply);
  void openContact(const platform::Value& data, const platform::ui::WebBridge::Reply& reply);
  void getUserStatus(const platform::Value& data, const platform::ui::WebBridge::Reply& reply);
  void share2vorpelt(const platform::Value& data, const platform::ui::WebBridge::Reply& reply);

  // A chat with the employees of `codes` (codes without employee skipped):
  // one → the single chat, several → a group with the user, unless over
  // maxGroupNum (alert). False when nothing was opened.
  bool createConventWithUsercodesArr(const std::vector<std::string>& codes);
  void showGroupNumExceedAlert();
  void backButtonPressed();

  void didSelectContacts(const std::string& codes) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didFinishLoad(platform::ui::WebView& view) override;

 private:
  void registerLightAppHandlers();
  std::shared_ptr<platform::ui::ViewController> memberPicker(int typeTag);
  void pushScreen(std::shared_ptr<platform::ui::ViewController> screen);

  int maxGroupNum_ = 0;
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::WebBridge> bridge_;
  std::shared_ptr<JSSDKObject> jssdk_;
  std::shared_ptr<platform::ui::ViewController> chooseMember_;
  std::shared_ptr<chat::talkSessionViewController> talkSession_;
  std::vector<std::shared_ptr<store::Emp>> dataArray_;
};

}  // namespace apps

#endif  // NDEBUG
