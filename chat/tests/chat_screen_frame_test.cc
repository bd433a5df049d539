// The chat screen's frame on the one shared instance: chats opened in turn
// (needUpdateTag), the back button's text, a group found or created from
// its members, the receipt-mode bar, the details button and a muted
// group's mark.
#include <gtest/gtest.h>

#include "broadcast/receipt_dao.h"
#include "chat/talk_session_view_controller.h"
#include "platform/test_clock.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;

// Opens chats on the one shared screen and checks what its frame shows around the records. A test
// seeds the store, sets the screen's fields as an opener would, pushes it and reads its controls
// and fields back. The screen outlives a test, so TearDown resets it; within a test, a field that
// open() does not set keeps its value from one opening to the next. Virtual time has to be
// advanced before the first page or an animated pop is complete.
class ChatScreenFrameTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // Members count when they sit in a department.
    for (int id : {1001, 2002, 3003}) {
      raw->exec("INSERT INTO emp_dept(emp_id,dept_id) VALUES(" + std::to_string(id) + ",1)");
    }
    addConv("2002", kTalkTypeSingle);
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  void TearDown() override {
    // Detach, reset, then close the store: the shared screen gives up its state while the store it
    // was filled from still exists.
    window_->setRootViewController(nullptr);
    talk()->resetForTesting();
    ConvStoreTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  // What an opener does: the fields, then a push.
  void open(const std::string& id, std::int32_t type, const std::string& title, std::int32_t from = 0) {
    talk()->convId = id;
    talk()->talkType = type;
    talk()->titleStr = title;
    talk()->fromType = from;
    // show() alone does not raise this flag, which lets a test return to the screen without
    // loading another chat.
    talk()->needUpdateTag = true;
    show();
  }
  // The same instance is pushed each time, so a test calls leave() before showing it again.
  void show() {
    nav_->pushViewController(talk(), false);
    driver_.settle();
    platform::VirtualTime::advance(0.01);  // the first page follows the emptied table
    driver_.settle();
  }
  // The back button pops animated.
  void finishAnimations() {
    // Needed only after an animated pop; leave() pops without animation and just settles.
    platform::VirtualTime::advance(1);
    driver_.settle();
  }
  void leave() {
    nav_->popToRootViewController(false);
    driver_.settle();
  }
  // Reads the screen's record array in its own order, so comparisons check the sequence as well as
  // the texts.
  static std::vector<std::string> shownBodies() {
    std::vector<std::string> out;
    for (const auto& r : talk()->convRecordArray) out.push_back(r->msg_body);
    return out;
  }
  std::shared_ptr<store::Emp> emp(int id) { return dao().getEmpInfo(std::to_string(id)); }
  // The current user has to be listed like the others: the three ids given for g7, 1001 among
  // them, make the 3 in its title.
  void members(const std::string& conv, std::initializer_list<int> ids) {
    platform::Array list;
    for (int id : ids) list.push_back(platform::Dictionary{{"conv_id", conv}, {"emp_id", id}});
    dao().addConvEmp(list);
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UIDriver driver_;
};

TEST_F(ChatScreenFrameTest, ChatsOpenedInTurnOnTheOneScreenShowTheirOwnRecords) {
  addConv("g7", kTalkTypeGroup);
  members("g7", {1001, 2002, 3003});
  dao().addConvRecord_temp(msg("2002", 1001, "1", "100", "to Bob"));
  dao().addConvRecord_temp(msg("g7", 3003, "2", "101", "in the group"));
  dao().addConvRecord_temp(msg("g7", 2002, "3", "102", "also in the group"));

  const auto screen = talk();
  open("2002", kTalkTypeSingle, "Bob");
  EXPECT_EQ(shownBodies(), std::vector<std::string>{"to Bob"});
  EXPECT_EQ(talk()->title(), "Bob");
  leave();

  open("g7", kTalkTypeGroup, "tg7");
  EXPECT_EQ(talk(), screen) << "one screen for every chat";
  EXPECT_EQ(shownBodies(), (std::vector<std::string>{"in the group", "also in the group"}));
  ASSERT_NE(talk()->groupTitleLabel, nullptr);
  EXPECT_EQ(talk()->groupTitleLabel->text(), "tg7(3)");
  // Both records of g7 come from other users, and nothing but the opening has marked them as read.
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE conv_id='g7' AND read_flag=1"), "0") << "opening reads them";

  // Shown again without needUpdateTag (back from a sub-screen): the same rows,
  // even when the fields name another chat.
  leave();
  talk()->convId = "2002";
  // Also proves that a load clears the flag: open() had set it, and were it still set, this push
  // would show "to Bob".
  show();
  EXPECT_EQ(shownBodies(), (std::vector<std::string>{"in the group", "also in the group"}));
}

TEST_F(ChatScreenFrameTest, TheBackButtonSaysWhereItGoesAndTheUnreadTotal) {
  addConv("3003", kTalkTypeSingle);
  struct Case {
    int unreadElsewhere;
    std::int32_t fromType;
    const char* shown;
  };
  // A total of zero adds no brackets, and the origin changes the word but not the count.
  const Case cases[] = {
      {0, 0, "消息"},
      {2, 0, "消息(2)"},
      {2, kFromChatRecordList, "返回(2)"},
  };
  // Runs on across the cases so that no number repeats: 10 in the first, 11 to 13 in the second,
  // 14 to 16 in the third.
  int origin = 10;
  for (const Case& c : cases) {
    // Lands in the chat about to be opened and must not be counted, since opening reads it; the
    // first case therefore shows no number.
    dao().addConvRecord_temp(msg("2002", 2002, std::to_string(origin++), "100", "read here"));
    for (int i = 0; i < c.unreadElsewhere; ++i) {
      dao().addConvRecord_temp(msg("3003", 3003, std::to_string(origin++), "100", "unread there"));
    }
    open("2002", kTalkTypeSingle, "Bob", c.fromType);
    // The total may reach the button after the push, so the title is polled for up to 5 virtual
    // seconds.
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return talk()->backButton->currentTitle() == c.shown; }, 5))
        << c.shown << " shows " << talk()->backButton->currentTitle();
    leave();
    // Clears the other chat for the next case; without this the third would show 4 instead of 2.
    dao().updateTextMessageToReadState("3003");
  }

  // From the chat-record list the button pops one screen and forgets where
  // it came from; otherwise it goes back towards the conversation list (one
  // screen when the list is not below) and asks it to select the chat.
  auto records = std::make_shared<ui::ViewController>();
  nav_->pushViewController(records, false);
  open("2002", kTalkTypeSingle, "Bob", kFromChatRecordList);
  // Created after the opening, so only what the button presses post is counted.
  platform::NotificationRecorder rec;
  talk()->backButtonPressed();
  finishAnimations();
  EXPECT_EQ(nav_->topViewController(), records.get());
  EXPECT_EQ(talk()->fromType, 0);
  EXPECT_EQ(rec.count("AUTO_SELECT_CONVERSATION_NOTIFICATION"), 0u);
  // Pushed directly because open() would set fromType again; the 0 left by the first press sends
  // the second press down the other path.
  nav_->pushViewController(talk(), false);
  driver_.settle();
  EXPECT_TRUE(talk()->isHaveBeingHere);
  talk()->backButtonPressed();
  finishAnimations();
  EXPECT_EQ(nav_->topViewController(), records.get());
  EXPECT_EQ(rec.count("AUTO_SELECT_CONVERSATION_NOTIFICATION"), 1u);
  EXPECT_FALSE(talk()->isHaveBeingHere) << "the conversation's observers end with the back button";
}

