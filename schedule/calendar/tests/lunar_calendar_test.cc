/*
 * Checks a table-driven Chinese lunar calendar for 1900 to 2050 against published dates and
 * against ICU. Most cases convert a Gregorian date at noon in Shanghai and compare the lunar
 * fields; others ask the static functions for month and year lengths. The walk over every month
 * joins the two: it adds up the table's lengths from the first day and expects the conversion to
 * give day 1 of the right month at each stop. The rest covers names, leap months, solar terms,
 * star signs and dates beyond either end.
 */
#include "schedule/calendar/lunar_calendar.h"

#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "schedule/calendar/tests/calendar_test_support.h"

namespace schedule {
namespace {

using testing::at;

// The zone is fixed because one instant can be two different dates in two zones, and new years,
// festivals and solar terms are all compared by local date.
struct LunarFixture : ::testing::Test {
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{testing::profileIn("Asia/Shanghai")};

  // Noon is twelve hours from either midnight, so a small shift in the zone's offset cannot change
  // the day under test.
  static std::unique_ptr<LunarCalendar> on(int y, int m, int d) { return chineseCalendarDate(at(y, m, d, 12)); }
};

// The lunar new year of every year the table covers (published dates), so a
// table cut short or a wrong row shows as the year it breaks.
constexpr int kNewYears[151][2] = {
    {1, 31}, {2, 19}, {2, 8},  {1, 29}, {2, 16}, {2, 4},  {1, 25}, {2, 13}, {2, 2},  {1, 22},  // 1900
    {2, 10}, {1, 30}, {2, 18}, {2, 6},  {1, 26}, {2, 14}, {2, 3},  {1, 23}, {2, 11}, {2, 1},   // 1910
    {2, 20}, {2, 8},  {1, 28}, {2, 16}, {2, 5},  {1, 24}, {2, 13}, {2, 2},  {1, 23}, {2, 10},  // 1920
    {1, 30}, {2, 17}, {2, 6},  {1, 26}, {2, 14}, {2, 4},  {1, 24}, {2, 11}, {1, 31}, {2, 19},  // 1930
    {2, 8},  {1, 27}, {2, 15}, {2, 5},  {1, 25}, {2, 13}, {2, 2},  {1, 22}, {2, 10}, {1, 29},  // 1940
    {2, 17}, {2, 6},  {1, 27}, {2, 14}, {2, 3},  {1, 24}, {2, 12}, {1, 31}, {2, 18}, {2, 8},   // 1950
    {1, 28}, {2, 15}, {2, 5},  {1, 25}, {2, 13}, {2, 2},  {1, 21}, {2, 9},  {1, 30}, {2, 17},  // 1960
    {2, 6},  {1, 27}, {2, 15}, {2, 3},  {1, 23}, {2, 11}, {1, 31}, {2, 18}, {2, 7},  {1, 28},  // 1970
    {2, 16}, {2, 5},  {1, 25}, {2, 13}, {2, 2},  {2, 20}, {2, 9},  {1, 29}, {2, 17}, {2, 6},   // 1980
    {1, 27}, {2, 15}, {2, 4},  {1, 23}, {2, 10}, {1, 31}, {2, 19}, {2, 7},  {1, 28}, {2, 16},  // 1990
    {2, 5},  {1, 24}, {2, 12}, {2, 1},  {1, 22}, {2, 9},  {1, 29}, {2, 18}, {2, 7},  {1, 26},  // 2000
    {2, 14}, {2, 3},  {1, 23}, {2, 10}, {1, 31}, {2, 19}, {2, 8},  {1, 28}, {2, 16}, {2, 5},   // 2010
    {1, 25}, {2, 12}, {2, 1},  {1, 22}, {2, 10}, {1, 29}, {2, 17}, {2, 6},  {1, 26}, {2, 13},  // 2020
    {2, 3},  {1, 23}, {2, 11}, {1, 31}, {2, 19}, {2, 8},  {1, 28}, {2, 15}, {2, 4},  {1, 24},  // 2030
    {2, 12}, {2, 1},  {1, 22}, {2, 10}, {1, 30}, {2, 17}, {2, 6},  {1, 26}, {2, 14}, {2, 2},   // 2040
    {1, 23},                                                                                    // 2050
};

TEST_F(LunarFixture, EveryNewYearOfTheTableFallsOnItsPublishedDate) {
  for (int i = 0; i < 151; ++i) {
    const int y = 1900 + i;
    auto first = on(y, kNewYears[i][0], kNewYears[i][1]);
    // Midnight less 3600 seconds is 23:00 on the day before, so a lunar year that changed even an
    // hour early would show.
    auto eve = chineseCalendarDate(at(y, kNewYears[i][0], kNewYears[i][1]) - 3600);
    EXPECT_TRUE(first->lunarYear() == y && first->lunarMonth() == 1 && first->lunarDay() == 1 && !first->IsLeap())
        << y << ": " << first->lunarYear() << "/" << first->lunarMonth() << "/" << first->lunarDay();
    // The eve of the first new year lies before the table and has no lunar year to compare. Later
    // eves may be day 29 or 30, as lunar months come in both lengths.
    if (y > 1900) {
      EXPECT_EQ(eve->lunarYear(), y - 1) << y;
      EXPECT_EQ(eve->lunarMonth(), 12) << y;
      EXPECT_TRUE(eve->lunarDay() == 29 || eve->lunarDay() == 30) << y;
    }
  }
}

// The first day of every month of the table beside ICU's astronomical
// Chinese calendar. The two part only where ICU's computed new moon falls on
// the other side of midnight from the published almanac's (the new years of
// 1954, 2027 and 2030 above are the almanac's, as are the leap months of 1917,
// 1922 and 1987); those months are listed, so any other difference is a fault
// of the table.
TEST_F(LunarFixture, EveryMonthOfTheTableBeginsAsAnAstronomicalCalendarSays) {
  // ICU calls do nothing once status holds an error, so the one check after the walk covers all
  // the calls made in it.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> chinese(icu::Calendar::createInstance(
      icu::TimeZone::createTimeZone("Asia/Shanghai"), icu::Locale("zh_CN@calendar=chinese"), status));
  ASSERT_TRUE(U_SUCCESS(status));
  std::vector<std::string> differing;
  int months = 0;
  // The walk adds whole days of 86400 seconds. Starting at noon leaves room for the hour or so by
  // which the zone's offset has moved over the years.
  double t = at(1900, 1, 31, 12);
  auto check = [&](int month, bool leap) {
    // A month start that disagrees with the table's own lengths fails here, while a difference
    // from ICU is collected for the list at the end.
    auto l = chineseCalendarDate(t);
    EXPECT_TRUE(l->lunarMonth() == month && l->lunarDay() == 1 && l->IsLeap() == leap)
        << l->GregorianYear() << "-" << l->GregorianMonth() << "-" << l->GregorianDay();
    // ICU takes milliseconds and counts months from 0, hence the factor here and the + 1 below.
    chinese->setTime(t * 1000.0, status);
    if (chinese->get(UCAL_MONTH, status) + 1 != month || chinese->get(UCAL_DATE, status) != 1 ||
        (chinese->get(UCAL_IS_LEAP_MONTH, status) != 0) != leap) {
      differing.push_back(std::to_string(l->GregorianYear()) + "-" + std::to_string(l->GregorianMonth()) + "-" +
                          std::to_string(l->GregorianDay()));
    }
    ++months;
  };
  for (int y = LunarCalendar::kFirstYear; y <= LunarCalendar::kLastYear; ++y) {
    for (int m = 1; m <= 12; ++m) {
      check(m, false);
      t += LunarCalendar::MonthDays(y, m) * 86400.0;
      // A leap month bears the number of the month it follows and comes right after it, so 2023
      // runs 1, 2, leap 2, 3. The order matters because t is carried on from month to month.
      if (LunarCalendar::DoubleMonth(y) == m) {
        check(m, true);
        t += LunarCalendar::DoubleMonthDays(y) * 86400.0;
      }
    }
  }
  ASSERT_TRUE(U_SUCCESS(status));
  // 151 years of twelve months make 1812; the other 56 are leap months.
  EXPECT_EQ(months, 1868);
  EXPECT_FALSE(chineseCalendarDate(t)->isInRange());  // the day after the table's last
  // Leap months placed differently (1917, 1922, 1987, two starts each) and
  // single month starts a day apart.
  EXPECT_EQ(differing, (std::vector<std::string>{"1917-3-23", "1917-4-21", "1922-6-25", "1922-7-24", "1954-2-3",
                                                 "1955-2-22", "1987-7-26", "1987-8-24", "1999-1-17", "2012-8-17",
                                                 "2018-11-8", "2027-2-6", "2030-2-3"}));
}

