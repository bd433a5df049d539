// When a received notice is acknowledged (64), and the announcements held
// back during the offline phase.
#include <gtest/gtest.h>

#include "connection/incoming_road.h"
#include "connection/storage_retry.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/conn_events.h"

namespace connection::testing {
namespace {

// Each test starts with alice (1001) logged in, ready and idle, so the receipts it counts come
// from its own posts. The peer keeps both sides of the check: acks() holds the receipts the client
// sent, waiting() the messages it would still deliver.
class AckRulesTest : public ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    loginReady();
  }
  static testpeer::MessageSpec fromBob(std::uint64_t msgId, const std::string& field) {
    testpeer::MessageSpec m;
    m.sender = 1002;
    m.receiver = 1001;
    m.msgId = msgId;
    m.time = 1700000500;
    m.body = field;
    return m;
  }
  std::size_t records() { return store::uVarloDAO::getDatabase().querySql("SELECT id FROM conv_records").size(); }
  // False only when the queue is not idle within 5 s. The comma makes the extra half second count
  // as true, which leaves time for a late receipt or row to show up.
  bool settle() {
    return platform::VirtualTime::runUntil([] { return c().isDataSaved(); }, 5) &&
           (platform::VirtualTime::advance(0.5), true);
  }
};

TEST_F(AckRulesTest, StoredDuplicateAndEmptyNoticesAreAcknowledged) {
  im().post(1001, fromBob(0x4000000000010001, textField("once")));
  im().post(1001, fromBob(0x4000000000010001, textField("once")));  // delivered again
  im().post(1001, fromBob(0x4000000000010002, textField("")));      // nothing to store
  // Three posts must give three receipts but one row: the repeated id and the empty text are
  // answered without being stored.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().acks().size() == 3; }, 5));
  ASSERT_TRUE(settle());
  EXPECT_EQ(records(), 1u);
  EXPECT_TRUE(im().waiting(1001).empty()) << "the server stops delivering all three";
  EXPECT_EQ(im().acks().size(), 3u);
}

TEST_F(AckRulesTest, ANoticeTheStoreCouldNotWriteIsNotAcknowledged) {
  auto& dao = store::uVarloDAO::getDatabase();
  dao.getDbHandle()->close();
  dao.setDBHandleToNil();
  im().post(1001, fromBob(0x4000000000010003, textField("lost write")));
  // A split text: no part of it stored, no receipt for any.
  im().post(1001, fromBob(0x4000000000010004, textField("before [#p.png] after")));
  // An empty receipt list would pass at once, before the posts were handled, so the work has to
  // settle first.
  ASSERT_TRUE(settle());
  EXPECT_TRUE(im().acks().empty());
  EXPECT_EQ(im().waiting(1001).size(), 2u) << "delivered again at the next login";
  EXPECT_FALSE(c().storageRetry().waiting()) << "a closed store is no full disk to wait for";
}

TEST_F(AckRulesTest, AnnouncementsHeldDuringThePhaseArePostedAsCmdTwenty) {
  platform::NotificationRecorder recorder;
  // A fresh phase whose announced messages never come.
  c().offline().beginLogin();
  // Two messages are announced and none of them is posted, so the phase cannot end by reaching its
  // count; it has to end by itself within the 40 s allowed below.
  c().offline().processOfflineCount(2);
  im().post(1001, fromBob(0x4000000000010004, textField("online meanwhile")));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().acks().size() == 1; }, 5));
  // The receipt is already out at this point, so holding back the announcement does not delay the
  // acknowledgement.
  EXPECT_EQ(recorder.count(foundation::CONVERSATION_NOTIFICATION), 0u) << "held back";
  ASSERT_TRUE(waitReady(40));
  ASSERT_TRUE(settle());
  const auto conv = recorder.named(foundation::CONVERSATION_NOTIFICATION);
  ASSERT_EQ(conv.size(), 1u);
  EXPECT_EQ(conv[0].object.object<foundation::uVarloNotification>()->cmdId(), foundation::kOfflineMessagesSaved);
  const auto held = conv[0].userInfo[foundation::kOfflineMsgsKey];
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held.at(0)["conv_id"].stringValue(), "1002");
  EXPECT_EQ(recorder.count(foundation::RCV_OFFLINE_MSG_NOTIFICATION), 1u);
  const auto names = recorder.names();
  // Both posts were counted as exactly one above, so comparing the first positions settles their
  // order: conversations first, then the end of the offline phase.
  EXPECT_LT(std::find(names.begin(), names.end(), foundation::CONVERSATION_NOTIFICATION),
            std::find(names.begin(), names.end(), foundation::RCV_OFFLINE_MSG_NOTIFICATION));
}

}  // namespace
}  // namespace connection::testing
