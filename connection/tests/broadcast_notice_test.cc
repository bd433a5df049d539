// Broadcast notices (71) of every type, their duplicates and the 64-bit id.
#include <gtest/gtest.h>

#include <cstring>

#include "connection/broadcast_notice.h"
#include "connection/tests/notice_test_support.h"
#include "platform/local_notifications.h"
#include "platform/user_defaults.h"

namespace connection::testing {
namespace {

using platform::NotificationRecorder;

// A broadcast in network order; the message length counts the 10 lead
// bytes and the closing byte.
testpeer::Bytes broadcast(std::uint64_t msgId, std::uint8_t type, const std::string& title, const std::string& text,
                          std::optional<std::uint16_t> length = std::nullopt) {
  testpeer::Out o;
  o.u32(kBob).u32(kAlice).u64(msgId).u32(1700002000).u8(0).u8(type).u64(0).field(title, 300);
  // For "canteen closed" the length is 10 + 14 + 1 = 25. An explicit length replaces only the
  // number; the bytes that follow stay the same.
  o.u16(length.value_or(static_cast<std::uint16_t>(10 + text.size() + 1))).zeros(10).text(text).zeros(1);
  return o.take();
}

class BroadcastNoticeTest : public NoticePeerTest {
 protected:
  void push(const testpeer::Bytes& body) { im().sendPacketTo(kAlice, agent::CMD_BROADCASTNOTICE, body); }
  static std::vector<std::string> stored() {
    // Rows come in insertion order, joined with '|', such as "42|2|Reminder|" for an empty text.
    // In SQL a NULL column would turn the whole string into NULL, so the comparison also shows
    // that all four columns were filled.
    return column(
        "SELECT msg_id || '|' || broadcast_type || '|' || asz_titile || '|' || asz_message AS r FROM system_broadcast "
        "ORDER BY rowid");
  }
};

TEST_F(BroadcastNoticeTest, BroadcastsAreStoredOncePerFullId) {
  ASSERT_TRUE(loginAlice());
  // Both ids have 7 in the low 32 bits and differ only in the high half (5 and 9). A duplicate
  // test on the low half alone would drop the second broadcast.
  const std::uint64_t first = 0x0000000500000007ull;
  const std::uint64_t sameLow = 0x0000000900000007ull;  // another sender, same second
  push(broadcast(first, 0, "Notice", "canteen closed"));
  push(broadcast(first, 0, "Notice", "canteen closed"));
  push(broadcast(sameLow, 0, "Other", "fire drill"));
  // 11 is the length of an empty text: 10 lead bytes, no characters, the closing byte.
  push(broadcast(42, 2, "Reminder", "", 11));
  ASSERT_TRUE(waitFor([] { return stored().size() == 3; }));
  // The wait above ends as soon as three rows exist; this second gives a wrongly stored duplicate
  // time to appear as a fourth.
  runFor(1);
  EXPECT_EQ(stored(), (std::vector<std::string>{std::to_string(first) + "|0|Notice|canteen closed",
                                                std::to_string(sameLow) + "|0|Other|fire drill", "42|2|Reminder|"}));
  EXPECT_EQ(platform::UserDefaults::standard()->stringForKey(kApplicationPushKey), "NO");
}

TEST_F(BroadcastNoticeTest, RowsOfEarlierVersionsStillCount) {
  ASSERT_TRUE(loginAlice());
  // Read as signed, the low 32 bits 0x80000001 give -2147483648 + 1 = -2147483647, the text under
  // which the row below is seeded.
  const std::uint64_t id = 0xFFFFFFFF80000001ull;
  EXPECT_EQ(BroadcastNotice::legacyMsgId(id), "-2147483647");
  store::uVarloDAO::getDatabase().saveBroadcast(
      {platform::Dictionary{{"msg_id", "-2147483647"}, {"broadcast_type", 0}, {"asz_titile", "old"}}});
  push(broadcast(id, 0, "again", "x"));
  // A new id pushed after the repeated one: its row shows that broadcasts are still being stored.
  // The seeded row and this one make two, and a third would mean the old form of the id was not
  // recognised.
  push(broadcast(7, 0, "fresh", "y"));
  ASSERT_TRUE(waitFor([] { return stored().size() == 2; }));
  runFor(1);
  EXPECT_EQ(stored().size(), 2u);
}

TEST_F(BroadcastNoticeTest, AppBroadcastsAndMassMessagesGoToTheirLayers) {
  std::vector<std::size_t> appBodies;
  std::vector<std::string> massSaved;
  IncomingHooks hooks;
  hooks.appBroadcastNotice = [&](std::span<const std::uint8_t> body) { appBodies.push_back(body.size()); };
  hooks.massMsgNotice = [](std::span<const std::uint8_t> body) {
    auto n = std::make_shared<MsgNotice>();
    n->isMassMsg = true;
    n->senderId = kBob;
    n->msgBody = BroadcastNotice::messageText(body);
    return n;
  };
  hooks.createMassConversation = [](const MsgNotice&) { return std::optional<std::string>("99|1002"); };
  hooks.saveRcvMassMsg = [&](const MsgNotice& n) {
    massSaved.push_back(n.msgBody);
    return std::optional<std::int64_t>(31);
  };
  // Installed before the login, so the hooks are in place when the first broadcast arrives.
  setIncomingHooks(hooks);
  hooks_->active = false;
  ASSERT_TRUE(loginAlice());
  // The notification list is shared by the whole process; without the reset, entries of earlier
  // tests would spoil the count of one below.
  platform::LocalNotifications::shared().resetForTesting();
  NotificationRecorder rec;
  push(broadcast(1, 3, "app", "for the app"));
  push(broadcast(2, 1, "mass", "all hands"));
  // Only the mass message is waited for. The app broadcast was pushed before it and is checked
  // afterwards without a wait of its own.
  ASSERT_TRUE(waitFor([&] { return massSaved.size() == 1 && rec.count(foundation::CONVERSATION_NOTIFICATION) == 1; }));
  EXPECT_EQ(appBodies.size(), 1u);
  EXPECT_EQ(massSaved, std::vector<std::string>{"all hands"});
  EXPECT_EQ(cmdIds(rec, foundation::CONVERSATION_NOTIFICATION), std::vector<int>{19});
  auto notice = rec.named(foundation::CONVERSATION_NOTIFICATION)[0].userInfo["msg_notice"].object<NewMsgNotice>();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->convId, "99|1002");
  // The announcement carries what the hooks returned: the row id 31 as msgId and "99|1002" as the
  // conversation, not the broadcast's own id 2.
  EXPECT_EQ(notice->msgId, "31");
  EXPECT_TRUE(waitFor([] { return platform::LocalNotifications::shared().shown().size() == 1; }));
  // Types 3 and 1 leave no row in system_broadcast.
  EXPECT_TRUE(stored().empty());
}

TEST(BroadcastText, MessageLengthBounds) {
  std::vector<std::uint8_t> body(1332, 0);
  // Writes the length in the host's byte order, unlike broadcast() above: messageText() works on a
  // body whose numbers are already converted.
  auto setLength = [&](std::uint16_t n) { std::memcpy(body.data() + broadcast::kMsgLen, &n, 2); };
  std::memcpy(body.data() + broadcast::kMessage + 10, "hello", 5);
  // The text is the length minus 11, for the lead bytes and the closing byte: 11 leaves nothing,
  // 10 would be -1 and must also give an empty text, and 14 leaves 3, "hel".
  setLength(11);
  EXPECT_EQ(BroadcastNotice::messageText(body), "");
  setLength(10);
  EXPECT_EQ(BroadcastNotice::messageText(body), "");
  setLength(14);
  EXPECT_EQ(BroadcastNotice::messageText(body), "hel");
  setLength(60000);  // beyond the field: up to the zero byte
  EXPECT_EQ(BroadcastNotice::messageText(body), "hello");
}

}  // namespace
}  // namespace connection::testing
