// The receipt screens by class name: the read-confirmation list (chat
// details open it), its recipient overview and the read statistics.
#pragma once

namespace broadcast {

// Idempotent; the launch calls it once.
void installReceiptScreens();

}  // namespace broadcast
