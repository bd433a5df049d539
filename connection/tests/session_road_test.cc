// The whole login road against the local peer: login, database switch,
// stamps, the synchronisation chain, the offline phase with its one batch
// save, announcements and paced acknowledgements, the ready state and the
// connection check.
#include <gtest/gtest.h>

#include "agent/commands.h"
#include "connection/incoming_road.h"
#include "connection/sync_chain.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/conn_events.h"
#include "platform/notification_center.h"
#include "testpeer/peer_post_office.h"

namespace connection::testing {
namespace {

testpeer::MessageSpec textFrom(std::uint32_t sender, std::uint32_t receiver, std::uint64_t msgId,
                               const std::string& text, std::uint32_t time) {
  testpeer::MessageSpec m;
  m.sender = sender;
  m.receiver = receiver;
  m.msgId = msgId;
  m.time = time;
  m.body = textField(text);
  return m;
}

TEST_F(ConnPeerTest, LoginRunsTheChainAndTheOfflinePhaseToReady) {
  holdOrgStamps("1001");
  const std::vector<std::uint64_t> offlineIds = {0x4000000000001001, 0x4000000000001002, 0x4000000000001003};
  for (std::size_t i = 0; i < offlineIds.size(); ++i) {
    im().post(1001, textFrom(1002, 1001, offlineIds[i], "offline " + std::to_string(i), 1700000100 + i));
  }
  // A message that comes right after the login answer is stored at once,
  // not batched (the count answer then starts the held announcements
  // afresh, so it is not among them).
  const std::uint64_t onlineId = 0x4000000000002001;
  std::optional<std::string> databaseAtLogin;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, foundation::LOGIN, platform::Value(), [&](const platform::Notification&) {
        databaseAtLogin = store::uVarloDAO::getDatabase().lastUserId();
        im().post(1001, textFrom(1002, 1001, onlineId, "online", 1700000200));
      });
  platform::NotificationRecorder recorder;

  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitIdle());
  platform::NotificationCenter::defaultCenter().removeObserver(this);

  // LOGIN 1 after the per-user database was switched.
  ASSERT_EQ(recorder.count(foundation::LOGIN), 1u);
  EXPECT_EQ(cmdOf(recorder.named(foundation::LOGIN)[0]), foundation::kLoginSucceeded);
  EXPECT_EQ(databaseAtLogin, "1001") << "the user's database is open when LOGIN 1 is posted";
  EXPECT_EQ(c().userId.get(), "1001");
  EXPECT_EQ(c().userName.get(), "Alice Varga");
  // The server's clock is the machine's (one clock for what it sends).
  EXPECT_NEAR(c().getCurrentTime(), static_cast<double>(im().serverTime()), 1);
  // The server's stamps beside the ones the device holds.
  EXPECT_EQ(c().stamps.newDept.load(), fixture_.session.stamps.at(1));
  EXPECT_EQ(c().stamps.oldDept.load(), fixture_.session.stamps.at(1));
  EXPECT_EQ(c().stamps.newVgroup.load(), fixture_.session.stamps.at(11));
  EXPECT_EQ(c().stamps.newRobot.load(), fixture_.session.robotStamp);
  EXPECT_EQ(c().stamps.newBlacklist.get(), std::to_string(fixture_.session.stamps.at(15)) + "|" +
                                               std::to_string(fixture_.session.stamps.at(16)));

  // The chain: departments and links held already, display configuration
  // off, then fixed groups, robots and the offline count.
  EXPECT_EQ(c().chain().sentSteps(),
            (std::vector<ChainStep>{ChainStep::FixedGroups, ChainStep::Robots, ChainStep::OfflineCount}));
  EXPECT_TRUE(im().received(agent::CMD_GETDEPTLIST).empty());
  EXPECT_TRUE(im().received(agent::CMD_GETUSERDEPT).empty());
  EXPECT_TRUE(im().received(agent::CMD_GETDEPTSHOWCONFIG).empty());
  EXPECT_EQ(im().received(agent::CMD_SYNCREGULARGROUP).size(), 1u);
  EXPECT_EQ(im().received(agent::CMD_ROBOTSYNC).size(), 1u);
  EXPECT_EQ(im().received(agent::CMD_GETOFFLINEMSGNUM).size(), 1u);

  // One batch holding the three offline messages, the conversation
  // announced once by it, then 31.
  EXPECT_EQ(c().offline().batchStored().size(), 3u);
  auto& dao = store::uVarloDAO::getDatabase();
  EXPECT_EQ(dao.querySql("SELECT msg_body FROM conv_records WHERE conv_id='1002' ORDER BY msg_time").size(), 4u);
  int announced = 0;
  for (const auto& r : recorder.named(foundation::NEW_CONVERSATION_NOTIFICATION)) {
    if (cmdOf(r) == store::kNewConvAnnounced) ++announced;
  }
  EXPECT_EQ(announced, 1);
  ASSERT_EQ(recorder.count(foundation::RCV_OFFLINE_MSG_NOTIFICATION), 1u);
  EXPECT_EQ(cmdOf(recorder.named(foundation::RCV_OFFLINE_MSG_NOTIFICATION)[0]), foundation::kOfflineMessagesReceived);
  const auto names = recorder.names();
  const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_LT(at(foundation::LOGIN), at(foundation::RCV_OFFLINE_MSG_NOTIFICATION));

  // Receipts: the online one at once, the offline ones in order, 10 ms apart.
  const auto acks = im().acks();
  ASSERT_EQ(acks.size(), 4u);
  EXPECT_EQ(acks[0].msgId, onlineId);
  for (std::size_t i = 0; i < offlineIds.size(); ++i) {
    EXPECT_EQ(acks[i + 1].msgId, offlineIds[i]);
    EXPECT_FALSE(acks[i + 1].duplicate);
    if (i > 0) {
      EXPECT_GE(acks[i + 1].at - acks[i].at, 0.01 - 1e-9);
    }
  }
  EXPECT_TRUE(im().waiting(1001).empty());

  // Ready, and the connection check answered.
  EXPECT_EQ(c().connStatus(), foundation::kConnStatusReady);
  EXPECT_EQ(foundation::StatusMonitor::getStatusMonitor().connStatus(), foundation::kConnStatusReady);
  // Sent (its serial is set before the send) and answered (the serial spent).
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return !im().received(agent::CMD_CHECKTIME).empty() && c().checkTimeSerial.load() == 0; }, 5));
  platform::VirtualTime::advance(20);
  EXPECT_EQ(hooks_->reconnects.load(), 0) << "the check was answered";
}

}  // namespace
}  // namespace connection::testing
