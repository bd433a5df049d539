/*
 * Turns date texts, epoch values and the current time into the labels, ranges and month lists that
 * screens show. Moments travel as seconds since 1970 in a double; texts are read through parse,
 * which gives no value when a text does not fit its pattern, and each caller then picks its own
 * fallback, such as "", 0, false or "已过期". Day and month arithmetic goes through the platform
 * calendar, not through fixed lengths of seconds. Most results depend on the clock at the time of
 * the call, so the same input can give another answer later.
 */
#include "subapps/business/shell/ui/date_helpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/dates.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business {

namespace {

constexpr char kDay[] = "yyyy/MM/dd";
constexpr char kDateTime[] = "yyyy-MM-dd HH:mm:ss";
constexpr char kServerDate[] = "MMM d, yyyy hh:mm:ss aa";

double now() { return platform::wallNow(); }

std::optional<double> parse(std::string_view text, const char* pattern, const std::string& locale = "") {
  auto date = platform::DateFormatter(pattern, locale).parse(text);
  if (!date.ok()) return std::nullopt;
  return *date;
}

// The result is cut at 63 bytes, and a Chinese character takes three in UTF-8, so longer texts are
// joined outside. The arguments must match the format exactly, as snprintf cannot convert them.
template <class... Args>
std::string printed(const char* fmt, Args... args) {
  char text[64];
  std::snprintf(text, sizeof text, fmt, args...);
  return text;
}

// Zero padding keeps the width fixed, so text order is also time order: 2015 and 3 give "201503",
// which sorts before "201512".
std::string monthKey(int y, int m) { return printed("%04d%02d", y, m); }

std::string monthKeyOf(double date) {
  const auto c = platform::Calendar().components(date);
  return monthKey(c.year.value_or(0), c.month.value_or(0));
}

// Whole days between the starts of two days, in the current calendar.
std::int64_t daysBetween(double from, double to) {
  const platform::Calendar cal;
  // Rounding absorbs clock changes: a day of 23 hours gives 0.958 and still counts as 1.
  return std::llround((cal.startOfDay(to) - cal.startOfDay(from)) / 86400.0);
}

std::string relativeTime(std::string_view dateTime, const char* dayPattern) {
  const auto moment = parse(dateTime, kDateTime);
  if (!moment) return "";
  // The cast cuts toward zero, so a moment less than a second ahead counts as 0. For example 7300
  // s gives "2小时前" and 90 s gives "1分钟前"; from 86400 s on, the date itself is printed.
  const auto s = static_cast<long>(now() - *moment);
  if (s < 0) return "刚刚";
  if (s < 86400) {
    if (s >= 3600) return printed("%ld小时前", s / 3600);
    if (s >= 60) return printed("%ld分钟前", s / 60);
    if (s > 0) return printed("%ld秒前", s);
    return "刚刚";
  }
  return platform::DateFormatter(dayPattern).format(*moment);
}

}  // namespace

std::string getDateStr(std::string_view milliseconds) {
  // The copy supplies the terminating null that a string_view need not have. Text that is not a
  // number reads as 0 and so prints the day of the epoch.
  const long long seconds = std::atoll(std::string(milliseconds).c_str()) / 1000;
  return platform::DateFormatter(kDay).format(static_cast<double>(seconds));
}

std::optional<std::string> getSpecialTime(std::string_view serverDate) {
  // The fixed locale lets English month names and AM/PM parse whatever language the device uses:
  // "Jan 5, 2015 03:04:05 PM" becomes "2015/01/05".
  const auto date = parse(serverDate, kServerDate, "en_US");
  if (!date) return std::nullopt;
  return platform::DateFormatter(kDay).format(*date);
}

bool overDueWithCurrent(std::string_view current, std::string_view end) {
  const auto today = parse(current, kDay);
  // Passing the end through getSpecialTime drops its time of day, so the end day itself is not yet
  // overdue. With an end on 5 January at 3 PM, "2015/01/05" gives false and "2015/01/06" gives
  // true.
  const auto endDay = getSpecialTime(end);
  if (!today || !endDay) return false;
  const auto last = parse(*endDay, kDay);
  return last && *last < *today;
}

