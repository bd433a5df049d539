// The business sub-app's entry: the app-wide bar-button margins and the
// staff home as the app module "KTWMainViewController", opened in the
// sub-app's own navigation container, and the staff API's tip and device
// identifier. The launch calls it once.
#pragma once

namespace business {

void installBusinessShell();

}  // namespace business
