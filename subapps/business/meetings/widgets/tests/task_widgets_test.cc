// The meeting-task widgets: the block buttons and the label factories, and
// the month calendar's grid, selection, month changes and day stamps (on
// the test clock, 1 January 2026 in Shanghai unless a test moves the zone).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/widgets/calendar_view.h"
#include "subapps/business/meetings/widgets/task_factories.h"

namespace meetings {
namespace {

namespace ui = platform::ui;

// The environment variable, read at run time, wins over the path compiled in, so a built test can
// run against a source tree elsewhere.
std::string sourceRoot() {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return source ? source : UVARLO_TEST_SOURCE_ROOT;
}

class TaskWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bundle root is shared by the whole process, so it is saved here and put back in
    // TearDown; otherwise later tests would look for their files in this one's folder.
    previousBundle_ = platform::AppHome::bundleRoot();
    platform::AppHome::setBundleRoot(sourceRoot() + "/resources");
    window_->makeKeyAndVisible();
  }
  void TearDown() override { platform::AppHome::setBundleRoot(previousBundle_); }

  // Starts at the clock's month and steps as a user would. Counting months as year * 12 + month
  // makes neighbours differ by one even across New Year: December 2024 is 24300 and January 2025
  // is 24301. From January 2026 (24313) to July 2024 (24295) takes 18 left switches and no right
  // ones.
  std::shared_ptr<CalendarView> calendarOn(int year, int month) {
    auto calendar = CalendarView::create(ui::Screen::bounds());
    window_->addSubview(calendar);
    while (calendar->year() * 12 + calendar->month() > year * 12 + month) calendar->leftSwitch();
    while (calendar->year() * 12 + calendar->month() < year * 12 + month) calendar->rightSwitch();
    return calendar;
  }
  // Empty entries come before the 1st of the month, so the count is also the cell index of day 1.
  // The loop has no bound of its own and relies on the array holding at least one day.
  static int leadingBlanks(const CalendarView& calendar) {
    int n = 0;
    while (!calendar.currentMonthDateArray()[static_cast<std::size_t>(n)]) ++n;
    return n;
  }
  // The calendar's stamps are in milliseconds while the formatter takes seconds. A new formatter
  // for each call keeps no settings from before a test changed the device profile.
  static std::string dayText(double stamp) { return platform::DateFormatter("yyyy-MM-dd").format(stamp / 1000); }

  std::string previousBundle_;
  // Members are built top down and destroyed bottom up, so the home, clock, profile and measurer
  // are in place before the window exists and are undone only after it has gone.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  ui::UIDriver driver_;
};

TEST_F(TaskWidgetsTest, EveryFactoryButtonRunsItsBlockOncePerTapWithItself) {
  int runs = 0;
  Button* seen = nullptr;
  // Each button gets its own copy of this lambda, but the captures are references, so all copies
  // write to the same runs and seen.
  auto count = [&](Button& b) {
    ++runs;
    seen = &b;
  };
  const ui::Rect frame(10, 100, 80, 30);
  const std::shared_ptr<Button> buttons[] = {
      Button::buttonWithFrame(frame, "清空", count),
      Button::buttonWithBackgroundImage(frame, ui::ButtonType::Custom, "a", "note", count),
      Button::buttonWithBackgroundImage(frame, ui::ButtonType::Custom, "a", "note", "note", count),
      Button::buttonWithImages(frame, ui::ButtonType::Custom, "note", "com_ic_select", count),
      Button::buttonWithImage(frame, ui::ButtonType::Custom, "note", count),
      Button::buttonWithCenterBlock(frame, ui::ButtonType::Custom, "任务", "note", count)};
  for (const auto& button : buttons) {
    window_->addSubview(button);
    runs = 0;
    ASSERT_TRUE(driver_.tap(*button));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, button.get());
    // All the buttons share one frame, so each is taken away before the next is tapped.
    button->removeFromSuperview();
  }
  EXPECT_EQ(buttons[0]->buttonType(), ui::ButtonType::System);
  EXPECT_EQ(buttons[0]->titleForState(ui::kControlStateNormal), "清空");
  // Shows that "note" does resolve under the test's bundle root, which gives the null pictures
  // expected in the next test their meaning.
  EXPECT_FALSE(buttons[4]->backgroundImageForState(ui::kControlStateNormal).isNull());
  EXPECT_EQ(buttons[5]->titleEdgeInsets().top, 71);
}

