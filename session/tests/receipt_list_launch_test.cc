// The receipt screens in the launched, logged-in client: chat details offer
// the read-confirmation list only while "ChatMessageDisplayReceiptMsgEntrance"
// is on, and its row opens the screen the launch registered, for that
// conversation; the read statistics follow the peer's read notices (75).
#include <gtest/gtest.h>

#include "broadcast/receipt_dao.h"
#include "broadcast/ui/receipt_msg_read_stat_view_controller.h"
#include "broadcast/ui/receipt_msg_view_controller.h"
#include "chat/chat_message_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/uvarlo_config.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

using platform::Dictionary;

// Launches a logged-in client, puts one group conversation with three members straight into its
// local database, and opens the two receipt screens over that group. The fixture's setup logs in
// first and writes the rows afterwards, and the tests reach the screens by class name, as the
// launch registered them. One test opens the chat details twice, with the entrance switch flipped
// in between. The other stores two messages and lets the peer report them read one after the
// other. This group id ties it together: it is seeded, passed as the open argument and compared at
// the end.
const std::string kReceiptGroup = "g-team-0001";

class ReceiptListLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    // A fatal assertion inside a helper returns only from that helper; the wrapper makes SetUp
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    ASSERT_TRUE(waitIdle());
    auto& dao = store::uVarloDAO::getDatabase();
    dao.addConversation({Dictionary{{"conv_id", kReceiptGroup}, {"conv_type", 1}, {"conv_title", "Team"},
                                    {"create_emp_id", 1001}, {"create_time", "1"}}});
    // 1001 is the logged-in user and later the sender, so the read statistics count only the other
    // two members.
    dao.addConvEmp({Dictionary{{"conv_id", kReceiptGroup}, {"emp_id", 1001}},
                    Dictionary{{"conv_id", kReceiptGroup}, {"emp_id", 1002}},
                    Dictionary{{"conv_id", kReceiptGroup}, {"emp_id", 1003}}});
  }
  void TearDown() override {
    // The config object is shared by the whole process, and the entrance test starts by expecting
    // the row to be absent, so the switch must not stay on for a later test.
    foundation::uVarloConfig::getConfig().setChatMessageDisplayReceiptMsgEntrance(false);
    window_->setRootViewController(nullptr);
    SessionPeerTest::TearDown();
  }
  // Each call builds a new screen and replaces nav_, so nav_ belongs to the latest call. The
  // checks are EXPECTs because gtest's ASSERT macros cannot be used in a function that returns a
  // value; the result is null only if the screen could not be made.
  std::shared_ptr<chat::chatMessageViewController> details() {
    auto screen = std::dynamic_pointer_cast<chat::chatMessageViewController>(
        ui::makeScreen(chat::chatMessageViewController::kClassName));
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    EXPECT_TRUE(screen->setOpenArguments({{"convId", kReceiptGroup}, {"talkType", "1"}}).isOk());
    nav_ = std::make_shared<ui::NavigationController>(screen);
    window_->setRootViewController(nav_);
    driver_.settle();
    return screen;
  }
  // Finds the row by its localized title and returns null if there is none. The pointer leads into
  // the screen's own settingArray, so it must not outlive the screen or a rebuild of that array.
  static const settings::SettingItem* entry(const chat::chatMessageViewController& d) {
    const std::string title = foundation::StringUtil::getLocalizableString("chatmessage_receipt_msg_list");
    for (const auto& section : d.settingArray) {
      for (const auto& item : section) {
        if (item.itemName == title) return &item;
      }
    }
    return nullptr;
  }
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(ReceiptListLaunchTest, ChatDetailsOpenTheListOnlyWhileTheEntranceIsOn) {
  auto off = details();
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(entry(*off), nullptr);

  foundation::uVarloConfig::getConfig().setChatMessageDisplayReceiptMsgEntrance(true);
  auto on = details();
  ASSERT_NE(on, nullptr);
  const settings::SettingItem* row = entry(*on);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->clickSelector);
  row->clickSelector();
  driver_.waitForAnimations();
  // nav_ is now the controller around the second details screen, the one whose row was clicked.
  auto* list = dynamic_cast<broadcast::ReceiptMsgViewController*>(nav_->topViewController());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->convID, kReceiptGroup);
  EXPECT_EQ(list->title(), "回执消息");
}

TEST_F(ReceiptListLaunchTest, StatisticsFollowTheReadNoticesOfTheirMessageFromThePeer) {
  auto& dao = store::uVarloDAO::getDatabase();
  // Two read confirmations the user sent to the team; the statistics show
  // the newer one.
  const std::int64_t now = std::atoll(c().getSCurrentTime().c_str());
  std::int64_t origins[2] = {};
  std::int32_t older = 0;
  for (int i = 0; i < 2; ++i) {
    origins[i] = c().getNewMsgId();
    // The time is now + i, so record 0 is the older one and record 1, one unit later, is the one
    // the statistics show.
    auto stored = dao.addConvRecord_temp(Dictionary{{"conv_id", kReceiptGroup}, {"emp_id", 1001}, {"msg_type", 0},
                                                    {"msg_body", "confirm " + std::to_string(i)},
                                                    {"msg_time", std::to_string(now + i)}, {"read_flag", 0},
                                                    {"msg_flag", 0}, {"send_flag", 1},
                                                    {"receipt_msg_flag", store::kDavediMsgFlag},
                                                    {"origin_msg_id", std::to_string(origins[i])}});
    ASSERT_TRUE(stored);
    // The notices name a message by its origin id, but the read count is looked up by the local
    // msg_id that the insert returned, so both are kept.
    if (i == 0) older = (*stored)["msg_id"].intValue();
  }
  auto stats = std::dynamic_pointer_cast<broadcast::ReceiptMsgReadStatViewController>(
      ui::makeScreen(broadcast::ReceiptMsgReadStatViewController::kClassName));
  ASSERT_NE(stats, nullptr);
  ASSERT_TRUE(stats->setOpenArguments({{"convId", kReceiptGroup}}).isOk());
  window_->setRootViewController(std::make_shared<ui::NavigationController>(stats));
  driver_.settle();
  auto* slider = stats->sliderSwitch();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->label(1)->text(), "已读(0)");
  // Three members less the sender leaves two unread.
  EXPECT_EQ(slider->label(2)->text(), "未读(2)");

  // Bob reads the older one: nothing moves here.
  im().sendReadNotice(1001, 1002, static_cast<std::uint64_t>(origins[0]), static_cast<std::uint32_t>(now));
  // The labels are expected to stay as they are, so they give nothing to wait for. Waiting for the
  // stored count proves the notice was handled; without it the next check would pass before the
  // notice arrived.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return broadcast::ReceiptDAO::getDataBase().getReadUserCountOfMsg(older) == 1; }, 10));
  EXPECT_EQ(slider->label(1)->text(), "已读(0)");
  // Then this one: he moves to the read tab.
  im().sendReadNotice(1001, 1002, static_cast<std::uint64_t>(origins[1]), static_cast<std::uint32_t>(now));
  // This notice is for the message on display, so the label itself can be waited for: read goes
  // from 0 to 1 and unread from 2 to 1.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return slider->label(1)->text() == "已读(1)"; }, 10));
  EXPECT_EQ(slider->label(2)->text(), "未读(1)");
  EXPECT_EQ(stats->readItemArray.size(), 1u);
  EXPECT_EQ(stats->readItemArray[0]->emp_id, 1002);
}

}  // namespace
}  // namespace session::testing
