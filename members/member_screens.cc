#include "members/member_screens.h"

#include <memory>

#include "members/add_contact_person_to_be_offen.h"
#include "members/choose_member_view_controller.h"
#include "members/chosen_members_view_controller.h"
#include "members/forwarding_recent_view_controller.h"
#include "members/mass_choose_member_view_controller.h"
#include "members/modify_group_name_view_controller.h"
#include "members/new_choose_member_view_controller.h"
#include "members/special_choose_member_view_controller.h"
#include "platform/application.h"
#include "platform/ui/view_controller.h"

namespace members {

namespace {

template <class Screen>
void registerMemberScreen() {
  auto& registry = platform::ClassRegistry::shared();
  // A screen registered under the name before the launch (a test's
  // recording stand-in) keeps it.
  if (registry.contains(Screen::kClassName)) return;
  registry.registerClass<platform::ui::ViewController>(Screen::kClassName, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void installMemberScreens() {
  registerMemberScreen<NewChooseMemberViewController>();
  registerMemberScreen<ForwardingRecentViewController>();
  registerMemberScreen<modifyGroupNameViewController>();
  registerMemberScreen<memberDetailViewController>();
  registerMemberScreen<specialChooseMemberViewController>();
  registerMemberScreen<addContactPersonToBeOffen>();
  // The mass-message list keeps one mass picker for good; opened by name it
  // is that one.
  auto& registry = platform::ClassRegistry::shared();
  if (!registry.contains(chooseForSepcialViewController::kClassName)) {
    registry.registerClass<platform::ui::ViewController>(chooseForSepcialViewController::kClassName,
                                                         [] { return chooseForSepcialViewController::kept(); });
  }
  registerMemberScreen<chooseMemberViewController>();
}

}  // namespace members