TEST_F(TaskWidgetsTest, ANilBlockIgnoresTapsAndAMissingFileGivesNoPicture) {
  auto button = Button::buttonWithImage(ui::Rect(10, 100, 30, 30), ui::ButtonType::Custom, "no_such_picture", nullptr);
  window_->addSubview(button);
  // The tap still reaches the button and reports success; it is onClick that finds the block empty
  // and does nothing.
  EXPECT_TRUE(driver_.tap(*button));
  EXPECT_TRUE(button->backgroundImageForState(ui::kControlStateNormal).isNull());
  auto plain = UITool::btnWithTitle("确定", ui::Rect(0, 0, 30, 30), "no_such_picture", 7);
  EXPECT_TRUE(plain->backgroundImageForState(ui::kControlStateNormal).isNull());
  EXPECT_EQ(plain->tag(), 7);
}

TEST_F(TaskWidgetsTest, BorderedLabelsKeepOneLineWithATitleAndAnyWithout) {
  const ui::Font font = ui::Font::systemFont(13);
  auto titled = UITool::lableBorderWithTitle("a", ui::Rect(0, 0, 80, 30), font, ui::Color::blackColor());
  auto open = UITool::lableBorderWithframe(ui::Rect(0, 0, 80, 30), font, ui::Color::blackColor());
  // The titled factory never sets a line count, so this 1 is the label's own default, while the 0
  // below is set by lableBorderWithframe.
  EXPECT_EQ(titled->numberOfLines(), 1);
  EXPECT_EQ(open->numberOfLines(), 0);
  for (const auto* label : {titled.get(), open.get()}) {
    EXPECT_DOUBLE_EQ(label->borderWidth(), 0.5);
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_TRUE(label->clipsToBounds());
  }
}

TEST_F(TaskWidgetsTest, TheGridStartsOnMondayAndFillsSixWeeksWithTheNextMonth) {
  auto july = calendarOn(2024, 7);  // 1 July 2024 is a Monday
  EXPECT_EQ(leadingBlanks(*july), 0);
  EXPECT_EQ(july->titleLab().text(), "7月,2024年");
  EXPECT_EQ(july->cell(0)->titleForState(ui::kControlStateNormal), "1");
  // 31 July is cell 30; cell 31 is 1 August with its month under it.
  EXPECT_EQ(dayText(*july->currentMonthDateArray()[31]), "2024-08-01");
  // With no blanks, July fills cells 0 to 30 and August starts at cell 31, so the last cell, 41,
  // holds 41 - 31 + 1 = 11 August.
  EXPECT_EQ(july->cell(41)->titleForState(ui::kControlStateNormal), "11");
  auto september = calendarOn(2024, 9);  // a Sunday
  EXPECT_EQ(leadingBlanks(*september), 6);
  // The 1st sits in cell 6, so cell 5 is the last blank; a blank has no button at all, not merely
  // an untitled one.
  EXPECT_EQ(september->cell(5), nullptr);
  // The grid is seven bands high, so a seventh of the height plus 5 lands in the second band, the
  // first week. At x = 10 that is its first column, cell 0.
  september->tap({10, september->dateBgView().frame().height() / 7 + 5});  // a blank
  EXPECT_TRUE(september->selectArray().empty());
}

TEST_F(TaskWidgetsTest, TappingTheSelectedDayAgainEmptiesTheSelectionAndConfirmsNothing) {
  struct Delegate : CalendarViewDelegate {
    // A list of lists tells a confirmation with no days apart from no confirmation at all, which
    // the end of this test depends on.
    std::vector<std::vector<double>> confirmed;
    void sureBtnClick(const std::vector<double>& days) override { confirmed.push_back(days); }
  };
  auto delegate = std::make_shared<Delegate>();
  auto calendar = calendarOn(2024, 7);
  calendar->setDelegate(delegate);
  // July 2024 has no blanks, so cell 9 is the 10th.
  calendar->clickForIndex(9);
  ASSERT_EQ(calendar->selectArray().size(), 1u);
  EXPECT_EQ(dayText(calendar->selectArray()[0]), "2024-07-10");
  EXPECT_TRUE(calendar->isHighlighted(9));
  // Only one day can be selected: choosing another moves the highlight instead of adding to it.
  calendar->clickForIndex(12);
  EXPECT_FALSE(calendar->isHighlighted(9));
  EXPECT_TRUE(calendar->isHighlighted(12));
  // Leaving the month and coming back rebuilds the grid while cell 12 is the selected day. The
  // count below then checks that choosing cell 3 leaves no old highlight anywhere.
  calendar->leftSwitch();
  calendar->rightSwitch();
  calendar->clickForIndex(3);
  int highlighted = 0;
  for (int i = 0; i < CalendarView::kCellCount; ++i) highlighted += calendar->isHighlighted(i);
  EXPECT_EQ(highlighted, 1);
  calendar->clickForIndex(3);
  EXPECT_TRUE(calendar->selectArray().empty());
  EXPECT_FALSE(calendar->isHighlighted(3));
  // Confirming with nothing selected still calls the delegate, once, with an empty list, and hides
  // the calendar.
  ASSERT_TRUE(driver_.tap(calendar->done()));
  ASSERT_EQ(delegate->confirmed.size(), 1u);
  EXPECT_TRUE(delegate->confirmed[0].empty());
  EXPECT_TRUE(calendar->isHidden());
}

