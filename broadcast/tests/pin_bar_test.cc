// The pinned-messages bar on a test host standing in for the chat screen:
// its records are the chat's loaded rows, and handing a row to the table
// tells the bar the row was shown, as the chat screen does.
#include "broadcast/pin_bar.h"

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/device_profile.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "store/tests/conv_test_support.h"

namespace broadcast {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;

class TestChatHost : public PinBarHost, public ui::TableViewDataSource {
 public:
  TestChatHost() : view_(std::make_shared<ui::View>(ui::Rect(0, 0, 320, 240))) {
    view_->setBackgroundColor(ui::Color::whiteColor());
    table_ = std::make_shared<ui::TableView>(view_->bounds(), ui::TableViewStyle::Plain);
    view_->addSubview(table_);
  }
  void load(std::vector<std::shared_ptr<store::ConvRecord>> records, std::shared_ptr<TestChatHost> self) {
    records_ = std::move(records);
    table_->setDataSource(self);
    table_->reloadData();
    // A chat opens at its newest row.
    if (!records_.empty()) table_->scrollToRow(ui::IndexPath::forRow(records_.size() - 1, 0),
                                               ui::TableViewScrollPosition::Bottom, false);
    table_->layoutIfNeeded();
  }

  std::shared_ptr<ui::View> view() override { return view_; }
  std::string convId() override { return "2002"; }
  std::int64_t getArrayIndexByMsgId(std::int32_t msgId) override {
    for (std::size_t i = 0; i < records_.size(); ++i) {
      if (records_[i]->msgId == msgId) return static_cast<std::int64_t>(i);
    }
    return -1;
  }
  ui::IndexPath getIndexPathByIndex(std::int64_t index) override {
    return ui::IndexPath::forRow(static_cast<std::size_t>(index), 0);
  }
  std::shared_ptr<ui::TableView> chatTableView() override { return table_; }

  std::size_t numberOfRows(ui::TableView&, std::size_t) override { return records_.size(); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath p) override {
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->textLabel().setText(records_[p.row]->emp_name() + ": " + records_[p.row]->msg_body);
    ReceiptMsgUtil::getUtil().deletePinMsg(*records_[p.row]);
    return cell;
  }

 private:
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::TableView> table_;
  std::vector<std::shared_ptr<store::ConvRecord>> records_;
};

class PinBarTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    ASSERT_TRUE(ui::loadPinnedFonts().isOk());
    // The shipped pictures and texts, as the running client has them.
    useShippedVESKBundle([](const std::string& name) { return name.ends_with(".png") || name.ends_with(".lproj"); });
    foundation::uVarloConfig::getConfig().setNeedImportantMsgSetTop(true);
    addConv("2002", store::kConvSingle);
    host_ = std::make_shared<TestChatHost>();
    util().reset();
    util().setHost(host_);
    util().addPinMsgButton();
  }
  void TearDown() override {
    util().reset();
    ConvStoreTest::TearDown();
  }
  static ReceiptMsgUtil& util() { return ReceiptMsgUtil::getUtil(); }

  void received(const std::string& origin, int time, const std::string& body, int receipt = 0) {
    Dictionary m = msg("2002", 2002, origin, std::to_string(time), body);
    m.set("receipt_msg_flag", receipt);
    ASSERT_TRUE(dao().addConvRecord_temp(m));
  }
  // Opens the chat as the chat screen does: the pins, then the first page
  // (every new message when there are more than 10 of them and pins).
  void open() {
    util().getNewPinMsgs();
    util().displayRecentPinMsg();
    const std::int32_t total = dao().getConvRecordCountBy("2002");
    std::int32_t page = 10;
    if (util().unreadMsgNumber() > 10 && !util().pinMsgArray().empty()) page = util().unreadMsgNumber();
    page = std::min(page, total);
    host_->load(dao().getConvRecordBy("2002", page, total - page), host_);
  }
  bool barShown() const { return util().pinMsgButton() && !util().pinMsgButton()->isHidden(); }
  std::string title() const { return util().pinMsgButton()->currentTitle(); }
  void tap() {
    util().pinMsgButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    host_->chatTableView()->layoutIfNeeded();
  }
  void expectGolden(const std::string& name) {
    ui::GoldenResult r = ui::checkGolden(host_->view()->snapshot(2), "broadcast/tests/goldens/" + name + ".png");
    EXPECT_TRUE(r.passed) << r.message;
  }

  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  std::shared_ptr<TestChatHost> host_;
};

