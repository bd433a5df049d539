// The business modules' date texts: request time stamps, the servers' date
// texts as days, period ranges and lists for the reward, penalty,
// examination and salary screens, day comparisons, relative times,
// countdowns and the current week. Dates are Unix seconds (platform/dates.h)
// read in the device's zone and locale unless one is named; "now" is the
// platform clock's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"
#include "subapps/business/evaluation/records/evaluation_records.h"
#include "subapps/business/shell/net/staff_api_calls.h"  // getCurrentTimeStamp

namespace business {

// ---- Time stamps and server dates ----

// A millisecond time stamp's day as "yyyy/MM/dd" (whole seconds first).
std::string getDateStr(std::string_view milliseconds);
// A server date ("MMM d, yyyy hh:mm:ss aa", en_US) as "yyyy/MM/dd"; nothing
// when it does not parse.
std::optional<std::string> getSpecialTime(std::string_view serverDate);
// Whether the end's day lies strictly before the current "yyyy/MM/dd" day.
bool overDueWithCurrent(std::string_view current, std::string_view end);
// Days from start to current minus days from start to end (0 when a text
// is empty): how far the current day is past the end day.
std::int64_t deadDayWithCurrent(std::string_view current, std::string_view end, std::string_view start);

// ---- Periods ----

// "endDate" this month's key ("yyyyMM"); "startDate" the same (type 1), three
// (2) or six (3) months back; other types: "endDate" only.
platform::Dictionary getNeededTime(int type);
// Today as "yyyy年MM月" (1) or "yyyy年MM月dd日" (0); else "".
std::string getAwardTime(int type);
// Years from last year down to 2013 (4), or the half-years and months (1).
std::vector<KTWExamineTimeModel> getExamineTime(int type);
// The latest month whose pay is out (the month before last until the 17th),
// then every earlier month from January 2010 in order.
std::vector<std::string> getEmolumentTime();

// ---- Days ----

bool isToday(double date);
double dateStartOfDay(double date);
bool isSameDayWithTime(double a, double b);
bool isSameDayWithDate(double a, double b);
double acquireTimeFromDate(double date);
int acquireWeekDayFromDate(double date);  // 1 Sunday … 7 Saturday
int day(double date);
int month(double date);
int year(double date);
std::string stringWithTimestamp(double seconds, const std::string& format);

// ---- Texts (VeskBusiness_Utilities) ----

std::string formatDate(double date, const std::string& format);
// The instant of a millisecond time stamp, to the millisecond.
std::string TimeInterval(std::string_view milliseconds, const std::string& format);
// Of a "yyyy-MM-dd HH:mm:ss" moment: "刚刚" (now or later), "N秒前",
// "N分钟前", "N小时前" within a day, else its date ("yyyy-MM-dd") or its
// date and time (WithHour). "" when the text does not parse.
std::string calculateTime(std::string_view dateTime);
std::string calculateTimeWithhour(std::string_view dateTime);
// The time left until a "yyyy-MM-dd HH:mm:ss" moment in its two or three
// largest units ("2天3小时4分", "1分" for seconds alone), or "已过期".
std::string getChinaDate(std::string_view dateTime);

// "yyyy年第N周", a line break, and this week's Monday and Sunday as
// "MM月dd日-MM月dd日"; the year and week are those of the Monday, week-based.
std::string getWeekTime();

class Tool {
 public:
  static Tool& defaultManager();
  // " N分钟前" within an hour either way, else " N小时前".
  std::string pubtiomFromPubDate(std::string_view dateTime) const;

 private:
  Tool() = default;
};

}  // namespace business
