/*
 * Drives the calendar widget as a screen would and checks what it then shows. The fixture puts the
 * widget in a window, gives it one owner as both delegate and data source, and lets virtual time
 * settle so the shown grid and its two neighbours are filled. Tests then swipe, tap, press or call
 * the view, advance time by the animation's length, and ask for the selected grid again, as it may
 * be another object after a slide. Schedules written through the store's dao come back as badges
 * on the day tiles.
 */
#include "schedule/calendar/jb_unit_view.h"

#include <gtest/gtest.h>

#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "schedule/calendar/jb_sxrc_unit_tile_view.h"
#include "schedule/calendar/tests/calendar_test_support.h"
#include "store/tests/conv_test_support.h"

namespace schedule {
namespace {

namespace ui = platform::ui;
using testing::at;
using testing::days;
using testing::texts;

// 320 / 7 is about 45.71, so heights built from kTile are rarely whole and are compared with
// EXPECT_DOUBLE_EQ. Seven rows come to 320, five to about 228.57, before the bar's 18.
constexpr double kWidth = 320;
constexpr double kTile = kWidth / 7;
constexpr double kBar = 18;

// The month screen's side of the widget: square schedule tiles a seventh of
// the width and an 18-point weekday bar.
class MonthOwner : public JBUnitViewDelegate, public JBUnitViewDataSource {
 public:
  std::optional<double> heightOfUnitTileViewsInUnitView(JBUnitView&) override { return kTile; }
  std::optional<double> widthOfUnitTileViewsInUnitView(JBUnitView&) override { return kTile; }
  std::shared_ptr<JBUnitTileView> unitTileViewInUnitView(JBUnitView&) override {
    return std::make_shared<JBSXRCUnitTileView>(ui::Rect(0, 0, kTile, kTile));
  }
  std::shared_ptr<ui::View> weekdaysBarViewInUnitView(JBUnitView&) override {
    return std::make_shared<ui::View>(ui::Rect(0, 0, kWidth, kBar));
  }
  void unitViewSelectedDate(JBUnitView&, double date) override { selected.push_back(date); }
  std::vector<double> selected;
};

class UnitViewTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    window_->makeKeyAndVisible();
  }

  // The height of 400 is a start value: the view takes on the height of its grid, so August 2026
  // ends at 18 + 320 = 338. owner_ is passed twice, once for each interface it implements.
  std::shared_ptr<JBUnitView> show(double date) {
    auto view = JBUnitView::create(ui::Rect(0, 0, kWidth, 400), kJBUnitTypeMonth, date, 0, owner_, owner_);
    window_->addSubview(view);
    platform::VirtualTime::settle();
    return view;
  }

  static std::vector<JBCalendarDate> shown(const JBUnitGridView& grid) {
    std::vector<JBCalendarDate> out;
    for (int i = 0; i < grid.monthTilesCount(); ++i) out.push_back(grid.monthTileViews()[static_cast<std::size_t>(i)]->date());
    return out;
  }

  // id tells the rows apart when setHadReadedByHelperID() marks one as read. day is a yyyymmdd
  // string such as "20260810" and decides which tile gets the badge. An isRead other than 0 counts
  // as unread, as the badge numbers below show.
  void addSchedule(const std::string& id, const std::string& day, int isRead) {
    dao().addHelperSchedule({platform::Dictionary{{"helper_id", id},
                                                  {"group_id", "g" + id},
                                                  {"helper_title", "t"},
                                                  {"helper_detail", ""},
                                                  {"helper_create_emp_id", 1001},
                                                  {"create_time", "1"},
                                                  {"start_time", "1"},
                                                  {"end_time", "2"},
                                                  {"start_date", day},
                                                  {"warnning_type", 0},
                                                  {"warnning_str", ""},
                                                  {"is_read", isRead}}});
  }

  // Gives null when no view has the tag and also when the tagged view is not a button, so null is
  // how a day without a badge is recognised.
  static ui::Button* badgeOf(JBUnitTileView& tile) {
    return dynamic_cast<ui::Button*>(tile.dayLabel().viewWithTag(JBSXRCUnitTileView::kBadgeTag));
  }

