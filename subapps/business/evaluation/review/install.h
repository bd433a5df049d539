// The 360-degree evaluation's entry, registered by class name for the staff
// home's push. The launch calls it once.
#pragma once

namespace business {

void installEvaluationScreens();

}  // namespace business
