// The chat screen opened in the running client against the peer: the
// shell's "chat CONVID" opens a stored conversation as the conversation
// list does (the one shared screen, loaded anew), the presence poll takes
// the chat as its screen, and the back button ends the chat's observers.
#include <gtest/gtest.h>

#include "broadcast/pin_bar.h"
#include "chat/talk_session_view_controller.h"
#include "connection/status_conn.h"
#include "connection/tests/notice_test_support.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/uvarlo_config.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "session/tests/session_test_env.h"
#include "session/ui_shell.h"
#include "store/conv_record.h"
#include "store/org_memory.h"
#include "testpeer/peer_control.h"

namespace session::testing {
namespace {

using platform::VirtualTime;

// Both the chat screen and the pin bar are shared by the whole process, so every test here must
// leave them empty for the next one. The tests follow one path: the peer routes messages, the
// client stores them, a shell command opens the chat, and the checks read the shared screen.
class ChatFrameLaunchTest : public SessionPeerTest {
 protected:
  // The root goes first because its navigation stack may still hold the shared chat screen. Only
  // then are the screen's state, the pins and the switch put back, ahead of the base fixture's own
  // teardown.
  void TearDown() override {
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    broadcast::ReceiptMsgUtil::getUtil().reset();
    foundation::uVarloConfig::getConfig().setNeedImportantMsgSetTop(pinSwitch_);
    SessionPeerTest::TearDown();
  }
  // Read while the fixture is constructed, before a test body can change the switch, so TearDown
  // writes back the value the test found.
  const bool pinSwitch_ = foundation::uVarloConfig::getConfig().needImportantMsgSetTop();
  static std::shared_ptr<chat::talkSessionViewController> talk() {
    return chat::talkSessionViewController::getTalkSession();
  }
  // Bob's text to Alice, routed by the peer.
  void postBobsText(std::uint64_t msgId, std::uint32_t time, const std::string& text) {
    testpeer::MessageSpec m;
    m.sender = connection::testing::kBob;
    m.receiver = connection::testing::kAlice;
    m.msgId = msgId;
    m.time = time;
    m.body = connection::testing::textField(text);
    im().post(connection::testing::kAlice, m);
  }
};

// Checks one opening from all sides: the navigation stack, the loaded rows, the read state in the
// store and the presence poll. It then checks what the shell refuses while the chat shows and
// after it has gone.
TEST_F(ChatFrameLaunchTest, TheShellOpensAStoredChatAsTheListDoes) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  postBobsText(0x4000000000096001, 1700000700, "see the chat frame");
  auto& dao = store::uVarloDAO::getDatabase();
  // The peer accepting the message does not mean it is stored. With no patience set below, the
  // chat command can only succeed if the conversation already exists at this point.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return dao.getConvRecordCountBy("1002") == 1; }, 10));
  ASSERT_TRUE(waitIdle());

  auto list = show(std::make_shared<platform::ui::ViewController>());
  UIShell shell(foundation::StringUtil::getHomeDir() + "/shots");
  // The refusals below answer at once.
  shell.setPatience(0);
  const auto opened = shell.execute("chat 1002");
  ASSERT_TRUE(opened.ok) << opened.output;
  // The stack is examined only after the clock has moved a little and the driver has settled, so
  // work queued by the opening has had its turn.
  VirtualTime::advance(0.01);
  driver_.settle();
  auto* nav = list->navigationController();
  ASSERT_EQ(nav->topViewController(), talk().get());
  EXPECT_EQ(talk()->convId, "1002");
  EXPECT_EQ(talk()->talkType, chat::kTalkTypeSingle);
  ASSERT_EQ(talk()->convRecordArray.size(), 1u);
  EXPECT_EQ(talk()->convRecordArray[0]->msg_body, "see the chat frame");
  EXPECT_TRUE(dao.getNotReadMsgId("1002").empty()) << "opening reads it";
  auto presence = connection::StatusConn::getConn().curViewController();
  ASSERT_NE(presence, nullptr);
  EXPECT_EQ(presence->statusScreenKind(), connection::StatusScreenKind::Chat);
  EXPECT_EQ(presence->convId(), "1002");

