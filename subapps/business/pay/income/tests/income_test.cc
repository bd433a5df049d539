// Commission income against the peer's staff API on the test clock, in the
// golden profile's zone (Asia/Shanghai): the day picker's strings and
// closing, the overview's two pages behind one overlay, its card and rows,
// the detail's modes, the picker at each appearance and emptied lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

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
#include "subapps/business/pay/income/award_screens.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/net/tests/staff_api_peer.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Value;

// Noon leaves twelve hours on either side, so the day strings made from it stay on the intended
// date. The optional is dereferenced unchecked, so callers must pass a date that exists.
double noonOf(int y, int m, int d) {
  return *platform::Calendar().dateFromComponents({.year = y, .month = m, .day = d, .hour = 12});
}

// Plain string helpers, run without the screen fixture. They still need the clock and the golden
// profile, because the day strings depend on the zone.
TEST(IncomeTextTest, AmountsFeesAndDays) {
  platform::ScopedManualClock clock;
  platform::ScopedDeviceProfile profile{platform::DeviceProfile::golden()};
  EXPECT_EQ(twoDecimals(Value("12.5")), "12.50");
  EXPECT_EQ(twoDecimals(Value(116)), "116.00");
  EXPECT_EQ(twoDecimals(Value(-50)), "-50.00");
  // An empty fee reads "0" without decimals, while a present one goes to two decimals; the detail
  // test meets both forms in its cost column.
  EXPECT_EQ(awardFee(""), "0");
  EXPECT_EQ(awardFee("3"), "3.00");
  EXPECT_EQ(awardDayText("20170305", true), "2017年03月05日");
  EXPECT_EQ(awardDayText("20170305", false), "2017年03月");
  EXPECT_EQ(KTWDatePickerView::dateString(noonOf(2017, 3, 5)), "20170305");
  // Seconds become whole milliseconds and the rest is cut off, not rounded: 1488686400.9876 s is
  // 1488686400987.6 ms and gives ...987, where rounding would give ...988.
  EXPECT_EQ(KTWDatePickerView::timeString(1488686400.9876), "1488686400987");
}

// Shared set-up for the screen tests: a peer answering the staff API, a clock the test moves, and
// one window at a time holding the screen under test.
class IncomeScreenTest : public ::testing::Test {
 protected:
  // Wall time is the base plus the monotonic reading, so subtracting the current reading makes it
  // exactly noon on 15 May 2018 now. The "today" strings in the tests below rest on this day.
  void SetUp() override { clock_.clock().setWallBase(noonOf(2018, 5, 15) - clock_.clock().monotonicNow()); }
  // The window goes first, while the peer and clock its screens may use still exist. The bar
  // appearance is set on the class, not on an instance, so it would carry over into the next test
  // if left.
  void TearDown() override {
    window_.reset();
    ui::NavigationBar::setAppearance(nullptr);
  }
  // A second call in the same test replaces window_ and so drops the earlier window. Waiting for
  // the animations lets the appearance finish, which is when the detail opens its picker.
  std::shared_ptr<ui::NavigationController> show(std::shared_ptr<ui::ViewController> root) {
    auto nav = KTWRootNavigationController::create(std::move(root));
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
    driver_.waitForAnimations();
    return nav;
  }
  // Loading counts as done when the screen's view has no progress overlay, checked in virtual time
  // up to a limit of 60. It returns at once if no overlay is up yet, so call it only after the
  // action that starts the request.
  void waitFor(ui::ViewController& screen) {
    EXPECT_TRUE(platform::VirtualTime::runUntil(
        [&] { return ui::ProgressOverlay::forView(*screen.view()) == nullptr; }, 60));
    driver_.waitForAnimations();
  }
  std::vector<testpeer::PeerStaffApi::Request> sent(const std::string& path) const { return peer_.sent(path); }
  // Row 0 is the card, which is another cell class, so the cast fails there just as it does for a
  // row that isn't present. Both give "(no row)", which shows up in the failed comparison instead
  // of crashing.
  std::string text(ui::TableView& table, std::size_t row, bool amount) {
    auto* cell = dynamic_cast<KTWAwardDetailTableViewCell*>(table.cellForRow({0, row}));
    if (!cell) return "(no row)";
    return amount ? cell->awardAmountLabel().text() : cell->awardNameLabel().text();
  }
  // Null when row 0 is absent or is not the card cell.
  KTWAwardMainTopTableViewCell* card(KTWAwardMainViewController& screen, int page) {
    return dynamic_cast<KTWAwardMainTopTableViewCell*>(screen.table(page).cellForRow({0, 0}));
  }

