/*
 * Registers factories for the customer screens under their class names, so that other code can
 * open a screen by name without knowing its type. The main screen is registered twice: bare in the
 * class registry, and as an app module wrapped in a navigation container. This has to run before
 * any of the names is looked up.
 */
#include "subapps/business/crm/install.h"

#include "apps/ui/app_msg_screens.h"
#include "platform/application.h"
#include "subapps/business/crm/crm_form_screen.h"
#include "subapps/business/crm/crm_screens.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business::crm {

void installCrmScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<platform::ui::ViewController>(KTWCRMMianViewController::kClassName,
                                                       [] { return std::make_shared<KTWCRMMianViewController>(); });
  registry.registerClass<platform::ui::ViewController>(CRMSearchViewController::kClassName,
                                                       [] { return std::make_shared<CRMSearchViewController>(); });
  registry.registerClass<platform::ui::ViewController>(CrmDetailViewController::kClassName,
                                                       [] { return std::make_shared<CrmDetailViewController>(); });
  registry.registerClass<platform::ui::ViewController>(
      CrmCreateUserViewController::kClassName, [] { return std::make_shared<CrmCreateUserViewController>(); });
  // The module factory ignores its string argument and builds a new screen and container on each
  // call, so two openings share no controller.
  apps::registerAppModule(KTWCRMMianViewController::kClassName, [](const std::string&) {
    return KTWRootNavigationController::create(std::make_shared<KTWCRMMianViewController>());
  });
}

}  // namespace business::crm
