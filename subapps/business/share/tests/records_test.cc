// Reading the list and flow replies into the screens' maps, and the paging
// parameters.
#include "subapps/business/share/expense_records.h"

#include <gtest/gtest.h>

namespace business::share {
namespace {

platform::Data bytes(const std::string& s) { return platform::Data(s.begin(), s.end()); }

// Row 0 has an empty BillName and no CurrentState, and both read as one space; row 1 has no
// amount, so its price is that space plus the unit. NextStage "null" is shown as 无, like a missing
// step. CompletedForm is absent from the header and counts as "0".
TEST(ExpenseRecords, BillRowsTakeTheirDefaultsAndCountsDefaultToZero) {
  // PelMor01 sits under an outer R here and is the document element in the last check of this
  // test, so the parser has to find it in both places.
  const ListPage page = parseFormList(bytes(
      "<?xml version=\"1.0\"?><R><PelMor01><Header><IsSuccess>S</IsSuccess><PageCount>3</PageCount>"
      "<PageCurrent>1</PageCurrent><UnfinishedForm>3</UnfinishedForm></Header><Items>"
      "<Item><BillNumber>B1</BillNumber><RefundAmoun>12.50</RefundAmoun><BillName></BillName>"
      "<NextStage>null</NextStage></Item><Item><NextStage>财务审核</NextStage></Item></Items></PelMor01></R>"));
  EXPECT_EQ(page.unfinished, "3");
  EXPECT_EQ(page.completed, "0");
  // The whole map is compared: IsSuccess and UnfinishedForm must stay out of it, and a RowCount
  // the header lacks is left out, not set to a default.
  EXPECT_EQ(page.page, (PageMap{{"PageCount", "3"}, {"PageCurrent", "1"}}));
  ASSERT_EQ(page.rows.size(), 2u);
  EXPECT_EQ(page.rows[0].at("BillName"), " ");
  EXPECT_EQ(page.rows[0].at("CurrentState"), " ");
  EXPECT_EQ(priceText(page.rows[0]), "12.50元");
  EXPECT_EQ(priceText(page.rows[1]), " 元");
  EXPECT_EQ(nextStepText(page.rows[0]), "无");
  EXPECT_EQ(nextStepText(page.rows[1]), "财务审核");
  // An empty Items gives no row at all, not one row of defaults.
  EXPECT_TRUE(parseFormList(bytes("<PelMor01><Header/><Items/></PelMor01>")).rows.empty());
}

// The second BillNumber in the item must not replace B1. The title joins its own text, the CDATA
// and the nested element in document order: "a" + "&b" + "c" = "a&bc".
TEST(ExpenseRecords, RowValuesAreTheFirstElementOfTheirNameWithAllItsText) {
  const ListPage page = parseFormList(bytes(
      "<PelMor01><Header/><Items><Item><BillNumber>B1</BillNumber><BillTitle>a<![CDATA[&b]]><i>c</i></BillTitle>"
      "<BillNumber>B2</BillNumber><CreateTime><![CDATA[2026-03-15]]></CreateTime></Item></Items></PelMor01>"));
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.rows[0].at("BillNumber"), "B1");
  EXPECT_EQ(page.rows[0].at("BillTitle"), "a&bc");
  EXPECT_EQ(page.rows[0].at("CreateTime"), "2026-03-15");
  // The item sends three distinct names, so the other five entries are defaults; the repeated
  // BillNumber adds none.
  EXPECT_EQ(page.rows[0].size(), 8u);
}

// Two defaults meet in one row: missing workflow values read 无, while other missing values such as
// BillTitle stay a single space.
TEST(ExpenseRecords, TaskRowsDefaultTheWorkflowValuesToNone) {
  const ListPage page = parseTaskList(bytes(
      "<PelMor02><Header/><Main><RowCount>7</RowCount></Main><Items><Item><ApplyUser>李明</ApplyUser></Item>"
      "</Items></PelMor02>"));
  // The Header is empty here, so a to-do list's paging values come from Main, unlike those of a
  // bill list.
  EXPECT_EQ(page.page, (PageMap{{"RowCount", "7"}}));
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.rows[0].at("ApplyUser"), "李明");
  EXPECT_EQ(page.rows[0].at("CurrentStateTime"), "无");
  EXPECT_EQ(page.rows[0].at("NextStageApprover"), "无");
  EXPECT_EQ(page.rows[0].at("BillTitle"), " ");
}

