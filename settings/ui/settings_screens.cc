#include "settings/ui/settings_screens.h"

namespace settings {

void installSettingScreens() {
  // Each screen's registration is added here as it lands.
}

}  // namespace settings
