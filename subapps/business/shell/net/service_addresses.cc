#include "subapps/business/shell/net/service_addresses.h"

namespace business {

bool isBareHostWithPort(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::string_view host = text.substr(0, colon);
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return false;
  }
  if (colon == std::string_view::npos) return true;
  const std::string_view port = text.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  long value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

bool hasPort(std::string_view text) { return text.find(':') != std::string_view::npos; }

std::string withoutEmptyPathSegments(std::string text) {
  const auto scheme = text.find("://");
  const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  for (auto at = text.find("//", from); at != std::string::npos; at = text.find("//", at)) text.erase(at, 1);
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace business
