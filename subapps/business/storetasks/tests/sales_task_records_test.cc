// The sales tasks' records: the split arithmetic as one table of cases
// (remainder, the labels, the checks of both split screens), the fields a
// filled share or amount shows, the category codes, the records sent, the
// staff search, and the calls' codes, fields and post key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/user_defaults.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/business/storetasks/manager/sales_task_records.h"

namespace business {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Shares are whole percentages of the remainder, and the amount is rounded to one decimal: 33 % of
// 99999 is 32999.67, shown as 32999.7. Rounding can therefore break the sum: 33, 33 and 34 % make
// 100, yet their amounts make 99999.1. The store split table below relies on that. An empty share
// counts as zero.
TEST(SalesTaskArithmeticTest, FillsAShareOrAnAmountInTheScreensFormats) {
  const struct {
    const char* syje;
    const char* share;
    const char* amount;  // what the share fills in
  } shares[] = {{"100000", "60", "60000.0"},  {"12345", "50", "6172.5"},   {"99999", "33", "32999.7"},
                {"99999", "34", "33999.7"},   {"100.3", "40", "40.1"},     {"100.3", "60", "60.2"},
                {"1000.0", "25", "250.0"},    {"100.0", "33", "33.0"},     {"1000.0", "", "0.0"}};
  for (const auto& c : shares) {
    SCOPED_TRACE(std::string(c.syje) + " × " + c.share);
    EXPECT_EQ(amountForShare(c.syje, c.share), c.amount);
  }
  // The way back is amount / remainder × 100, shown without decimals: 40000 of 100000 is "40".
  EXPECT_EQ(shareForAmount("100000", "40000"), "40");
  EXPECT_EQ(shareForAmount("1000.0", "400"), "40");
  // No number comes of a zero remainder.
  EXPECT_EQ(shareForAmount("0", "400"), "");
  // Zero is recognized by value, not by spelling, so the division is avoided for "0.00" as well.
  EXPECT_EQ(shareForAmount("0.00", "400"), "");
}

// Amounts become whole hundredths of a 元 before any sum, which keeps the arithmetic exact. A half
// rounds up (12.345 is 1234.5, so 1235), text after a leading number is ignored, and text without
// one counts as 0. The sign survives a zero integer part: "-0.4" is -40.
TEST(SalesTaskArithmeticTest, ReadsAmountsIntoWholeFen) {
  const struct {
    const char* text;
    std::int64_t fen;
  } cases[] = {{"6172.5", 617250}, {"100.3", 10030}, {"0.04", 4},   {"12.345", 1235}, {"40000", 4000000},
               {"", 0},            {"abc", 0},       {"7元", 700},  {"-0.4", -40},   {".5", 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fenOf(c.text), c.fen);
  }
  // The decimals are cut, not rounded.
  EXPECT_EQ(integerPartOf("6172.5"), 6172);
  EXPECT_EQ(integerPartOf("99999.0"), 99999);
}

TEST(SalesTaskArithmeticTest, TheStoreSplitAsOneTable) {
  const struct {
    const char* syje;
    std::vector<SplitRow> rows;
    const char* label;
    std::optional<std::string> refusal;
  } cases[] = {
      {"100000", {{"彩电", "60000.0", "李明"}, {"空调", "40000", "王芳"}}, "剩余金额:0.0000万元", std::nullopt},
      {"100000", {{"彩电", "60000.0", "李明"}}, "剩余金额:4.0000万元", "请将任务金额拆分完全"},
      // The integer parts sum to 12344; the decimals make it whole.
      {"12345", {{"彩电", "6172.5", "李明"}, {"空调", "6172.5", "王芳"}}, "剩余金额:0.0000万元", std::nullopt},
      // 99999.1 of 99999: 0.1 元 over; the label rounds to 0.0000, the check refuses.
      {"99999",
       {{"彩电", "32999.7", "李明"}, {"空调", "32999.7", "王芳"}, {"冰洗", "33999.7", "张伟"}},
       "剩余金额:0.0000万元",
       "请将任务金额拆分完全"},
      // Exact in fen, whatever a binary double makes of it.
      {"100.3", {{"彩电", "40.1", "李明"}, {"空调", "60.2", "王芳"}}, "剩余金额:0.0000万元", std::nullopt},
      // 0.4 元 short of the whole: refused.
      {"1000.0", {{"彩电", "999.6", "李明"}}, "剩余金额:0.0000万元", "请将任务金额拆分完全"},
      {"100000", {{"彩电", "", "李明"}, {"空调", "100000", "王芳"}}, "剩余金额:0.0000万元", "请完整填写彩电金额"},
      {"100000", {{"彩电", "100000", ""}}, "剩余金额:0.0000万元", "请选择彩电主管"},
      {"100000", {{"彩电", "60000", "李明"}, {"空调", "50000", "王芳"}}, "剩余金额:-1.0000万元", "分配金额超过剩余"},
      {"100000", {}, "剩余金额:10.0000万元", "请将任务金额拆分完全"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.syje) + " → " + c.label);
    std::vector<std::string> amounts;
    for (const auto& r : c.rows) amounts.push_back(r.amount);
    // 100000 less 60000 leaves 40000 元, which is 4.0000万元.
    EXPECT_EQ(remainderInTenThousands(remainderFen(c.syje, amounts)), c.label);
    // A row's missing amount or missing person is reported by category name, even when the total
    // already fits.
    EXPECT_EQ(storeSplitRefusal(c.syje, c.rows), c.refusal);
  }
}