TEST_F(ChatScreenFrameTest, AGroupOfTheseMembersIsFoundElseCreatedHere) {
  addConv("g5", kTalkTypeGroup, 40);
  members("g5", {1001, 2002, 3003});
  // Set before open(), which leaves this field alone. With an empty id, the members are what the
  // screen has to search by.
  talk()->convEmps = {emp(1001), emp(2002), emp(3003)};
  open("", kTalkTypeGroup, "");
  EXPECT_EQ(talk()->convId, "g5");
  EXPECT_EQ(talk()->titleStr, "tg5");
  // The 40 given to addConv comes back, so the screen took over the found conversation's data and
  // not just its id.
  EXPECT_EQ(talk()->last_msg_id, 40);
  leave();

  addEmp(4004, "Dee");
  // Shares two of its three members with g5, which is not enough: the whole set has to match.
  talk()->convEmps = {emp(1001), emp(2002), emp(4004)};
  open("", kTalkTypeGroup, "");
  const std::string created = talk()->convId;
  EXPECT_NE(created, "g5");
  EXPECT_FALSE(created.empty());
  // The member rows are already in the store while last_msg_id holds this marker in place of a
  // message id.
  EXPECT_EQ(talk()->last_msg_id, kGroupNotCreated);
  EXPECT_EQ(q("SELECT count(*) FROM conv_emp WHERE conv_id='" + created + "'"), "3");
  EXPECT_EQ(talk()->firstMsgStr, talk()->titleStr);
}

