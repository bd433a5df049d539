// The peer's store API with the demo fixture's store-task model on
// loopback for the store-task tests: the server setting pointed at it, the
// shipped transport key and the demo account's sub-app token stored as the
// login stores it; all put back when it goes. Made on the test's main
// thread after its home and clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "platform/reachability.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_store_api.h"
#include "testpeer/peer_store_tasks.h"
#include "testpeer/peer_usage_collector.h"
#include "subapps/business/shell/net/action_track.h"

namespace business::testing {

inline std::string storeTasksSourceRoot() {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return source ? source : UVARLO_TEST_SOURCE_ROOT;
}

// The shipped resources as the bundle (its Info.plist names the keychain
// items, its key the transport's) while it lives.
class ScopedBundleRoot {
 public:
  ScopedBundleRoot() : previous_(platform::AppHome::bundleRoot()) {
    platform::AppHome::setBundleRoot(storeTasksSourceRoot() + "/resources");
  }
  ~ScopedBundleRoot() { platform::AppHome::setBundleRoot(previous_); }
  ScopedBundleRoot(const ScopedBundleRoot&) = delete;
  ScopedBundleRoot& operator=(const ScopedBundleRoot&) = delete;

 private:
  std::string previous_;
};

class StoreTasksPeer {
 public:
  StoreTasksPeer() {
    EXPECT_TRUE(http_.start().isOk());
    EXPECT_TRUE(testpeer::loadStoreTasksFixture(storeTasksSourceRoot() + "/testpeer/fixtures/demo.json", tasks_).isOk());
    tasks_.install(api_);
    api_.install(http_);
    collector_.install(http_);
    pointAt("http://127.0.0.1:" + std::to_string(http_.port()));
    foundation::UserDefaults::saveVESKToken(tasks_.token());
    foundation::UserDefaults::saveVESKEmpName("李明");
    platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::ReachableViaWiFi);
  }
  ~StoreTasksPeer() {
    platform::ReachabilityWatch::setTestStatus(std::nullopt);
    platform::Bundle::setInfoOverrides({});
  }
  StoreTasksPeer(const StoreTasksPeer&) = delete;
  StoreTasksPeer& operator=(const StoreTasksPeer&) = delete;

  // The store server's address from now on.
  void pointAt(const std::string& base) {
    platform::Bundle::setInfoOverrides(platform::Dictionary{
        {kBusinessServerBaseUrlSetting, platform::Value(base)},
        {kTrackingCollectorHostSetting, platform::Value("127.0.0.1:" + std::to_string(http_.port()))}});
  }
  // The usage records of the module with that action ("Enter", "Leave").
  int tracked(const std::string& moduleId, const std::string& action) const {
    int n = 0;
    for (const auto& r : collector_.records()) {
      const bool module = r.body.find("moduleId=" + moduleId + "&") != std::string::npos;
      const bool did = r.body.find("action=" + action + "&") != std::string::npos;
      n += module && did;
    }
    return n;
  }
  testpeer::PeerStoreApi& api() { return api_; }
  testpeer::PeerStoreTasks& tasks() { return tasks_; }
  int port() const { return http_.port(); }
  // The decoded parameters sent to one operation, in order.
  std::vector<platform::Dictionary> sent(const std::string& operation) const {
    std::vector<platform::Dictionary> out;
    for (auto& r : api_.requests()) {
      if (r.operation == operation) out.push_back(r.params.dictionary());
    }
    return out;
  }

 private:
  ScopedBundleRoot bundle_;
  testpeer::PeerHttp http_;
  testpeer::PeerStoreApi api_;
  testpeer::PeerStoreTasks tasks_;
  testpeer::PeerUsageCollector collector_;
};

}  // namespace business::testing
