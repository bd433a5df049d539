#include "members/member_screens.h"

#include <memory>

#include "members/new_choose_member_view_controller.h"
#include "platform/application.h"
#include "platform/ui/view_controller.h"

namespace members {

void installMemberScreens() {
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      NewChooseMemberViewController::kClassName, [] { return std::make_shared<NewChooseMemberViewController>(); });
}

}  // namespace members
