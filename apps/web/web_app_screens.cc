/*
 * Registers a factory for each web screen under the class's own kClassName, then copies two
 * Info.plist texts into static settings of AgentListViewController.
 */
#include "apps/web/web_app_screens.h"

#include "apps/web/agent_list_view_controller.h"
#include "apps/web/js_object_c_view_controller.h"
#include "apps/web/open_web_view_controller.h"
#include "platform/bundle.h"
#include "platform/application.h"

namespace apps {

namespace ui = platform::ui;

void installWebAppScreens() {
  auto& registry = platform::ClassRegistry::shared();
  // The factory makes a new controller on each call; nothing is built at install time.
  registry.registerClass<ui::ViewController>(AgentListViewController::kClassName,
                                             [] { return std::make_shared<AgentListViewController>(); });
  registry.registerClass<ui::ViewController>(openWebViewController::kClassName,
                                             [] { return std::make_shared<openWebViewController>(); });
#ifndef NDEBUG
  // With NDEBUG defined this name is not registered here, so release code must not rely on it.
  registry.registerClass<ui::ViewController>(JsObjectCViewController::kClassName,
                                             [] { return std::make_shared<JsObjectCViewController>(); });
#endif
  // Without a main bundle both settings keep their earlier values.
  if (auto bundle = platform::Bundle::main()) {
    AgentListViewController::setCloudDiskHost(bundle->infoValue(kWebAppCloudDiskHostKey).stringValue());
    AgentListViewController::setAuthCallbackUrl(bundle->infoValue(kWebAppAuthCallbackUrlKey).stringValue());
  }
}

}  // namespace apps
