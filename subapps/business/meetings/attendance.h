// The attendance screen's model: the look of an attendance code's circle,
// the head counts of a list of participant rows and the statistics line's
// four texts, and who may change an actual state.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/ui/geometry.h"
#include "platform/value.h"

namespace meetings {

struct AttendanceLook {
  std::string title;  // "" for a code the table does not know
  platform::ui::Color fill;
  platform::ui::Color titleColour;
  bool bordered = false;
};

// "1"–"5" as the state table gives them ("5" white with a grey border and
// title); any other code a neutral grey circle with no title, so a reused
// circle never keeps the previous row's look.
AttendanceLook attendanceLook(std::string_view code);

struct AttendanceCounts {
  std::size_t total = 0;
  std::size_t attends = 0;     // "1"
  std::size_t onLeave = 0;     // "2"
  std::size_t absent = 0;      // "3"
  std::size_t substitute = 0;  // "4"
};

// Counts the rows by their "confStatus"; "5" and other codes (or rows that
// are no dictionaries) count only in the total.
AttendanceCounts countAttendance(const platform::Array& rows);

// The statistics line: "共计T人", "参会A人", "请假L+S人(含代参S人)", "未到N人".
std::array<std::string, 4> attendanceStatistics(const AttendanceCounts& counts);

// Only the meeting's administrator, on a meeting in progress or held
// (`from` 1), changes actual states.
bool mayRecordAttendance(int from, std::string_view userRole);

}  // namespace meetings
