// The purchase fair's entry: QVShoppingDayGo, installed as the app grid's
// purchase fair, which lists app 128 ("QVShoppingDayGo") with its count and
// opens the fair's home. The launch calls installFair once; without a
// "FairBaseUrl" it installs nothing, so the grid lists no fair.
#pragma once

#include <functional>
#include <string>

#include "apps/ui/vesk_app_view_controller.h"

namespace fair {

class QVShoppingDayGo : public apps::PurchaseFairService {
 public:
  // Pushes the fair's home for the user on `from`'s stack.
  static void goShoppingDayWithUserID(platform::ui::ViewController& from, const std::string& userID,
                                      bool animated = true);
  void goShoppingDayWithUserID(platform::ui::ViewController& from, const std::string& userID) override {
    QVShoppingDayGo::goShoppingDayWithUserID(from, userID, true);
  }
  void getUnReadInternalPurchaseNum(const std::string& userID,
                                    std::function<void(const std::string&)> complete) override;
};

void installFair();

}  // namespace fair