// This label is in 元 with one decimal: 1000.0 less 250.0 and 400 reads 350.0元. The rows hold a
// person's name and amount, and their third field stays empty. With a zero remainder that refusal
// comes before the one for the row's empty amount, and an empty amount is refused even if the
// other rows cover the total.
TEST(SalesTaskArithmeticTest, TheCategorySplitAsOneTable) {
  const struct {
    const char* syje;
    std::vector<SplitRow> rows;
    const char* label;
    std::optional<std::string> refusal;
  } cases[] = {
      {"1000.0", {{"李明", "250.0", ""}, {"陈静", "400", ""}}, "剩余金额:350.0元", "请将任务金额拆分完全"},
      {"1000.0", {{"李明", "600.0", ""}, {"陈静", "400", ""}}, "剩余金额:0.0元", std::nullopt},
      {"100.0", {{"李明", "33.0", ""}, {"陈静", "33.0", ""}, {"刘洋", "33.0", ""}}, "剩余金额:1.0元",
       "请将任务金额拆分完全"},
      // 0.04 over: zero never shows as -0.0, and the split is refused.
      {"100.0", {{"李明", "50.04", ""}, {"陈静", "50", ""}}, "剩余金额:0.0元", "请将任务金额拆分完全"},
      {"0.0", {{"李明", "", ""}}, "剩余金额:0.0元", "无剩余金额"},
      {"1000.0", {}, "剩余金额:1000.0元", "请至少添加一个拆分对象"},
      {"1000.0", {{"李明", "1000", ""}, {"陈静", "", ""}}, "剩余金额:0.0元", "请完整填写占比金额"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.syje) + " → " + c.label);
    std::vector<std::string> amounts;
    for (const auto& r : c.rows) amounts.push_back(r.amount);
    EXPECT_EQ(remainderInYuan(remainderFen(c.syje, amounts)), c.label);
    EXPECT_EQ(categorySplitRefusal(c.syje, c.rows), c.refusal);
  }
  // Rounding is to a tenth of a 元, halves away from zero: -4 fen is shown as 0.0 without a minus,
  // and -5 fen becomes -0.1.
  EXPECT_EQ(remainderInYuan(-4), "剩余金额:0.0元");
  EXPECT_EQ(remainderInYuan(-5), "剩余金额:-0.1元");
  // Here -40 fen is -0.00004万元, which also loses its sign once it rounds to zero.
  EXPECT_EQ(remainderInTenThousands(-40), "剩余金额:0.0000万元");
}

TEST(SalesTaskRecordsTest, CategoryCodesAndTheRecordsSent) {
  EXPECT_EQ(getCategoryCodeWithCategoryName("彩电"), "0001");
  EXPECT_EQ(getCategoryCodeWithCategoryName("OA"), "0010");
  // Names must match exactly; a trailing space gives an empty code.
  EXPECT_EQ(getCategoryCodeWithCategoryName("彩电 "), "");
  // Must stand before the token is saved, so that the defaults are written to the test's own home.
  platform::ScopedTestHome home;
  foundation::UserDefaults::saveVESKToken("vesk7a21c9");
  const Dictionary task{{"saleTaskId", Value("T1")}, {"taskClass", Value("1")},       {"syje", Value("100.3")},
                        {"categoryName", Value("彩电")}, {"categoryCode", Value("0001")}, {"taskClassCode", Value("2")},
                        {"recordId", Value("C9")}};
  // The person has "id" but no "employeeId"; the missing field reads as empty, and the id still
  // reaches the record as taskOwnerId below.
  const Dictionary person = pickedPerson(Dictionary{{"employeeName", Value("李明")}, {"id", Value("E1")}});
  EXPECT_EQ(person.stringForKey("employeeId"), "");
  const Dictionary store = storeSplitRecord(task, "空调", "40.1", person);
  // The exact count catches a field added to or dropped from what the server receives.
  EXPECT_EQ(store.size(), 10u);
  // The code comes from the category passed in (空调), not from the task's own 0001.
  EXPECT_EQ(store.stringForKey("categoryCode"), "0004");
  EXPECT_EQ(store.stringForKey("taskClass"), "1");
  EXPECT_EQ(store.stringForKey("splitTotalAmount"), "100.3");
  EXPECT_EQ(store.stringForKey("splitAmount"), "40.1");
  EXPECT_EQ(store.stringForKey("accesstoken"), "vesk7a21c9");
  const Dictionary category = categorySplitRecord(task, "60.2", person);
  EXPECT_EQ(category.size(), 11u);
  // A category split takes its class from taskClassCode ("2"), where the store split above takes
  // taskClass ("1").
  EXPECT_EQ(category.stringForKey("taskClass"), "2");
  // The task's recordId travels as the parent of the new record.
  EXPECT_EQ(category.stringForKey("parentRecordId"), "C9");
  EXPECT_EQ(category.stringForKey("taskOwnerId"), "E1");
}

