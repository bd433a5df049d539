// The attendance screen's counts, statistics texts, circle looks and rights.
#include "subapps/business/meetings/attendance.h"

#include <gtest/gtest.h>

namespace meetings {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Each row carries nothing but confStatus, so the counts under test can depend on that one key.
Array rowsWith(std::initializer_list<const char*> codes) {
  Array rows;
  for (const char* code : codes) rows.push_back(Value(Dictionary{{"confStatus", Value(code)}}));
  return rows;
}

TEST(AttendanceTest, StatisticsCountLeavesWithTheirSubstitutesAndUnansweredOnlyInTheTotal) {
  struct Case {
    Array rows;
    std::array<std::string, 4> texts;
  };
  // Four awkward rows: a plain "1", an unknown code, a null row and a confStatus held as a number.
  // The expected texts count all four in the total, one as attending and one as absent. So the
  // number 3 is read like the text "3", while "9" and the null row add to the total alone.
  Array odd = rowsWith({"1", "9"});
  odd.push_back(Value(nullptr));
  odd.push_back(Value(Dictionary{{"confStatus", Value(3)}}));
  const Case cases[] = {
      {{}, {"共计0人", "参会0人", "请假0人(含代参0人)", "未到0人"}},
      {rowsWith({"2", "2", "4", "5", "1"}), {"共计5人", "参会1人", "请假3人(含代参1人)", "未到0人"}},
      {odd, {"共计4人", "参会1人", "请假0人(含代参0人)", "未到1人"}},
  };
  // For the codes 2, 2, 4, 5, 1 the leave text says 3, two "2" plus one "4", and only the "4" is
  // also counted as a substitute. The "5" shows up in the total of 5 and nowhere else.
  for (const Case& c : cases) EXPECT_EQ(attendanceStatistics(countAttendance(c.rows)), c.texts);
}

TEST(AttendanceTest, EachCodeHasItsCircleAndAnUnknownOneANeutralLook) {
  namespace ui = platform::ui;
  EXPECT_EQ(attendanceLook("1").fill, ui::Color::rgb255(47, 193, 255));
  EXPECT_EQ(attendanceLook("4").fill, attendanceLook("2").fill);
  EXPECT_EQ(attendanceLook("3").fill, ui::Color::redColor());
  const AttendanceLook none = attendanceLook("5");
  EXPECT_EQ(none.title, "未答");
  EXPECT_TRUE(none.bordered);
  EXPECT_EQ(none.titleColour, ui::Color::grey(0.5));
  EXPECT_FALSE(attendanceLook("2").bordered);
  // An unknown code still gets a drawable look, with an empty title and a grey lighter than the
  // one used for the title of "5".
  const AttendanceLook unknown = attendanceLook("7");
  EXPECT_EQ(unknown.title, "");
  EXPECT_EQ(unknown.fill, ui::Color::grey(0.85));
}

// Both arguments must match: role 1 and state "1". An empty state is refused like any other.
TEST(AttendanceTest, OnlyTheAdministratorOfAMeetingUnderWayRecords) {
  EXPECT_TRUE(mayRecordAttendance(1, "1"));
  EXPECT_FALSE(mayRecordAttendance(2, "1"));
  EXPECT_FALSE(mayRecordAttendance(1, "2"));
  EXPECT_FALSE(mayRecordAttendance(1, ""));
}

}  // namespace
}  // namespace meetings
