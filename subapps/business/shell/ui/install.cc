#include "subapps/business/shell/ui/install.h"

#include "apps/ui/app_msg_screens.h"
#include "platform/application.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business {

void installBusinessShell() {
  installNavigationItemMargins();
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      KTWMainViewController::kClassName, [] { return std::make_shared<KTWMainViewController>(); });
  apps::registerAppModule(KTWMainViewController::kClassName, [](const std::string&) {
    return KTWRootNavigationController::create(std::make_shared<KTWMainViewController>());
  });
}

}  // namespace business
