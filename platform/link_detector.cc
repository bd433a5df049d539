/*
 * Finds links, phone numbers and addresses in UTF-8 text by scanning its bytes from left to right.
 * At each ASCII byte detectLinks runs the matchers for the requested kinds, keeps the longest
 * answer and resumes where it ends. A matcher holds no state: it looks at the bytes before its
 * position to refuse a start in the middle of a word, then reads ahead and answers a Found whose
 * end stays npos when nothing matched. Matching works on byte offsets, which a table built
 * beforehand turns into UTF-16 units for the result.
 */
#include "platform/link_detector.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isDigit(c) || isAlpha(c); }
bool isHostChar(char c) { return isAlnum(c) || c == '-'; }
bool isLocalChar(char c) { return isAlnum(c) || c == '_' || c == '.' || c == '-'; }
// RFC 3986: unreserved, reserved and "%".
bool isUrlChar(char c) {
  return isAlnum(c) || std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != npos;
}

// Out of range reads as NUL, which belongs to no character class here, so the parsers can look one
// or two characters ahead without checking bounds.
char at(std::string_view t, std::size_t i) { return i < t.size() ? t[i] : '\0'; }
char before(std::string_view t, std::size_t i) { return i == 0 ? '\0' : t[i - 1]; }

// Needs i <= t.size(): the subtraction is unsigned and would wrap to a huge length otherwise.
bool startsWithIgnoringCase(std::string_view t, std::size_t i, std::string_view prefix) {
  return t.size() - i >= prefix.size() && equalsIgnoringAsciiCase(t.substr(i, prefix.size()), prefix);
}

// Labels of host characters joined by single dots, from i. Answers the end
// and the number of dots; a trailing dot is not part of the host.
struct Host {
  std::size_t end = npos;
  int dots = 0;
  std::string_view lastLabel;
};
Host parseHost(std::string_view t, std::size_t i) {
  Host h;
  std::size_t j = i;
  while (true) {
    const std::size_t labelStart = j;
    while (j < t.size() && isHostChar(t[j])) ++j;
    if (j == labelStart) return h.end == npos ? Host{} : h;
    h.end = j;
    h.lastLabel = t.substr(labelStart, j - labelStart);
    if (at(t, j) != '.' || !isHostChar(at(t, j + 1))) return h;
    ++h.dots;
    ++j;
  }
}

// The port and, when `anyPath`, a path, query or fragment; else only a path.
std::size_t parseTail(std::string_view t, std::size_t j, bool anyPath) {
  // A colon counts only with a digit behind it, so in "a.com: yes" the host ends before the colon.
  if (at(t, j) == ':' && isDigit(at(t, j + 1))) {
    ++j;
    while (isDigit(at(t, j))) ++j;
  }
  const char c = at(t, j);
  if (c == '/' || (anyPath && (c == '?' || c == '#'))) {
    while (j < t.size() && isUrlChar(t[j])) ++j;
  }
  return j;
}

// Drops trailing punctuation and an unbalanced ")".
std::size_t trimLink(std::string_view t, std::size_t start, std::size_t end) {
  const auto opens = std::count(t.begin() + start, t.begin() + end, '(');
  auto closes = std::count(t.begin() + start, t.begin() + end, ')');
  while (end > start) {
    const char c = t[end - 1];
    if (c == ')') {
      if (closes <= opens) break;
      --closes;
    } else if (std::string_view(".,;:!?'\"]}").find(c) == npos) {
      break;
    }
    --end;
  }
  return end;
}

struct Found {
  std::size_t end = npos;
  std::string value;
};

