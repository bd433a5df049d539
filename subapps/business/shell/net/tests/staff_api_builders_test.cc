// The reply builders: the server's combined texts, columns turned into
// rows, answer scales and earlier answers, months and the salary password.
#include "subapps/business/shell/net/staff_api_builders.h"

#include <gtest/gtest.h>

#include "platform/json.h"

namespace business {
namespace {

using platform::Value;

// Feeds literal JSON replies to the static ProcessData builders and checks the rows, maps and
// texts they return; no network, clock or stored state takes part. Well-formed replies are mixed
// with empty, missing and wrongly shaped members, since the builders are expected to fall back to
// defaults or return nothing. This helper parses the literal and takes the result unchecked, so
// the text must be valid JSON. Fragments are allowed because a bare null or "success" is also a
// reply here.
Value json(std::string_view text) { return *platform::parseJson(text, {.allowFragments = true}); }

TEST(StaffApiBuilders, CombinedNamesSplitIntoTheirParts) {
  // The raw string needs its own delimiter j: the first name ends in a parenthesis followed by a
  // quote, which would close a plain raw string early.
  const auto obtained = ProcessData::ProcessDataForObtainedWithData(
      json(R"j([{"evaluateName": "2017-03-01由张伟发起(李明...)"}, {"evaluateName": ""}, {"evaluateName": "无分隔"}])j"));
  // The text before 由 is the date, the text between 由 and 发起 the evaluator, and the parentheses
  // hold the evaluated person, whose trailing dots are dropped. All three entries give a row, even
  // the empty one.
  ASSERT_EQ(obtained.size(), 3u);
  EXPECT_EQ(obtained[0].evaluateDate, "2017-03-01");
  EXPECT_EQ(obtained[0].evaluatePerson, "张伟");
  EXPECT_EQ(obtained[0].evaluatedPerson, "李明");
  EXPECT_EQ(obtained[1].evaluateDate, "");  // kept, unset
  // With no separator to split at, the whole text lands in both the date and the evaluated person.
  EXPECT_EQ(obtained[2].evaluateDate, "无分隔");
  EXPECT_EQ(obtained[2].evaluatedPerson, "无分隔");

  const auto made = ProcessData::ProcessDataForMadeEvaluationWithData(
      json(R"([{"evaluateName": "2017-03-02发起的门店评价"}, {"evaluateName": ""}, {"id": "x"}])"));
  // Here, unlike above, entries with an empty or missing name are left out, so three entries give
  // one row. The name is split at 发起的.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].evaluationTime, "2017-03-02");
  EXPECT_EQ(made[0].evaluationName, "门店评价");
  // The next page's offset counts what the server sent, nameless entries too.
  const auto page = ProcessData::ProcessDataForMadeEvaluationPageWithData(
      json(R"([{"evaluateName": "2017-03-02发起的门店评价"}, {"evaluateName": ""}, {"id": "x"}])"));
  EXPECT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.received, 3u);
  // An object in place of the list, such as an error reply, counts as nothing received, so the
  // offset does not move.
  EXPECT_EQ(ProcessData::ProcessDataForMadeEvaluationPageWithData(json(R"({"errorcode": "1"})")).received, 0u);

  // Null, an unrelated object, an empty list and a bare text all give an empty result.
  for (const char* other : {"null", R"({"a": 1})", "[]", R"("success")"}) {
    EXPECT_TRUE(ProcessData::ProcessDataForObtainedWithData(json(other)).empty()) << other;
    EXPECT_TRUE(ProcessData::ProcessDataForPunishmentWithData(json(other)).empty()) << other;
    EXPECT_TRUE(ProcessData::ProcessDataForSpecailDetailWithData(json(other)).empty()) << other;
  }
  EXPECT_TRUE(ProcessData::ProcessDataForEmolumentMainWithData(Value()).empty());
}

TEST(StaffApiBuilders, ColumnsBecomeRows) {
  const auto rows = ProcessData::ProcessDataForMadeEvaluationDetailWithData(json(R"({
      "bypingjiarens": ["4", "5", "3"], "empImgs": ["null/null", "a.png"], "empNames": ["A", null, "C"],
      "empNumbers": "not an array"})"));
  // Values at the same index form a row: row 1 takes score "5", image "a.png" and a null name.
  // There are three rows although the image column has two entries and the number column is no
  // array; cells without a value become "".
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].byEvaluationAvatar, "");  // "null/null"
  EXPECT_EQ(rows[1].byEvaluationAvatar, "a.png");
  EXPECT_EQ(rows[2].byEvaluationAvatar, "");  // a short column
  EXPECT_EQ(rows[1].byEvaluationName, "");    // JSON null
  EXPECT_EQ(rows[2].byEvaluationName, "C");
  EXPECT_EQ(rows[2].byEvaluationScore, "3");
  EXPECT_TRUE(ProcessData::ProcessDataForMadeEvaluationDetailWithData(json(R"({"empNames": []})")).empty());
}

