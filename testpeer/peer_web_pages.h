// The web-module pages' servers as far as their signed addresses go: each
// address is rebuilt from its own fields with the peer's own MD5 and the
// test keys, and answered 200, or 403 on a wrong signature or a timestamp
// more than five minutes from the peer's clock.
#pragma once

#include <string>
#include <string_view>

namespace testpeer {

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

}  // namespace testpeer
