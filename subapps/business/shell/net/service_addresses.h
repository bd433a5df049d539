// Addresses the business sub-app builds from stored or configured text.
#pragma once

#include <string>
#include <string_view>

namespace business {

// A bare host name or IPv4 address with an optional ":port" (1-65535) and
// nothing else: no scheme, path, query, credentials or spaces. Text that
// names a host this way can be spliced into an address safely.
bool isBareHostWithPort(std::string_view text);
// Whether it carries its own ":port".
bool hasPort(std::string_view text);
// A configured address without empty path segments ("http://h:1//a" gives
// "http://h:1/a", as when a base ending in "/" is joined to a path) and
// without trailing slashes.
std::string withoutEmptyPathSegments(std::string text);

}  // namespace business
