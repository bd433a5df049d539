#include "subapps/news/fair/install.h"

#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/ui/navigation_controller.h"
#include "subapps/news/fair/data_tool.h"
#include "subapps/news/fair/fair_server.h"
#include "subapps/news/fair/fair_screens.h"
#include "subapps/news/fair/scanner.h"

namespace fair {

void QVShoppingDayGo::goShoppingDayWithUserID(platform::ui::ViewController& from, const std::string& userID,
                                              bool animated) {
  auto home = std::make_shared<VeskShoppingMainViewController>();
  home->userID = userID;
  if (auto* nav = from.navigationController()) nav->pushViewController(home, animated);
}

void QVShoppingDayGo::getUnReadInternalPurchaseNum(const std::string& userID,
                                                   std::function<void(const std::string&)> complete) {
  fair::getUnReadInternalPurchaseNum(userID, std::move(complete));
}

void installFair() {
  // A build (or run) that names no fair server offers no fair: the grid
  // leaves its app out.
  if (fairSettings().baseUrl.empty()) {
    apps::installPurchaseFair(nullptr);
    return;
  }
  apps::installPurchaseFair(std::make_shared<QVShoppingDayGo>());
  // The shell opens the fair's screens by name too.
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<platform::ui::ViewController>(VeskShoppingMainViewController::kClassName, [] {
    auto home = std::make_shared<VeskShoppingMainViewController>();
    home->userID = foundation::UserDefaults::getVESKEmpId().value_or("");
    return home;
  });
}

}  // namespace fair
