/*
 * Checks date formatting, parsing and calendar arithmetic on instants held as a double of seconds
 * since 1970 in UTC. A device profile set up by the fixture supplies the locale and zone whenever
 * a formatter, calendar or free function is given none, so plain constructions answer for
 * Shanghai, eight hours ahead of UTC. Tests start from one fixed midnight in UTC and step away
 * from it by hours and days, which lets each expected text be worked out by hand. Parsing is
 * strict, whereas building a date from components rolls overflowing fields over.
 */
#include "platform/dates.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/device_profile.h"

namespace platform {
namespace {

// 20454 whole days after 1970 began: 56 years of 365 days plus 14 leap days. Being midnight in
// UTC, it shows any zone's offset directly as the local time.
constexpr double kJan1_2026Utc = 1767225600.0;  // Thursday 08:00 in Shanghai
constexpr double kHour = 3600, kDay = 86400;

// gtest builds a new fixture object for each test, so the profile is in place before the body runs
// and is destroyed after it.
class DatesTest : public ::testing::Test {
 protected:
  ScopedDeviceProfile profile_{DeviceProfile::golden()};  // zh_CN, Asia/Shanghai
};

TEST_F(DatesTest, FormatsPhonePatternsInZhCnShanghai) {
  struct Case {
    const char* pattern;
    double date;
    const char* expected;
  };
  // Fractions and unprinted fields are cut off, not rounded: +90 s is 08:01:30 and prints 08:01,
  // and +0.999 s still prints 08:00:00. Nine hours back is 15:00 UTC, 23:00 in Shanghai, so that
  // row stays on 31 December.
  const Case cases[] = {
      {"yyyy年MM月dd日 EEEE", kJan1_2026Utc, "2026年01月01日 星期四"},
      // 20:00 UTC on New Year's Eve is already the next day in Shanghai.
      {"yyyy年MM月dd日 EEEE", kJan1_2026Utc - 4 * kHour, "2026年01月01日 星期四"},
      {"MM月dd日", kJan1_2026Utc, "01月01日"},
      {"yyyyMMdd", kJan1_2026Utc - 9 * kHour, "20251231"},
      {"dd/MM/yyyy EEEE", kJan1_2026Utc, "01/01/2026 星期四"},
      {"EEE HH:mm", kJan1_2026Utc + 90, "周四 08:01"},
      {"yyyy/MM/dd/ HH:mm:ss", kJan1_2026Utc + 0.999, "2026/01/01/ 08:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    DateFormatter f(c.pattern);  // locale and zone from the profile
    ASSERT_TRUE(f.status().isOk());
    EXPECT_EQ(f.format(c.date), c.expected);
  }
}

// An unknown zone id is not an error: the formatter falls back to the profile's zone, and zoneId()
// reports the zone in use, not the one asked for.
TEST_F(DatesTest, ExplicitLocaleAndZoneOverrideTheProfile) {
  DateFormatter f("EEEE HH:mm", "en_US", "UTC");
  EXPECT_EQ(f.format(kJan1_2026Utc), "Thursday 00:00");
  EXPECT_EQ(f.zoneId(), "UTC");
  DateFormatter unknownZone("HH:mm", "en_US", "Mars/Olympus");
  EXPECT_EQ(unknownZone.zoneId(), "Asia/Shanghai");
  EXPECT_EQ(unknownZone.format(kJan1_2026Utc), "08:00");
}

// One formatter asked date after date answers as a new one would: within a
// minute, across a minute's end, and across a change of offset by seconds
// (Monrovia moved from -0:44:30 to GMT at 1972-01-07 00:44:30 UTC) that
// falls inside one minute of the new local time.
TEST_F(DatesTest, AFormatterUsedAgainAnswersAsANewOne) {
  // 736 days (63590400 s) plus 2670 s, that is 00:44:30.
  constexpr double kMonrovia = 63593070;
  struct Case {
    const char* pattern;
    const char* zone;
    std::vector<double> dates;
  };
  // The order of the dates matters, since each one is asked with whatever the formatter kept from
  // the one before. The first row leaves the minute forwards and then backwards; the last prints
  // seconds, so its text must change inside one minute.
  const Case cases[] = {
      {"HH:mm", "Asia/Shanghai", {kJan1_2026Utc, kJan1_2026Utc + 59.5, kJan1_2026Utc + 60, kJan1_2026Utc - 0.5}},
      {"yyyy-MM-dd HH:mm", "Africa/Monrovia", {kMonrovia + 5, kMonrovia - 5, kMonrovia + 20, kMonrovia - 30}},
      {"HH:mm:ss", "Asia/Shanghai", {kJan1_2026Utc, kJan1_2026Utc + 1, kJan1_2026Utc + 1.5}},
  };
  for (const Case& c : cases) {
    DateFormatter used(c.pattern, "en_US", c.zone);
    for (double date : c.dates) {
      // The expected text comes from a formatter with no past, so this shows only that the two
      // agree; the fixed texts after the loop show that they are right.
      EXPECT_EQ(used.format(date), DateFormatter(c.pattern, "en_US", c.zone).format(date)) << c.pattern << " " << date;
    }
  }
  // Five seconds before the change is 00:44:25 UTC, and less 44:30 that is 23:59:55 on the day
  // before. Five seconds after it the offset is zero, giving 00:44.
  DateFormatter monrovia("HH:mm", "en_US", "Africa/Monrovia");
  EXPECT_EQ(monrovia.format(kMonrovia + 5), "00:44");
  EXPECT_EQ(monrovia.format(kMonrovia - 5), "23:59") << "the old offset, in the new offset's minute";
}

TEST_F(DatesTest, ParsesTheWholeTextOrFails) {
  DateFormatter f("yyyy/MM/dd HH:mm");
  auto d = f.parse("2026/01/01 08:00");
  ASSERT_TRUE(d.ok()) << d.status().toString();
  // The text names no zone, so it is read in the profile's: 08:00 in Shanghai is 00:00 UTC.
  EXPECT_DOUBLE_EQ(*d, kJan1_2026Utc);
  EXPECT_FALSE(f.parse("2026/01/01 08:00 trailing").ok());
  EXPECT_FALSE(f.parse("yesterday").ok());
  EXPECT_FALSE(f.parse("2026/13/45 08:00").ok());  // strict: no roll-over when parsing
  EXPECT_EQ(f.parse("").status().code(), Status::Code::InvalidArgument);

  // A constructor cannot return a status, so a formatter with a bad pattern keeps it: format()
  // then gives an empty string and parse() fails, without throwing.
  for (const char* pattern : {"yyyy 'unterminated", "yyyy-MM-dd ppp"}) {
    SCOPED_TRACE(pattern);
    DateFormatter broken(pattern);
    EXPECT_EQ(broken.status().code(), Status::Code::InvalidArgument);
    EXPECT_EQ(broken.format(kJan1_2026Utc), "");
    EXPECT_FALSE(broken.parse("2026").ok());
  }
  // Inside quotes a doubled quote stands for one literal quote, so this pattern is properly
  // closed.
  EXPECT_TRUE(DateFormatter("HH 'o''clock'").status().isOk());
}

TEST_F(DatesTest, ComponentsFromDateToWeekFields) {
  // 08:00 plus 1815 s is 08:30:15, which gives hour, minute and second different values so that a
  // mix-up shows.
  const DateComponents c = Calendar::current().components(kJan1_2026Utc + 30 * 60 + 15);
  EXPECT_EQ(c.era, 1);
  EXPECT_EQ(c.year, 2026);
  EXPECT_EQ(c.month, 1);
  EXPECT_EQ(c.day, 1);
  EXPECT_EQ(c.hour, 8);
  EXPECT_EQ(c.minute, 30);
  EXPECT_EQ(c.second, 15);
  EXPECT_EQ(c.weekday, 5);  // Thursday; Sunday = 1
  // 1 January is the first Thursday of its month.
  EXPECT_EQ(c.weekdayOrdinal, 1);
  EXPECT_EQ(c.weekOfYear, 1);
  EXPECT_EQ(c.weekOfMonth, 1);
}

TEST_F(DatesTest, DateFromComponentsNormalisesOverflowingFields) {
  struct Case {
    const char* label;
    // Fields not named in the initialiser stay unset. As the "year only" row shows, an unset month
    // or day counts as 1 and an unset hour as 0.
    DateComponents in;
    int year, month, day, hour;
  };
  const Case cases[] = {
      {"day 32 of January", {.year = 2026, .month = 1, .day = 32}, 2026, 2, 1, 0},
      {"day 29 of February in a common year", {.year = 2026, .month = 2, .day = 29}, 2026, 3, 1, 0},
      {"month 13", {.year = 2025, .month = 13, .day = 1}, 2026, 1, 1, 0},
      {"day 0", {.year = 2026, .month = 3, .day = 0}, 2026, 2, 28, 0},
      {"hour 25", {.year = 2026, .month = 1, .day = 1, .hour = 25}, 2026, 1, 2, 1},
      {"year only", {.year = 2026}, 2026, 1, 1, 0},
  };
  // Built without a zone, so both directions of the round trip use the profile's, and the hours
  // compared are Shanghai hours.
  const Calendar cal;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto d = cal.dateFromComponents(c.in);
    ASSERT_TRUE(d.ok());
    const DateComponents out = cal.components(*d);
    EXPECT_EQ(out.year, c.year);
    EXPECT_EQ(out.month, c.month);
    EXPECT_EQ(out.day, c.day);
    EXPECT_EQ(out.hour, c.hour);
  }
  // Midnight of 1 January 2026 in Shanghai is 16:00 UTC the day before.
  EXPECT_DOUBLE_EQ(*cal.dateFromComponents({.year = 2026, .month = 1, .day = 1}), kJan1_2026Utc - 8 * kHour);
}

TEST_F(DatesTest, WeekOfYearIsSundayFirstWithOneDayMinimum) {
  // 2026 starts on a Thursday: week 1 runs Sunday 28 Dec 2025 … Saturday 3 Jan.
  const Calendar cal;
  const double sat3 = kJan1_2026Utc + 2 * kDay, sun4 = kJan1_2026Utc + 3 * kDay;
  const double sun28 = kJan1_2026Utc - 4 * kDay;
  EXPECT_EQ(cal.components(sat3).weekOfYear, 1);
  EXPECT_EQ(cal.components(sun4).weekOfYear, 2);
  EXPECT_EQ(cal.components(sun28).weekOfYear, 1);
  // The year a week belongs to can differ from the calendar year: 28 December 2025 lies in week 1
  // of 2026. isSameYear() below goes by the calendar year, so it is false for two days of that
  // same week.
  EXPECT_EQ(cal.components(sun28).yearForWeekOfYear, 2026);
  EXPECT_TRUE(cal.isSameWeek(sun28, sat3));
  EXPECT_FALSE(cal.isSameWeek(sat3, sun4));
  EXPECT_FALSE(cal.isSameYear(sun28, sat3));

  Calendar monday;
  // Weekdays count from Sunday = 1, so 2 is Monday. A value outside 1 to 7 leaves the last good
  // setting in place.
  monday.setFirstWeekday(2);
  monday.setFirstWeekday(9);  // ignored
  EXPECT_EQ(monday.firstWeekday(), 2);
  // With Monday first, week 1 runs from 29 December to Sunday 4 January, so Saturday and Sunday
  // now share a week and Monday the 5th opens week 2.
  EXPECT_TRUE(monday.isSameWeek(sat3, sun4));
  EXPECT_EQ(monday.components(sun4 + kDay).weekOfYear, 2);

  // Back from week fields: Sunday of week 2 of 2026.
  auto d = cal.dateFromComponents({.weekday = 1, .weekOfYear = 2, .yearForWeekOfYear = 2026});
  ASSERT_TRUE(d.ok());
  // Year, week and weekday are enough without month or day. Week 2 opens on Sunday 4 January, and
  // weekday 1 is its first day.
  EXPECT_TRUE(cal.isSameDay(*d, sun4));
}

TEST_F(DatesTest, CalendarReadsTheProfileZoneAtEachCall) {
  const Calendar cal;
  const double instant = kJan1_2026Utc - 4 * kHour;  // 04:00 in Shanghai, 23:00 in New York
  EXPECT_EQ(cal.components(instant).day, 1);
  EXPECT_EQ(secondsFromGMT(instant), 8 * 3600);
  DeviceProfile ny = DeviceProfile::golden();
  ny.timeZoneIdentifier = "America/New_York";
  // Replaces the fixture's profile until the end of the test. The calendar was built earlier and
  // must still answer for New York, so it may not keep the zone it first saw.
  ScopedDeviceProfile switched(ny);
  EXPECT_EQ(cal.components(instant).day, 31);
  EXPECT_EQ(cal.zoneId(), "America/New_York");
  EXPECT_EQ(secondsFromGMT(instant), -5 * 3600);
  EXPECT_EQ(secondsFromGMT(instant, "Asia/Shanghai"), 8 * 3600);
  EXPECT_EQ(secondsFromGMT(instant), -5 * 3600);  // the kept zone follows the id asked
}

TEST_F(DatesTest, SameDayStartOfDayAndAdding) {
  const Calendar cal;
  const double morning = kJan1_2026Utc;  // 08:00
  EXPECT_DOUBLE_EQ(cal.startOfDay(morning), kJan1_2026Utc - 8 * kHour);
  EXPECT_TRUE(cal.isSameDay(morning, morning + 15 * kHour));   // 23:00
  // 08:00 plus 16 hours is exactly 00:00 on 2 January; midnight belongs to the day it opens.
  EXPECT_FALSE(cal.isSameDay(morning, morning + 16 * kHour));  // next midnight
  // Months are added before days. The other order would go to 31 January first, and a month on
  // from there cannot be 3 March.
  auto next = cal.dateByAdding({.month = 1, .day = 30}, morning);
  ASSERT_TRUE(next.ok());
  const DateComponents c = cal.components(*next);
  EXPECT_EQ(c.month, 3);  // 1 Feb + 30 days = 3 March
  EXPECT_EQ(c.day, 3);
}

TEST_F(DatesTest, WallClockTimeCarriedAcrossZones) {
  // 09:00 in Tokyo is 08:00 in Shanghai; the same 09:00 in Shanghai is an hour later.
  const double nineTokyo = kJan1_2026Utc;  // 09:00 Tokyo
  // Reads the clock in the first zone and finds the instant at which the second zone, by default
  // the profile's, shows the same time. 09:00 in Tokyo is 00:00 UTC and 09:00 in Shanghai is 01:00
  // UTC, hence one hour more.
  EXPECT_DOUBLE_EQ(sameWallClockIn(nineTokyo, "Asia/Tokyo"), nineTokyo + kHour);
  // With equal zones the instant comes back unchanged, fraction of a second included.
  EXPECT_DOUBLE_EQ(sameWallClockIn(nineTokyo + 0.5, "Asia/Tokyo", "Asia/Tokyo"), nineTokyo + 0.5);
  EXPECT_TRUE(isKnownTimeZone("GMT+8"));
  EXPECT_FALSE(isKnownTimeZone("Nowhere/Land"));
}

TEST_F(DatesTest, LocaleFactsComeFromTheProfile) {
  EXPECT_EQ(currentLocaleIdentifier(), "zh_CN");
  EXPECT_EQ(currentTimeZoneIdentifier(), "Asia/Shanghai");
  EXPECT_EQ(preferredLanguages().front(), "zh-Hans-CN");
}

TEST_F(DatesTest, DifferenceCountsCalendarUnitsLargestFirst) {
  struct Case {
    const char* label;
    double from, to;
    int years, months, days, hours, minutes, seconds;
  };
  const double jan31 = *Calendar().dateFromComponents({.year = 2026, .month = 1, .day = 31});
  // Larger units are taken out first and the rest is counted from where they land. From 31 January
  // one month reaches 28 February, the last day there is, and the target, 1 March 03:00, is one
  // day and three hours further. For a target in the past every non-zero count is negative: -86490
  // s is -1 day, -1 minute and -30 seconds.
  const Case cases[] = {
      {"seconds", kJan1_2026Utc, kJan1_2026Utc + 59, 0, 0, 0, 0, 0, 59},
      {"mixed", kJan1_2026Utc, kJan1_2026Utc + 2 * kDay + 3 * kHour + 4 * 60 + 30, 0, 0, 2, 3, 4, 30},
      {"across a month end", jan31, jan31 + 29 * kDay + 3 * kHour, 0, 1, 1, 3, 0, 0},
      {"year and a month", kJan1_2026Utc, *Calendar().dateByAdding({.year = 1, .month = 1, .second = 5}, kJan1_2026Utc),
       1, 1, 0, 0, 0, 5},
      {"past", kJan1_2026Utc, kJan1_2026Utc - kDay - 90, 0, 0, -1, 0, -1, -30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const DateComponents d = Calendar().difference(c.from, c.to);
    EXPECT_EQ(d.year, c.years);
    EXPECT_EQ(d.month, c.months);
    EXPECT_EQ(d.day, c.days);
    EXPECT_EQ(d.hour, c.hours);
    EXPECT_EQ(d.minute, c.minutes);
    EXPECT_EQ(d.second, c.seconds);
    // Only counted units are filled in; a weekday has no meaning for a span and stays unset.
    EXPECT_FALSE(d.weekday.has_value());
  }
}

}  // namespace
}  // namespace platform
