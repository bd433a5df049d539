#include "settings/profile_screens.h"

#include <memory>

#include "platform/application.h"
#include "platform/ui/view_controller.h"
#include "settings/modify_password_view_controller.h"
#include "settings/online_state_view_controller.h"
#include "settings/profile_edit_screens.h"
#include "settings/user_info_view_controller.h"

namespace settings {
namespace {

template <class Screen>
void registerProfileScreen(const char* name) {
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      name, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void installProfileScreens() {
  registerProfileScreen<userInfoViewController>(userInfoViewController::kClassName);
  registerProfileScreen<modifySexViewController>("modifySexViewController");
  registerProfileScreen<modifyPositionViewController>("modifyPositionViewController");
  registerProfileScreen<modifySignatureViewController>("modifySignatureViewController");
  registerProfileScreen<modifyTelephoneViewController>("modifyTelephoneViewController");
  registerProfileScreen<modifyMailViewController>("modifyMailViewController");
  registerProfileScreen<modifyAddressViewController>("modifyAddressViewController");
  registerProfileScreen<modifyPasswordViewController>(modifyPasswordViewController::kClassName);
  registerProfileScreen<onlineStateViewController>(onlineStateViewController::kClassName);
}

}  // namespace settings
