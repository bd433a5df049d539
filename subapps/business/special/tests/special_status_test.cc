// Status names, display states, report days, overdue days and the detail's
// rows, in two device zones: only calendar days in the device's zone count.
#include <gtest/gtest.h>

#include "platform/device_profile.h"
#include "platform/json.h"
#include "subapps/business/special/special_screens.h"
#include "subapps/business/special/special_status.h"

namespace business {
namespace {

// An empty start date changes the overdue count, so `start` has a usable default and the cases
// that test its absence pass "" outright.
KTWSpecialModel task(std::string status, std::string end, std::string sDate = "", std::string report = "",
                     std::string start = "Mar 1, 2018 09:00:00 AM") {
  KTWSpecialModel m;
  m.status = std::move(status);
  m.enddate = std::move(end);
  m.sDate = std::move(sDate);
  m.rightReportTime = std::move(report);
  m.startdate = std::move(start);
  return m;
}

// Late evening is the hard time for a day count: in Los Angeles this moment is already 06:30 on
// March 21 in UTC, so a day taken in UTC would come out one too late.
constexpr char kDue[] = "Mar 20, 2018 11:30:00 PM";

// The parameter is a time zone identifier, so a TEST_P body runs once for each zone in the
// instantiation below.
class SpecialStatusTest : public ::testing::TestWithParam<const char*> {
 protected:
  static platform::DeviceProfile inZone(const char* zone) {
    platform::DeviceProfile p = platform::DeviceProfile::golden();
    p.timeZoneIdentifier = zone;
    return p;
  }
  // As a member it is built before the test body and destroyed after it, so the zone holds for the
  // whole body.
  platform::ScopedDeviceProfile profile_{inZone(GetParam())};
};

// An integer code without a name, such as 8, 11 or -1, gives an empty name, while text that is not
// a number, or is empty, reads as code 0 and gets that code's name.
TEST(SpecialStatusNames, ByIntegerCode) {
  const struct {
    const char* code;
    const char* name;
  } cases[] = {{"0", "新建"},           {"1", "任务发起"},           {"2", "任务分派"},
               {"3", "任务执行"},       {"4", "任务结束"},           {"5", "任务作废"},
               {"6", "任务下达审核中"}, {"7", "任务审核延期审批中"}, {"9", "任务作废审批中"},
               {"10", "提报专项审批中"}, {"14", "任务非正常结束"},   {"-6", "任务下达审批失败"},
               {"-7", "任务审核延期审批失败"}, {"-9", "任务作废审批失败"}, {"-10", "提报专项审批失败"},
               {"8", ""},               {"11", ""},                 {"-1", ""},
               {"abc", "新建"},         {"", "新建"}};
  for (const auto& c : cases) EXPECT_EQ(getStatusName(c.code), c.name) << c.code;
}

// Late means strictly after the due day: with March 20 due, a server day of the 20th is in time
// and the 21st is late. Once finished, the report day is compared instead, which is why a server
// day of April 30 leaves a task reported on March 20 in time.
TEST_P(SpecialStatusTest, DisplayStates) {
  const struct {
    KTWSpecialModel model;
    int state;
  } cases[] = {
      {task("4", kDue), kSpecialFinished},                                 // no report day
      {task("4", kDue, "2018/04/30", "2018/03/20"), kSpecialFinished},      // reported on the due day
      {task("4", kDue, "", "2018/03/21"), kSpecialFinishedLate},            // a day later
      {task("4", kDue, "", "2018/03/21 10:00"), kSpecialFinishedLate},      // a time after the day
      {task("3", kDue, "2018/03/20"), kSpecialExecuting},
      {task("3", kDue, "2018/03/21"), kSpecialExecutingLate},
      {task("10", kDue, "2018/03/21"), kSpecialOtherLate},
      {task("0", kDue, "2018/03/20"), kSpecialOther},
      {task("0", kDue, "2018/03/25"), kSpecialOtherLate},
      {task("", kDue, "2018/03/25"), kSpecialOtherLate},                    // missing status: "other"
      {task("3", kDue), kSpecialExecuting},                                 // no server day
      {task("0", "2018-03-20", "2018/03/25"), kSpecialOther},               // unreadable due day
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getSpeailStatusWithModel(c.model), c.state)
        << c.model.status << " " << c.model.sDate << " " << c.model.rightReportTime;
  }
}

TEST_P(SpecialStatusTest, DaysInTheDeviceZone) {
  // A late evening reads as its own day in either zone.
  EXPECT_EQ(specialDay("Mar 1, 2018 11:30:00 PM"), "2018/03/01");
  // Text in another date format gives an empty day.
  EXPECT_EQ(specialDay("2018-03-01"), "");
  EXPECT_EQ(specialOverdueDays(task("3", kDue, "2018/03/23")), 3);
  // Without a start date the count is 0, though the due and server days alone would give 3.
  EXPECT_EQ(specialOverdueDays(task("3", kDue, "2018/03/23", "", "")), 0);
  // A finished task counts to its report day.
  EXPECT_EQ(specialOverdueDays(task("4", kDue, "2018/04/30", "2018/03/22 08:00")), 2);
}

// The zones lie on either side of UTC, so offsets of both signs are tested.
INSTANTIATE_TEST_SUITE_P(Zones, SpecialStatusTest, ::testing::Values("Asia/Shanghai", "America/Los_Angeles"));

TEST(SpecialRecord, NumericStatusReadsAsText) {
  auto json = platform::parseJson(R"({"status": 4, "enddate": "Mar 20, 2018 11:30:00 PM", "firstreportscore": 95})");
  ASSERT_TRUE(json.ok());
  const KTWSpecialModel m = KTWSpecialModel::fromJson(json->dictionary());
  EXPECT_EQ(m.status, "4");
  EXPECT_EQ(m.firstreportscore, "95");
  // The record has no report time, so it counts as finished and not late.
  EXPECT_EQ(getSpeailStatusWithModel(m), kSpecialFinished);
}

// A day is accepted when the text ends after it or goes on with a space and a time. Cutting at ten
// characters would not do: it would take "2018/03/311" for March 31.
TEST(SpecialReportDay, OnlyALeadingDay) {
  const struct {
    const char* text;
    std::optional<std::string> day;
  } cases[] = {{"2018/03/31", "2018/03/31"},
               {"2018/03/31 10:00", "2018/03/31"},
               {"20180331", std::nullopt},
               {"2018/03/311", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(specialReportDay(c.text), c.day) << c.text;
}

// A finished task has one row more than an unfinished one, and being late adds one more at the
// end: 9 and 10 rows against 10 and 11. The last title therefore shows whether the overdue row is
// there.
TEST(SpecialDetailRows, RowSetsPerState) {
  const struct {
    KTWSpecialModel model;
    std::size_t rows;
    const char* last;
  } cases[] = {{task("3", kDue, "2018/03/20"), 9, "附件名称："},
               {task("3", kDue, "2018/03/22"), 10, "超期时间："},
               {task("2", kDue, "2018/03/20"), 9, "附件名称："},
               {task("2", kDue, "2018/03/22"), 10, "超期时间："},
               {task("4", kDue, "", "2018/03/20"), 10, "附件名称："},
               {task("4", kDue, "", "2018/03/23"), 11, "超期时间："}};
  for (const auto& c : cases) {
    const auto rows = specialDetailRows(c.model);
    EXPECT_EQ(rows.size(), c.rows) << c.model.status << c.model.sDate;
    EXPECT_EQ(rows.back().first, c.last);
  }
  // A finished late task counts its overdue days to the report day.
  EXPECT_EQ(specialDetailRows(task("4", kDue, "2018/05/01", "2018/03/23")).back().second, "已超期 3 天");
  // A missing start date brings the count to 0 but does not remove the row.
  EXPECT_EQ(specialDetailRows(task("3", kDue, "2018/03/22", "", "")).back().second, "已超期 0 天");
}

TEST(SpecialDetailRows, CompletionTimeIsTheReportDay) {
  const struct {
    const char* report;
    const char* shown;
  } cases[] = {{"2018/03/31", "2018/03/31"}, {"2018/03/31 10:00", "2018/03/31"}, {"20180331", "暂无"}, {"", "暂无"}};
  for (const auto& c : cases) {
    const auto rows = specialDetailRows(task("4", kDue, "", c.report));
    // Ends the test if the title differs, so a moved row is not reported as a wrong value.
    ASSERT_EQ(rows[4].first, "完成时间：");
    EXPECT_EQ(rows[4].second, c.shown) << c.report;
  }
  const auto running = specialDetailRows(task("3", kDue, "2018/03/20"));
  EXPECT_EQ(running[6].second, " 分");  // a missing quality score
}

}  // namespace
}  // namespace business
