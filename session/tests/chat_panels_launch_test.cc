// The chat's panels in the launched client: "@" in a group opens the
// mention picker the launch installs, whose choice writes the member's name
// after the "@"; the function panel's file key opens the file picker the
// launch installs over the chat.
#include <gtest/gtest.h>

#include "chat/chat_input_bar.h"
#include "chat/chat_panels.h"
#include "chat/choose_tip_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

using chat::talkSessionViewController;

class ChatPanelsLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(launchUnderEmptyNavigation(nav_));
    // A new group as the member picker opens it: the user, Bob and Dave.
    auto t = talk();
    platform::Dictionary arguments;
    arguments.set("talkType", platform::Value(chat::kTalkTypeGroup));
    arguments.set("convEmps", platform::Value(std::string("1001,1002,1004")));
    const auto opened = t->setOpenArguments(arguments);
    ASSERT_TRUE(opened.isOk()) << opened.message();
    nav_->pushViewController(t, false);
    driver_.settle();
    platform::VirtualTime::advance(0.1);
    driver_.settle();
  }
  void TearDown() override {
    if (talk()->messageTextField) talk()->messageTextField->setText("");
    talk()->resetForTesting();
    SessionPeerTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(ChatPanelsLaunchTest, AnAtInAGroupOpensTheMembersAndTheChoiceFollowsTheAt) {
  ASSERT_TRUE(driver_.tap(*talk()->messageTextField));
  driver_.settle();
  talk()->messageTextField->setText("好\U0001F600");
  ASSERT_TRUE(driver_.type("@"));
  driver_.settle();
  auto* picker = dynamic_cast<chat::chooseTipViewController*>(nav_->topViewController());
  ASSERT_NE(picker, nullptr) << "the launch installs the mention picker";
  ASSERT_TRUE(driver_.tapText("Bob Lind"));
  platform::VirtualTime::advance(0.5);
  driver_.settle();
  EXPECT_EQ(nav_->topViewController(), talk().get());
  EXPECT_EQ(talk()->messageTextField->text(), "好\U0001F600@Bob Lind ");
}

TEST_F(ChatPanelsLaunchTest, TheFileKeyOpensTheFilePickerOverTheChat) {
  talk()->inputBar().panels().openSelectFileController();
  platform::VirtualTime::advance(0.5);
  driver_.settle();
  ASSERT_NE(nav_->topViewController(), nullptr);
  EXPECT_STREQ(nav_->topViewController()->className(), "FileListViewController");
}

}  // namespace
}  // namespace session::testing