std::int64_t deadDayWithCurrent(std::string_view current, std::string_view end, std::string_view start) {
  if (current.empty() || end.empty() || start.empty()) return 0;
  const auto startDay = getSpecialTime(start);
  const auto endDay = getSpecialTime(end);
  if (!startDay || !endDay) return 0;
  const auto first = parse(*startDay, kDay);
  const auto last = parse(*endDay, kDay);
  const auto today = parse(current, kDay);
  if (!first || !last || !today) return 0;
  // Positive when the end has passed, negative while days remain. For a start on the 1st and an
  // end on the 10th, the 12th gives 11 - 9 = 2 and the 7th gives 6 - 9 = -3. The start cancels out
  // but must still parse, and 0 means either the end day or unreadable input.
  return daysBetween(*first, *today) - daysBetween(*first, *last);
}

platform::Dictionary getNeededTime(int type) {
  platform::Dictionary range;
  const double today = now();
  range.set("endDate", monthKeyOf(today));
  // Types 1, 2 and 3 reach back 0, 3 and 6 months; any other type returns the end month alone. In
  // February 2016, type 2 starts at "201511".
  const int back = type == 1 ? 0 : type == 2 ? 3 : type == 3 ? 6 : -1;
  if (back < 0) return range;
  auto start = platform::Calendar().dateByAdding({.month = -back}, today);
  range.set("startDate", monthKeyOf(start.ok() ? *start : today));
  return range;
}

std::string getAwardTime(int type) {
  if (type == 1) return platform::DateFormatter("yyyy年MM月").format(now());
  if (type == 0) return platform::DateFormatter("yyyy年MM月dd日").format(now());
  return "";
}

