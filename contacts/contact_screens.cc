#include "contacts/contact_screens.h"

#include <memory>

#include "contacts/advanced_search_view_controller.h"
#include "contacts/filter_choosers.h"
#include "contacts/frequent_lists.h"
#include "contacts/new_org_view_controller.h"
#include "contacts/organizational_view_controller.h"
#include "contacts/person_info_view_controller.h"
#include "platform/application.h"
#include "platform/ui/view_controller.h"
#include "settings/user_info_view_controller.h"

namespace contacts {

// One block per screen family; each registers its own names.
void installContactScreens() {
  auto& registry = platform::ClassRegistry::shared();
  // The organisation tree and the own profile it opens for the user's row.
  registry.registerClass<platform::ui::ViewController>(
      organizationalViewController::kClassName, [] { return std::make_shared<organizationalViewController>(); });
  registry.registerClass<platform::ui::ViewController>(
      settings::userInfoViewController::kClassName, [] { return std::make_shared<settings::userInfoViewController>(); });
  // The contacts tab, which the main tabs create by name.
  registry.registerClass<platform::ui::ViewController>(
      NewOrgViewController::kClassName, [] { return std::make_shared<NewOrgViewController>(); });
  registerAdvancedSearchScreen();
  registerFilterChooserScreens();
  installPersonScreens();
  registerFrequentListScreens();
}

}  // namespace contacts
