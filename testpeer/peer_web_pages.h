// The web-module pages' servers as far as their signed addresses go: each
// address is rebuilt from its own fields with the peer's own MD5 and the
// test keys, and answered 200, or 403 on a wrong signature or a timestamp
// more than five minutes from the peer's clock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/value.h"

namespace testpeer {

class PeerAppsHttp;
class PeerHttp;

// The keys the test bundle's Secrets.plist carries.
struct WebPageKeys {
  std::string monitoring = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";
  std::string monitoringRandom = "482913";
  std::string portrait = "9c1f3e5a7b2d4f60";  // also the Vaxo-pay page key
  std::string shop = "5e0c2b7a9d1f3e4c6b8a0d2f4e6c8a1b";
  std::string salesAppId = "vaxoreport123456";
  std::string salesKey = "k3y9sales2tok4en";
};

// The status the page server gives the address (path, query and, for the
// shop, its fragment): 200, 403, or 404 for a path it does not serve.
int checkSignedPageAddress(std::string_view address, const WebPageKeys& keys, double nowSeconds);

// The web modules' test pages on the HTTP side, one per module path. Each
// page calls what its "Report" offers (getToken, encrypt, getSign) and
// shows the answers as its text ("令牌: …", "密文: …", "签名: …"), or
// "无桥接" when it has no "Report"; 8 s later it leaves through turnBack. The fixture's "webModules" {"apps":
// [TILE…]} are the modules' tiles, which join the app list on the "web
// apps" control line. Thread-safe.
class PeerWebPages {
 public:
  PeerWebPages();
  void load(const platform::Dictionary& section);
  // On the HTTP side; the shop's share picture stays there whatever
  // listener serves the pages.
  void install(PeerHttp& http);
  // The same pages on a listener of their own ("http" or "https", the
  // scheme the pages' own links take).
  void serveOn(platform::HttpTestServer& server, const std::string& scheme);
  // A page of another origin ("/elsewhere", "他站页面") on `server`: it
  // shows whether it found a "Report" and what it answered, and goes back
  // to the page named by its "from" 4 s later. Once "web elsewhere" was
  // given, the voucher page's first serve opens it 3 s after its answers.
  void serveSecondOrigin(platform::HttpTestServer& server);
  void setOpensSecondOrigin(bool opens);
  void setAppService(PeerAppsHttp* apps);
  // The tiles join the list once each ("pages": the fixture's "pageApps",
  // the other pages' tiles); false without tiles or a list.
  bool addAppsToList(bool pages = false);
  // The opinion posts received, "save BODY" or "delete BODY", in order.
  std::vector<std::string> opinionPosts() const;

 private:
  // The monitoring, robot, portrait, opinion, sales and shop pages.
  void installPages(platform::HttpTestServer& server, const std::string& scheme);
  struct State;
  std::shared_ptr<State> state_;
};

platform::Status loadWebPagesFixture(const std::string& path, PeerWebPages& pages);
void setControlledWebPages(PeerWebPages* pages);
// One "web" control line's arguments: "apps", "pages" or "elsewhere". The answer to print, or none
// when they do not fit.
std::optional<std::string> webPagesControl(const std::string& arguments);

}  // namespace testpeer