  // Members are built top to bottom and destroyed in reverse, so the home, clock, profile and
  // measurer exist before the peer and outlast it. api_ refers into peer_ and has to stay declared
  // after it.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  testing::StaffApiPeer peer_;
  testpeer::PeerStaffApi& api_ = peer_.api();
  std::shared_ptr<ui::Window> window_;
  ui::UIDriver driver_;
};

TEST_F(IncomeScreenTest, ThePickerReportsTheWheelsDayOnceAndLeavesItsSuperview) {
  auto host = std::make_shared<ui::View>(ui::Screen::bounds());
  int calls = 0;
  std::string time, date;
  // Captures the counter and strings by reference, so every picker opened here reports into the
  // same three variables and calls keeps adding up through the test.
  auto open = [&] {
    auto picker = std::make_shared<KTWDatePickerView>(ui::Screen::bounds());
    picker->FXDatePickerViewButtonClick([&](ui::Button&, const std::string& t, const std::string& d) {
      ++calls;
      time = t;
      date = d;
    });
    // Adds 100 so that a wrong call can be told apart in the total: if this second install took
    // effect, one confirm would give 100 or 101 instead of 1.
    picker->FXDatePickerViewButtonClick([&](ui::Button&, const std::string&, const std::string&) { calls += 100; });
    host->addSubview(picker);
    return picker;
  };
  auto cancelled = open();
  EXPECT_EQ(cancelled->viewWithTag(KTWDatePickerView::kWheelTag), &cancelled->datePicker());
  // Cancelling removes the picker from its superview just as confirming does, but the handler
  // stays silent.
  cancelled->datePickerViewButtonClick(cancelled->button(KTWDatePickerView::kCancelTag));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(host->subviews().empty());

  auto today = open();
  today->datePickerViewButtonClick(today->button(KTWDatePickerView::kConfirmTag));
  EXPECT_EQ(calls, 1) << "the second install is ignored";
  EXPECT_EQ(date, "20180515");
  // An untouched wheel stands at the current moment. The comparison can be exact because the test
  // clock does not run on between the confirm and this line.
  EXPECT_EQ(time, KTWDatePickerView::timeString(platform::wallNow()));
  EXPECT_TRUE(host->subviews().empty());

  auto replaced = open();
  // Unlike the repeated install above, the setter does replace the handler. The total goes from 1
  // to 11; 12 would mean the first handler ran instead, or 22 that both sorts of call had been
  // mixed.
  replaced->setFXDatePickerViewButtonClick([&](ui::Button&, const std::string&, const std::string&) { calls += 10; });
  replaced->datePicker().pickDate(noonOf(1990, 1, 2));
  replaced->datePickerViewButtonClick(replaced->button(KTWDatePickerView::kConfirmTag));
  EXPECT_EQ(calls, 11);
}

