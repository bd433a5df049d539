// Dates, the Gregorian calendar, date formatting and the device locale.
//
// A date is wall-clock Unix seconds (a double, as wallNow() in clock.h).
// Patterns are ICU's (the phone's formatters use the same language):
// "yyyy年MM月dd日 EEEE", "EEE HH:mm", "dd/MM/yyyy". An empty locale or zone
// means the device profile's (device_profile.h). ICU stays behind pimpl.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform {

// The profile's preferred languages ("zh-Hans-CN", "en", ...), in order.
std::vector<std::string> preferredLanguages();
// The profile's locale ("zh_CN") and time zone ("Asia/Shanghai").
std::string currentLocaleIdentifier();
std::string currentTimeZoneIdentifier();
// True for a zone id ICU knows ("Asia/Shanghai", "GMT", "UTC", "GMT+8").
bool isKnownTimeZone(const std::string& zoneId);
// The zone's offset from GMT at `date`, in seconds (east positive). An empty
// zone means the profile's, read at this call.
int secondsFromGMT(double date, const std::string& zoneId = "");

class DateFormatter {
 public:
  // The locale and zone are resolved now: empty → the profile's. An unknown
  // zone falls back to the profile's zone (and is logged). A pattern with an
  // unknown field letter or an unterminated quote makes status() an error.
  explicit DateFormatter(const std::string& pattern, const std::string& localeId = "",
                         const std::string& zoneId = "");
  ~DateFormatter();
  DateFormatter(DateFormatter&&) noexcept;
  DateFormatter& operator=(DateFormatter&&) noexcept;
  DateFormatter(const DateFormatter&) = delete;
  DateFormatter& operator=(const DateFormatter&) = delete;

  // Ok, or why the pattern could not be used (then format answers "" and
  // parse fails).
  const Status& status() const;
  // The resolved identifiers.
  const std::string& pattern() const;
  const std::string& localeId() const;
  const std::string& zoneId() const;

  // Thread-safe (calls on one formatter are serialised).
  std::string format(double date) const;
  // The whole text must match the pattern (strict, not lenient). Fields the
  // pattern lacks take their 1970-01-01 00:00:00 values in the zone.
  Result<double> parse(std::string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Calendar fields. Unset fields are absent. weekday: Sunday 1 … Saturday 7.
struct DateComponents {
  std::optional<int> era = {};  // 0 BC, 1 AD
  std::optional<int> year = {};
  std::optional<int> month = {};  // 1-12
  std::optional<int> day = {};    // of the month
  std::optional<int> hour = {};   // 0-23
  std::optional<int> minute = {};
  std::optional<int> second = {};
  std::optional<int> weekday = {};
  std::optional<int> weekdayOrdinal = {};  // "the 2nd Tuesday" = 2
  std::optional<int> weekOfYear = {};
  std::optional<int> weekOfMonth = {};
  std::optional<int> yearForWeekOfYear = {};

  friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// The Gregorian calendar. A value type: cheap to copy, safe to share between
// threads. With no zone given, the profile's zone is read afresh at every
// call, so a zone switched mid-run is honoured at once.
class Calendar {
 public:
  explicit Calendar(std::string zoneId = "") : zoneId_(std::move(zoneId)) {}

  // The current calendar: profile zone, Sunday first, one day minimum.
  static Calendar current() { return Calendar(); }

  // 1 = Sunday (default) … 7 = Saturday; out-of-range values are ignored.
  void setFirstWeekday(int weekday);
  int firstWeekday() const { return firstWeekday_; }
  // 1 (default) … 7; out-of-range values are ignored.
  void setMinimumDaysInFirstWeek(int days);
  int minimumDaysInFirstWeek() const { return minimumDays_; }
  // The zone used now: the given one, or the profile's.
  std::string zoneId() const;

  // Every field of `date` in the calendar's zone.
  DateComponents components(double date) const;
  // The instant the components name. Out-of-range fields roll over (day 32 of
  // January is 1 February; hour 25 is 1 o'clock the next day). Missing fields
  // take the phone's defaults: year 1, month 1, day 1, time 00:00:00. With
  // no day but a weekday plus weekOfYear (or weekOfMonth, or
  // weekdayOrdinal), the week fields decide. Fails for dates out of range.
  Result<double> dateFromComponents(const DateComponents& c) const;
  // `date` moved by the (signed) fields of `delta`, larger fields first.
  Result<double> dateByAdding(const DateComponents& delta, double date) const;
  // Midnight at the start of `date`'s day.
  double startOfDay(double date) const;
  // The calendar difference from `from` to `to` in years, months, days,
  // hours, minutes and seconds (only those fields set): each field the most
  // whole units that fit after the larger ones, all negative when `to` lies
  // before `from`. Adding them to `from` gives `to` to the second.
  DateComponents difference(double from, double to) const;

  bool isSameDay(double a, double b) const;
  // Same week of the same week-based year.
  bool isSameWeek(double a, double b) const;
  bool isSameYear(double a, double b) const;

 private:
  std::string zoneId_;
  int firstWeekday_ = 1;
  int minimumDays_ = 1;
};

// The instant at which `toZone` (empty: the profile's) shows the wall-clock
// time that `fromZone` shows at `date`. Floating local notifications use it.
double sameWallClockIn(double date, const std::string& fromZone, const std::string& toZone = "");

}  // namespace platform
