// The answers of an evaluation task as the staff API takes them: one object
// per question page ("evaluateId", "makequeId", "questionBankId",
// "byEvaluateContent"), each colleague's entry in "byEvaluateContent"
// written as
//
//   familiar:     EMPNO "#" SCORE "#" COMMENT     (no comment: "flag0*")
//   not familiar: EMPNO "#" "NoF"
//
// and the entries joined by "@". The server splits at every "#" and "@",
// so a comment never carries them: both go as their full-width forms
// ("＃", "＠"), which also reach the comment store that way. Reading saved
// answers back is the detail builder's (staff_api_builders.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "subapps/business/evaluation/records/evaluation_records.h"

namespace business {

inline constexpr char kEvaluationNoComment[] = "flag0*";
inline constexpr char kEvaluationNotFamiliar[] = "NoF";

// The text with "#" and "@" in their full-width forms.
std::string evaluationSafeComment(std::string_view text);

struct EvaluationAnswers {
  platform::Array appBacks;
  // The makeQueid of the last page ("" without pages): the request's
  // makequeId.
  std::string questionBaseId;
};

// A colleague's stored comment, none when nothing is stored.
using EvaluationCommentSource = std::function<std::optional<std::string>(const std::string& empNo)>;

// The pages' answer objects in page order. A familiar colleague's comment
// is the stored one when it is not empty, else the one restored from the
// saved answer (evaluateText), else "flag0*".
EvaluationAnswers encodeEvaluationAnswers(const std::vector<KTWEvaluationTaskProcessModel>& pages,
                                          const std::string& evaluateId, const EvaluationCommentSource& stored);

// One page's "byEvaluateContent".
std::string encodeEvaluationPage(const std::vector<ByEmpLists>& colleagues, const EvaluationCommentSource& stored);

}  // namespace business
