// The shortage chain's side of the store-task model: categories, brands,
// models and their goods' division rows (each with its handling state and
// data date), the no-replenishment reasons and the user's permission code,
// from the fixture's "shortageChain". It answers both applications
// ("sapFeedbackApp" for the notices, "checkSapFeedbackApp" for the
// assessments, which keep their own handling states):
//
//   getByEmp                               the categories and `auth`
//   getByEmpCategoryBuytype                a category's brands, paged
//   getByEmpCategoryBuytypeBrand           a brand's models, paged
//   getByEmpCategoryBuytypeBrandGoods      a goods' division rows
//   sapFeedbackApp/getReplenishmentNOReason  the reasons
//   sapFeedbackApp/insertResult            an answer: rows leave state 2
//   checkSapFeedbackApp/confirmResult      a confirmation (rows leave state 2
//                                          for 4), or with resultFlag "0" an
//                                          appeal (rows to 3) that waits in
//                                          the named approver's list
//   checkSapFeedbackApp/getEmpByAcccount   an employee by account
//   checkSapFeedbackApp/getRppealList      the appeals naming the user
//   checkSapFeedbackApp/examineResult      approves (rows to 1) or refuses
//                                          (rows to 4) appeals of that list
//
// A row's model state is the lowest of its divisions'. An answer outside
// the user's rights (its purchase form not the one `auth` may answer)
// answers 11044, and so does an approval of an appeal that does not name
// the user; ids that are not waiting rows of the goods answer 11045.
// Past the last page a list answers a result that is no dictionary.
// Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"
#include "testpeer/peer_store_api.h"

namespace testpeer {

class PeerShortageChain {
 public:
  PeerShortageChain();
  void load(const platform::Value& fixture);
  // The token the calls must carry, read at each call.
  void install(PeerStoreApi& api, std::function<std::string()> token);

  void setAuth(std::string auth);
  // A division's handling state in the flow (-1 when there is no such row).
  std::int64_t state(const std::string& id, bool assessment) const;
  // The answers accepted, in order.
  std::vector<platform::Dictionary> answers() const;
  // The appeals waiting, oldest first.
  std::vector<platform::Dictionary> appeals() const;
  std::vector<std::string> violations() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace testpeer
