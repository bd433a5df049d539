// The meeting service's codes that several meeting screens share: meeting
// states with their tab titles, attendance codes with their texts, roles,
// the detail screen's opening context and the paging keys.
#pragma once

#include <string>
#include <string_view>

#include "platform/value.h"

namespace meetings {

// Meeting states ("confStatus").
inline constexpr char kUpcoming[] = "2";
inline constexpr char kInProgress[] = "3";
inline constexpr char kHeld[] = "4";

// Attendance codes ("myAttendance", "planStatus", "attenStatus").
inline constexpr char kAttends[] = "1";
inline constexpr char kOnLeave[] = "2";
inline constexpr char kAbsent[] = "3";
inline constexpr char kSubstitute[] = "4";
inline constexpr char kNoAnswer[] = "5";

// "1": the user administers the meeting.
inline constexpr char kAdministrator[] = "1";

// "refreshLoad".
inline constexpr char kFirstPage[] = "0";
inline constexpr char kNextPage[] = "1";
// Sent only with next pages of "getMyConferences".
inline constexpr char kNextPageDeptCode[] = "HB00";
// A next page of more than this many rows keeps the footer ready.
inline constexpr std::size_t kFullPageAbove = 9;

// The detail screen's opening context ("from").
enum class MeetingFrom { None = 0, Upcoming = 1, InProgress = 2, Held = 3, StandIn = 4, Notice = 5 };

// "参会", "请假", "未到", "代参", "未答" for the codes 1-5; "" otherwise.
std::string attendanceText(std::string_view code);

// A value as the text the service means: a string itself, a number in
// decimal, anything else (null, absent, containers) none.
std::optional<std::string> codeText(const platform::Value& value);

// A list time ("2018-05-06 09:30:00") as the lists show it: every "-" a
// "/", and past 2 characters the first 2 dropped ("18/05/06 09:30:00").
std::string listTime(std::string_view text);

}  // namespace meetings
