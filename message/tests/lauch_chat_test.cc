// Launching a chat for another component, with alice logged in against the
// peer: refused requests leave nothing behind, accounts become a single or
// group chat (found again on a repeat), the message is stored and sent
// unseen or when the chat appears, the picker flag pushes the picker, and an
// outside directory's record never replaces a stored colleague.
#include <gtest/gtest.h>

#include "chat/talk_session_view_controller.h"
#include "connection/group_features.h"
#include "connection/private_chat_text.h"
#include "connection/tests/notice_test_support.h"
#include "foundation/log_util.h"
#include "message/lauch_chat_util.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"

namespace message {
namespace {

namespace ui = platform::ui;
using chat::talkSessionViewController;

// Fixture that gives a launch a real window and navigation stack, with root_ as the calling
// screen. Tests then compare three places: the controllers on the stack, the rows in the store and
// the messages that reached the peer.
class LaunchChatTest : public connection::testing::NoticePeerTest {
 protected:
  void SetUp() override {
    NoticePeerTest::SetUp();
    connection::installGroupFeatures(c());  // group creation answers
    ASSERT_TRUE(loginAlice());
    window_->makeKeyAndVisible();
    root_ = std::make_shared<ui::ViewController>();
    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->setRootViewController(nav_);
    // Lets the root screen finish appearing, so that later changes on the stack come from the
    // launch alone.
    driver_.settle();
  }
  void TearDown() override {
    // The chat controller is shared between tests, so it is taken off this stack before the window
    // lets go of the stack and before the chat is reset.
    nav_->popToRootViewController(false);
    driver_.settle();
    window_->setRootViewController(nullptr);
    window_->setVisible(false);
    talk()->resetForTesting();
    NoticePeerTest::TearDown();
  }

  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static LauchChatUtil& util() { return LauchChatUtil::getLauchChatUtil(); }
  // Launches from root_ and returns once the screen has come to rest, so a caller can look at the
  // stack at once. Delivery to the peer is not awaited here; tests that need it call waitFor.
  bool launch(const std::vector<std::string>& accounts, const std::string& msg, std::int32_t openType,
              bool isSelect = false) {
    const bool done = util().lauchChatWithUserAccounts(accounts, msg, openType, isSelect, root_);
    driver_.settle();
    EXPECT_TRUE(driver_.waitForAnimations());
    return done;
  }
  // What the store and the peer hold: conversations, records, members, sent.
  std::string footprint() {
    return one("SELECT count(*) FROM conversation") + "/" + one("SELECT count(*) FROM conv_records") + "/" +
           one("SELECT count(*) FROM conv_emp") + "/" + std::to_string(im().sent().size());
  }
  // The texts the peer took from alice for `receiver`.
  std::vector<std::string> sentTo(std::uint32_t receiver) {
    // Keeps the order in which the peer took the messages, so both missing and repeated texts show
    // up in a comparison.
    std::vector<std::string> out;
    for (const auto& m : im().sent()) {
      if (m.sender == connection::testing::kAlice && m.receiver == receiver) out.push_back(m.text);
    }
    return out;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(LaunchChatTest, RefusedRequestsWriteNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> accounts;
    std::string msg;
    std::int32_t openType;
    bool hasScreen;
  };
  // The unknown account stands between two known ones, so a request is refused as a whole even
  // after a good account was found. "ALICE" in capitals must still be recognised as the user's own
  // account.
  const Case cases[] = {
      {"no screen", {"bob"}, "hi", kLaunchShowAndSend, false},
      {"sent unseen without a message", {"bob"}, "", kLaunchSendUnseen, true},
      {"sent unseen with blanks only", {"bob"}, "  \n", kLaunchSendUnseen, true},
      {"the user's own account", {"ALICE"}, "hi", kLaunchShowAndSend, true},
      {"one unknown among several", {"bob", "nobody", "carol"}, "hi", kLaunchShowAndSend, true},
      {"neither accounts nor the picker", {}, "hi", kLaunchShowAndSend, true},
  };
  // Taken once for all the cases, because none of them may change it; anything left by an early
  // case would also fail the later ones.
  const std::string before = footprint();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Calls the utility directly, since launch() always passes root_ and the first case needs a
    // null screen.
    EXPECT_FALSE(util().lauchChatWithUserAccounts(c.accounts, c.msg, c.openType, false, c.hasScreen ? root_ : nullptr));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(footprint(), before);
    // One controller means that only the root is on the stack and no chat was pushed.
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    EXPECT_TRUE(talk()->convId.empty());
  }
}

TEST_F(LaunchChatTest, TwoAccountsMakeAGroupOfThreeFoundAgainOnARepeat) {
  // No message is given, so this launch is only about the group itself.
  ASSERT_TRUE(launch({"bob", "Carol"}, "", 2));
  const std::string groupId = util().newConvId;
  ASSERT_FALSE(groupId.empty());
  EXPECT_EQ(util().newConvType, chat::kTalkTypeGroup);
  // Two accounts were passed but three members are stored: the logged-in user, 1001, is added to
  // the group.
  EXPECT_EQ(column("SELECT emp_id FROM conv_emp WHERE conv_id=? ORDER BY emp_id", {groupId}),
            (std::vector<std::string>{"1001", "1002", "1003"}));
  EXPECT_EQ(one("SELECT conv_title FROM conversation WHERE conv_id=?", {groupId}), util().newConvTitle);
  EXPECT_EQ(nav_->topViewController(), talk().get());
  EXPECT_EQ(talk()->convId, groupId);
  EXPECT_EQ(talk()->talkType, chat::kTalkTypeGroup);
  EXPECT_EQ(talk()->titleStr, util().newConvTitle);
  // The group exists only in the local store at this point; nothing has been sent that would
  // require it on the server.
  EXPECT_EQ(talk()->last_msg_id, chat::kGroupNotCreated);
  EXPECT_EQ(talk()->convEmps.size(), 3u);
  EXPECT_EQ(talk()->fromType, chat::kFromLaunchedChat);

  nav_->popToRootViewController(false);
  // Counted after the first launch and compared after the second, so a duplicate group would show
  // as one more row.
  const std::string groups = one("SELECT count(*) FROM conversation WHERE conv_type=1");
  // The accounts come in the opposite order and with other capitals, yet the same group must be
  // found, so neither may decide the match.
  ASSERT_TRUE(launch({"carol", "bob"}, "", 2));
  EXPECT_EQ(util().newConvId, groupId);
  EXPECT_EQ(talk()->convId, groupId);
  EXPECT_EQ(one("SELECT count(*) FROM conversation WHERE conv_type=1"), groups);
}

TEST_F(LaunchChatTest, OneAccountOpensTheSingleChatAndSendsWhenItAppears) {
  // The logged-in user's log, taken for the launch.
  struct Lines final : foundation::AgentLogRoute {
    std::string text;
    // Collects the lines in memory; the search below runs over all of them together.
    bool debug(std::string_view line) override {
      text += line;
      return true;
    }
  };
  auto log = std::make_shared<Lines>();
  foundation::LogUtil::setAgentLogRoute(log);
  ASSERT_TRUE(launch({"BOB"}, "hello from the launcher", kLaunchShowAndSend));
  c().installServices();
  // The log says only that a message parameter was present; the next check makes sure that its
  // content stays out.
  EXPECT_NE(log->text.find("有消息参数"), std::string::npos) << log->text;
  EXPECT_EQ(log->text.find("hello from the launcher"), std::string::npos) << "the user's text is not logged";
  EXPECT_EQ(talk()->fromType, chat::kFromLaunchedChat);
  EXPECT_EQ(talk()->talkType, chat::kTalkTypeSingle);
  EXPECT_EQ(talk()->convId, "1002");
  EXPECT_EQ(talk()->titleStr, "Bob Lind");
  EXPECT_EQ(nav_->topViewController(), talk().get());
  // Stored as a typed text: outgoing, sending, with a new protocol id.
  EXPECT_EQ(column("SELECT msg_type||'|'||msg_body||'|'||msg_flag||'|'||emp_id FROM conv_records WHERE conv_id='1002'"),
            std::vector<std::string>{"0|hello from the launcher|0|1001"});
  ASSERT_TRUE(waitFor([&] { return !sentTo(connection::testing::kBob).empty(); }));
  EXPECT_EQ(sentTo(connection::testing::kBob), std::vector<std::string>{"hello from the launcher"});
  // The prepared record and the message on the wire share one id, so the peer's copy can be traced
  // to the stored row.
  EXPECT_EQ(im().sent().back().msgId, static_cast<std::uint64_t>(talk()->tulveConvRecord->origin_msg_id));
  // The flag is down once the text has left, and the second appearance below must find nothing to
  // send.
  EXPECT_FALSE(talk()->sendTulveMsgOnAppear);
  // Shown again later: not sent twice.
  nav_->popToRootViewController(false);
  nav_->pushViewController(talk(), false);
  driver_.settle();
  // A repeated send would arrive with a delay, so the count is taken only after everything has
  // come to rest; checked earlier, it could pass too soon.
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(sentTo(connection::testing::kBob).size(), 1u);
}

TEST_F(LaunchChatTest, OpenTypeZeroSendsWithoutShowingTheChat) {
  ASSERT_TRUE(launch({"carol"}, "unseen note", kLaunchSendUnseen));
  // Still the root alone: the text goes out without the chat ever being pushed.
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  ASSERT_TRUE(waitFor([&] { return !sentTo(1003).empty(); }));
  EXPECT_EQ(sentTo(1003), std::vector<std::string>{"unseen note"});
  // The single chat's conversation id is the other user's id, here 1003, and the text is stored
  // there exactly once.
  EXPECT_EQ(one("SELECT count(*) FROM conv_records WHERE conv_id='1003' AND msg_body='unseen note'"), "1");
}

TEST_F(LaunchChatTest, AnUnseenSendLeavesTheOpenChatOnItsConversation) {
  // Puts the shared chat on Bob's conversation by hand, without a launch, so fromType and convEmps
  // keep their initial values and any change to them below would come from the unseen send.
  talk()->convId = "1002";
  talk()->titleStr = "Bob Lind";
  nav_->pushViewController(talk(), false);
  driver_.settle();
  ASSERT_TRUE(launch({"carol"}, "unseen note", kLaunchSendUnseen));
  ASSERT_TRUE(waitFor([&] { return !sentTo(1003).empty(); }));
  EXPECT_EQ(sentTo(1003), std::vector<std::string>{"unseen note"});
  EXPECT_EQ(talk()->convId, "1002");
  EXPECT_EQ(talk()->titleStr, "Bob Lind");
  EXPECT_EQ(talk()->fromType, 0);
  EXPECT_TRUE(talk()->convEmps.empty());
}

TEST_F(LaunchChatTest, AnEarlierTextWhoseChatNeverAppearedIsNotSentAgain) {
  // A caller outside any navigation stack: the chat cannot be shown.
  auto bare = std::make_shared<ui::ViewController>();
  // The launch still reports success although the chat has nowhere to appear, which leaves its
  // text waiting for an appearance.
  ASSERT_TRUE(util().lauchChatWithUserAccounts({"bob"}, "never shown", kLaunchShowAndSend, false, bare));
  ASSERT_TRUE(launch({"carol"}, "unseen note", kLaunchSendUnseen));
  ASSERT_TRUE(waitFor([&] { return !sentTo(1003).empty(); }));
  // Now the chat does appear. If Bob's text were still waiting it would go out here, so the check
  // that he received nothing has to come after this push and the wait.
  nav_->pushViewController(talk(), false);
  driver_.settle();
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(sentTo(1003), std::vector<std::string>{"unseen note"});
  EXPECT_TRUE(sentTo(connection::testing::kBob).empty());
}

TEST_F(LaunchChatTest, ATextForANewGroupFollowsTheGroupsCreationOnTheServer) {
  ASSERT_TRUE(launch({"bob", "carol"}, "hello team", kLaunchSendUnseen));
  const std::string groupId = util().newConvId;
  // Sent to a group the server did not know, the text would be a fault the
  // peer reports at tear-down.
  ASSERT_TRUE(waitFor([&] { return !im().sent().empty(); }));
  const auto sent = im().sent().back();
  EXPECT_EQ(sent.groupId, groupId);
  EXPECT_EQ(sent.text, "hello team");
  // After creation the value is 0, where the group launched without a message still had
  // kGroupNotCreated.
  EXPECT_EQ(talk()->last_msg_id, 0);
}

TEST_F(LaunchChatTest, APrivateChatsPreparedTextIsStoredAndWrappedAsATypedOne) {
  store::uVarloDAO::getDatabase().addConversation(
      {platform::Dictionary{{"conv_id", "m_1002"}, {"conv_type", "0"}, {"conv_title", "Bob Lind"}}});
  // Hands the chat a prepared record directly instead of going through the launcher, so that
  // storing and sending can be checked as two separate steps.
  auto prepared = std::make_shared<store::ConvRecord>();
  prepared->conv_id = "m_1002";
  prepared->conv_type = chat::kTalkTypeSingle;
  prepared->msg_body = "for your eyes only";
  talk()->tulveConvRecord = prepared;
  ASSERT_TRUE(talk()->saveMsgFromTulve());
  // Read between saving and sending: the row already has receipt flag 100, and its send_flag is
  // still 0.
  EXPECT_EQ(one("SELECT receipt_msg_flag||'|'||send_flag FROM conv_records WHERE conv_id='m_1002'"), "100|0");
  ASSERT_TRUE(talk()->sendMsgFromTulve());
  ASSERT_TRUE(waitFor([&] { return !sentTo(connection::testing::kBob).empty(); }));
  const auto sent = im().sent().back();
  EXPECT_EQ(sent.type, 0);
  EXPECT_EQ(sent.privateFlag, 1);
  // The peer gets the text inside a wrapper, so the marker and the original words are searched for
  // instead of comparing the whole string.
  EXPECT_NE(sent.text.find(connection::private_chat::kMarker), std::string::npos);
  EXPECT_NE(sent.text.find("for your eyes only"), std::string::npos);
}

TEST_F(LaunchChatTest, ThePickerFlagPushesThePickerAndStoresNothing) {
  const std::string before = footprint();
  ASSERT_TRUE(launch({}, "ignored", kLaunchShowAndSend, true));
  // The cast gives null for any other kind of screen, so the assertion both checks the type and
  // protects the use of picker below.
  auto* picker = dynamic_cast<ui::NotBuiltViewController*>(nav_->topViewController());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->screenName(), kNewChooseMemberScreen);
  // The message "ignored" must leave no trace either, as records and sent messages are part of the
  // footprint.
  EXPECT_EQ(footprint(), before);
}

TEST_F(LaunchChatTest, AnOutsideRecordNeverReplacesAStoredColleague) {
  struct Case {
    platform::Dictionary dic;
    const char* title;
    const char* storedRow;
  };
  // Id 1002 is already stored as Bob, so his name wins over "Mallory" in both the title and the
  // row. Id 5005 is new, so the outside record is stored and supplies the title.
  const Case cases[] = {
      {{{"EMP_ID", "1002"}, {"EMP_NAME", "Mallory"}, {"EMP_SEX", "0"}, {"EMP_CODE", "mallory"}},
       "Bob Lind",
       "Bob Lind|bob"},
      {{{"EMP_ID", "5005"}, {"EMP_NAME", "Olga Outside"}, {"EMP_SEX", "1"}, {"EMP_CODE", "olga"}},
       "Olga Outside",
       "Olga Outside|olga"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Made anew for each case and before the call, so exactly one notification is expected every
    // time.
    platform::NotificationRecorder rec;
    util().openSingleConvFromBQEmpInfo(c.dic);
    const auto posted = rec.named(BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].object.object<ui::ViewController>().get(), talk().get());
    EXPECT_EQ(talk()->titleStr, c.title);
    EXPECT_EQ(talk()->convId, c.dic["EMP_ID"].stringValue());
    EXPECT_EQ(talk()->talkType, chat::kTalkTypeSingle);
    EXPECT_TRUE(talk()->needUpdateTag);
    // The dictionary holds the id as text: the conversation id is compared as a string above,
    // while the employee table is asked with the integer.
    EXPECT_EQ(one("SELECT emp_name||'|'||emp_code FROM employee WHERE emp_id=?", {c.dic["EMP_ID"].intValue()}),
              c.storedRow);
  }
}

}  // namespace
}  // namespace message
