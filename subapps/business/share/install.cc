/*
 * Registers the centre's screens by class, then a module factory for its home.
 */
#include "subapps/business/share/install.h"

#include "apps/ui/app_msg_screens.h"
#include "subapps/business/share/bill_search.h"
#include "subapps/business/share/progress_view.h"
#include "subapps/business/share/share_home.h"
#include "subapps/business/shell/ui/install.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business::share {

void installShareCentre() {
  registerScreen<KTWShareMainViewController>();
  registerScreen<SearchViewController>();
  registerScreen<MyFormsViewController>();
  registerScreen<MyTaskViewController>();
  registerProgressViewController();
  // Each call of the factory builds a new home screen inside a new navigation controller; the
  // string it is given is ignored.
  apps::registerAppModule(KTWShareMainViewController::kClassName, [](const std::string&) {
    return KTWRootNavigationController::create(std::make_shared<KTWShareMainViewController>());
  });
}

}  // namespace business::share