  // Asking for the conversation already on screen is refused too: the shell wants the shared chat
  // screen gone before it opens anything.
  EXPECT_EQ(shell.execute("chat 1002").output, "a chat is shown; go back first");
  talk()->backButtonPressed();
  // The pop gets a second of test time to finish. After it the presence poll must have no screen
  // at all, not a leftover pointer to the chat.
  VirtualTime::advance(1);
  driver_.settle();
  EXPECT_EQ(nav->topViewController(), list.get());
  EXPECT_EQ(connection::StatusConn::getConn().curViewController(), nullptr);
  // The refusal has changed, which shows that the shell no longer sees a chat and now gets as far
  // as looking up the conversation.
  EXPECT_EQ(shell.execute("chat 9999").output, "no conversation 9999 is stored");
}

// The counterpart of the zero-patience case: the command is given straight after the post, without
// waiting for the row to be stored, so the shell itself has to do the waiting.
TEST_F(ChatFrameLaunchTest, TheShellWaitsForAChatStillOnItsWay) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  auto list = show(std::make_shared<platform::ui::ViewController>());
  postBobsText(0x4000000000096101, 1700000750, "on its way");
  UIShell shell(foundation::StringUtil::getHomeDir() + "/shots");
  // Up to ten seconds for the conversation to appear. With a patience of 0 an unknown conversation
  // is refused at once.
  shell.setPatience(10);
  const auto opened = shell.execute("chat 1002");
  ASSERT_TRUE(opened.ok) << opened.output;
  VirtualTime::advance(0.01);
  driver_.settle();
  ASSERT_EQ(list->navigationController()->topViewController(), talk().get());
  EXPECT_EQ(talk()->convId, "1002");
}

// Starts the client by hand instead of using launchAndLogIn, so that nothing in the test waits for
// the login and the shell's "online" must do so alone.
TEST_F(ChatFrameLaunchTest, TheShellIsOnlineOnceTheLoginsWorkHasSettled) {
  launchManager();
  ApplicationManager::getManager().callWhenAppActive();
  UIShell shell(foundation::StringUtil::getHomeDir() + "/shots");
  shell.setPatience(60);
  const auto online = shell.execute("online");
  ASSERT_TRUE(online.ok) << online.output;
  EXPECT_EQ(foundation::StatusMonitor::getStatusMonitor().connStatus(), foundation::kConnStatusReady);
  const auto people = store::OrgMemory::shared().employees();
  ASSERT_NE(people, nullptr);
  // A ready connection would not be enough: the organisation must be in memory as well, down to
  // the records of a single colleague.
  EXPECT_FALSE(store::OrgMemory::shared().recordsOf(static_cast<std::int32_t>(connection::testing::kBob)).empty());
  // This build fetches no app list at login: nothing is waited for there.
  EXPECT_FALSE(foundation::uVarloConfig::getConfig().needApplist());
}

// Places the mention as far from the newest message as the new ones allow, so the pin bar is
// needed to reach it and the chat must load back to the first new message.
TEST_F(ChatFrameLaunchTest, AMentionAmongTwelveNewMessagesIsPinnedAndEveryNewOneLoaded) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  // Switched on before the messages are posted, so it already holds when they arrive and when the
  // chat opens.
  foundation::uVarloConfig::getConfig().setNeedImportantMsgSetTop(true);
  // The name is read from the connection, so this line has to follow the login.
  const std::string mention = "@" + connection::conn::getConn().userName.get() + " 请看库存表";
  // Message 0 carries the mention and is the oldest. The ids run from 0x4000000000097001 to
  // 0x400000000009700c and the times from 1700000800 to 1700000811, so id order and time order
  // agree.
  for (std::uint64_t i = 0; i < 12; ++i)
    postBobsText(0x4000000000097001 + i, static_cast<std::uint32_t>(1700000800 + i),
                 i == 0 ? mention : "新消息 " + std::to_string(i));
  auto& dao = store::uVarloDAO::getDatabase();
  // The chat may open only once all twelve are stored. Opened earlier, it could load fewer rows
  // and the size check below would depend on timing.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return dao.getConvRecordCountBy("1002") == 12; }, 10));
  ASSERT_TRUE(waitIdle());

  auto list = show(std::make_shared<platform::ui::ViewController>());
  UIShell shell(foundation::StringUtil::getHomeDir() + "/shots");
  ASSERT_TRUE(shell.execute("chat 1002").ok);
  VirtualTime::advance(0.01);
  driver_.settle();
  ASSERT_EQ(list->navigationController()->topViewController(), talk().get());
  // More than a page is new and one is pinned: every new message is loaded.
  EXPECT_EQ(talk()->convRecordArray.size(), 12u);
  auto& pins = broadcast::ReceiptMsgUtil::getUtil();
  const auto bar = pins.pinMsgButton();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(platform::ui::UIDriver::isShown(*bar));
  // Looks for the mention's text inside the title, which leaves the bar free to show more around
  // it.
  EXPECT_NE(bar->currentTitle().find("请看库存表"), std::string::npos) << bar->currentTitle();

  // The bar's tap brings the mention's row into view; shown, it leaves the
  // bar, which then hides.
  ASSERT_TRUE(driver_.tap(*bar));
  driver_.settle();
  EXPECT_TRUE(pins.pinMsgArray().empty());
  EXPECT_FALSE(platform::ui::UIDriver::isShown(*bar));
}

}  // namespace
}  // namespace session::testing
