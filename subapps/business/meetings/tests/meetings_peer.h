// The meeting tests' set-up: a fresh home on the test clock with the golden
// device, the demo user ("demo", its sub-app token) signed in for the
// sub-app, and the peer's meeting service with the demo fixture's model
// behind "MEETURL" (loopback, port 0).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/user_defaults.h"
#include "subapps/business/shell/net/meeting_request.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_meeting_service.h"
#include "testpeer/peer_meetings.h"

namespace meetings::testing {

inline std::string sourceRoot() {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return source ? source : UVARLO_TEST_SOURCE_ROOT;
}

class MeetingPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBundle_ = platform::AppHome::bundleRoot();
    platform::AppHome::setBundleRoot(sourceRoot() + "/resources");
    ASSERT_TRUE(testpeer::loadMeetingsFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", model_).isOk());
    ASSERT_TRUE(http_.start().isOk());
    service_.install(http_);
    model_.attach(service_);
    ASSERT_TRUE(platform::UserDefaults::standard()
                    ->set(business::kMeetUrlKey, platform::Value("127.0.0.1:" + std::to_string(http_.port())))
                    .isOk());
    foundation::UserDefaults::saveVESKToken("vesk7a21c9");
    connection::conn::getConn().user_code.set("demo");
  }
  void TearDown() override {
    connection::conn::getConn().user_code.set("");
    platform::AppHome::setBundleRoot(previousBundle_);
  }

  // The calls the service received of one method, decoded.
  std::vector<platform::Dictionary> sent(const std::string& method) const {
    std::vector<platform::Dictionary> out;
    for (const auto& call : service_.calls()) {
      if (call.params.stringForKey("methodName") == method) out.push_back(call.params);
    }
    return out;
  }
  bool waitFor(const std::function<bool()>& done, double seconds = 30) {
    const bool ok = platform::VirtualTime::runUntil(done, seconds);
    driver_.settle();
    return ok;
  }

  std::string previousBundle_;
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  platform::ui::ScopedTextMeasurer measurer_{std::make_shared<platform::ui::PangoTextMeasurer>()};
  testpeer::PeerHttp http_;
  testpeer::PeerMeetingService service_;
  testpeer::PeerMeetings model_;
  platform::ui::UIDriver driver_;
};

}  // namespace meetings::testing
