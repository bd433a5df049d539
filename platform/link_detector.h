// Link and phone detection with one fixed grammar, so every machine finds
// the same matches (the phone's own detector was a black box). Every screen
// that marks links, telephone numbers or addresses in text uses it.
//
// Scan: left to right; at each position the longest match of the kinds
// asked for wins; an address beats a link, a link beats a phone starting at
// the same place. Matches never overlap.
//
// Link, three forms:
//   - "http", "https" or "ftp" (any case) + "://" + host + optional ":port",
//     path, query and fragment;
//   - "www." + host, and the same tail;
//   - a bare host of at least two labels whose last label is on the list of
//     top-level domains below, then an optional ":port" and "/path".
//   A host is labels of ASCII letters, digits and "-" joined by "."; every
//   link holds a "." (a host without one, "localhost" or "intranet", is no
//   link). The URL characters are RFC 3986's; a link ends at white space,
//   CJK or full-width punctuation or any other character outside the set;
//   trailing . , ; : ! ? ' " ) ] } and an unbalanced ")" are dropped. A bare
//   host must not follow a letter, digit, "@", "." or "-". Its value is the
//   text, with "http://" in front for the last two forms.
// Phone: an optional "+", then digit groups joined by single " " or "-", or
//   by a "(...)" group; 7 to 15 ASCII digits in all, the longest such run of
//   whole groups; not touching a letter or digit on either side, directly
//   or through one of "-./:" (so no part of a date, time, decimal or address
//   by number is one); not a date (YYYY-MM-DD, YYYY/MM/DD). The value is
//   the matched text, separators included.
// Address (only when asked): local part of [_.0-9a-zA-Z-] + "@" + labels
//   "[0-9a-zA-Z][0-9a-zA-Z-]+" + "." + a top-level domain of 2 to 63 letters.
//   The value is the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LinkKind : unsigned { Link = 1, Phone = 2, Email = 4 };

struct DetectedMatch {
  std::size_t location = 0;  // UTF-16 units
  std::size_t length = 0;    // UTF-16 units
  LinkKind kind = LinkKind::Link;
  std::string value;
  friend bool operator==(const DetectedMatch&, const DetectedMatch&) = default;
};

// `kinds` is a set of LinkKind bits.
std::vector<DetectedMatch> detectLinks(std::string_view utf8, unsigned kinds);

inline constexpr unsigned kLinkKinds = static_cast<unsigned>(LinkKind::Link);
inline constexpr unsigned kLinkAndPhoneKinds = static_cast<unsigned>(LinkKind::Link) | static_cast<unsigned>(LinkKind::Phone);

// The top-level domains a bare host may end with.
bool isLinkTopLevelDomain(std::string_view label);

}  // namespace platform
