/*
 * Turns the pages of an evaluation task into the answer objects to be sent.
 * encodeEvaluationAnswers() walks the pages and calls encodeEvaluationPage() for each one's
 * colleagues, which passes their comments through evaluationSafeComment(). The format depends on
 * that last step, as a raw separator inside a comment would split the entry in the wrong place.
 */
#include "subapps/business/evaluation/records/answer_format.h"

namespace business {

std::string evaluationSafeComment(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '#') {
      out += "＃";
    } else if (c == '@') {
      out += "＠";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string encodeEvaluationPage(const std::vector<ByEmpLists>& colleagues, const EvaluationCommentSource& stored) {
  std::string content;
  bool first = true;
  for (const ByEmpLists& colleague : colleagues) {
    if (!first) content += "@";
    first = false;
    content += colleague.byEmpNo;
    // Only "1" counts as familiar; an empty or other value writes "NoF" and leaves out score and
    // comment.
    if (colleague.isFamiliar != "1") {
      content += "#";
      content += kEvaluationNotFamiliar;
      continue;
    }
    std::string comment;
    // The source may be an empty std::function, which would throw if called.
    if (stored) comment = stored(colleague.byEmpNo).value_or("");
    // A comment only the saved answer still holds (another device, a
    // cleared store) goes back as it came.
    if (comment.empty()) comment = colleague.evaluateText;
    // An empty score goes as "0". Familiar E1 with score 8 and no comment, then unfamiliar E2,
    // give "E1#8#flag0*@E2#NoF".
    content += "#" + (colleague.score.empty() ? std::string("0") : colleague.score) + "#" +
               (comment.empty() ? std::string(kEvaluationNoComment) : evaluationSafeComment(comment));
  }
  return content;
}

EvaluationAnswers encodeEvaluationAnswers(const std::vector<KTWEvaluationTaskProcessModel>& pages,
                                          const std::string& evaluateId, const EvaluationCommentSource& stored) {
  EvaluationAnswers answers;
  for (const KTWEvaluationTaskProcessModel& page : pages) {
    answers.questionBaseId = page.questions.makeQueid;
    platform::Dictionary answer;
    answer.set("evaluateId", evaluateId);
    answer.set("makequeId", page.questions.makeQueid);
    answer.set("questionBankId", page.questions.questionBankId);
    answer.set("byEvaluateContent", encodeEvaluationPage(page.byEmpLists, stored));
    answers.appBacks.push_back(platform::Value(std::move(answer)));
  }
  return answers;
}

}  // namespace business
