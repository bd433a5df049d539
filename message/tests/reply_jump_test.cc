// Quoting: a tap on a reply's quoted block scrolls the shared chat screen to
// the quoted message, loading what lies between it and the shown records,
// and flashes its row on the test clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "chat/reply_one_msg_util.h"
#include "platform/test_clock.h"
#include "platform/ui/animation.h"
#include "platform/ui/table_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace message {
namespace {

namespace ui = platform::ui;
using chat::talkSessionViewController;

// The chat table as the chat screen lays it out: the loading row, then one
// row per shown record, each with its quoted block and the jump on it.
class ChatRows final : public ui::TableViewDataSource {
 public:
  std::size_t numberOfRows(ui::TableView&, std::size_t) override {
    return talkSessionViewController::getTalkSession()->convRecordArray.size() + 1;
  }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override {
    auto cell = std::make_shared<ui::TableViewCell>();
    if (indexPath.row == 0) return cell;
    auto block = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::bounds().size.width, 44));
    block->setTag(kQuotedBlockTag);
    cell->contentView().addSubview(block);
    ZRReplyOneMsgUtil::getUtil().addJumpToViewGesture(*cell);
    return cell;
  }
};

class ReplyJumpTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("g1", 1);
    // Three records share second 100 and two share 200: the quoted one is
    // 12, the oldest shown 16.
    for (const char* origin : {"11", "12", "13"}) dao().addConvRecord_temp(msg("g1", 2002, origin, "100"));
    dao().addConvRecord_temp(msg("g1", 2002, "14", "150"));
    for (const char* origin : {"15", "16"}) dao().addConvRecord_temp(msg("g1", 2002, origin, "200"));
    for (int i = 0; i < 14; ++i) dao().addConvRecord_temp(msg("g1", 2002, std::to_string(100 + i), "300"));
    // The user's replies 912, 916 and 999 quote 12, 16 and 777, which is
    // not here.
    for (auto [reply, quoted] : {std::pair{"912", "12"}, std::pair{"916", "16"}, std::pair{"999", "777"}}) {
      const std::string body = std::string(R"({"type":"replyTo","userId":2002,"msgId":")") + quoted +
                               R"(","content":"@Bob re"})";
      dao().addConvRecord_temp(msg("g1", 1001, reply, "400", body));
    }
    for (const char* origin : {"501", "502"}) dao().addConvRecord_temp(msg("g1", 2002, origin, "500"));
    auto talk = talkSessionViewController::getTalkSession();
    talk->talkType = chat::kTalkTypeGroup;
    talk->convId = "g1";
    installReplyServices();
    table_ = std::make_shared<ui::TableView>(ui::Screen::bounds(), ui::TableViewStyle::Plain);
    table_->setDataSource(rows_);
    // The shared screen's own table comes back in TearDown: a later test
    // whose screen is already loaded would find this one, its rows gone.
    screenTable_ = talk->chatTableView;
    talk->chatTableView = table_;
    window_->makeKeyAndVisible();
    window_->addSubview(table_);
    // The newest window, from 16 on.
    show(100);
  }
  // Shows `count` records from 16 on, prepared as the rendering prepares
  // them.
  void show(std::int32_t count) {
    auto talk = talkSessionViewController::getTalkSession();
    talk->convRecordArray = dao().getConvRecordBy("g1", count, 5);
    for (const auto& record : talk->convRecordArray) chat::talkSessionUtil::setPropertyOfConvRecord(*record);
    table_->reloadData();
    driver_.settle();
  }
  void TearDown() override {
    table_->removeFromSuperview();
    talkSessionViewController::getTalkSession()->chatTableView = screenTable_;
    talkSessionViewController::getTalkSession()->resetForTesting();
    ConvStoreTest::TearDown();
  }

  std::vector<std::string> shownOrigins() const {
    std::vector<std::string> out;
    for (const auto& r : talkSessionViewController::getTalkSession()->convRecordArray) out.push_back(r->localSrcMsgId);
    return out;
  }
  // Taps the quoted block of the reply whose origin id is `origin`.
  void tapReply(const std::string& origin) {
    auto talk = talkSessionViewController::getTalkSession();
    std::int32_t index = -1;
    for (std::size_t i = 0; i < talk->convRecordArray.size(); ++i) {
      if (talk->convRecordArray[i]->localSrcMsgId == origin) index = static_cast<std::int32_t>(i);
    }
    ASSERT_GE(index, 0) << origin;
    const auto path = talk->getIndexPathByIndex(index);
    ASSERT_TRUE(driver_.scrollToRow(*table_, path, ui::TableViewScrollPosition::Bottom));
    ui::TableViewCell* cell = table_->cellForRow(path);
    ASSERT_NE(cell, nullptr);
    offsetBeforeTap_ = table_->contentOffset().y;
    ASSERT_TRUE(driver_.tap(*cell->viewWithTag(kQuotedBlockTag)));
  }
  // The background of a row on screen.
  ui::Color rowBackground(std::size_t row) {
    table_->layoutIfNeeded();
    ui::TableViewCell* cell = table_->cellForRow(ui::IndexPath::forRow(row, 0));
    if (!cell) ADD_FAILURE() << "row " << row << " is not on screen";
    return cell ? cell->backgroundColor().value_or(ui::Color::clearColor()) : ui::Color::grey(0, 0.5);
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ChatRows> rows_ = std::make_shared<ChatRows>();
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ui::TableView> screenTable_;
  ui::UIDriver driver_;
  double offsetBeforeTap_ = 0;
};

