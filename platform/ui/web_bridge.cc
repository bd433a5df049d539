/*
 * Carries JSON messages both ways between a web view's page and native handlers, pairing each
 * answer with its call by a generated id. The script holds the page half, with a handler table and
 * a callback table that mirror the ones the native object keeps. Native calls are encoded, their
 * callback is stored under a new id, and the text is posted to the view; the page's messages come
 * back through the view's message handler into receive, which either completes a stored callback
 * or runs a handler with a Reply. Links to the view are weak, so the bridge never keeps it alive.
 */
#include "platform/ui/web_bridge.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/ui/web_view.h"

namespace platform::ui {

// Runs with the document's native entry points N and P; see web_dom.h.
const char* const kWebBridgePageScript = R"JS(
'use strict';
var handlers = Object.create(null);
// A Map: ids come and go with every call, and deleting keys from an object
// turns every call into a slow dictionary update.
var callbacks = new Map();
var nextId = 1;
function send(message) { P(JSON.stringify(message)); }
var bridge = {
  registerHandler: function (name, handler) { handlers[String(name)] = handler; },
  callHandler: function (name, data, onResponse) {
    if (typeof data === 'function' && onResponse === undefined) { onResponse = data; data = null; }
    var message = { handlerName: String(name), data: data === undefined ? null : data };
    if (typeof onResponse === 'function') {
      var id = 'cb_' + (nextId++);
      callbacks.set(id, onResponse);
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
    var callback = callbacks.get(message.responseId);
    if (callback === undefined) return;
    callbacks.delete(message.responseId);
    callback(message.responseData);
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

// The view's message handler holds only a weak reference, so the caller must keep the returned
// pointer for the bridge to go on receiving. The view must not be null, as it is used without a
// check.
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

void WebBridge::registerHandler(const std::string& name, Handler handler) {
  handlers_[name] = std::make_shared<const Handler>(std::move(handler));
}

void WebBridge::log(const std::string& line) const { debugLog("bridge: " + line); }

namespace {

// An envelope's text. Its keys are fixed, so only the values go through the
// JSON writer, and no dictionary is built just to be written once. Absent
// values go as null; nullopt when JSON cannot hold a value.
std::optional<std::string> envelope(std::initializer_list<std::pair<std::string_view, const Value*>> fields) {
  static const JsonWriteOptions kValue{JsonStyle::Compact, true};
  std::string out = "{";
  for (const auto& [key, value] : fields) {
    // A null pointer leaves the field out, while an absent value is written as null. A call to
    // "share" with null data and no callback gives {"handlerName":"share","data":null}.
    if (!value) continue;
    auto json = writeJson(value->isAbsent() ? Value::null() : *value, kValue);
    if (!json.ok()) return std::nullopt;
    // The text starts as "{", so a size above 1 means a field is already written and a comma is
    // due.
    if (out.size() > 1) out += ',';
    out += '"';
    // Keys are written without escaping, so they must not contain quotes, backslashes or control
    // characters.
    out += key;
    out += "\":";
    out += *json;
  }
  out += '}';
  return out;
}

}  // namespace

void WebBridge::callHandler(const std::string& name, const Value& data, ResponseCallback onResponse) {
  auto view = view_.lock();
  if (!view) return;
  std::string id;
  Value idValue;
  if (onResponse) {
    // Ids start at native_cb_1 and are not reused within one bridge. The page numbers its own as
    // cb_1, cb_2 and so on.
    id = "native_cb_" + std::to_string(++nextCallback_);
    idValue = Value(id);
  }
  const Value nameValue(name);
  auto json = envelope({{"handlerName", &nameValue}, {"data", &data}, {"callbackId", id.empty() ? nullptr : &idValue}});
  if (!json) {
    debugLog("bridge: a call to " + name + " has a value JSON cannot hold");
    return;
  }
  // Stored only once the envelope is built, so a call that cannot be encoded leaves no entry
  // behind, and before posting, so the entry exists by the time an answer can arrive.
  if (onResponse) callbacks_[id] = std::move(onResponse);
  if (logging_) log("send " + name + (id.empty() ? "" : " callbackId " + id));
  view->postMessage(std::move(*json));
}

namespace {

// What one answer needs; shared by the copies of its Reply so that only the
// first answer goes out.
struct PendingReply {
  std::weak_ptr<WebView> view;
  std::weak_ptr<WebBridge> bridge;
  std::string callbackId;
  // The document that made the call, handed back to postMessage with the answer.
  std::uint64_t frame = 0;
  bool answered = false;
};

}  // namespace

void WebBridge::receive(const std::string& json, const std::string& origin, std::uint64_t frame) {
  auto parsed = parseJson(json);
  if (!parsed.ok() || !parsed->isDictionary()) {
    debugLog("bridge: a page message that is not a JSON object was dropped");
    return;
  }
  const Dictionary& message = parsed->dictionary();
  // Tested first, so a message with a responseId is treated as an answer even if it also names a
  // handler.
  if (message.contains("responseId")) {
    const std::string id = message.stringForKey("responseId");
    if (logging_) log("receive response " + id + " from " + origin);
    auto it = callbacks_.find(id);
    // An id that is unknown or already answered is ignored.
    if (it == callbacks_.end()) return;
    // Moved out and erased before it runs, so the callback can make new calls that change the map,
    // and a second answer with the same id finds nothing.
    ResponseCallback cb = std::move(it->second);
    callbacks_.erase(it);
    const Value& answer = message["responseData"];
    cb(answer.isAbsent() ? Value::null() : answer);
    return;
  }
  WebBridgeCall call{message.stringForKey("handlerName"), message["data"], origin};
  if (call.data.isAbsent()) call.data = Value::null();
  std::string callbackId = message.stringForKey("callbackId");
  if (logging_) {
    log("receive " + call.handlerName + (callbackId.empty() ? "" : " callbackId " + callbackId) + " from " + origin);
  }
  Reply reply;
  if (!callbackId.empty()) {
    auto pending = std::make_shared<PendingReply>(PendingReply{view_, weak_from_this(), std::move(callbackId), frame});
    reply = [pending](const Value& answer) {
      if (pending->answered) return;
      // Set before the view and encoding checks, so an attempt that sends nothing still uses up
      // the one answer.
      pending->answered = true;
      auto v = pending->view.lock();
      if (!v) return;
      const Value id(pending->callbackId);
      auto out = envelope({{"responseId", &id}, {"responseData", &answer}});
      if (!out) {
        debugLog("bridge: a reply holds a value JSON cannot hold");
        return;
      }
      // The bridge is needed only for logging here; an answer can still go out after the bridge is
      // gone, as long as the view lives.
      auto self = pending->bridge.lock();
      if (self && self->logging_) self->log("reply callbackId " + pending->callbackId);
      v->postMessage(std::move(*out), pending->frame);
    };
  } else {
    // An empty std::function would throw when called, so handlers get a reply that does nothing
    // and need not check.
    reply = [](const Value&) {};
  }
  auto it = handlers_.find(call.handlerName);
  if (it != handlers_.end()) {
    std::shared_ptr<const Handler> h = it->second;  // a handler may replace itself
    (*h)(call, std::move(reply));
  } else if (defaultHandler_) {
    defaultHandler_(call, std::move(reply));
  }
}

}  // namespace platform::ui
