// The chat screen's stand-in list: a newly opened conversation shows its
// newest records, oldest first, each prepared for display and drawn by the
// message rendering (texts with faces and plain texts as text views, link
// texts as link views, other kinds as one grey line naming the kind); a
// record handed in later joins the list and one taken out leaves it.
#include <gtest/gtest.h>

#include "chat/render/text_link_view.h"
#include "chat/render/text_message_view.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/localized_strings.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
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
  }
  // The body view of each shown row, top to bottom.
  static std::vector<ui::View*> bodies() {
    std::vector<ui::View*> out;
    for (const auto& row : talk()->recordList()->subviews()) {
      out.push_back(row->subviews().empty() ? nullptr : row->subviews().front().get());
    }
    return out;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(TalkSessionListTest, TheNewestRecordsShowAsTheRenderingDrawsThem) {
  for (int i = 0; i < 19; ++i) {
    dao().addConvRecord_temp(msg("2002", 2002, std::to_string(100 + i), std::to_string(1000 + i), "old " + std::to_string(i)));
  }
  dao().addConvRecord_temp(msg("2002", 2002, "200", "2000", "早[/wx]好"));
  dao().addConvRecord_temp(msg("2002", 1001, "201", "2001", "see www.example.com"));
  dao().addConvRecord_temp(msg("2002", 2002, "202", "2002", "k1", store::kMsgTypePic));
  open();

  const auto& shown = talk()->convRecordArray;
  ASSERT_EQ(shown.size(), 20u);
  EXPECT_EQ(shown.front()->msg_body, "old 2");  // the two oldest are left out
  const auto rows = bodies();
  ASSERT_EQ(rows.size(), 20u);
  auto* plain = dynamic_cast<TextMessageView*>(rows[0]);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->message(), std::vector<std::string>{"old 2"});
  auto* faces = dynamic_cast<TextMessageView*>(rows[17]);
  ASSERT_NE(faces, nullptr);
  EXPECT_EQ(faces->message(), (std::vector<std::string>{"早", "[/wx]", "好"}));
  EXPECT_GT(faces->maxWidth(), 0);
  auto* link = dynamic_cast<TextLinkView*>(rows[18]);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->textstr(), "see www.example.com");
  auto* kind = dynamic_cast<ui::Label*>(rows[19]);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->text(), foundation::StringUtil::getLocalizableString("msg_type_pic"));

  // Received rows on the left, the user's own on the right; newest in view.
  ui::ScrollView& list = *talk()->recordList();
  const double width = list.bounds().size.width;
  EXPECT_LT(rows[17]->superview()->frame().x(), width / 4);
  EXPECT_GT(rows[18]->superview()->frame().maxX(), width * 3 / 4);
  EXPECT_GT(list.contentSize().height, list.bounds().size.height);
  EXPECT_DOUBLE_EQ(list.contentOffset().y, list.contentSize().height - list.bounds().size.height);
}

TEST_F(TalkSessionListTest, ARecordHandedInJoinsTheListAndReopeningReadsTheStoreAgain) {
  dao().addConvRecord_temp(msg("2002", 2002, "300", "3000", "first"));
  open();
  ASSERT_EQ(bodies().size(), 1u);
  auto handed = std::make_shared<store::ConvRecord>();
  handed->msg_body = "handed in";
  talk()->addOneRecord(handed, true);
  ASSERT_EQ(bodies().size(), 2u);
  EXPECT_EQ(dynamic_cast<TextMessageView*>(bodies()[1])->message(), std::vector<std::string>{"handed in"});

  // Opened again for the same conversation: what the store holds.
  dao().addConvRecord_temp(msg("2002", 2002, "301", "3001", "second"));
  open();
  ASSERT_EQ(talk()->convRecordArray.size(), 2u);
  EXPECT_EQ(talk()->convRecordArray[1]->msg_body, "second");
  // A record taken out from outside (an expired private one) leaves the
  // list; shown again without a new conversation, the list stays so.
  talk()->convRecordArray.pop_back();
  talk()->reloadShownRows();
  EXPECT_EQ(bodies().size(), 1u);
  window_->setRootViewController(nullptr);
  window_->setRootViewController(std::make_shared<ui::NavigationController>(talk()));
  driver_.settle();
  EXPECT_EQ(bodies().size(), 1u);
}

TEST_F(TalkSessionListTest, ALongGreyLineWrapsInsideTheScreen) {
  std::string tip = "Ada invited";
  for (int i = 0; i < 12; ++i) tip += " Colleague" + std::to_string(i) + ",";
  dao().addConvRecord_temp(msg("2002", 2002, "400", "4000", tip, store::kMsgTypeGroupInfo));
  open();
  const auto rows = bodies();
  ASSERT_EQ(rows.size(), 1u);
  auto* line = dynamic_cast<ui::Label*>(rows[0]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), tip);
  EXPECT_LE(rows[0]->superview()->frame().maxX(), talk()->recordList()->bounds().size.width);
  EXPECT_GT(line->frame().size.height, 2 * line->font().lineHeight());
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
