/*
 * Registers a factory for the award and the punishment main screens under their class names, so
 * that each run of a factory builds a new controller; registration must come before a lookup by
 * those names.
 */
#include "subapps/business/pay/income/install.h"

#include "platform/application.h"
#include "subapps/business/pay/income/award_screens.h"
#include "subapps/business/pay/income/punishment_screens.h"

namespace business {

void installIncomeScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<platform::ui::ViewController>(KTWAwardMainViewController::kClassName,
                                                       [] { return std::make_shared<KTWAwardMainViewController>(); });
  registry.registerClass<platform::ui::ViewController>(
      KTWPunishmentMainViewController::kClassName, [] { return std::make_shared<KTWPunishmentMainViewController>(); });
}

}  // namespace business
