// The open chat following the connection's events, as the running client
// has it against the peer: a posted message joins the rows and scrolls only
// when the user is near the bottom; offline messages of the open chat are
// appended one by one up to ten, more reload the newest page; a reader's
// read notice (75) and the server's answer to the user's own (74) refresh
// the rows they are about.
#include <gtest/gtest.h>

#include "chat/chat_sender.h"
#include "chat/talk_session_view_controller.h"
#include "connection/tests/notice_test_support.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "session/tests/session_test_env.h"
#include "store/conv_record.h"
#include "testpeer/peer_control.h"

namespace session::testing {
namespace {

using platform::VirtualTime;
constexpr std::uint32_t kEventsAlice = connection::testing::kAlice;
constexpr std::uint32_t kEventsBob = connection::testing::kBob;
constexpr std::uint32_t kEventsCarol = 1003;

class ChatEventsLaunchTest : public SessionPeerTest {
 protected:
  void TearDown() override {
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    SessionPeerTest::TearDown();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }
  static std::shared_ptr<chat::talkSessionViewController> talk() {
    return chat::talkSessionViewController::getTalkSession();
  }

  // `sender`'s text to alice, routed by the peer (held while she is away).
  void post(std::uint32_t sender, const std::string& body, std::uint8_t receipt = 0) {
    testpeer::MessageSpec m;
    m.sender = sender;
    m.receiver = kEventsAlice;
    m.msgId = nextOrigin_++;
    m.receipt = receipt;
    m.time = 1700000600 + static_cast<std::uint32_t>(nextOrigin_ % 1000);
    m.body = connection::testing::textField(body);
    im().post(kEventsAlice, m);
  }
  std::size_t storedOf(const std::string& convId) {
    return static_cast<std::size_t>(dao().getConvRecordCountBy(convId));
  }
  // Posts `n` texts from bob and waits until they are stored.
  void postAndStore(int n, const std::string& prefix) {
    const std::size_t before = storedOf("1002");
    for (int i = 0; i < n; ++i) post(kEventsBob, prefix + std::to_string(i));
    ASSERT_TRUE(VirtualTime::runUntil([&] { return storedOf("1002") == before + static_cast<std::size_t>(n); }, 10));
    ASSERT_TRUE(waitIdle());
  }
  // Bob's chat as a row tap opens it.
  void openBob() {
    talk()->convId = "1002";
    talk()->talkType = chat::kTalkTypeSingle;
    talk()->titleStr = "Bob";
    talk()->convEmps = {dao().getEmployeeById("1002")};
    talk()->needUpdateTag = true;
    window_->setRootViewController(nullptr);
    show(talk());
    VirtualTime::advance(0.01);
    driver_.settle();
  }
  static platform::ui::TableView& table() { return *talk()->chatTableView; }
  static double bottomOffset() {
    return table().contentSize().height + table().contentInset().bottom - table().bounds().size.height;
  }
  // The user reads `up` points above the bottom.
  void scrollUp(double up) {
    table().setContentOffset(platform::ui::Point(0, bottomOffset() - up));
    driver_.settle();
  }
  // One more row once the posted message has been handled.
  void receiveOne(const std::string& body) {
    const std::size_t rows = talk()->convRecordArray.size();
    post(kEventsBob, body);
    ASSERT_TRUE(VirtualTime::runUntil([&] { return talk()->convRecordArray.size() == rows + 1; }, 5));
    driver_.settle();
    EXPECT_EQ(talk()->convRecordArray.back()->msg_body, body);
  }
  void relogin() {
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(waitIdle());
    driver_.settle();
  }

  std::uint64_t nextOrigin_ = 0x4000000000095001;
};

TEST_F(ChatEventsLaunchTest, APostedMessageScrollsWithin300PointsOfTheBottomOnly) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_NO_FATAL_FAILURE(postAndStore(12, "old "));
  openBob();
  ASSERT_EQ(talk()->convRecordArray.size(), 10u);

  auto backTitle = [] { return talk()->backButton->titleForState(platform::ui::kControlStateNormal).value_or(""); };
  ASSERT_TRUE(VirtualTime::runUntil([&] { return backTitle() == "消息"; }, 5)) << backTitle();

  ASSERT_NO_FATAL_FAILURE(receiveOne("at the bottom"));
  EXPECT_DOUBLE_EQ(table().contentOffset().y, bottomOffset());
  EXPECT_EQ(talk()->convRecordArray.back()->read_flag, 0) << "shown, so read";
  EXPECT_EQ(dao().getNotReadMsgId("1002").size(), 0u);

  scrollUp(100);
  ASSERT_NO_FATAL_FAILURE(receiveOne("100 up"));
  EXPECT_DOUBLE_EQ(table().contentOffset().y, bottomOffset());

  scrollUp(400);
  const double reading = table().contentOffset().y;
  ASSERT_NO_FATAL_FAILURE(receiveOne("400 up"));
  EXPECT_DOUBLE_EQ(table().contentOffset().y, reading) << "the user keeps reading where he was";

