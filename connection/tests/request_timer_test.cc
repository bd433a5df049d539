// The one request timer, the server-adjusted clock and the chain's step
// time-out, on the manual clock.
#include <gtest/gtest.h>

#include <set>

#include "agent/commands.h"
#include "connection/sync_chain.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"

namespace connection::testing {
namespace {

using RequestTimerTest = ConnPeerTest;

// The clock stops at 29.9 s and again at 30.1 s, so the post must fall between the two: a limit
// shorter than 29.9 s fails the first check, one longer than 30.1 s the second.
TEST_F(RequestTimerTest, LoginTimeoutPostsLoginThreeAfterThirtySeconds) {
  platform::NotificationRecorder recorder;
  // Starting from connecting means the not-connected check below can pass only if the time-out
  // itself changed the state.
  c().setConnStatus(foundation::kConnStatusConnecting);
  // Raised by hand because no login is sent here; the flag is what tells the time-out which
  // request was pending.
  c().isLoginCmd = true;
  c().startTimeoutTimer(kLoginTimeout);
  platform::VirtualTime::advance(29.9);
  EXPECT_EQ(recorder.count(foundation::LOGIN), 0u);
  platform::VirtualTime::advance(0.2);
  ASSERT_EQ(recorder.count(foundation::LOGIN), 1u);
  EXPECT_EQ(cmdOf(recorder.named(foundation::LOGIN)[0]), foundation::kLoginTimedOut);
  // The same time-out is also posted under a second name, which carries its result code in
  // userInfo instead of a command id.
  const auto tulve = recorder.named(foundation::com_tulve_uvarlo_im_login);
  ASSERT_EQ(tulve.size(), 1u);
  EXPECT_EQ(tulve[0].userInfo[foundation::kLoginRetCodeKey].intValue(), foundation::kLoginRetTimedOut);
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusNotConnected);
  EXPECT_FALSE(c().isLoginCmd.load());
}

// One row of the table: the flags raised together, and the single post and single cleared flag
// expected of them. The flags are pointers to members, so the table can name them without an
// object and the loop applies them with c().*flag.
struct Precedence {
  std::vector<std::atomic<bool> conn::*> set;
  const char* posted;  // nullptr: nothing posted
  int cmdId;
  std::atomic<bool> conn::*cleared;
};

// The order inside a row does not matter: the first row raises quit before create, yet create
// decides. Recall yields to each flag it is paired with and decides only when alone. With no flag
// up, the timer still posts a general time-out.
TEST_F(RequestTimerTest, TheFirstFlagInTableOrderDecidesAndOnlyItIsCleared) {
  const Precedence cases[] = {
      {{&conn::isQuitGroupCmd, &conn::isCreateGroupCmd}, foundation::CONVERSATION_NOTIFICATION,
       foundation::kGroupCreateTimedOut, &conn::isCreateGroupCmd},
      {{&conn::isRecallMsgCmd, &conn::isGetUserInfoCmd}, foundation::GETUSERINFO_NOTIFICATION,
       foundation::kUserInfoTimedOut, &conn::isGetUserInfoCmd},
      {{&conn::isRecallMsgCmd, &conn::isQuitGroupCmd}, foundation::QUIT_GROUP_NOTIFICATION,
       foundation::kQuitGroupTimedOut, &conn::isQuitGroupCmd},
      {{&conn::isRecallMsgCmd, &conn::isUpdateUserDataCmd}, foundation::UPDATE_USER_DATA_NOTIFICATION,
       foundation::kUpdateUserDataTimedOut, &conn::isUpdateUserDataCmd},
      {{&conn::isRecallMsgCmd}, foundation::RECALL_MSG_RESULT, foundation::kRecallTimedOut, &conn::isRecallMsgCmd},
      {{}, foundation::TIMEOUT_NOTIFICATION, foundation::kRequestTimedOut, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.posted);
    for (auto flag : k.set) (c().*flag) = true;
    // A fresh recorder for each row, so the size check below counts this row's posts alone.
    platform::NotificationRecorder recorder;
    c().startTimeoutTimer(30);
    platform::VirtualTime::advance(31);
    const auto records = recorder.records();
    // Counting every record, not just those of one name, also catches a second post under another
    // name. The assertion guards the access to records[0] as well.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, k.posted);
    EXPECT_EQ(cmdOf(records[0]), k.cmdId);
    // In the first row cleared is isCreateGroupCmd, so that flag must read false and
    // isQuitGroupCmd must still read true.
    for (auto flag : k.set) EXPECT_EQ((c().*flag).load(), flag != k.cleared);
    // The flag that lost is still up here; left alone, it could decide the next row.
    for (auto flag : k.set) (c().*flag) = false;
  }
}

// The first start would run out at 30 s, the second, made at 20 s, runs out at 50 s. The clock is
// looked at on 49 s, with nothing posted, and on 51 s, with one post.
TEST_F(RequestTimerTest, ArmingAgainReplacesTheTimer) {
  platform::NotificationRecorder recorder;
  c().isCreateGroupCmd = true;
  c().startTimeoutTimer(30);
  platform::VirtualTime::advance(20);
  c().isQuitGroupCmd = true;
  c().startTimeoutTimer(30);
  platform::VirtualTime::advance(29);
  EXPECT_TRUE(recorder.records().empty()) << "one timer, 30 s from the second start";
  platform::VirtualTime::advance(2);
  // Create is posted although the second start followed the quit flag: the timer remembers no
  // request of its own, the flags are read when it fires.
  ASSERT_EQ(recorder.count(foundation::CONVERSATION_NOTIFICATION), 1u);
  EXPECT_EQ(recorder.records().size(), 1u);
  EXPECT_TRUE(c().isQuitGroupCmd.load());
  c().isQuitGroupCmd = false;
}

// Zero stands for no server time yet. After 1000 is saved, 10.9 s on the device clock give 1010,
// not 1011: the fraction is dropped, not rounded.
TEST_F(RequestTimerTest, ServerAdjustedTimeRunsOnTheDeviceClock) {
  EXPECT_EQ(c().getCurrentTime(), 0) << "before any login answer";
  c().saveServerTime(1000);
  platform::VirtualTime::advance(10.9);
  EXPECT_EQ(c().getCurrentTime(), 1010);
  EXPECT_EQ(c().getSCurrentTime(), "1010");
}

// The first argument is the stamp held, the second the one offered. The comparison is strict, so
// equal stamps ask for no sync.
TEST_F(RequestTimerTest, StampsCompareAsNumbers) {
  EXPECT_TRUE(isNewerStamp(999999999, 1000000000)) << "as text \"999999999\" sorts after \"1000000000\"";
  EXPECT_FALSE(isNewerStamp(1000000000, 999999999));
  EXPECT_FALSE(isNewerStamp(0, kInitialServerStamp)) << "the server's initial stamp never syncs";
  EXPECT_FALSE(isNewerStamp(1700000001, 1700000001));
}

// Pairs the command the peer leaves unanswered with the chain step that sends it; the step serves
// only to name the row in a failure.
struct SilentStep {
  std::uint16_t request;
  ChainStep step;
};

TEST_F(RequestTimerTest, AChainStepWithoutAnswerIsPassedAfterItsTimeout) {
  const SilentStep cases[] = {{agent::CMD_SYNCREGULARGROUP, ChainStep::FixedGroups},
                              {agent::CMD_ROBOTSYNC, ChainStep::Robots}};
  for (const auto& k : cases) {
    SCOPED_TRACE(chainStepName(k.step));
    holdOrgStamps("1001");
    // An empty reply list keeps the peer silent while the request is still recorded, which the
    // wait below depends on.
    im().setHandler(k.request, [](const testpeer::ReceivedPacket&) { return std::vector<testpeer::Reply>{}; });
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !im().received(k.request).empty(); }, 10));
    // Read once the request has reached the peer, slightly after the step began, hence the 0.1 s
    // of slack in the check.
    const double asked = platform::monotonicNow();
    ASSERT_TRUE(waitReady(60));
    EXPECT_GE(platform::monotonicNow() - asked, kChainStepTimeout - 0.1);
    // The offline count is the end of the chain, so finding it last shows the silent step was
    // passed and did not stop the ones after it.
    EXPECT_EQ(c().chain().sentSteps().back(), ChainStep::OfflineCount);
    // Without this the first row's command would stay silent in the second row too, and two steps
    // would time out there.
    im().setHandler(k.request, nullptr);
    c().shutdown();
  }
}

}  // namespace
}  // namespace connection::testing

