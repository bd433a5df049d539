// The customer book at launch: its entry screen registered by class name
// and as the grid's app module of that name, which opens it in the
// sub-app's navigation container.
#pragma once

namespace business::crm {

void installCrmScreens();

}  // namespace business::crm
