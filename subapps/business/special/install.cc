#include "subapps/business/special/install.h"

#include "apps/ui/app_msg_screens.h"
#include "platform/application.h"
#include "subapps/business/special/special_screens.h"

namespace business {

namespace {

template <class Screen>
void registerScreen() {
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      Screen::kClassName, [] { return std::make_shared<Screen>(); });
}

}  // namespace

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
