// Private chats in the launched client, against the local peer with bob as a
// bare second client: what alice sends leaves wrapped as a text with the
// read-confirmation flag, bob's read notice starts its countdown and 30
// virtual seconds later the records, their files and the open chat's rows
// are gone; what bob sends counts from alice's acknowledged read notice; a
// reopened database deletes what was read and counts none of the rest.
#include <gtest/gtest.h>

#include "chat/render/parent_msg_cell.h"
#include "chat/talk_session_view_controller.h"
#include "connection/msg_sender.h"
#include "chat/ra_zevu_util.h"
#include "platform/json.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/ui_driver.h"
#include "session/tests/session_test_env.h"
#include "session/ui_shell.h"
#include "store/private_chat_store.h"
#include "testpeer/tests/peer_bare_client.h"

namespace session::testing {
namespace {

using message::RaZevuUtilArc;
using platform::Dictionary;
using platform::VirtualTime;
using testpeer::baretest::BareClient;

constexpr std::int32_t kAlice = 1001;
constexpr std::int32_t kBob = 1002;
const std::string kChat = "m_1002";

class PrivateChatLaunchTest : public SessionPeerTest {
 protected:
  void TearDown() override {
    window_->setRootViewController(nullptr);
    foundation::uVarloConfig::getConfig().setAutoSendMsgReadOfDavediMsg(autoRead_);
    store::uVarloDAO::getDatabase().deleteAllConversation();
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    SessionPeerTest::TearDown();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }
  static RaZevuUtilArc& util() { return RaZevuUtilArc::getUtil(); }
  static std::string folder() { return foundation::StringUtil::newRcvFilePath(); }

  // Stored as the chat screen stores a private message, then sent.
  std::int32_t aliceSends(int type, const std::string& body, std::uint64_t& origin) {
    origin = static_cast<std::uint64_t>(c().getNewMsgId());
    auto stored = dao().addConvRecord_temp(Dictionary{
        {"conv_id", kChat}, {"emp_id", kAlice}, {"msg_type", type}, {"msg_body", body},
        {"file_name", type == 0 ? "" : "p.png"}, {"file_size", type == 0 ? "0" : "2048"},
        {"msg_time", c().getSCurrentTime()}, {"read_flag", 0}, {"msg_flag", 0}, {"send_flag", 0},
        {"receipt_msg_flag", store::kDavediMsgFlag}, {"origin_msg_id", std::to_string(origin)}});
    EXPECT_TRUE(stored);
    const auto msgId = static_cast<std::int64_t>(origin);
    const bool sent = type == 0 ? c().sender().sendMsg(kChat, 0, 0, body, msgId, c().getCurrentTime(),
                                                       store::kDavediMsgFlag)
                                : c().sender().sendMsg(kChat, 0, type, 2048, "p.png", body, msgId,
                                                       c().getCurrentTime(), store::kDavediMsgFlag);
    EXPECT_TRUE(sent);
    return stored ? (*stored)["msg_id"].intValue() : 0;
  }
  // Bob's private text to alice; its local id once stored.
  std::int32_t bobSends(BareClient& bob, const std::string& text) {
    const std::uint64_t origin = testpeer::baretest::idOf(kBob, ++bobCounter_);
    bob.send(testpeer::cmd::kSendMsg, testpeer::baretest::sendBody(kBob, kAlice, "", origin,
                                                                   RaZevuUtilArc::formatRaZevuMsg(text), 1));
    std::vector<std::string> ids;
    EXPECT_TRUE(VirtualTime::runUntil(
        [&] { return !(ids = dao().getMsgIdArrayByOriginMsgId(std::to_string(origin), kBob)).empty(); }, 10));
    return ids.empty() ? 0 : platform::Value(ids.front()).intValue();
  }
  bool stored(std::int32_t id) { return dao().getConvRecordByMsgId(std::to_string(id)) != nullptr; }

  std::uint64_t bobCounter_ = 0;
  const bool autoRead_ = foundation::uVarloConfig::getConfig().autoSendMsgReadOfDavediMsg();
};

TEST_F(PrivateChatLaunchTest, PrivateMessagesDeleteThemselvesAfterReading) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  BareClient bob(im().port());
  ASSERT_TRUE(bob.login("bob", "bob-pass"));
  dao().addConversation({Dictionary{{"conv_id", kChat}, {"conv_type", "0"}, {"conv_title", "Bob"},
                                    {"recv_flag", "0"}, {"create_emp_id", "1001"}, {"create_time", "1"}}});

