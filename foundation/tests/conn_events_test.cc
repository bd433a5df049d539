/*
 * Checks the payload that connection notifications carry and the status monitor that publishes
 * connection state and organisation download tips. A payload is wrapped in a platform value,
 * posted, and unpacked again by type. The monitor is one shared object for the whole process, so
 * each monitor test registers observers under the fixture's address and the fixture puts the state
 * back afterwards. Writes reach the observers synchronously, on whichever thread made them.
 */
#include "foundation/conn_events.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/test_clock.h"
#include "platform/thread.h"

namespace foundation {
namespace {

TEST(UVarloNotificationTest, CarriesCmdIdAndOptionalInfo) {
  const platform::Value bare = uVarloNotification::make(kRequestTimedOut);
  auto n = bare.object<uVarloNotification>();
  ASSERT_NE(n, nullptr);
  // The timeout event has id 0, so a zero id is a real event and does not mean that the id is
  // missing.
  EXPECT_EQ(n->cmdId(), 0);
  EXPECT_FALSE(n->info().has_value());
  EXPECT_EQ(n->description(), "");

  const platform::Notification posted{
      CONVERSATION_NOTIFICATION,
      uVarloNotification::make(kMessageRefused, platform::Dictionary{{kResultCodeKey, 7}}),
      {}};
  auto refused = uVarloNotification::of(posted);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->cmdId(), 14);
  EXPECT_EQ(refused->info()->intForKey("result_code"), 7);

  // The payload's type decides, not the notification's name: a text payload gives a null pointer
  // instead of a failed cast.
  EXPECT_EQ(uVarloNotification::of({LOGIN, platform::Value("text"), {}}), nullptr);
}

class StatusMonitorTest : public ::testing::Test {
 protected:
  ~StatusMonitorTest() override {
    // Observers go first. Their lambdas hold references to locals of a test body that has already
    // returned, and the resets below would otherwise call them.
    monitor.connStatusProperty().removeObserver(this);
    monitor.downloadOrgTipsProperty().removeObserver(this);
    monitor.setConnStatus(kConnStatusNotConnected);
    monitor.setDownloadOrgTips(std::nullopt);
    monitor.setTipsProvider(nullptr);
  }
  platform::ScopedManualClock clock_;
  StatusMonitor& monitor = StatusMonitor::getStatusMonitor();
};

TEST_F(StatusMonitorTest, ObserversSeeEveryWriteInOrderOnTheWritingThread) {
  std::vector<std::pair<int, int>> changes;
  std::vector<std::string> threads;
  monitor.connStatusProperty().observe(this, [&](const int& old, const int& now) {
    changes.emplace_back(old, now);
    threads.push_back(platform::Thread::currentName());
  });
  monitor.setConnStatus(kConnStatusConnecting);
  {
    // The worker lives only inside this block, because the expectations after it read both vectors
    // without a lock and need its three writes to be finished.
    platform::Thread worker("msgThread", [&] {
      monitor.setConnStatus(kConnStatusOrgSync);
      monitor.setConnStatus(kConnStatusOrgSync);  // the same state twice is reported twice
      monitor.setConnStatus(kConnStatusReady);
    });
  }
  // The first pair starts from 0, the not-connected state that the fixture's destructor restores
  // for the next test.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 2}, {2, 4}}));
  EXPECT_EQ(threads, (std::vector<std::string>{"main", "msgThread", "msgThread", "msgThread"}));
  EXPECT_EQ(monitor.connStatus(), kConnStatusReady);
}

TEST_F(StatusMonitorTest, TipsMirrorAndTitleProvider) {
  std::vector<std::optional<std::string>> seen;
  monitor.downloadOrgTipsProperty().observe(
      this, [&](const std::optional<std::string>&, const std::optional<std::string>& now) { seen.push_back(now); });
  EXPECT_EQ(monitor.downloadOrgTips(), std::nullopt);
  EXPECT_EQ(monitor.getTips(), "");
  monitor.setDownloadOrgTips("下载组织架构 50%");
  monitor.setDownloadOrgTips(std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"下载组织架构 50%", std::nullopt}));

  monitor.setTipsProvider([] { return std::string("连接中..."); });
  EXPECT_EQ(monitor.getTips(), "连接中...");
}

}  // namespace
}  // namespace foundation