TEST_F(LunarFixture, PublishedFestivalDays) {
  // Dragon boat (fifth month, day 5) and mid-autumn (eighth month, day 15).
  const std::vector<std::array<int, 5>> cases = {
      {2015, 6, 20, 5, 5},  {2016, 6, 9, 5, 5},   {2017, 5, 30, 5, 5},  {2018, 6, 18, 5, 5}, {2019, 6, 7, 5, 5},
      {2020, 6, 25, 5, 5},  {2021, 6, 14, 5, 5},  {2022, 6, 3, 5, 5},   {2023, 6, 22, 5, 5}, {2024, 6, 10, 5, 5},
      {2025, 5, 31, 5, 5},  {2026, 6, 19, 5, 5},  {2000, 9, 12, 8, 15}, {2001, 10, 1, 8, 15}, {2004, 9, 28, 8, 15},
      {2006, 10, 6, 8, 15}, {2008, 9, 14, 8, 15}, {2010, 9, 22, 8, 15}, {2012, 9, 30, 8, 15}, {2014, 9, 8, 8, 15},
      {2017, 10, 4, 8, 15}, {2020, 10, 1, 8, 15}, {2023, 9, 29, 8, 15}, {2025, 10, 6, 8, 15}, {2026, 9, 25, 8, 15},
  };
  // Each case holds the Gregorian year, month and day, then the lunar month and day. A leap month
  // earlier in the year has to be counted: 2023 has a leap second month, and without it 22 June
  // would fall in the sixth month, not the fifth.
  for (const auto& c : cases) {
    auto l = on(c[0], c[1], c[2]);
    EXPECT_EQ(l->lunarMonth(), c[3]) << c[0] << "-" << c[1] << "-" << c[2];
    EXPECT_EQ(l->lunarDay(), c[4]) << c[0] << "-" << c[1] << "-" << c[2];
    EXPECT_FALSE(l->IsLeap()) << c[0];
  }
}

