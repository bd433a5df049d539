// The meeting widgets on the test clock: the toast's boxes and lifetime, the
// progress overlay's box and its dismissal by its own request, the footer's
// trigger and retry, and the leave card's lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/meetings/widgets/leave_card.h"
#include "subapps/business/meetings/widgets/load_more_view.h"

namespace meetings {
namespace {

namespace ui = platform::ui;

class MeetingWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    // The host needs the window's bounds, hence its creation here and not in the member list. The
    // tests count its subviews, so widgets are added to it and not to the window.
    host_ = std::make_shared<ui::View>(window_->bounds());
    window_->addSubview(host_);
  }
  std::size_t countOf(const char* className) const {
    std::size_t n = 0;
    // Converting to std::string compares the text; two plain character pointers would be compared
    // by address. Each match adds 1 to the count.
    for (const auto& v : host_->subviews()) n += std::string(v->className()) == className;
    return n;
  }

  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::View> host_;
  ui::UIDriver driver_;
};

TEST_F(MeetingWidgetsTest, AToastAndItsBlockerGoTogetherAFadeAndASecondLater) {
  const double sw = ui::Screen::bounds().width();
  const double sh = ui::Screen::bounds().height();
  const std::string longText = "会议服务暂时不可用，请稍后再试一次，谢谢配合";
  const double shortWidth = ui::textMeasurer()->measure("应答成功", ui::Font::systemFont(16)).width;
  // Guards the second case. The short box is the text plus 20 and the wide one is sw - 80, so the
  // cap is reached once the text is wider than sw - 100. If a font change made the text narrower,
  // this line would say so before the box comparison failed.
  ASSERT_GT(ui::textMeasurer()->measure(longText, ui::Font::systemFont(16)).width, sw - 100);
  const struct {
    // The last argument of the call, -110, shifts the box from the vertical centre. On a 375 by
    // 667 screen the capped box is 295 wide at x = 40, with its top at (667 - 70) / 2 - 110 =
    // 188.5.
    std::string text;
    ui::Rect box;
  } cases[] = {{"应答成功", ui::Rect((sw - shortWidth - 20) / 2, (sh - 60) / 2 - 110, shortWidth + 20, 60)},
               {longText, ui::Rect(40, (sh - 70) / 2 - 110, sw - 80, 70)}};
  for (const auto& c : cases) {
    DSKAlertView::showAlertViewWithMsg(c.text, *host_, -110);
    ASSERT_EQ(host_->subviews().size(), 2u);
    EXPECT_EQ(host_->subviews()[0]->frame(), host_->bounds()) << "the blocker covers the view";
    EXPECT_EQ(host_->subviews()[1]->frame(), c.box) << c.text;
    // Still there at 1.19 s and gone at 1.21 s, which pins the removal to about 1.2 s: a fade of
    // 0.2 and a stay of 1.
    platform::VirtualTime::advance(1.19);
    EXPECT_EQ(host_->subviews().size(), 2u);
    platform::VirtualTime::advance(0.02);
    EXPECT_TRUE(host_->subviews().empty()) << c.text;
  }
  // The plain form stays 3 s after its fade.
  DSKAlertView::showAlertViewWithMsg("保存成功", *host_);
  // The same bracket for the longer stay: present at 3.1 s and gone by 3.3 s, around 3.2.
  platform::VirtualTime::advance(3.1);
  EXPECT_EQ(host_->subviews().size(), 2u);
  platform::VirtualTime::advance(0.2);
  EXPECT_TRUE(host_->subviews().empty());
}

