// The processing of received notices on the road: conversations found,
// created, fetched and shown again, own messages from another device,
// delivery modes, the announcements, the local notification and the
// acknowledgement rules.
#include <gtest/gtest.h>

#include "connection/incoming_road.h"
#include "connection/tests/notice_test_support.h"
#include "foundation/localized_strings.h"
#include "platform/local_notifications.h"

namespace connection::testing {
namespace {

using platform::NotificationRecorder;

class NoticeRoadTest : public NoticePeerTest {
 protected:
  void SetUp() override {
    NoticePeerTest::SetUp();
    hooks_->active = false;  // in the background: received messages are told
    platform::LocalNotifications::shared().resetForTesting();
  }
  void TearDown() override {
    platform::LocalNotifications::shared().resetForTesting();
    NoticePeerTest::TearDown();
  }

  // Delivers and waits until `rows` records of it are stored.
  void deliverStored(const testpeer::MessageSpec& m, std::size_t rows = 1) {
    deliver(m);
    ASSERT_TRUE(waitFor([&] { return rowCount(m.msgId) >= rows; })) << m.msgId;
  }
  std::vector<std::uint32_t> employeeRequests() {
    std::vector<std::uint32_t> ids;
    for (const auto& p : im().received(agent::CMD_GETEMPLOYEEINFO)) {
      testpeer::In in(p.body);
      ids.push_back(static_cast<std::uint32_t>(in.u32()));
    }
    return ids;
  }
  std::vector<std::string> groupRequests() {
    std::vector<std::string> ids;
    for (const auto& p : im().received(agent::CMD_GETGROUPINFO)) {
      testpeer::In in(p.body);
      in.u32();  // the user's own id
      ids.push_back(in.field(20));
    }
    return ids;
  }
  static std::size_t shownCount() { return platform::LocalNotifications::shared().shown().size(); }
};

TEST_F(NoticeRoadTest, ASplitTextIsStoredAnnouncedAndAcknowledgedOnce) {
  ASSERT_TRUE(loginAlice());
  NotificationRecorder rec;
  auto m = text("before [#p.png] after");
  deliverStored(m, 3);
  EXPECT_EQ(recordsOf(m.msgId), (std::vector<std::string>{"1002|0|before ||0|0|1", "1002|1|p|p.png|0|0|1",
                                                          "1002|0| after||0|0|1"}));
  const std::string id = std::to_string(m.msgId);
  EXPECT_EQ(column("SELECT origin_msg_id FROM conv_records WHERE origin_msg_id LIKE ? ORDER BY id", {id + "|%"}),
            (std::vector<std::string>{id + "|3", id + "|2", id + "|1"}));
  ASSERT_TRUE(waitFor([&] { return acksOf(m.msgId) == 1; }));
  runFor(1);
  EXPECT_EQ(acksOf(m.msgId), 1u);  // three records, one receipt
  EXPECT_EQ(cmdIds(rec, foundation::CONVERSATION_NOTIFICATION), (std::vector<int>{19, 19, 19}));
  EXPECT_GE(rec.count(foundation::NEW_CONVERSATION_NOTIFICATION), 1u);
  EXPECT_GE(rec.count(foundation::IM_UNREAD_NOTIFICATION), 1u);
  // The application is not active: the user is told.
  EXPECT_GE(shownCount(), 1u);
}

TEST_F(NoticeRoadTest, AnUnknownPartnerIsStoredUnderHisIdAndAskedFor) {
  ASSERT_TRUE(loginAlice());
  const std::size_t before = employeeRequests().size();
  auto m = text("who am I", 4242);
  deliverStored(m);
  EXPECT_EQ(one("SELECT conv_title FROM conversation WHERE conv_id='4242'"), "4242");
  ASSERT_TRUE(waitFor([&] { return employeeRequests().size() == before + 1; }));
  EXPECT_EQ(employeeRequests().back(), 4242u);
  // A known partner is not asked for.
  deliverStored(text("hi"));
  runFor(1);
  EXPECT_EQ(employeeRequests().size(), before + 1);
}

TEST_F(NoticeRoadTest, AnUnknownGroupOnlineIsCreatedWithTheUserAndFetched) {
  ASSERT_TRUE(loginAlice());
  NotificationRecorder rec;
  auto m = groupText("g-new-1", "first words");
  deliverStored(m);
  EXPECT_EQ(one("SELECT conv_type || '|' || conv_title FROM conversation WHERE conv_id='g-new-1'"), "1|first words");
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='g-new-1' AND emp_id=1001"), "1");
  EXPECT_TRUE(waitFor([&] { return groupRequests() == std::vector<std::string>{"g-new-1"}; }));
  EXPECT_EQ(cmdIds(rec, foundation::CONVERSATION_NOTIFICATION), (std::vector<int>{35, 19}));
}

TEST_F(NoticeRoadTest, GroupsFirstSeenOfflineAreFetchedWhenThePhaseEnds) {
  // Waiting for alice before she logs in: delivered in her offline phase.
  auto a = groupText("g-off-1", "while away");
  auto b = groupText("g-off-1", "still away");
  auto c = from(kBob, 1, filePayload(10, "x.jpg", "PICKEY"));
  c.receiver = 0;
  c.groupId = "g-off-2";
  c.groupFlag = 1;
  for (const auto& m : {a, b, c}) deliver(m);
  ASSERT_TRUE(loginAlice());
  EXPECT_EQ(rowCount(a.msgId) + rowCount(b.msgId) + rowCount(c.msgId), 3u);
  EXPECT_EQ(one("SELECT conv_title FROM conversation WHERE conv_id='g-off-2'"),
            foundation::StringUtil::getLocalizableString("msg_type_pic"));
  EXPECT_TRUE(waitFor([&] { return groupRequests().size() == 2; }));
  EXPECT_EQ(groupRequests(), (std::vector<std::string>{"g-off-1", "g-off-2"}));
  EXPECT_EQ(features().kinds().groupsAwaitingInfo(), std::vector<std::string>{});
  EXPECT_TRUE(waitFor([&] { return acksOf(a.msgId) > 0 && acksOf(b.msgId) > 0 && acksOf(c.msgId) > 0; }));
  for (const auto& m : {a, b, c}) EXPECT_EQ(acksOf(m.msgId), 1u) << m.msgId;
}

TEST_F(NoticeRoadTest, AHiddenConversationIsShownAgain) {
  ASSERT_TRUE(loginAlice());
  deliverStored(text("one"));
  store::uVarloDAO::getDatabase().updateDisplayFlag("1002", 1);
  deliverStored(text("two"));
  EXPECT_EQ(one("SELECT display_flag FROM conversation WHERE conv_id='1002'"), "0");
}

// Notices arriving together are stored in one batch: each conversation is
// still found, created or shown again as for a notice alone.
TEST_F(NoticeRoadTest, NoticesArrivingTogetherFindCreateAndShowEachConversationOnce) {
  ASSERT_TRUE(loginAlice());
  deliverStored(text("one"));
  deliverStored(groupText("g-burst", "first"));
  store::uVarloDAO::getDatabase().updateDisplayFlag("1002", 1);
  store::uVarloDAO::getDatabase().updateDisplayFlag("g-burst", 1);
  std::vector<testpeer::MessageSpec> burst;
  for (int i = 0; i < 3; ++i) {
    burst.push_back(text("hidden " + std::to_string(i)));
    burst.push_back(text("new " + std::to_string(i), 4343));
    burst.push_back(groupText("g-burst", "group " + std::to_string(i)));
  }
  for (const auto& m : burst) deliver(m);
  ASSERT_TRUE(waitFor([&] {
    std::size_t stored = 0;
    for (const auto& m : burst) stored += rowCount(m.msgId);
    return stored == burst.size();
  }));
  EXPECT_EQ(one("SELECT group_concat(conv_id || ':' || display_flag) FROM (SELECT * FROM conversation WHERE conv_id IN "
                "('1002','4343','g-burst') ORDER BY conv_id)"),
            "1002:0,4343:0,g-burst:0");
}

TEST_F(NoticeRoadTest, OwnMessagesFromAnotherDeviceAndDeliveryModes) {
  ASSERT_TRUE(loginAlice());
  auto own = from(kAlice, 0, textField("sent from my PC"));
  own.receiver = 1003;
  auto synced = text("mode 1");
  synced.parts = 1;  // the desktop client is online with sync on
  auto read = text("mode 2");
  read.parts = 2;
  deliverStored(own);
  EXPECT_EQ(recordsOf(own.msgId), std::vector<std::string>{"1003|0|sent from my PC||0|0|0"});
  EXPECT_EQ(one("SELECT msg_flag FROM conv_records WHERE origin_msg_id LIKE ?", {std::to_string(own.msgId) + "|%"}),
            "0");
  const std::size_t shown = shownCount();
  EXPECT_EQ(shown, 0u);  // nothing for the user's own message
  deliverStored(synced);
  EXPECT_EQ(recordsOf(synced.msgId), std::vector<std::string>{"1002|0|mode 1||0|0|1"});
  runFor(0.1);
  EXPECT_EQ(shownCount(), 0u);  // mode 1: the desktop client tells the user
  deliverStored(read);
  EXPECT_EQ(recordsOf(read.msgId), std::vector<std::string>{"1002|0|mode 2||0|0|0"});
  EXPECT_TRUE(waitFor([] { return shownCount() == 1; }));  // stored read, yet still told
}

TEST_F(NoticeRoadTest, AMutedGroupOnlyAlertsForAMention) {
  ASSERT_TRUE(loginAlice());
  deliverStored(groupText("g-team-0001", "hello team"));
  store::uVarloDAO::getDatabase().updateRcvMsgFlagOfConvByConvId("g-team-0001", 1);
  platform::LocalNotifications::shared().resetForTesting();
  deliverStored(groupText("g-team-0001", "quiet please"));
  deliverStored(groupText("g-team-0001", "@Alice Varga look"));
  EXPECT_TRUE(waitFor([] { return shownCount() == 1; }));
  runFor(0.5);
  EXPECT_EQ(shownCount(), 1u);
}

TEST_F(NoticeRoadTest, AcknowledgementRules) {
  ASSERT_TRUE(loginAlice());
  conn& c = conn::getConn();
  // Stored, then acknowledged.
  auto m = text("stored first");
  deliver(m);
  ASSERT_TRUE(waitFor([&] { return acksOf(m.msgId) == 1; }));
  EXPECT_EQ(rowCount(m.msgId), 1u);
  // The server delivers it again (a new net id): the store refuses the
  // duplicate, which is acknowledged again so the server stops, but not
  // announced again.
  NotificationRecorder rec;
  deliver(m);
  ASSERT_TRUE(waitFor([&] { return acksOf(m.msgId) == 2; }));
  EXPECT_EQ(rowCount(m.msgId), 1u);
  EXPECT_EQ(cmdIds(rec, foundation::CONVERSATION_NOTIFICATION), std::vector<int>{});
  // The same (message id, net id) pair as the last receipt: not repeated.
  auto same = text("same pair");
  const std::uint32_t net = deliver(same);
  ASSERT_TRUE(waitFor([&] { return acksOf(same.msgId) == 1; }));
  c.road().sendRcvMsgAckWithMsgId(static_cast<std::int64_t>(same.msgId), static_cast<std::int32_t>(net));
  runFor(1);
  EXPECT_EQ(acksOf(same.msgId), 1u);
  // A receipt that could not go out (here: one of a session that is gone)
  // is not remembered: when its notice comes, the receipt is sent.
  auto late = text("late receipt");
  late.netId = 4242;
  c.road().sendRcvMsgAckWithMsgId(static_cast<std::int64_t>(late.msgId), 4242, c.generation() - 1);
  runFor(1);
  EXPECT_EQ(acksOf(late.msgId), 0u) << "nothing goes out on a session that is gone";
  im().sendMessage(late);
  ASSERT_TRUE(waitFor([&] { return acksOf(late.msgId) == 1; }));
  // None while offline.
  c.userStatus = 2;
  c.road().sendRcvMsgAckWithMsgId(123456, 77);
  c.userStatus = 0;
  runFor(1);
  EXPECT_EQ(acksOf(123456), 0u);
}

TEST_F(NoticeRoadTest, OfflineMessagesAreAcknowledgedAfterTheBatch) {
  auto a = text("off 1");
  auto b = text("off 2");
  deliver(a);
  deliver(b);
  NotificationRecorder rec;
  ASSERT_TRUE(loginAlice());
  EXPECT_EQ(rowCount(a.msgId) + rowCount(b.msgId), 2u);
  ASSERT_TRUE(waitFor([&] { return acksOf(a.msgId) == 1 && acksOf(b.msgId) == 1; }));
  EXPECT_EQ(im().checkAcks({kAlice, {a.msgId, b.msgId}, 0.01, true}), std::vector<std::string>{});
  // Announced per conversation, not per message; no local notification.
  EXPECT_EQ(cmdIds(rec, foundation::CONVERSATION_NOTIFICATION), std::vector<int>{});
  EXPECT_EQ(shownCount(), 0u);
}

}  // namespace
}  // namespace connection::testing
