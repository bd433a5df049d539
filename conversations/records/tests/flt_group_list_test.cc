// The crew-group list over a real store: which conversations it lists, the
// refresh by a new message only while it is shown, the back button's unread
// text, opening a group chat and deleting rows.
#include "conversations/records/flt_group_list_view_controller.h"

#include <gtest/gtest.h>

#include "apps/service_account_services.h"
#include "chat/talk_session_view_controller.h"
#include "conversations/contact_view_controller.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/notification_util.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/service_account_hooks.h"
#include "store/tests/conv_test_support.h"

namespace conversations {
namespace {

namespace ui = platform::ui;
using platform::VirtualTime;

// Each test starts with the list already pushed over a plain root screen and loaded from a seeded
// store, so it can compare rows and counters at once. The tests act through the screen's own
// methods or by posting a notification, then settle the driver before they look. The chat screen
// is one shared object, which is why the tear-down resets it.
class FltGroupListTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    window_->setFrame(ui::Rect(0, 0, 320, 568));
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    // Only g1001 and g1002 are expected in the list. "plain" is stored with the same group type
    // but has no leading g in its id, and 2002 is a single chat, so both must be left out.
    addConv("g1001", store::kConvGroup);
    addConv("g1002", store::kConvGroup);
    addConv("plain", store::kConvGroup);
    addConv("2002", store::kConvSingle);
    // The crew-group entry itself (type 9) is no crew group.
    addConv("1003", store::kConvCrewList, 5);
    // g1001 gets time 10 and the other rows get 20, which puts g1002 first. This has to run before
    // the screen is pushed, or the first load would sort by the times addConv stored.
    ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_time=CASE conv_id WHEN 'g1001' THEN 10 ELSE 20 END"), "");
    screen_ = std::make_shared<FLTGroupListViewController>();
    nav_->pushViewController(screen_, false);
    driver_.settle();
  }
  // The stack is popped first so that the shared chat screen is off it before being reset. The
  // second settle runs what the reset and the detached window leave pending, while the store still
  // exists.
  void TearDown() override {
    nav_->popToRootViewController(false);
    driver_.settle();
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    driver_.settle();
    ConvStoreTest::TearDown();
  }
  // Ids in the order of the rows, so a comparison checks the sorting as well as the selection.
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (const auto& c : screen_->itemArray()) out.push_back(c->conv_id);
    return out;
  }
  // The notification carries nothing but the command id, so whether the list refreshes can depend
  // only on that id and on the list being shown.
  static void post(int cmdId) {
    foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::CONVERSATION_NOTIFICATION,
                                                                     foundation::uVarloNotification::make(cmdId));
  }
  // The back button's text once the unread total is counted off the main thread.
  std::string backTitle() {
    // The clock is virtual, so the half second passes without waiting. It lets a delayed count
    // come due, and settling then brings the result to the button.
    VirtualTime::advance(0.5);
    driver_.settle();
    return screen_->backButton()->titleForState(ui::kControlStateNormal).value_or("");
  }

  // Declared first and so destroyed last of these members: the fake measurer outlives the window
  // and the screens.
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<FLTGroupListViewController> screen_;
  ui::UIDriver driver_;
};

TEST_F(FltGroupListTest, ListsTheCrewGroupsNewestFirstUnderItsTitle) {
  EXPECT_EQ(ids(), (std::vector<std::string>{"g1002", "g1001"}));
  EXPECT_EQ(screen_->title(), foundation::StringUtil::getLocalizableString("flt_group"));
  EXPECT_EQ(screen_->fltTable()->numberOfRowsInSection(0), 2u);
}

TEST_F(FltGroupListTest, ANewMessageRefreshesOnlyWhileShown) {
  struct Case {
    int cmdId;
    bool covered;  // another screen over the list
    bool refreshes;
  };
  // The refreshing case has to stay first. The next two cases store a conversation that is not
  // loaded, so a refreshing case placed after them would gain more than the one row expected
  // below.
  const std::vector<Case> cases = {
      {foundation::kNewMessage, false, true},
      {foundation::kMessageSent, false, false},
      {foundation::kGroupMembersChanged, false, false},
      {foundation::kNewMessage, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cmdId) + (c.covered ? " covered" : ""));
    if (c.covered) {
      nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
      driver_.settle();
    }
    // The id is built from the command so that the cases don't collide. The new-message command
    // occurs twice, and the trailing c keeps the covered case's id apart from the first one's.
    addConv("g" + std::to_string(2000 + c.cmdId) + (c.covered ? "c" : ""), store::kConvGroup);
    // Both baselines are taken after the covering push and the insert, so the differences below
    // come from the posted notification alone.
    const int before = screen_->refreshCount();
    const std::size_t rows = screen_->itemArray().size();
    post(c.cmdId);
    driver_.settle();
    EXPECT_EQ(screen_->refreshCount() - before, c.refreshes ? 1 : 0);
    EXPECT_EQ(screen_->itemArray().size(), rows + (c.refreshes ? 1 : 0));
    if (c.covered) {
      nav_->popViewController(false);
      driver_.settle();
    }
  }
}

