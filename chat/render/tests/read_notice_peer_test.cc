// Read notices of shown rows against the local peer: which received
// messages are acknowledged, one notice per message until the server's
// answer (accepted, refused or for a message not stored), and a lost
// connection letting the next display send again.
#include <gtest/gtest.h>

#include "broadcast/receipt_dao.h"
#include "chat/render/read_notice.h"
#include "chat/render/talk_session_util.h"
#include "connection/tests/conn_peer_env.h"
#include "testpeer/peer_answers.h"

namespace chat {
namespace {

using connection::testing::cmdOf;

// kAlice is the account the peer delivers to, and kBob is the sender of the received messages.
constexpr std::uint32_t kAlice = 1001;
constexpr std::uint32_t kBob = 1002;

// Pending marks, the private-conversation test, the auto-send switch and the receipt tips hook are
// shared by the whole process. The fixture therefore clears or resets them around each test, and a
// test may change them freely.
class ReadNoticePeerTest : public connection::testing::ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    broadcast::installReceiptServices(c());
    installRecordPreparation();
    ReadNoticeMarks::shared().clear();
    store::ConvRecord::setRaZevuConvTest([](const std::string& id) { return store::isPrivateConvId(id); });
  }
  void TearDown() override {
    ConnPeerTest::TearDown();
    store::ConvDAO::setReceiptTips(nullptr);
    store::ConvRecord::setRaZevuConvTest(nullptr);
    // The kind table turns this switch on and ends with it on, so without the reset a later test
    // would acknowledge read-confirm messages it expects to stay silent.
    foundation::uVarloConfig::getConfig().setAutoSendMsgReadOfDavediMsg(false);
    ReadNoticeMarks::shared().clear();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }

  // Notices the peer got for the origin id.
  std::size_t noticesFor(std::uint64_t originId) {
    // Counting by origin id keeps the flush probes and the other messages of a test out of the
    // result.
    std::size_t n = 0;
    for (const auto& seen : im().readNotices()) n += seen.originMsgId == originId ? 1 : 0;
    return n;
  }
  // A receipt notice of an unrelated message, sent and waited for: every
  // notice sent before it has reached the peer by then.
  void flushNotices() {
    // The counter is static so that each probe gets fresh ids, even for several flushes in one
    // test. With a repeated origin id, the wait below could be met by an earlier probe's notice.
    static std::int32_t next = 900000;
    store::ConvRecord probe;
    probe.msgId = ++next;
    probe.origin_msg_id = 0x4000000000090000 + next;
    probe.emp_id = static_cast<std::int32_t>(kBob);
    // A received message asking for a receipt is acknowledged whatever the auto-send switch says,
    // so the probe works in the middle of any case.
    probe.msg_flag = 1;
    probe.receiptMsgFlag = store::kReceiptMsgFlag;
    talkSessionUtil::sendReadNotice(probe);
    // This waits for the notice to arrive and not for its answer, so flushing also works while the
    // peer is told to stay silent.
    ASSERT_TRUE(platform::VirtualTime::runUntil(
        [&] { return noticesFor(static_cast<std::uint64_t>(probe.origin_msg_id)) == 1; }, 5));
  }
  // Bob's receipt message to alice, stored by the connection; its local id.
  std::string bobSends(std::uint64_t originId) {
    testpeer::MessageSpec m;
    m.sender = kBob;
    m.receiver = kAlice;
    m.msgId = originId;
    m.receipt = 1;
    m.time = 1700000600;
    m.body = connection::testing::textField("please confirm");
    im().post(kAlice, m);
    std::string id;
    // The checks here are EXPECT because gtest's ASSERT cannot be used in a function that returns
    // a value. On a timeout the id comes back empty, which is why callers assert that it is not.
    EXPECT_TRUE(platform::VirtualTime::runUntil(
        [&] {
          const auto ids = dao().getMsgIdArrayByOriginMsgId(std::to_string(originId), static_cast<std::int32_t>(kBob));
          if (!ids.empty()) id = ids.front();
          return !id.empty();
        },
        5));
    EXPECT_TRUE(waitIdle());
    return id;
  }
  // Reads the record from the store on each call, as a rebuilt row would, so a readNoticeFlag
  // stored by an earlier answer takes part in the decision.
  void shown(const std::string& id) {
    auto record = dao().getConvRecordByMsgId(id);
    ASSERT_TRUE(record);
    talkSessionUtil::sendReadNotice(*record);
  }
};

