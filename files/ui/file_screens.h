// What the file screens plug in at launch: the screens by class name (the
// openers and the shell's "open" make them by name) and the plain copies'
// housekeeping (emptied at start-up and logout). Idempotent; the session's
// launch calls it once.
#pragma once

namespace files {

void installFileScreens();

}  // namespace files