TEST_F(LunarFixture, TheTableStartsOnTheNewYearOf1900) {
  auto l = on(1900, 1, 31);
  EXPECT_EQ(l->MonthLunar(), "正月");
  EXPECT_EQ(l->DayLunar(), "初一");
  EXPECT_EQ(l->DayHeavenlyStem(), "甲");
  EXPECT_EQ(l->DayEarthlyBranch(), "辰");
  EXPECT_EQ(l->YearHeavenlyStem(), "庚");
  EXPECT_EQ(l->YearEarthlyBranch(), "子");
  EXPECT_EQ(l->ZodiacLunar(), "鼠");
  // The branch customary for a first month is 寅, but 丑 is expected here, so these names do not
  // simply follow the lunar month's number.
  EXPECT_EQ(l->MonthHeavenlyStem(), "丁");
  EXPECT_EQ(l->MonthEarthlyBranch(), "丑");
  // Sunday counts as 1, which makes Wednesday 4.
  EXPECT_EQ(l->Weekday(), 4);  // a Wednesday
}

TEST_F(LunarFixture, YearNamesAndTheDayCycle) {
  auto l = on(1984, 6, 1);
  EXPECT_EQ(l->YearHeavenlyStem(), "甲");
  EXPECT_EQ(l->YearEarthlyBranch(), "子");
  EXPECT_EQ(l->ZodiacLunar(), "鼠");
  auto horse = on(2026, 2, 17);
  EXPECT_EQ(horse->MonthLunar(), "正月");
  EXPECT_EQ(horse->DayLunar(), "初一");
  EXPECT_EQ(horse->ZodiacLunar(), "马");
  EXPECT_EQ(horse->YearHeavenlyStem(), "丙");
  EXPECT_EQ(horse->YearEarthlyBranch(), "午");
  // The sixty-day cycle: 2000-01-01 was a 戊午 day.
  auto y2k = on(2000, 1, 1);
  // This agrees with the 甲辰 of 31 January 1900 above. 2000-01-01 is 36494 days later, 14 more than
  // a whole number of cycles; 甲辰 is place 40 counted from 0, and 40 + 14 = 54 is 戊午.
  EXPECT_EQ(y2k->DayHeavenlyStem() + y2k->DayEarthlyBranch(), "戊午");
}

