/*
 * Checks the date arithmetic beneath the calendar and the year-month-day type used with it. The
 * arithmetic cases run in two zones, with inputs and expected values both given as local times, so
 * the same numbers hold in each. Two further cases check that components stay right when threads
 * ask at once and when the device's zone changes between calls. The last one covers the ordering
 * of the date type, its dictionary form and a day past the month's end.
 */
#include "schedule/calendar/nsdate_calendar.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/dates.h"
#include "platform/test_clock.h"
#include "schedule/calendar/jb_calendar_date.h"
#include "schedule/calendar/tests/calendar_test_support.h"

namespace schedule {
namespace {

namespace cal = NSDateCalendar;
using testing::at;
using testing::profileIn;

// Every case runs in a zone east and one west of UTC: the arithmetic must
// follow the zone read at each call, never UTC.
class DateArithmeticTest : public ::testing::TestWithParam<const char*> {
 protected:
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{profileIn(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(Zones, DateArithmeticTest, ::testing::Values("Asia/Shanghai", "America/New_York"));

TEST_P(DateArithmeticTest, RowsOfAMonthAreTheSundayFirstRowsPlusOne) {
  EXPECT_EQ(cal::numberOfWeeksInMonth(at(2026, 2, 14, 9)), 5);   // 28 days from a Sunday
  EXPECT_EQ(cal::numberOfWeeksInMonth(at(2026, 12, 31, 23)), 6);  // from a Tuesday
  EXPECT_EQ(cal::numberOfWeeksInMonth(at(2026, 8, 1)), 7);        // 31 days from a Saturday
  // A day's row counts from 1 and has no extra row added. Six cells come before 1 August, so the
  // 31st is cell 37, in row 6, while the month's count is 7.
  EXPECT_EQ(cal::weekOfDayInMonth(at(2026, 8, 1)), 1);
  EXPECT_EQ(cal::weekOfDayInMonth(at(2026, 8, 2)), 2);
  EXPECT_EQ(cal::weekOfDayInMonth(at(2026, 8, 31)), 6);
}

TEST_P(DateArithmeticTest, MonthStepsKeepTheTimeAndClampTheDay) {
  // The day is clamped and does not roll over: a month after 31 January is 28 February, not 3
  // March.
  EXPECT_EQ(cal::associateDayOfTheFollowingMonth(at(2026, 1, 31, 10, 30)), at(2026, 2, 28, 10, 30));
  EXPECT_EQ(cal::associateDayOfThePreviousMonth(at(2026, 3, 31, 7)), at(2026, 2, 28, 7));
  EXPECT_EQ(cal::associateDayOfThePreviousMonth(at(2026, 1, 15)), at(2025, 12, 15));
  EXPECT_EQ(cal::firstDayOfThePreviousMonth(at(2026, 3, 31, 7)), at(2026, 2, 1, 7));
  EXPECT_EQ(cal::firstDayOfTheFollowingMonth(at(2026, 12, 5)), at(2027, 1, 1));
  EXPECT_EQ(cal::lastDayOfTheMonth(at(2028, 2, 3, 6)), at(2028, 2, 29, 6));
  EXPECT_EQ(cal::numberOfDaysInMonth(at(2026, 4, 30)), 30);
  EXPECT_EQ(cal::followingDay(at(2026, 12, 31, 22)), at(2027, 1, 1, 22));
  EXPECT_EQ(cal::associateDayOfThePreviousWeek(at(2026, 3, 3, 1)), at(2026, 2, 24, 1));
}

TEST_P(DateArithmeticTest, WeeksInsideAMonth) {
  // 3 Jan 2026 is a Saturday whose week began on Sunday 28 December 2025.
  EXPECT_EQ(cal::firstDayOfTheWeek(at(2026, 1, 3, 15)), at(2025, 12, 28));
  // When the week began in the month before, the result is the 1st with the caller's time kept;
  // otherwise it is the week's Sunday at midnight. That is why 15:00 stays here and is gone in the
  // next case.
  EXPECT_EQ(cal::firstDayOfTheWeekInTheMonth(at(2026, 1, 3, 15)), at(2026, 1, 1, 15));
  EXPECT_EQ(cal::firstDayOfTheWeekInTheMonth(at(2026, 1, 5, 15)), at(2026, 1, 4));
  EXPECT_EQ(cal::numberOfDaysInTheWeekInMonth(at(2026, 1, 2)), 3);
  EXPECT_EQ(cal::numberOfDaysInTheWeekInMonth(at(2026, 1, 14)), 7);
  EXPECT_EQ(cal::numberOfDaysInTheWeekInMonth(at(2026, 12, 27)), 5);
  // Just the days in the date's own month count. 30 March and 2 April share the week from 29 March
  // to 4 April, which splits into 3 and 4.
  EXPECT_EQ(cal::numberOfDaysInTheWeekInMonth(at(2026, 3, 30)), 3);
  EXPECT_EQ(cal::numberOfDaysInTheWeekInMonth(at(2026, 4, 2)), 4);
  // The four week steps, exactly as given.
  EXPECT_EQ(cal::firstDayOfThePreviousWeekInTheMonth(at(2026, 1, 14, 9)), at(2026, 1, 7, 9));
  EXPECT_EQ(cal::firstDayOfThePreviousWeekInTheMonth(at(2026, 1, 2)), std::nullopt);  // f is 1 Jan, a Thursday
  EXPECT_EQ(cal::firstDayOfTheFollowingWeekInTheMonth(at(2026, 1, 14, 9)), at(2026, 1, 20, 9));
  EXPECT_EQ(cal::firstDayOfTheFollowingWeekInTheMonth(at(2026, 1, 27)), std::nullopt);
  EXPECT_EQ(cal::firstDayOfTheLastWeekInPreviousMonth(at(2026, 2, 10)), at(2026, 1, 25));
  EXPECT_EQ(cal::firstDayOfTheFirstWeekInFollowingMonth(at(2026, 1, 10, 8)), at(2026, 2, 1));  // a Sunday
  EXPECT_EQ(cal::firstDayOfTheFirstWeekInFollowingMonth(at(2026, 2, 10, 8)), at(2026, 3, 1));
  // 1 April 2026 is a Wednesday, so the week is cut at the 1st and 8:00 stays; the two cases above
  // land on a Sunday and lose the time.
  EXPECT_EQ(cal::firstDayOfTheFirstWeekInFollowingMonth(at(2026, 3, 10, 8)), at(2026, 4, 1, 8));
}

TEST_P(DateArithmeticTest, DaysOfOneWeekInTwoMonthsAreNotTheSameWeek) {
  EXPECT_FALSE(cal::sameWeekWithDate(at(2026, 12, 30), at(2027, 1, 1)));
  EXPECT_FALSE(cal::sameWeekWithDate(at(2026, 3, 31), at(2026, 4, 2)));
  EXPECT_TRUE(cal::sameWeekWithDate(at(2026, 4, 1), at(2026, 4, 4, 23)));
  EXPECT_TRUE(cal::sameDayWithDate(at(2026, 4, 1), at(2026, 4, 1, 23, 59)));
  EXPECT_FALSE(cal::sameMonthWithDate(at(2026, 4, 1), at(2025, 4, 1)));
}

TEST_P(DateArithmeticTest, DayBoundsAreWholeSecondsAndLeaveTheDateAlone) {
  const double d = at(2026, 6, 15, 13, 45) + 17.25;
  EXPECT_EQ(cal::beginingOfDay(d), at(2026, 6, 15));
  // The end is the day's last whole second, 23:59:59, and not the next midnight.
  EXPECT_EQ(cal::endOfDay(d), at(2026, 6, 15, 23, 59) + 59);
  // The result is not used. Had the call changed any components kept between calls on its way to
  // the 1st, day(d) below would no longer be 15.
  cal::firstDayOfTheMonth(d);
  EXPECT_EQ(cal::day(d), 15);
  EXPECT_EQ(cal::hour(d), 13);
  EXPECT_EQ(cal::minute(d), 45);
  EXPECT_EQ(cal::second(d), 17);
  EXPECT_EQ(cal::weekday(d), 2);  // a Monday
  EXPECT_EQ(cal::weekdayOrdinal(d), 3);
}

TEST(DateMemoTest, EightThreadsEachGetTheirOwnCorrectComponents) {
  platform::ScopedManualClock clock;
  platform::ScopedDeviceProfile profile(profileIn("Asia/Shanghai"));
  const platform::Calendar reference;
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong, &reference] {
      // Odd-numbered threads work on ranges that do not meet: thread 1 uses multipliers 1000 to
      // 1399, thread 3 uses 3000 to 3399.
      for (int i = 0; i < 400; ++i) {
        // Half the threads share one date, the others walk their own.
        const double date = 1767225600.0 + (t % 2 == 0 ? 0 : (t * 1000 + i) * 3607.0);
        CalendarComponents c = cal::componentsOfDay(date);
        const platform::DateComponents r = reference.components(date);
        if (c.year != *r.year || c.month != *r.month || c.day != *r.day || c.hour != *r.hour ||
            c.week != *r.weekOfYear)
          ++wrong[static_cast<std::size_t>(t)];
        c.day = 99;  // changing a copy never reaches another caller
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
  // Four threads set day to 99 in their copies for this very instant, so a 1 here shows that no
  // copy was shared.
  EXPECT_EQ(cal::day(1767225600.0), 1);
}

TEST(DateMemoTest, AZoneSwitchIsSeenAtTheNextCall) {
  platform::ScopedManualClock clock;
  platform::ScopedDeviceProfile profile(profileIn("Asia/Shanghai"));
  const double t = 1767225600.0;  // 2026-01-01 00:00 UTC
  EXPECT_EQ(cal::day(t), 1);
  platform::setDeviceProfile(profileIn("America/New_York"));
  // The instant is 08:00 on 1 January in Shanghai but 19:00 on 31 December in New York. Components
  // remembered by instant alone would still answer 1.
  EXPECT_EQ(cal::day(t), 31);
  EXPECT_EQ(cal::year(t), 2025);
}

TEST(JBCalendarDateTest, OrderingDictionaryFormAndDescription) {
  platform::ScopedManualClock clock;
  platform::ScopedDeviceProfile profile(profileIn("Asia/Shanghai"));
  const JBCalendarDate may = JBCalendarDate::dateWithYearMonthDay(2026, 5, 1);
  // The year decides before the month, so May 2026 is later than June 2025. A null counts as
  // earlier than a date.
  EXPECT_EQ(may.compare(JBCalendarDate{2025, 6, 1}), 1);
  EXPECT_EQ(may.compare(nullptr), 1);
  EXPECT_EQ(may.compare(JBCalendarDate{2026, 5, 2}), -1);
  EXPECT_EQ(may.compare(JBCalendarDate{2026, 5, 1}), 0);
  EXPECT_EQ(may.description(), "year:2026, month:5, day:1");

  const JBCalendarDate back = JBCalendarDate::dateFromNSDictionary(platform::Value(may.dictionary()));
  EXPECT_EQ(back.compare(may), 0);
  EXPECT_EQ(may.dictionary().size(), 3u);
  const JBCalendarDate partial =
      JBCalendarDate::dateFromNSDictionary(platform::Value(platform::Dictionary{{"year", "2026"}, {"month", 2}}));
  // The text "2026" is read as a number and the missing day becomes 0, so the result need not be a
  // real date.
  EXPECT_EQ(partial.description(), "year:2026, month:2, day:0");
  EXPECT_EQ(JBCalendarDate::dateFromNSDictionary(platform::Value()).description(), "year:0, month:0, day:0");
  // Day 32 rolls into the following month.
  EXPECT_EQ(JBCalendarDate::dateFromNSDate(JBCalendarDate{2026, 1, 32}.nsDate()).description(),
            "year:2026, month:2, day:1");
}

}  // namespace
}  // namespace schedule
