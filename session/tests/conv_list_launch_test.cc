// The launched client's conversation list against the peer: a chat listed
// before the first directory sync takes its partner's name once the sync
// is done, and the user's own send puts its row on top with the sent text,
// the server and the client keeping one clock.
#include <gtest/gtest.h>

#include <string>

#include "chat/ra_zevu_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/sync_chain.h"
#include "conversations/contact_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/query_result_cell.h"
#include "platform/clock.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/user_defaults.h"
#include "session/guide_overlay.h"
#include "session/tests/launch_fixture.h"

namespace session::testing {
namespace {

using platform::VirtualTime;

class ConvListLaunchTest : public DelegateLaunchTest {
 protected:
  void TearDown() override {
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    DelegateLaunchTest::TearDown();
  }

  // A text from `sender` to alice, stamped `time`.
  void post(std::uint32_t sender, std::uint64_t msgId, std::uint32_t time, const std::string& text,
            bool isPrivate = false) {
    testpeer::MessageSpec m;
    m.sender = sender;
    m.receiver = 1001;
    m.msgId = msgId;
    m.time = time;
    m.receipt = isPrivate ? 1 : 0;
    m.body = connection::testing::textField(isPrivate ? message::RaZevuUtilArc::formatRaZevuMsg(text) : text);
    im().post(1001, m);
  }
  static conversations::contactViewController* list() {
    auto main = conversations::mainViewController::current();
    return main ? dynamic_cast<conversations::contactViewController*>(main->contactController()) : nullptr;
  }
  // The name the list's row `row` shows.
  static std::string shownName(std::size_t row) {
    auto* l = list();
    auto* cell = l && l->personTable()
                     ? dynamic_cast<conversations::QueryResultCell*>(l->personTable()->cellForRow(platform::ui::IndexPath::forRow(row, 0)))
                     : nullptr;
    return cell ? cell->nameLabel()->text() : "<no row>";
  }
};

TEST_F(ConvListLaunchTest, AChatListedBeforeTheFirstDirectorySyncTakesThePartnersName) {
  // A fresh install whose first directory sync gets no answer: the chain
  // passes it, and the waiting private message is listed under the
  // partner's id.
  const std::uint16_t directory[] = {testpeer::cmd::kGetDeptList, testpeer::cmd::kGetUserList,
                                     testpeer::cmd::kGetUserDept, testpeer::cmd::kGetEmployeeInfo};
  for (std::uint16_t command : directory) im().setHandler(command, testpeer::answerWith({}));
  post(1002, 0x4000000000009200, 1700000500, "before the directory", true);
  ASSERT_NO_FATAL_FAILURE(launchThroughDelegate());
  ASSERT_TRUE(VirtualTime::runUntil([] { return list() && !list()->itemArray().empty(); },
                                    connection::kChainStepTimeout + 30));
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  ASSERT_EQ(shownName(0), "1002") << "no directory yet";
  // The next session's sync brings the directory.
  for (std::uint16_t command : directory) im().setHandler(command, nullptr);
  const std::size_t before = logins();
  im().cut(1001);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return logins() > before; }, 60));
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(VirtualTime::runUntil(
      [] { return !store::uVarloDAO::getDatabase().querySql("SELECT emp_id FROM employee WHERE emp_id=1002").empty(); },
      60));
  ASSERT_TRUE(waitLoginThreads());
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  ASSERT_EQ(list()->itemArray().size(), 1u);
  EXPECT_EQ(list()->itemArray()[0]->conv_title, "Bob Lind");
  EXPECT_EQ(shownName(0), "Bob Lind");
}

TEST_F(ConvListLaunchTest, TheUsersSendPutsItsRowOnTopWithTheSentText) {
  holdOrgStamps("1001");
  const auto now = static_cast<std::uint32_t>(platform::wallNow());
  post(1002, 0x4000000000009300, now - 120, "older, from bob");
  post(1003, 0x4000000000009301, now - 5, "newer, from carol");
  ASSERT_NO_FATAL_FAILURE(launchThroughDelegate());
  ASSERT_TRUE(VirtualTime::runUntil([] { return list() && list()->itemArray().size() == 2; }, 60));
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  ASSERT_EQ(list()->itemArray()[0]->conv_id, "1003");
  // Bob's row tapped, a text sent.
  auto* bob = list()->personTable()->cellForRow(platform::ui::IndexPath::forRow(1, 0));
  ASSERT_NE(bob, nullptr);
  ASSERT_TRUE(driver_.tap(*bob));
  driver_.waitForAnimations();
  ASSERT_EQ(chat::talkSessionViewController::getTalkSession()->convId, "1002");
  ASSERT_TRUE(send("sent just now"));
  // Back to the list at once, before the input is cleared after the send.
  auto* back = driver_.findByTagPath(std::to_string(chat::talkSessionViewController::kTagBackButton));
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(driver_.tap(*back));
  driver_.waitForAnimations();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return sends().size() == 1; }, 30));
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  const auto rows = list()->itemArray();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->conv_id, "1002") << "the sent text's row leads";
  ASSERT_TRUE(rows[0]->last_record);
  EXPECT_EQ(rows[0]->last_record->msg_body, "sent just now");
  EXPECT_EQ(rows[0]->lastInput_msg, "") << "no draft is left by the send";
}

// A list a little longer than the screen: its last row scrolls into view
// above the tab bar (the list lies under the translucent bar).
TEST_F(ConvListLaunchTest, TheLastRowOfALongListScrollsIntoViewAboveTheTabBar) {
  holdOrgStamps("1001");
  const auto now = static_cast<std::uint32_t>(platform::wallNow());
  constexpr std::uint32_t kChats = 14;
  for (std::uint32_t i = 0; i < kChats; ++i) post(1002 + i, 0x4000000000009400 + i, now - 600 + i, "row " + std::to_string(i));
  ASSERT_NO_FATAL_FAILURE(launchThroughDelegate());
  ASSERT_TRUE(VirtualTime::runUntil([] { return list() && list()->itemArray().size() == kChats; }, 60));
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_NE(tabs, nullptr);
  const double barTop = ui::UIDriver::frameInWindow(tabs->tabBar()).minY();
  ui::TableView& table = *list()->personTable();
  const auto last = ui::IndexPath::forRow(kChats - 1, 0);
  ASSERT_TRUE(driver_.scrollToRow(table, last, ui::TableViewScrollPosition::Bottom));
  driver_.settle();
  auto* cell = table.cellForRow(last);
  ASSERT_NE(cell, nullptr);
  EXPECT_LE(ui::UIDriver::frameInWindow(*cell).maxY(), barTop + 0.5) << "the last row under the tab bar";
  // The same after its chat was opened (the bar hidden) and left.
  ASSERT_TRUE(driver_.tap(*cell));
  driver_.waitForAnimations();
  auto* back = driver_.findByTagPath(std::to_string(chat::talkSessionViewController::kTagBackButton));
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(driver_.tap(*back));
  driver_.waitForAnimations();
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  ASSERT_TRUE(driver_.scrollToRow(table, ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top));
  ASSERT_TRUE(driver_.scrollToRow(table, last, ui::TableViewScrollPosition::Bottom));
  driver_.settle();
  cell = table.cellForRow(last);
  ASSERT_NE(cell, nullptr);
  EXPECT_LE(ui::UIDriver::frameInWindow(*cell).maxY(), barTop + 0.5) << "under the tab bar after the chat";
}

}  // namespace
}  // namespace session::testing
