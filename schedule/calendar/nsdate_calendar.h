// Date operations of the calendar widget (the phone's NSDate(Calendar)
// category). A date is wall-clock Unix seconds, as platform::wallNow().
//
// Every operation works in the platform's Gregorian calendar with weeks from
// Sunday (weekday 1) to Saturday (7), one minimum day in the first week of a
// year, and the device's time zone read afresh at each call. Callable on any
// thread. Operations that may find no date answer std::nullopt.
#pragma once

#include <cstdint>
#include <optional>

namespace schedule {

// The components of one date. week is the week of the year that holds the
// date; weekdayOrdinal which occurrence of its weekday in the month it is.
struct CalendarComponents {
  std::int64_t year = 0;
  std::int64_t month = 0;  // 1-12
  std::int64_t day = 0;    // of the month
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;
  std::int64_t week = 0;
  std::int64_t weekday = 0;  // 1 Sunday ... 7 Saturday
  std::int64_t weekdayOrdinal = 0;
  friend bool operator==(const CalendarComponents&, const CalendarComponents&) = default;
};

namespace NSDateCalendar {

// The date's components through a one-entry memo (the last date asked, by
// exact equality) shared by all threads under a lock; every caller gets its
// own copy.
CalendarComponents componentsOfDay(double date);
std::int64_t year(double date);
std::int64_t month(double date);
std::int64_t day(double date);
std::int64_t hour(double date);
std::int64_t minute(double date);
std::int64_t second(double date);
std::int64_t week(double date);
std::int64_t weekday(double date);
std::int64_t weekdayOrdinal(double date);

// 00:00:00 and 23:59:59 of the date's day (no fraction of a second).
double beginingOfDay(double date);
double endOfDay(double date);
// One day earlier, later; same time of day.
double previousDay(double date);
double followingDay(double date);

std::int64_t numberOfDaysInMonth(double date);
// Day 1, and the last day, of the date's month at the date's time of day.
double firstDayOfTheMonth(double date);
double lastDayOfTheMonth(double date);
// One calendar month earlier, later, same time of day; a day the target month
// lacks becomes its last day (31 Jan + 1 month = 28 Feb).
double associateDayOfThePreviousMonth(double date);
double associateDayOfTheFollowingMonth(double date);
double firstDayOfThePreviousMonth(double date);
double firstDayOfTheFollowingMonth(double date);

// One more than the Sunday-first rows the month's days occupy (5 for a
// 28-day month that begins on a Sunday, 7 for 31 days beginning on a Friday
// or Saturday, 6 otherwise); the grid sizes itself with it.
std::int64_t numberOfWeeksInMonth(double date);
// 00:00 of the Sunday that begins the date's week.
std::optional<double> firstDayOfTheWeek(double date);
// The first day of the date's week that lies in its month: that Sunday at
// 00:00, or day 1 of the month at the date's time of day when the week began
// in the previous month.
std::optional<double> firstDayOfTheWeekInTheMonth(double date);
// How many days of the date's week lie in its month (1-7).
std::int64_t numberOfDaysInTheWeekInMonth(double date);
// Seven days earlier, later; same time of day.
double associateDayOfThePreviousWeek(double date);
double associateDayOfTheFollowingWeek(double date);
std::int64_t weekOfDayInYear(double date);
// The row, from 1, of the date in a Sunday-first grid of its month.
std::int64_t weekOfDayInMonth(double date);
// Week steps inside a month (nothing calls them; kept exact).
std::optional<double> firstDayOfThePreviousWeekInTheMonth(double date);
std::optional<double> firstDayOfTheFollowingWeekInTheMonth(double date);
std::optional<double> firstDayOfTheLastWeekInPreviousMonth(double date);
std::optional<double> firstDayOfTheFirstWeekInFollowingMonth(double date);

bool sameDayWithDate(double date, double other);
// Same year, month and week of the year: two days of one week that lie in
// different months are not in the same week.
bool sameWeekWithDate(double date, double other);
bool sameMonthWithDate(double date, double other);

}  // namespace NSDateCalendar
}  // namespace schedule
