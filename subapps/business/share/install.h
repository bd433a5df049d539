// The shared-service centre's screens by class name and its home as the app
// module the grid opens ("KTWShareMainViewController", in the sub-app's
// container). The launch calls it once.
#pragma once

namespace business::share {

void installShareCentre();

}  // namespace business::share