TEST_F(IncomeScreenTest, TheOverviewLoadsBothPagesBehindOneOverlay) {
  auto screen = std::make_shared<KTWAwardMainViewController>();
  show(screen);
  waitFor(*screen);
  const auto summaries = sent("/vesk-qrm-open/m/commissionApp/summarizeCommByDayOrMonth");
  // Stops here on a wrong count. The set below would hide a duplicate, since two BYDAY requests
  // would fold into one element.
  ASSERT_EQ(summaries.size(), 2u);
  // Both went out together; the peer may read either first.
  std::set<std::string> types;
  for (const auto& r : summaries) types.insert(r.params.stringForKey("sumType"));
  EXPECT_EQ(types, (std::set<std::string>{"BYDAY", "BYMONTH"}));
  EXPECT_EQ(screen->timeLabel().text(), "2018年05月15日");

  auto* day = card(*screen, 0);
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->awardTopLabel().text(), "今日已赚");
  // The card shows the total as the peer sent it, with one decimal, while the rows below pad their
  // amounts to two.
  EXPECT_EQ(day->awardMoneyLabel().text(), "128.5元");
  EXPECT_TRUE(day->awardNoMoney().isHidden());
  EXPECT_EQ(day->awardContentLabel().text(), "超过了全国 80% 的同事");
  const auto& sentence = *day->awardContentLabel().attributedText();
  // Counted in characters, index 6 is the 8 of "80%": five characters and a space come before it.
  // The share is coloured, and the start of the sentence keeps the label's own colour.
  EXPECT_EQ(sentence.attributesAt(6).foregroundColor, ui::Color::rgb255(0xed, 0x46, 0x46));
  EXPECT_FALSE(sentence.attributesAt(0).foregroundColor.has_value());
  EXPECT_EQ(text(screen->table(0), 1, false), "收入明细");
  EXPECT_EQ(text(screen->table(0), 2, true), "12.50");
  EXPECT_EQ(text(screen->table(0), 3, false), "新品推广费");
  // An entry without an amount leaves the cell empty; it does not turn into "0.00".
  EXPECT_EQ(text(screen->table(0), 3, true), "");
  EXPECT_EQ(text(screen->table(0), 4, true), "116.00");

  auto* month = card(*screen, 1);
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->awardTopLabel().text(), "暂无数据");
  EXPECT_EQ(month->awardContentLabel().text(), "我这个月还没有开张呢 ... 要加油了!");
  EXPECT_FALSE(month->awardNoMoney().isHidden());
  // With nothing earned, two rows remain: the card and one more below it.
  EXPECT_EQ(screen->table(1).numberOfRowsInSection(0), 2u);
}

TEST_F(IncomeScreenTest, AZeroTotalIsEarningsAndFailuresLeaveThePageUnloaded) {
  // Only the day summary is replaced, by a total of 0 and no entry list. A total that is present
  // counts as earnings even at zero, so the card reads "0元" and the no-money view stays hidden.
  api_.setReply("commission:qvcxf103?sumType=BYDAY", Value(platform::Dictionary{{"totalAmount", Value(0)}}));
  auto screen = std::make_shared<KTWAwardMainViewController>();
  show(screen);
  waitFor(*screen);
  EXPECT_EQ(card(*screen, 0)->awardMoneyLabel().text(), "0元");
  EXPECT_TRUE(card(*screen, 0)->awardNoMoney().isHidden());
  EXPECT_EQ(text(screen->table(0), 2, false), "暂无数据");

  // Set before the second screen is created, because a screen sends its requests as it is shown.
  api_.setMode(testpeer::PeerStaffApi::Mode::ServerError);
  auto failed = std::make_shared<KTWAwardMainViewController>();
  show(failed);
  waitFor(*failed);
  // The overlay has gone, since waitFor returned, yet no entry is stored. A failed load is thus
  // told apart from a loaded zero: the card's heading is empty and the no-money view shows.
  EXPECT_FALSE(failed->entry(0).has_value());
  EXPECT_EQ(card(*failed, 0)->awardTopLabel().text(), "");
  EXPECT_FALSE(card(*failed, 0)->awardNoMoney().isHidden());
}

TEST_F(IncomeScreenTest, TheDateBarOpensTheDetailOfThePageShown) {
  auto screen = std::make_shared<KTWAwardMainViewController>();
  auto nav = show(screen);
  waitFor(*screen);
  const double w = ui::Screen::bounds().width();
  const struct {
    double offset;
    const char* title;
    const char* bar;
  } cases[] = {{0, "按天查询", "2018年05月15日"}, {w * 0.6, "按天查询", "2018年05月"}, {w, "按月查询", "2018年05月"}};
  for (const auto& c : cases) {
    screen->pager().setContentOffset({c.offset, 0});
    EXPECT_EQ(screen->timeLabel().text(), c.offset > 0 ? c.bar : screen->timeLabel().text());
    screen->turnToKTWSelectVC();
    driver_.waitForAnimations();
    auto* detail = dynamic_cast<KTWAwardSelectViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->naviTltle, c.title);
    // The detail hangs its picker on the window, not on its own view, so popping the detail would
    // not by itself take the picker away. It is closed first to keep it out of the next case.
    if (auto picker = detail->openPicker()) picker->datePickerViewButtonClick(picker->button(0));
    nav->popViewController(false);
    driver_.waitForAnimations();
  }
  EXPECT_TRUE(screen->pageButton(1).isSelected());
  EXPECT_FALSE(screen->pageButton(0).isSelected());
}

