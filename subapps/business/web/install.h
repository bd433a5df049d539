// The web-module pages by class name (the staff home and the app grid open
// them by it), each pushed on the opener's navigation stack so that its
// turnBack returns there. The launch calls it once.
#pragma once

namespace business {

void installWebModules();

}  // namespace business