// Tries the explicit schemes first. Once one matches at i, its result is final, even when the host
// is refused; the bare forms are tried only if no scheme fits.
Found matchLink(std::string_view t, std::size_t i) {
  for (std::string_view scheme : {"http://", "https://", "ftp://"}) {
    if (!startsWithIgnoringCase(t, i, scheme) || isAlnum(before(t, i))) continue;
    const Host h = parseHost(t, i + scheme.size());
    if (h.end == npos || h.dots == 0) return {};
    const std::size_t end = trimLink(t, i, parseTail(t, h.end, true));
    return {end, std::string(t.substr(i, end - i))};
  }
  const char prev = before(t, i);
  // The scan moves on by one byte after a failure, so without this test the tail of a refused
  // host, or the domain behind an "@", would be picked up as a link of its own.
  if (isAlnum(prev) || prev == '@' || prev == '.' || prev == '-' || prev == '_') return {};
  const Host h = parseHost(t, i);
  if (h.end == npos || h.dots == 0 || at(t, h.end) == '@') return {};
  const bool www = startsWithIgnoringCase(t, i, "www.");
  if (!www && !isLinkTopLevelDomain(h.lastLabel)) return {};
  const std::size_t end = trimLink(t, i, parseTail(t, h.end, www));
  return {end, "http://" + std::string(t.substr(i, end - i))};
}

// Checks the shape only: ten characters, the same separator twice and digits elsewhere. Month and
// day ranges are not looked at.
bool isDate(std::string_view s) {
  if (s.size() != 10 || s[4] != s[7] || (s[4] != '-' && s[4] != '/')) return false;
  for (std::size_t k : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!isDigit(s[k])) return false;
  }
  return true;
}

// A number touches the text beside it when a letter or digit is next to it,
// or one of "-./:" and then a digit: the phone would be part of a date, a
// decimal, an address by number or a time ("2026-12-16 12:30", "3.1415926535").
bool touchesBefore(std::string_view t, std::size_t i) {
  const char c = before(t, i);
  return isAlnum(c) || (std::string_view("-./:").find(c) != npos && c != '\0' && isDigit(before(t, i - 1)));
}
bool touchesAfter(std::string_view t, std::size_t end) {
  const char c = at(t, end);
  return isAlnum(c) || (c != '\0' && std::string_view("-./:").find(c) != npos && isDigit(at(t, end + 1)));
}

// Works in two passes: first it reads groups as far as they go, noting each possible end, then it
// walks those ends backwards to the longest acceptable one. "(010) 1234-5678" records the ends 5,
// 10 and 15 with 3, 7 and 11 digits.
Found matchPhone(std::string_view t, std::size_t i) {
  if (touchesBefore(t, i)) return {};
  std::size_t j = i;
  if (at(t, j) == '+') ++j;
  // Where the number could end (after each digit group) and the digits so far.
  std::vector<std::pair<std::size_t, int>> ends;
  int digits = 0;
  bool afterBracket = false;
  while (true) {
    std::size_t k = j;
    bool bracket = false;
    if (at(t, k) == '(') {
      ++k;
      const std::size_t first = k;
      while (isDigit(at(t, k))) ++k;
      // An empty or unclosed bracket ends the reading, but the groups recorded before it can still
      // make a number.
      if (k == first || at(t, k) != ')') break;
      digits += static_cast<int>(k - first);
      ++k;
      bracket = true;
    } else if (isDigit(at(t, k))) {
      const std::size_t first = k;
      while (isDigit(at(t, k))) ++k;
      digits += static_cast<int>(k - first);
    } else {
      break;
    }
    ends.emplace_back(k, digits);
    j = k;
    afterBracket = bracket;
    const char sep = at(t, j);
    const char next = at(t, j + 1);
    if ((sep == ' ' || sep == '-') && (isDigit(next) || next == '(')) {
      // Only a closed bracket may be followed directly by the next group, as in "(010)12345678";
      // after plain digits a separator is required.
      ++j;
    } else if (!afterBracket || !(isDigit(sep) || sep == '(')) {
      break;
    }
  }
  // The longest run of whole groups that is a phone, so two numbers side by
  // side ("13800138000 13900139000") stay two and a following time's hour is
  // left out.
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    const auto [end, count] = *it;
    // In "13800138000 12:30" the end after "12" has 13 digits, but a colon and a digit follow, so
    // it is passed over and the end with 11 digits is taken.
    if (count < 7 || count > 15 || touchesAfter(t, end)) continue;
    const std::string_view text = t.substr(i, end - i);
    if (isDate(text)) return {};
    return {end, std::string(text)};
  }
  return {};
}