// The total counts conversations outside this list too: one message goes to crew group g1001 and
// one to single chat 2002, which has no row here, and the button must read (2).
TEST_F(FltGroupListTest, BackButtonReadsBackWithTheUnreadTotalWhenThereIsOne) {
  const std::string back = foundation::StringUtil::getLocalizableString("back");
  EXPECT_EQ(backTitle(), back);
  dao().addConvRecord_temp(msg("g1001", 2002, "u1", "30"));
  dao().addConvRecord_temp(msg("2002", 2002, "u2", "31"));
  // The messages are written straight to the store with no notification posted, so the refresh is
  // what starts a new count.
  screen_->refreshData();
  EXPECT_EQ(backTitle(), back + "(2)");
}

TEST_F(FltGroupListTest, ATapOpensTheGroupChatAndDeletingTheLastRowEmptiesTheList) {
  // Row 0 is g1002, the newer of the two, which is the id the chat screen must carry below.
  screen_->didSelectRow(*screen_->fltTable(), {0, 0});
  driver_.waitForAnimations();
  driver_.settle();
  auto talk = chat::talkSessionViewController::getTalkSession();
  ASSERT_EQ(nav_->topViewController(), talk.get());
  EXPECT_EQ(talk->talkType, chat::kTalkTypeGroup);
  EXPECT_EQ(talk->convId, "g1002");
  nav_->popViewController(false);
  driver_.waitForAnimations();
  driver_.settle();

  // Row 0 is deleted twice: once g1002 is gone, g1001 moves up into its place. The rows go at
  // once, with no dialog to answer.
  for (int i = 0; i < 2; ++i) {
    screen_->commitEditingStyle(*screen_->fltTable(), ui::TableViewCellEditingStyle::Delete, {0, 0});
  }
  EXPECT_TRUE(screen_->itemArray().empty());
  EXPECT_EQ(screen_->fltTable()->numberOfRowsInSection(0), 0u);
  EXPECT_EQ(q("SELECT count(*) FROM conversation WHERE conv_id LIKE 'g%'"), "0");
  // The three left are "plain", 2002 and 1003, so deleting rows here touches nothing but the two
  // crew groups.
  EXPECT_EQ(q("SELECT count(*) FROM conversation"), "3");
}

// The conversation list as the main tabs show it, with the launch's
// service-account hooks that keep the crew-group entry.
class FltGroupEntryTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // The hooks are installed before a message is stored, since they are what keeps the crew-group
    // entry up to date.
    apps::installServiceAccountServices();
    window_->setFrame(ui::Rect(0, 0, 320, 568));
    list_ = std::make_shared<contactViewController>();
    window_->setRootViewController(std::make_shared<ui::NavigationController>(list_));
    window_->makeKeyAndVisible();
    // The one full load of this fixture. What the test sees later must reach the list through its
    // own updates.
    list_->refreshData();
    driver_.settle();
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    list_.reset();
    driver_.settle();
    // The hooks are global to the store, so an empty set is put back for the tests that follow.
    store::setServiceAccountHooks({});
    ConvStoreTest::TearDown();
  }
  // Searches the loaded rows, not the store, and gives null when the id isn't listed.
  std::shared_ptr<store::Conversation> listed(const std::string& convId) {
    for (const auto& c : list_->itemArray()) {
      if (c->conv_id == convId) return c;
    }
    return nullptr;
  }

  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<contactViewController> list_;
  ui::UIDriver driver_;
};

TEST_F(FltGroupEntryTest, TheConversationListShowsTheCrewGroupEntryAtOnceAndMovesItWithNewMessages) {
  addConv("g777", store::kConvGroup);
  ASSERT_EQ(listed("777"), nullptr);
  // Storing the group alone lists no entry; the first message does. It leaves a type 9 row, 777,
  // that must be in the list with this message as its last record and one unread.
  dao().addConvRecord_temp(msg("g777", 2002, "o1", "100", "first"));
  driver_.settle();
  ASSERT_EQ(q("SELECT conv_id FROM conversation WHERE conv_type=9"), "777");
  auto entry = listed("777");
  ASSERT_NE(entry, nullptr) << "listed without a new full load";
  EXPECT_EQ(entry->conv_type, store::kConvCrewList);
  ASSERT_TRUE(entry->last_record);
  EXPECT_EQ(entry->last_record->msg_body, "first");
  EXPECT_EQ(entry->unread, 1);

  // A second message must update the same entry: its last record is replaced and unread goes from
  // 1 to 2.
  dao().addConvRecord_temp(msg("g777", 3003, "o2", "101", "second"));
  driver_.settle();
  entry = listed("777");
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->last_record);
  EXPECT_EQ(entry->last_record->msg_body, "second");
  EXPECT_EQ(entry->unread, 2);
}

}  // namespace
}  // namespace conversations
