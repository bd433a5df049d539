// Registers the own-profile screens in the class registry, by the names the
// openers (the organisation tree, the me tabs) and the shell's `open` use:
// userInfoViewController, the six edit screens, modifyPasswordViewController
// and onlineStateViewController. Called once at launch.
#pragma once

namespace settings {

void installProfileScreens();

}  // namespace settings
