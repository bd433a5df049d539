#include "testpeer/peer_web_apps.h"

#include "testpeer/peer_http.h"

namespace testpeer {

namespace {

using platform::TestHttpRequest;
using platform::TestHttpResponse;

// The page. Its script uses only what the client's headless pages offer (the
// bridge's page side, getElementById, textContent, location, timers).
constexpr const char* kBridgeTestPage = R"PAGE(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Bridge test</title>
<script>
var bridgeLog = [];
var pageHandlers = ['scanQRCodeHandler', 'selectContactsHandler', 'uploadVoiceHandler', 'chooseImageHandler',
  'uploadImageHandler', 'currentLocationHandler', 'phone_modelHandler', 'getOATokenHandler',
  'openContactsHandler'];
var clientHandlers = ['scanQRCode', 'selectContacts', 'createConv', 'changeDirection', 'startRecord',
  'stopRecord', 'playVoice', 'pauseVoice', 'stopVoice', 'uploadVoice', 'downloadVoice', 'chooseImage',
  'uploadImage', 'downloadImage', 'previewImage', 'startVideo', 'playVideo', 'currentLocation',
  'openLocation', 'getUserInfo', 'getFileAssistant', 'phone_model', 'getOAToken', 'setRealTitle'];
var pseudo = {
  noHead: 'bridge.html?VIEWSHOW_NOHEAD=1',
  blank: 'about:blank',
  targetNew: 'bridge.html?TARGET_NEW=1',
  fileName: 'attachment?id=1&fileName=%E4%B8%AD.txt',
  failure: 'failure?msg=%E6%9C%8D%E5%8A%A1%E6%9A%82%E4%B8%8D%E5%8F%AF%E7%94%A8',
  failureAndBack: 'failure/back/?isrefresh=1&msg=first',
  back: 'http://back/?isrefresh=1',
  backUpdate: 'http://back/?isrefresh=1&UPDATE_NOTICE=1',
  office: 'http://target.office/',
  selectImages: 'http://target.select/?type=images',
  selectFiles: 'http://target.select/?type=files',
  selectPhoto: 'http://target.select/?type=photo',
  screenUsers: 'http://target.screen/?username=zhangwei%23wangfang&title=',
  screenLink: 'http://target.screen/?username=wangfang&title=&openurl=http://example.com/a?b=1&c=%26d',
  screenLandscape: 'http://target.screen/?direction=2',
  screenPortrait: 'http://target.screen/?direction=1',
  qrcode: 'http://TARGET.qrCode/',
  tel: 'tel:10086',
  users: 'http://target.users/do?isOne=1',
  usersMany: 'http://target.users/do?isOne=0'
};

function text(data) {
  if (typeof data === 'string') return data;
  try { return JSON.stringify(data); } catch (e) { return String(data); }
}
function show() {
  var el = document.getElementById('log');
  if (!el) return;
  el.textContent = bridgeLog.map(function (e) {
    // The login token is shown by its length only.
    var shown = e.name === 'getOATokenHandler' ? '(' + text(e.data).length + ' characters)' : text(e.data);
    return e.kind + ' ' + e.name + ': ' + shown;
  }).join('\n');
}
function record(kind, name, data) {
  bridgeLog.push({ kind: kind, name: name, data: data === undefined ? null : data });
  show();
}
function bridgeLogJson() { return JSON.stringify(bridgeLog); }
function clearLog() { bridgeLog = []; show(); }

function call(name, data) {
  window.WebViewJavascriptBridge.callHandler(name, data === undefined ? {} : data, function (answer) {
    record('reply', name, answer);
  });
}
function fire(word) { location.href = pseudo[word]; }
function go(url) { location.href = url; }
function userInfo() {
  return (window.Uvarlo && typeof window.Uvarlo.getUserInfo === 'function') ? window.Uvarlo.getUserInfo() : '';
}

// What the client calls by script.
function backSelect(name, token) { record('script', 'backSelect', token === undefined ? [name] : [name, token]); }
function choiceUsers(codes) { record('script', 'choiceUsers', codes); }
function dofind() { record('script', 'dofind', null); return 'found'; }
function destory() { record('script', 'destory', null); }

pageHandlers.forEach(function (name) {
  window.WebViewJavascriptBridge.registerHandler(name, function (data, reply) {
    record('handler', name, data);
    if (reply) reply('ok');
  });
});

function runSafe() {
  call('phone_model');
  call('getOAToken');
  call('setRealTitle', { realTitle: '接口自检' });
  record('script', 'userInfo', userInfo());
}
// Every client handler, each with arguments that would make it act.
var allArguments = {
  scanQRCode: { scan_type: 1 },
  selectContacts: { select_contacts_type: 2 },
  createConv: { userCodes: 'bob#dave', convTitle: '', message: 'from another origin' },
  changeDirection: { direction: 2 },
  chooseImage: { chooseImageType: 1 },
  previewImage: { current: 'http://127.0.0.1/p.png', urls: [] },
  getUserInfo: { usercode: 'bob' },
  setRealTitle: { realTitle: 'owned' }
};
function runAll() {
  clientHandlers.forEach(function (name) { call(name, allArguments[name]); });
  record('script', 'userInfo', userInfo());
}
var bridgeRun = location.search.indexOf('run=safe') >= 0 ? runSafe
    : (location.search.indexOf('run=all') >= 0 ? runAll : null);
if (bridgeRun) document.addEventListener('WebViewJavascriptBridgeReady', function () { bridgeRun(); });
</script>
</head>
<body>
<h1>Bridge test</h1>
<p>Client handlers: scanQRCode selectContacts createConv changeDirection startRecord stopRecord playVoice
pauseVoice stopVoice uploadVoice downloadVoice chooseImage uploadImage downloadImage previewImage startVideo
playVideo currentLocation openLocation getUserInfo getFileAssistant phone_model getOAToken setRealTitle</p>
<p><a id="qrcode" href="http://target.QRcode/">Scan</a>
<a id="users" href="http://target.users/do?isOne=1">Colleague</a>
<a id="images" href="http://target.select/?type=images">Pictures</a>
<a id="files" href="http://target.select/?type=files">Files</a>
<a id="tel" href="tel:10086">Call</a></p>
<pre id="log"></pre>
</body>
</html>
)PAGE";

TestHttpResponse bridgePageAnswer(const TestHttpRequest&) {
  return TestHttpResponse::text(200, kBridgeTestPage, "text/html; charset=utf-8");
}

}  // namespace

PeerWebApps::PeerWebApps() {
  second_.route("GET", kBridgePagePath, bridgePageAnswer);
}

PeerWebApps::~PeerWebApps() { second_.stop(); }

platform::Status PeerWebApps::install(PeerHttp& http) {
  http_ = &http;
  http.server().route("GET", kBridgePagePath, bridgePageAnswer);
  return second_.start();
}

std::string PeerWebApps::bridgePageUrl() const { return http_ ? http_->server().url(kBridgePagePath) : ""; }

std::string PeerWebApps::secondOriginPageUrl() const { return second_.url(kBridgePagePath); }

std::string PeerWebApps::bridgePageHtml() { return kBridgeTestPage; }

}  // namespace testpeer
