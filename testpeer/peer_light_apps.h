// The light-app pages on the peer's HTTP side, for the client's light-app
// page and its download cache:
//
//   GET /lightapp/index.html        UTF-8 page "轻应用首页", stale at once
//                                   (Cache-Control: max-age=0) with an ETag
//                                   and a Last-Modified: a request naming
//                                   either answers 304
//   GET /lightapp/fresh.html        UTF-8, fresh for an hour (max-age=3600)
//   GET /lightapp/gb.html           GB 18030 bytes, charset=GB18030
//   GET /lightapp/gb-plain.html     GB 18030 bytes, no charset
//   GET /lightapp/bridge.html       the test page (title "轻应用测试"),
//                                   validators as index.html
//
// The test page registers "openContactsHandler" and logs every arrival and
// every reply in its log (shown on the page, and as JSON text through
// lightLogJson()); call(name, data) calls a client handler, go(url)
// navigates, userInfo() answers Uvarlo.getUserInfo() when the client gave it.
// "?run=all&code=C&other=D" calls, once the bridge is ready, getUserStatus
// for C and for an unknown code, share2vorpelt, openContact for an unknown
// code, and logs userInfo().
//
// In the 500 mode every page answers 500 (the client keeps its copy).
// `setVersion` changes the pages' validators and their text (a new copy).
// Thread-safe; handlers run on the HTTP side's threads.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "platform/testsupport/http_test_server.h"

namespace testpeer {

class PeerLightApps {
 public:
  static constexpr const char* kIndexPath = "/lightapp/index.html";
  static constexpr const char* kFreshPath = "/lightapp/fresh.html";
  static constexpr const char* kGbPath = "/lightapp/gb.html";
  static constexpr const char* kGbPlainPath = "/lightapp/gb-plain.html";
  static constexpr const char* kBridgePath = "/lightapp/bridge.html";
  // The text of the GB 18030 pages (as UTF-8).
  static constexpr const char* kGbText = "门店日报（国标编码）";

  PeerLightApps();
  PeerLightApps(const PeerLightApps&) = delete;
  PeerLightApps& operator=(const PeerLightApps&) = delete;

  // Adds the routes to `server`, which must outlive their use.
  void install(platform::HttpTestServer& server);
  void setServerError(bool on);
  bool serverError() const;
  // A new version of every page (validators and a visible "v<N>").
  void setVersion(int version);
  // Requests of `path` and how many of them were answered 304.
  std::size_t requestsOf(const std::string& path) const;
  std::size_t notModifiedOf(const std::string& path) const;

  static std::string bridgePageHtml();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The light-app pages control lines change (the running peer's).
void setControlledLightApps(PeerLightApps* apps);
PeerLightApps* controlledLightApps();

}  // namespace testpeer
