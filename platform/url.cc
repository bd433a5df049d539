/*
 * Checks, splits, escapes and decodes URL text byte by byte. parseUrl first passes its input
 * through formsUrl, so the splitting below it meets printable ASCII only, and it stores the pieces
 * still escaped for toString to join again. percentEscape looks each byte up in a table chosen by
 * PercentSet; fileUrlOfPath and formUrlEncode build on it, as formUrlDecode does on percentDecode.
 * Parsing and decoding report bad input through a Status. The character tests are written out for
 * ASCII, so the locale has no effect.
 */
#include "platform/url.h"

#include <array>
#include <cstdint>

#include "platform/utf8.h"

namespace platform {
namespace {

bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlnum(unsigned char c) { return isAlpha(c) || isDigit(c); }

int hexValue(unsigned char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects i to be the position of a '%', which it does not check. The length test comes first so
// that the two reads stay inside the text: "%4" at the very end is refused.
bool validEscapeAt(std::string_view s, std::size_t i) {
  return i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

// One table per set: true = the byte stays as it is.
using KeepTable = std::array<bool, 128>;

// The flag turns the meaning of extra around: with it, extra lists the printable characters to
// escape; without it, those to keep besides letters and digits.
KeepTable makeTable(std::string_view extra, bool allPrintableExceptExtra) {
  KeepTable t{};
  for (int c = 0; c < 128; ++c) {
    const auto u = static_cast<unsigned char>(c);
    if (allPrintableExceptExtra) {
      t[c] = c > 0x20 && c < 0x7f && extra.find(static_cast<char>(c)) == std::string_view::npos;
    } else {
      t[c] = isAlnum(u) || extra.find(static_cast<char>(c)) != std::string_view::npos;
    }
  }
  return t;
}

// The tables are built once, on the first call, and only read afterwards.
const KeepTable& tableFor(PercentSet set) {
  static const KeepTable legacy = makeTable("\"%<>\\^`{|}", true);
  static const KeepTable component = makeTable("-._~", false);
  static const KeepTable query = makeTable("-._~!$&'()*+,;=:@/?", false);
  static const KeepTable form = makeTable("-._", false);
  switch (set) {
    case PercentSet::LegacyUrl:
    // Both legacy sets share a table in which '%' is not kept; percentEscape makes the difference
    // between them.
    case PercentSet::LegacyUrlKeepEscapes: return legacy;
    case PercentSet::Component: return component;
    case PercentSet::Query: return query;
    case PercentSet::FormValue: return form;
  }
  // Reached only with a value outside the enum.
  return component;
}

bool validScheme(std::string_view s) {
  if (s.empty() || !isAlpha(s[0])) return false;
  for (unsigned char c : s) {
    if (!isAlnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

Status parseAuthority(std::string_view auth, Url& url) {
  // The last '@' ends the userinfo, so "a@b@host" gives user "a@b" and host "host".
  const std::size_t at = auth.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view info = auth.substr(0, at);
    const std::size_t colon = info.find(':');
    url.user = std::string(info.substr(0, colon));
    // An empty password differs from none: "u:@h" stores an empty string, and toString then writes
    // the colon back.
    if (colon != std::string_view::npos) url.password = std::string(info.substr(colon + 1));
    auth.remove_prefix(at + 1);
  }
  std::string_view portText;
  // Brackets are handled first because an IPv6 literal has colons of its own: "[::1]:80" gives
  // host "::1" and port text "80".
  if (!auth.empty() && auth[0] == '[') {
    const std::size_t close = auth.find(']');
    if (close == std::string_view::npos) return Status::invalidArgument("unterminated IPv6 literal");
    url.host = lowered(auth.substr(1, close - 1));
    const std::string_view rest = auth.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return Status::invalidArgument("text after IPv6 literal");
      portText = rest.substr(1);
    }
  } else {
    const std::size_t colon = auth.rfind(':');
    url.host = lowered(auth.substr(0, colon));
    if (colon != std::string_view::npos) portText = auth.substr(colon + 1);
    if (url.host.find_first_of("[]") != std::string::npos) {
      return Status::invalidArgument("bracket in host");
    }
  }
  // A bare colon, as in "host:", leaves the port at -1 just as no colon does.
  if (!portText.empty()) {
    // Five digits make at most 99999, so the sum below can't overflow an int; the range test after
    // the loop then refuses 65536 and up.
    if (portText.size() > 5) return Status::invalidArgument("port out of range");
    int port = 0;
    for (unsigned char c : portText) {
      if (!isDigit(c)) return Status::invalidArgument("port is not a number");
      port = port * 10 + (c - '0');
    }
    if (port > 65535) return Status::invalidArgument("port out of range");
    url.port = port;
  }
  return Status::ok();
}

}  // namespace

int Url::effectivePort() const {
  // Port 0 counts as given; only a negative value falls back to the scheme.
  if (port >= 0) return port;
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

std::string Url::toString() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  if (hasAuthority) {
    out += "//";
    if (!user.empty() || password) {
      out += user;
      if (password) out += ":" + *password;
      out += "@";
    }
    // Parsing strips the brackets, so a host with a colon gets them back; otherwise its last part
    // would read as a port.
    if (host.find(':') != std::string::npos) {
      out += "[" + host + "]";
    } else {
      out += host;
    }
    if (port >= 0) out += ":" + std::to_string(port);
  }
  out += path;
  // Tests presence, not emptiness, so a "?" with nothing after it survives the round trip.
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

bool formsUrl(std::string_view text) {
  // '%' is missing from this list because it is allowed when a valid escape follows. Empty text
  // passes every test and counts as a URL.
  static constexpr std::string_view kRefused = "\"<>\\^`{|}";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c >= 0x7f) return false;
    if (kRefused.find(static_cast<char>(c)) != std::string_view::npos) return false;
    if (c == '%' && !validEscapeAt(text, i)) return false;
  }
  return true;
}

Result<Url> parseUrl(std::string_view text) {
  if (!formsUrl(text)) return Status::invalidArgument("text does not form a URL");
  Url url;
  // The split of RFC 3986 appendix B: scheme, authority, path, query, fragment.
  std::string_view rest = text;
  // The fragment must be cut off before the query is looked for, since it may hold a '?': "a#b?c"
  // has fragment "b?c" and no query.
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  const std::size_t qmark = rest.find('?');
  if (qmark != std::string_view::npos) {
    url.query = std::string(rest.substr(qmark + 1));
    rest = rest.substr(0, qmark);
  }
  const std::size_t colon = rest.find(':');
  // A colon ends a scheme only when no slash comes before it, so "a/b:c" is all path. A leading
  // colon gives an empty scheme, which is refused.
  if (colon != std::string_view::npos && rest.substr(0, colon).find('/') == std::string_view::npos) {
    const std::string_view scheme = rest.substr(0, colon);
    if (!validScheme(scheme)) return Status::invalidArgument("malformed scheme");
    url.scheme = lowered(scheme);
    rest.remove_prefix(colon + 1);
  }
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    url.hasAuthority = true;
    Status s = parseAuthority(rest.substr(0, slash), url);
    if (!s.isOk()) return s;
    // Without a slash the authority takes all that is left and the path is empty; otherwise the
    // path keeps its leading slash.
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  url.path = std::string(rest);
  return url;
}

std::string percentEscape(std::string_view text, PercentSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const KeepTable& keep = tableFor(set);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The range test must come first, as the table has just 128 entries.
    if (c < 0x80 && keep[c]) {
      out += static_cast<char>(c);
    } else if (c == '%' && set == PercentSet::LegacyUrlKeepEscapes && validEscapeAt(text, i)) {
      // Only the '%' is written here; its two hex digits are in the legacy table and are copied
      // unchanged by the next two rounds.
      out += '%';
    } else {
      out += '%';
      // High four bits first: the UTF-8 bytes C3 A9 become "%C3%A9".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string fileUrlOfPath(const std::string& path) {
  std::string url = "file://";
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string::npos ? path.size() : slash;
    url += percentEscape(std::string_view(path).substr(start, end - start), PercentSet::Component);
    if (slash == std::string::npos) break;
    url += '/';
    start = slash + 1;
  }
  return url;
}

Result<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (!validEscapeAt(text, i)) return Status::invalidArgument("bad percent escape");
    out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
    i += 2;
  }
  // Checked on the whole result, because one character may span several escapes: "%C3%A9" is
  // valid, "%C3" alone is not.
  if (!isValidUtf8(out)) return Status::invalidArgument("escaped bytes are not UTF-8");
  return out;
}

std::string formUrlEncode(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Each field writes at least its '=', so out is empty only before the first one, even when
    // names and values are empty.
    if (!out.empty()) out += '&';
    out += percentEscape(name, PercentSet::FormValue);
    out += '=';
    out += percentEscape(value, PercentSet::FormValue);
  }
  return out;
}

