// A news server of the tests' own (the peer's, on a free port) with the
// client's news settings pointed at it, on the manual clock in a fresh home.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/news/centre/news_requests.h"
#include "testpeer/peer_news.h"

namespace news::testing {

inline constexpr char kTestAppKey[] = "3f6c2a9d8e1b4c7a9d2e5f8a1b3c6d9e";
inline constexpr char kTestSignKey[] = "0123456789ABCDEF0123456789ABCDEF";

// `count` activities, newest month first: `perMonth` items per month from
// month `first` down.
platform::Array makeActivities(int count, int perMonth = 7, int first = 12, const std::string& title = "活动");

class NewsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RunLoop::setMainThread();
    peer_.setKeys(kTestAppKey, kTestSignKey);
    install();
  }
  void install() {
    peer_.install(server_, "");
    ASSERT_TRUE(server_.start().isOk());
    std::string base = server_.url("/");
    base.pop_back();
    setNewsSettingsOverride(NewsSettings{base, kTestAppKey, kTestSignKey});
  }
  void TearDown() override {
    platform::VirtualTime::settle();
    setNewsSettingsOverride(std::nullopt);
    server_.stop();
  }
  bool runUntil(const std::function<bool()>& done, double limit = 40) {
    return platform::VirtualTime::runUntil(done, limit);
  }

  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::HttpTestServer server_;
  testpeer::PeerNews peer_;
};

}  // namespace news::testing
