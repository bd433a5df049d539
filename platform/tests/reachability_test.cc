/*
 * Drives ReachabilityWatch through test overrides, so the results don't depend on the machine's
 * network. The forced status and the cellular name patterns are static: a set reaches the watches
 * that already exist, and has to be undone after each test. Changing the forced status only queues
 * the report. Change callbacks and the posted notification follow when VirtualTime::settle() runs
 * the main loop, so each test sets, settles and then counts.
 */
#include "platform/reachability.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/test_clock.h"
#include "platform/testsupport/notification_recorder.h"

namespace platform {
namespace {

class ReachabilityTest : public ::testing::Test {
 protected:
  // Both settings are static and would outlive the test. Clearing them here keeps a forced status
  // or a pattern such as "l?" out of the next test, even when an assertion has ended this one
  // early.
  ~ReachabilityTest() override {
    ReachabilityWatch::setTestStatus(std::nullopt);
    ReachabilityWatch::setCellularInterfacePatterns({});
  }
  ScopedManualClock clock_;
};

TEST_F(ReachabilityTest, AddressesReadWithInetAddrRules) {
  struct Case {
    const char* address;
    bool internet;
  };
  const Case cases[] = {
      {"10.1.2.3", false},       {"127.0.0.1", false},  {"0.0.0.0", true},
      {"255.255.255.255", true}, {"im.example.com", true}, {"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ReachabilityWatch(c.address).isInternetWatch(), c.internet) << c.address;
  EXPECT_TRUE(ReachabilityWatch::forInternet()->isInternetWatch());
}

TEST_F(ReachabilityTest, LoopbackIsReachableAndItsKindFollowsThePatterns) {
  ReachabilityWatch loopback("127.0.0.1");
  EXPECT_EQ(loopback.currentStatus(), ReachabilityStatus::ReachableViaWiFi);
  // "l?" matches a two-letter interface name beginning with l, such as Linux's "lo". The same
  // watch object gives the new answer, so patterns may change after construction.
  ReachabilityWatch::setCellularInterfacePatterns({"wwan*", "l?"});
  EXPECT_EQ(loopback.currentStatus(), ReachabilityStatus::ReachableViaWWAN);
  ReachabilityWatch::setCellularInterfacePatterns({"wwan*"});
  EXPECT_EQ(loopback.currentStatus(), ReachabilityStatus::ReachableViaWiFi);
}

TEST_F(ReachabilityTest, EveryChangeIsReportedOnceOnTheMainLoop) {
  auto watch = std::make_shared<ReachabilityWatch>("10.0.0.1");
  // Forced before startNotifier(), so the watch starts from WiFi and the first WiFi in the
  // sequence below is no change.
  ReachabilityWatch::setTestStatus(ReachabilityStatus::ReachableViaWiFi);
  watch->startNotifier();
  NotificationRecorder recorder;
  std::vector<ReachabilityStatus> seen;
  watch->addChangeCallback([&](ReachabilityWatch& w) {
    EXPECT_TRUE(isMainThread());
    seen.push_back(w.currentStatus());
  });

  const ReachabilityStatus sequence[] = {ReachabilityStatus::ReachableViaWiFi, ReachabilityStatus::ReachableViaWWAN, ReachabilityStatus::ReachableViaWWAN,
                             ReachabilityStatus::NotReachable, ReachabilityStatus::ReachableViaWiFi};
  for (ReachabilityStatus s : sequence) {
    ReachabilityWatch::setTestStatus(s);
    EXPECT_EQ(watch->currentStatus(), s);
    VirtualTime::settle();
  }
  // Five sets give three events: WiFi repeats the starting state and the second WWAN repeats the
  // first, so neither is reported.
  EXPECT_EQ(seen, (std::vector<ReachabilityStatus>{ReachabilityStatus::ReachableViaWWAN, ReachabilityStatus::NotReachable, ReachabilityStatus::ReachableViaWiFi}));

  // Sets made before the loop runs are still one event each.
  ReachabilityWatch::setTestStatus(ReachabilityStatus::NotReachable);
  ReachabilityWatch::setTestStatus(ReachabilityStatus::ReachableViaWiFi);
  EXPECT_EQ(seen.size(), 3u);  // reported on the loop, not inside the setter
  VirtualTime::settle();
  EXPECT_EQ(seen.size(), 5u);

  const auto posts = recorder.named(kReachabilityChangedNotification);
  ASSERT_EQ(posts.size(), 5u);
  EXPECT_EQ(posts[0].object.object<ReachabilityWatch>().get(), watch.get());
}

TEST_F(ReachabilityTest, StoppedOrRemovedReceiversHearNothing) {
  ReachabilityWatch::setTestStatus(ReachabilityStatus::ReachableViaWiFi);
  ReachabilityWatch a("10.0.0.1"), b("10.0.0.2");
  a.startNotifier();
  b.startNotifier();
  int aCalls = 0, second = 0;
  // Declared ahead of the first callback, which captures it by reference. The real id is assigned
  // only after that callback has been registered.
  ReachabilityWatch::CallbackId secondId = 0;
  a.addChangeCallback([&](ReachabilityWatch& w) {
    ++aCalls;
    w.removeChangeCallback(secondId);  // removed during the change: not called in it
  });
  secondId = a.addChangeCallback([&](ReachabilityWatch&) { ++second; });
  int bCalls = 0;
  b.addChangeCallback([&](ReachabilityWatch&) { ++bCalls; });
  // Stopped before the status changes, so b's callback stays registered but is not called.
  b.stopNotifier();

  ReachabilityWatch::setTestStatus(ReachabilityStatus::NotReachable);
  VirtualTime::settle();
  EXPECT_EQ(aCalls, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(bCalls, 0);
}

}  // namespace
}  // namespace platform
