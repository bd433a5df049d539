// The commission income and the rewards and penalties modules, registered
// by class name for the staff home's pushes. The launch calls it once.
#pragma once

namespace business {

void installIncomeScreens();

}  // namespace business
