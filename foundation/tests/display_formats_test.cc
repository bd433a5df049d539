/*
 * Checks how timestamps and file sizes are turned into display text. The fixture fixes the zone to
 * Shanghai and the language to Chinese, and each test moves the manual clock to choose what "now"
 * is, since the relative forms depend on both. Cases sit on calendar edges such as midnight, month
 * ends and New Year, where counting elapsed hours or comparing bare week numbers would give
 * another answer. File sizes need neither clock nor device and are tested without the fixture.
 */
#include "foundation/display_formats.h"

#include <gtest/gtest.h>

#include "foundation/lan_util.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/time_util.h"
#include "platform/device_profile.h"

namespace foundation {
namespace {

using testing::FoundationTest;
namespace SU = StringUtil;

// Epoch seconds of wall-clock times in Asia/Shanghai (UTC+8), from Python's
// datetime. Weeks start on Sunday (the device calendar).
constexpr double kWed20260401_1000 = 1775008800;
constexpr int kWed20260401_0950 = 1775008200;
// One minute before local midnight at the start of April, so "yesterday" and "same month" give
// different answers.
constexpr int kTue20260331_2359 = 1774972740;
constexpr double kThu20260402_1000 = 1775095200;
constexpr int kWed20260401_2359 = 1775059140;
constexpr int kSun20260315_0805 = 1773533100;
constexpr int kTue20250401_1000 = 1743472800;  // last year, week 14 like 2026-04-01
constexpr double kThu20250102_1000 = 1735783200;
constexpr int kTue20251230_1000 = 1767060000;  // week 1 of the next week-based year
constexpr int kThu20260101_0800 = 1767225600;

class DisplayFormatsTest : public FoundationTest {
 protected:
  DisplayFormatsTest() : device_(shanghai()) {}
  // Static, so the constructor can call it before any member exists. Tests also take a copy from
  // it and change one setting.
  static platform::DeviceProfile shanghai() {
    platform::DeviceProfile p;
    p.timeZoneIdentifier = "Asia/Shanghai";
    p.preferredLanguages = {"zh-Hans-CN"};
    return p;
  }
  // Sets the wall clock that the relative formats compare with; call it before formatting.
  void now(double t) { clock_.clock().setWallBase(t); }
  platform::ScopedDeviceProfile device_;
};

TEST_F(DisplayFormatsTest, ChatAndListFormsRelativeToNow) {
  struct Case {
    double now;
    int time;
    // The chat form keeps the time of day next to the day, while the list form shortens it to a
    // single part.
    const char* chat;
    const char* list;
  };
  // The forms step from time, to yesterday, to weekday, to date. The list form writes dates
  // without leading zeros, as in 3-15, and adds a two-digit year for another year, as in 25-4-1.
  const Case cases[] = {
      {kWed20260401_1000, kWed20260401_0950, "09:50", "09:50"},
      {kThu20260402_1000, kWed20260401_2359, "昨天 23:59", "昨天"},
      // On the 1st, the previous month's last day is yesterday by calendar
      // days in both forms.
      {kWed20260401_1000, kTue20260331_2359, "昨天 23:59", "昨天"},
      // New Year's Day after New Year's Eve.
      {kThu20260101_0800 + 3600, kThu20260101_0800 - 9 * 3600, "昨天 23:00", "昨天"},
      // Two calendar days back, across the month boundary: the weekday.
      {kThu20260402_1000, kTue20260331_2359, "周二 23:59", "周二"},
      {kWed20260401_1000, kSun20260315_0805, "2026-03-15 08:05", "3-15"},
      {kWed20260401_1000, kTue20250401_1000, "2025-04-01 10:00", "25-4-1"},
      // Same calendar year and week number 1, but a year apart.
      {kThu20250102_1000, kTue20251230_1000, "2025-12-30 10:00", "12-30"},
  };
  for (const Case& c : cases) {
    now(c.now);
    EXPECT_EQ(SU::getDisplayTime_day(std::to_string(c.time)), c.chat) << c.time;
    EXPECT_EQ(SU::getLastMessageDisplayTime(std::to_string(c.time)), c.list) << c.time;
    // The read-receipt form takes a number instead of text but must agree with the list form in
    // every case.
    EXPECT_EQ(SU::getDisplayTimeOfMsgRead(c.time), c.list) << c.time;
  }
}

TEST_F(DisplayFormatsTest, WeekdayNamesFollowThePreferredLanguage) {
  platform::DeviceProfile english = shanghai();
  english.preferredLanguages = {"en-US"};
  // Overrides the fixture's profile until the end of this test. As a local it is destroyed before
  // the fixture's own member, so the profiles are undone in reverse order.
  platform::ScopedDeviceProfile device(english);
  LanUtil::setUserlanguage("en");
  now(kThu20260402_1000);
  EXPECT_EQ(SU::getDisplayTime_day(std::to_string(kTue20260331_2359)), "Tue 23:59");
  EXPECT_EQ(SU::getLastMessageDisplayTime(std::to_string(kWed20260401_2359)), "Yesterday");
  EXPECT_EQ(TimeUtil::getWeekOfTime(kTue20260331_2359), "Tue");
  EXPECT_EQ(TimeUtil::getMonthOfTime(kTue20260331_2359), "March 2026");
}

TEST_F(DisplayFormatsTest, FixedFormatsInTheDeviceZone) {
  EXPECT_EQ(SU::getDisplayTime("1767225600"), "2026-01-01 08:00:00");
  EXPECT_EQ(SU::getDisplayTime("1767225600.9xyz"), "2026-01-01 08:00:00") << "digits only";
  // The extra 61 seconds change both the minute and the second, so swapping or dropping either
  // field would show.
  EXPECT_EQ(SU::getDisplayTime_time(std::to_string(kThu20260101_0800 + 61)), "08:01:01");
  EXPECT_EQ(SU::getSinglePsMsgDate(kThu20260101_0800), "01月01日");
  EXPECT_EQ(TimeUtil::getDateOfTime(kTue20260331_2359), "2026-03-31");
  EXPECT_EQ(TimeUtil::getMonthOfTime(kTue20260331_2359), "2026年03月");
  EXPECT_EQ(TimeUtil::getWeekOfTime(kTue20260331_2359), "周二");
  EXPECT_EQ(TimeUtil::formatDateWithTime(kThu20260101_0800, "yyyy/MM/dd HH"), "2026/01/01 08");
  EXPECT_EQ(my_formattedDateWithFormat(kThu20260101_0800, "yyyy-MM-dd HH:mm:ss"), "2026-01-01 08:00:00");
  // An explicit zone and language win over the device's: 08:00 in Shanghai is 00:00 in UTC, and
  // the weekday comes out in English.
  EXPECT_EQ(my_formattedDateWithFormat(kThu20260101_0800, "EEE HH:mm", "UTC", "en"), "Thu 00:00");
}

TEST_F(DisplayFormatsTest, CurrentWeekRule) {
  now(kWed20260401_1000);
  // The week runs from Sunday 29 March to Saturday 4 April, so a day of the previous month still
  // belongs to it.
  EXPECT_TRUE(TimeUtil::isCurWeek(kTue20260331_2359));
  EXPECT_FALSE(TimeUtil::isCurWeek(kSun20260315_0805));
  // The week number is 14 in both years, so the year has to be compared as well.
  EXPECT_FALSE(TimeUtil::isCurWeek(kTue20250401_1000));
  now(kThu20250102_1000);
  EXPECT_FALSE(TimeUtil::isCurWeek(kTue20251230_1000));
}

TEST_F(DisplayFormatsTest, CurrentTimeRounds) {
  // Seconds are rounded to the nearest: .6 goes up to 601 and .4 below goes down to 600. The
  // millisecond form keeps the fraction as 600.
  now(1767225600.6);
  EXPECT_EQ(SU::currentTime(), "1767225601");
  EXPECT_EQ(SU::currentMillionSecond(), 1767225600600);
  now(1767225600.4);
  EXPECT_EQ(SU::currentTime(), "1767225600");
}

TEST(FileSizeTest, DisplaySizes) {
  // The unit is chosen from the byte count before rounding. So 1048575 is still below the M limit
  // and prints as 1024.00K, and one byte more gives 1.00M. A negative size falls through to plain
  // bytes.
  const std::pair<std::int64_t, const char*> sizes[] = {
      {0, "0B"},          {1023, "1023B"},       {1024, "1.00K"},          {1536, "1.50K"},
      {1048575, "1024.00K"}, {1048576, "1.00M"}, {1073741823, "1024.00M"}, {1073741824, "1.00G"},
      {-5, "-5B"},
      // Past 32 bits: 3 GiB and 5 GiB + 512 MiB.
      {3221225472LL, "3.00G"}, {5905580032LL, "5.50G"},
  };
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(SU::getDisplayFileSize(bytes), text) << bytes;
}

}  // namespace
}  // namespace foundation
