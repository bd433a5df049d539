// The performance examination against the peer's staff API on the test
// clock: the period parameters, the first request pair, picks, the ranking's
// position id in the detail request, the overlay after both answers (also
// failed ones), and the views: rank texts, rows opening by their
// constraints, the graph's points and bubble.
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/evaluation/exam/exam_screens.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/net/tests/staff_api_peer.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Value;

// Month texts are padded to two digits and joined to the year, so "2016 年" with "9 月" gives
// "201609" while "11 月" gives "201611". A half-year leaves the year alone in the first text and
// puts "0" or "1" in the second, and the type changes from "bymonth" to "byyear".
TEST(ExaminePeriodTest, ListTextsGiveTheRequestTexts) {
  const struct {
    const char* year;
    const char* month;
    ExaminePeriod sent;
  } cases[] = {{"2016 年", "9 月", {"201609", "", "bymonth"}},
               {"2016 年", "11 月", {"201611", "", "bymonth"}},
               {"2017 年", "12 月", {"201712", "", "bymonth"}},
               {"2016 年", "上半年", {"2016", "0", "byyear"}},
               {"2016 年", "下半年", {"2016", "1", "byyear"}}};
  for (const auto& c : cases) EXPECT_EQ(examinePeriod(c.year, c.month), c.sent) << c.year << c.month;
}

class ExamineScreenTest : public ::testing::Test {
 protected:
  // The date is set before a screen is opened, because the screen's first period comes from it:
  // May 2018 gives December 2017.
  void SetUp() override { today(2018, 5, 15); }
  void TearDown() override {
    // The window and screen go while the fixture's clock and peer still stand. The bar appearance
    // is static state, so it is put back to null to keep it from reaching the next test.
    window_.reset();
    screen_.reset();
    ui::NavigationBar::setAppearance(nullptr);
  }
  // Sets the wall clock to noon of the day. The monotonic time already passed is taken off the
  // base, so the date also holds when a test calls this after time has run, as the year list test
  // does in its loop.
  void today(int y, int m, int d) {
    const double noon = *platform::Calendar().dateFromComponents({.year = y, .month = m, .day = d, .hour = 12});
    clock_.clock().setWallBase(noon - clock_.clock().monotonicNow());
  }
  // The screen in the sub-app's container, its first pair answered.
  void open() {
    screen_ = std::make_shared<KTWExamineMainViewController>();
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(KTWRootNavigationController::create(screen_));
    window_->makeKeyAndVisible();
    waitIdle();
  }
  bool overlayShown() const { return ui::ProgressOverlay::forView(*screen_->view()) != nullptr; }
  // Until the overlay has gone (both answers in).
  void waitIdle() {
    // Virtual time runs for at most 60 before this fails, so an answer that stalls must end within
    // that limit.
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return !overlayShown(); }, 60));
    driver_.waitForAnimations(10);
  }
  std::vector<testpeer::PeerStaffApi::Request> sent(const std::string& path) const { return peer_.sent(path); }
  std::vector<testpeer::PeerStaffApi::Request> rankings() const {
    return sent("/ygzz/performanceAppAcion_queryPositionScore");
  }
  std::vector<testpeer::PeerStaffApi::Request> details() const {
    return sent("/ygzz/performanceAppAcion_positionScoreDetail");
  }
  // Button 0 holds the years, button 1 the months and half-years. The entry is found by its text
  // and chosen through didSelectRow, not by a tap on the row. ASSERT_TRUE and FAIL end only this
  // helper, so the calling test runs on with the failure recorded.
  void pick(int button, const std::string& entry) {
    ASSERT_TRUE(driver_.tap(screen_->periodButton(button)));
    driver_.settle();
    const auto& list = screen_->shownTimes();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].time == entry) {
        screen_->didSelectRow(screen_->timeTable(), ui::IndexPath{0, i});
        return;
      }
    }
    FAIL() << entry << " is not listed";
  }

  // Members are built in this order and destroyed in reverse: the home, clock, device profile and
  // text measurer stand before the peer and screen are made, and outlast them. api_ refers into
  // peer_, so it must stay declared after it.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  testing::StaffApiPeer peer_;
  testpeer::PeerStaffApi& api_ = peer_.api();
  std::shared_ptr<KTWExamineMainViewController> screen_;
  std::shared_ptr<ui::Window> window_;
  ui::UIDriver driver_;
};

