#include "members/member_screens.h"

#include <memory>

#include "members/new_choose_member_view_controller.h"
#include "platform/application.h"
#include "platform/ui/view_controller.h"

namespace members {

void installMemberScreens() {
  auto& registry = platform::ClassRegistry::shared();
  // A screen registered under the name before the launch (a test's
  // recording stand-in) keeps it.
  if (registry.contains(NewChooseMemberViewController::kClassName)) return;
  registry.registerClass<platform::ui::ViewController>(
      NewChooseMemberViewController::kClassName, [] { return std::make_shared<NewChooseMemberViewController>(); });
}

}  // namespace members
