/*
 * Registers three mass-message screens under their class-name strings, each with a factory that
 * makes a new instance per call, then hands the mass cells to the chat through
 * installMassChatRows.
 */
#include "broadcast/ui/mass_list_screens.h"

#include "broadcast/ui/broadcast_list_view_controller.h"
#include "broadcast/ui/broadcast_view_controller.h"
#include "broadcast/ui/mass_msg_cells.h"
#include "platform/application.h"
#include "platform/ui/view_controller.h"

namespace broadcast {

void installMassListScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<platform::ui::ViewController>(broadcastViewController::kClassName,
                                                      [] { return std::make_shared<broadcastViewController>(); });
  registry.registerClass<platform::ui::ViewController>(broadcastListViewController::kClassName,
                                                      [] { return std::make_shared<broadcastListViewController>(); });
  registry.registerClass<platform::ui::ViewController>(
      broadcastContentViewController::kClassName, [] { return std::make_shared<broadcastContentViewController>(); });
  // Apart from the class registry: this fills the chat's row work, which the mass rows depend on.
  installMassChatRows();
}

}  // namespace broadcast