  // Alice's text and picture leave as texts with the flag, to bob.
  std::uint64_t textOrigin = 0;
  std::uint64_t picOrigin = 0;
  const std::int32_t text = aliceSends(0, "see you at 5", textOrigin);
  const std::int32_t pic = aliceSends(1, "pic-key", picOrigin);
  for (const std::string name : {"pic-key.png", "smallpic-key.png"}) {
    ASSERT_TRUE(platform::atomicWrite(folder() + "/" + name, "bytes").isOk());
  }
  ASSERT_TRUE(VirtualTime::runUntil([&] { return im().sent().size() == 2; }, 10));
  const std::vector<Dictionary> bodies = {
      {{"type", "razevu"}, {"contentType", 0}, {"data", "see you at 5"}},
      {{"type", "razevu"}, {"contentType", 1}, {"fileurl", "pic-key"}, {"filename", "p.png"}, {"filesize", 2048}}};
  const std::vector<testpeer::SentMessage> sent = im().sent();
  for (std::size_t i = 0; i < 2; ++i) {
    const testpeer::SentMessage& m = sent[i];
    EXPECT_EQ(m.receiver, static_cast<std::uint32_t>(kBob));
    EXPECT_EQ(m.type, 0);
    EXPECT_EQ(m.privateFlag, 1);  // read confirmation (100) on the wire
    auto parsed = platform::parseJson(m.text);
    ASSERT_TRUE(parsed.ok()) << m.text;
    EXPECT_EQ(*parsed, platform::Value(bodies[i]));
  }
  EXPECT_EQ(util().pendingCount(), 2u);

  // The private chat is open with both rows; the screen's own records count
  // from the same read notice (set here as the chat screen sets them).
  auto screen = chat::talkSessionViewController::getTalkSession();
  screen->talkType = chat::kTalkTypeSingle;
  screen->convId = kChat;
  screen->convRecordArray = {dao().getConvRecordByMsgId(std::to_string(text)),
                             dao().getConvRecordByMsgId(std::to_string(pic))};
  platform::NotificationRecorder rec;
  for (std::uint64_t origin : {textOrigin, picOrigin}) {
    bob.send(testpeer::cmd::kMsgRead,
             testpeer::Out().u32(kBob).u32(kAlice).u64(origin).u8(0).u32(im().serverTime()).take());
  }
  ASSERT_TRUE(VirtualTime::runUntil([&] { return util().leftTimeOf(pic) == RaZevuUtilArc::kLeftTime; }, 10));
  // Each read notice (21) is passed on to the store's observers as a private-chat change.
  std::vector<std::string> changed;
  for (const auto& r : rec.named(foundation::NEW_CONVERSATION_NOTIFICATION)) {
    auto n = r.object.object<foundation::uVarloNotification>();
    if (n && n->cmdId() == 21 && n->info()) changed.push_back((*n->info())["conv_id"].stringValue());
  }
  EXPECT_EQ(changed, (std::vector<std::string>{kChat, kChat}));
  for (auto& row : screen->convRecordArray) {
    row->raZevuMsgLeftTime = RaZevuUtilArc::kLeftTime;
    row->isDavEdiMsgRead = true;
  }
  const double read = platform::monotonicNow();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !stored(text) && !stored(pic); }, 40));
  EXPECT_GE(platform::monotonicNow() - read, RaZevuUtilArc::kLeftTime - 1.0);
  EXPECT_TRUE(screen->convRecordArray.empty());
  for (const std::string name : {"pic-key.png", "smallpic-key.png"}) {
    EXPECT_FALSE(platform::pathExists(folder() + "/" + name)) << name;
  }
  EXPECT_FALSE(util().isTimerRunning());

  // Bob's message arrives closed; alice opens it and her read notice,
  // acknowledged by the server, starts its countdown.
  const std::int32_t fromBob = bobSends(bob, "for your eyes only");
  ASSERT_NE(fromBob, 0);
  auto received = dao().getConvRecordByMsgId(std::to_string(fromBob));
  EXPECT_EQ(received->msg_body, "for your eyes only");
  EXPECT_FALSE(received->isRaZevuMsgOpen);
  ASSERT_TRUE(store::PrivateChatDAO::getPrivateChatDatabase().deleteRaZevuMsg(std::to_string(fromBob)));
  received = dao().getConvRecordByMsgId(std::to_string(fromBob));
  EXPECT_TRUE(received->isRaZevuMsgOpen);
  EXPECT_EQ(util().leftTimeOf(fromBob), 0);
  ASSERT_TRUE(c().sender().sendMsgReadNotice(*received));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return util().leftTimeOf(fromBob) == RaZevuUtilArc::kLeftTime; }, 10));
  VirtualTime::advance(RaZevuUtilArc::kLeftTime - 2);
  EXPECT_TRUE(stored(fromBob));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !stored(fromBob); }, 3));

  // Read before the database is opened again: gone at the opening; the
  // unread one stays and does not count.
  const std::int32_t readOne = bobSends(bob, "read me");
  const std::int32_t unread = bobSends(bob, "later");
  ASSERT_TRUE(c().sender().sendMsgReadNotice(*dao().getConvRecordByMsgId(std::to_string(readOne))));
  ASSERT_TRUE(VirtualTime::runUntil(
      [&] { return dao().getConvRecordByMsgId(std::to_string(readOne))->readNoticeFlag == 1; }, 10));
  c().shutdown();
  dao().getDbHandle()->close();
  ASSERT_TRUE(dao().initDatabase("1001"));
  EXPECT_FALSE(stored(readOne));
  EXPECT_TRUE(stored(unread));
  EXPECT_EQ(util().pendingCount(), 1u);
  VirtualTime::advance(60);
  EXPECT_TRUE(stored(unread));
  EXPECT_EQ(util().leftTimeOf(unread), 0);
}

