// The settings screens registered by name at launch: this build's settings
// tab and the screens it and the generic settings tab reach.
#pragma once

namespace settings {

// Registers the settings tab, settings, about, general settings, font size,
// chat background, language and clear-data screens. Launch calls it once.
void installSettingScreens();

}  // namespace settings
