// The special tasks' screens by class name (the staff home pushes the
// home by it) and the home as the app module the grid opens
// ("KTWSpecialMainViewController", in the sub-app's container). The launch
// calls it once.
#pragma once

namespace business {

void installSpecialTasks();

}  // namespace business