  // Declared before the window, so the measurer is in place when views are built and, since
  // members are destroyed in reverse order, is still there while the window goes away.
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, kWidth, 568));
  std::shared_ptr<MonthOwner> owner_ = std::make_shared<MonthOwner>();
  ui::UIDriver driver_;
};

TEST_F(UnitViewTest, AugustFillsFortyTwoTilesAndTheGridIsSevenRowsHigh) {
  auto view = show(at(2026, 8, 10));
  const JBUnitGridView& grid = *view->selectedUnitGridView();
  // 1 August 2026 is a Saturday, so six July days come before it: 6 + 31 = 37 cells, filled up to
  // 42 by five September days.
  std::vector<JBCalendarDate> expected = days(2026, 7, 26, 31);
  for (const auto& d : days(2026, 8, 1, 31)) expected.push_back(d);
  for (const auto& d : days(2026, 9, 1, 5)) expected.push_back(d);
  EXPECT_EQ(texts(shown(grid)), texts(expected));
  // Six rows of tiles are used, yet the height is that of seven. It agrees with
  // numberOfWeeksInMonth(), which gives one more than the rows a month covers.
  EXPECT_DOUBLE_EQ(grid.frame().size.height, kBar + 7 * kTile);
  EXPECT_DOUBLE_EQ(view->frame().size.height, kBar + 7 * kTile);
  EXPECT_EQ(grid.tileViewsInSelectedUnit().size(), 31u);
  EXPECT_TRUE(grid.monthTileViews()[0]->previousUnit());
  EXPECT_TRUE(grid.monthTileViews()[41]->nextUnit());
  ASSERT_TRUE(grid.selectedUnitTileView());
  EXPECT_EQ(grid.selectedUnitTileView()->date().description(), "year:2026, month:8, day:10");
  EXPECT_EQ(grid.monthTileViews()[0]->frame(), ui::Rect(0, kBar, kTile, kTile));
  // The neighbours are filled off screen.
  EXPECT_EQ(view->previousUnitGridView()->selectedDate()->description(), "year:2026, month:7, day:10");
  EXPECT_EQ(view->followingUnitGridView()->selectedDate()->description(), "year:2026, month:9, day:10");
  // July has 3 + 31 = 34 cells, which five rows would hold. The extra row brings it to 42 tiles.
  EXPECT_EQ(view->previousUnitGridView()->monthTilesCount(), 42);
}

TEST_F(UnitViewTest, FebruaryFillsFiveRows) {
  auto view = show(at(2026, 2, 3));
  const JBUnitGridView& grid = *view->selectedUnitGridView();
  // February 2026 has 28 days from a Sunday, exactly four rows. The added fifth row is all March,
  // and here tiles and height agree.
  EXPECT_EQ(grid.monthTilesCount(), 35);
  std::vector<JBCalendarDate> expected = days(2026, 2, 1, 28);
  for (const auto& d : days(2026, 3, 1, 7)) expected.push_back(d);
  EXPECT_EQ(texts(shown(grid)), texts(expected));
  EXPECT_DOUBLE_EQ(grid.frame().size.height, kBar + 5 * kTile);
}

TEST_F(UnitViewTest, WeekendsAreRedAlsoOnOtherMonthsTiles) {
  auto view = show(at(2026, 8, 10));
  // The index modulo 7 is the column: 0 is Sunday, 6 is Saturday. Tiles 0 and 41 belong to other
  // months and are red all the same, so the weekend colour wins over the grey that tiles 1 and 40
  // have.
  const auto& tiles = view->selectedUnitGridView()->monthTileViews();
  EXPECT_EQ(tiles[0]->dayLabel().textColor(), ui::Color::redColor());    // Sun 26 Jul
  EXPECT_EQ(tiles[1]->dayLabel().textColor(), ui::Color::grayColor());   // Mon 27 Jul
  EXPECT_EQ(tiles[6]->dayLabel().textColor(), ui::Color::redColor());    // Sat 1 Aug
  EXPECT_EQ(tiles[8]->dayLabel().textColor(), ui::Color::blackColor());  // Mon 3 Aug
  EXPECT_EQ(tiles[41]->dayLabel().textColor(), ui::Color::redColor());   // Sat 5 Sep
  EXPECT_EQ(tiles[40]->dayLabel().textColor(), ui::Color::grayColor());  // Fri 4 Sep
  EXPECT_EQ(ui::UIDriver::textOf(tiles[8]->dayLabel()), "3");
}

