#include "apps/ui/app_platform_screens.h"

namespace apps {

void installAppPlatformScreens() {
  // Each screen's registration is one line here.
}

}  // namespace apps