// The cases are sent in one go and flushed once at the end. The zero counts mean something only
// after that flush, since a notice sent by mistake could otherwise still be on its way.
TEST_F(ReadNoticePeerTest, TheMessagesKindDecidesWhetherShowingItAcknowledgesIt) {
  loginReady();
  struct Case {
    const char* name;
    std::int32_t receipt;  // receiptMsgFlag
    bool autoSwitch;
    bool privateChat;
    bool opened;
    std::int32_t type;
    // One value fills the picture, voice and video presence flags alike; the message type decides
    // which of them matters.
    bool filePresent;
    std::int32_t msgFlag;
    std::int32_t answered;  // readNoticeFlag
    bool sends;
  };
  // With the switch off, a read-confirm message (100) is acknowledged only as an opened private
  // picture, voice or video whose file is present. With it on, an unopened private picture goes
  // out too, while the private text and file rows still send nothing.
  const Case cases[] = {
      {"receipt", 1, false, false, false, 0, false, 1, 0, true},
      {"receipt, switch on", 1, true, false, false, 0, false, 1, 0, true},
      {"read-confirm, switch off", 100, false, false, false, 0, false, 1, 0, false},
      {"read-confirm, switch on", 100, true, false, false, 0, false, 1, 0, true},
      {"plain", 0, true, false, false, 0, false, 1, 0, false},
      {"sent by this user", 1, true, false, false, 0, false, 0, 0, false},
      {"already answered", 1, true, false, false, 0, false, 1, 1, false},
      {"private picture opened, present", 100, false, true, true, 1, true, 1, 0, true},
      {"private picture opened, missing", 100, false, true, true, 1, false, 1, 0, false},
      {"private picture unopened, present", 100, false, true, false, 1, true, 1, 0, false},
      {"private voice opened, present", 100, false, true, true, 2, true, 1, 0, true},
      {"private video opened, present", 100, false, true, true, 3, true, 1, 0, true},
      {"private video opened, missing", 100, false, true, true, 3, false, 1, 0, false},
      {"private text opened", 100, true, true, true, 0, true, 1, 0, false},
      {"private file opened", 100, true, true, true, 4, true, 1, 0, false},
      // The switch acknowledges every read-confirm message, private ones too.
      {"private picture unopened, switch on", 100, true, true, false, 1, true, 1, 0, true},
      {"private text unopened, switch on", 100, true, true, false, 0, true, 1, 0, false},
  };
  // Each case has its own local and origin id, the first being 1001 and 0x4000000000080000 + 1001.
  // Pending marks are kept by local id, so a shared one would let one case suppress the next.
  std::int32_t next = 1000;
  // Pointers to the cases are enough here because the array outlives the vector.
  std::vector<std::pair<const Case*, std::uint64_t>> sentFor;
  for (const Case& k : cases) {
    foundation::uVarloConfig::getConfig().setAutoSendMsgReadOfDavediMsg(k.autoSwitch);
    store::ConvRecord r;
    r.msgId = ++next;
    r.origin_msg_id = 0x4000000000080000 + next;
    r.emp_id = static_cast<std::int32_t>(kBob);
    r.conv_id = k.privateChat ? "m_1002" : "1002";
    r.receiptMsgFlag = k.receipt;
    r.msg_flag = k.msgFlag;
    r.readNoticeFlag = k.answered;
    r.isRaZevuMsgOpen = k.opened;
    r.msg_type = k.type;
    r.isSmallPicExist = r.isAudioExist = r.isVideoExist = k.filePresent;
    talkSessionUtil::sendReadNotice(r);
    sentFor.emplace_back(&k, static_cast<std::uint64_t>(r.origin_msg_id));
  }
  flushNotices();
  for (const auto& [k, origin] : sentFor) EXPECT_EQ(noticesFor(origin), k->sends ? 1u : 0u) << k->name;
}

