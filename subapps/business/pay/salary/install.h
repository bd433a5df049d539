// The salary module's entry, KTWEmolumentMainViewController, registered by
// its class name for the staff home and the app grid. The launch calls it
// once.
#pragma once

namespace business {

void installSalaryScreens();

}  // namespace business
