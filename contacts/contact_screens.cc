#include "contacts/contact_screens.h"

#include <memory>

#include "contacts/person_info_view_controller.h"
#include "platform/application.h"
#include "platform/ui/view_controller.h"

namespace contacts {

// One block per screen family; each registers its own names.
void installContactScreens() {
  auto& registry = platform::ClassRegistry::shared();
  (void)registry;
  installPersonScreens();
}

}  // namespace contacts
