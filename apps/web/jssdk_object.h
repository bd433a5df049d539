// JSSDKObject: the operations a web app calls through the page's message
// bridge (scan, pick colleagues, open a conversation, voice, pictures,
// video, position, profiles, file assistant, device id, login token, title).
// A screen that shows a web app makes one per page, hands it the bridge, its
// web view and itself, and calls initSDK; when it closes it calls clear().
//
// Every call is served only while the calling document's origin is allowed
// (apps/web/web_app_origins.h); a refused call is logged by origin and gets
// no reply. Results go to the page handler named after the operation with
// "Handler" appended, and only while the view's current document is allowed:
// a page that navigated elsewhere meanwhile receives nothing. Values reach
// the page as JSON values through the bridge's envelopes, never as script
// text, so any character arrives unchanged.
//
// Integer arguments may come as numbers or as decimal text.
//
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apps/web/current_location.h"
#include "apps/web_app_pickers.h"
#include "chat/pictures/picture_util.h"
#include "message/voice/record_util.h"
#include "platform/value.h"

namespace platform::ui {
class ViewController;
class WebBridge;
class WebView;
}  // namespace platform::ui

namespace apps {

// The alerts of createConv by result code (-1 … -4).
std::string openConvFailureText(int result);

class JSSDKObject : public ChooseMemberDelegate,
                    public ScannerViewDelegate,
                    public message::RecordUtilDelegate,
                    public message::PictureUtilDelegate,
                    public IMLocationDelegate,
                    public std::enable_shared_from_this<JSSDKObject> {
 public:
  // The handlers in registration order.
  static const std::vector<std::string>& handlerNames();

  JSSDKObject();
  ~JSSDKObject() override;
  JSSDKObject(const JSSDKObject&) = delete;
  JSSDKObject& operator=(const JSSDKObject&) = delete;

  // Set before initSDK. The bridge is held; the view and the host screen
  // are not (the screen owns this object).
  void setBridge(std::shared_ptr<platform::ui::WebBridge> bridge, std::weak_ptr<platform::ui::WebView> view);
  void setCurVC(std::weak_ptr<platform::ui::ViewController> host);
  // One more origin this host trusts for its own page: the debug bridge test
  // screen's bundled page ("file://"). Web documents never need it.
  void trustHostOrigin(std::string origin) { hostOrigin_ = std::move(origin); }
  const std::shared_ptr<platform::ui::WebBridge>& bridge() const { return bridge_; }
  std::shared_ptr<platform::ui::ViewController> curVC() const { return curVC_.lock(); }

  // Registers every handler of handlerNames() on the bridge and makes this
  // object the delegate of the voice helper and of CurrentLocation.
  void initSDK();
  // Registers nothing: there is no close-window operation.
  void initCloseWindow() {}
  // The host closes: bridge, view and host dropped; the helpers' delegates
  // that are this object cleared.
  void clear();

  // Sends `data` to the page handler `name` of the current document, with
  // no answer awaited; nothing when the document is not allowed.
  void callPage(const std::string& name, const platform::Value& data);

  // ---- Callbacks of the helpers and screens ----
  void didSelectContacts(const std::string& empCodes) override;
  void barcodeFound(platform::ui::ViewController& scanner, const std::string& text) override;
  void willStartRecord() override;
  void recordTime(int seconds) override;
  void willStopRecord() override;
  void willPlayVoice() override;
  void willPauseVoice() override;
  void willStopVoice() override;
  void uploadFinished(const std::vector<std::shared_ptr<files::UploadFileObject>>& objects) override;
  void didSelectPicture(const std::vector<message::PictureItem>& imageArray) override;
  void didUploadPictureFinish(const std::vector<std::string>& addresses) override;
  void didGetCurrentLocation(const std::string& reply) override;

  // The conversation command after its loading tip (createConv's 0.05 s).
  void createConvsationWithData(const platform::Dictionary& data);

 private:
  void registerAll();
  void setTitleOnMain(std::string title);
  void push(std::shared_ptr<platform::ui::ViewController> screen);
  bool originAllowed(const std::string& origin, const std::string& what) const;

  std::shared_ptr<platform::ui::WebBridge> bridge_;
  std::weak_ptr<platform::ui::WebView> view_;
  std::weak_ptr<platform::ui::ViewController> curVC_;
  std::string hostOrigin_;
};

}  // namespace apps
