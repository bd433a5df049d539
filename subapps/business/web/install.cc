#include "subapps/business/web/install.h"

#include <string>

#include "apps/ui/app_msg_screens.h"
#include "platform/application.h"
#include "subapps/business/web/web_pages.h"

namespace business {

void installWebModules() {
  for (const char* name : webModulePageClassNames()) {
    const std::string className = name;
    platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
        className, [className] { return makeWebModulePage(className); });
    apps::registerAppModule(className, [className](const std::string&) { return makeWebModulePage(className); });
  }
}

}  // namespace business
