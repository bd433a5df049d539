/*
 * Compares and searches text without regard to ASCII case. The substring and list tests do so on
 * lower-cased copies. extensionOf is different: it answers a view into the path given, which must
 * not outlive that text.
 */
#include "foundation/text_case.h"

#include "platform/ascii.h"

namespace foundation {

std::string asciiLower(std::string_view s) { return platform::toLowerAscii(std::string(s)); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return platform::equalsIgnoringAsciiCase(a, b); }

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
  return asciiLower(haystack).find(asciiLower(needle)) != std::string::npos;
}

std::string_view extensionOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // Cutting at the slash first keeps directory dots out: "a.d/readme" has no extension.
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return last.substr(dot + 1);
}

bool isOneOfIgnoringCase(std::string_view value, std::initializer_list<std::string_view> list) {
  const std::string lower = asciiLower(value);
  for (std::string_view e : list) {
    if (lower == e) return true;
  }
  return false;
}

}  // namespace foundation
