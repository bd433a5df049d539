// Renaming a group in the launched, logged-in client against the local
// peer: the rename screen pushed from the chat details' name row, the
// typing limit (48 UTF-8 bytes) and its length label, the 51 the peer
// records with the name sent while the field is locked, the refusal, the
// unchanged name, a group not yet on the server renamed on the device, and
// the offline failure without a request, and the wait's own 30 s when the
// peer stays silent.
#include <gtest/gtest.h>

#include "chat/chat_message_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/user_defaults.h"
#include "members/modify_group_name_view_controller.h"
#include "platform/format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_protocol.h"

namespace session::testing {
namespace {

using members::modifyGroupNameViewController;
using platform::Dictionary;

const std::string kRenameTeam = "g-team-0001";  // the peer's group of alice, bob and carol
const std::string kRenameLocal = "g-local-0001";  // known only on this device

std::string renameText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

class GroupRenameLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(false);
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    ASSERT_TRUE(waitIdle());
    addGroup(kRenameTeam, "Team", 0);
    addGroup(kRenameLocal, "会话", -1);
  }
  void TearDown() override {
    dismissDialogs();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(true);
    dao().deleteAllConversation();
    SessionPeerTest::TearDown();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }
  static void addGroup(const std::string& id, const std::string& title, int lastMsgId) {
    dao().addConversation({Dictionary{{"conv_id", id}, {"conv_type", 1}, {"conv_title", title}, {"recv_flag", 0},
                                      {"create_emp_id", 1001}, {"create_time", "1"}, {"last_msg_id", lastMsgId}}});
    dao().addConvEmp({Dictionary{{"conv_id", id}, {"emp_id", 1001}}, Dictionary{{"conv_id", id}, {"emp_id", 1002}},
                      Dictionary{{"conv_id", id}, {"emp_id", 1003}}});
  }
  static std::string titleOf(const std::string& id) {
    auto conv = dao().getConversationByConvId(id);
    return conv ? conv->conv_title : "<none>";
  }

  // The group's chat, its details, and the rename screen opened by the
  // details' name row as the user opens it.
  std::shared_ptr<modifyGroupNameViewController> openRename(const std::string& id, const std::string& title,
                                                            int lastMsgId) {
    auto talk = chat::talkSessionViewController::getTalkSession();
    talk->talkType = chat::kTalkTypeGroup;
    talk->setConvId(id);
    talk->titleStr = title;
    talk->last_msg_id = lastMsgId;
    talk->needUpdateTag = true;
    talk->convEmps = dao().getAllConvEmpBy(id);
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    nav_->pushViewController(talk, false);
    driver_.settle();
    EXPECT_TRUE(talk->addButton && driver_.tap(*talk->addButton));
    driver_.waitForAnimations();
    details_ = std::dynamic_pointer_cast<chat::chatMessageViewController>(nav_->viewControllers().back());
    EXPECT_NE(details_, nullptr);
    EXPECT_TRUE(driver_.tapText(renameText("chatmessage_groupname")));
    driver_.waitForAnimations();
    auto rename = std::dynamic_pointer_cast<modifyGroupNameViewController>(nav_->viewControllers().back());
    EXPECT_NE(rename, nullptr);
    return rename;
  }
  // Replaces the field's text by typing, as the keyboard does.
  void retype(modifyGroupNameViewController& rename, const std::string& text) {
    rename.inputField()->setText("");
    ASSERT_TRUE(rename.inputField()->becomeFirstResponder());
    driver_.type(text);
  }
  void save(modifyGroupNameViewController& rename) {
    ASSERT_TRUE(driver_.tap(*rename.saveButton()));
    driver_.settle();
  }
  bool renameShown() const { return dynamic_cast<modifyGroupNameViewController*>(nav_->topViewController()); }
  std::size_t renamesSent() { return im().received(51).size(); }
  // The name the peer holds for the group (its 51s write it).
  std::string peerName(const std::string& id) {
    const auto fixture = im().fixture();
    const auto* group = fixture.findGroup(id);
    return group ? group->name : "<none>";
  }

  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<chat::chatMessageViewController> details_;
};

TEST_F(GroupRenameLaunchTest, TypingStopsAtFortyEightBytesAndTheLabelCountsThem) {
  auto rename = openRename(kRenameTeam, "Team", 0);
  ASSERT_NE(rename, nullptr);
  EXPECT_EQ(rename->inputField()->text(), "Team");
  EXPECT_EQ(rename->tipLabel()->text(), "4/48");
  // Sixteen Chinese characters are 48 bytes; the seventeenth is refused.
  retype(*rename, "一二三四五六七八九十一二三四五六七");
  EXPECT_EQ(rename->inputField()->text(), "一二三四五六七八九十一二三四五六");
  EXPECT_EQ(rename->tipLabel()->text(), "48/48");
  retype(*rename, std::string(49, 'a'));
  EXPECT_EQ(rename->inputField()->text(), std::string(48, 'a'));
  struct Case {
    std::string name, label;
  } cases[] = {{"", "0/48"},
               {"Team", "4/48"},
               {std::string(52, 'x'), renameText("modifyGroupName_GroupName_Length_too_long") + "52/48"}};
  for (const auto& c : cases) EXPECT_EQ(modifyGroupNameViewController::lengthText(c.name), c.label) << c.name;
}

