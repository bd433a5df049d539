// The evaluation answers' wire text and the comment store beside it.
#include "subapps/business/evaluation/records/answer_format.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/testsupport/scoped_home.h"
#include "platform/user_defaults.h"
#include "subapps/business/evaluation/records/comment_store.h"

namespace business {
namespace {

ByEmpLists colleague(const char* no, const char* familiar, const char* score, const char* restored = "") {
  ByEmpLists e;
  e.byEmpNo = no;
  e.isFamiliar = familiar;
  e.score = score;
  e.evaluateText = restored;
  return e;
}

EvaluationCommentSource from(std::map<std::string, std::string> comments) {
  return [comments](const std::string& no) -> std::optional<std::string> {
    auto it = comments.find(no);
    if (it == comments.end()) return std::nullopt;
    return it->second;
  };
}

TEST(EvaluationAnswerFormat, PageEntries) {
  const struct {
    std::vector<ByEmpLists> colleagues;
    std::map<std::string, std::string> stored;
    const char* content;
  } cases[] = {
      {{colleague("1001", "1", "4"), colleague("1002", "0", "3"), colleague("1003", "1", "5")},
       {{"1001", "good"}, {"1002", "kept out"}},
       "1001#4#good@1002#NoF@1003#5#flag0*"},
      {{}, {}, ""},
      // An empty stored comment counts as none; an unscored colleague sends 0.
      {{colleague("1001", "1", "3"), colleague("1004", "1", "")}, {{"1001", ""}}, "1001#3#flag0*@1004#0#flag0*"},
      // Anything but "1" is not familiar.
      {{colleague("1001", "", "4")}, {}, "1001#NoF"},
      // The server splits at "#" and "@": they go full-width.
      {{colleague("1001", "1", "2")}, {{"1001", "a#b@c"}}, "1001#2#a＃b＠c"},
      // Nothing stored: the comment the saved answer restored.
      {{colleague("1001", "1", "4", "restored")}, {}, "1001#4#restored"},
      {{colleague("1001", "1", "4", "restored")}, {{"1001", "newer"}}, "1001#4#newer"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeEvaluationPage(c.colleagues, from(c.stored)), c.content) << c.content;
  }
}

TEST(EvaluationAnswerFormat, OneObjectPerPageAndTheLastQuestionSet) {
  EXPECT_TRUE(encodeEvaluationAnswers({}, "t1", from({})).appBacks.empty());
  EXPECT_EQ(encodeEvaluationAnswers({}, "t1", from({})).questionBaseId, "");

  std::vector<KTWEvaluationTaskProcessModel> pages(2);
  pages[0].questions.makeQueid = "q1";
  pages[0].questions.questionBankId = "b1";
  pages[0].byEmpLists = {colleague("1001", "1", "4")};
  pages[1].questions.makeQueid = "q2";  // no question id: sent empty
  pages[1].byEmpLists = {colleague("1001", "0", "0")};
  const EvaluationAnswers answers = encodeEvaluationAnswers(pages, "t1", from({{"1001", "ok"}}));
  EXPECT_EQ(answers.questionBaseId, "q2");
  ASSERT_EQ(answers.appBacks.size(), 2u);
  const platform::Dictionary& first = answers.appBacks[0].dictionary();
  EXPECT_EQ(first.size(), 4u);
  EXPECT_EQ(first.stringForKey("evaluateId"), "t1");
  EXPECT_EQ(first.stringForKey("makequeId"), "q1");
  EXPECT_EQ(first.stringForKey("questionBankId"), "b1");
  EXPECT_EQ(first.stringForKey("byEvaluateContent"), "1001#4#ok");
  EXPECT_TRUE(answers.appBacks[1].dictionary()["questionBankId"].isString());
  EXPECT_EQ(answers.appBacks[1].dictionary().stringForKey("byEvaluateContent"), "1001#NoF");
}

TEST(EvaluationCommentStore, PerEmployeeTaskAndColleague) {
  platform::ScopedTestHome home;
  EvaluationCommentStore a("A100"), b("B200");
  a.setComment("t1", "1001", "from A");
  EXPECT_EQ(a.comment("t1", "1001"), "from A");
  EXPECT_EQ(b.comment("t1", "1001"), std::nullopt);
  EXPECT_EQ(a.comment("t2", "1001"), std::nullopt);
  a.setComment("t1", "1001", "");
  EXPECT_EQ(a.comment("t1", "1001"), "");

  // A colleague number is a value of the store, never a setting's name.
  platform::UserDefaults::standard()->set("accesstoken", "the token");
  a.setComment("t1", "accesstoken", "x");
  EXPECT_EQ(platform::UserDefaults::standard()->stringForKey("accesstoken"), "the token");
  EXPECT_EQ(a.comment("t1", "accesstoken"), "x");

  // Written out: a fresh read of the file still holds it.
  platform::UserDefaults::suite(EvaluationCommentStore::kSuiteName)->reloadFromDisk();
  EXPECT_EQ(a.comment("t1", "accesstoken"), "x");
}

}  // namespace
}  // namespace business
