// The launch installs the member picker: after the application's own
// start-up and login, the conversation list's new-chat entry presents it
// (the user counted as chosen), a colleague chosen there marks every record
// of that person, and Cancel leaves no mark behind.
#include <gtest/gtest.h>

#include "conversations/contact_view_controller.h"
#include "members/new_choose_member_view_controller.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

class MemberPickerLaunchTest : public SessionPeerTest {};

int markedRecords() {
  int n = 0;
  for (const auto& e : connection::conn::getConn().getAllEmpInfoArray()) n += e->isSelected ? 1 : 0;
  return n;
}

TEST_F(MemberPickerLaunchTest, TheNewChatEntryOpensThePickerAndCancelClearsTheChoice) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();
  // The conversation list's new-chat entry (a list of its own: the main tabs
  // of this test hold the stand-in).
  auto list = std::make_shared<conversations::contactViewController>();
  list->selectMenuItem1();
  driver_.settle();
  driver_.waitForAnimations();

  auto* nav = dynamic_cast<ui::NavigationController*>(ui::Window::keyWindow()->rootViewController()->presentedViewController());
  ASSERT_NE(nav, nullptr);
  auto* picker = dynamic_cast<members::NewChooseMemberViewController*>(nav->topViewController());
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->nowSelectedEmpArray().size(), 1u);
  EXPECT_EQ(picker->nowSelectedEmpArray().front()->emp_id, 1001);

  // Bob (1002) stands in two departments: both of his records carry the mark.
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return connection::conn::getConn().getEmpByEmpId(1002).size() == 2; }, 20));
  auto bob = connection::conn::getConn().getEmpByEmpId(1002).front();
  picker->processTableViewDidSelect({bob, nullptr, nullptr});
  EXPECT_EQ(picker->nowSelectedEmpArray().size(), 2u);
  EXPECT_EQ(markedRecords(), 2);

  picker->backButtonPressed();
  driver_.waitForAnimations();
  driver_.settle();
  EXPECT_EQ(ui::Window::keyWindow()->rootViewController()->presentedViewController(), nullptr);
  EXPECT_EQ(markedRecords(), 0);
}

}  // namespace
}  // namespace session::testing
