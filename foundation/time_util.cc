/*
 * Formats seconds since 1970 as text by way of platform::DateFormatter. The TimeUtil formatters go
 * through formatDateWithTime, which supplies the preferred language, whereas the
 * my_formattedDateWithFormat overloads end in the four-argument one. isCurWeek formats nothing and
 * compares with the wall clock.
 */
#include "foundation/time_util.h"

#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "platform/clock.h"
#include "platform/dates.h"

namespace foundation {

namespace TimeUtil {

std::string formatDateWithTime(std::int64_t time, std::string_view format) {
  return platform::DateFormatter(std::string(format), StringUtil::getPreferredLanguage())
      .format(static_cast<double>(time));
}

std::string getMonthOfTime(std::int64_t time) {
  return formatDateWithTime(time, StringUtil::getLocalizableString("file_header_time_format"));
}

std::string getDateOfTime(std::int64_t time) { return formatDateWithTime(time, "yyyy-MM-dd"); }

std::string getWeekOfTime(std::int64_t time) { return formatDateWithTime(time, "EEE"); }

bool isCurWeek(std::int64_t time) {
  return StringUtil::isSameYearAndWeek(static_cast<double>(time), platform::wallNow());
}

}  // namespace TimeUtil

std::string my_formattedDateWithFormat(double date, std::string_view format) {
  return my_formattedDateWithFormat(date, format, "", "");
}

std::string my_formattedDateWithFormat(double date, std::string_view format, std::string_view locale) {
  // A third argument on its own is the locale, but with four arguments the third is the time zone.
  return my_formattedDateWithFormat(date, format, "", locale);
}

std::string my_formattedDateWithFormat(double date, std::string_view format, std::string_view timeZone,
                                       std::string_view locale) {
  // The formatter takes locale before time zone, the reverse of this parameter list; both are
  // strings, so a swap would still compile.
  return platform::DateFormatter(std::string(format), std::string(locale), std::string(timeZone)).format(date);
}

}  // namespace foundation
