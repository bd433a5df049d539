/*
 * Registers each web screen's factory under its class name, both in the class registry and as an
 * app module. The first loop takes its names from webModulePageClassNames, the second from the
 * screen types listed here. The CA file is applied before either loop.
 */
#include "subapps/business/web/install.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "apps/ui/app_msg_screens.h"
#include "platform/application.h"
#include "subapps/business/web/address_entry.h"
#include "subapps/business/web/monitor_pages.h"
#include "subapps/business/web/opinion_pages.h"
#include "subapps/business/web/shop_page.h"
#include "subapps/business/web/web_pages.h"

namespace business {

namespace {

using Factory = std::function<std::shared_ptr<platform::ui::ViewController>()>;

// T needs a kClassName and a default constructor; taking both from one type keeps name and screen
// matched.
template <class T>
std::pair<std::string, Factory> screen() {
  return {T::kClassName, [] { return std::make_shared<T>(); }};
}

}  // namespace

// Both tables get the same factory, so either route makes a new screen; the module's string
// argument is ignored.
void registerWebScreen(const std::string& className, std::function<std::shared_ptr<platform::ui::ViewController>()> make) {
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(className, make);
  apps::registerAppModule(className, [make](const std::string&) { return make(); });
}

void installWebModules() {
  // Once per launch: every page loads through the one web client.
  applyWebPagesCaFile();
  for (const char* name : webModulePageClassNames()) {
    // The closure captures this string by value, so it outlives the loop.
    const std::string className = name;
    registerWebScreen(className, [className] { return makeWebModulePage(className); });
  }
  for (auto& [name, make] : std::vector<std::pair<std::string, Factory>>{
           screen<KTWAutomationMonitorViewController>(), screen<KTWSystemsMonitoringMainViewController>(),
           screen<KTWEmpRobotViewController>(), screen<KTWIntelligentPortraitViewController>(),
           screen<KTWVocherURLViewController>(), screen<KTWJiraUrlViewController>(), screen<YuQinH5Controller>(),
           screen<KTWMyShopMainViewController>()}) {
    registerWebScreen(name, make);
  }
}

}  // namespace business
