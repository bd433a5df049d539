// Build settings that a deployment or a scripted run may override: the
// user's configuration layer ("UserConfig.plist") before the build's
// Info.plist, and the rule for addresses that carry credentials.
#pragma once

#include <string>
#include <string_view>

#include "platform/value.h"

namespace settings {

// The user's configuration layer, flat (empty when there is none).
platform::Dictionary userConfigurationLayer();
// `key` from `userLayer` when it holds it, else from Info.plist ("" when
// neither does).
std::string buildSetting(const platform::Dictionary& userLayer, const char* key);
inline std::string buildSetting(const char* key) { return buildSetting(userConfigurationLayer(), key); }

// An address that credentials or signed values may go to: https, or plain
// http only to this machine (a local test server).
bool isHttpsOrLocal(std::string_view address);

}  // namespace settings
