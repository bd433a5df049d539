// The member pickers' launch install: registers the pickers, the
// forward-target picker and the group rename screen in the class registry,
// so the conversation list's "+", the contacts tab's add button, the
// launch-chat utility, the web pages, the forwarding screens, the chat and
// its details and the shell's "open NAME" make them by name. The launch
// calls it once; tests call it before opening a screen by name. Idempotent;
// a name already registered (a test's stand-in) is left as it is.
#pragma once

namespace members {

void installMemberScreens();

}  // namespace members