Found matchEmail(std::string_view t, std::size_t i) {
  // Starts only at the first character of a local part; otherwise a refused address would be
  // retried from its second character.
  if (isLocalChar(before(t, i)) || !isLocalChar(at(t, i))) return {};
  std::size_t j = i;
  while (isLocalChar(at(t, j))) ++j;
  if (at(t, j) != '@') return {};
  std::size_t k = ++j;
  int labels = 0;
  while (true) {
    const std::size_t start = k;
    while (isHostChar(at(t, k))) ++k;
    const std::string_view label = t.substr(start, k - start);
    if (label.empty()) return {};
    const bool more = at(t, k) == '.' && isHostChar(at(t, k + 1));
    if (!more) {
      // The last label needs at least one label before it, which refuses "me@localhost".
      if (labels == 0 || label.size() < 2 || label.size() > 63 || !std::all_of(label.begin(), label.end(), isAlpha)) {
        return {};
      }
      break;
    }
    if (label.size() < 2 || !isAlnum(label[0])) return {};
    ++labels;
    ++k;
  }
  if (isAlnum(at(t, k))) return {};
  return {k, std::string(t.substr(i, k - i))};
}

}  // namespace

bool isLinkTopLevelDomain(std::string_view label) {
  // The size is written out and has to change with the list: a size above the number of entries
  // would leave empty views that match an empty label.
  static constexpr std::array<std::string_view, 30> kDomains = {
      "com", "net", "org", "edu", "gov", "mil", "int", "info", "biz", "name", "pro", "mobi", "asia", "cn", "hk",
      "tw",  "mo",  "jp",  "kr",  "uk",  "de",  "fr",  "ru",   "io",  "co",   "cc",  "me",   "tv",   "us", "eu"};
  const std::string lower = toLowerAscii(std::string(label));
  return std::find(kDomains.begin(), kDomains.end(), lower) != kDomains.end();
}

std::vector<DetectedMatch> detectLinks(std::string_view t, unsigned kinds) {
  // UTF-16 offset of every byte offset.
  std::vector<std::size_t> units(t.size() + 1, 0);
  // Each byte of a character gets the offset of the character's start, and the extra last entry
  // serves matches that end with the text. A three-byte character followed by "a" gives 0, 0, 0,
  // 1, 2; characters above U+FFFF advance by two units.
  for (std::size_t i = 0, u = 0; i < t.size();) {
    const std::size_t start = i;
    const char32_t cp = decodeUtf8(t, i);
    for (std::size_t k = start; k < i; ++k) units[k] = u;
    u += cp > 0xFFFF ? 2 : 1;
    units[i] = u;
  }
  std::vector<DetectedMatch> out;
  for (std::size_t i = 0; i < t.size();) {
    // No match can begin with a non-ASCII byte. Such a byte is no letter or digit to the matchers
    // either, so a link may directly follow Chinese text.
    if (static_cast<unsigned char>(t[i]) >= 0x80) {
      ++i;
      continue;
    }
    Found best;
    LinkKind kind = LinkKind::Link;
    auto consider = [&](LinkKind k, Found f) {
      if (f.end != npos && f.end > i && (best.end == npos || f.end > best.end)) {
        best = std::move(f);
        kind = k;
      }
    };
    // Ties keep the earlier kind: address, then link, then phone.
    if (kinds & static_cast<unsigned>(LinkKind::Email)) consider(LinkKind::Email, matchEmail(t, i));
    if (kinds & static_cast<unsigned>(LinkKind::Link)) consider(LinkKind::Link, matchLink(t, i));
    if (kinds & static_cast<unsigned>(LinkKind::Phone)) consider(LinkKind::Phone, matchPhone(t, i));
    if (best.end == npos) {
      ++i;
      continue;
    }
    out.push_back({units[i], units[best.end] - units[i], kind, std::move(best.value)});
    // The end is always beyond i, as consider demands, so the loop advances and matches cannot
    // overlap.
    i = best.end;
  }
  return out;
}

}  // namespace platform