TEST_F(GroupRenameLaunchTest, TheServerRenamesWithTheNameSentAndTheDetailsTakeIt) {
  foundation::UserDefaults::saveModifyGroupNameFlag(kRenameTeam);
  auto rename = openRename(kRenameTeam, "Team", 0);
  ASSERT_NE(rename, nullptr);
  retype(*rename, "门店周会");
  ASSERT_TRUE(driver_.tap(*rename->saveButton()));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !renameShown(); }, 10));
  driver_.waitForAnimations();
  EXPECT_EQ(renamesSent(), 1u);
  EXPECT_EQ(peerName(kRenameTeam), "门店周会");
  EXPECT_EQ(titleOf(kRenameTeam), "门店周会");
  EXPECT_EQ(details_->titleStr, "门店周会");
  EXPECT_FALSE(foundation::UserDefaults::isGroupNameModify(kRenameTeam));
}

TEST_F(GroupRenameLaunchTest, RefusedUnchangedAndOfflineRenamesLeaveTheTitle) {
  // A group the server does not know is refused: the screen stays.
  addGroup("g-unknown-0001", "Unknown", 0);
  auto rename = openRename("g-unknown-0001", "Unknown", 0);
  ASSERT_NE(rename, nullptr);
  retype(*rename, "New");
  save(*rename);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !topAlert().empty(); }, 10));
  EXPECT_EQ(topAlert(), renameText("hint") + "/" + renameText("modifyGroupName_modify_groupName_failed"));
  EXPECT_TRUE(renameShown());
  EXPECT_FALSE(rename->isWaiting());
  EXPECT_EQ(rename->inputField()->text(), "New");
  EXPECT_EQ(titleOf("g-unknown-0001"), "Unknown");
  dismissDialogs();

  // Offline: the failure at once, nothing sent.
  const std::size_t sent = renamesSent();
  c().userStatus = 2;
  save(*rename);
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" +
                            renameText("modifyGroupName_modify_groupName_failed"));
  EXPECT_EQ(renamesSent(), sent);
  c().userStatus = 0;
  dismissDialogs();

  // Unchanged: closes, nothing sent.
  retype(*rename, "Unknown");
  save(*rename);
  driver_.waitForAnimations();
  EXPECT_FALSE(renameShown());
  EXPECT_EQ(renamesSent(), sent);
}

TEST_F(GroupRenameLaunchTest, AGroupNotOnTheServerIsRenamedOnTheDevice) {
  auto rename = openRename(kRenameLocal, "会话", -1);
  ASSERT_NE(rename, nullptr);
  retype(*rename, "巡店小组");
  save(*rename);
  driver_.waitForAnimations();
  EXPECT_FALSE(renameShown());
  EXPECT_EQ(renamesSent(), 0u);
  EXPECT_EQ(titleOf(kRenameLocal), "巡店小组");
  EXPECT_EQ(details_->titleStr, "巡店小组");
  EXPECT_TRUE(foundation::UserDefaults::isGroupNameModify(kRenameLocal));
  ASSERT_TRUE(waitIdle());
  const std::string tip = platform::format(renameText("group_notify_you_change_group_name_to_x"), {"巡店小组"});
  EXPECT_EQ(dao().querySql("SELECT count(*) AS n FROM conv_records WHERE conv_id=? AND msg_type=8 AND msg_body=?",
                           {kRenameLocal, tip})
                .at(0)["n"]
                .intValue(),
            1);
}

TEST_F(GroupRenameLaunchTest, ASilentServerEndsTheWaitAtItsOwnThirtySeconds) {
  im().setHandler(testpeer::cmd::kModiGroup, testpeer::answerWith({}));
  auto rename = openRename(kRenameTeam, "Team", 0);
  ASSERT_NE(rename, nullptr);
  retype(*rename, "Late");
  save(*rename);
  // Locked while the request waits: nothing typed meanwhile changes what is
  // stored.
  EXPECT_FALSE(rename->inputField()->isEnabled());
  EXPECT_FALSE(rename->saveButton()->isEnabled());
  platform::VirtualTime::advance(29);
  EXPECT_TRUE(rename->isWaiting());
  EXPECT_EQ(topAlert(), "");
  platform::VirtualTime::advance(1.5);
  driver_.settle();
  EXPECT_FALSE(rename->isWaiting());
  EXPECT_TRUE(rename->inputField()->isEnabled());
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" + renameText("modifyGroupName_modify_timeout"));
  EXPECT_EQ(titleOf(kRenameTeam), "Team");
  im().setHandler(testpeer::cmd::kModiGroup, {});
}

}  // namespace
}  // namespace session::testing
