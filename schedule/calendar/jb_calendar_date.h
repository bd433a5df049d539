// JBCalendarDate: one calendar day (year, month, day) of the calendar
// widget, with its dictionary form (the record of the calendar cache files).
// A plain value; two records stand for the same day when compare() gives 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/value.h"

namespace schedule {

// Days from 1970-01-01 to y-m-d on the proleptic Gregorian calendar; months
// and days out of range roll over.
std::int64_t civilDayNumber(std::int64_t year, std::int64_t month, std::int64_t day);

struct JBCalendarDate {
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t day = 0;

  // The date's year, month and day in the device's zone.
  static JBCalendarDate dateFromNSDate(double date);
  // Exactly these values, with no range test.
  static JBCalendarDate dateWithYearMonthDay(std::int64_t year, std::int64_t month, std::int64_t day);
  // From {"year","month","day"}: each a number or numeric text; a missing
  // value (or a value that is no dictionary at all) reads as 0.
  static JBCalendarDate dateFromNSDictionary(const platform::Value& dictionary);

  platform::Dictionary dictionary() const;
  // 00:00 of the day in the current zone; out-of-range values roll over
  // (day 32 is a day of the following month).
  double nsDate() const;
  // 1 Sunday ... 7 Saturday in the Gregorian calendar (out-of-range days
  // roll over as in nsDate); pure arithmetic, for tiles that colour many
  // days at a time.
  std::int64_t weekday() const;
  // -1 ascending, 0 same day, 1 descending; no other record is descending.
  int compare(const JBCalendarDate* other) const;
  int compare(const JBCalendarDate& other) const { return compare(&other); }
  // "year:%i, month:%i, day:%i".
  std::string description() const;
};

}  // namespace schedule
