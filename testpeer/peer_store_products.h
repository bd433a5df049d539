// The store-task model's new-product reports awaiting the manager's decision.
// It answers
//
//   newCategoryHandle/initNewCategoryHandle  the reports to handle, with the
//                                            reasons for not importing
//   newCategoryHandle/initImgHandle          one report's three pictures
//   newCategoryHandle/subNewCategoryHandle   an import ("Y", itemCode) or a
//                                            decline ("N", notImportCode,
//                                            notImportDesc) of one report
//
// from the fixture's "storeProducts" ({"reports": [...], "reasons": [...]}),
// each checked as every store-API call is ("storefeedback"; the pictures
// call carries only id, categoryormodel and accesstoken). A handled report
// leaves the list; one already handled, or unknown, answers "error_msg".
// Thread-safe.
//
// A report record holds the keys the list and the handling read, as the
// list reply carries them:
//   "id"               the report's id (sent with the pictures call only)
//   "categoryormodel"  what the answer calls name the report by
//   "reportEmPName"    the reporting employee's name
//   "categoryDesc"     the new product's type
//   "modelDesc"        its model
//   "dealer"           the dealer
//   "mainDesc"         the product's description
//   "showColor"        "1" for a report to highlight
// and, kept out of the list reply and answered by the pictures call,
//   "newCategoryImg1", "newCategoryImg2", "newCategoryImg3"
//                      the pictures as Base64 text (line breaks allowed)
// A reason is {"notImportCode": ..., "notImportDesc": ...}.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"
#include "testpeer/peer_store_api.h"

namespace testpeer {

class PeerStoreProducts {
 public:
  PeerStoreProducts();
  void load(const platform::Value& fixture);
  // The token the calls must carry, read at each call.
  void install(PeerStoreApi& api, std::function<std::string()> token);

  // A clerk's report joins the list to handle, as given (keys above). One
  // without "id" gets a fresh one, one without "categoryormodel" its id;
  // the record as stored is returned.
  platform::Dictionary addReport(platform::Dictionary report);
  // The reports still awaiting a decision, in list order.
  std::vector<platform::Dictionary> reports() const;
  // The accepted answers' parameters, in order.
  std::vector<platform::Dictionary> handled() const;
  std::vector<std::string> violations() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace testpeer
