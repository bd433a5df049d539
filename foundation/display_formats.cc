/*
 * Turns timestamps and byte counts into display text. The chat and list forms parse the time, let
 * relationToNow sort it into a class, and format it with that class's pattern; the plain forms go
 * straight to the formatter. All patterns pass through one formatter cache per thread.
 * DisplayTimeContext captures what the classified texts depend on, so that a holder of such a text
 * can tell when to make it again.
 */
#include "foundation/display_formats.h"

#include <map>

#include "foundation/localized_strings.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/format.h"
#include "platform/value.h"

namespace foundation::StringUtil {
namespace {

double secondsOf(std::string_view text) { return static_cast<double>(platform::intValueOf(text)); }

// Formatters are costly to make (a list redraws times row by row): one per
// pattern, language and zone, kept per thread.
std::string formatted(double date, const std::string& pattern, const std::string& locale = "") {
  thread_local std::map<std::string, platform::DateFormatter> cache;
  const std::string resolved = locale.empty() ? platform::currentLocaleIdentifier() : locale;
  const std::string key = pattern + '\x1f' + resolved + '\x1f' + platform::currentTimeZoneIdentifier();
  auto it = cache.find(key);
  if (it == cache.end()) {
    // Bounds the cache, since entries for an earlier zone or language are not removed one by one.
    if (cache.size() >= 32) cache.clear();
    it = cache.emplace(key, platform::DateFormatter(pattern, resolved)).first;
  }
  return it->second.format(date);
}

// 2 January and 30 December 2024 are both in week 1 of calendar year 2024, but their week-based
// years are 2024 and 2025. The calendar year test also parts a week at New Year: 30 December 2024
// is not in the week of 1 January 2025.
bool sameYearAndWeek(const platform::DateComponents& x, const platform::DateComponents& y) {
  // The week-based year guards against late December counting as week 1 of
  // the same calendar year as early January.
  return x.year == y.year && x.weekOfYear == y.weekOfYear && x.yearForWeekOfYear == y.yearForWeekOfYear;
}

// Whether `a` is the calendar day before `n` (now's), also across a month or
// year boundary.
bool isDayBefore(const platform::DateComponents& a, const platform::DateComponents& n, double now) {
  // A missing day counts as 0 and takes the path below, so *n.day is read only when it is there.
  if (n.day.value_or(0) > 1) return a.year == n.year && a.month == n.month && a.day == *n.day - 1;
  // The 1st: an hour before midnight is the previous month's last day (a day
  // is never shorter than 23 hours).
  const platform::Calendar calendar = platform::Calendar::current();
  // On 1 March 2023 this is 23:00 on 28 February, and the time must fall on that date.
  const platform::DateComponents y = calendar.components(calendar.startOfDay(now) - 3600);
  return a.year == y.year && a.month == y.month && a.day == y.day;
}

enum class Relation { Today, Yesterday, ThisWeek, ThisYear, Older };

// The classes overlap, so the order of the tests decides: yesterday is often in this week too, and
// must be caught first. Times ahead of now pass through the same tests, so a later day of this
// week is ThisWeek.
Relation relationToNow(double t) {
  // One clock reading serves all the tests; with several, midnight passing in between could mix
  // two days.
  const double now = platform::wallNow();
  const platform::Calendar calendar = platform::Calendar::current();
  const platform::DateComponents a = calendar.components(t);
  const platform::DateComponents n = calendar.components(now);
  const bool sameYear = a.year == n.year;
  if (sameYear && a.month == n.month && a.day == n.day) return Relation::Today;
  if (isDayBefore(a, n, now)) return Relation::Yesterday;
  if (sameYearAndWeek(a, n)) return Relation::ThisWeek;
  if (sameYear) return Relation::ThisYear;
  return Relation::Older;
}

std::string yesterdayWord() { return getLocalizableString("time_yesterday"); }

}  // namespace

bool isSameYearAndWeek(double a, double b) {
  const platform::Calendar calendar = platform::Calendar::current();
  return sameYearAndWeek(calendar.components(a), calendar.components(b));
}

DisplayTimeContext DisplayTimeContext::now() {
  const platform::Calendar calendar = platform::Calendar::current();
  DisplayTimeContext context;
  context.dayStart = calendar.startOfDay(platform::wallNow());
  // Days last 23 to 25 hours: 26 hours on is always within the next one.
  context.nextDayStart = calendar.startOfDay(context.dayStart + 26 * 3600);
  context.zone = platform::currentTimeZoneIdentifier();
  context.locale = platform::currentLocaleIdentifier();
  context.language = getPreferredLanguage();
  return context;
}

// The day is half-open: the next midnight itself no longer holds. A clock set back to before
// dayStart ends the context as well.
bool DisplayTimeContext::holds() const {
  const double now = platform::wallNow();
  return now >= dayStart && now < nextDayStart && zone == platform::currentTimeZoneIdentifier() &&
         locale == platform::currentLocaleIdentifier() && language == getPreferredLanguage();
}

std::string getDisplayTime_day(std::string_view time) {
  const double t = secondsOf(time);
  const std::string locale = getPreferredLanguage();
  switch (relationToNow(t)) {
    case Relation::Today:
      return formatted(t, "HH:mm", locale);
    case Relation::Yesterday:
      return platform::format("%@ %@", {yesterdayWord(), formatted(t, "HH:mm", locale)});
    case Relation::ThisWeek:
      return formatted(t, "EEE HH:mm", locale);
    case Relation::ThisYear:
    case Relation::Older:
      break;
  }
  return formatted(t, "yyyy-MM-dd HH:mm", locale);
}

std::string getLastMessageDisplayTime(std::string_view time) {
  const double t = secondsOf(time);
  const std::string locale = getPreferredLanguage();
  switch (relationToNow(t)) {
    case Relation::Today:
      return formatted(t, "HH:mm", locale);
    case Relation::Yesterday:
      return yesterdayWord();
    case Relation::ThisWeek:
      return formatted(t, "EEE", locale);
    case Relation::ThisYear:
      return formatted(t, "M-d", locale);
    case Relation::Older:
      break;
  }
  return formatted(t, "yy-M-d", locale);
}

std::string getDisplayTimeOfMsgRead(std::int32_t time) { return getLastMessageDisplayTime(std::to_string(time)); }

// Without a locale argument, formatted uses the device's current locale, not the preferred
// language of the chat and list forms.
std::string getDisplayTime(std::string_view time) { return formatted(secondsOf(time), "yyyy-MM-dd HH:mm:ss"); }

std::string getDisplayTime_time(std::string_view time) { return formatted(secondsOf(time), "HH:mm:ss"); }

std::string getSinglePsMsgDate(std::int32_t time) { return formatted(time, "MM月dd日"); }

std::string currentTime() { return platform::format("%.0f", {platform::wallNow()}); }

std::int64_t currentMillionSecond() { return static_cast<std::int64_t>(platform::wallNow() * 1000); }

// The unit is chosen before rounding, so 1048575 bytes show as "1024.00K" while 1048576 show as
// "1.00M". 1536 bytes give "1.50K". A negative count takes the first branch and is shown in bytes.
std::string getDisplayFileSize(std::int64_t bytes) {
  if (bytes < 1024) return platform::format("%lldB", {bytes});
  if (bytes < 1048576) return platform::format("%.2fK", {bytes / 1024.0});
  if (bytes < 1073741824) return platform::format("%.2fM", {bytes / 1048576.0});
  return platform::format("%.2fG", {bytes / 1073741824.0});
}

}  // namespace foundation::StringUtil
