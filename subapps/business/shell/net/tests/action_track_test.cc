// Usage records as the peer's collector receives them: the whole body of a
// page visit on a fixed device, the event fields, encoding, and reports
// without a network.
#include <gtest/gtest.h>

#include <string>

#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/reachability.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/url.h"
#include "subapps/business/shell/net/action_track.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_usage_collector.h"

namespace business {
namespace track_test {
namespace {

using platform::Value;

// Sends usage reports to a collector on a loopback HTTP server and compares the form body that
// arrives. The fixture starts the server, points the collector setting at its port, and fixes the
// device, the clock and the network status; TearDown lifts the setting and status overrides. Tests
// that send go through `received`, which clears the collector, runs one report, waits for its
// record and returns the body. The address test sends nothing and only asks which URL a given
// setting yields.
platform::DeviceProfile fixedDevice() {
  platform::DeviceProfile p = platform::DeviceProfile::golden();
  p.systemVersion = "9.3";
  return p;
}

class ActionTrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(http_.start().isOk());
    collector_.install(http_);
    // The server has to be running by now, since its port goes into the collector setting. The
    // identifier and version set here come back in the body as appId and appVersion.
    platform::Bundle::setInfoOverrides(platform::Dictionary{
        {kTrackingCollectorHostSetting, Value("127.0.0.1:" + std::to_string(http_.port()))},
        {"CFBundleIdentifier", Value("com.vesk.pelmor")},
        {"CFBundleShortVersionString", Value("2.1.0")}});
    platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::ReachableViaWiFi);
  }
  void TearDown() override {
    platform::ReachabilityWatch::setTestStatus(std::nullopt);
    platform::Bundle::setInfoOverrides({});
  }

  // The one record the collector got after `report`.
  std::string received(const std::function<void()>& report) {
    collector_.clear();
    report();
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return !collector_.records().empty(); }, 10));
    // The wait above ends at the first record; settling lets a second one turn up, so that the
    // count of one also rules out a double report.
    platform::VirtualTime::settle();
    const auto records = collector_.records();
    EXPECT_EQ(records.size(), 1u);
    if (records.empty()) return "";
    EXPECT_EQ(records[0].contentType, "application/x-www-form-urlencoded");
    return records[0].body;
  }

  // Members are built from the top down and destroyed in reverse, so the home, clock and device
  // are in place before the server exists and outlast it.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile device_{fixedDevice()};
  testpeer::PeerHttp http_;
  testpeer::PeerUsageCollector collector_;
};

TEST_F(ActionTrackTest, APageVisitOnAFixedDevice) {
  // The record carries this identifier as imei; reading it first lets the whole body be compared
  // as one string, field order and empty fields included.
  const std::string vendor = *platform::Application::shared().identifierForVendor();
  EXPECT_EQ(received([] { trackPageEnter("118"); }),
            "imei=" + vendor +
                "&pushid=&appId=com.vesk.pelmor&moduleId=118&osname=ios&osVer=9.3&moduleVer=&lang=zh-Hans-CN"
                "&screen=750x1334&deviceModel=iPhone&deviceBrand=iPhone&nettype=wifi&appVersion=2.1.0&pageId="
                "&refPageId=&refPageName=&action=Enter&event=&browser=&browserVer=&cluster=&tag=&Value=");
  const std::string leave = received([] { trackPageLeave("118"); });
  EXPECT_NE(leave.find("&action=Leave&"), std::string::npos);
}

TEST_F(ActionTrackTest, EventFieldsTagsAndEncoding) {
  QVActionTrack event;
  event.moduleId = "131";
  event.actionType = "Event";
  event.eventType = "tap";
  // Only texts become parameters, and at most three: 5 is passed over without using up a number,
  // so a, b and c arrive as param1 to param3 and d is dropped.
  event.eventData = {Value("a"), Value(5), Value("b"), Value("c"), Value("d")};
  event.tags = {"x", "y"};
  event.value = 3;
  const std::string body = received([&] { event.send(); });
  EXPECT_NE(body.find("&tag=x,y&Value=3&param1=a&param2=b&param3=c"), std::string::npos) << body;
  EXPECT_EQ(body.find("param4"), std::string::npos);

  // Form-breaking and non-ASCII values arrive intact.
  const std::string page = "A&B=C%D 中";
  const std::string tricky = received([&] { trackInterfaceEnter(page, "", "118"); });
  auto fields = platform::formUrlDecode(tricky);
  ASSERT_TRUE(fields.ok());
  std::string pageId;
  for (const auto& [name, value] : *fields) {
    if (name == "pageId") pageId = value;
  }
  EXPECT_EQ(pageId, page);
  // The same 23 fields as in the full body of the page visit, imei to Value. An unescaped & in the
  // page name would add a field and cut pageId short.
  EXPECT_EQ(fields->size(), 23u);
}

TEST_F(ActionTrackTest, WithoutANetworkTheReportSaysSoAndStillGoes) {
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::NotReachable);
  const std::string body = received([] { trackPageEnter("116"); });
  EXPECT_NE(body.find("&nettype=notReachable&"), std::string::npos);
}

TEST_F(ActionTrackTest, TheCollectorAddress) {
  struct Case {
    const char* setting;
    std::optional<std::string> url;
  };
  // A host without a port gets 8089 and a host with one keeps it. An empty setting, or one that
  // brings a path or query along, gives no URL at all.
  const Case cases[] = {
      {"collector.vesk.example", "http://collector.vesk.example:8089/XC.gif"},
      {"10.0.0.5:9000", "http://10.0.0.5:9000/XC.gif"},
      {"", std::nullopt},
      {"evil.example/x?", std::nullopt},
  };
  for (const Case& c : cases) {
    platform::Bundle::setInfoOverrides(platform::Dictionary{{kTrackingCollectorHostSetting, Value(c.setting)}});
    EXPECT_EQ(QVActionTrack::collectorUrl(), c.url) << c.setting;
  }
}

}  // namespace
}  // namespace track_test
}  // namespace business