TEST_F(ExamineScreenTest, TheFirstPairAsksLastDecemberAndThenTheRankingsPosition) {
  open();
  EXPECT_EQ(screen_->periodButton(0).currentTitle(), "2017 年");
  EXPECT_EQ(screen_->periodButton(1).currentTitle(), "12 月");
  ASSERT_EQ(rankings().size(), 1u);
  // The parameters are copied because rankings() returns a temporary vector; a reference into its
  // first element would dangle after this statement.
  const platform::Dictionary asked = rankings()[0].params;
  EXPECT_EQ(asked.stringForKey("time"), "201712");
  EXPECT_EQ(asked.stringForKey("halfyear"), "");
  EXPECT_EQ(asked.stringForKey("examinetype"), "bymonth");
  EXPECT_EQ(asked.stringForKey("scoretype"), "b");
  // The detail follows the ranking and names its position.
  ASSERT_EQ(details().size(), 1u);
  EXPECT_EQ(details()[0].params.stringForKey("positionid"), "p80");
  EXPECT_FALSE(overlayShown());
  EXPECT_FALSE(screen_->periodButton(0).isSelected());
  ASSERT_NE(screen_->graph(), nullptr);
  EXPECT_EQ(screen_->mainTable().numberOfRowsInSection(0), 3u);
}

TEST_F(ExamineScreenTest, APeriodNeedsBothPicksAndItsDetailFollowsItsOwnRanking) {
  open();
  pick(1, "上半年");
  driver_.settle();
  EXPECT_EQ(rankings().size(), 1u) << "one pick alone sends nothing";
  EXPECT_EQ(screen_->periodButton(1).currentTitle(), "上半年");
  EXPECT_TRUE(screen_->periodButton(1).isSelected());
  pick(0, "2016 年");
  waitIdle();
  ASSERT_EQ(rankings().size(), 2u);
  EXPECT_EQ(rankings()[1].params.stringForKey("time"), "2016");
  EXPECT_EQ(rankings()[1].params.stringForKey("halfyear"), "0");
  EXPECT_EQ(rankings()[1].params.stringForKey("examinetype"), "byyear");
  ASSERT_EQ(details().size(), 2u);
  // The first ranking named "p80"; "p81" shows that the second detail took its id from the new
  // ranking and not from the one before.
  EXPECT_EQ(details()[1].params.stringForKey("positionid"), "p81");
  EXPECT_EQ(screen_->details().front().red, "迟到1次");
  EXPECT_FALSE(screen_->periodButton(0).isSelected());
  EXPECT_FALSE(screen_->periodButton(1).isSelected());
  // The year button was tapped last, so the list still holds years. Only the picked "2016 年" keeps
  // its check mark; hideCheckMark is true for the others.
  const auto& years = screen_->shownTimes();
  for (const auto& entry : years) EXPECT_EQ(entry.hideCheckMark, entry.time != "2016 年") << entry.time;
}

TEST_F(ExamineScreenTest, AnEmptyRankingClearsTheLastPeriodAndAsksNoDetail) {
  open();
  ASSERT_NE(screen_->graph(), nullptr);
  pick(0, "2016 年");
  pick(1, "9 月");
  waitIdle();
  ASSERT_EQ(rankings().size(), 2u);
  EXPECT_EQ(rankings()[1].params.stringForKey("time"), "201609");
  // Still the single detail request from open(): without a ranking there is no position id to ask
  // with.
  EXPECT_EQ(details().size(), 1u);
  EXPECT_EQ(screen_->graph(), nullptr);
  EXPECT_TRUE(screen_->rankings().empty());
  EXPECT_EQ(screen_->mainTable().numberOfRowsInSection(0), 0u);
  // A ranking without scores: the tip, no graph, its header shown.
  pick(0, "2016 年");
  pick(1, "下半年");
  // waitIdle() is not used here because it also waits for animations, and the tip is looked up
  // before that wait.
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return !overlayShown(); }, 60));
  EXPECT_NE(driver_.findByText("暂无数据"), nullptr);
  driver_.waitForAnimations(10);
  EXPECT_EQ(screen_->graph(), nullptr);
  ASSERT_EQ(screen_->rankings().size(), 1u);
  EXPECT_EQ(details().back().params.stringForKey("positionid"), "p82");
}

