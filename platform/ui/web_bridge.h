// The JavaScript message bridge between a web view's pages and native code.
//
// Page side, injected at the start of every document of a view the bridge is
// attached to (headless backend), before the page's own scripts:
//   window.WebViewJavascriptBridge.registerHandler(name, function (data, reply) {...})
//   window.WebViewJavascriptBridge.callHandler(name, data, function (answer) {...})
// plus the document event "WebViewJavascriptBridgeReady" once the page's
// scripts have run (for pages that wait for it).
//
// Messages are JSON envelopes, never script text:
//   a call   {"handlerName": ..., "data": ..., "callbackId": ...}
//   a reply  {"responseId": ..., "responseData": ...}
// Every call that arrives carries the origin of the document that sent it;
// replies go back to that document only, and are dropped once it is gone.
// Logging, when on, names handlers and callback ids, never data.
//
// The screen stays the web view's delegate for every ordinary load: the
// bridge uses the view's message channel, not URL loads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/value.h"

namespace platform::ui {

class WebView;

// The page side (internal to the UI layer; see web_dom.h for its form).
extern const char* const kWebBridgePageScript;

struct WebBridgeCall {
  std::string handlerName;
  Value data;          // null when the page sent none
  std::string origin;  // of the calling document
};

class WebBridge : public std::enable_shared_from_this<WebBridge> {
 public:
  // Answers the page's call; at most once, later calls are ignored. Takes
  // nothing when the page asked for no answer.
  using Reply = std::function<void(const Value& answer)>;
  using Handler = std::function<void(const WebBridgeCall& call, Reply reply)>;
  using ResponseCallback = std::function<void(const Value& answer)>;

  // Attaches to `view` (before its first load: documents made earlier have no
  // page side). `defaultHandler` takes calls for names nobody registered.
  static std::shared_ptr<WebBridge> attach(const std::shared_ptr<WebView>& view, Handler defaultHandler = nullptr);
  ~WebBridge();

  // A later registration under the same name replaces the earlier one.
  void registerHandler(const std::string& name, Handler handler);
  // Calls the page handler `name` of the current document; `onResponse`
  // receives its reply.
  void callHandler(const std::string& name, const Value& data = Value::null(), ResponseCallback onResponse = nullptr);
  void setLoggingEnabled(bool on) { logging_ = on; }

 private:
  WebBridge() = default;
  void receive(const std::string& json, const std::string& origin, std::uint64_t frame);
  void log(const std::string& line) const;  // callers check logging_ first

  std::weak_ptr<WebView> view_;
  Handler defaultHandler_;
  std::map<std::string, std::shared_ptr<const Handler>> handlers_;
  std::map<std::string, ResponseCallback> callbacks_;
  std::uint64_t nextCallback_ = 0;
  bool logging_ = false;
};

}  // namespace platform::ui
