// What the answering screen and its views share: the page models (one per
// question, shared by the screen, its pages and their rows, which edit the
// colleague copies in place) and the three notices they talk by, posted on
// the default centre without an object:
// - "isFamiliar" {"EmpNo", "isFamiliar" "0"|"1"}: a row's not-familiar tick;
// - "Pass": a question page whose colleagues have all just been starred;
// - "Commit": the comment page's submit button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "subapps/business/evaluation/records/evaluation_records.h"

namespace business {

inline constexpr char kEvaluationIsFamiliarNotice[] = "isFamiliar";
inline constexpr char kEvaluationPassNotice[] = "Pass";
inline constexpr char kEvaluationCommitNotice[] = "Commit";

using EvaluationPage = std::shared_ptr<KTWEvaluationTaskProcessModel>;

// The rows size themselves: their last part's tie to the row's bottom gives
// way while a row is laid out at its estimated height and holds when it is
// measured.
inline constexpr double kRowBottomPriority = 999;

// Tags that name a colleague's parts by path (page, row, part): scoring
// rows 200 + their index, comment rows 300 + theirs, the not-familiar tick
// 20, the comment view 31; the stars keep theirs, 0 to 4.
inline constexpr int kScoringRowTag = 200;
inline constexpr int kCommentRowTag = 300;
inline constexpr int kUnknownTickTag = 20;
inline constexpr int kCommentViewTag = 31;

// Posts "isFamiliar" for the colleague.
void postEvaluationFamiliarity(const std::string& empNo, bool familiar);

// A score text's leading integer ("3.5" → 3; empty or not a number → 0).
std::int64_t evaluationScoreValue(const std::string& text);

}  // namespace business