TEST_F(UnitViewTest, ALeftSwipeOnMarchThirtyFirstShowsAprilThirtieth) {
  auto view = show(at(2026, 3, 31));
  platform::NotificationRecorder recorder;
  ASSERT_TRUE(driver_.swipe(*view->calendarView(), ui::kSwipeLeft));
  // Time has not been advanced yet, so the notice goes out without waiting for the slide to end,
  // with the new date already in it.
  ASSERT_EQ(recorder.count(kYearMonthNotice), 1u);
  EXPECT_EQ(recorder.named(kYearMonthNotice)[0].object.date()->seconds, at(2026, 4, 30));
  platform::VirtualTime::advance(kJBUnitAnimationDuration);
  const JBUnitGridView& grid = *view->selectedUnitGridView();
  EXPECT_EQ(view->selectedDate(), at(2026, 4, 30));
  EXPECT_EQ(grid.selectedDate()->description(), "year:2026, month:4, day:30");
  EXPECT_EQ(grid.frame().origin.x, 0);
  EXPECT_EQ(grid.selectedUnitTileView()->date().description(), "year:2026, month:4, day:30");
  // The step from the clamped 30 April gives 30 May, so the original 31 is not remembered. The
  // previous grid, though, still has 31 March, the day selected before the swipe; a step back from
  // 30 April would have given the 30th.
  EXPECT_EQ(view->followingUnitGridView()->selectedDate()->description(), "year:2026, month:5, day:30");
  EXPECT_EQ(view->followingUnitGridView()->frame().origin.x, kWidth);
  EXPECT_EQ(view->previousUnitGridView()->selectedDate()->description(), "year:2026, month:3, day:31");
  EXPECT_DOUBLE_EQ(view->frame().size.height, kBar + 6 * kTile);  // April: 6 rows + 1
  EXPECT_EQ(owner_->selected.back(), at(2026, 4, 30));
}

TEST_F(UnitViewTest, TappingAGreyDayShowsItsMonthAndARightSwipeTheMonthBefore) {
  auto view = show(at(2026, 8, 10));
  platform::NotificationRecorder recorder;
  auto& july28 = *view->selectedUnitGridView()->monthTileViews()[2];
  ASSERT_EQ(july28.date().description(), "year:2026, month:7, day:28");
  ASSERT_TRUE(driver_.tap(july28));
  platform::VirtualTime::settle();
  ASSERT_EQ(recorder.count(kDayActionNotice), 1u);
  EXPECT_EQ(recorder.named(kDayActionNotice)[0].object.date()->seconds, at(2026, 7, 28));
  const JBUnitGridView& grid = *view->selectedUnitGridView();
  // 1 July 2026 is a Wednesday, so three June days come first: tile 0 is 28 June and tile 3 is 1
  // July.
  EXPECT_EQ(texts({grid.monthTileViews()[0]->date(), grid.monthTileViews()[3]->date()}),
            (std::vector<std::string>{"2026-6-28", "2026-7-1"}));
  EXPECT_EQ(grid.selectedUnitTileView()->date().description(), "year:2026, month:7, day:28");
  ASSERT_TRUE(driver_.swipe(*view->calendarView(), ui::kSwipeRight));
  platform::VirtualTime::advance(kJBUnitAnimationDuration);
  // 28 June is a month before the tapped 28 July, so the tap moved the selected day as well as the
  // month.
  EXPECT_EQ(view->selectedUnitGridView()->selectedDate()->description(), "year:2026, month:6, day:28");
  EXPECT_EQ(recorder.named(kYearMonthNotice).back().object.date()->seconds, at(2026, 6, 28));
}

