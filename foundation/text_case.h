// ASCII case helpers for names, extensions and switches. Non-ASCII bytes are
// left as they are (file extensions and bundle names are ASCII).
#pragma once

#include <string>
#include <string_view>

namespace foundation {

std::string asciiLower(std::string_view s);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);

}  // namespace foundation
