// The date texts on the test clock, in the golden profile's zone
// (Asia/Shanghai): relative times, countdowns, salary months, week texts,
// periods and the servers' date texts.
#include "subapps/business/shell/ui/date_helpers.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/test_clock.h"

namespace business {
namespace {

// Fixes the device profile, and with it the zone, and puts the clock under the test's control. A
// test calls today() before it reads the time, so every expected text below is exact.
class DateHelpersTest : public ::testing::Test {
 protected:
  // Now is that day at 12:00:00 local time.
  void today(int y, int m, int d) {
    // The wall time is the base plus the monotonic time, so the monotonic part is taken off here;
    // wallNow() then gives exactly noon however far the clock has run.
    const double noon = *platform::Calendar().dateFromComponents({.year = y, .month = m, .day = d, .hour = 12});
    clock_.clock().setWallBase(noon - clock_.clock().monotonicNow());
  }
  static std::string at(double date) { return platform::DateFormatter("yyyy-MM-dd HH:mm:ss").format(date); }

  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  platform::ScopedManualClock clock_;
};

TEST_F(DateHelpersTest, RelativeTimesAndCountdowns) {
  today(2017, 3, 18);
  const double now = platform::wallNow();
  const struct {
    double ago;
    const char* text;
  } relative[] = {{59, "59秒前"},     {60, "1分钟前"},    {3599, "59分钟前"}, {3600, "1小时前"},
                  {86399, "23小时前"}, {86400, "2017-03-17"}, {0, "刚刚"},     {-5, "刚刚"}};
  // Each unit starts at its full value and is cut down, not rounded: 3599 s is still 59 minutes.
  // From 86400 s on the text is the date itself, and a time in the future reads like the present.
  for (const auto& r : relative) EXPECT_EQ(calculateTime(at(now - r.ago)), r.text) << r.ago;
  EXPECT_EQ(calculateTimeWithhour(at(now - 86400)), "2017-03-17 12:00:00");
  EXPECT_EQ(calculateTimeWithhour(at(now - 120)), "2分钟前");

  const struct {
    double ahead;
    const char* text;
  } countdown[] = {{30, "1分"},
                   {2 * 86400 + 3 * 3600 + 4 * 60 + 30, "2天3小时4分"},
                   {5 * 3600 + 60, "5小时1分"},
                   {0, "已过期"},
                   {-60, "已过期"}};
  // Part minutes are dropped (4 min 30 s gives 4), but a remainder under one minute shows as 1,
  // not 0. Leading units of zero are left out, and the exact deadline already counts as past.
  for (const auto& c : countdown) EXPECT_EQ(getChinaDate(at(now + c.ahead)), c.text) << c.ahead;

  // 150 s is two and a half minutes, cut to 2. The leading space is part of the text.
  EXPECT_EQ(Tool::defaultManager().pubtiomFromPubDate(at(now - 150)), " 2分钟前");
  EXPECT_EQ(Tool::defaultManager().pubtiomFromPubDate(at(now - 7200)), " 2小时前");
}

TEST_F(DateHelpersTest, SalaryMonthsStartWithTheLatestPaidMonth) {
  const struct {
    int month, day;
    const char* first;
    const char* last;
  } cases[] = {{1, 10, "201611", "201610"}, {3, 17, "201701", "201612"}, {3, 18, "201702", "201701"}};
  // Up to the 17th the latest paid month is two months back, from the 18th it is the previous one;
  // 10 January therefore reaches into the year before. The list then jumps to 201001 and ends with
  // the month before its first key.
  for (const auto& c : cases) {
    today(2017, c.month, c.day);
    const auto keys = getEmolumentTime();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), c.first) << c.month << "-" << c.day;
    EXPECT_EQ(keys.back(), c.last) << c.month << "-" << c.day;
    EXPECT_EQ(keys[1], "201001");
  }
}

TEST_F(DateHelpersTest, TheWeekIsItsMondaysWeekOfTheWeekBasedYear) {
  // Both days lie in the week from Monday 28 December 2015 to Sunday 3 January 2016. That week
  // holds 1 January, so it is week 1 of 2016 even when asked for in December.
  for (const auto& [m, d] : {std::pair{12, 28}, std::pair{1, 3}}) {
    today(m == 12 ? 2015 : 2016, m, d);
    EXPECT_EQ(getWeekTime(), "2016年第1周\n12月28日-01月03日") << m << "-" << d;
  }
  today(2017, 3, 15);  // a Wednesday
  EXPECT_EQ(getWeekTime(), "2017年第11周\n03月13日-03月19日");
}

TEST_F(DateHelpersTest, PeriodsAndServerDates) {
  // The 31st is the hard day for month arithmetic: February and November have none, yet three
  // months back must give 201702 and six months back 201611.
  today(2017, 5, 31);
  EXPECT_EQ(getNeededTime(2), (platform::Dictionary{{"endDate", "201705"}, {"startDate", "201702"}}));
  EXPECT_EQ(getNeededTime(1).stringForKey("startDate"), "201705");
  EXPECT_EQ(getNeededTime(3).stringForKey("startDate"), "201611");
  EXPECT_FALSE(getNeededTime(9).contains("startDate"));
  EXPECT_EQ(getAwardTime(1), "2017年05月");
  EXPECT_EQ(getAwardTime(0), "2017年05月31日");

  const auto years = getExamineTime(4);
  ASSERT_EQ(years.size(), 4u);
  EXPECT_EQ(years.front().time, "2016 年");
  EXPECT_EQ(years.back().time, "2013 年");
  EXPECT_TRUE(years.front().hideCheckMark);
  // Fourteen entries are the twelve months and two more; December comes third.
  EXPECT_EQ(getExamineTime(1).size(), 14u);  // each month once
  EXPECT_EQ(getExamineTime(1)[2].time, "12 月");
  EXPECT_TRUE(getExamineTime(0).empty());

  EXPECT_EQ(getSpecialTime("Mar 5, 2017 09:30:00 PM"), "2017/03/05");
  EXPECT_FALSE(getSpecialTime("2017-03-05").has_value());
  // True means that the first date lies after the day of the second text; the same day gives
  // false, whatever its hour.
  EXPECT_FALSE(overDueWithCurrent("2017/03/05", "Mar 5, 2017 09:30:00 PM"));
  EXPECT_TRUE(overDueWithCurrent("2017/03/06", "Mar 5, 2017 09:30:00 PM"));
  EXPECT_EQ(deadDayWithCurrent("2017/03/08", "Mar 5, 2017 09:30:00 PM", "Mar 1, 2017 08:00:00 AM"), 3);
  EXPECT_EQ(deadDayWithCurrent("", "Mar 5, 2017 09:30:00 PM", "Mar 1, 2017 08:00:00 AM"), 0);

  // The text is in milliseconds: 1488700800 s is 08:00 UTC, 16:00 in Shanghai, and the 999 ms must
  // survive the conversion.
  EXPECT_EQ(getDateStr("1488700800999"), "2017/03/05");
  EXPECT_EQ(TimeInterval("1488700800999", "HH:mm:ss.SSS"), "16:00:00.999");
  EXPECT_EQ(getCurrentTimeStamp(), std::to_string(static_cast<long long>(platform::wallNow() * 1000)));
}

}  // namespace
}  // namespace business
