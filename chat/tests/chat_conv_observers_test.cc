// The conversation list, each time it shows, has the hidden chat drop its
// conversation events and late user information; the chat's next showing
// observes them again.
#include <gtest/gtest.h>

#include "chat/chat_events.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/conn_events.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/emp.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;

// Drives the process-wide chat through a real navigation stack, so state set on it in a test
// persists until TearDown resets it.
class ChatConvObserversTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("2002", kTalkTypeSingle);
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  // The chat leaves the window before its state is reset, and the store fixture is torn down last,
  // in reverse of SetUp.
  void TearDown() override {
    window_->setRootViewController(nullptr);
    talk()->resetForTesting();
    ConvStoreTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  void show() {
    nav_->pushViewController(talk(), false);
    driver_.settle();
    // Moves the virtual clock 10 ms and settles again, so work due within that time also runs
    // before the checks.
    platform::VirtualTime::advance(0.01);
    driver_.settle();
  }
  void leave() {
    nav_->popToRootViewController(false);
    driver_.settle();
  }
  // A shown row of 2002's and the late user information naming him.
  static std::shared_ptr<store::ConvRecord> rowOf2002() {
    auto row = std::make_shared<store::ConvRecord>();
    row->emp_id = 2002;
    row->setEmp_name("2002");
    // The chat and the test share this one record, so a rename made through the chat's rows shows
    // in the returned pointer. The name starts as the id, which makes any rename visible.
    talk()->convRecordArray = {row};
    return row;
  }
  // Matches the open chat by conv_id "2002" and the row by emp_id 2002; only the name differs from
  // the row's.
  static void postUserInfo() {
    auto bob = std::make_shared<store::Emp>();
    bob->emp_id = 2002;
    bob->setEmp_name("鲍勃");
    platform::NotificationCenter::defaultCenter().post(
        foundation::GET_USER_INFO_FROM_BQ_NOTIFICATION, {},
        platform::Dictionary{{"conv_id", "2002"}, {"EMP", platform::Value::object(bob)}});
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UIDriver driver_;
};

TEST_F(ChatConvObserversTest, TheListShownDropsTheHiddenChatsObserversUntilItShowsAgain) {
  talk()->convId = "2002";
  talk()->talkType = kTalkTypeSingle;
  talk()->titleStr = "2002";
  talk()->needUpdateTag = true;
  show();
  leave();
  // Popping the chat does not end its observing by itself; these preconditions give the false
  // results below their meaning.
  ASSERT_TRUE(talk()->isHaveBeingHere);
  ASSERT_TRUE(talk()->events().isObservingConversation());

  talk()->removeConvNotification();
  EXPECT_FALSE(talk()->isHaveBeingHere);
  EXPECT_FALSE(talk()->events().isObservingConversation());
  auto row = rowOf2002();
  postUserInfo();
  EXPECT_EQ(row->emp_name(), "2002") << "no user information while the list shows";

  show();
  EXPECT_TRUE(talk()->isHaveBeingHere);
  EXPECT_TRUE(talk()->events().isObservingConversation());
  // A fresh row, named "2002" again. The same post now renames it, which shows that the earlier
  // unchanged name came from the dropped observers and not from an unusable notification.
  row = rowOf2002();
  postUserInfo();
  EXPECT_EQ(row->emp_name(), "鲍勃");
  talk()->convRecordArray.clear();
}

}  // namespace
}  // namespace chat