namespace connection::testing {
namespace {

TEST_F(RequestTimerTest, StateTextFollowsTheConnectionState) {
  auto& monitor = foundation::StatusMonitor::getStatusMonitor();
  const std::string chats = foundation::StringUtil::getAppLocalizableString("main_chats");
  // The tip is set before the state and shows only while the state is organisation sync; once
  // ready, the same call returns the chats text.
  c().setDownloadOrgTips("syncing 40%");
  c().setConnStatus(foundation::kConnStatusOrgSync);
  EXPECT_EQ(monitor.connStatus(), foundation::kConnStatusOrgSync);
  EXPECT_EQ(monitor.downloadOrgTips(), "syncing 40%");
  EXPECT_EQ(monitor.getTips(), "syncing 40%");
  c().setConnStatus(foundation::kConnStatusReady);
  EXPECT_EQ(monitor.getTips(), chats);
  // A set drops equal texts, so a size of three proves that no two states share one.
  std::set<std::string> texts;
  for (int status : {0, 1, 3}) {
    c().setConnStatus(status);
    EXPECT_NE(monitor.getTips(), "") << status;
    EXPECT_NE(monitor.getTips(), chats) << status;
    texts.insert(monitor.getTips());
  }
  EXPECT_EQ(texts.size(), 3u) << "not connected, connecting and loading each have their text";
  // A state without a text gives the empty string and does not keep the text of the state before.
  c().setConnStatus(7);
  EXPECT_EQ(monitor.getTips(), "");
}

}  // namespace
}  // namespace connection::testing
