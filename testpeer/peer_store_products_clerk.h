// The store-task model's side of the clerk's new-product report: it answers
//
//   newModelsReport/initModelsReport        the categories a new model names
//   goodsApp/findGoodsBrands                the brands, 20 a page, narrowed by
//                                           cnText (part of the brand's name)
//   newModelsReport/subModelsReport         a new model's report
//   newCategoryReport/subNewCategoryReport  a new category's report
//
// from the fixture's "storeProductsClerk" ({"categories": [{"categoryCode",
// "categoryDesc"}], "brands": [{"keyName", "keyValue"}]}), each checked as
// every store-API call is ("storefeedback"; codes, device id, stamp, fields,
// token). A report is accepted when its three pictures are Base64 (line
// breaks allowed) of PNG or JPEG bytes and, for a new model, its category
// code is the listed code of its description; otherwise its answer holds
// "error_msg". An accepted report, as the manager's list carries it (keys
// of peer_store_products.h: reportEmPName, categoryDesc, modelDesc, dealer,
// mainDesc, showColor "0", the three pictures as sent), is recorded and
// handed to the accepting callback. Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"
#include "testpeer/peer_store_api.h"

namespace testpeer {

class PeerStoreProductsClerk {
 public:
  using Accepted = std::function<void(platform::Dictionary report)>;

  PeerStoreProductsClerk();
  void load(const platform::Value& fixture);
  // The token the calls must carry, read at each call; `accepted` hears
  // every accepted report (outside the model's lock).
  void install(PeerStoreApi& api, std::function<std::string()> token, Accepted accepted);

  void addBrand(platform::Dictionary brand);
  // The accepted reports, in order.
  std::vector<platform::Dictionary> reports() const;
  std::vector<std::string> violations() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace testpeer
