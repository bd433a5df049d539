#include "subapps/business/pay/income/install.h"

namespace business {

// The income screens land with their own change.
void installIncomeScreens() {}

}  // namespace business