  // Another chat's message adds no row here.
  const std::size_t rows = talk()->convRecordArray.size();
  const std::size_t carols = storedOf("1003");
  post(kEventsCarol, "to another chat");
  ASSERT_TRUE(VirtualTime::runUntil([&] { return storedOf("1003") == carols + 1; }, 5));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(talk()->convRecordArray.size(), rows);
  EXPECT_EQ(dao().getNotReadMsgId("1003").size(), 1u) << "it stays unread";
  // Only the back button tells of it.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return backTitle() == "消息(1)"; }, 5)) << backTitle();
}

TEST_F(ChatEventsLaunchTest, TenOfflineMessagesAppendOneByOneElevenReloadTheNewestPage) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_NO_FATAL_FAILURE(postAndStore(3, "before "));
  openBob();
  ASSERT_EQ(talk()->convRecordArray.size(), 3u);

  // Messages arriving while the next login's offline phase runs are
  // announced together at its end (cmdId 20). The peer leaves the count
  // request unanswered, so the phase lasts until its 5 s timer.
  im().setHandler(testpeer::cmd::kGetOfflineMsgNum, testpeer::answerWith({}));
  platform::NotificationRecorder rec;
  auto offlineEnds = [&] {
    std::size_t listed = 0;
    for (const auto& r : rec.named(foundation::CONVERSATION_NOTIFICATION)) {
      auto n = r.object.object<foundation::uVarloNotification>();
      if (n && n->cmdId() == foundation::kOfflineMessagesSaved) listed += r.userInfo[foundation::kOfflineMsgsKey].size();
    }
    return listed;
  };
  c().shutdown();
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return im().online(kEventsAlice); }, 2));
  for (int i = 0; i < 10; ++i) post(kEventsBob, "away " + std::to_string(i));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return storedOf("1002") == 13; }, 3));
  EXPECT_EQ(talk()->convRecordArray.size(), 3u) << "held until the phase ends";
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitIdle());
  ASSERT_EQ(offlineEnds(), 10u);
  ASSERT_EQ(talk()->convRecordArray.size(), 13u) << "appended to what was shown";
  EXPECT_EQ(talk()->convRecordArray.back()->msg_body, "away 9");
  EXPECT_EQ(talk()->offset, 0);
  EXPECT_EQ(dao().getNotReadMsgId("1002").size(), 0u);

  rec.clear();
  c().shutdown();
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return im().online(kEventsAlice); }, 2));
  for (int i = 0; i < 11; ++i) post(kEventsBob, "later " + std::to_string(i));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return storedOf("1002") == 24; }, 3));
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitIdle());
  ASSERT_EQ(offlineEnds(), 11u);
  ASSERT_EQ(talk()->convRecordArray.size(), 10u) << "the newest page, read again";
  EXPECT_EQ(talk()->convRecordArray.front()->msg_body, "later 1");
  EXPECT_EQ(talk()->convRecordArray.back()->msg_body, "later 10");
  EXPECT_EQ(talk()->offset, 1);
  EXPECT_EQ(dao().getNotReadMsgId("1002").size(), 0u) << "marked read without read notices";
  EXPECT_TRUE(im().readNotices().empty());
}

TEST_F(ChatEventsLaunchTest, ReadNoticesRefreshTheRowsTheyAreAbout) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  openBob();
  // Alice's receipt message to bob, sent as she sends it.
  talk()->receiptMsgFlag = chat::kReceiptModeYhby;
  talk()->messageTextField->setText("did you read it");
  ASSERT_TRUE(talk()->sender().sendMessage_Click());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !im().sent().empty(); }, 5));
  ASSERT_EQ(talk()->convRecordArray.size(), 1u);
  const auto mine = talk()->convRecordArray.back();
  EXPECT_EQ(mine->receiptTips.find("已读"), std::string::npos);

  // 75 (the peer's "read" line): bob read it; the row is replaced by the
  // stored record with its tips.
  EXPECT_EQ(testpeer::PeerControl(im()).run("read 1002").answer, "");
  ASSERT_TRUE(VirtualTime::runUntil([&] { return talk()->convRecordArray.back() != mine; }, 5));
  EXPECT_EQ(talk()->convRecordArray.back()->msgId, mine->msgId);
  EXPECT_EQ(talk()->convRecordArray.back()->receiptTips, "回执 已读");

  // 74: bob's receipt message shows, its read notice (73) goes out and the
  // server's acceptance marks the row.
  post(kEventsBob, "and you mine?", 1);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return talk()->convRecordArray.size() == 2; }, 5));
  auto theirs = talk()->convRecordArray.back();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return theirs->readNoticeFlag == 1; }, 5));
  EXPECT_EQ(im().readNotices().size(), 1u);
}

}  // namespace
}  // namespace session::testing