TEST_F(ExamineScreenTest, FailedAnswersStillEndTheOverlayAndResetTheButtons) {
  open();
  // The rounds share one screen. open() filled the details and graph, so the empty results checked
  // below mean that a failed answer clears the last period instead of leaving it on show.
  for (auto mode : {testpeer::PeerStaffApi::Mode::ServerError, testpeer::PeerStaffApi::Mode::ErrorCode,
                    testpeer::PeerStaffApi::Mode::Stall}) {
    api_.setMode(mode);
    pick(0, "2015 年");
    pick(1, "3 月");
    waitIdle();
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(screen_->periodButton(0).isSelected());
    EXPECT_FALSE(screen_->periodButton(1).isSelected());
    EXPECT_TRUE(screen_->details().empty()) << "an errorcode reply is no record";
    EXPECT_EQ(screen_->graph(), nullptr);
  }
  // A code the server sends is told in the staff table's words.
  api_.setErrorCode("10015");
  api_.setMode(testpeer::PeerStaffApi::Mode::ErrorCode);
  pick(0, "2015 年");
  pick(1, "3 月");
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return driver_.findByText("服务器出错") != nullptr; }, 60));
  waitIdle();
}

TEST_F(ExamineScreenTest, TheYearListReachesBackTo2013WithAtLeastTwoYears) {
  // The list runs from last year down to 2013: 2015 gives 2014 and 2013, 2016 gives three years.
  // In 2014 only 2013 would be left, so the minimum of two applies.
  for (const auto& [y, n] : {std::pair{2015, 2u}, std::pair{2016, 3u}, std::pair{2014, 2u}}) {
    today(y, 3, 1);
    open();
    ASSERT_TRUE(driver_.tap(screen_->periodButton(0)));
    EXPECT_EQ(screen_->shownTimes().size(), n) << y;
    EXPECT_EQ(screen_->shownTimes().front().time, std::to_string(y - 1) + " 年");
  }
}

TEST_F(ExamineScreenTest, RowsOpenByTheirConstraintsAndTheRedLineNever) {
  open();
  auto& table = screen_->mainTable();
  // The cell is looked up at each call, since a cell held from before a row change need not be the
  // one on show afterwards; the cast gives null when there is no cell.
  auto row = [&](std::size_t r) { return dynamic_cast<KTWExamineMainTableViewCell*>(table.cellForRow({0, r})); };
  ASSERT_NE(row(0), nullptr);
  const double closed = table.rectForRow({0, 0}).height();
  EXPECT_EQ(row(0)->examineCellGrayView().frame().size, ui::Size(0, 0));
  EXPECT_TRUE(row(0)->examineCellTaskLabel().isHidden());
  screen_->didSelectRow(table, {0, 0});
  driver_.waitForAnimations();
  ASSERT_NE(row(0), nullptr);
  EXPECT_EQ(screen_->rowFlag(0), "1");
  // Opening the row takes the gray view from 0 by 0 to 305 by 35, and the table must take over the
  // added height: more than 30 over the closed row.
  EXPECT_EQ(row(0)->examineCellGrayView().frame().size, ui::Size(305, 35));
  EXPECT_FALSE(row(0)->examineCellTaskLabel().isHidden());
  EXPECT_EQ(row(0)->examineCellDescribeLabel().text(), "月销售额");
  EXPECT_EQ(row(0)->examineCellTaskLabel().text(), "任务 30万");
  EXPECT_EQ(row(0)->examineCellRealCompleteLabel().text(), "实际达成 28.6万");
  EXPECT_GT(table.rectForRow({0, 0}).height(), closed + 30);
  screen_->didSelectRow(table, {0, 0});
  driver_.waitForAnimations();
  EXPECT_EQ(screen_->rowFlag(0), "0");
  EXPECT_EQ(table.rectForRow({0, 0}).height(), closed);

  const double red = table.rectForRow({0, 2}).height();
  screen_->didSelectRow(table, {0, 2});
  driver_.waitForAnimations();
  EXPECT_EQ(table.rectForRow({0, 2}).height(), red);
  ASSERT_NE(row(2), nullptr);
  EXPECT_EQ(row(2)->examineCellScoreLabel().text(), "暂无");
  EXPECT_EQ(row(2)->examineCellWeightLabel().text(), "");
  EXPECT_TRUE(row(2)->examineCellfoldImage().isHidden());
  EXPECT_EQ(row(1)->examineCellScoreLabel().text(), "得分 27");
  EXPECT_EQ(row(1)->examineCellWeightLabel().text(), "权重 30%");
  EXPECT_EQ(row(1)->examineCellRankLabel().text(), "排名 2");
}

TEST(ExamineRedLineTest, AValueShowsAfterABlankAndNoWeightOrRank) {
  platform::ScopedManualClock clock;  // views belong to the main thread
  KTWExamineMainTableViewCell cell;
  KTWExamineDetailModel model;
  model.performance.weight = "70%";
  model.red = "迟到1次";
  // The same cell serves first as row 0 with a weight, then as row 2, as a reused cell does. The
  // second call must clear the weight text left by the first, not merely skip setting it.
  cell.setCellWithModel(model, 0);
  cell.setCellWithModel(model, 2);
  EXPECT_EQ(cell.examineCellScoreLabel().text(), " 迟到1次");
  EXPECT_EQ(cell.examineCellWeightLabel().text(), "");
  EXPECT_EQ(cell.examineCellRankLabel().text(), "");
}