TEST_F(UnitViewTest, SelectDateFromOutsideMovesToThatMonthAndYear) {
  auto view = show(at(2025, 8, 10));
  view->selectDate(at(2026, 1, 1, 9));
  platform::VirtualTime::advance(kJBUnitAnimationDuration);
  const JBUnitGridView& grid = *view->selectedUnitGridView();
  EXPECT_EQ(grid.selectedUnitTileView()->date().description(), "year:2026, month:1, day:1");
  EXPECT_DOUBLE_EQ(view->frame().size.height, kBar + 6 * kTile);
}

TEST_F(UnitViewTest, DaysShowTheirScheduleCountBadges) {
  // The rows go in before show(), whose fill reads the counts. Both days end up with "2", for
  // different reasons: the 10th has two unread rows out of three, while the 11th has none unread
  // and shows its total. The badge image tells the two apart.
  addSchedule("a", "20260810", 1);
  addSchedule("b", "20260810", 2);
  addSchedule("c", "20260810", 0);
  addSchedule("d", "20260811", 0);
  addSchedule("e", "20260811", 0);
  auto view = show(at(2026, 8, 10));
  auto& grid = *view->selectedUnitGridView();
  ui::Button* two = badgeOf(*grid.unitTileViewByCalendarDate(JBCalendarDate{2026, 8, 10}));
  ASSERT_TRUE(two);
  EXPECT_EQ(ui::UIDriver::textOf(*two), "2");
  EXPECT_EQ(two->backgroundImageForState(ui::kControlStateNormal).name(), "app_new_push");
  EXPECT_EQ(two->frame(), ui::Rect(30, 30, 16, 16));
  EXPECT_FALSE(two->isUserInteractionEnabled());
  ui::Button* read = badgeOf(*grid.unitTileViewByCalendarDate(JBCalendarDate{2026, 8, 11}));
  ASSERT_TRUE(read);
  EXPECT_EQ(ui::UIDriver::textOf(*read), "2");
  EXPECT_EQ(read->backgroundImageForState(ui::kControlStateNormal).name(), "News_notes_gray");
  EXPECT_FALSE(badgeOf(*grid.unitTileViewByCalendarDate(JBCalendarDate{2026, 8, 12})));
  // The selected day's ring.
  EXPECT_FALSE(grid.unitTileViewByCalendarDate(JBCalendarDate{2026, 8, 10})->selectedMarkImage().image().isNull());
  EXPECT_TRUE(grid.unitTileViewByCalendarDate(JBCalendarDate{2026, 8, 11})->selectedMarkImage().image().isNull());

  // Reloading follows the store: the day's schedules read.
  dao().setHadReadedByHelperID("a");
  dao().setHadReadedByHelperID("b");
  // With a and b read, nothing on the 10th is unread, so the badge changes from 2 unread to the
  // total of 3 on grey. grid is used again below, which relies on the reload refilling the shown
  // grid in place.
  view->reloadEvents();
  ui::Button* allRead = badgeOf(*grid.unitTileViewByCalendarDate(JBCalendarDate{2026, 8, 10}));
  ASSERT_TRUE(allRead);
  EXPECT_EQ(ui::UIDriver::textOf(*allRead), "3");
  EXPECT_EQ(allRead->backgroundImageForState(ui::kControlStateNormal).name(), "News_notes_gray");
  // One subview means that the reload replaced the old badge and did not stack a second one on the
  // label.
  EXPECT_EQ(grid.unitTileViewByCalendarDate(JBCalendarDate{2026, 8, 10})->dayLabel().subviews().size(), 1u);
}

// Tiles that count the day-count reads made through them.
class CountingTile : public JBSXRCUnitTileView {
 public:
  CountingTile(const ui::Rect& frame, std::shared_ptr<int> loads) : JBSXRCUnitTileView(frame), loads_(std::move(loads)) {}
  // The method is const, yet the count can change: the pointer is const here, not the int it
  // points to. Tiles of one owner share that int, so it adds up reads over all its grids.
  std::shared_ptr<const JBTileBatch> loadBatch(const JBCalendarDate& first, const JBCalendarDate& last) const override {
    ++*loads_;
    return JBSXRCUnitTileView::loadBatch(first, last);
  }