Result<FormFields> formUrlDecode(std::string_view body) {
  FormFields fields;
  if (body.empty()) return fields;
  std::size_t start = 0;
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string pair(body.substr(start, end - start));
    // Must happen before decoding, so that an escaped plus survives: "a+b=%2B" gives name "a b"
    // and value "+".
    for (char& c : pair) {
      if (c == '+') c = ' ';
    }
    // Splitting the still escaped text at the first '=' keeps "%3D" inside its name or value.
    // "a=b=c" gives value "b=c"; a pair with no '=' gets an empty value.
    const std::size_t eq = pair.find('=');
    Result<std::string> name = percentDecode(std::string_view(pair).substr(0, eq));
    if (!name) return name.status();
    Result<std::string> value =
        percentDecode(eq == std::string::npos ? std::string_view() : std::string_view(pair).substr(eq + 1));
    if (!value) return value.status();
    // Drops pairs with neither name nor value, such as those from "a&&b" or a trailing '&'.
    // Repeated names are all kept, in order.
    if (!name->empty() || !value->empty()) fields.emplace_back(std::move(*name), std::move(*value));
    // When the last pair ended at the body's end, this moves start past the size and stops the
    // loop.
    start = end + 1;
  }
  return fields;
}

bool hasWebScheme(std::string_view text) {
  auto startsWithFolded = [text](std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return startsWithFolded("http://") || startsWithFolded("https://");
}

}  // namespace platform
