// The chat screen's message table: a newly opened conversation shows its
// newest records, oldest first, each prepared for display and drawn by the
// message cells (texts with faces and plain texts as text views, link texts
// as link views, pictures as picture cells); a record handed in later joins
// the rows and one taken out leaves them.
#include <gtest/gtest.h>

#include "chat/render/text_link_view.h"
#include "chat/render/text_message_view.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/localized_strings.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/test_clock.h"
#include "platform/ui/ui_driver.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;

class TalkSessionListTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("2002", kTalkTypeSingle);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    talk()->resetForTesting();
    ConvStoreTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  void open() {
    talk()->convId = "2002";
    talk()->titleStr = "Bob";
    talk()->needUpdateTag = true;
    window_->setRootViewController(std::make_shared<ui::NavigationController>(talk()));
    driver_.settle();
    // The emptied table is drawn first; the records come right after.
    platform::VirtualTime::advance(0.01);
    driver_.settle();
  }
  static ui::TableView& table() { return *talk()->chatTableView; }
  // Record rows of the table.
  static std::size_t shownRows() { return table().numberOfRowsInSection(0) - 1; }
  // The first view of class T inside the row of record `index`, or null
  // (also when the row is not in view).
  template <class T>
  static T* bodyOf(std::size_t index) {
    ui::View* cell = table().cellForRow(talk()->getIndexPathByIndex(static_cast<std::int32_t>(index)));
    return cell ? find<T>(*cell) : nullptr;
  }
  template <class T>
  static T* find(ui::View& view) {
    if (auto* hit = dynamic_cast<T*>(&view)) return hit;
    for (const auto& sub : view.subviews()) {
      if (auto* hit = find<T>(*sub)) return hit;
    }
    return nullptr;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(TalkSessionListTest, TheNewestRecordsShowAsTheCellsDrawThem) {
  for (int i = 0; i < 19; ++i) {
    dao().addConvRecord_temp(msg("2002", 2002, std::to_string(100 + i), std::to_string(1000 + i), "old " + std::to_string(i)));
  }
  dao().addConvRecord_temp(msg("2002", 2002, "200", "2000", "早[/wx]好"));
  dao().addConvRecord_temp(msg("2002", 1001, "201", "2001", "see www.example.com"));
  dao().addConvRecord_temp(msg("2002", 2002, "202", "2002", "k1", store::kMsgTypePic));
  open();

  const auto& shown = talk()->convRecordArray;
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown.front()->msg_body, "old 12");  // the twelve oldest are left out
  EXPECT_EQ(talk()->getOffset(), 1) << "older records wait in the store";
  EXPECT_EQ(shownRows(), 10u);
  // The newest rows are the ones in view, drawn by the message cells.
  auto* faces = bodyOf<TextMessageView>(7);
  ASSERT_NE(faces, nullptr);
  EXPECT_EQ(faces->message(), (std::vector<std::string>{"早", "[/wx]", "好"}));
  auto* link = bodyOf<TextLinkView>(8);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->textstr(), "see www.example.com");
  EXPECT_EQ(table().cellForRow(talk()->getIndexPathByIndex(0)), nullptr) << "rows out of view are not built";
  EXPECT_DOUBLE_EQ(table().contentOffset().y, table().contentSize().height - table().bounds().size.height);
}

TEST_F(TalkSessionListTest, ARecordHandedInJoinsTheRowsAndReopeningReadsTheStoreAgain) {
  dao().addConvRecord_temp(msg("2002", 2002, "300", "3000", "first"));
  open();
  ASSERT_EQ(shownRows(), 1u);
  auto handed = std::make_shared<store::ConvRecord>();
  handed->msg_body = "handed in";
  handed->msg_time = "3001";
  talk()->addOneRecord(handed, true);
  driver_.settle();
  ASSERT_EQ(shownRows(), 2u);
  ui::View* cell = table().cellForRow(talk()->getIndexPathByIndex(1));
  ASSERT_NE(cell, nullptr);
  auto* body = dynamic_cast<ui::Label*>(cell->viewWithTag(600));  // a plain text's label
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->text(), "handed in");

  // Opened again for the same conversation: what the store holds.
  dao().addConvRecord_temp(msg("2002", 2002, "301", "3001", "second"));
  open();
  ASSERT_EQ(talk()->convRecordArray.size(), 2u);
  EXPECT_EQ(talk()->convRecordArray[1]->msg_body, "second");
  // A record taken out from outside (an expired private one) leaves the
  // rows; shown again without a new conversation, the rows stay so.
  talk()->convRecordArray.pop_back();
  talk()->reloadShownRows();
  EXPECT_EQ(shownRows(), 1u);
  window_->setRootViewController(nullptr);
  window_->setRootViewController(std::make_shared<ui::NavigationController>(talk()));
  driver_.settle();
  platform::VirtualTime::advance(0.01);
  EXPECT_EQ(shownRows(), 1u);
}

TEST_F(TalkSessionListTest, ALongGroupNoticeRowGrowsWithItsWrappedText) {
  std::string tip = "Ada invited";
  for (int i = 0; i < 12; ++i) tip += " Colleague" + std::to_string(i) + ",";
  dao().addConvRecord_temp(msg("2002", 2002, "400", "4000", "Ada invited Bob", store::kMsgTypeGroupInfo));
  dao().addConvRecord_temp(msg("2002", 2002, "401", "4001", tip, store::kMsgTypeGroupInfo));
  open();
  ASSERT_EQ(shownRows(), 2u);
  const double shortRow = table().rectForRow(talk()->getIndexPathByIndex(0)).size.height;
  const double longRow = table().rectForRow(talk()->getIndexPathByIndex(1)).size.height;
  EXPECT_GT(longRow, shortRow + ui::Font::systemFont(12).lineHeight()) << "the notice wraps";
}

TEST_F(TalkSessionListTest, AChoiceNamingAHumanAgentOpensTheAgentsChatInsteadOfSendingIt) {
  open();
  const std::size_t stored = std::stoul(q("SELECT count(*) FROM conv_records"));
  platform::NotificationRecorder rec;
  EXPECT_FALSE(talk()->sendRobotChoice("Cy", true));
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), std::to_string(stored)) << "the name is not sent to the robot";
  EXPECT_EQ(talk()->convId, "3003");
  EXPECT_EQ(talk()->titleStr, "Cy");
  EXPECT_EQ(talk()->talkType, kTalkTypeSingle);
  EXPECT_TRUE(talk()->needUpdateTag);
  ASSERT_EQ(talk()->convEmps.size(), 1u);
  const auto posted = rec.named("BACK_TO_CONTACTVIEW_FROM_ROBOT");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].object.object<ui::ViewController>().get(), talk().get());
  EXPECT_EQ(rec.count("BACK_TO_CONTACTVIEW_FROM_NEWORG"), 1u);

  // A name nobody has, and a blank choice, do nothing.
  rec.clear();
  EXPECT_FALSE(talk()->sendRobotChoice("Nobody", true));
  EXPECT_FALSE(talk()->sendRobotChoice("  ", false));
  EXPECT_EQ(talk()->convId, "3003");
  EXPECT_TRUE(rec.named("BACK_TO_CONTACTVIEW_FROM_ROBOT").empty());
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), std::to_string(stored));
}

}  // namespace
}  // namespace chat
