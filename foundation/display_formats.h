// StringUtil: display forms of message times and file sizes.
//
// Times are seconds since 1970, as an integer or as decimal text read as an
// integer (anything after the digits ignored), shown in the device's time
// zone. The chat and list forms compare the time with the present moment
// (the platform clock) in the device's current calendar, with weekday names
// in the user's preferred language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace foundation::StringUtil {

// Chat form: "HH:mm" today; "<yesterday> HH:mm" for the calendar day before
// today (also across a month or year boundary); "EEE HH:mm" within this
// week; else "yyyy-MM-dd HH:mm".
std::string getDisplayTime_day(std::string_view time);
// List form: "HH:mm" today; "<yesterday>" for the calendar day before today
// (also across a month or year boundary); "EEE" within this week; "M-d"
// this year; else "yy-M-d".
std::string getLastMessageDisplayTime(std::string_view time);
// The list form of the time's decimal text.
std::string getDisplayTimeOfMsgRead(std::int32_t time);
std::string getDisplayTime(std::string_view time);       // "yyyy-MM-dd HH:mm:ss"
std::string getDisplayTime_time(std::string_view time);  // "HH:mm:ss"
std::string getSinglePsMsgDate(std::int32_t time);       // "MM月dd日"
// The present time in whole seconds, rounded ("%.0f").
std::string currentTime();
// The present time in milliseconds, fraction dropped.
std::int64_t currentMillionSecond();
// "%dB" below 1024, then "%.2fK", "%.2fM", "%.2fG". 64-bit: files of 2 GiB
// and more keep their size.
std::string getDisplayFileSize(std::int64_t bytes);

// The week rule of the chat and list forms: same calendar year and same
// week of the same week-based year.
bool isSameYearAndWeek(double a, double b);
// What the chat and list forms depend on besides the time shown: today's
// date in the device's zone, the zone, the locale and the preferred
// language. A form made under a context that still holds is the form a
// call would make now.
struct DisplayTimeContext {
  double dayStart = 0;
  double nextDayStart = 0;
  std::string zone;
  std::string locale;
  std::string language;
  static DisplayTimeContext now();
  bool holds() const;
};

}  // namespace foundation::StringUtil
