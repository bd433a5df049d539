/*
 * Answers calendar questions about an instant by splitting it into fields, changing the fields and
 * building an instant again. componentsOfDay does the splitting and keeps its last answer in a
 * memo shared by all threads; dateOf does the building, and the day, week and month steps pass
 * through both. Stepping by fields and not by seconds keeps the time of day across a
 * daylight-saving change; any fraction of a second is lost on the way.
 */
#include "schedule/calendar/nsdate_calendar.h"

#include <cmath>
#include <mutex>
#include <string>

#include "platform/dates.h"

namespace schedule::NSDateCalendar {
namespace {

// The one-entry memo. Keyed by the zone too: the zone is read at each call,
// and a date's components in the old zone must not answer after a switch.
struct ComponentsMemo {
  std::mutex mu;
  bool valid = false;
  double date = 0;
  std::string zone;
  CalendarComponents components;
};

ComponentsMemo& memo() {
  static ComponentsMemo* m = new ComponentsMemo();  // leaked: read by every thread until exit
  return *m;
}

bool isLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::int64_t daysIn(std::int64_t year, std::int64_t month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month of 0 comes from componentsOfDay when the platform gives no month; the check keeps
  // kDays from being read at index -1.
  if (month < 1 || month > 12) return 30;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The instant of the given fields in the current zone, whole seconds; out of
// range fields roll over. A date the calendar cannot build answers 0.
double dateOf(std::int64_t y, std::int64_t m, std::int64_t d, std::int64_t h, std::int64_t mi, std::int64_t s) {
  platform::DateComponents c;
  c.year = static_cast<int>(y);
  c.month = static_cast<int>(m);
  c.day = static_cast<int>(d);
  c.hour = static_cast<int>(h);
  c.minute = static_cast<int>(mi);
  c.second = static_cast<int>(s);
  auto r = platform::Calendar::current().dateFromComponents(c);
  return r.ok() ? *r : 0;
}

double withDay(const CalendarComponents& c, std::int64_t day) {
  return dateOf(c.year, c.month, day, c.hour, c.minute, c.second);
}

// One calendar month away, the day clamped to the target month's length.
double monthStep(double date, int direction) {
  const CalendarComponents c = componentsOfDay(date);
  std::int64_t y = c.year;
  std::int64_t m = c.month + direction;
  // direction is -1 or 1, so a single wrap is enough: January 2026 less one is month 0, which
  // becomes December 2025.
  if (m < 1) {
    m = 12;
    --y;
  } else if (m > 12) {
    m = 1;
    ++y;
  }
  // Without the clamp dateOf would roll over: 31 March 2026 back one month would ask for 31
  // February and land on 3 March in place of 28 February.
  const std::int64_t d = std::min(c.day, daysIn(y, m));
  return dateOf(y, m, d, c.hour, c.minute, c.second);
}

double dayStep(double date, std::int64_t days) {
  const CalendarComponents c = componentsOfDay(date);
  return withDay(c, c.day + days);
}

}  // namespace

CalendarComponents componentsOfDay(double date) {
  const platform::Calendar cal = platform::Calendar::current();
  const std::string zone = cal.zoneId();
  ComponentsMemo& m = memo();
  {
    std::lock_guard<std::mutex> lock(m.mu);
    if (m.valid && m.date == date && m.zone == zone) return m.components;
  }
  // Worked out with the lock released. Two threads that miss together both do the work and the
  // later entry stays; each returns its own c, so neither depends on which one wins.
  const platform::DateComponents p = cal.components(date);
  CalendarComponents c;
  c.year = p.year.value_or(0);
  c.month = p.month.value_or(0);
  c.day = p.day.value_or(0);
  c.hour = p.hour.value_or(0);
  c.minute = p.minute.value_or(0);
  c.second = p.second.value_or(0);
  c.week = p.weekOfYear.value_or(0);
  c.weekday = p.weekday.value_or(0);
  c.weekdayOrdinal = p.weekdayOrdinal.value_or(0);
  std::lock_guard<std::mutex> lock(m.mu);
  m.valid = true;
  m.date = date;
  m.zone = zone;
  m.components = c;
  return c;
}

std::int64_t year(double date) { return componentsOfDay(date).year; }
std::int64_t month(double date) { return componentsOfDay(date).month; }
std::int64_t day(double date) { return componentsOfDay(date).day; }
std::int64_t hour(double date) { return componentsOfDay(date).hour; }
std::int64_t minute(double date) { return componentsOfDay(date).minute; }
std::int64_t second(double date) { return componentsOfDay(date).second; }
std::int64_t week(double date) { return componentsOfDay(date).week; }
std::int64_t weekday(double date) { return componentsOfDay(date).weekday; }
std::int64_t weekdayOrdinal(double date) { return componentsOfDay(date).weekdayOrdinal; }

double beginingOfDay(double date) {
  const CalendarComponents c = componentsOfDay(date);
  return dateOf(c.year, c.month, c.day, 0, 0, 0);
}

double endOfDay(double date) {
  const CalendarComponents c = componentsOfDay(date);
  return dateOf(c.year, c.month, c.day, 23, 59, 59);
}

double previousDay(double date) { return dayStep(date, -1); }
double followingDay(double date) { return dayStep(date, 1); }

std::int64_t numberOfDaysInMonth(double date) {
  const CalendarComponents c = componentsOfDay(date);
  return daysIn(c.year, c.month);
}

double firstDayOfTheMonth(double date) { return withDay(componentsOfDay(date), 1); }

double lastDayOfTheMonth(double date) {
  const CalendarComponents c = componentsOfDay(date);
  return withDay(c, daysIn(c.year, c.month));
}

double associateDayOfThePreviousMonth(double date) { return monthStep(date, -1); }
double associateDayOfTheFollowingMonth(double date) { return monthStep(date, 1); }
double firstDayOfThePreviousMonth(double date) { return firstDayOfTheMonth(monthStep(date, -1)); }
double firstDayOfTheFollowingMonth(double date) { return firstDayOfTheMonth(monthStep(date, 1)); }

std::int64_t numberOfWeeksInMonth(double date) {
  const std::int64_t w = weekday(firstDayOfTheMonth(date));
  const std::int64_t a = w + numberOfDaysInMonth(date) - 1;
  // a counts the cells from the first row's Sunday to the last day. August 2026 begins on a
  // Saturday: 7 + 31 - 1 = 37 cells, so 5 full rows, one partial row and the extra one give 7.
  return a / 7 + (a % 7 != 0 ? 2 : 1);
}

std::optional<double> firstDayOfTheWeek(double date) {
  const CalendarComponents c = componentsOfDay(date);
  if (c.weekday < 1 || c.weekday > 7) return std::nullopt;
  // Goes back weekday - 1 days to Sunday. Thursday 2 April 2026 is weekday 5, which gives day -2
  // and rolls over to 29 March.
  const double s = dateOf(c.year, c.month, c.day - (c.weekday - 1), 0, 0, 0);
  // dateOf's failure value. It hides no real answer: the epoch fell on a Thursday in UTC, so no
  // zone's Sunday midnight is the instant 0.
  if (s == 0) return std::nullopt;
  return s;
}

std::optional<double> firstDayOfTheWeekInTheMonth(double date) {
  const std::optional<double> s = firstDayOfTheWeek(date);
  if (!s) return std::nullopt;
  const double first = firstDayOfTheMonth(date);
  if (month(*s) == month(first)) return s;
  return first;
}

std::int64_t numberOfDaysInTheWeekInMonth(double date) {
  const std::optional<double> s = firstDayOfTheWeek(date);
  const std::optional<double> f = firstDayOfTheWeekInTheMonth(date);
  if (!s || !f) return 0;
  // The week began in the previous month, so its days here run from day 1 to Saturday: 1 April
  // 2026 is a Wednesday, 8 - 4 = 4 days.
  if (month(*s) != month(*f)) return 8 - weekday(*f);
  // The week began in this month and may run past its end: from Sunday 29 March 2026, 31 - 29 + 1
  // = 3 days. Earlier weeks give more than 6 and are cut to 7.
  const std::int64_t r = numberOfDaysInMonth(*s) - day(*s) + 1;
  return r > 6 ? 7 : r;
}

double associateDayOfThePreviousWeek(double date) { return dayStep(date, -7); }
double associateDayOfTheFollowingWeek(double date) { return dayStep(date, 7); }

std::int64_t weekOfDayInYear(double date) { return week(date); }

std::int64_t weekOfDayInMonth(double date) {
  const std::int64_t w = weekday(firstDayOfTheMonth(date));
  const std::int64_t a = w + day(date) - 1;
  // a is the date's cell in the grid, from 1, and adding 6 rounds the division up: 20 August 2026
  // is cell 7 + 20 - 1 = 26, and 32 / 7 = 4.
  return (a + 6) / 7;
}

std::optional<double> firstDayOfThePreviousWeekInTheMonth(double date) {
  const std::optional<double> f = firstDayOfTheWeekInTheMonth(date);
  // A weekday past Sunday means f is day 1 of a month that opened mid-week, so no earlier week
  // exists in it.
  if (!f || weekday(*f) > 1) return std::nullopt;
  const std::int64_t d = day(*f);
  if (d >= 8) return dayStep(date, -7);
  if (d >= 2) return firstDayOfTheMonth(date);
  return std::nullopt;
}

std::optional<double> firstDayOfTheFollowingWeekInTheMonth(double date) {
  const std::optional<double> f = firstDayOfTheWeekInTheMonth(date);
  // When f is a Sunday, f + 6 is its Saturday; once that reaches the last day the month has no
  // later week, as for 22 February 2026: 22 + 6 = 28.
  if (!f || day(*f) + 6 >= numberOfDaysInMonth(date)) return std::nullopt;
  return dayStep(date, 6);
}

std::optional<double> firstDayOfTheLastWeekInPreviousMonth(double date) {
  const double previous = firstDayOfThePreviousMonth(date);
  const CalendarComponents p = componentsOfDay(previous);
  return firstDayOfTheWeekInTheMonth(dateOf(p.year, p.month, daysIn(p.year, p.month), 0, 0, 0));
}

std::optional<double> firstDayOfTheFirstWeekInFollowingMonth(double date) {
  return firstDayOfTheWeekInTheMonth(firstDayOfTheFollowingMonth(date));
}

bool sameDayWithDate(double date, double other) {
  const CalendarComponents a = componentsOfDay(date);
  const CalendarComponents b = componentsOfDay(other);
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool sameWeekWithDate(double date, double other) {
  const CalendarComponents a = componentsOfDay(date);
  const CalendarComponents b = componentsOfDay(other);
  return a.year == b.year && a.month == b.month && a.week == b.week;
}

bool sameMonthWithDate(double date, double other) {
  const CalendarComponents a = componentsOfDay(date);
  const CalendarComponents b = componentsOfDay(other);
  return a.year == b.year && a.month == b.month;
}

}  // namespace schedule::NSDateCalendar
