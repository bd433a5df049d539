#include "platform/ui/web_bridge.h"

#include <utility>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/ui/web_view.h"

namespace platform::ui {

// Runs with the document's native entry point N; see web_dom.h.
const char* const kWebBridgePageScript = R"JS(
'use strict';
var handlers = Object.create(null);
var callbacks = Object.create(null);
var nextId = 1;
function send(message) { N('post', JSON.stringify(message)); }
var bridge = {
  registerHandler: function (name, handler) { handlers[String(name)] = handler; },
  callHandler: function (name, data, onResponse) {
    if (typeof data === 'function' && onResponse === undefined) { onResponse = data; data = null; }
    var message = { handlerName: String(name), data: data === undefined ? null : data };
    if (typeof onResponse === 'function') {
      var id = 'cb_' + (nextId++);
      callbacks[id] = onResponse;
      message.callbackId = id;
    }
    send(message);
  },
  init: function () {}
};
Object.defineProperty(globalThis, 'WebViewJavascriptBridge', { value: bridge, writable: false, configurable: false });
H('receiver', function (json) {
  var message = JSON.parse(json);
  if (message.responseId !== undefined) {
    var callback = callbacks[message.responseId];
    delete callbacks[message.responseId];
    if (callback) callback(message.responseData);
    return;
  }
  var handler = handlers[message.handlerName];
  var id = message.callbackId;
  var reply = function (answer) {
    if (id === undefined) return;
    send({ responseId: id, responseData: answer === undefined ? null : answer });
    id = undefined;
  };
  if (handler) handler(message.data, reply);
  else N('log', 'bridge: no page handler named ' + message.handlerName);
});
)JS";

std::shared_ptr<WebBridge> WebBridge::attach(const std::shared_ptr<WebView>& view, Handler defaultHandler) {
  std::shared_ptr<WebBridge> bridge(new WebBridge());
  bridge->view_ = view;
  bridge->defaultHandler_ = std::move(defaultHandler);
  std::weak_ptr<WebBridge> weak = bridge;
  view->setMessageHandler([weak](const std::string& json, const std::string& origin, std::uint64_t frame) {
    if (auto b = weak.lock()) b->receive(json, origin, frame);
  });
  return bridge;
}

WebBridge::~WebBridge() {
  if (auto v = view_.lock()) v->setMessageHandler(nullptr);
}

void WebBridge::registerHandler(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

void WebBridge::log(const std::string& line) const {
  if (logging_) debugLog("bridge: " + line);
}

void WebBridge::callHandler(const std::string& name, const Value& data, ResponseCallback onResponse) {
  auto view = view_.lock();
  if (!view) return;
  Dictionary message{{"handlerName", Value(name)}, {"data", data.isAbsent() ? Value::null() : data}};
  std::string id;
  if (onResponse) {
    id = "native_cb_" + std::to_string(++nextCallback_);
    callbacks_[id] = std::move(onResponse);
    message.set("callbackId", Value(id));
  }
  auto json = writeJson(Value(message));
  if (!json.ok()) {
    debugLog("bridge: a call to " + name + " has a value JSON cannot hold");
    callbacks_.erase(id);
    return;
  }
  log("send " + name + (id.empty() ? "" : " callbackId " + id));
  view->postMessage(*json);
}

void WebBridge::receive(const std::string& json, const std::string& origin, std::uint64_t frame) {
  auto parsed = parseJson(json);
  if (!parsed.ok() || !parsed->isDictionary()) {
    debugLog("bridge: a page message that is not a JSON object was dropped");
    return;
  }
  const Dictionary& message = parsed->dictionary();
  if (message.contains("responseId")) {
    const std::string id = message.stringForKey("responseId");
    log("receive response " + id + " from " + origin);
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) return;
    ResponseCallback cb = std::move(it->second);
    callbacks_.erase(it);
    const Value& answer = message["responseData"];
    cb(answer.isAbsent() ? Value::null() : answer);
    return;
  }
  WebBridgeCall call{message.stringForKey("handlerName"), message["data"], origin};
  if (call.data.isAbsent()) call.data = Value::null();
  const std::string callbackId = message.stringForKey("callbackId");
  log("receive " + call.handlerName + (callbackId.empty() ? "" : " callbackId " + callbackId) + " from " + origin);
  Reply reply;
  if (!callbackId.empty()) {
    std::weak_ptr<WebView> weakView = view_;
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<WebBridge> weakSelf = weak_from_this();
    reply = [weakView, weakSelf, callbackId, frame, answered](const Value& answer) {
      if (*answered) return;
      *answered = true;
      auto v = weakView.lock();
      if (!v) return;
      Dictionary response{{"responseId", Value(callbackId)},
                          {"responseData", answer.isAbsent() ? Value::null() : answer}};
      auto out = writeJson(Value(response));
      if (!out.ok()) {
        debugLog("bridge: a reply holds a value JSON cannot hold");
        return;
      }
      if (auto self = weakSelf.lock()) self->log("reply callbackId " + callbackId);
      v->postMessage(*out, frame);
    };
  } else {
    reply = [](const Value&) {};
  }
  auto it = handlers_.find(call.handlerName);
  if (it != handlers_.end()) {
    Handler h = it->second;  // a handler may replace itself
    h(call, std::move(reply));
  } else if (defaultHandler_) {
    defaultHandler_(call, std::move(reply));
  }
}

}  // namespace platform::ui
