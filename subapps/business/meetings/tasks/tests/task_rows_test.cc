// What the task screens read from task rows and records: the report's
// checks, the detail's values and history, nulls made empty.
#include <gtest/gtest.h>

#include "subapps/business/meetings/tasks/task_rows.h"

namespace meetings {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Checks the helpers behind the task screens with plain values, so no window, service or clock is
// needed. The cases concentrate on what a row can really hold where text or a list is expected:
// null, a missing key, a number, an empty list, or the "" that replaceNulls leaves. No state is
// shared between the tests.
TEST(TaskRowsTest, WhoMayReport) {
  const Value both(Array{Value("张三"), Value("李明")});
  const struct {
    const char* what;
    const char* named;
    Value recipients;
    bool passes;
  } cases[] = {
      {"the named recipient, whatever the list", "李明", Value(Array{Value("张三")}), true},
      {"a co-recipient", "孙丽", both, true},
      {"named nowhere", "孙丽", Value(Array{Value("张三")}), false},
      {"an empty list lets anyone", "孙丽", Value(Array{}), true},
      {"\"\" from a null: the named one only", "孙丽", Value(""), false},
      {"\"\" from a null, named", "李明", Value(""), true},
      {"a record is no list", "孙丽", Value(Dictionary{{"a", Value("李明")}}), false},
  };
  // `me` stays the same while the named recipient and the list vary. An empty list lets anyone
  // report, but "" is no list, so a null recipients value leaves only the named recipient.
  for (const auto& c : cases) EXPECT_EQ(mayReport("李明", c.named, c.recipients), c.passes) << c.what;
}

TEST(TaskRowsTest, OnlyWholePercentagesUpToAHundredAreSent) {
  EXPECT_EQ(percentageRefusal(""), std::string(kEmptyPercentText));
  // The two full-width digits look like 80 but are not ASCII digits, so they are refused like
  // letters.
  for (const char* bad : {"150", "101", "-1", "5.5", "８０", "abc", "1000"}) {
    EXPECT_EQ(percentageRefusal(bad), std::string(kBadPercentText)) << bad;
  }
  // Leading zeros are accepted: "007" counts as 7.
  for (const char* good : {"0", "80", "100", "007"}) EXPECT_EQ(percentageRefusal(good), std::nullopt) << good;
  EXPECT_EQ(progressOf("80"), "80%");
}

TEST(TaskRowsTest, DetailValuesShowNoneForWhatIsMissing) {
  // Only four of the nine keys are present, one of them null and one a number.
  const Dictionary record{{"taskNo", Value("RW1")},
                          {"taskName", Value(nullptr)},
                          {"taskRecipients", Value(Array{Value("张三"), Value("李四")})},
                          {"createTime", Value(20180506)}};
  const auto rows = taskDetailRows(record);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0].caption, "任务编号:");
  EXPECT_EQ(rows[0].value, "RW1");
  EXPECT_EQ(rows[1].value, "无") << "null";
  EXPECT_EQ(rows[2].value, "无") << "missing";
  EXPECT_EQ(rows[6].caption, "共同承接人:");
  // The three spaces follow the last name too.
  EXPECT_EQ(rows[6].value, "张三   李四   ");
  EXPECT_EQ(rows[7].value, "20180506");
  // Here an empty list and a null read the same, unlike in mayReport.
  EXPECT_EQ(coRecipientsText(Value(Array{})), "无");
  EXPECT_EQ(coRecipientsText(Value(nullptr)), "无");
}

TEST(TaskRowsTest, TheHistoryStartsWithItsHeaderAndPutsTheTimeUnderTheDate) {
  EXPECT_EQ(reportRows(Dictionary{}).size(), 1u);
  // "" is what a null history becomes after replaceNulls; it gives the header alone, as a missing
  // key does.
  EXPECT_EQ(reportRows(Dictionary{{"reportHis", Value("")}}).size(), 1u);
  const auto rows = reportRows(Dictionary{
      {"reportHis", Value(Array{Value(Dictionary{{"reportTime", Value("2018-05-06 09:30")},
                                                 {"reportPercent", Value(40)},
                                                 {"progressdesc", Value(nullptr)}})})}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].header);
  EXPECT_EQ(rows[0].time + rows[0].percent + rows[0].desc, "提报时间任务进度任务进度描述");
  EXPECT_EQ(rows[1].time, "2018-05-06\n09:30");
  // The number becomes text without a percent sign.
  EXPECT_EQ(rows[1].percent, "40");
  EXPECT_EQ(rows[1].desc, "");
}

TEST(TaskRowsTest, NullsBecomeEmptyTextInTheRowItself) {
  Dictionary row{{"taskDescription", Value(nullptr)}, {"taskRecipients", Value(nullptr)}, {"taskNo", Value("1")}};
  replaceNulls(row);
  // The key stays with "" as its value; it is not erased.
  EXPECT_EQ(row["taskDescription"], Value(""));
  EXPECT_EQ(row["taskRecipients"], Value(""));
  EXPECT_EQ(row["taskNo"], Value("1"));
}

}  // namespace
}  // namespace meetings
