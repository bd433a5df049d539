// The peer's fair server on a free port, the client's fair settings pointed
// at it, on the manual clock in a fresh home.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/news/fair/fair_server.h"
#include "testpeer/peer_fair.h"

namespace fair::testing {

// The client and the peer must share these three values; a test that wants a mismatch overrides
// the client's side only.
inline constexpr char kKey[] = "0123456789abcdef";
inline constexpr char kIv[] = "1234567890123456";
inline constexpr char kSuffix[] = "abcdefghi";

// The id is a Value so that tests can send it as a number or as text. An absent count leaves the
// key out altogether, which differs from sending 0.
inline platform::Dictionary fairObject(platform::Value id, const std::string& name, platform::Value count) {
  platform::Dictionary d{{"id", std::move(id)},
                         {"brandName", "品牌"},
                         {"imageUrl", "pic/fair.png"},
                         {"name", name},
                         {"description", name + "的介绍"}};
  if (!count.isAbsent()) d.set("count", std::move(count));
  return d;
}

class FairServerTest : public ::testing::Test {
 protected:
  // The peer's routes are installed before the server starts, and the address is read afterwards
  // because the port is known only then. The fairs mix number and text ids and include one without
  // a count.
  void SetUp() override {
    platform::RunLoop::setMainThread();
    peer_.setKeys(kKey, kIv, kSuffix);
    peer_.setFairs("1001", {fairObject(7, "春季内购会", 3), fairObject("8", "夏季内购会", platform::Value()),
                            fairObject(9, "秋季内购会", 0)});
    peer_.addTicket("T1", "核销成功");
    peer_.addTicket("T2", "核销成功");
    peer_.install(server_);
    ASSERT_TRUE(server_.start().isOk());
    std::string base = server_.url("/vesk-qrm-web");
    setFairSettingsOverride(FairSettings{base, kKey, kIv, kSuffix});
  }
  // Settles first, so that pending requests finish while the server and the settings still exist.
  void TearDown() override {
    platform::VirtualTime::settle();
    setFairSettingsOverride(std::nullopt);
    server_.stop();
  }
  bool runUntil(const std::function<bool()>& done, double limit = 40) {
    return platform::VirtualTime::runUntil(done, limit);
  }

  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::HttpTestServer server_;
  testpeer::PeerFair peer_;
};

}  // namespace fair::testing