TEST_F(PrivateChatLaunchTest, TheConfirmBadgeOpensAReceivedPrivateTextAndSendsTheReadNotice) {
  // This build sends read notices of read-confirmation messages by itself,
  // which private messages are left out of.
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  foundation::uVarloConfig::getConfig().setAutoSendMsgReadOfDavediMsg(true);
  BareClient bob(im().port());
  ASSERT_TRUE(bob.login("bob", "bob-pass"));
  const std::int32_t fromBob = bobSends(bob, "只给你看");
  ASSERT_NE(fromBob, 0);
  ASSERT_TRUE(waitIdle());

  auto list = show(std::make_shared<platform::ui::ViewController>());
  UIShell shell(foundation::StringUtil::getHomeDir() + "/shots");
  ASSERT_TRUE(shell.execute("chat " + kChat).ok);
  VirtualTime::advance(0.01);
  driver_.settle();
  auto screen = chat::talkSessionViewController::getTalkSession();
  ASSERT_EQ(list->navigationController()->topViewController(), screen.get());
  const std::int32_t index = screen->getArrayIndexByMsgId(fromBob);
  ASSERT_GE(index, 0);
  auto* cell = screen->chatTableView->cellForRow(screen->getIndexPathByIndex(index));
  ASSERT_NE(cell, nullptr);
  platform::ui::View* badge = cell->viewWithTag(chat::msgtag::kReceiptTip);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(platform::ui::UIDriver::textOf(*cell->viewWithTag(chat::msgtag::kReceiptTipText)), "点击确认收到");
  const std::size_t notices = im().received(testpeer::cmd::kMsgRead).size();
  EXPECT_FALSE(dao().getConvRecordByMsgId(std::to_string(fromBob))->isRaZevuMsgOpen);

  ASSERT_TRUE(driver_.tap(*badge));
  driver_.settle();
  EXPECT_TRUE(dao().getConvRecordByMsgId(std::to_string(fromBob))->isRaZevuMsgOpen);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return im().received(testpeer::cmd::kMsgRead).size() == notices + 1; }, 10));
  EXPECT_TRUE(VirtualTime::runUntil([&] { return util().leftTimeOf(fromBob) == RaZevuUtilArc::kLeftTime; }, 10));
}

}  // namespace
}  // namespace session::testing
