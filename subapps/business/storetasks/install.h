// The store tasks' screens by class name, and the two module menus as the
// app modules the grid opens ("KTWStoreMainViewController",
// "KTWBusinessMainViewController"). The launch calls it once.
#pragma once

namespace business {

void installStoreTasks();

}  // namespace business