TEST_F(MeetingWidgetsTest, EachRequestsOverlayGoesOnlyWithIt) {
  // The optional last argument is the top of the box; without it, as in the next call, the box is
  // centred vertically.
  auto first = DSKAlertView::showProgressViewWithMsg("加载中..", *host_, 100);
  auto second = DSKAlertView::showProgressViewWithMsg("参会状态应答中..", *host_);
  // The expected side is rounded to float before the comparison, since a third of the width need
  // not be exact; a width of 375 gives 125 either way.
  const double s = static_cast<float>(host_->bounds().width() / 3);
  EXPECT_EQ(first->contentView().frame(), ui::Rect((host_->bounds().width() - s) / 2, 100, s, s));
  EXPECT_DOUBLE_EQ(second->contentView().frame().minY(), (host_->bounds().height() - s) / 2);
  EXPECT_EQ(first->tag(), DSKAlertView::kProgressTag);
  // Dismissing by the returned handle takes the second overlay and leaves the first, although both
  // sit in the same view.
  DSKAlertView::dismissProgress(second);
  EXPECT_FALSE(second->aiView().isAnimating()) << "stopped at once";
  EXPECT_EQ(countOf("DSKAlertView"), 2u) << "removed on the next turn";
  platform::VirtualTime::settle();
  ASSERT_EQ(countOf("DSKAlertView"), 1u);
  EXPECT_EQ(host_->subviews()[0].get(), first.get());
  // A null handle is accepted, so a caller that never showed an overlay can dismiss without
  // testing first.
  DSKAlertView::dismissProgress(nullptr);
  DSKAlertView::dismissProgress(first);
  platform::VirtualTime::settle();
  EXPECT_EQ(countOf("DSKAlertView"), 0u);
}

TEST_F(MeetingWidgetsTest, AMessageWiderThanTheBoxTakesTwoLinesAndLiftsTheSpinner) {
  auto one = DSKAlertView::showProgressViewWithMsg("提交中..", *host_);
  auto two = DSKAlertView::showProgressViewWithMsg("参会状态应答中，请稍候再操作", *host_);
  const double s = static_cast<float>(host_->bounds().width() / 3);
  // Two lines of text need more room below, so the spinner sits 7 higher: with a side of 125 its
  // centre is at 52.5 for one line and 45.5 for two.
  EXPECT_DOUBLE_EQ(one->aiView().center().y, s / 2 - 10);
  EXPECT_DOUBLE_EQ(two->aiView().center().y, s / 2 - 17);
  EXPECT_GT(two->textLabel().frame().height(), one->textLabel().frame().height() * 2);
  EXPECT_DOUBLE_EQ(two->textLabel().frame().width(), s - 20);
}

class FooterTest : public MeetingWidgetsTest {
 protected:
  void SetUp() override {
    // The base must run first, since it creates host_, to which the table is added.
    MeetingWidgetsTest::SetUp();
    table_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 500));
    table_->setContentSize({375, 1000});
    host_->addSubview(table_);
    footer_ = std::make_shared<LoadMoreView>(ui::Rect(0, 0, 375, 40));
    footer_->setState(LoadMoreView::kReady);
    footer_->setTableView(table_);
    // The block captures the fixture by pointer, which holds because the footer is a member and
    // goes with it.
    footer_->setLoadMoreBlock([this] { ++loads_; });
  }
  std::shared_ptr<ui::ScrollView> table_;
  std::shared_ptr<LoadMoreView> footer_;
  int loads_ = 0;
};

TEST_F(FooterTest, ItLoadsOnlyWhenReadyAndPastTheEnd) {
  // C - T - H = 1000 - 500 - 40 = 460.
  table_->setContentOffset({0, 460});
  // Resting exactly at the threshold does not load; the offset has to pass it, as 461 does further
  // down.
  EXPECT_EQ(loads_, 0);
  // 7 is none of the named states and stands for an unknown one, which must not load either.
  for (int state : {LoadMoreView::kLoading, LoadMoreView::kFailed, LoadMoreView::kAllShown, 7}) {
    footer_->setState(state);
    // Adding the state gives each pass its own offset past the threshold, so every pass really
    // scrolls the table.
    table_->setContentOffset({0, 470.0 + state});
    EXPECT_EQ(loads_, 0) << state;
  }
  footer_->setState(LoadMoreView::kReady);
  table_->setContentOffset({0, 461});
  EXPECT_EQ(loads_, 1);
  EXPECT_EQ(footer_->state(), LoadMoreView::kLoading);
  EXPECT_EQ(footer_->stateLabel().text(), "加载中..");
  EXPECT_TRUE(footer_->progressView().isAnimating());
  table_->setContentOffset({0, 480});
  EXPECT_EQ(loads_, 1) << "loading: no second load";
}

