// The meeting service's parameter dictionaries, one vector per method: the
// keys each call sends, those left out when unset, and the encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "subapps/business/meetings/meeting_codes.h"
#include "subapps/business/meetings/meeting_service.h"

namespace meetings {
namespace {

using platform::Dictionary;
using platform::Value;

// Stores every value as a string, which is the form expected of all parameters, counts and flags
// such as "0" and "1" included.
Dictionary dict(std::initializer_list<std::pair<const char*, const char*>> entries) {
  Dictionary d;
  for (const auto& [k, v] : entries) d.set(k, Value(v));
  return d;
}

// Pairs the dictionary a call returned with the one expected. The name is what a failure prints,
// so it should tell the variant and not just the method.
struct Vector {
  const char* name;
  Dictionary got;
  Dictionary want;
};

// Whole dictionaries are compared, so a key too many fails just as a missing one does. That is how
// the rows check that unset parameters are left out.
TEST(MeetingServiceTest, EachMethodYieldsItsOwnKeysAndNoUnsetOnes) {
  // The empty second field is deliberate: once a filter is given, createTime2 is sent as an empty
  // string, whereas a call without a filter sends none of these keys. The last two fields hold a
  // space, non-ASCII text and "&", so their encoding shows.
  const TaskFilter filter{"2018-01-01", "", "2018-02-01", "王 五", "a&b"};
  // A list call without a last time sends refreshLoad "0" and no lastCreateTime; with one, such as
  // "T9", it sends "1" and the time. The two getMyConferences rows differ in status and in paging,
  // so they don't tell which of them brings deptCode. An empty id is still sent, as in "leave",
  // and so is the absent meeting of getTaskById, as "". An omitted substitute or participant drops
  // its key instead.
  const std::vector<Vector> vectors{
      {"first page", getMyConferences("de", "2"),
       dict({{"methodName", "getMyConferences"}, {"employeeId", "de"}, {"confStatus", "2"}, {"refreshLoad", "0"}})},
      {"next page", getMyConferences("de", "3", "2018-05-01 10:00:00"),
       dict({{"methodName", "getMyConferences"}, {"employeeId", "de"}, {"deptCode", "HB00"}, {"confStatus", "3"},
             {"refreshLoad", "1"}, {"lastCreateTime", "2018-05-01 10:00:00"}})},
      {"detail", getConfDetailsById("C1", "de"),
       dict({{"methodName", "getConfDetailsById"}, {"confId", "C1"}, {"employeeId", "de"}})},
      {"own answer", ansAttendance("de", "C1", "2", "1", "1"),
       dict({{"methodName", "ansAttendance"}, {"confEmpId", "de"}, {"confId", "C1"}, {"empRole", "2"},
             {"attenStatus", "1"}, {"plan", "1"}})},
      {"leave", leave("", "C1"), dict({{"methodName", "leave"}, {"employeeId", ""}, {"confId", "C1"}})},
      {"leave alone", leaveSubmit("de", "C1", ""),
       dict({{"methodName", "leaveSubmit"}, {"employeeId", "de"}, {"confId", "C1"}, {"leaveReason", ""}})},
      {"leave with a substitute", leaveSubmit("de", "C1", "Az09-_.~", "w"),
       dict({{"methodName", "leaveSubmit"}, {"employeeId", "de"}, {"confId", "C1"}, {"leaveReason", "Az09-_.~"},
             {"reParticipatorNo", "w"}})},
      {"rejoin without participant", answerReJoin("", "C1", "0"),
       dict({{"methodName", "answerReJoin"}, {"reParticipatorNo", ""}, {"confId", "C1"}, {"reJoinStatus", "0"}})},
      {"rejoin", answerReJoin("2001", "C1", "1", "zh"),
       dict({{"methodName", "answerReJoin"}, {"reParticipatorNo", "2001"}, {"confId", "C1"}, {"reJoinStatus", "1"},
             {"participatorNo", "zh"}})},
      {"finish", finishConf("C1", "2018-05-06 11:00:00", "1"),
       dict({{"methodName", "finishConf"}, {"confId", "C1"}, {"endTime", "2018-05-06 11:00:00"}, {"empRole", "1"}})},
      {"attendance", getAttendanceById("C1"), dict({{"methodName", "getAttendanceById"}, {"confId", "C1"}})},
      {"minutes", getConfSubmitsById("C1"), dict({{"methodName", "getConfSubmitsById"}, {"confId", "C1"}})},
      {"my tasks", getMyTasksByInfo("de"),
       dict({{"methodName", "getMyTasksByInfo"}, {"employeeId", "de"}, {"refreshLoad", "0"}})},
      {"my tasks filtered", getMyTasksByInfo("de", "T9", "C1", filter),
       dict({{"methodName", "getMyTasksByInfo"}, {"employeeId", "de"}, {"refreshLoad", "1"}, {"lastCreateTime", "T9"},
             {"confId", "C1"}, {"createTime1", "2018-01-01"}, {"createTime2", ""}, {"completeTime", "2018-02-01"},
             {"taskGiverName", "%E7%8E%8B%20%E4%BA%94"}, {"taskName", "a%26b"}})},
      {"meeting tasks", getConfTasksByInfo("C1"),
       dict({{"methodName", "getConfTasksByInfo"}, {"refreshLoad", "0"}, {"confId", "C1"}})},
      {"issued tasks", getMyTransmitTasksByInfo("de", "T9"),
       dict({{"methodName", "getMyTransmitTasksByInfo"}, {"employeeId", "de"}, {"refreshLoad", "1"},
             {"lastCreateTime", "T9"}})},
      {"task without meeting", getTaskById(std::nullopt, "T1"),
       dict({{"methodName", "getTaskById"}, {"confId", ""}, {"taskId", "T1"}})},
      {"report", submitTask("C1", "T1", "2003", "de", "50% done?", "50"),
       dict({{"methodName", "submitTask"}, {"confId", "C1"}, {"taskId", "T1"}, {"taskGiverNo", "2003"},
             {"employeeId", "de"}, {"progressDesc", "50%25%20done?"}, {"reportPercent", "50"}})},
  };
  // Each mismatch is reported with its row's name, and the remaining rows are still checked.
  for (const auto& v : vectors) EXPECT_EQ(v.got, v.want) << v.name;
}

// Letters, digits and "-_.~" pass unchanged, and everything else is written as the percent codes
// of its UTF-8 bytes. A space becomes %20, not "+", a newline %0A, and "会" takes three codes.
TEST(MeetingServiceTest, TheReasonKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(leaveSubmit("de", "C1", "a b\n会")["leaveReason"].stringValue(), "a%20b%0A%E4%BC%9A");
  // The percent sign is encoded as well, as "50%25%20done?" in the report row shows, so callers
  // must pass plain text. Text encoded beforehand would be encoded twice.
  EXPECT_EQ(URLEncodedString("Az09-_.~"), "Az09-_.~");
}

// These helpers must cope with odd input from the service. An unknown attendance code gives an
// empty text rather than an error.
TEST(MeetingServiceTest, CodesAndListTimes) {
  EXPECT_EQ(attendanceText("4"), "代参");
  EXPECT_EQ(attendanceText("9"), "");
  // A code may arrive as a number and is turned into its digits. A null gives no value at all,
  // which callers can tell apart from an empty text.
  EXPECT_EQ(codeText(Value(1115)), "1115");
  EXPECT_EQ(codeText(Value()), std::nullopt);
  // The century is cut off and the dashes become slashes, while the time of day stays as it is. A
  // text too short for the cut, such as "1-", keeps its characters and only has the dash replaced.
  EXPECT_EQ(listTime("2018-05-06 09:30:00"), "18/05/06 09:30:00");
  EXPECT_EQ(listTime("1-"), "1/");
  // An empty string in place of the list reads as an empty list.
  EXPECT_EQ(resultList(Dictionary{{"result", Value("")}}), platform::Array{});
}

}  // namespace
}  // namespace meetings