TEST_F(PinBarTest, NoNewMessageNoBar) {
  Dictionary mine = msg("2002", 1001, "1", "100", "sent by me");
  ASSERT_TRUE(dao().addConvRecord_temp(mine));
  open();
  EXPECT_FALSE(barShown());
  EXPECT_TRUE(util().pinMsgArray().empty());
  EXPECT_EQ(util().unreadMsgNumber(), 0);
}

TEST_F(PinBarTest, ManyNewTextsJumpToTheFirstAndLeaveOnceItShows) {
  for (int i = 0; i < 30; ++i) received(std::to_string(100 + i), 1000 + i, "new text " + std::to_string(i));
  open();
  EXPECT_EQ(util().unreadMsgNumber(), 30);
  ASSERT_TRUE(barShown());
  EXPECT_EQ(title(), "点击跳转到第一条新消息");
  EXPECT_FALSE(util().pinMsgButton()->isDingMsg());
  expectGolden("pin-bar");
  tap();  // the first new row comes into view
  EXPECT_TRUE(util().pinMsgArray().empty());
  EXPECT_FALSE(barShown());
}

TEST_F(PinBarTest, MentionsAndReadConfirmationsArePinnedNewestFirst) {
  received("1", 1000, "morning all");
  received("2", 1001, "meeting at ten @ALL");
  received("3", 1002, "an ordinary line");
  received("4", 1003, "@ada please look");  // the user's name in other case
  received("5", 1004, "please confirm the plan", store::kDavediMsgFlag);
  // Newer lines fill the screen: the pinned rows are above it.
  for (int i = 0; i < 10; ++i) received(std::to_string(10 + i), 1010 + i, "later line " + std::to_string(i));
  open();
  ASSERT_EQ(util().pinMsgArray().size(), 4u);  // the jump entry, @ALL, @ada, the confirmation
  ASSERT_TRUE(barShown());
  EXPECT_EQ(title(), "Bob:please confirm the plan");
  EXPECT_TRUE(util().pinMsgButton()->isDingMsg());
  expectGolden("pin-bar-ding");
  util().deletePinMsg(*util().pinMsgArray().back());
  EXPECT_EQ(title(), "Bob:@ada please look");
  EXPECT_FALSE(util().pinMsgButton()->isDingMsg());
  util().deletePinMsg(*util().pinMsgArray().back());
  EXPECT_EQ(title(), "Bob:meeting at ten @ALL");
  util().hidePinMsgButton();  // read-confirmation mode
  EXPECT_FALSE(barShown());
  util().displayRecentPinMsg();  // back to normal: what is left
  EXPECT_EQ(title(), "Bob:meeting at ten @ALL");
}

TEST_F(PinBarTest, APinOutsideTheLoadedRowsOnlyLogs) {
  foundation::testing::LogCapture log;
  // Five new texts: the usual first page of 10 holds them, but a host that
  // loaded only the last row cannot scroll to the first.
  for (int i = 0; i < 5; ++i) received(std::to_string(100 + i), 1000 + i, "text " + std::to_string(i));
  util().getNewPinMsgs();
  util().displayRecentPinMsg();
  host_->load(dao().getConvRecordBy("2002", 1, 4), host_);
  const ui::Point before = host_->chatTableView()->contentOffset();
  tap();
  EXPECT_TRUE(barShown());
  EXPECT_EQ(host_->chatTableView()->contentOffset(), before);
  EXPECT_TRUE(log.contains("没有找到这条pinMsg"));
}

TEST_F(PinBarTest, TheBarLaysOutItsPinOnlyForReadConfirmations) {
  CustomReceiptMsgButton bar(ui::Rect(0, 0, 320, 50));
  bar.setImage(foundation::StringUtil::getImageByResName("dingxiaoxi.png"));
  const ui::Rect content(0, 0, 320, 50);
  EXPECT_EQ(bar.titleRectForContentRect(content), ui::Rect(20, 0, 290, 50));
  EXPECT_EQ(bar.imageRectForContentRect(content), ui::Rect());
  bar.setIsDingMsg(true);
  EXPECT_EQ(bar.titleRectForContentRect(content), ui::Rect(36, 0, 274, 50));
  EXPECT_EQ(bar.imageRectForContentRect(content), ui::Rect(10, 17, 16, 16));
  // Off: no bar at all.
  util().reset();
  foundation::uVarloConfig::getConfig().setNeedImportantMsgSetTop(false);
  util().setHost(host_);
  util().addPinMsgButton();
  EXPECT_FALSE(util().pinMsgButton());
}

}  // namespace
}  // namespace broadcast
