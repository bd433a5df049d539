/*
 * Converts a calendar day between a timestamp, a dictionary record and plain year, month and day
 * fields. Fields are stored unnormalized; weekday() rolls them over through civilDayNumber(),
 * without a time zone, while nsDate() goes through the platform calendar.
 */
#include "schedule/calendar/jb_calendar_date.h"

#include "platform/dates.h"
#include "schedule/calendar/nsdate_calendar.h"

namespace schedule {

JBCalendarDate JBCalendarDate::dateFromNSDate(double date) {
  const CalendarComponents c = NSDateCalendar::componentsOfDay(date);
  return JBCalendarDate{c.year, c.month, c.day};
}

JBCalendarDate JBCalendarDate::dateWithYearMonthDay(std::int64_t year, std::int64_t month, std::int64_t day) {
  return JBCalendarDate{year, month, day};
}

JBCalendarDate JBCalendarDate::dateFromNSDictionary(const platform::Value& dictionary) {
  if (!dictionary.isDictionary()) return JBCalendarDate{};
  return JBCalendarDate{dictionary["year"].longLongValue(), dictionary["month"].longLongValue(),
                        dictionary["day"].longLongValue()};
}

platform::Dictionary JBCalendarDate::dictionary() const {
  return platform::Dictionary{{"year", static_cast<long long>(year)},
                              {"month", static_cast<long long>(month)},
                              {"day", static_cast<long long>(day)}};
}

// Fields narrow to int here; a failed conversion yields 0, which callers can't tell from a real
// result of 0.
double JBCalendarDate::nsDate() const {
  platform::DateComponents c;
  c.year = static_cast<int>(year);
  c.month = static_cast<int>(month);
  c.day = static_cast<int>(day);
  c.hour = 0;
  c.minute = 0;
  c.second = 0;
  auto r = platform::Calendar::current().dateFromComponents(c);
  return r.ok() ? *r : 0;
}

std::int64_t civilDayNumber(std::int64_t year, std::int64_t month, std::int64_t day) {
  std::int64_t y = year + (month - 1) / 12;
  std::int64_t m = (month - 1) % 12 + 1;
  // C++ remainders keep the dividend's sign, so month 0 arrives as m = 0 and becomes December of
  // the previous year.
  if (m < 1) {
    m += 12;
    --y;
  }
  // Years run from March, putting the leap day last; 1970-01-01 counts in 1969, with doy 306 and
  // result 0.
  y -= m <= 2;
  // Subtracting 399 makes the division floor for negative years, keeping yoe within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// The second % 7 handles days before 1970: day -5 gives -1, then 6, then 7 (Saturday).
std::int64_t JBCalendarDate::weekday() const {
  // 1970-01-01 was a Thursday.
  return ((civilDayNumber(year, month, day) + 4) % 7 + 7) % 7 + 1;
}

// Compares raw fields, so January 32 sorts before February 1 although both have the same
// weekday().
int JBCalendarDate::compare(const JBCalendarDate* other) const {
  if (!other) return 1;
  const std::int64_t mine[3] = {year, month, day};
  const std::int64_t theirs[3] = {other->year, other->month, other->day};
  for (int i = 0; i < 3; ++i) {
    if (mine[i] < theirs[i]) return -1;
    if (mine[i] > theirs[i]) return 1;
  }
  return 0;
}

std::string JBCalendarDate::description() const {
  return "year:" + std::to_string(static_cast<int>(year)) + ", month:" + std::to_string(static_cast<int>(month)) +
         ", day:" + std::to_string(static_cast<int>(day));
}

}  // namespace schedule
