// Read states reported by the user's other terminals (187): applied at once
// online, parked while the offline phase runs and applied after its batch.
#include <gtest/gtest.h>

#include <cstring>

#include "connection/read_sync.h"
#include "connection/tests/notice_test_support.h"
#include "testpeer/peer_answers.h"

namespace connection::testing {
namespace {

using platform::NotificationRecorder;

// `kind` decides which id counts: 1 uses `userId`, 2 uses `groupId`. `readTime` is the newest
// message time that counts as read, itself included.
struct Entry {
  std::uint32_t readTime = 0;
  std::uint8_t kind = 0;
  std::uint32_t userId = 0;
  std::string groupId;
};

// The notice in network order: u32 0; u8 0; u16 n; n entries of 25 bytes.
testpeer::Bytes readNotify(const std::vector<Entry>& entries) {
  // Both branches fill 20 bytes after the time and kind, a user id as 4 + 16 zeros and a group id
  // as a padded field, so that entries keep their fixed size of 4 + 1 + 20.
  testpeer::Out o;
  o.u32(0).u8(0).u16(entries.size());
  for (const auto& e : entries) {
    o.u32(e.readTime).u8(e.kind);
    if (e.kind == 1) {
      o.u32(e.userId).zeros(16);
    } else {
      o.field(e.groupId, 20);
    }
  }
  return o.take();
}

class ReadSyncTest : public NoticePeerTest {
 protected:
  // Works on a copy, so the spec passed in keeps its own time.
  testpeer::MessageSpec at(testpeer::MessageSpec m, std::uint32_t time) {
    m.time = time;
    return m;
  }
  // Joins the read flags in row order, 1 for unread: "001" means that only the last of three
  // messages is unread. The inner query does the sorting, as group_concat has no order of its own
  // here.
  static std::string unreadOf(const std::string& convId) {
    return one("SELECT group_concat(read_flag, '') FROM (SELECT read_flag FROM conv_records WHERE conv_id=? ORDER BY id)",
               {convId});
  }
};

TEST_F(ReadSyncTest, OnlineStatesMarkMessagesReadUpToTheirTime) {
  ASSERT_TRUE(loginAlice());
  const std::vector<testpeer::MessageSpec> msgs{at(text("a"), 100), at(text("b"), 200), at(text("c"), 300),
                                                at(groupText("g-team-0001", "d"), 100),
                                                at(text("e", 1003), 100)};
  for (const auto& m : msgs) deliver(m);
  // All five must be stored first, or the notice would find nothing to mark.
  ASSERT_TRUE(waitFor([&] { return unreadOf("1002") == "111" && unreadOf("g-team-0001") == "1" && unreadOf("1003") == "1"; }));
  NotificationRecorder rec;
  im().sendPacketTo(kAlice, agent::CMD_MSGREADNOTIFY,
                    readNotify({{200, 1, kBob, ""}, {500, 2, 0, "g-team-0001"}, {900, 7, 1003, ""}}));
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::CONVERSATION_NOTIFICATION) == 1; }));
  // The limit of 200 includes the message sent at 200; the one at 300 stays unread.
  EXPECT_EQ(unreadOf("1002"), "001");
  EXPECT_EQ(unreadOf("g-team-0001"), "0");
  EXPECT_EQ(unreadOf("1003"), "1");  // an entry of an unknown kind changes nothing
  const auto post = rec.named(foundation::CONVERSATION_NOTIFICATION)[0];
  ASSERT_EQ(cmdOf(post), 42);
  const auto info = *post.object.object<foundation::uVarloNotification>()->info();
  // Bob's "c" and the message "e" from 1003 are left. The array below lists only the two
  // conversations the notice touched, so 1003 counts in the total but has no entry.
  EXPECT_EQ(info["all_unread_msg_count"].intValue(), 2);
  const auto& counts = info["unread_msg_count_array"].array();
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0]["conv_id"].stringValue(), "1002");
  EXPECT_EQ(counts[0]["unread_msg_count"].intValue(), 1);
}

TEST_F(ReadSyncTest, StatesDuringTheOfflinePhaseWaitForTheirMessages) {
  // The state arrives with the robot step of the login chain, before the
  // offline messages it reads are stored.
  im().setHandler(agent::CMD_ROBOTSYNC, [fixture = peer_->fixture()](const testpeer::ReceivedPacket& r) {
    // The regular robot answer is still sent, so the login chain can go on; the read notice
    // follows it in the same batch of replies.
    std::vector<std::string> faults;
    auto replies = testpeer::RobotService().serveSync(r.body, kAlice, fixture, faults);
    replies.push_back({agent::CMD_MSGREADNOTIFY, readNotify({{250, 1, kBob, ""}})});
    return replies;
  });
  // Delivered before the login, so they arrive as offline messages. With a limit of 250 those at
  // 100 and 200 become read.
  for (const auto& m : {at(text("old"), 100), at(text("older"), 200), at(text("new"), 300)}) deliver(m);
  NotificationRecorder rec;
  ASSERT_TRUE(loginAlice());
  ASSERT_TRUE(waitFor([&] { return unreadOf("1002") == "001"; })) << unreadOf("1002");
  // The parked states were used up when applied, so none can be applied again later.
  EXPECT_TRUE(features().readSync().takeParked().empty());
}

TEST(ReadSyncEntries, UnknownKindsAndShortBodiesAreSkipped) {
  // Host order, as the agent leaves it.
  std::vector<std::uint8_t> body(7 + 3 * 25, 0);
  // The count is a u16 at offset 5, low byte first on the host. Three entries end at 7 + 75 = 82,
  // exactly the body's size, so the fourth has no bytes and must not be read.
  body[5] = 4;  // four announced, three present
  auto entry = [&](std::size_t i, std::uint32_t time, std::uint8_t kind) {
    std::uint8_t* e = body.data() + 7 + i * 25;
    std::memcpy(e, &time, 4);
    e[4] = kind;
    // Points at the entry's id, behind four bytes of time and one of kind.
    return e + 5;
  };
  const std::uint32_t user = 1002;
  std::memcpy(entry(0, 10, 1), &user, 4);
  // Only three bytes are copied; the zeros after them end the group id.
  std::memcpy(entry(1, 20, 2), "g-1", 3);
  entry(2, 30, 3);
  const auto parsed = ReadSync::parseEntries(body);
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0]["conv_id"].stringValue(), "1002");
  EXPECT_EQ(parsed[0]["msg_timestamp"].intValue(), 10);
  EXPECT_EQ(parsed[1]["conv_id"].stringValue(), "g-1");
  EXPECT_EQ(parsed[1]["msg_timestamp"].intValue(), 20);
}

}  // namespace
}  // namespace connection::testing