TEST_F(FooterTest, AFailedFooterRetriesOnEachTapAndNothingElseDoes) {
  footer_->onTap();
  EXPECT_EQ(loads_, 0);
  footer_->setState(LoadMoreView::kFailed);
  EXPECT_EQ(footer_->stateLabel().text(), "加载失败，点击重新加载");
  EXPECT_EQ(footer_->stateLabel().frame(), footer_->bounds());
  footer_->onTap();
  // A second tap loads again: the tap alone does not take the footer out of its failed state, so
  // guarding against repeats is left to the block's owner.
  footer_->onTap();
  EXPECT_EQ(loads_, 2);
  footer_->setState(LoadMoreView::kAllShown);
  footer_->onTap();
  EXPECT_EQ(loads_, 2);
  EXPECT_EQ(footer_->stateLabel().text(), "已显示全部");
}

TEST_F(FooterTest, AFooterGoneStopsWatchingItsTable) {
  // The fixture holds the footer and never adds it to a view, so this drops it. The offset below
  // is far past 460 and would load if the table still reached it.
  footer_.reset();
  table_->setContentOffset({0, 900});
  EXPECT_EQ(loads_, 0);
}

TEST_F(MeetingWidgetsTest, ALeaveCardWithNeitherTextIsTwoLinesOverItsButton) {
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 500), ui::TableViewStyle::Plain);
  host_->addSubview(table);
  table->setContentOffset({0, 300});
  auto card = std::make_shared<VeskAFLRView>("", "");
  card->showInView(*table);
  EXPECT_EQ(card->reasonLabel()->text(), "请假原因:暂无");
  EXPECT_EQ(card->personLabel()->text(), "代参人:暂无");
  EXPECT_DOUBLE_EQ(card->frame().height(), 125);
  // The scroll offset of 300 is not added: the centre's y is 183.5, not 483.5.
  EXPECT_EQ(card->center(), (ui::Point{375.0 / 2, 667.0 / 2 - 150})) << "in content coordinates";
  // The spaces give the text places to wrap, and the two runs of 40 letters make it too long for
  // one line.
  auto wrapped = std::make_shared<VeskAFLRView>(std::string(40, 'x') + " 门店盘点 " + std::string(40, 'y'), "门店运营部 店长 孙丽");
  wrapped->showInView(*table);
  EXPECT_GT(wrapped->reasonLabel()->frame().height(), 30);
  // The person line is placed from the bottom of the wrapped reason, so it moves down as the
  // reason grows.
  EXPECT_DOUBLE_EQ(wrapped->personLabel()->frame().minY(), wrapped->reasonLabel()->frame().maxY() + 5);
  EXPECT_EQ(wrapped->personLabel()->text(), "代参人:门店运营部 店长 孙丽");
  // Cards stack: the top one's 确定 takes only that one.
  table->setContentOffset({0, 0});
  // The offset had to return to 0 first, because at 300 the cards lie above the visible part. This
  // card was shown last and covers the other, so it has to be tapped first.
  ASSERT_TRUE(driver_.tap(*wrapped->answerButton()));
  EXPECT_EQ(wrapped->superview(), nullptr);
  EXPECT_EQ(card->superview(), table.get());
  ASSERT_TRUE(driver_.tap(*card->answerButton()));
  EXPECT_EQ(card->superview(), nullptr);
}

}  // namespace
}  // namespace meetings
