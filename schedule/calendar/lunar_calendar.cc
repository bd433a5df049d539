/*
 * Turns a civil date into its Chinese lunar date, with the stem and branch names, zodiac animal
 * and solar terms that go with it. loadWithDate() must come first: it stores the instant and its
 * year, month and day, from which InitializeValue() fills in the rest. The lunar date comes from
 * counting days through a table of year and month lengths, while the solar terms come from a
 * formula on the Gregorian year and month. Dates outside the table get no lunar values.
 */
#include "schedule/calendar/lunar_calendar.h"

#include <cmath>

#include "platform/clock.h"
#include "schedule/calendar/jb_calendar_date.h"
#include "schedule/calendar/nsdate_calendar.h"

namespace schedule {
namespace {

constexpr const char* kHeavenlyStems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr const char* kEarthlyBranches[12] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
constexpr const char* kLunarZodiac[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};
// Starts at 立春, the third term of the Gregorian year, so ComputeSolarTerm() has to shift its term
// number to index this table.
constexpr const char* kSolarTerms[24] = {"立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满",
                                         "芒种", "夏至", "小暑", "大暑", "立秋", "处暑", "白露", "秋分",
                                         "寒露", "霜降", "立冬", "小雪", "大雪", "冬至", "小寒", "大寒"};
constexpr const char* kArrayMonth[12] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                         "七月", "八月", "九月", "十月", "冬月", "腊月"};
constexpr const char* kArrayDay[30] = {"初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
                                       "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
                                       "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};

// One entry per lunar year 1900-2050: bits 0-3 the leap month (0 none),
// bits 4-15 the lengths of months 1-12 (month m has 30 days when bit 16 - m
// is set), bit 16 the leap month's length (30 when set).
constexpr std::uint32_t kLunarInfo[151] = {
    0x04bd8, 0x04ae0, 0x0a570, 0x054d5, 0x0d260, 0x0d950, 0x16554, 0x056a0, 0x09ad0, 0x055d2,  // 1900
    0x04ae0, 0x0a5b6, 0x0a4d0, 0x0d250, 0x1d255, 0x0b540, 0x0d6a0, 0x0ada2, 0x095b0, 0x14977,  // 1910
    0x04970, 0x0a4b0, 0x0b4b5, 0x06a50, 0x06d40, 0x1ab54, 0x02b60, 0x09570, 0x052f2, 0x04970,  // 1920
    0x06566, 0x0d4a0, 0x0ea50, 0x16a95, 0x05ad0, 0x02b60, 0x186e3, 0x092e0, 0x1c8d7, 0x0c950,  // 1930
    0x0d4a0, 0x1d8a6, 0x0b550, 0x056a0, 0x1a5b4, 0x025d0, 0x092d0, 0x0d2b2, 0x0a950, 0x0b557,  // 1940
    0x06ca0, 0x0b550, 0x15355, 0x04da0, 0x0a5b0, 0x14573, 0x052b0, 0x0a9a8, 0x0e950, 0x06aa0,  // 1950
    0x0aea6, 0x0ab50, 0x04b60, 0x0aae4, 0x0a570, 0x05260, 0x0f263, 0x0d950, 0x05b57, 0x056a0,  // 1960
    0x096d0, 0x04dd5, 0x04ad0, 0x0a4d0, 0x0d4d4, 0x0d250, 0x0d558, 0x0b540, 0x0b6a0, 0x195a6,  // 1970
    0x095b0, 0x049b0, 0x0a974, 0x0a4b0, 0x0b27a, 0x06a50, 0x06d40, 0x0af46, 0x0ab60, 0x09570,  // 1980
    0x04af5, 0x04970, 0x064b0, 0x074a3, 0x0ea50, 0x06b58, 0x05ac0, 0x0ab60, 0x096d5, 0x092e0,  // 1990
    0x0c960, 0x0d954, 0x0d4a0, 0x0da50, 0x07552, 0x056a0, 0x0abb7, 0x025d0, 0x092d0, 0x0cab5,  // 2000
    0x0a950, 0x0b4a0, 0x0baa4, 0x0ad50, 0x055d9, 0x04ba0, 0x0a5b0, 0x15176, 0x052b0, 0x0a930,  // 2010
    0x07954, 0x06aa0, 0x0ad50, 0x05b52, 0x04b60, 0x0a6e6, 0x0a4e0, 0x0d260, 0x0ea65, 0x0d530,  // 2020
    0x05aa0, 0x076a3, 0x096d0, 0x04afb, 0x04ad0, 0x0a4d0, 0x1d0b6, 0x0d250, 0x0d520, 0x0dd45,  // 2030
    0x0b5a0, 0x056d0, 0x055b2, 0x049b0, 0x0a577, 0x0a4b0, 0x0aa50, 0x1b255, 0x06d20, 0x0ada0,  // 2040
    0x14b63,                                                                                    // 2050
};
// yearEntry() indexes by y - kFirstYear, so the table must have exactly one entry for each year
// between the two constants.
static_assert(sizeof(kLunarInfo) / sizeof(kLunarInfo[0]) == LunarCalendar::kLastYear - LunarCalendar::kFirstYear + 1);

// Never negative, so table lookups by remainder stay inside their tables.
std::int64_t positiveMod(std::int64_t a, std::int64_t n) { return ((a % n) + n) % n; }

// The days from 1900-01-31 to the end of lunar 2050.
std::int64_t tableDays() {
  std::int64_t total = 0;
  for (std::int32_t y = LunarCalendar::kFirstYear; y <= LunarCalendar::kLastYear; ++y)
    total += LunarCalendar::LunarYearDays(y);
  return total;
}

bool gregorianLeap(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

// Gives 0 for a year outside the table. The length methods take 0 as "no such year" and return 0
// days, so they never read past the table.
std::uint32_t LunarCalendar::yearEntry(std::int32_t y) {
  if (y < kFirstYear || y > kLastYear) return 0;
  return kLunarInfo[y - kFirstYear];
}

std::int32_t LunarCalendar::DoubleMonth(std::int32_t y) { return static_cast<std::int32_t>(yearEntry(y) & 0xF); }

std::int32_t LunarCalendar::DoubleMonthDays(std::int32_t y) {
  // Bit 16 has a meaning only when the year has a leap month, so this test comes first.
  if (DoubleMonth(y) == 0) return 0;
  return (yearEntry(y) & 0x10000) ? 30 : 29;
}

std::int32_t LunarCalendar::MonthDays(std::int32_t y, std::int32_t m) {
  if (m < 1 || m > 12 || yearEntry(y) == 0) return 0;
  // The mask runs from 0x8000 for month 1 down to 0x10 for month 12, which keeps it clear of the
  // leap-month bits at both ends.
  return (yearEntry(y) & (0x10000u >> m)) ? 30 : 29;
}

std::int32_t LunarCalendar::LunarYearDays(std::int32_t y) {
  if (yearEntry(y) == 0) return 0;
  // 348 is 12 months of 29 days; each set length bit adds a day. A year with seven 30-day months
  // has 355 days, or 384 with a 29-day leap month. The loop stops before bit 3, where the leap
  // month number begins.
  std::int32_t sum = 348;
  for (std::uint32_t bit = 0x8000; bit > 0x8; bit >>= 1) {
    if (yearEntry(y) & bit) ++sum;
  }
  return sum + DoubleMonthDays(y);
}

// An absent date means the current time. Results of an earlier InitializeValue() stay in place
// until it is called again.
void LunarCalendar::loadWithDate(std::optional<double> date) {
  thisdate_ = date.value_or(platform::wallNow());
  const CalendarComponents c = NSDateCalendar::componentsOfDay(thisdate_);
  year_ = static_cast<std::int32_t>(c.year);
  month_ = static_cast<std::int32_t>(c.month);
  day_ = static_cast<std::int32_t>(c.day);
}

std::int32_t LunarCalendar::GregorianYear() const { return static_cast<std::int32_t>(NSDateCalendar::year(thisdate_)); }
std::int32_t LunarCalendar::GregorianMonth() const {
  return static_cast<std::int32_t>(NSDateCalendar::month(thisdate_));
}
std::int32_t LunarCalendar::GregorianDay() const { return static_cast<std::int32_t>(NSDateCalendar::day(thisdate_)); }
std::int32_t LunarCalendar::Weekday() const { return static_cast<std::int32_t>(NSDateCalendar::weekday(thisdate_)); }

bool LunarCalendar::InitializeValue() {
  *this = [this] {
    // Starts from a fresh object that keeps just the four loaded fields, so a leap flag or term
    // title from an earlier date cannot survive into this one.
    LunarCalendar fresh;
    fresh.thisdate_ = thisdate_;
    fresh.year_ = year_;
    fresh.month_ = month_;
    fresh.day_ = day_;
    return fresh;
  }();
  static const std::int64_t kTableDays = tableDays();
  // D counts days from 1900-01-31, the first day of lunar 1900, which has D = 0. The table's total
  // is the first value out of range; on false the results stay at their defaults.
  const std::int64_t D = civilDayNumber(year_, month_, day_) - civilDayNumber(1900, 1, 31);
  if (D < 0 || D >= kTableDays) return false;
  inRange_ = true;

  std::int64_t offset = D;
  std::int32_t y = kFirstYear;
  // Takes off whole years until the rest falls inside year y. As D is below the table's total, the
  // offset is also within the last year when the loop stops there.
  while (y < kLastYear && offset >= LunarYearDays(y)) {
    offset -= LunarYearDays(y);
    ++y;
  }
  lunarYear_ = y;
  doubleMonth_ = DoubleMonth(y);
  for (std::int32_t m = 1; m <= 12; ++m) {
    std::int32_t length = MonthDays(y, m);
    if (offset < length) {
      lunarMonth_ = m;
      break;
    }
    offset -= length;
    // A leap month follows the ordinary month of the same number. With months 1 and 2 of 30 and 29
    // days and a 30-day leap month 2, offset 65 leaves 35, then 6, which is day 7 of the leap
    // month.
    if (doubleMonth_ == m) {
      length = DoubleMonthDays(y);
      if (offset < length) {
        lunarMonth_ = m;
        isLeap_ = true;
        break;
      }
      offset -= length;
    }
  }
  lunarDay_ = static_cast<std::int32_t>(offset) + 1;

  ComputeSolarTerm();
  const std::int32_t today = year_ * 10000 + month_ * 100 + day_;
  // The title is set only when the date is itself the day of one of its month's two terms.
  for (const SolarTerm& t : solarTerm_) {
    if (t.solarDate == today) solarTermTitle_ = t.solarName;
  }

  monthLunar_ = kArrayMonth[lunarMonth_ - 1];
  dayLunar_ = kArrayDay[lunarDay_ - 1];
  // 60 is a multiple of both 10 and 12, so one remainder serves both cycles. Lunar 2024 gives 2020
  // mod 60 = 40, hence stem 0 (甲) and branch 4 (辰, 龙).
  const std::int64_t r = positiveMod(lunarYear_ - 4, 60);
  zodiacLunar_ = kLunarZodiac[r % 12];
  yearHeavenlyStem_ = kHeavenlyStems[r % 10];
  yearEarthlyBranch_ = kEarthlyBranches[r % 12];
  // Here the remainders count from 1, and 0 stands for the last name. February 2024 gives 24288 +
  // 2 - 22787 = 1503, remainders 3 and 3, hence 丙寅.
  const std::int64_t g = static_cast<std::int64_t>(year_) * 12 + month_ - 22787;
  const std::int64_t g10 = positiveMod(g, 10);
  const std::int64_t g12 = positiveMod(g, 12);
  monthHeavenlyStem_ = kHeavenlyStems[g10 == 0 ? 9 : g10 - 1];
  monthEarthlyBranch_ = kEarthlyBranches[g12 == 0 ? 11 : g12 - 1];
  // The 40 sets the starting point of the cycle: D = 0 gives stem 0 and branch 4, 甲辰.
  dayHeavenlyStem_ = kHeavenlyStems[positiveMod(D + 40, 10)];
  dayEarthlyBranch_ = kEarthlyBranches[positiveMod(D + 40, 12)];
  return true;
}

// ---- Solar terms ---------------------------------------------------------------

std::int32_t LunarCalendar::IfGregorian(std::int32_t y, std::int32_t m, std::int32_t d, std::int32_t rule) {
  switch (rule) {
    case 1:
      if (y > 1582) return 1;
      if (y < 1582) return 0;
      if (m > 10 || (m == 10 && d >= 15)) return 1;
      if (m == 10 && d >= 5) return -1;
      return 0;
    case 2:
      return 1;
    case 3:
      return 0;
    default:
      return -1;
  }
}

// Day of the year, with January 1 as 1. Callers also pass month 13, day 1, for the day after
// December 31, and day 0 for the day before January 1; the loop bound keeps month 13 inside
// kLengths.
std::int32_t LunarCalendar::DayDifference(std::int32_t y, std::int32_t m, std::int32_t d) {
  const std::int32_t gregorian = IfGregorian(y, m, d, 1);
  const bool leap = gregorian == 1 ? gregorianLeap(y) : y % 4 == 0;
  static constexpr std::int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::int32_t sum = 0;
  for (std::int32_t i = 1; i < m && i <= 12; ++i) sum += (i == 2 && leap) ? 29 : kLengths[i - 1];
  sum += d;
  if (y == 1582) {
    // The ten skipped days are taken out: 15 October 1582 is 273 + 15 - 10 = 278, right after 4
    // October with 277.
    if (gregorian == 1) sum -= 10;
    if (gregorian == -1) sum = 0;
  }
  return sum;
}

// A running day number that can be compared across years. It counts a leap day every fourth year,
// and after 1582 corrects for the century years: 2024-01-01 gives 738886.
double LunarCalendar::EquivalentStandardDay(std::int32_t y, std::int32_t m, std::int32_t d) {
  double v = (y - 1) * 365.0 + std::floor((y - 1) / 4.0) + DayDifference(y, m, d) - 2;
  if (y > 1582) v += std::floor((y - 1) / 400.0) - std::floor((y - 1) / 100.0) + 2;
  return v;
}

// Gives the moment of term n as a fractional day of year y. J advances evenly, 15.218427 days per
// term; the sine terms Y and S then correct for the uneven spacing. Subtracting the number of the
// day before January 1 makes the whole part 1 on January 1.
double LunarCalendar::Term(std::int32_t y, std::int32_t n, bool withCorrections) {
  const double yy = y;
  const double J = yy * (365.2423112 - 6.4e-14 * (yy - 100) * (yy - 100) - 3.047e-8 * (yy - 100)) + 15.218427 * n +
                   1721050.71301;
  if (!withCorrections) return J - EquivalentStandardDay(y, 1, 0) - 1721425;
  const double theta = 3e-4 * yy - 0.372781384 - 0.2617913325 * n;
  const double Y = (1.945 * std::sin(theta) - 0.01206 * std::sin(2 * theta)) * (1.048994 - 2.583e-5 * yy);
  const double S = -18e-4 * std::sin(2.313908653 * yy - 0.439822951 - 3.0443 * n);
  return J + Y + S - EquivalentStandardDay(y, 1, 0) - 1721425;
}

// The reverse of DayDifference(): returns month * 100 + day. In 2024, x = 35 leaves 4 after
// January's 31 days and gives 204. December takes whatever is left.
std::int32_t LunarCalendar::AntiDayDifference(std::int32_t y, std::int32_t x) {
  for (std::int32_t j = 1; j <= 12; ++j) {
    const std::int32_t length = DayDifference(y, j + 1, 1) - DayDifference(y, j, 1);
    if (x <= length || j == 12) return 100 * j + x;
    x -= length;
  }
  return 1200 + x;
}

double LunarCalendar::Tail(double x) { return x - std::floor(x); }

void LunarCalendar::ComputeSolarTerm() {
  for (std::int32_t i = 0; i < 2; ++i) {
    // Month m holds terms 2m - 1 and 2m. February has n = 3 and 4, which map to indices 0 and 1
    // and back to month 2 through (n + 1) / 2; January's 1 and 2 map to the table's end, 22 and
    // 23.
    const std::int32_t n = 2 * month_ - 1 + i;
    const double t = Term(year_, n, true);
    const std::int32_t dayOfMonth = AntiDayDifference(year_, static_cast<std::int32_t>(std::floor(t))) % 100;
    const std::int32_t termMonth = (n + 1) / 2;
    solarTerm_[static_cast<std::size_t>(i)].solarName = n >= 3 ? kSolarTerms[n - 3] : kSolarTerms[n + 21];
    solarTerm_[static_cast<std::size_t>(i)].solarDate = year_ * 10000 + termMonth * 100 + dayOfMonth;
  }
}

std::string LunarCalendar::Constellation() const {
  // Month and day as one number, so March 5 is 305. It reads thisdate_ and thus needs only
  // loadWithDate().
  const std::int64_t v = NSDateCalendar::month(thisdate_) * 100 + NSDateCalendar::day(thisdate_);
  if (v >= 120 && v <= 218) return "Aquarius";
  if (v >= 219 && v <= 320) return "Pisces";
  if (v >= 321 && v <= 420) return "Aries";
  if (v >= 421 && v <= 520) return "Taurus";
  if (v >= 521 && v <= 621) return "Gemini";
  if (v >= 622 && v <= 722) return "Cancer";
  if (v >= 723 && v <= 822) return "Leo";
  if (v >= 823 && v <= 922) return "Virgo";
  if (v >= 923 && v <= 1022) return "Libra";
  if (v >= 1023 && v <= 1121) return "Scorpio";
  if (v >= 1122 && v <= 1221) return "Sagittarius";
  // This range wraps around the year's end, December 22 to January 19, so it is left as the
  // remainder.
  return "Capricorn";
}

std::unique_ptr<LunarCalendar> chineseCalendarDate(double date) {
  auto lunar = std::make_unique<LunarCalendar>();
  lunar->loadWithDate(date);
  // The result is not checked: a date outside the table still yields an object, with its lunar
  // fields at their defaults.
  lunar->InitializeValue();
  return lunar;
}

}  // namespace schedule
