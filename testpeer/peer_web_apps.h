// The web-app test pages on the peer's HTTP side, for the client's bridge
// handlers and the web-app screen's pseudo-addresses:
//
//   GET /webapps/bridge.html   the test page (title "Bridge test")
//
// served twice: on the HTTP side (the origin the demo fixture's app 203
// names as home page, so the client trusts it) and on a second server of
// its own on another port (an origin no app names, which the client must
// refuse).
//
// The page registers every result handler ("scanQRCodeHandler" …) and the
// script functions the client calls ("backSelect", "choiceUsers", "dofind",
// "destory"); each arrival is appended to `bridgeLog` and shown in the
// page's log. Page functions a test (or a person, through the page's links)
// drives:
//   call(name, data)   calls a client handler; its reply is logged too
//   fire(word)         navigates to the pseudo-address of that word (the
//                      table `pseudo`); go(url) to any address
//   userInfo()         Uvarlo.getUserInfo() when the client gave it, else ""
//   bridgeLogJson()    the log as JSON text
// "?run=safe" (the fixture's app 204 opens the page so) calls phone_model,
// getOAToken and setRealTitle ("接口自检") once the bridge is ready and
// logs userInfo();
// "?run=all" calls every client handler, each with arguments that would make
// it act (what a hostile page would try). The page shows the token by its length
// only.
//
// Thread-safe; handlers run on the HTTP servers' threads.
#pragma once

#include <memory>
#include <string>

#include "platform/status.h"
#include "platform/testsupport/http_test_server.h"

namespace testpeer {

class PeerHttp;

class PeerWebApps {
 public:
  static constexpr const char* kBridgePagePath = "/webapps/bridge.html";
  // The demo fixture's app whose home page is the test page.
  static constexpr int kBridgeTestAppId = 203;

  PeerWebApps();
  ~PeerWebApps();
  PeerWebApps(const PeerWebApps&) = delete;
  PeerWebApps& operator=(const PeerWebApps&) = delete;

  // Adds the page to `http` and starts the second-origin server.
  platform::Status install(PeerHttp& http);
  // The page on the HTTP side (trusted) and on the second origin.
  std::string bridgePageUrl() const;
  std::string secondOriginPageUrl() const;
  int secondPort() const { return second_.port(); }
  // Requests the second origin received.
  std::size_t secondOriginRequests() const { return second_.requestCount(); }

  // The page's HTML (UTF-8).
  static std::string bridgePageHtml();

 private:
  PeerHttp* http_ = nullptr;
  platform::HttpTestServer second_;
};

}  // namespace testpeer