TEST_F(LunarFixture, ALeapMonthAndTheMonthAfterIt) {
  auto leap = on(2023, 3, 22);  // leap second month, day 1
  // The ordinary second month and the leap one both give 2 here. IsLeap() is what tells them
  // apart, so the two have to be read together.
  EXPECT_EQ(leap->lunarMonth(), 2);
  EXPECT_EQ(leap->lunarDay(), 1);
  EXPECT_TRUE(leap->IsLeap());
  EXPECT_EQ(leap->doubleMonth(), 2);
  auto last = on(2023, 4, 19);  // the leap month's 29th and last day
  EXPECT_TRUE(last->IsLeap());
  EXPECT_EQ(last->lunarDay(), 29);
  auto after = on(2023, 4, 20);
  EXPECT_EQ(after->lunarMonth(), 3);
  EXPECT_EQ(after->lunarDay(), 1);
  EXPECT_FALSE(after->IsLeap());
  auto before = on(2023, 3, 21);  // the ordinary second month's last day
  EXPECT_EQ(before->lunarMonth(), 2);
  EXPECT_EQ(before->lunarDay(), 30);
  EXPECT_FALSE(before->IsLeap());
}

TEST_F(LunarFixture, TableOperations) {
  EXPECT_EQ(LunarCalendar::DoubleMonth(1900), 8);
  EXPECT_EQ(LunarCalendar::DoubleMonth(2050), 3);
  EXPECT_EQ(LunarCalendar::DoubleMonthDays(2050), 30);
  EXPECT_EQ(LunarCalendar::DoubleMonthDays(2000), 0);
  // 355 days in the twelve ordinary months plus 29 in the leap month. Counted from 22 January 2023
  // they lead to 10 February 2024, the next entry in kNewYears.
  EXPECT_EQ(LunarCalendar::LunarYearDays(2023), 384);
  EXPECT_EQ(LunarCalendar::LunarYearDays(2026), 354);
  EXPECT_EQ(LunarCalendar::MonthDays(2023, 2), 30);
  // The rows the format is documented by, pinned as written.
  const std::vector<std::pair<int, std::uint32_t>> rows = {{1900, 0x04BD8}, {1901, 0x04AE0}, {2000, 0x0C960},
                                                           {2020, 0x07954}, {2023, 0x05B52}, {2050, 0x14B63}};
  for (const auto& [year, entry] : rows) EXPECT_EQ(LunarCalendar::yearEntry(year), entry) << year;
  // Years on either side of the table give 0, and so does the length of a month in 2051. A loop
  // that adds up month lengths must therefore stop at kLastYear, as beyond it the sum no longer
  // grows.
  EXPECT_EQ(LunarCalendar::yearEntry(1899), 0u);
  EXPECT_EQ(LunarCalendar::yearEntry(2051), 0u);
  EXPECT_EQ(LunarCalendar::MonthDays(2051, 1), 0);
}

