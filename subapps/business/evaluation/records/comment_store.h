// The typed evaluation comments, kept between visits in a user-defaults
// suite of their own ("KTWEvaluationComments"): per logged-in employee,
// per task, per colleague. Nothing the server names becomes a key of the
// application's own defaults, and one user's or one task's comment never
// reaches another's answers. Comments are kept as given (callers store
// them in their sent form). Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/user_defaults.h"

namespace business {

class EvaluationCommentStore {
 public:
  static constexpr char kSuiteName[] = "KTWEvaluationComments";

  // The store of `employeeId` (the "employeeId" of the logged-in user).
  explicit EvaluationCommentStore(std::string employeeId);

  // None when nothing is stored for the colleague in that task.
  std::optional<std::string> comment(const std::string& evaluateId, const std::string& empNo) const;
  // Stores (and writes out) the comment; an empty text is kept as empty.
  void setComment(const std::string& evaluateId, const std::string& empNo, const std::string& text) const;

 private:
  std::shared_ptr<platform::UserDefaults> suite() const;
  std::string employeeId_;
};

}  // namespace business