 private:
  std::shared_ptr<int> loads_;
};

class CountingOwner : public MonthOwner {
 public:
  std::shared_ptr<JBUnitTileView> unitTileViewInUnitView(JBUnitView&) override {
    return std::make_shared<CountingTile>(ui::Rect(0, 0, kTile, kTile), loads);
  }
  std::shared_ptr<int> loads = std::make_shared<int>(0);
};

TEST_F(UnitViewTest, AFillReadsTheDayCountsOnceForTheWholeGrid) {
  addSchedule("a", "20260810", 1);
  auto owner = std::make_shared<CountingOwner>();
  auto view = JBUnitView::create(ui::Rect(0, 0, kWidth, 400), kJBUnitTypeMonth, at(2026, 8, 10), 0, owner, owner);
  window_->addSubview(view);
  platform::VirtualTime::settle();
  ASSERT_EQ(view->selectedUnitGridView()->monthTilesCount(), 42);
  EXPECT_TRUE(badgeOf(*view->selectedUnitGridView()->unitTileViewByCalendarDate(JBCalendarDate{2026, 8, 10})));
  EXPECT_EQ(*owner->loads, 3);  // the shown month and its two neighbours, one read each
  view->reloadEvents();
  // The reload reads once for the shown grid and not for the neighbours: 3 + 1 = 4, not 6.
  EXPECT_EQ(*owner->loads, 4);
}

TEST_F(UnitViewTest, AWeekShowsSevenTilesAndSlidesByAWeek) {
  auto view = JBUnitView::create(ui::Rect(0, 0, kWidth, 100), kJBUnitTypeWeek, at(2026, 4, 2), 0, owner_, owner_);
  window_->addSubview(view);
  platform::VirtualTime::settle();
  const JBUnitGridView& grid = *view->selectedUnitGridView();
  EXPECT_EQ(grid.weekTilesCount(), 7);
  EXPECT_EQ(texts({grid.weekTileViews()[0]->date(), grid.weekTileViews()[6]->date()}),
            (std::vector<std::string>{"2026-3-29", "2026-4-4"}));
  // Tile 2 is 31 March. In a week view too, this mark goes by the month, so days of one shown week
  // can differ in it.
  EXPECT_TRUE(grid.weekTileViews()[2]->previousUnit());
  EXPECT_DOUBLE_EQ(grid.frame().size.height, kBar + kTile);
  platform::NotificationRecorder recorder;
  ASSERT_TRUE(driver_.swipe(*view->calendarView(), ui::kSwipeLeft));
  ASSERT_EQ(recorder.count(kWeekYearMonthNotice), 1u);
  EXPECT_EQ(recorder.named(kWeekYearMonthNotice)[0].object.date()->seconds, at(2026, 4, 9));
  platform::VirtualTime::advance(kJBUnitAnimationDuration);
  EXPECT_EQ(view->selectedUnitGridView()->selectedUnitTileView()->date().description(), "year:2026, month:4, day:9");
}

TEST_F(UnitViewTest, ALongPressMarksADayWhileTheSelectedOneStaysMarked) {
  auto view = show(at(2026, 8, 10));
  auto& grid = *view->selectedUnitGridView();
  auto pressed = grid.unitTileViewByCalendarDate(JBCalendarDate{2026, 8, 12});
  ASSERT_TRUE(driver_.longPress(*pressed));
  // selected() tells that a tile is marked, which is not the same as being the grid's chosen day.
  // Code that needs the chosen day has to ask selectedUnitTileView().
  EXPECT_TRUE(pressed->selected());
  EXPECT_TRUE(grid.selectedUnitTileView()->selected());
  EXPECT_EQ(grid.selectedUnitTileView()->date().description(), "year:2026, month:8, day:10");
}

}  // namespace
}  // namespace schedule