// The part before the slash is the place: "3/25" has one coloured unit, "/25" none but still
// shows. Without a slash, as in "25" or an empty rank, the text is empty and the "名" label hidden,
// while the rank label itself is not marked hidden; a null model does hide it.
TEST(ExamineHeaderTest, TheRankShowsItsPlaceInYellowBoldBeforeName) {
  platform::ScopedManualClock clock;
  platform::ScopedDeviceProfile profile{platform::DeviceProfile::golden()};
  const struct {
    const char* rank;
    const char* shown;
    std::size_t coloured;  // UTF-16 units of the yellow place
    bool name;
  } cases[] = {{"3/25", "3/25", 1, true}, {"25", "", 0, false}, {"", "", 0, false}, {"/25", "/25", 0, true}};
  for (const auto& c : cases) {
    KTWExamineModel model;
    model.rank = c.rank;
    model.position = "门店店长";
    KTWExamineMainTableHeaderView header(ui::Rect(0, 0, 375, 172.5), &model);
    EXPECT_EQ(header.examineRankLabel().text(), c.shown) << c.rank;
    EXPECT_EQ(header.examineOtherLabel().isHidden(), !c.name) << c.rank;
    EXPECT_FALSE(header.examineRankLabel().isHidden());
    EXPECT_EQ(header.examinePositionLabel().text(), "门店店长");
    if (c.coloured == 0) continue;
    const auto& text = *header.examineRankLabel().attributedText();
    const auto place = text.attributesAt(0);
    EXPECT_EQ(place.foregroundColor, ui::Color::rgb255(0xec, 0xc0, 0x2b));
    ASSERT_TRUE(place.font.has_value());
    EXPECT_TRUE(place.font->isBold());
    // The unit right after the place, here the slash at index 1, carries no colour of its own, so
    // the yellow ends with the place.
    EXPECT_FALSE(text.attributesAt(c.coloured).foregroundColor.has_value());
  }
  KTWExamineMainTableHeaderView none(ui::Rect(0, 0, 375, 172.5), nullptr);
  EXPECT_TRUE(none.examineRankLabel().isHidden());
}

TEST(ExamineGraphTest, ScoresSortedAcrossTheWidthWithTheOwnScoreBubbled) {
  platform::ScopedManualClock clock;
  platform::ScopedDeviceProfile profile{platform::DeviceProfile::golden()};
  KTWExamineLineGraph graph(ui::Rect(0, 0, 375, 150), {"100", "60", "80"}, "80");
  ASSERT_EQ(graph.points().size(), 3u);
  // The scores are sorted to 60, 80, 100 and spread over 375 in two steps of 187.5. The height is
  // (100 - score) * 118.5 / 100 + 31.5: 80 gives 20 * 1.185 + 31.5 = 55.2, and 100 stands highest
  // at 31.5.
  const double xs[] = {0, 187.5, 375}, ys[] = {78.9, 55.2, 31.5};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(graph.points()[i].x, xs[i]);
    EXPECT_NEAR(graph.points()[i].y, ys[i], 1e-9);
  }
  ASSERT_EQ(graph.bubbles().size(), 1u);
  const ui::Rect bubble = graph.bubbles()[0]->frame();
  EXPECT_DOUBLE_EQ(bubble.center().x, 187.5);
  EXPECT_NEAR(bubble.maxY(), 55.2, 1e-9);
  auto* text = dynamic_cast<ui::Label*>(graph.bubbles()[0]->subviews().front().get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "80分");
  EXPECT_NE(graph.lineLayer().animationForKey(KTWExamineLineGraph::kStrokeAnimationKey), nullptr);

  // One score stands in the middle; 85.9 is drawn at 85 and bubbled only
  // for exactly 85.9.
  KTWExamineLineGraph one(ui::Rect(0, 0, 375, 150), {"85.9"}, "85");
  ASSERT_EQ(one.points().size(), 1u);
  EXPECT_DOUBLE_EQ(one.points()[0].x, 187.5);
  EXPECT_NEAR(one.points()[0].y, 15 * 118.5 / 100 + 31.5, 1e-9);
  EXPECT_TRUE(one.bubbles().empty());
  // The text rounds where the graph cuts: 85.9 is written as 86 but stands at the height of 85.
  EXPECT_EQ(examineBubbleText(85.9), "86分");
}

}  // namespace
}  // namespace business
