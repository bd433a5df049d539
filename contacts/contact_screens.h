// The contacts screens' launch install: registers every contacts screen in
// the class registry, so the shell's "open NAME" and by-name pushes (the
// chat's sender logo, the pickers) find them. The launch calls it once;
// tests call it before opening a screen by name. Idempotent.
#pragma once

namespace contacts {

void installContactScreens();

}  // namespace contacts