// A row matches when any of its text fields contains the search text, and it is listed once
// however many fields match.
TEST(SalesTaskRecordsTest, StaffSearchAsATable) {
  const Array staff{Value(Dictionary{{"employeeName", Value("陈静")}, {"position", Value("陈静的组")}}),
                    Value(Dictionary{{"employeeName", Value("李明")}, {"position", Value("彩电主管")}, {"id", Value(7)}}),
                    Value(Dictionary{{"employeeName", Value("王芳")}, {"position", Value("彩电导购")}})};
  const struct {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {{"陈静", {"陈静"}},          // name and another field: listed once
               {"彩电", {"李明", "王芳"}},  // another field
               {"7", {}},                  // a number never matches
               {"张", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> names;
    for (const Value& r : searchStaff(staff, c.text)) names.push_back(r["employeeName"].stringValue());
    EXPECT_EQ(names, c.names);
  }
  // A second search narrows the first.
  const Array first = searchStaff(staff, "彩电");
  // Of the two rows found for "彩电", only 王芳's position contains "导购". 陈静 is in the full list but
  // not in `first`, so searching that for "陈" finds nothing.
  ASSERT_EQ(searchStaff(first, "导购").size(), 1u);
  EXPECT_EQ(searchStaff(first, "陈").size(), 0u);
}

// Comparing key vectors pins the order of the fields as well as their names. The staff list has
// two forms: "0" sends the task's id, while "1" uses another operation and leaves the id out,
// although both are given "T1".
TEST(SalesTaskRecordsTest, CallsCarryTheirCodesFieldsAndPostKey) {
  platform::ScopedTestHome home;
  const struct {
    StoreTaskCall call;
    const char* operation;
    std::int64_t tag;
    std::vector<std::string> keys;
  } cases[] = {
      {listPageSaleTaskCall(20), "saleTaskApp/listPageSaleTask", 100,
       {"jkId", "mkId", "snId", "sjId", "currentItemNo", "loadCount", "accesstoken"}},
      {delOneRecordCall(Dictionary{{"recordId", Value("R1")}, {"originalTotalAmount", Value("9")}}),
       "saleSplitRecordApp/delOneRecord", 109,
       {"jkId", "mkId", "snId", "sjId", "accesstoken", "originalTotalAmount", "id"}},
      {queryUnabsorbedCategorysCall("T1"), "saleTaskSplitApp/queryUnabsorbedCategorys", 106,
       {"jkId", "mkId", "snId", "sjId", "saleTaskId", "accesstoken"}},
      {staffListCall("0", "T1"), "saleSplitRecordApp/getEmployees", 102,
       {"jkId", "mkId", "snId", "sjId", "saleTaskId", "accesstoken"}},
      {staffListCall("1", "T1"), "saleTaskSplitApp/queryUnabsorbedYyys", 102,
       {"jkId", "mkId", "snId", "sjId", "accesstoken"}},
      {getCategorysCall(), "saleSplitRecordApp/getCategorys", 106, {"jkId", "mkId", "snId", "sjId", "accesstoken"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    EXPECT_EQ(c.call.operation, c.operation);
    EXPECT_EQ(c.call.tag, c.tag);
    EXPECT_EQ(c.call.keys, c.keys);
    EXPECT_EQ(c.call.postKey, kSaleTargetPostKey);
  }
  // The argument is the number of rows already held, sent as the start of the next page; the page
  // size is fixed per call: 20, 10, 100 or 5.
  EXPECT_EQ(cases[0].call.valueOf("currentItemNo"), "20");
  EXPECT_EQ(cases[0].call.valueOf("loadCount"), "20");
  // The record's recordId is sent under the name "id".
  EXPECT_EQ(cases[1].call.valueOf("id"), "R1");
  EXPECT_EQ(listPageSaleSplitRecordCall(0).valueOf("loadCount"), "10");
  EXPECT_EQ(listPageSaleSplitRecordZGCall(100).valueOf("currentItemNo"), "100");
  EXPECT_EQ(listPageSaleSplitRecordZGCall(0).valueOf("loadCount"), "100");
  EXPECT_EQ(listPagePersonRecordCall(5).valueOf("loadCount"), "5");
  EXPECT_EQ(listPagePersonRecordCall(5).tag, 103);
}

}  // namespace
}  // namespace business
