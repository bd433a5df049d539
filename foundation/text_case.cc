#include "foundation/text_case.h"

namespace foundation {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
  return asciiLower(haystack).find(asciiLower(needle)) != std::string::npos;
}

std::string_view extensionOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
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
