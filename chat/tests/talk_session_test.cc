// The one chat screen: one instance for every opener, the state openers set,
// and the message table it shows.
#include <gtest/gtest.h>

#include "chat/talk_session_view_controller.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace chat {
namespace {

namespace ui = platform::ui;

class TalkSessionTest : public foundation::testing::FoundationTest {
 protected:
  ~TalkSessionTest() override {
    window_->setRootViewController(nullptr);
    talkSessionViewController::getTalkSession()->resetForTesting();
  }
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(TalkSessionTest, OneInstanceShowsTheConversationItWasGiven) {
  auto talk = talkSessionViewController::getTalkSession();
  EXPECT_EQ(talkSessionViewController::getTalkSession(), talk);
  EXPECT_TRUE(talk->getConvid().empty());
  talk->talkType = kTalkTypeGroup;
  talk->convId = "g42";
  talk->titleStr = "项目组";
  talk->needUpdateTag = true;
  talk->last_msg_id = kGroupNotCreated;
  talk->fromType = kFromMsgSearchHit;

  window_->makeKeyAndVisible();
  window_->setRootViewController(std::make_shared<ui::NavigationController>(talk));
  driver_.settle();
  EXPECT_EQ(talk->title(), "项目组(0)") << "a group's title counts its members";
  ASSERT_NE(talk->chatTableView, nullptr);
  EXPECT_EQ(talk->chatTableView->superview(), talk->view().get());
  EXPECT_EQ(talk->chatTableView->dataSource().get(), static_cast<ui::TableViewDataSource*>(&talk->messageTable()));
  EXPECT_FALSE(talk->needUpdateTag);  // the reload it asked for is under way
  EXPECT_EQ(talk->getConvid(), "g42");

  talk->resetForTesting();
  EXPECT_TRUE(talk->convId.empty());
  EXPECT_EQ(talk->last_msg_id, 0);
}

TEST_F(TalkSessionTest, OpenedByNameTakesTheStateAsArguments) {
  auto talk = talkSessionViewController::getTalkSession();
  ASSERT_TRUE(talk->setOpenArguments(platform::Dictionary{
                                         {"convId", "2001"}, {"titleStr", "李明"}, {"talkType", "0"}, {"fromType", "5"}})
                  .isOk());
  EXPECT_EQ(talk->convId, "2001");
  EXPECT_EQ(talk->titleStr, "李明");
  EXPECT_EQ(talk->fromType, kFromMsgSearchHit);
  EXPECT_TRUE(talk->needUpdateTag);
  const auto refused = talk->setOpenArguments(platform::Dictionary{{"convid", "9"}});
  EXPECT_FALSE(refused.isOk());
  EXPECT_EQ(refused.message(),
            "unknown argument convid (convId, titleStr, talkType, fromType, last_msg_id, convEmps)");
  EXPECT_EQ(talk->convId, "2001");
}

}  // namespace
}  // namespace chat
