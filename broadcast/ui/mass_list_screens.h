// The mass-message list and the received broadcasts by class name
// ("broadcastViewController", "broadcastListViewController",
// "broadcastContentViewController"), and the mass cells in the chat's mass
// rows.
#pragma once

namespace broadcast {

// Idempotent; the launch calls it once.
void installMassListScreens();

}  // namespace broadcast
