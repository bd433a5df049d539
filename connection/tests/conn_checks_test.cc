// Connection checks (83/84): the periodic check thread with its 15 s answer
// timer, and the single check after a return to the foreground.
#include <gtest/gtest.h>

#include "agent/commands.h"
#include "connection/tests/conn_peer_env.h"

namespace connection::testing {
namespace {

// The tests count the check requests that reached the peer and move virtual time to just before
// and just after each limit, so the waits cost no real time.
class ConnChecksTest : public ConnPeerTest {
 protected:
  std::size_t checks() { return im().received(agent::CMD_CHECKTIME).size(); }
};

TEST_F(ConnChecksTest, PeriodicChecksAlternateThirtyAndSixtySeconds) {
  loginReady();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return checks() == 1; }, 5));
  // Counted from the first check, the steps end at 29, 31, 89 and 91 s, either side of the second
  // check at 30 s and the third at 30 + 60 = 90 s.
  platform::VirtualTime::advance(29);
  EXPECT_EQ(checks(), 1u);
  platform::VirtualTime::advance(2);
  EXPECT_EQ(checks(), 2u) << "30 s after the first";
  platform::VirtualTime::advance(58);
  EXPECT_EQ(checks(), 2u);
  platform::VirtualTime::advance(2);
  EXPECT_EQ(checks(), 3u) << "60 s after the second";
  EXPECT_EQ(hooks_->reconnects.load(), 0);
}

TEST_F(ConnChecksTest, AnUnansweredCheckAsksForAReconnectAfterFifteenSeconds) {
  loginReady();
  im().setCheckTimeAnswered(false);
  // A check may already have gone out by now, so the test waits for one more than this. 70 s
  // covers the longer gap of 60 s.
  const std::size_t before = checks();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return checks() > before; }, 70));
  // 14.9 s and then 15.1 s after the unanswered check, either side of the 15 s limit.
  platform::VirtualTime::advance(14.9);
  EXPECT_EQ(hooks_->reconnects.load(), 0);
  platform::VirtualTime::advance(0.2);
  EXPECT_EQ(hooks_->reconnects.load(), 1);
}

TEST_F(ConnChecksTest, TheBackgroundSendsNoChecks) {
  // Set before the login, so that even the first check is held back.
  hooks_->active = false;
  loginReady();
  platform::VirtualTime::advance(200);
  EXPECT_EQ(checks(), 0u);
  hooks_->active = true;
  // Back in the foreground, a check must follow within the longest gap of 60 s, with one second to
  // spare.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return checks() == 1; }, 61));
}

TEST_F(ConnChecksTest, ForegroundCheckIsSentAtMostEveryThreeSeconds) {
  hooks_->active = false;  // only the foreground check goes out
  loginReady();
  platform::VirtualTime::advance(4);
  // The answer may be handled before the send returns; either way the
  // session ends ready.
  EXPECT_EQ(c().sendConnCheckCmd(), kCheckSent);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return hooks_->checkTimerStops.load() == 1; }, 5));
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusReady) << "the answer makes the session ready again";
  EXPECT_EQ(c().sendConnCheckCmd(), kCheckNotSent) << "within 3 s";
  platform::VirtualTime::advance(4);
  im().setCheckTimeAnswered(false);
  EXPECT_EQ(c().sendConnCheckCmd(), kCheckSent);
  // More than 3 s have passed since the last send, so the refusal below comes from the loading
  // state and not from the 3 s limit.
  platform::VirtualTime::advance(4);
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusLoading) << "loading until the answer";
  EXPECT_EQ(c().sendConnCheckCmd(), kCheckNotSent) << "not ready";
}

}  // namespace
}  // namespace connection::testing