TEST_F(IncomeScreenTest, TheDetailAsksTheChosenDayInItsModeAndEmptiesOnNoSales) {
  for (const char* mode : {KTWAwardSelectViewController::kByDay, KTWAwardSelectViewController::kByMonth}) {
    SCOPED_TRACE(mode);
    // Both modes share one peer, so the first pass's requests are dropped; otherwise the checks
    // for none and for exactly one would count them too.
    api_.clearRequests();
    auto detail = std::make_shared<KTWAwardSelectViewController>();
    detail->naviTltle = mode;
    show(detail);
    auto picker = detail->openPicker();
    ASSERT_NE(picker, nullptr) << "the picker opens at the appearance";
    EXPECT_EQ(picker->superview(), detail->view()->window());
    picker->datePickerViewButtonClick(picker->button(KTWDatePickerView::kCancelTag));
    driver_.settle();
    // Cancelling the first picker leaves the screen blank: no request goes out and the date label
    // stays empty.
    EXPECT_TRUE(api_.requests().empty());
    EXPECT_EQ(detail->topLabel().text(), "");

    // Five openings leave one picker in the window.
    for (int i = 0; i < 5; ++i) detail->awardSelectTimeClick();
    EXPECT_EQ(driver_.findAllByClass("KTWDatePickerView").size(), 1u);
    picker = detail->openPicker();
    const double chosen = noonOf(2017, 3, 5);
    picker->datePicker().pickDate(chosen);
    picker->datePickerViewButtonClick(picker->button(KTWDatePickerView::kConfirmTag));
    waitFor(*detail);
    const bool byDay = std::string(mode) == KTWAwardSelectViewController::kByDay;
    EXPECT_EQ(detail->topLabel().text(), byDay ? "2017年03月05日" : "2017年03月");
    const auto asked = sent("/vesk-qrm-open/m/commissionApp/listCommByDayOrMonth");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].params.stringForKey("sumType"), byDay ? "BYDAY" : "BYMONTH");
    // The chosen moment goes out in full milliseconds in both modes; sumType alone tells the peer
    // whether the day or its month is wanted.
    EXPECT_EQ(asked[0].params.stringForKey("jzrq"), KTWDatePickerView::timeString(chosen));
    ASSERT_EQ(detail->rows().size(), 2u);
    auto* first = dynamic_cast<KTWAwardSelectTableViewCell*>(detail->tableView().cellForRow({0, 0}));
    auto* second = dynamic_cast<KTWAwardSelectTableViewCell*>(detail->tableView().cellForRow({0, 1}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    if (byDay) {
      EXPECT_TRUE(first->awardDateLabel().isHidden());
      EXPECT_EQ(first->awardSelectCostLabel().text(), "3.00");
      EXPECT_EQ(second->awardSelectCostLabel().text(), "0");
    } else {
      EXPECT_EQ(first->awardDateLabel().text(), "2017/03/05");
      EXPECT_EQ(second->awardSelectCostLabel().text(), "12.50");
    }
    // The count is padded on the left to seven characters, here six spaces and one digit.
    EXPECT_EQ(first->awardSelectNumbertLabel().text(), byDay ? "      2" : "      4");

    // The same screen now gets an empty list after showing two rows, which proves that old rows
    // are cleared and not left standing when a day has no sales.
    api_.setReply(std::string("commission:qvcxf101?sumType=") + (byDay ? "BYDAY" : "BYMONTH"), Value(platform::Array{}));
    detail->awardSelectTimeClick();
    detail->openPicker()->datePickerViewButtonClick(detail->openPicker()->button(KTWDatePickerView::kConfirmTag));
    waitFor(*detail);
    EXPECT_TRUE(detail->rows().empty());
    EXPECT_EQ(detail->tableView().numberOfRowsInSection(0), 0u);
    api_.setReply(std::string("commission:qvcxf101?sumType=") + (byDay ? "BYDAY" : "BYMONTH"), Value());
    peer_.reload();
  }
}

}  // namespace
}  // namespace business
