/*
 * Hands the platform and the application factories, not screens: nothing of the staff home exists
 * until one of them is called.
 */
#include "subapps/business/shell/ui/install.h"

#include "apps/ui/app_msg_screens.h"
#include "platform/application.h"
#include "subapps/business/shell/net/staff_api_client.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business {

void installBusinessShell() {
  installNavigationItemMargins();
  // The staff API's tips and device identifier come from the shell.
  setStaffApiHooks({.tip = [](const std::string& text) { ktwTip(text); },
                    .deviceId = [] { return deviceUUID(); }});
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      KTWMainViewController::kClassName, [] { return std::make_shared<KTWMainViewController>(); });
  // Each call makes a new home as the root of a new container, so going back from the home finds
  // one screen and dismisses the container (see backFrom).
  apps::registerAppModule(KTWMainViewController::kClassName, [](const std::string&) {
    return KTWRootNavigationController::create(std::make_shared<KTWMainViewController>());
  });
}

}  // namespace business