TEST_F(ReplyJumpTest, AShownMessageIsScrolledToAndFlashedWithoutLoading) {
  const auto before = shownOrigins();
  ASSERT_EQ(before.front(), "16");
  tapReply("916");
  EXPECT_EQ(shownOrigins(), before);
  // 16 is row 1: white at 0.8 at once, clear after 0.25 s, done after 1.25 s.
  EXPECT_EQ(rowBackground(1), ui::Color::grey(1, 0.8));
  platform::VirtualTime::advance(0.2);
  EXPECT_EQ(rowBackground(1), ui::Color::grey(1, 0.8));
  platform::VirtualTime::advance(0.1);
  EXPECT_EQ(rowBackground(1), ui::Color::clearColor());
  EXPECT_EQ(ui::animationsInFlight(), 1u);
  platform::VirtualTime::advance(1.0);
  EXPECT_EQ(ui::animationsInFlight(), 0u);
}

TEST_F(ReplyJumpTest, AnOlderMessageLoadsExactlyTheRecordsUpToTheShownOnes) {
  const auto before = shownOrigins();
  tapReply("912");
  auto expected = std::vector<std::string>{"12", "13", "14", "15"};
  expected.insert(expected.end(), before.begin(), before.end());
  EXPECT_EQ(shownOrigins(), expected);
  auto talk = talkSessionViewController::getTalkSession();
  EXPECT_TRUE(talk->convRecordArray[0]->isTimeDisplay);
  EXPECT_FALSE(talk->convRecordArray[1]->isTimeDisplay);  // the same second
  EXPECT_EQ(table_->numberOfRowsInSection(0), expected.size() + 1);
  EXPECT_EQ(rowBackground(1), ui::Color::grey(1, 0.8)) << "row 1 is on screen and flashing";
  platform::VirtualTime::advance(1.25);
  EXPECT_EQ(ui::animationsInFlight(), 0u);
}

TEST_F(ReplyJumpTest, AWindowShortOfTheNewestLoadsTheSameRecords) {
  // As opened at a search hit: the two newest records are not shown.
  show(18);
  const auto before = shownOrigins();
  ASSERT_EQ(before.back(), "999");
  tapReply("912");
  auto expected = std::vector<std::string>{"12", "13", "14", "15"};
  expected.insert(expected.end(), before.begin(), before.end());
  EXPECT_EQ(shownOrigins(), expected);
}

TEST_F(ReplyJumpTest, AQuoteNotOnThisDeviceDoesNothing) {
  const auto before = shownOrigins();
  tapReply("999");
  EXPECT_EQ(shownOrigins(), before);
  EXPECT_EQ(table_->contentOffset().y, offsetBeforeTap_);
  EXPECT_EQ(ui::animationsInFlight(), 0u);
  const auto& shown = talkSessionViewController::getTalkSession()->convRecordArray;
  auto reply = std::find_if(shown.begin(), shown.end(), [](const auto& r) { return r->localSrcMsgId == "999"; });
  ASSERT_NE(reply, shown.end());
  auto model = ZRReplyOneMsgUtil::replyModelOf(**reply);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->sendMsgBody, kUnknownMessage);
}

}  // namespace
}  // namespace message
