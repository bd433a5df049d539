/*
 * Puts the four special-task screens into the screen registry, then registers an app module under
 * the home screen's class name; its factory wraps a newly made home screen in a navigation
 * controller each time it runs.
 */
#include "subapps/business/special/install.h"

#include "apps/ui/app_msg_screens.h"
#include "subapps/business/shell/ui/install.h"
#include "subapps/business/special/special_screens.h"

namespace business {

void installSpecialTasks() {
  registerScreen<KTWSpecialMainViewController>();
  registerScreen<KTWSpecialSelectViewController>();
  registerScreen<KTWSpecialTaskViewController>();
  registerScreen<KTWSpecialDetailViewController>();
  apps::registerAppModule(KTWSpecialMainViewController::kClassName, [](const std::string&) {
    return KTWRootNavigationController::create(std::make_shared<KTWSpecialMainViewController>());
  });
}

}  // namespace business