std::vector<KTWExamineTimeModel> getExamineTime(int type) {
  std::vector<std::string> texts;
  if (type == 4) {
    const int lastYear = year(now()) - 1;
    // Runs down to 2013 but lists at least two years: from 2016 it gives 2015, 2014 and 2013, from
    // 2013 it gives 2012 and 2011.
    for (int y = lastYear; y >= 2013 || y >= lastYear - 1; --y) texts.push_back(printed("%d 年", y));
  } else if (type == 1) {
    texts = {"上半年", "下半年"};
    for (int m = 12; m >= 1; --m) texts.push_back(printed("%d 月", m));
  }
  std::vector<KTWExamineTimeModel> rows;
  for (auto& text : texts) {
    KTWExamineTimeModel row;
    row.time = std::move(text);
    row.hideCheckMark = true;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> getEmolumentTime() {
  const auto c = platform::Calendar().components(now());
  const int y = c.year.value_or(0), m = c.month.value_or(0), d = c.day.value_or(0);
  std::vector<std::string> keys;
  for (int each = y - 1; each >= 2010; --each) {
    for (int mm = 1; mm <= 12; ++mm) keys.push_back(monthKey(each, mm));
  }
  // The branches for n of 0 and -1 take last year's December and November from the back, so they
  // rely on this order being ascending.
  keys = sortWithType(std::move(keys), 0);
  // The newest month listed is the previous one from the 18th on, and the one before that until
  // then. On 20 March 2016 n is 2: "201602" goes to the front and "201601" to the end.
  const int n = d > 17 ? m - 1 : m - 2;
  if (n >= 1) {
    keys.insert(keys.begin(), monthKey(y, n));
    // The months before the newest follow last year's, which keeps everything after the first
    // entry ascending.
    for (int mm = 1; mm < n; ++mm) keys.push_back(monthKey(y, mm));
  } else if (n == 0 && !keys.empty()) {
    const std::string december = keys.back();
    keys.pop_back();
    // Last year's December is the newest month here, as on 20 January or 10 February; it moves to
    // the front instead of being listed twice.
    keys.insert(keys.begin(), december);
  } else if (n == -1 && keys.size() >= 2) {
    const std::string november = keys[keys.size() - 2];
    // Before 18 January, December is not listed yet: it is dropped, and November moves to the
    // front.
    keys.resize(keys.size() - 2);
    keys.insert(keys.begin(), november);
  }
  return keys;
}

bool isToday(double date) { return platform::Calendar().isSameDay(date, now()); }
double dateStartOfDay(double date) { return platform::Calendar().startOfDay(date); }
bool isSameDayWithTime(double a, double b) { return isSameDayWithDate(a, b); }
bool isSameDayWithDate(double a, double b) { return platform::Calendar().isSameDay(a, b); }
double acquireTimeFromDate(double date) { return dateStartOfDay(date); }
// Counts from Sunday as 1, as getWeekTime also assumes; 0 means the calendar gave no weekday.
int acquireWeekDayFromDate(double date) { return platform::Calendar().components(date).weekday.value_or(0); }
int day(double date) { return platform::Calendar().components(date).day.value_or(0); }
int month(double date) { return platform::Calendar().components(date).month.value_or(0); }
int year(double date) { return platform::Calendar().components(date).year.value_or(0); }

std::string stringWithTimestamp(double seconds, const std::string& format) {
  return platform::DateFormatter(format).format(seconds);
}

std::string formatDate(double date, const std::string& format) { return platform::DateFormatter(format).format(date); }

std::string TimeInterval(std::string_view milliseconds, const std::string& format) {
  // Unlike getDateStr, this keeps the fraction of a second, which matters only to formats that
  // print it.
  return formatDate(std::strtod(std::string(milliseconds).c_str(), nullptr) / 1000.0, format);
}

// The two differ only for moments a day or more old: this one prints the day alone, the next one
// the time as well.
std::string calculateTime(std::string_view dateTime) { return relativeTime(dateTime, "yyyy-MM-dd"); }
std::string calculateTimeWithhour(std::string_view dateTime) { return relativeTime(dateTime, kDateTime); }

std::string getChinaDate(std::string_view dateTime) {
  const auto moment = parse(dateTime, kDateTime);
  if (!moment) return "已过期";
  // The time left, split into calendar units. The largest unit above zero picks the form, and
  // smaller ones are cut off: 2 days, 3 hours, 4 minutes and 50 seconds give "2天3小时4分". A moment
  // already past has no unit above zero and falls through to the end.
  const auto left = platform::Calendar().difference(now(), *moment);
  const int years = left.year.value_or(0), months = left.month.value_or(0), days = left.day.value_or(0);
  const int hours = left.hour.value_or(0), minutes = left.minute.value_or(0), seconds = left.second.value_or(0);
  if (years > 0) return printed("%d年%d月%d天", years, months, days);
  if (months > 0) return printed("%d月%d天%d小时", months, days, hours);
  if (days > 0) return printed("%d天%d小时%d分", days, hours, minutes);
  if (hours > 0) return printed("%d小时%d分", hours, minutes);
  if (minutes > 0) return printed("%d分钟", minutes);
  // Less than a minute is shown as one, so that a moment still ahead does not read as 0.
  if (seconds > 0) return "1分";
  return "已过期";
}

std::string getWeekTime() {
  const platform::Calendar cal;
  const double today = now();
  const auto c = cal.components(today);
  const int w = c.weekday.value_or(1), d = c.day.value_or(1);
  // Sunday, weekday 1, closes the week here, so it reaches back six days and forward none.
  const int first = w == 1 ? -6 : cal.firstWeekday() + 1 - w;
  const int last = w == 1 ? 0 : 8 - w;
  auto dayAt = [&](int offset) {
    // The day number may leave the month: the 1st with an offset of -4 gives -3, which the
    // calendar has to carry into the month before. A date it refuses becomes today.
    auto date = cal.dateFromComponents({.year = c.year, .month = c.month, .day = d + offset});
    return date.ok() ? *date : today;
  };
  const double monday = dayAt(first), sunday = dayAt(last);
  // The week belongs to its Monday's week-based year: 28 December 2015 and
  // 3 January 2016 both lie in the first week of 2016.
  const auto week = cal.components(monday);
  const platform::DateFormatter dayText("MM月dd日");
  return printed("%d年第%d周", week.yearForWeekOfYear.value_or(0), week.weekOfYear.value_or(0)) + "\n" +
         dayText.format(monday) + "-" + dayText.format(sunday);
}

Tool& Tool::defaultManager() {
  // Created on first use and not deleted, so the reference stays valid even while other statics
  // are destroyed at exit.
  static Tool* shared = new Tool();
  return *shared;
}

std::string Tool::pubtiomFromPubDate(std::string_view dateTime) const {
  const auto moment = parse(dateTime, kDateTime);
  if (!moment) return "";
  const auto s = static_cast<long>(now() - *moment);
  // Unlike relativeTime, this has no seconds and no switch to a date: 30 s gives " 0分钟前" and 90000
  // s gives " 25小时前". The leading space is part of the result.
  if (s > -3600 && s < 3600) return printed(" %ld分钟前", s / 60);
  return printed(" %ld小时前", s / 3600);
}

}  // namespace business