TEST_F(TaskWidgetsTest, ATrailingDayOfTheNextMonthMovesTheViewOnAcrossTheYear) {
  auto december = calendarOn(2024, 12);  // 1 December 2024 is a Sunday: 6 blanks
  const int lastCell = CalendarView::kCellCount - 1;
  // Six blanks and 31 days fill cells 0 to 36, so January starts at cell 37 and cell 41 is its
  // 5th.
  EXPECT_EQ(dayText(*december->currentMonthDateArray()[lastCell]), "2025-01-05");
  december->clickForIndex(lastCell);
  EXPECT_EQ(december->month(), 1);
  EXPECT_EQ(december->year(), 2025);
  EXPECT_EQ(december->titleLab().text(), "1月,2025年");
  // 5 January 2025 is a Sunday: cell 6 of January's grid (2 blanks).
  EXPECT_TRUE(december->isHighlighted(6));
  EXPECT_EQ(dayText(december->selectArray()[0]), "2025-01-05");
}

TEST_F(TaskWidgetsTest, TitleThirdsAndSwipesChangeTheMonthAcrossTheYear) {
  auto calendar = calendarOn(2025, 1);
  const double third = calendar->titleLab().frame().width() / 3;
  // The title is split in three: the left third goes back a month, the middle does nothing and the
  // right third goes on. The points lie 1 inside the outer thirds, so a shifted boundary would
  // show.
  calendar->switchMonthTap({third - 1, 20});
  EXPECT_EQ(calendar->titleLab().text(), "12月,2024年");
  calendar->switchMonthTap({third * 1.5, 20});
  EXPECT_EQ(calendar->titleLab().text(), "12月,2024年");
  calendar->switchMonthTap({third * 2 + 1, 20});
  EXPECT_EQ(calendar->titleLab().text(), "1月,2025年");
  ASSERT_TRUE(driver_.swipe(calendar->dateBgView(), ui::kSwipeRight));
  EXPECT_EQ(calendar->titleLab().text(), "12月,2024年");
  // Two swipes to the left from December 2024 pass through January and end in February 2025, so
  // both the year change and a plain step are covered.
  ASSERT_TRUE(driver_.swipe(calendar->dateBgView(), ui::kSwipeLeft));
  ASSERT_TRUE(driver_.swipe(calendar->dateBgView(), ui::kSwipeLeft));
  EXPECT_EQ(calendar->titleLab().text(), "2月,2025年");
}

TEST_F(TaskWidgetsTest, TodayReadsTodayAndKeepsItsBorderWhenSelected) {
  auto calendar = CalendarView::create(ui::Screen::bounds());  // January 2026: 1 January a Thursday
  window_->addSubview(calendar);
  // Three blanks, Monday to Wednesday, come before Thursday the 1st, so today is cell 3.
  ui::Button* today = calendar->cell(3);
  ASSERT_NE(today, nullptr);
  EXPECT_EQ(today->titleForState(ui::kControlStateNormal), "今天");
  calendar->clickForIndex(3);
  EXPECT_TRUE(calendar->isHighlighted(3));
  // The border marks today, so the selected look must not clear it.
  EXPECT_DOUBLE_EQ(today->borderWidth(), 0.5);
}

// In New York 10 March 2024 has 23 hours and 3 November has 25. Stamps made by adding 24 hours per
// day would slip in November: three such steps from midnight on the 1st end at 23:00 on the 3rd,
// not on the 4th. Checking each day of both months catches this.
TEST_F(TaskWidgetsTest, EveryDayConfirmsToItsOwnDateAcrossDaylightSavingChanges) {
  platform::DeviceProfile newYork = platform::DeviceProfile::golden();
  newYork.timeZoneIdentifier = "America/New_York";
  // Overrides the fixture's profile until the test ends. It must come before calendarOn, so that
  // the calendars are built in the new zone.
  platform::ScopedDeviceProfile zone(newYork);
  for (const int month : {3, 11}) {
    auto calendar = calendarOn(2024, month);
    const int blanks = leadingBlanks(*calendar);
    const int days = month == 3 ? 31 : 30;
    for (int d = 1; d <= days; ++d) {
      // Ten characters for the date and one for the terminating zero.
      char expected[11];
      std::snprintf(expected, sizeof expected, "2024-%02d-%02d", month, d);
      EXPECT_EQ(dayText(*calendar->currentMonthDateArray()[static_cast<std::size_t>(blanks + d - 1)]), expected);
      EXPECT_EQ(calendar->cell(blanks + d - 1)->titleForState(ui::kControlStateNormal), std::to_string(d));
    }
    calendar->removeFromSuperview();
  }
}

}  // namespace
}  // namespace meetings
