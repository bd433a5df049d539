// The chat screen opened in the running client against the peer: the
// shell's "chat CONVID" opens a stored conversation as the conversation
// list does (the one shared screen, loaded anew), the presence poll takes
// the chat as its screen, and the back button ends the chat's observers.
#include <gtest/gtest.h>

#include "chat/talk_session_view_controller.h"
#include "connection/status_conn.h"
#include "connection/tests/notice_test_support.h"
#include "foundation/folder_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "session/tests/session_test_env.h"
#include "session/ui_shell.h"
#include "store/conv_record.h"
#include "testpeer/peer_control.h"

namespace session::testing {
namespace {

using platform::VirtualTime;

class ChatFrameLaunchTest : public SessionPeerTest {
 protected:
  void TearDown() override {
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    SessionPeerTest::TearDown();
  }
  static std::shared_ptr<chat::talkSessionViewController> talk() {
    return chat::talkSessionViewController::getTalkSession();
  }
};

TEST_F(ChatFrameLaunchTest, TheShellOpensAStoredChatAsTheListDoes) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  testpeer::MessageSpec m;
  m.sender = connection::testing::kBob;
  m.receiver = connection::testing::kAlice;
  m.msgId = 0x4000000000096001;
  m.time = 1700000700;
  m.body = connection::testing::textField("see the chat frame");
  im().post(connection::testing::kAlice, m);
  auto& dao = store::uVarloDAO::getDatabase();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return dao.getConvRecordCountBy("1002") == 1; }, 10));
  ASSERT_TRUE(waitIdle());

  auto list = show(std::make_shared<platform::ui::ViewController>());
  UIShell shell(foundation::StringUtil::getHomeDir() + "/shots");
  const auto opened = shell.execute("chat 1002");
  ASSERT_TRUE(opened.ok) << opened.output;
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

  EXPECT_EQ(shell.execute("chat 1002").output, "a chat is shown; go back first");
  talk()->backButtonPressed();
  VirtualTime::advance(1);
  driver_.settle();
  EXPECT_EQ(nav->topViewController(), list.get());
  EXPECT_EQ(connection::StatusConn::getConn().curViewController(), nullptr);
  EXPECT_EQ(shell.execute("chat 9999").output, "no conversation 9999 is stored");
}

}  // namespace
}  // namespace session::testing
