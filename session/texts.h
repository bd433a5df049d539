// The string table's look-up under the short name the session's screens use.
#pragma once

#include <string>
#include <string_view>

#include "foundation/localized_strings.h"

namespace session {

inline std::string text(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

}  // namespace session
