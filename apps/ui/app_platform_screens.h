// The app platform's screens registered by name at launch: the conversation
// list's app rows, the me tab's grid and the web screens reach them so.
#pragma once

namespace apps {

// Registers the app list, push, app message, light-app and scanner screens.
// Launch calls it once.
void installAppPlatformScreens();

}  // namespace apps
