// Element text for the peer's hand-written XML replies.
#pragma once

#include <string>
#include <string_view>

namespace testpeer {

// Works in one pass, so the ampersands it writes are not escaped again. An apostrophe goes through
// unchanged.
inline std::string xmlEscaped(std::string_view s) {
  std::string out;
  for (char ch : s) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

// Only the value is escaped; the name must already be a valid element name.
inline std::string xmlElement(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ">" + xmlEscaped(value) + "</" + std::string(name) + ">";
}

}  // namespace testpeer
