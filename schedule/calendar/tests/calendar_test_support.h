// Shared helpers of the calendar widget's tests: dates by their calendar
// fields in the pinned zone, and lists of day records written compactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device_profile.h"
#include "schedule/calendar/jb_calendar_date.h"
#include "schedule/calendar/nsdate_calendar.h"

namespace schedule::testing {

// A profile whose zone (and language) the test pins.
inline platform::DeviceProfile profileIn(const std::string& zone) {
  platform::DeviceProfile p;
  p.timeZoneIdentifier = zone;
  p.localeIdentifier = "zh_CN";
  p.preferredLanguages = {"zh-Hans-CN"};
  return p;
}

// y-m-d at hh:mm in the profile's zone.
inline double at(std::int64_t y, std::int64_t m, std::int64_t d, std::int64_t hh = 0, std::int64_t mm = 0) {
  return JBCalendarDate{y, m, d}.nsDate() + static_cast<double>(hh * 3600 + mm * 60);
}

inline JBCalendarDate day(std::int64_t y, std::int64_t m, std::int64_t d) { return JBCalendarDate{y, m, d}; }

// Days first..last of one month.
inline std::vector<JBCalendarDate> days(std::int64_t y, std::int64_t m, std::int64_t first, std::int64_t last) {
  std::vector<JBCalendarDate> out;
  for (std::int64_t d = first; d <= last; ++d) out.push_back(JBCalendarDate{y, m, d});
  return out;
}

// "y-m-d" texts, for readable failures.
inline std::vector<std::string> texts(const std::vector<JBCalendarDate>& list) {
  std::vector<std::string> out;
  for (const JBCalendarDate& d : list)
    out.push_back(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day));
  return out;
}

}  // namespace schedule::testing