TEST_F(ReadNoticePeerTest, ARowRebuiltBeforeTheAnswerSendsOneNotice) {
  loginReady();
  const std::uint64_t origin = 0x4000000000081001;
  const std::string id = bobSends(origin);
  ASSERT_FALSE(id.empty());
  im().setHandler(testpeer::cmd::kMsgRead, testpeer::answerWith({}));  // the answer waits
  // Nothing is stored as answered yet, so only the pending mark can hold back the second and third
  // display.
  for (int rebuilt = 0; rebuilt < 3; ++rebuilt) shown(id);
  flushNotices();
  EXPECT_EQ(noticesFor(origin), 1u);
  // Marks are keyed by the local message id, while the peer and its answers use the origin id.
  EXPECT_TRUE(ReadNoticeMarks::shared().isPending(platform::intValueOf(id)));

  // The server accepts it: the mark goes and the stored flag says answered.
  platform::NotificationRecorder rec;
  // Result 0 accepts the notice. The answer carries only the sender and the origin id, so the
  // client has to find the local message from these before it can clear the mark.
  im().sendPacketTo(kAlice, testpeer::cmd::kMsgReadAck, testpeer::buildMsgReadAck(0, kBob, origin));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return !ReadNoticeMarks::shared().isPending(platform::intValueOf(id)); }, 5));
  // The flag is read without another wait, so the test also requires it to be stored by the time
  // the mark is gone.
  EXPECT_EQ(dao().getConvRecordByMsgId(id)->readNoticeFlag, 1);
  // The mark no longer blocks this display; the stored flag has taken over.
  shown(id);
  flushNotices();
  EXPECT_EQ(noticesFor(origin), 1u) << "an answered message is not acknowledged again";
}

TEST_F(ReadNoticePeerTest, ARefusalOrAnAnswerForNoStoredMessageClearsTheMark) {
  loginReady();
  // A refusal: the mark goes, nothing is stored as answered, and the next
  // display tries again.
  const std::uint64_t origin = 0x4000000000081003;
  const std::string id = bobSends(origin);
  ASSERT_FALSE(id.empty());
  im().setHandler(testpeer::cmd::kMsgRead, testpeer::answerWith({}));
  shown(id);
  flushNotices();
  ASSERT_TRUE(ReadNoticeMarks::shared().isPending(platform::intValueOf(id)));
  // Any mark left after a refusal would silence the message for good, so result 1 must clear it
  // just as 0 does, but without setting the stored flag.
  im().sendPacketTo(kAlice, testpeer::cmd::kMsgReadAck, testpeer::buildMsgReadAck(1, kBob, origin));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return !ReadNoticeMarks::shared().isPending(platform::intValueOf(id)); }, 5));
  EXPECT_EQ(dao().getConvRecordByMsgId(id)->readNoticeFlag, 0);
  shown(id);
  flushNotices();
  // Two is the refused notice plus the one from the second display.
  EXPECT_EQ(noticesFor(origin), 2u) << "a refused notice is sent again at the next display";

  // An answer naming a message this device does not keep (a record shown
  // from elsewhere): its mark goes too.
  store::ConvRecord unstored;
  // This record lives only in memory, so looking up its origin id in the store finds nothing. The
  // mark must still be found from the answer.
  unstored.msgId = 880001;
  unstored.origin_msg_id = 0x4000000000081004;
  unstored.emp_id = static_cast<std::int32_t>(kBob);
  unstored.msg_flag = 1;
  unstored.receiptMsgFlag = store::kReceiptMsgFlag;
  talkSessionUtil::sendReadNotice(unstored);
  // Checked with no wait in between: the mark is set within the send call itself, which is what
  // stops a second display right after the first.
  ASSERT_TRUE(ReadNoticeMarks::shared().isPending(unstored.msgId));
  im().sendPacketTo(kAlice, testpeer::cmd::kMsgReadAck,
                    testpeer::buildMsgReadAck(0, kBob, static_cast<std::uint64_t>(unstored.origin_msg_id)));
  ASSERT_TRUE(
      platform::VirtualTime::runUntil([&] { return !ReadNoticeMarks::shared().isPending(unstored.msgId); }, 5));
}

