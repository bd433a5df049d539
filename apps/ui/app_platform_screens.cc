#include "apps/ui/app_platform_screens.h"

#include "apps/ui/app_list_detail_view_controller.h"
#include "apps/ui/app_msg_screens.h"
#include "apps/ui/app_push_detail_view_controller.h"
#include "apps/ui/scanner_view_controller.h"
#include "platform/application.h"
#include "platform/ui/view_controller.h"

namespace apps {

void installAppPlatformScreens() {
  // Each screen's registration is one line here.
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<platform::ui::ViewController>(APPPushDetailViewController::kClassName, [] { return std::make_shared<APPPushDetailViewController>(); });
  registry.registerClass<platform::ui::ViewController>(APPListDetailViewController::kClassName, [] { return std::make_shared<APPListDetailViewController>(); });
  registry.registerClass<platform::ui::ViewController>(VESKAppMsgListViewController::kClassName, [] { return std::make_shared<VESKAppMsgListViewController>(); });
  registry.registerClass<platform::ui::ViewController>(ScannerViewController::kClassName, [] { return std::make_shared<ScannerViewController>(); });
}

}  // namespace apps
