/*
 * Registers how the centre's screens are made, without creating one: each entry pairs a class name
 * with a factory that builds a new controller whenever it is invoked. The home screen is entered
 * twice, in the class registry and as an app module, under the same name.
 */
#include "subapps/news/centre/install.h"

#include "apps/ui/app_msg_screens.h"
#include "platform/application.h"
#include "subapps/news/centre/activity_screens.h"
#include "subapps/news/centre/channel_screens.h"
#include "subapps/news/centre/root_screens.h"

namespace news {

void installNewsCentre() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<platform::ui::ViewController>(VeskMainViewController::kClassName,
                                                       [] { return std::make_shared<VeskMainViewController>(); });
  registry.registerClass<platform::ui::ViewController>(VeskActivityController::kClassName,
                                                       [] { return std::make_shared<VeskActivityController>(); });
  registry.registerClass<platform::ui::ViewController>(kNewsCenterClassName,
                                                       [] { return std::make_shared<VeskNewsCenterController>(); });
  registry.registerClass<platform::ui::ViewController>(kVideoCenterClassName,
                                                       [] { return std::make_shared<VeskVideoCenterController>(); });
  // The container receives its own new sorts list and home screen, so it shares no controller with
  // the plain home screen entry.
  registry.registerClass<platform::ui::ViewController>(LeftSlideViewController::kClassName, [] {
    return LeftSlideViewController::initWithLeftView(std::make_shared<LeftSortsViewController>(),
                                                     std::make_shared<VeskMainViewController>());
  });
  // The module factory ignores the string it is handed.
  apps::registerAppModule(VeskMainViewController::kClassName,
                          [](const std::string&) { return std::make_shared<VeskMainViewController>(); });
}

}  // namespace news