TEST(StaffApiBuilders, TasksGetTheirScaleAndEarlierAnswers) {
  // Earlier answers are packed into one text per question bank. Entries are split at @ and their
  // fields at #, so "A#4#C" gives colleague A score 4 and text C, while "B#NoF" marks B as not
  // familiar.
  const auto rows = ProcessData::ProcessDataForEvaluationTaskDetailWithData(json(R"({
      "questionBankLists": [
        {"questionBankId": "b1", "conductanswerss": [{"grade": "3", "descconduct": "c"}, {"grade": "5"},
                                                      {"grade": "1"}, {"grade": "3", "descconduct": "c2"}]},
        {"questionBankId": "b2"}],
      "byEmpLists": [{"byEmpNo": "A", "byEmpName": "甲"}, {"byEmpNo": "B"}, {"byEmpNo": "D"}],
      "appBacks": [{"questionBankId": "b1", "byEvaluateContent": "A#4#C@B#NoF@D"},
                   {"questionBankId": "b2", "byEvaluateContent": "A#2#flag0*"}]})"));
  ASSERT_EQ(rows.size(), 2u);
  std::vector<std::string> grades;
  for (const auto& a : rows[0].questions.conductanswerss) grades.push_back(a.grade + a.descconduct);
  // Sorted from the highest grade down, with equal grades in the order they came: 3, 5, 1, 3
  // becomes 5, 3, 3, 1, and "c" stays ahead of "c2".
  EXPECT_EQ(grades, (std::vector<std::string>{"5", "3c", "3c2", "1"}));
  grades.clear();
  for (const auto& a : rows[1].questions.conductanswerss) grades.push_back(a.grade);
  // Bank b2 brings no scale of its own and gets the default one, 5 down to 1.
  EXPECT_EQ(grades, (std::vector<std::string>{"5", "4", "3", "2", "1"}));

  const auto& first = rows[0].byEmpLists;
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(std::tie(first[0].isFamiliar, first[0].score, first[0].evaluateText, first[0].byEmpName),
            std::make_tuple(std::string("1"), std::string("4"), std::string("C"), std::string("甲")));
  EXPECT_EQ(std::tie(first[1].isFamiliar, first[1].score, first[1].evaluateText),
            std::make_tuple(std::string("0"), std::string("0"), std::string("")));
  // "D" alone is no answer: skipped, the colleague stays at the defaults.
  EXPECT_EQ(std::tie(first[2].isFamiliar, first[2].score, first[2].evaluateText),
            std::make_tuple(std::string("1"), std::string("0"), std::string("")));
  // Answers are matched by question bank as well as by colleague: A has 4 under b1 but 2 under b2.
  EXPECT_EQ(rows[1].byEmpLists[0].score, "2");
  EXPECT_EQ(rows[1].byEmpLists[0].evaluateText, "");  // "flag0*"

  // Without any earlier answers: familiar, score 0.
  const auto fresh = ProcessData::ProcessDataForEvaluationTaskDetailWithData(
      json(R"({"questionBankLists": [{"questionBankId": "b1"}], "byEmpLists": [{"byEmpNo": "A"}]})"));
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].byEmpLists[0].isFamiliar, "1");
  EXPECT_EQ(fresh[0].byEmpLists[0].score, "0");
}

TEST(StaffApiBuilders, MonthsStatesAndPasswordAnswers) {
  const auto months = ProcessData::ProcessDataForPunishmentWithData(
      json(R"([{"fmonth": "201703", "famount": "1"}, {"fmonth": "201702", "famount": "2"},
               {"fmonth": "201703", "famount": "3"}])"));
  // Entries are grouped by fmonth and keep their order within a month, so the third entry becomes
  // the second one of 201703.
  ASSERT_EQ(months.size(), 2u);
  ASSERT_EQ(months.at("201703").size(), 2u);
  EXPECT_EQ(months.at("201703")[1].famount, "3");
  EXPECT_EQ(months.at("201702")[0].famount, "2");

  // Only an entry whose evaluateId is a text counts; the numeric id and the entry without one
  // leave no trace. A plain object, as in the next check, is handed on.
  EXPECT_EQ(ProcessData::ProcessDataForEvaluationTaskStatusWithData(
                json(R"([{"evaluateId": 1}, {"x": 2}, {"evaluateId": "t2"}])")),
            (platform::Dictionary{{"evaluateId", Value("t2")}}));
  EXPECT_EQ(ProcessData::ProcessDataForEvaluationTaskStatusWithData(json(R"({"a": "b"})")).stringForKey("a"), "b");

  // Success and an error code come back in the same one-element list, so a caller has to look at
  // the text to tell them apart. A reply of another shape gives an empty list.
  EXPECT_EQ(ProcessData::ProcessDataForEmolumentSecretSetWithData(Value("success")),
            std::vector<std::string>{"success"});
  EXPECT_EQ(ProcessData::ProcessDataForEmolumentSecretSetWithData(json(R"({"errorcode": "6002"})")),
            std::vector<std::string>{"6002"});
  EXPECT_TRUE(ProcessData::ProcessDataForEmolumentSecretSetWithData(json("[1]")).empty());

  // This builder finds its list under "rows", not at the top level of the reply.
  const auto special = ProcessData::ProcessDataForSpecailDetailWithData(json(R"({"rows": [{"taskname": "t"}]})"));
  ASSERT_EQ(special.size(), 1u);
  EXPECT_EQ(special[0].taskname, "t");
}

}  // namespace
}  // namespace business
