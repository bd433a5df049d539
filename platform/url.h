// URL text helpers: RFC 3986 parsing, the "forms a URL" check, percent
// escaping with the named character sets the program uses, percent decoding
// and application/x-www-form-urlencoded bodies.
//
// Everything works on UTF-8 text and bytes; nothing here touches the network.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace platform {

// A parsed URI reference. Components keep their percent escapes exactly as
// written (decode them with percentDecode when a caller needs the text).
struct Url {
  std::string scheme;  // lower-cased; empty for a relative reference
  bool hasAuthority = false;
  std::string user;      // userinfo before the first ':'
  std::optional<std::string> password;  // userinfo after the first ':'
  std::string host;      // lower-cased reg-name or IP; an IPv6 literal without brackets
  int port = -1;         // -1 when the text gives none
  std::string path;      // may be empty
  std::optional<std::string> query;     // without the '?'
  std::optional<std::string> fragment;  // without the '#'

  // The port, or the scheme's well-known one (80 http, 443 https, 21 ftp), or -1.
  int effectivePort() const;
  // Reassembles the reference (a parsed text gives back an equivalent text).
  std::string toString() const;
};

// Parses `text` as an RFC 3986 URI reference. Fails with InvalidArgument when
// the text does not form a URL (see formsUrl), the scheme is malformed, an
// IPv6 literal is unterminated or the port is not a number up to 65535.
Result<Url> parseUrl(std::string_view text);

// False when the text holds a space or other control character, a non-ASCII
// byte, one of  " < > \ ^ ` { | }  or a '%' not followed by two hex digits:
// such text does not form a URL without escaping.
bool formsUrl(std::string_view text);

// Whether the text starts with "http://" or "https://", in any case: the
// one test before an address from outside is handed to the system or fetched.
bool hasWebScheme(std::string_view text);

// Which bytes percentEscape leaves alone. Every other byte, and every
// non-ASCII byte of the UTF-8 text, becomes "%XX" (upper-case hex).
enum class PercentSet {
  // Whole-URL escaping of old: escapes controls, space, " % < > \ ^ ` { | }
  // and non-ASCII; keeps every URL delimiter (: / ? & = # + ; , @ [ ]).
  // A "%20" already in the text is escaped again to "%2520".
  LegacyUrl,
  // As LegacyUrl, but a valid "%XX" escape is kept, so escaping an escaped
  // URL changes nothing.
  LegacyUrlKeepEscapes,
  // RFC 3986 unreserved characters only (A-Z a-z 0-9 - . _ ~): for a value
  // placed inside a query or path segment.
  Component,
  // Alphanumerics and - . _ ~ ! $ & ' ( ) * + , ; = : @ / ?  (a query).
  Query,
  // Alphanumerics and - . _ only (form-post names and values).
  FormValue,
};

std::string percentEscape(std::string_view text, PercentSet set);

// Replaces each "%XX" with its byte. Fails with InvalidArgument on a bad
// escape or when the bytes are not valid UTF-8.
Result<std::string> percentDecode(std::string_view text);

// "file://" and the absolute path, each segment percent-escaped (Component).
std::string fileUrlOfPath(const std::string& path);

using FormFields = std::vector<std::pair<std::string, std::string>>;

// "name=value&name=value" with names and values escaped by PercentSet::FormValue
// (a space becomes "%20"), in the given order.
std::string formUrlEncode(const FormFields& fields);
// The reverse; '+' also reads as a space. Fails on a bad escape or non-UTF-8.
Result<FormFields> formUrlDecode(std::string_view body);

}  // namespace platform
