#include "foundation/notification_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/conn_events.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/thread.h"

namespace foundation {
namespace {

class NotificationUtilTest : public ::testing::Test {
 protected:
  ~NotificationUtilTest() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

  platform::ScopedManualClock clock_;
  NotificationUtil& util = NotificationUtil::getUtil();
};

TEST_F(NotificationUtilTest, OnMainTheObserversRunInsideTheCall) {
  platform::NotificationRecorder recorder;
  util.sendNotificationWithName(LOGIN, uVarloNotification::make(kLoginSucceeded), platform::Dictionary{{"k", "v"}});
  // No run-loop turn happened: the post was inline.
  const auto records = recorder.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "LOGIN");
  EXPECT_EQ(records[0].thread, "main");
  ASSERT_NE(records[0].object.object<uVarloNotification>(), nullptr);
  EXPECT_EQ(records[0].object.object<uVarloNotification>()->cmdId(), kLoginSucceeded);
  EXPECT_EQ(records[0].userInfo.stringForKey("k"), "v");
}

TEST_F(NotificationUtilTest, NothingIsPostedWithoutAName) {
  platform::NotificationRecorder recorder;
  util.sendNotificationWithName("");
  util.sendNotificationWithName("", uVarloNotification::make(1), platform::Dictionary{{"k", 1}});
  util.sendNotification(platform::Dictionary{{NotificationUtil::kObjectKey, 1}});
  EXPECT_TRUE(recorder.records().empty());
}

TEST_F(NotificationUtilTest, AWorkerWaitsUntilTheBusyMainThreadHasDelivered) {
  bool observed = false;  // written on main, read by the worker after its call
  std::string observerThread;
  platform::NotificationCenter::defaultCenter().addObserver(this, "EVENT", platform::Value(),
                                                            [&](const platform::Notification&) {
                                                              observed = true;
                                                              observerThread = platform::Thread::currentName();
                                                            });
  std::atomic<bool> returned{false};
  bool seenOnReturn = false;
  platform::Thread worker("worker", [&] {
    util.sendNotificationWithName("EVENT");
    seenOnReturn = observed;
    returned = true;
  });
  // Main is busy (not running its loop): the worker stays blocked.
  platform::sleepFor(5);
  EXPECT_FALSE(returned);
  EXPECT_FALSE(observed);

  platform::VirtualTime::settle();
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_TRUE(seenOnReturn);
  EXPECT_EQ(observerThread, "main");
}

// A worker's burst reaches the main thread in one turn: every post in
// order, all delivered before the worker goes on.
TEST_F(NotificationUtilTest, ABurstArrivesInOneTurnOfTheMainThreadInOrder) {
  std::vector<int> seen;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, "EVENT", platform::Value(), [&](const platform::Notification& n) { seen.push_back(n.object.intValue()); });
  std::vector<platform::Dictionary> burst;
  for (int i = 0; i < 5; ++i) burst.push_back(NotificationUtil::handOverOf("EVENT", platform::Value(i)));
  burst.push_back(NotificationUtil::handOverOf(""));  // nothing given: nothing posted
  std::atomic<bool> returned{false};
  std::size_t seenOnReturn = 0;
  platform::Thread worker("worker", [&] {
    util.sendNotificationsOnMainThread(burst);
    seenOnReturn = seen.size();
    returned = true;
  });
  platform::sleepFor(5);
  EXPECT_TRUE(seen.empty());
  // One task of the main loop delivers the whole burst.
  EXPECT_EQ(platform::RunLoop::main().runUntilIdle(), 1);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
  platform::VirtualTime::settle();
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(seenOnReturn, 5u);
}

TEST_F(NotificationUtilTest, AnObserverOnMainMayPostAgainWithoutDeadlock) {
  std::vector<std::string> order;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, "OUTER", platform::Value(), [&](const platform::Notification&) {
    order.push_back("outer");
    util.sendNotificationWithName("INNER");
    order.push_back("outer done");
  });
  center.addObserver(this, "INNER", platform::Value(),
                     [&](const platform::Notification&) { order.push_back("inner"); });
  platform::Thread worker("worker", [&] { util.sendNotificationWithName("OUTER"); });
  platform::VirtualTime::settle();
  worker.join();
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "outer done"}));
}

TEST_F(NotificationUtilTest, PostsFromSeveralWorkersAllArriveOnMain) {
  platform::NotificationRecorder recorder;
  {
    platform::Thread a("a", [&] {
      for (int i = 0; i < 20; ++i) util.sendNotificationWithName("A", platform::Value(i));
    });
    platform::Thread b("b", [&] {
      for (int i = 0; i < 20; ++i) util.sendNotificationWithName("B", platform::Value(i));
    });
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return recorder.records().size() == 40; }, 60));
  }
  // Each worker's posts arrive in its own order.
  for (const char* name : {"A", "B"}) {
    const auto records = recorder.named(name);
    ASSERT_EQ(records.size(), 20u);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(records[i].object.intValue(), i);
      EXPECT_EQ(records[i].thread, "main");
    }
  }
}

}  // namespace
}  // namespace foundation
