// The made and obtained evaluations against the peer's evaluation model:
// pages of 10 with their footers, the offset moving by what the server
// sent, the result rows, and an obtained evaluation's list row and detail.
#include <gtest/gtest.h>

#include "platform/json.h"
#include "subapps/business/evaluation/review/tests/evaluation_fixture.h"

namespace business::testing {
namespace {

// Builds n entries m0, m1 and so on. The entries at firstEmpty and just after it have no name; the
// default of 100 lies beyond the lists used here, so they are all named. Entry 0 has no time.
platform::Array made(std::size_t n, std::size_t firstEmpty = 100) {
  platform::Array out;
  for (std::size_t i = 0; i < n; ++i) {
    const bool empty = i == firstEmpty || i == firstEmpty + 1;
    out.push_back(platform::Value(platform::Dictionary{
        {"id", platform::Value("m" + std::to_string(i))},
        {"evaluateName", platform::Value(empty ? "" : "2018-05-02发起的门店评价" + std::to_string(i))},
        {"evalTime", platform::Value(i == 0 ? "" : "2018-05-03")}}));
  }
  return out;
}

// Helpers for feeding the peer one list at a time and for reading back the offsets that the
// screens asked for.
class EvaluationListsTest : public EvaluationTest {
 protected:
  // Call it before the request that is to see the value.
  void use(const char* key, platform::Value value) { evaluation_.load(platform::Dictionary{{key, std::move(value)}}); }
  std::vector<std::int64_t> begins(const char* code) {
    std::vector<std::int64_t> out;
    for (const auto& r : sent(code)) out.push_back(r.params["begin"].longLongValue());
    return out;
  }
  // Dereferences the parse result unchecked, so the text must be valid JSON.
  static platform::Value json(const char* text) { return *platform::parseJson(text); }
};

TEST_F(EvaluationListsTest, MadePagesOfTenWithTheirFooters) {
  use("made", platform::Value(made(10)));
  auto list = open(std::make_shared<KTWEvaluationMadeEvaluationViewController>());
  EXPECT_EQ(list->entries().size(), 10u);
  // A full page of ten may have more behind it, so the footer waits for a shorter page.
  EXPECT_FALSE(list->showsNoMoreData());
  // From m0, whose time is empty. The next two lines come from names like 2018-05-02发起的门店评价1,
  // shown as a date and a title.
  EXPECT_TRUE(shows("评价时间：未知"));
  EXPECT_TRUE(shows("门店评价1"));
  EXPECT_TRUE(shows("2018-05-02"));
  // Type 1 appends from the given offset; type 2 with offset 0, used below, starts the list over.
  list->requestWithType(1, list->begin());  // nothing after the ten
  idle();
  EXPECT_TRUE(list->showsNoMoreData());
  // An empty reply moves the offset by nothing, so the next request asks for 10 again.
  EXPECT_EQ(list->begin(), 10);
  list->requestWithType(1, list->begin());  // the same offset again
  idle();
  EXPECT_EQ(begins("eval363"), (std::vector<std::int64_t>{0, 10, 10}));
  EXPECT_EQ(sent("eval363").back().params["pageSize"].longLongValue(), 10);

  use("made", platform::Value(made(9)));
  list->requestWithType(2, 0);
  idle();
  // Nine, not nineteen: a reload replaces the entries. Nine is less than a page, so the footer
  // shows at once.
  EXPECT_EQ(list->entries().size(), 9u);
  EXPECT_TRUE(list->showsNoMoreData());
  use("made", platform::Value(platform::Array{}));
  list->requestWithType(2, 0);
  // An empty list answers with a tip in place of the footer.
  EXPECT_TRUE(tipped("暂无数据"));
  idle();
  EXPECT_TRUE(list->entries().empty());
  EXPECT_FALSE(list->showsNoMoreData());
}

TEST_F(EvaluationListsTest, TheOffsetMovesByWhatTheServerSent) {
  use("made", platform::Value(made(23, 12)));  // the second page holds two nameless entries
  auto list = open(std::make_shared<KTWEvaluationMadeEvaluationViewController>());
  list->requestWithType(1, list->begin());
  idle();
  // The second page is m10 to m19 without the nameless m12 and m13: 10 + 8 = 18 entries, while the
  // offset counts all 20 received. Counting the shown entries would ask from 18 and bring m18 and
  // m19 twice.
  EXPECT_EQ(list->entries().size(), 18u);
  EXPECT_EQ(list->begin(), 20);
  list->requestWithType(1, list->begin());
  idle();
  EXPECT_EQ(list->entries().size(), 21u);
  EXPECT_EQ(begins("eval363"), (std::vector<std::int64_t>{0, 10, 20}));
  EXPECT_EQ(list->entries().back().evaluateId, "m22") << "no entry twice, none skipped";
}

TEST_F(EvaluationListsTest, AResultListsTheScoredColleagues) {
  // The arrays differ in length on purpose: the second colleague has an empty score and neither a
  // number nor a comment, yet still gets a row.
  use("madeDetail", json(R"({"bypingjiarens": ["4.5", ""], "empNames": ["王芳", "赵磊"],
                             "empNumbers": ["200201"], "evalContents": ["认真负责"]})"));
  auto result = open(std::make_shared<KTWEvaluationMadeResultViewController>("m1"));
  ASSERT_EQ(result->rows().size(), 2u);
  EXPECT_TRUE(shows("共 2 人"));
  auto* first = dynamic_cast<KTWEvaluationMadeResultTableViewCell*>(result->table().cellForRow(ui::IndexPath{0, 0}));
  auto* second = dynamic_cast<KTWEvaluationMadeResultTableViewCell*>(result->table().cellForRow(ui::IndexPath{0, 1}));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->scoreLabel().text(), "4.5 分");
  // The small label and the stars cut the fraction off: 4.5 gives 4 and four stars.
  EXPECT_EQ(first->tinyScoreLabel().text(), "4 分");
  EXPECT_EQ(first->star().shownStars(), 4u);
  EXPECT_EQ(second->scoreLabel().text(), "分");
  EXPECT_EQ(second->star().shownStars(), 0u);
  EXPECT_TRUE(shows("(200201)"));
  EXPECT_TRUE(shows("()"));
  EXPECT_EQ(sent("eval369").back().params.stringForKey("evaluateId"), "m1");

