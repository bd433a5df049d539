// The peer's staff API on loopback for the business screens' tests: the
// demo fixture's replies, the client's server setting pointed at it, the
// shipped transport key, quiet tips, a fixed device identifier and the
// demo user's token; all put back when it goes. One per test, made on the
// test's main thread after its clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_staff_api.h"

namespace business::testing {

inline std::string sourceRoot() {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return source ? source : UVARLO_TEST_SOURCE_ROOT;
}

class StaffApiPeer {
 public:
  StaffApiPeer() : previousBundle_(platform::AppHome::bundleRoot()) {
    platform::AppHome::setBundleRoot(sourceRoot() + "/resources");
    EXPECT_TRUE(http_.start().isOk());
    api_.install(http_);
    EXPECT_TRUE(testpeer::loadStaffApiFixture(sourceRoot() + "/testpeer/fixtures/demo.json", api_).isOk());
    platform::Bundle::setInfoOverrides(platform::Dictionary{
        {kBusinessServerBaseUrlSetting, platform::Value("http://127.0.0.1:" + std::to_string(http_.port()))}});
    setStaffApiHooks({.tip = [](const std::string&) {}, .deviceId = [] { return std::optional<std::string>("D"); }});
    foundation::UserDefaults::saveVESKToken("vesk-token");
  }
  ~StaffApiPeer() {
    setStaffApiHooks({});
    platform::Bundle::setInfoOverrides({});
    platform::AppHome::setBundleRoot(previousBundle_);
  }
  StaffApiPeer(const StaffApiPeer&) = delete;
  StaffApiPeer& operator=(const StaffApiPeer&) = delete;

  testpeer::PeerStaffApi& api() { return api_; }
  // The fixture's replies again (after a test's own).
  void reload() { EXPECT_TRUE(testpeer::loadStaffApiFixture(sourceRoot() + "/testpeer/fixtures/demo.json", api_).isOk()); }
  // The requests to one address, in the order the peer read them.
  std::vector<testpeer::PeerStaffApi::Request> sent(const std::string& path) const {
    std::vector<testpeer::PeerStaffApi::Request> out;
    for (auto& r : api_.requests()) {
      if (r.path == path) out.push_back(r);
    }
    return out;
  }

 private:
  std::string previousBundle_;
  testpeer::PeerHttp http_;
  testpeer::PeerStaffApi api_;
};

}  // namespace business::testing
