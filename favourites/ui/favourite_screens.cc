/*
 * Enters three screens in the shared class registry, under their own kClassName and with a factory
 * that builds a new instance, so that a caller holding just the name can open one.
 */
#include "favourites/ui/favourite_screens.h"

#include <memory>

#include "favourites/ui/collection_controller.h"
#include "favourites/ui/collection_detail_controller.h"
#include "favourites/ui/look_file_view_controller.h"
#include "platform/application.h"
#include "platform/ui/view_controller.h"

namespace favourites {

void installFavouriteScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<platform::ui::ViewController>(CollectionController::kClassName,
                                                       [] { return std::make_shared<CollectionController>(); });
  // The factory passes nothing in, so the favourite is set on the new screen afterwards, before it
  // loads.
  registry.registerClass<platform::ui::ViewController>(CollectionDetailController::kClassName,
                                                       [] { return std::make_shared<CollectionDetailController>(); });
  registry.registerClass<platform::ui::ViewController>(LookFileViewController::kClassName,
                                                       [] { return std::make_shared<LookFileViewController>(); });
}

}  // namespace favourites
