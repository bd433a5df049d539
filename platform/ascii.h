// ASCII case folding for protocol tokens (schemes, header names, language
// tags, bundle names). Bytes outside A–Z are left alone, so UTF-8 text passes
// through unchanged and the result never depends on the C locale.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string toLowerAscii(std::string s) {
  for (char& c : s) c = toLowerAscii(c);
  return s;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (toLowerAscii(a[i]) != toLowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace platform
