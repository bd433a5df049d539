// The store-task model's customer-count side: it answers
//
//   scanCode/uploadScanInfo                 a slot's upload ("saletarget")
//   priceChangeApp/findPriceChangeByPage01  unconfirmed price changes, paged
//   priceChangeApp/findPriceChangeByPage02  confirmed price changes, paged
//   priceChangeApp/verifyPriceChange        one confirmed ("pricepush")
//   jlApiApp/listPageApplyInfo              coupon applications by isChecked
//   jlApiApp/saveApplyInfo                  an approval ("1") or rejection ("2")
//
// from the fixture's "storeNew", each checked as every store-API call is
// (codes, device id, stamp, fields, token). It records the accepted
// uploads' parameters; a confirmed notice moves to the confirmed list, one
// not awaiting confirmation is refused with "flag" "0"; a decided coupon
// application leaves the awaiting list, and one already decided answers a
// "result" other than "success". Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"
#include "testpeer/peer_store_api.h"

namespace testpeer {

class PeerStoreNew {
 public:
  PeerStoreNew();
  void load(const platform::Value& fixture);
  // The token the calls must carry, read at each call.
  void install(PeerStoreApi& api, std::function<std::string()> token);

  // The accepted uploads' parameters, in order.
  std::vector<platform::Dictionary> uploads() const;
  // A price-change notice ("status" "0" awaiting confirmation, "1" done).
  void addPriceChange(platform::Dictionary notice);
  std::vector<platform::Dictionary> priceChanges() const;
  // A coupon application ("status" "0" awaiting review).
  void addCoupon(platform::Dictionary application);
  std::vector<platform::Dictionary> coupons() const;
  std::vector<std::string> violations() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace testpeer
