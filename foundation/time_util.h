// TimeUtil: times of file lists and picture galleries (seconds since 1970,
// device time zone, weekday and month names in the preferred language), and
// the date formatting of the crash log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

namespace TimeUtil {
std::string formatDateWithTime(std::int64_t time, std::string_view format);
// The localised format of key "file_header_time_format".
std::string getMonthOfTime(std::int64_t time);
std::string getDateOfTime(std::int64_t time);  // "yyyy-MM-dd"
std::string getWeekOfTime(std::int64_t time);  // "EEE"
// True when the time lies in the present calendar year and week.
bool isCurWeek(std::int64_t time);
}  // namespace TimeUtil

// A date (seconds since 1970) in `format`: the default locale and the
// device's time zone, or the locale and zone given ("" for the default).
// Each call formats with its own formatter, so concurrent callers never see
// each other's settings.
std::string my_formattedDateWithFormat(double date, std::string_view format);
std::string my_formattedDateWithFormat(double date, std::string_view format, std::string_view locale);
std::string my_formattedDateWithFormat(double date, std::string_view format, std::string_view timeZone,
                                       std::string_view locale);

}  // namespace foundation
