/*
 * Gives the review views one way to announce a colleague's familiarity and to read a score as an
 * integer, where text without a leading number counts as 0.
 */
#include "subapps/business/evaluation/review/evaluation_pages.h"

#include <cstdlib>

#include "platform/notification_center.h"

namespace business {

void postEvaluationFamiliarity(const std::string& empNo, bool familiar) {
  platform::NotificationCenter::defaultCenter().post(
      kEvaluationIsFamiliarNotice, platform::Value(),
      platform::Dictionary{{"isFamiliar", platform::Value(familiar ? "1" : "0")}, {"EmpNo", platform::Value(empNo)}});
}

std::int64_t evaluationScoreValue(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace business
