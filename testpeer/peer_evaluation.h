// The staff API's 360-degree evaluations as a model (the fixture's
// "evaluation" section), answering on PeerStaffApi's action address:
//
//   eval364  the tasks; a task the user committed reads done and completed
//   eval365  {"successCode"}: the task's own (3 open, 2 expired, 1 done),
//            1 once the user committed it
//   eval366  the task's questions and colleagues with the user's saved
//            "appBacks" for it
//   eval367  "saveOrCommit" "0": keeps "appBacks" per user (the request's
//            "accesstoken") and task, answers {"description"}; "1": keeps
//            them, marks the task done and answers {"evaluateId",
//            "description"}, or an errorcode envelope while that switch is on
//   eval363  the made evaluations, "pageSize" of them from "begin"
//   eval369  a committed task's scores per colleague, else the fixture's
//   eval360  the obtained evaluations, paged as eval363
//   eval361  the obtained evaluation's questions with their average scores
//
// Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_staff_api.h"

namespace testpeer {

class PeerEvaluation {
 public:
  PeerEvaluation();
  PeerEvaluation(const PeerEvaluation&) = delete;
  PeerEvaluation& operator=(const PeerEvaluation&) = delete;

  // The fixture's "evaluation" object: "tasks", "detail", "commit"
  // ({"description"}), "made", "madeDetail", "obtained", "obtainedDetail";
  // the members it holds replace the model's.
  void load(const platform::Dictionary& section);
  // Answers the eight codes on `api` (which must outlive nothing: the
  // handlers share this model's state).
  void install(PeerStaffApi& api);
  // While set, a commit answers an errorcode envelope with the code.
  void setCommitErrorCode(std::optional<std::string> code);
  // The "appBacks" kept for a user's task (absent when none).
  platform::Value savedAnswers(const std::string& token, const std::string& evaluateId) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Loads the fixture file's "evaluation" section (none: an empty model).
platform::Status loadEvaluationFixture(const std::string& path, PeerEvaluation& evaluation);

void setControlledEvaluation(PeerEvaluation* evaluation);
// One "evaluation" control line's arguments: "commit ok" or "commit
// errorcode [CODE]" (10002 by default). The answer to print, or none when
// they do not fit.
std::optional<std::string> evaluationControl(const std::string& arguments);

}  // namespace testpeer
