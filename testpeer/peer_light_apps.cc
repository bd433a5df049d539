#include "testpeer/peer_light_apps.h"

#include <map>

#include "platform/installed.h"
#include "platform/text_encoding.h"

namespace testpeer {

using platform::TestHttpRequest;
using platform::TestHttpResponse;

struct PeerLightApps::State {
  mutable std::mutex mu;
  bool serverError = false;
  int version = 1;
  std::map<std::string, std::size_t> requests;
  std::map<std::string, std::size_t> notModified;
};

namespace {

constexpr const char* kLightLastModified = "Wed, 10 Dec 2025 08:00:00 GMT";

// Uses only what the client's headless pages offer (the bridge's page side,
// getElementById, textContent, location).
constexpr const char* kLightBridgePage = R"PAGE(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>轻应用测试</title>
<script>
var lightLog = [];
function text(data) {
  if (typeof data === 'string') return data;
  try { return JSON.stringify(data); } catch (e) { return String(data); }
}
function show() {
  var el = document.getElementById('log');
  if (el) el.textContent = lightLog.map(function (e) { return e.kind + ' ' + e.name + ': ' + text(e.data); }).join('\n');
}
function record(kind, name, data) {
  lightLog.push({ kind: kind, name: name, data: data === undefined ? null : data });
  show();
}
function lightLogJson() { return JSON.stringify(lightLog); }
function call(name, data) {
  window.WebViewJavascriptBridge.callHandler(name, data === undefined ? {} : data, function (answer) {
    record('reply', name, answer);
  });
}
function go(url) { location.href = url; }
function userInfo() {
  return (window.Uvarlo && typeof window.Uvarlo.getUserInfo === 'function') ? window.Uvarlo.getUserInfo() : '';
}
function param(name) {
  var m = new RegExp('[?&]' + name + '=([^&]*)').exec(location.search);
  return m ? decodeURIComponent(m[1]) : '';
}
window.WebViewJavascriptBridge.registerHandler('openContactsHandler', function (data) {
  record('handler', 'openContactsHandler', data);
});
function runAll() {
  call('getUserStatus', { usercode: param('code') });
  call('getUserStatus', { usercode: 'nobody-here' });
  call('share2vorpelt', { content: '门店日报', contenturl: location.href, messagetype: '1' });
  call('openContact', { usercode: 'nobody-here' });
  record('script', 'userInfo', userInfo());
}
if (location.search.indexOf('run=all') >= 0) document.addEventListener('WebViewJavascriptBridgeReady', runAll);
</script>
</head>
<body>
<h1>轻应用测试</h1>
<p>openContacts inviteChat openContact getUserStatus share2vorpelt</p>
<pre id="log"></pre>
</body>
</html>
)PAGE";

std::string lightEtag(int version) { return "\"light-v" + std::to_string(version) + "\""; }

std::string lightIndexPage(int version) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>轻应用首页</title></head><body><h1>轻应用首页</h1>"
         "<p>版本 v" +
         std::to_string(version) + "</p></body></html>";
}

std::string lightGbPage() {
  const std::string utf8 = std::string("<html><head><title>") + PeerLightApps::kGbText + "</title></head><body><p>" +
                           PeerLightApps::kGbText + "</p></body></html>";
  auto gb = platform::utf8ToGb18030(utf8);
  return gb.ok() ? gb.value() : utf8;
}

}  // namespace

PeerLightApps::PeerLightApps() : state_(std::make_shared<State>()) {}

void PeerLightApps::install(platform::HttpTestServer& server) {
  std::shared_ptr<State> s = state_;
  // One page: counts it, answers 500 in that mode, 304 to a request that
  // names the current validators, else `body`.
  auto page = [s](std::string path, std::string contentType, std::string cacheControl, bool versioned,
                  std::string fixedBody) {
    return [s, path, contentType, cacheControl, versioned, fixedBody](const TestHttpRequest& req) {
      std::lock_guard<std::mutex> lock(s->mu);
      ++s->requests[path];
      if (s->serverError) return TestHttpResponse::text(500, "busy", "text/plain");
      const std::string etag = lightEtag(s->version);
      const auto ifNone = req.headers.get("If-None-Match");
      const auto ifModified = req.headers.get("If-Modified-Since");
      TestHttpResponse r;
      if ((ifNone && *ifNone == etag) || (!ifNone && ifModified && *ifModified == kLightLastModified)) {
        ++s->notModified[path];
        r.status = 304;
      } else {
        r = TestHttpResponse::text(200, versioned ? lightIndexPage(s->version) : fixedBody, contentType);
      }
      r.headers.set("Cache-Control", cacheControl);
      r.headers.set("ETag", etag);
      r.headers.set("Last-Modified", kLightLastModified);
      return r;
    };
  };
  server.route("GET", kIndexPath, page(kIndexPath, "text/html; charset=utf-8", "max-age=0", true, ""));
  server.route("GET", kFreshPath, page(kFreshPath, "text/html; charset=utf-8", "max-age=3600", true, ""));
  server.route("GET", kGbPath, page(kGbPath, "text/html; charset=GB18030", "max-age=0", false, lightGbPage()));
  server.route("GET", kGbPlainPath, page(kGbPlainPath, "text/html", "max-age=0", false, lightGbPage()));
  server.route("GET", kBridgePath, page(kBridgePath, "text/html; charset=utf-8", "max-age=0", false, kLightBridgePage));
}

void PeerLightApps::setServerError(bool on) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->serverError = on;
}

bool PeerLightApps::serverError() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->serverError;
}

void PeerLightApps::setVersion(int version) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->version = version;
}

std::size_t PeerLightApps::requestsOf(const std::string& path) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  const auto it = state_->requests.find(path);
  return it == state_->requests.end() ? 0 : it->second;
}

std::size_t PeerLightApps::notModifiedOf(const std::string& path) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  const auto it = state_->notModified.find(path);
  return it == state_->notModified.end() ? 0 : it->second;
}

std::string PeerLightApps::bridgePageHtml() { return kLightBridgePage; }

namespace {
platform::Installed<PeerLightApps*>& lightAppsSlot() {
  static platform::Installed<PeerLightApps*> slot;
  return slot;
}
}  // namespace

void setControlledLightApps(PeerLightApps* apps) { lightAppsSlot().set(apps); }
PeerLightApps* controlledLightApps() { return lightAppsSlot().get(); }

}  // namespace testpeer
