// ASCII case helpers for names, extensions and switches. Non-ASCII bytes are
// left as they are (file extensions and bundle names are ASCII).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace foundation {

std::string asciiLower(std::string_view s);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);

// The extension after the last "." of the last path component, or "" (a
// leading dot, as in ".profile", starts no extension).
std::string_view extensionOf(std::string_view path);
// Whether the value, lower-cased, is one of the (lower-case) list.
bool isOneOfIgnoringCase(std::string_view value, std::initializer_list<std::string_view> list);

}  // namespace foundation