TEST_F(ReadNoticePeerTest, ALostConnectionLetsTheNextDisplaySendAgain) {
  // Before any session nothing goes out and nothing stays marked.
  store::ConvRecord early;
  early.msgId = 77;
  early.msg_flag = 1;
  early.receiptMsgFlag = store::kReceiptMsgFlag;
  // Without a session no answer can ever come, so a mark left here would block the message after
  // login.
  talkSessionUtil::sendReadNotice(early);
  EXPECT_FALSE(ReadNoticeMarks::shared().isPending(77));

  loginReady();
  const std::uint64_t origin = 0x4000000000081002;
  const std::string id = bobSends(origin);
  ASSERT_FALSE(id.empty());
  im().setHandler(testpeer::cmd::kMsgRead, testpeer::answerWith({}));
  shown(id);
  // The notice has to reach the peer before the connection drops; otherwise the count of two below
  // would not tell a repeat from a late first delivery.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return noticesFor(origin) == 1; }, 5));

  im().dropConnections();
  // The peer never answered, so it is the loss of the connection that clears the mark.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return !ReadNoticeMarks::shared().isPending(platform::intValueOf(id)); }, 10));
  // As the application does: connect and log in again.
  im().setHandler(testpeer::cmd::kMsgRead, {});
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitIdle());
  shown(id);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return noticesFor(origin) == 2; }, 5));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return dao().getConvRecordByMsgId(id)->readNoticeFlag == 1; }, 5));
}

TEST_F(ReadNoticePeerTest, AcknowledgingAnUnopenedPrivateMessageByHandOpensIt) {
  loginReady();
  auto& dao = store::uVarloDAO::getDatabase();
  store::ConvRecord r;
  r.msgId = 4242;
  r.origin_msg_id = 0x4000000000082001;
  r.emp_id = static_cast<std::int32_t>(kBob);
  r.conv_id = "m_1002";
  r.msg_flag = 1;
  r.receiptMsgFlag = store::kDavediMsgFlag;
  // Stores the not-yet-opened mark under the same id as r.msgId. The next line checks that it took
  // effect, so that the later change can be credited to the call by hand.
  ASSERT_TRUE(dao.saveRaZevuMsg("4242"));
  ASSERT_FALSE(dao.isRaZevuMsgOpen(r));
  // The recorder must exist before the call, or the notification would be missed.
  platform::NotificationRecorder rec;
  talkSessionUtil::sendReadNoticeByHand(r);
  EXPECT_TRUE(dao.isRaZevuMsgOpen(r)) << "the not-yet-opened mark went";
  std::vector<std::string> opened;
  for (const auto& n : rec.named(foundation::CONVERSATION_NOTIFICATION)) {
    auto event = n.object.object<foundation::uVarloNotification>();
    // The conversation notification carries several commands, so only those with 50 and an info
    // dictionary are collected, by message id.
    if (cmdOf(n) == 50 && event->info()) opened.push_back((*event->info())[foundation::kMsgIdKey].stringValue());
  }
  EXPECT_EQ(opened, std::vector<std::string>{"4242"});

  // Opened, a receipt, a read-confirm message: a notice each; a plain one
  // or one already answered: none.
  struct Case {
    const char* convId;
    std::int32_t receipt;
    bool opened;
    std::int32_t answered;
    bool sends;
  };
  std::int32_t next = 5000;
  std::vector<std::pair<Case, std::uint64_t>> sentFor;
  // The read-confirm row outside a private chat sends although this test never turns the auto-send
  // switch on: acknowledging by hand does not need it.
  for (const Case& k : {Case{"m_1002", 100, true, 0, true}, Case{"1002", 1, false, 0, true},
                        Case{"1002", 100, false, 0, true}, Case{"1002", 0, false, 0, false},
                        Case{"1002", 1, false, 1, false}}) {
    store::ConvRecord byHand;
    byHand.msgId = ++next;
    byHand.origin_msg_id = 0x4000000000082100 + next;
    byHand.emp_id = static_cast<std::int32_t>(kBob);
    byHand.conv_id = k.convId;
    byHand.msg_flag = 1;
    byHand.receiptMsgFlag = k.receipt;
    byHand.isRaZevuMsgOpen = k.opened;
    byHand.readNoticeFlag = k.answered;
    talkSessionUtil::sendReadNoticeByHand(byHand);
    // The case is copied, since the braced list it comes from is gone once the loop ends.
    sentFor.emplace_back(k, static_cast<std::uint64_t>(byHand.origin_msg_id));
  }
  flushNotices();
  for (const auto& [k, origin] : sentFor) EXPECT_EQ(noticesFor(origin), k.sends ? 1u : 0u) << k.convId << k.receipt;
  // Checked after the flush, so a notice sent by the first call would have arrived and been
  // counted.
  EXPECT_EQ(noticesFor(0x4000000000082001), 0u) << "the unopened one sent no notice";
}

}  // namespace
}  // namespace chat