  use("madeDetail", json(R"({"bypingjiarens": ["5"], "empNames": ["王芳"]})"));
  auto single = open(std::make_shared<KTWEvaluationMadeResultViewController>("m2"));
  EXPECT_EQ(single->rows().size(), 1u);
  // With a single colleague the line with the total is left out.
  EXPECT_FALSE(shows("共 1 人"));
}

TEST_F(EvaluationListsTest, AnObtainedEvaluationsRowAndDetail) {
  // The name carries three parts: the date, the initiator after 由, and the colleagues in brackets,
  // whose trailing dots become 等人.
  use("obtained", json(R"x([{"evaluateId": "o1", "evaluateName": "2018-05-01由张三发起评价(李四...)",
                             "evaluateScore": "3.75"}])x"));
  auto list = open(std::make_shared<KTWEvaluationObtainedEvaluationViewController>());
  ASSERT_EQ(list->entries().size(), 1u);
  EXPECT_TRUE(list->showsNoMoreData());
  auto* row =
      dynamic_cast<KTWEvaluationObtainedEvaluationTableViewCell*>(list->table().cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->evaluationTimeLabel().text(), "2018-05-01");
  EXPECT_EQ(row->evaluationPersonLabel().text(), "张三");
  EXPECT_EQ(row->evaluationContentLabel().text(), "对李四等人的评价");
  // The row rounds 3.75 to one decimal; the detail below shows it in full, and as 3 with three
  // stars.
  EXPECT_EQ(row->evaluationScoreLabel().text(), "3.8 分");

  list->didSelectRow(list->table(), ui::IndexPath{0, 0});
  idle();
  auto* detail = topAs<KTWEvaluationObtainedEvaluationDetailViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(shows("对李四等人的评价"));
  EXPECT_EQ(detail->tinyScoreLabel().text(), "3 分");
  EXPECT_EQ(detail->star().shownStars(), 3u);
  EXPECT_EQ(detail->bigScoreLabel().text(), "3.75 分");
  ASSERT_NE(detail->radar(), nullptr);
  EXPECT_EQ(detail->radar()->array(), (std::vector<std::string>{"4.5", "3.75", "0", "5"}));
  EXPECT_EQ(detail->questionContentLabel().text(), "  1:  服务意识");
  EXPECT_EQ(detail->questionContentDescriptionLabel().text(), "");
  // Switches the description on; the second call further down switches it off again.
  detail->showQuestionDescription();
  EXPECT_EQ(detail->questionContentDescriptionLabel().text(), "主动、热情地接待顾客");
  // Index 2 is question 3. The call reaches the detail screen through the radar's delegate, and
  // the description stays open across the change, here with its placeholder text.
  detail->radar()->questionButtonClick(2);
  EXPECT_EQ(detail->questionContentLabel().text(), "  3:  专业能力");
  EXPECT_EQ(detail->mediumScoreLabel().text(), "0 分");
  EXPECT_EQ(detail->questionContentDescriptionLabel().text(), "本题暂无描述");
  detail->showQuestionDescription();
  EXPECT_EQ(detail->questionContentDescriptionLabel().text(), "");

  use("obtainedDetail", platform::Value(platform::Array{}));
  nav_->popViewController(false);
  idle();
  list->didSelectRow(list->table(), ui::IndexPath{0, 0});
  EXPECT_TRUE(tipped("暂无详细数据"));
  idle();
  // Without detail data the screen still opens, but no radar is created.
  EXPECT_EQ(topAs<KTWEvaluationObtainedEvaluationDetailViewController>()->radar(), nullptr);
}

}  // namespace
}  // namespace business::testing