TEST_F(LunarFixture, DatesOutsideTheTableGiveAnEmptyResult) {
  // The closest misses are one minute before the table's first midnight and the midnight after its
  // last day. An object comes back for such dates too, so a caller has to test isInRange() and not
  // the pointer.
  for (double t : {at(1900, 1, 30, 23, 59), at(1850, 6, 1), at(2051, 2, 11), at(2200, 1, 1)}) {
    auto l = chineseCalendarDate(t);
    EXPECT_FALSE(l->isInRange());
    EXPECT_EQ(l->MonthLunar(), "");
    EXPECT_EQ(l->DayLunar(), "");
    EXPECT_EQ(l->ZodiacLunar(), "");
    EXPECT_EQ(l->DayHeavenlyStem(), "");
    EXPECT_EQ(l->lunarDay(), 0);
  }
  // The last day of lunar 2050 is still inside.
  auto last = on(2051, 2, 10);
  EXPECT_TRUE(last->isInRange());
  EXPECT_EQ(last->lunarYear(), 2050);
  EXPECT_EQ(last->lunarMonth(), 12);
}

TEST_F(LunarFixture, The2026SolarTermsFallOnTheirPublishedDays) {
  const std::vector<std::pair<std::string, std::array<int, 2>>> terms = {
      {"小寒", {1, 5}},  {"大寒", {1, 20}},  {"立春", {2, 4}},   {"雨水", {2, 18}},  {"惊蛰", {3, 5}},
      {"春分", {3, 20}}, {"清明", {4, 5}},   {"谷雨", {4, 20}},  {"立夏", {5, 5}},   {"小满", {5, 21}},
      {"芒种", {6, 5}},  {"夏至", {6, 21}},  {"小暑", {7, 7}},   {"大暑", {7, 23}},  {"立秋", {8, 7}},
      {"处暑", {8, 23}}, {"白露", {9, 7}},   {"秋分", {9, 23}},  {"寒露", {10, 8}},  {"霜降", {10, 23}},
      {"立冬", {11, 7}}, {"小雪", {11, 22}}, {"大雪", {12, 7}},  {"冬至", {12, 22}},
  };
  for (const auto& [name, md] : terms) {
    EXPECT_EQ(on(2026, md[0], md[1])->SolarTermTitle(), name) << md[0] << "-" << md[1];
    // One second before midnight is still the previous day, which must have no title: a term is
    // named on its own day and not through the fortnight up to the next one.
    EXPECT_EQ(chineseCalendarDate(at(2026, md[0], md[1]) - 1)->SolarTermTitle(), "") << name;
  }
}

TEST_F(LunarFixture, StarSignBoundaries) {
  const std::vector<std::tuple<int, int, const char*>> cases = {
      {1, 19, "Capricorn"}, {1, 20, "Aquarius"},    {2, 18, "Aquarius"},     {2, 19, "Pisces"},
      {3, 21, "Aries"},     {4, 21, "Taurus"},      {5, 21, "Gemini"},       {6, 22, "Cancer"},
      {7, 23, "Leo"},       {8, 22, "Leo"},         {8, 23, "Virgo"},        {9, 23, "Libra"},
      {10, 23, "Scorpio"},  {11, 22, "Sagittarius"}, {12, 21, "Sagittarius"}, {12, 22, "Capricorn"},
  };
  // Pairs such as 22 August for Leo and 23 August for Virgo pin the exact day of a change.
  // Capricorn spans the year's end, so it answers for both 22 December and 19 January.
  for (const auto& [m, d, sign] : cases) EXPECT_EQ(on(2026, m, d)->Constellation(), sign) << m << "-" << d;
  auto l = on(2026, 12, 22);
  EXPECT_EQ(l->GregorianYear(), 2026);
  EXPECT_EQ(l->GregorianMonth(), 12);
  EXPECT_EQ(l->GregorianDay(), 22);
}

}  // namespace
}  // namespace schedule
