// The screens of the conversations folder (and the one chat screen) by class
// name in platform::ClassRegistry, so tab roots and pushed screens are made
// by name and later screens plug in the same way. Each screen adds its line
// in register.cc. Called at launch; calling it again re-registers.
#pragma once

namespace conversations {

void registerScreens();

}  // namespace conversations