TEST_F(ChatScreenFrameTest, OpenedByNameWithMembersTheScreenFindsTheirConversation) {
  // A known value, so that the refusal below can be seen to leave it and the accepted opening to
  // clear it.
  talk()->convId = "2002";
  // No employee 4004 is added in this test. One unknown id refuses the whole list, though 1001
  // before it is valid.
  const auto unknown = talk()->setOpenArguments(platform::Dictionary{{"talkType", "1"}, {"convEmps", "1001,4004"}});
  EXPECT_EQ(unknown.message(), "convEmps: no employee \"4004\"");
  EXPECT_EQ(talk()->convId, "2002") << "a refused opening changes nothing";
  // The space after the first comma is accepted, and the members keep the order of the text.
  ASSERT_TRUE(talk()->setOpenArguments(platform::Dictionary{{"talkType", "1"}, {"convEmps", "1001, 2002,3003"}}).isOk());
  EXPECT_TRUE(talk()->convId.empty());
  ASSERT_EQ(talk()->convEmps.size(), 3u);
  EXPECT_EQ(talk()->convEmps[2]->emp_id, 3003);
}

TEST_F(ChatScreenFrameTest, ReceiptModeOneShowsItsBarAtEveryOpeningUntilTapped) {
  // The mode is stored per conversation, not on the screen, so the second pass of the loop must
  // find it again.
  broadcast::ReceiptDAO::getDataBase().setConvStatus("2002", kReceiptModeYhby);
  for (int opening = 0; opening < 2; ++opening) {
    open("2002", kTalkTypeSingle, "Bob");
    ASSERT_FALSE(talk()->receiptModeBar->isHidden());
    EXPECT_EQ(talk()->receiptMsgFlag, kReceiptModeYhby);
    EXPECT_EQ(talk()->receiptModeBar->currentTitle(), "当前为回执消息模式，点击返回普通模式");
    leave();
  }
  open("2002", kTalkTypeSingle, "Bob");
  talk()->receiptModeBar->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  EXPECT_TRUE(talk()->receiptModeBar->isHidden());
  EXPECT_EQ(talk()->receiptMsgFlag, kReceiptModeNormal);
  // The tap has to change the stored status too; otherwise the reopening below would bring the bar
  // back.
  EXPECT_EQ(broadcast::ReceiptDAO::getDataBase().getConvStatus("2002"), kReceiptModeNormal);
  leave();
  open("2002", kTalkTypeSingle, "Bob");
  EXPECT_TRUE(talk()->receiptModeBar->isHidden());
}

TEST_F(ChatScreenFrameTest, TheDetailsButtonFollowsTheKindOfChat) {
  addConv("g8", kTalkTypeGroup);
  members("g8", {1001, 2002});
  struct Case {
    const char* id;
    std::int32_t type;
    bool hidden;
  };
  // Type alone does not decide: "2002", "m_2002" and "a|b" are all single chats, yet only the
  // first shows the button.
  const Case cases[] = {
      {"2002", kTalkTypeSingle, false}, {"m_2002", kTalkTypeSingle, true}, {"g8", kTalkTypeGroup, false},
      {"mass1", kTalkTypeMassChat, true}, {"p1", kTalkTypeMassMessage, true}, {"a|b", kTalkTypeSingle, true},
  };
  for (const Case& c : cases) {
    open(c.id, c.type, "t");
    EXPECT_EQ(talk()->addButton->isHidden(), c.hidden) << c.id;
    leave();
  }
  // A group the user was removed from: grey and disabled.
  open("g8", kTalkTypeGroup, "t");
  // Changed after the opening and followed by setRightBtn(), which applies it to the button. The
  // button stays visible here, unlike in the hidden cases above.
  talk()->sendMsgEnable = false;
  talk()->setRightBtn();
  EXPECT_FALSE(talk()->addButton->isEnabled());
  EXPECT_FALSE(talk()->addButton->isHidden());
}

TEST_F(ChatScreenFrameTest, AMutedGroupShowsItsMarkOnlyWhileShown) {
  addConv("g9", kTalkTypeGroup);
  members("g9", {1001, 2002});
  // Written straight to the table before the opening, so the screen has to pick the setting up
  // from the store.
  raw->exec("UPDATE conversation SET recv_flag=1 WHERE conv_id='g9'");
  open("g9", kTalkTypeGroup, "tg9");
  ASSERT_NE(talk()->noAlarmView, nullptr);
  // The bar belongs to the navigation controller and is shared by its screens, so a mark left
  // there would show over the next one.
  EXPECT_EQ(talk()->noAlarmView->superview(), &nav_->navigationBar());
  // Kept aside because the screen clears its own pointer when covered, and the mark's superview is
  // still to be checked.
  auto mark = talk()->noAlarmView;
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  driver_.settle();
  EXPECT_EQ(mark->superview(), nullptr);
  EXPECT_EQ(talk()->noAlarmView, nullptr);
}

}  // namespace
}  // namespace chat
