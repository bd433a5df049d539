/*
 * Turns a participant's state code into the look of a circle, and a list of rows into head counts
 * and the texts that show them. The functions share no state: the result of countAttendance is
 * what attendanceStatistics expects.
 */
#include "subapps/business/meetings/attendance.h"

#include "subapps/business/meetings/meeting_codes.h"

namespace meetings {

namespace ui = platform::ui;

namespace {

constexpr ui::Color kAttendsBlue = ui::Color::rgb255(47, 193, 255);
constexpr ui::Color kLeaveYellow = ui::Color::rgb255(254, 195, 8);

}  // namespace

AttendanceLook attendanceLook(std::string_view code) {
  AttendanceLook look{attendanceText(code), ui::Color::grey(0.85), ui::Color::whiteColor(), false};
  if (code == kAttends) look.fill = kAttendsBlue;
  if (code == kOnLeave || code == kSubstitute) look.fill = kLeaveYellow;
  if (code == kAbsent) look.fill = ui::Color::redColor();
  if (code == kNoAnswer) {
    look.fill = ui::Color::whiteColor();
    look.titleColour = ui::Color::grey(0.5);
    look.bordered = true;
  }
  return look;
}

AttendanceCounts countAttendance(const platform::Array& rows) {
  AttendanceCounts counts;
  for (const platform::Value& row : rows) {
    ++counts.total;
    const std::string code = codeText(row["confStatus"]).value_or("");
    if (code == kAttends) ++counts.attends;
    if (code == kOnLeave) ++counts.onLeave;
    if (code == kAbsent) ++counts.absent;
    if (code == kSubstitute) ++counts.substitute;
  }
  return counts;
}

// Substitutes are counted inside the leave figure and named again in brackets: 2 on leave and 1
// substitute give "请假3人(含代参1人)". People without an answer appear only in the total, so the other
// figures need not add up to it.
std::array<std::string, 4> attendanceStatistics(const AttendanceCounts& c) {
  return {"共计" + std::to_string(c.total) + "人", "参会" + std::to_string(c.attends) + "人",
          "请假" + std::to_string(c.onLeave + c.substitute) + "人(含代参" + std::to_string(c.substitute) + "人)",
          "未到" + std::to_string(c.absent) + "人"};
}

bool mayRecordAttendance(int from, std::string_view userRole) { return from == 1 && userRole == kAdministrator; }

}  // namespace meetings