// Page 1 of 8 has a next page and page 8 of 8 has none. "2x" must still offer one after page 1, so
// trailing characters do not void the count. An empty map, as before any reply, offers none.
TEST(ExpenseRecords, AShortFirstPageStillOffersTheNext) {
  const struct {
    PageMap page;
    bool more;
  } cases[] = {{{{"PageCount", "8"}, {"PageCurrent", "1"}}, true},
               {{{"PageCount", "8"}, {"PageCurrent", "8"}}, false},
               {{{"PageCount", "2x"}, {"PageCurrent", "1"}}, true},
               {{}, false}};
  for (const auto& c : cases) EXPECT_EQ(hasNextPage(c.page), c.more);
}

// Without an earlier reply the action is "1" and the counters are "0"; with one it is "3" and the
// reply's values go back unchanged. PageCurrent "2" is sent as "2", not 3, and the RowCount
// missing from that map falls back to "0".
TEST(ExpenseRecords, ANextPageEchoesTheLastReplyOrZero) {
  const SearchInfo search{"02", "2026-03-01", "2026-03-15", ""};
  // An empty status string is sent as an empty FormStatus; the nullopt in the second call leaves
  // the key out altogether.
  const ParamMap first = listParams(kFormList, "de", search, std::nullopt, std::string(""));
  EXPECT_EQ(first.at("Action"), "1");
  EXPECT_EQ(first.at("RowCount"), "0");
  EXPECT_EQ(first.at("FormStatus"), "");
  EXPECT_EQ(first.at("BeginDate"), "2026-03-01");
  const ParamMap next = listParams(kTaskList, "de", {}, PageMap{{"PageCurrent", "2"}}, std::nullopt);
  EXPECT_EQ(next.at("Action"), "3");
  EXPECT_EQ(next.at("PageCurrent"), "2");
  EXPECT_EQ(next.at("RowCount"), "0");
  EXPECT_EQ(next.count("FormStatus"), 0u);
  EXPECT_EQ(next.size(), 9u);
}

// The reply lists steps oldest first and the screen wants them newest first, so the items are
// reversed behind Main's NextStage: 1 + 3 items = 4 entries. State "1" marks the next step, "2" an
// item without a FinishTime and "3" a finished one.
TEST(ExpenseRecords, TheFlowPutsTheNextStepFirstThenTheNewestFinishedStep) {
  const FlowData flow = parseFlow(bytes(
      "<PelMor03><Main><IsSuccess>S</IsSuccess><BillNumber>B1</BillNumber><NextStage>出纳付款</NextStage></Main>"
      "<Items><Item><ActivitiName>提交申请</ActivitiName><FinishTime>t1</FinishTime></Item>"
      "<Item><ActivitiName>部门经理审批</ActivitiName><FinishTime>t2</FinishTime></Item>"
      "<Item><ActivitiName>财务审核</ActivitiName></Item></Items></PelMor03>"));
  // IsSuccess and NextStage are taken out of Main's values; the next step appears in the process
  // list instead.
  EXPECT_EQ(flow.titleDatas, (std::map<std::string, std::string>{{"BillNumber", "B1"}}));
  ASSERT_EQ(flow.process.size(), 4u);
  const char* expected[][2] = {{"出纳付款", "1"}, {"财务审核", "2"}, {"部门经理审批", "3"}, {"提交申请", "3"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(flow.process[i].content, expected[i][0]);
    EXPECT_EQ(flow.process[i].state, expected[i][1]);
  }
  // An unfinished step has no time at all, which differs from an empty string.
  EXPECT_EQ(flow.process[1].time, std::nullopt);
  EXPECT_EQ(flow.process[3].time, std::optional<std::string>("t1"));
  // An empty NextStage adds no entry, and a reply without Items is accepted.
  EXPECT_TRUE(parseFlow(bytes("<PelMor03><Main><NextStage></NextStage></Main></PelMor03>")).process.empty());
}

}  // namespace
}  // namespace business::share
