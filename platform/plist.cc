/*
 * Converts Value trees to and from Apple property lists, in XML or binary form, as byte strings or
 * as files. When reading, the first six bytes choose the path: XML is parsed into a libxml2 tree
 * and walked by readXmlNode, while binary input goes to BinaryReader, which starts from the
 * trailer and follows object references through the offset table. When writing, writeXml appends
 * text in a single recursive pass, while BinaryWriter first numbers the objects and then encodes
 * them. Both directions cap nesting at kMaxPlistDepth, want a dictionary or array at the root and
 * report failures as a Status. Dates in a Value are Unix seconds, and the 2001 epoch appears only
 * in the binary form.
 */
#include "platform/plist.h"
#include "platform/utf8.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "platform/files.h"

namespace platform {
namespace {

// ---- Shared helpers ---------------------------------------------------------

// Seconds between the Unix epoch and the plist epoch (2001-01-01 UTC).
constexpr double kPlistEpochOffset = 978307200.0;


// Works as the return value of functions giving a Status and of those giving a Result, since both
// accept it.
Status invalid(std::string message) { return Status::invalidArgument(std::move(message)); }

// Builds the location shown in error messages: path "a" and key "b" give "a.b", and at the root
// the key stands alone. Dots inside a key are not escaped, so the result is for people to read,
// not for lookups.
std::string joinPath(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
// Index form of the same location: "items" and 2 give "items[2]".
std::string joinPath(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}
std::string where(const std::string& path) { return path.empty() ? "at the root" : "at " + path; }

// Next code point of text already checked with isValidUtf8.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  // The step through unsigned char matters where char is signed: a byte such as 0xE2 would
  // otherwise turn into a huge char32_t and miss the range tests below.
  auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k])); };
  char32_t c = b(i);
  if (c < 0x80) {
    i += 1;
    return c;
  }
  // The lead byte alone gives the length, because the text has already been validated; no bounds
  // or continuation bytes are checked here. Each branch moves i past the sequence first and then
  // reads backwards from it. For E2 82 AC the next branch computes 0x2000 | 0x80 | 0x2C = 0x20AC.
  if (c < 0xE0) {
    i += 2;
    return ((c & 0x1F) << 6) | (b(i - 1) & 0x3F);
  }
  if (c < 0xF0) {
    i += 3;
    return ((c & 0x0F) << 12) | ((b(i - 2) & 0x3F) << 6) | (b(i - 1) & 0x3F);
  }
  i += 4;
  return ((c & 0x07) << 18) | ((b(i - 3) & 0x3F) << 12) | ((b(i - 2) & 0x3F) << 6) | (b(i - 1) & 0x3F);
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm),
// used instead of timegm so far dates and odd TZ settings cannot interfere.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, so a leap day becomes the last day
  // of its year. 2024-02-29 is handled as year 2023 with doy 365.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years: y = -1 gives era -1, where
  // plain division would give 0 and leave yoe negative.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 is the distance from 0000-03-01 to
  // 1970-01-01. For 1970-01-01 era is 4 and doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil, using the same 400-year eras and years that start in March.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365, or the last day of a cycle would spill into
  // the next year. For doe 146096 this is (146096 - 100 + 4 - 1) / 365 = 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March as 0, so 10 and 11 are January and February. Those two belong to
  // the next civil year, which is why y gains one when m is at most 2.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// Years 0001–9999 keep the four-digit ISO form unambiguous.
constexpr double kMinDate = -62135596800.0;  // 0001-01-01T00:00:00Z
// Exclusive bound: writeXml asks for secs < kMaxDate, so the first instant of year 10000 is
// refused.
constexpr double kMaxDate = 253402300800.0;  // 10000-01-01T00:00:00Z

// "2024-01-02T03:04:05Z", with ".123" before the Z when there is a fraction.
std::string formatIsoDate(double unixSeconds) {
  // Rounding down, not towards zero, keeps the fraction non-negative before 1970: -0.25 becomes
  // whole -1 and 750 ms, printed as 1969-12-31T23:59:59.750Z.
  double whole = std::floor(unixSeconds);
  long millis = std::lround((unixSeconds - whole) * 1000);
  // A fraction of 0.9996 rounds to 1000 ms, which would not fit three digits, so it carries into
  // the seconds: 1.9996 becomes 2 with no fraction.
  if (millis == 1000) whole += 1, millis = 0;
  std::int64_t secs = static_cast<std::int64_t>(whole);
  // Division rounding down again, so that rem stays within 0 to 86399. For secs = -1, days is -1
  // and rem is 86399, that is 23:59:59 on the day before.
  std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  std::int64_t rem = secs - days * 86400;
  std::int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld",
                        static_cast<long long>(y), m, d, static_cast<long long>(rem / 3600),
                        static_cast<long long>(rem / 60 % 60), static_cast<long long>(rem % 60));
  std::string out(buf, static_cast<std::size_t>(n));
  if (millis != 0) {
    std::snprintf(buf, sizeof buf, ".%03ld", millis);
    out += buf;
  }
  out += 'Z';
  return out;
}

// Reads exactly count digits, with no sign or spaces allowed. When it returns false, out may be
// untouched or hold a partial number, so use it only after true.
bool parseDigits(std::string_view s, std::size_t pos, std::size_t count, unsigned& out) {
  if (pos + count > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + static_cast<unsigned>(s[i] - '0');
  }
  return true;
}

// Strict "YYYY-MM-DDTHH:MM:SS[.fff]Z".
std::optional<double> parseIsoDate(std::string_view s) {
  unsigned y, mo, d, h, mi, se;
  // The order of these tests matters: the first parseDigits checks its own range, and the size
  // test must then come before the direct indexing. Twenty characters is the length of the form
  // without a fraction.
  if (!parseDigits(s, 0, 4, y) || s.size() < 20 || s[4] != '-' || !parseDigits(s, 5, 2, mo) ||
      s[7] != '-' || !parseDigits(s, 8, 2, d) || s[10] != 'T' || !parseDigits(s, 11, 2, h) ||
      s[13] != ':' || !parseDigits(s, 14, 2, mi) || s[16] != ':' || !parseDigits(s, 17, 2, se)) {
    return std::nullopt;
  }
  // Second 60 admits a leap second. The sum below carries it into the next minute, so 23:59:60
  // gives the same value as the following midnight.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return std::nullopt;
  double fraction = 0;
  std::size_t i = 19;
  // Index 19 exists because of the length check above. More than three fraction digits are
  // accepted, and the final rounding reduces them to milliseconds: ".3456" ends up as .346.
  if (s[i] == '.') {
    double scale = 0.1;
    ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      fraction += (s[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
    if (i == start) return std::nullopt;
  }
  // The Z has to be the very last character, so text after it or a numeric offset such as +01:00
  // fails here.
  if (i + 1 != s.size() || s[i] != 'Z') return std::nullopt;
  std::int64_t days = daysFromCivil(y, mo, d);
  double secs = static_cast<double>(days * 86400 + h * 3600 + mi * 60 + se) + fraction;
  // Keep the millisecond precision dates promise.
  return std::round(secs * 1000) / 1000;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const Data& d) {
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((d.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for inputs of zero or one byte. Each
  // turn splits 24 bits into four 6-bit indexes: bytes 4D 61 6E become "TWFu".
  for (; i + 2 < d.size(); i += 3) {
    std::uint32_t v = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  // A leftover byte fills two characters with four zero bits at the end, so 4D gives "TQ==". Two
  // leftover bytes fill three characters, so 4D 61 gives "TWE=". Empty data reaches neither branch
  // and yields an empty string.
  if (i + 1 == d.size()) {
    std::uint32_t v = d[i] << 16;
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == d.size()) {
    std::uint32_t v = (d[i] << 16) | (d[i + 1] << 8);
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// White space anywhere is skipped (XML wraps long data); padding must end it.
std::optional<Data> base64Decode(std::string_view s) {
  Data out;
  std::uint32_t acc = 0;
  int bits = 0;
  int padding = 0;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    // Once a '=' has been seen, only more padding or white space may follow.
    if (padding > 0) return std::nullopt;
    const char* p = std::strchr(kBase64, c);
    // strchr also finds the terminating NUL of kBase64, so a NUL in the input needs its own test
    // or it would count as a 65th symbol.
    if (c == '\0' || !p) return std::nullopt;
    // acc is never masked: old bits fall off the top of the 32-bit value, and only the low bits
    // counted by the bits variable, at most 12, are used.
    acc = (acc << 6) | static_cast<std::uint32_t>(p - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // Six bits left over mean a final group of one character, which cannot hold a byte. Leftovers of
  // four or two bits are what groups of two and three characters leave. Padding may be absent, so
  // "TQ" decodes like "TQ==".
  if (padding > 2 || bits >= 6) return std::nullopt;
  return out;
}

// ---- XML writing --------------------------------------------------------------

constexpr char kXmlHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Precondition shared by both writers, for keys as well as string values. NUL is legal UTF-8, so
// it takes a separate test.
Status checkText(std::string_view s, const std::string& path) {
  if (!isValidUtf8(s)) return invalid("string is not valid UTF-8 " + where(path));
  for (unsigned char c : s) {
    if (c == 0) return invalid("string contains NUL " + where(path));
  }
  return Status::ok();
}

// Control characters other than tab and newline cannot appear raw in XML 1.0
// ('\r' would come back as '\n'); tab/newline/CR are kept via references.
Status appendEscaped(std::string& out, std::string_view s, const std::string& path) {
  if (Status st = checkText(s, path); !st.isOk()) return st;
  // U+FFFE and U+FFFF are not XML characters either: written raw, the file
  // could not be read back.
  if (s.find("\xEF\xBF\xBE") != std::string_view::npos || s.find("\xEF\xBF\xBF") != std::string_view::npos) {
    return invalid("string contains U+FFFE or U+FFFF, which XML cannot hold " + where(path));
  }
  // Going byte by byte is enough: the bytes of a multi-byte UTF-8 character are all 0x80 or above
  // and cannot match any case below.
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // Only '\r' is written as a reference, since an XML parser would normalise a raw one to
      // '\n'. Tab and newline take the default branch and go out as they are.
      case '\r': out += "&#13;"; break;
      default:
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and
        // non-ASCII text would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
          return invalid("string contains a control character XML cannot hold " + where(path));
        }
        out += c;
    }
  }
  return Status::ok();
}

// Appends one element, with its indentation and closing newline. depth serves both as the tab
// count and as the nesting check, starting from 0 at the root. On failure out is left half
// written, and the caller must drop it, as serializePlist does.
Status writeXml(const Value& v, std::string& out, int depth, const std::string& path) {
  if (depth > kMaxPlistDepth) return invalid("nesting too deep " + where(path));
  std::string indent(static_cast<std::size_t>(depth), '\t');
  out += indent;
  switch (v.kind()) {
    case Value::Kind::Dictionary: {
      const Dictionary& d = v.dictionary();
      if (d.empty()) {
        out += "<dict/>\n";
        return Status::ok();
      }
      out += "<dict>\n";
      for (const auto& [key, child] : d) {
        std::string childPath = joinPath(path, key);
        out += indent;
        out += "\t<key>";
        // The " (key)" suffix tells a bad key from a bad value, as both have the same path.
        if (Status st = appendEscaped(out, key, childPath + " (key)"); !st.isOk()) return st;
        out += "</key>\n";
        if (Status st = writeXml(child, out, depth + 1, childPath); !st.isOk()) return st;
      }
      out += indent;
      out += "</dict>\n";
      return Status::ok();
    }
    case Value::Kind::Array: {
      const Array& a = v.array();
      if (a.empty()) {
        out += "<array/>\n";
        return Status::ok();
      }
      out += "<array>\n";
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (Status st = writeXml(a[i], out, depth + 1, joinPath(path, i)); !st.isOk()) return st;
      }
      out += indent;
      out += "</array>\n";
      return Status::ok();
    }
    case Value::Kind::String:
      out += "<string>";
      if (Status st = appendEscaped(out, v.string(), path); !st.isOk()) return st;
      out += "</string>\n";
      return Status::ok();
    case Value::Kind::Int:
      out += "<integer>" + std::to_string(v.longLongValue()) + "</integer>\n";
      return Status::ok();
    case Value::Kind::Double: {
      double d = v.doubleValue();
      // Non-finite numbers get fixed words, and parseReal accepts each of these spellings on the
      // way back.
      std::string text = std::isnan(d)   ? "nan"
                         : std::isinf(d) ? (d < 0 ? "-infinity" : "+infinity")
                                         : shortestDoubleText(d);
      out += "<real>" + text + "</real>\n";
      return Status::ok();
    }
    case Value::Kind::Bool:
      out += v.boolValue() ? "<true/>\n" : "<false/>\n";
      return Status::ok();
    case Value::Kind::Date: {
      double secs = v.date()->seconds;
      // The test is a negated range check so that NaN, which fails both comparisons, is refused
      // too.
      if (!(secs >= kMinDate && secs < kMaxDate)) return invalid("date out of range " + where(path));
      out += "<date>" + formatIsoDate(secs) + "</date>\n";
      return Status::ok();
    }
    case Value::Kind::Data:
      out += "<data>" + base64Encode(v.data()) + "</data>\n";
      return Status::ok();
    // These kinds leave the switch and share the error below, so null values are reported, not
    // silently dropped.
    case Value::Kind::Absent:
    case Value::Kind::Null:
    case Value::Kind::Object:
      break;
  }
  return invalid(std::string(v.isNull() ? "a null" : v.isAbsent() ? "an absent" : "an object") +
                 " value has no property-list form " + where(path));
}

// ---- XML reading --------------------------------------------------------------

void ensureLibxml() {
  // call_once makes the global libxml2 setup happen a single time, even when several threads parse
  // their first list together.
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// Deleters for unique_ptr, so that each early return in parseXmlPlist frees what it holds. The
// tree and the context need one each, because freeing a parser context does not free its document.
struct XmlDocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct XmlCtxtFree {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

// The view points into the libxml2 tree, so it is valid only while the document is alive.
std::string_view nodeName(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

// True for an empty string. The four characters are the ones XML counts as white space; trim and
// elementChildren rely on the same set.
bool isBlank(std::string_view s) {
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

// The text of a leaf element: its text and CDATA children joined. Nested
// elements and unexpanded entity references make the document invalid.
std::optional<std::string> leafText(const xmlNode* el) {
  // An element without children gives an empty string, not nullopt, so <string/> is an empty
  // string and <key/> an empty key. Comments are stepped over: "ab<!-- x -->cd" reads as "abcd".
  std::string out;
  for (const xmlNode* c = el->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      if (c->content) out += reinterpret_cast<const char*>(c->content);
    } else if (c->type != XML_COMMENT_NODE && c->type != XML_PI_NODE) {
      return std::nullopt;
    }
  }
  return out;
}

// The element children of a container; stray text or entities → nullopt.
std::optional<std::vector<const xmlNode*>> elementChildren(const xmlNode* el) {
  // The pointers collected here belong to the document tree, so the vector must not outlive it.
  std::vector<const xmlNode*> out;
  for (const xmlNode* c = el->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) {
      out.push_back(c);
    } else if (c->type == XML_TEXT_NODE) {
      if (c->content && !isBlank(reinterpret_cast<const char*>(c->content))) return std::nullopt;
    } else if (c->type != XML_COMMENT_NODE && c->type != XML_PI_NODE) {
      // CDATA also ends up here: between the children of a container it is refused even when it
      // holds only white space.
      return std::nullopt;
    }
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.substr(0, 1))) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.substr(s.size() - 1))) s.remove_suffix(1);
  return s;
}

// Accepts white space around the number, one sign, and decimal or 0x digits. A leading zero does
// not mean octal: "010" is 10.
std::optional<Value> parseInteger(std::string_view s) {
  s = trim(s);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // Asking for more than two characters leaves a bare "0x" to the decimal path, where the 'x' is
  // refused as a digit.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // Catches blank text and a lone sign, which would otherwise come out as 0.
  if (s.empty()) return std::nullopt;
  unsigned long long acc = 0;
  for (char c : s) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // Tests for overflow before multiplying, because unsigned arithmetic would wrap unnoticed.
    // With acc at 1844674407370955161, a next decimal digit of 5 still fits, as it gives exactly
    // 2^64 - 1, while a 6 is refused.
    if (acc > (std::numeric_limits<unsigned long long>::max() - static_cast<unsigned>(digit)) / base) {
      return std::nullopt;
    }
    acc = acc * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  if (negative) {
    if (acc > 9223372036854775808ULL) return std::nullopt;
    // 2^63 has no positive long long form, so it cannot be converted and then negated like smaller
    // magnitudes. The minimum is returned directly.
    if (acc == 9223372036854775808ULL) return Value(std::numeric_limits<long long>::min());
    return Value(-static_cast<long long>(acc));
  }
  return Value(acc);  // past int64 this becomes a double, keeping the magnitude
}

std::optional<double> parseReal(std::string_view s) {
  s = trim(s);
  std::string lower;
  // The lower-case copy serves only to match the special words; the number itself is read from s.
  // Only ASCII letters are folded, so the locale plays no part.
  for (char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "nan") return std::nan("");
  if (lower == "inf" || lower == "+inf" || lower == "infinity" || lower == "+infinity") {
    return std::numeric_limits<double>::infinity();
  }
  if (lower == "-inf" || lower == "-infinity") return -std::numeric_limits<double>::infinity();
  // The lenient reader finds the numeric prefix; strictness means it must be
  // the whole text.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // Digits are counted on both sides of the point, so "5." and ".5" pass, while "", "-" and "."
  // are refused.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" fail.
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  return doubleValueOf(s);
}

// Turns one element into a Value, choosing by its name and recursing for the two containers. path
// serves only error messages, and an error from a child is returned unchanged because it already
// names its own place.
Result<Value> readXmlNode(const xmlNode* el, int depth, const std::string& path) {
  if (depth > kMaxPlistDepth) return invalid("nesting too deep " + where(path));
  std::string_view name = nodeName(el);
  if (name == "dict") {
    auto children = elementChildren(el);
    if (!children) return invalid("unexpected text in <dict> " + where(path));
    // An even number of children is what makes index i + 1 valid in the loop below, where elements
    // are taken as key and value pairs.
    if (children->size() % 2 != 0) return invalid("<dict> key without a value " + where(path));
    Dictionary d;
    for (std::size_t i = 0; i < children->size(); i += 2) {
      const xmlNode* k = (*children)[i];
      if (nodeName(k) != "key") return invalid("expected <key> in <dict> " + where(path));
      auto key = leafText(k);
      if (!key) return invalid("malformed <key> " + where(path));
      // The path has to be built here, before the key is moved into the dictionary further down.
      std::string childPath = joinPath(path, *key);
      Result<Value> child = readXmlNode((*children)[i + 1], depth + 1, childPath);
      if (!child.ok()) return child;
      d.set(std::move(*key), std::move(child).value());  // a repeated key: the last one wins
    }
    return Value(std::move(d));
  }
  if (name == "array") {
    auto children = elementChildren(el);
    if (!children) return invalid("unexpected text in <array> " + where(path));
    Array a;
    a.reserve(children->size());
    for (std::size_t i = 0; i < children->size(); ++i) {
      Result<Value> child = readXmlNode((*children)[i], depth + 1, joinPath(path, i));
      if (!child.ok()) return child;
      a.push_back(std::move(child).value());
    }
    return Value(std::move(a));
  }
  if (name == "true" || name == "false") {
    auto text = leafText(el);
    // Blank text between the tags is tolerated, so "<true> </true>" is still true.
    if (!text || !isBlank(*text)) return invalid("<" + std::string(name) + "> must be empty " + where(path));
    return Value(name == "true");
  }
  // The names left to test are all leaf elements, so the text is fetched once for them. An unknown
  // element with child elements therefore fails here, before its name is looked at.
  auto text = leafText(el);
  if (!text) return invalid("unexpected markup inside <" + std::string(name) + "> " + where(path));
  // Strings keep their white space as written; the number and date branches trim theirs, and
  // base64Decode skips it.
  if (name == "string") return Value(std::move(*text));
  if (name == "integer") {
    auto v = parseInteger(*text);
    if (!v) return invalid("malformed <integer> " + where(path));
    return *v;
  }
  if (name == "real") {
    auto v = parseReal(*text);
    if (!v) return invalid("malformed <real> " + where(path));
    return Value(*v);
  }
  if (name == "date") {
    auto v = parseIsoDate(trim(*text));
    if (!v) return invalid("malformed <date> " + where(path));
    return Value(Date{*v});
  }
  if (name == "data") {
    auto v = base64Decode(*text);
    if (!v) return invalid("malformed <data> " + where(path));
    return Value(std::move(*v));
  }
  return invalid("unknown element <" + std::string(name) + "> " + where(path));
}

// Values are built from copies of the text (leafText fills a std::string), so the tree can be
// freed when this returns.
Result<Value> parseXmlPlist(std::string_view bytes) {
  // xmlCtxtReadMemory takes the length as an int, so a larger size would be cut by the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return invalid("property list too large");
  ensureLibxml();
  std::unique_ptr<xmlParserCtxt, XmlCtxtFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) return Status::error(Status::Code::Internal, "cannot create an XML parser");
  // No NOENT and no DTDLOAD: entities stay unexpanded (and are refused
  // below) and the DOCTYPE's DTD is never fetched.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  // The two null arguments are the base URL and the encoding; without an encoding, libxml2 works
  // it out from the document itself.
  std::unique_ptr<xmlDoc, XmlDocFree> doc(xmlCtxtReadMemory(
      ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
  if (!doc || !ctxt->wellFormed) {
    // The error record belongs to the context, so its text is copied into msg while ctxt is still
    // alive. libxml2 ends its messages with a newline, which is stripped below to keep msg on one
    // line.
    const xmlError* err = xmlCtxtGetLastError(ctxt.get());
    std::string msg = "malformed XML property list";
    if (err && err->message) {
      std::string detail = err->message;
      while (!detail.empty() && detail.back() == '\n') detail.pop_back();
      msg += " (line " + std::to_string(err->line) + ": " + detail + ")";
    }
    return invalid(msg);
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) return invalid("empty XML property list");
  // The wrapper is optional: a document whose root element is itself <dict> or <array> is read
  // directly.
  if (nodeName(root) == "plist") {
    auto children = elementChildren(root);
    if (!children || children->size() != 1) return invalid("<plist> must hold exactly one value");
    root = children->front();
  }
  Result<Value> v = readXmlNode(root, 0, "");
  if (!v.ok()) return v;
  if (!v->isDictionary() && !v->isArray()) return invalid("property list root is not a dictionary or array");
  return v;
}

// ---- Binary ("bplist00") -------------------------------------------------------
//
// Our own codec: libplist 2.2 aborts on some corrupt inputs (an assert in its
// string getter) and keeps dates in 32-bit seconds, neither acceptable here.
//
//   "bplist00"                      magic and version, 8 bytes
//   object ...                      each starts with a marker byte (below)
//   offset table                    object i's file offset, big-endian,
//                                   kOffsetSize bytes each
//   trailer, 32 bytes:              6 unused | offset size (1) | ref size (1)
//                                   | object count (8) | root object (8)
//                                   | offset table position (8)
//
// Marker: high nibble the type, low nibble an inline count or size exponent.
// Counts of 15 or more are 0xF followed by an integer object. Integers of 1,
// 2 and 4 bytes are unsigned, of 8 bytes signed; 16-byte integers keep their
// low 8 bytes. Reals and dates are big-endian doubles (dates in seconds since
// 2001-01-01). Strings are ASCII or UTF-16BE; containers hold object refs
// (ref size bytes each), a dictionary all keys first, then all values.

constexpr std::string_view kBinaryHeader = "bplist00";
constexpr std::size_t kTrailerSize = 32;

// kMarker values stand for a whole marker byte, while kType values are compared with the high
// nibble alone.
constexpr std::uint8_t kMarkerFalse = 0x08;
constexpr std::uint8_t kMarkerTrue = 0x09;
constexpr std::uint8_t kTypeInt = 0x1;
constexpr std::uint8_t kTypeReal = 0x2;
constexpr std::uint8_t kMarkerDate = 0x33;
constexpr std::uint8_t kTypeData = 0x4;
constexpr std::uint8_t kTypeAscii = 0x5;
constexpr std::uint8_t kTypeUtf16 = 0x6;
// Accepted by the reader only: encodeString writes ASCII or UTF-16.
constexpr std::uint8_t kTypeUtf8 = 0x7;
constexpr std::uint8_t kTypeArray = 0xA;
constexpr std::uint8_t kTypeDict = 0xD;
constexpr std::uint8_t kCountFollows = 0xF;

// Callers pass at most 8 bytes and have checked the range beforehand. Bytes 01 02 give 0x0102 =
// 258.
std::uint64_t readBigEndian(const std::uint8_t* p, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

double bitsToDouble(std::uint64_t bits) {
  double d;
  // Copying the bytes is the defined way to reinterpret them, where a pointer cast would break
  // aliasing rules. The host's byte order does not matter, as the integer was put together by
  // value.
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Decodes one list from a buffer it borrows, which has to outlive the reader. read() checks the
// trailer and sets the table fields, object() turns an index into a file offset, and parseAt()
// decodes what stands there, calling object() again for each reference. The later steps rely on
// the bounds that read() has established.
class BinaryReader {
 public:
  explicit BinaryReader(std::string_view bytes)
      : p_(reinterpret_cast<const std::uint8_t*>(bytes.data())), size_(bytes.size()) {}

  Result<Value> read() {
    // The length test comes first: it keeps both the header comparison and the trailer pointer
    // inside the buffer.
    if (size_ < kBinaryHeader.size() + kTrailerSize ||
        std::string_view(reinterpret_cast<const char*>(p_), kBinaryHeader.size()) != kBinaryHeader) {
      return invalid("malformed binary property list (no header or trailer)");
    }
    const std::uint8_t* t = p_ + size_ - kTrailerSize;
    offsetSize_ = t[6];
    refSize_ = t[7];
    std::uint64_t count = readBigEndian(t + 8, 8);
    std::uint64_t top = readBigEndian(t + 16, 8);
    tableStart_ = readBigEndian(t + 24, 8);
    const std::uint64_t tableLimit = size_ - kTrailerSize;
    // Each test protects a later one: offsetSize_ is known to be at least 1 before it divides, and
    // tableStart_ to be within tableLimit before it is subtracted. Dividing the space instead of
    // multiplying count avoids a 64-bit overflow with a huge count.
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count == 0 ||
        top >= count || tableStart_ < kBinaryHeader.size() || tableStart_ > tableLimit ||
        count > (tableLimit - tableStart_) / offsetSize_) {
      return invalid("malformed binary property list trailer");
    }
    count_ = count;
    // By now count is no larger than the number of bytes in the offset table, so these allocations
    // stay in proportion to the input.
    memo_.resize(count);
    onStack_.assign(count, false);
    Result<Value> root = object(top, 0);
    if (!root.ok()) return root;
    if (!root->isDictionary() && !root->isArray()) return invalid("property list root is not a dictionary or array");
    return root;
  }

 private:
  Status bad(const char* what) const { return invalid(std::string("malformed binary property list (") + what + ")"); }

  // Reads `n` bytes at pos_ (all objects lie before the offset table).
  const std::uint8_t* take(std::uint64_t n) {
    // Comparing n with tableStart_ first keeps the subtraction from wrapping. With tableStart_ 100
    // and pos_ 95, five bytes are granted and six are not. Zero bytes give a non-null pointer,
    // which is how empty strings and data differ from truncation, and a failed call leaves pos_
    // alone.
    if (n > tableStart_ || pos_ > tableStart_ - n) return nullptr;
    const std::uint8_t* at = p_ + pos_;
    pos_ += n;
    return at;
  }

  // The count in a marker's low nibble, or the integer object after it.
  std::optional<std::uint64_t> count(std::uint8_t info) {
    if (info != kCountFollows) return info;
    const std::uint8_t* m = take(1);
    // Only integers of 1, 2, 4 or 8 bytes may hold a count. The bytes 5F 10 14 are an ASCII string
    // of 20 characters: 5F says a count follows, 10 a one-byte integer, and 14 is its value.
    if (!m || (*m >> 4) != kTypeInt || (*m & 0xF) > 3) return std::nullopt;
    std::size_t n = std::size_t{1} << (*m & 0xF);
    const std::uint8_t* b = take(n);
    if (!b) return std::nullopt;
    return readBigEndian(b, n);
  }

  // Returns the raw reference; object() checks that it is in range.
  std::optional<std::uint64_t> ref() {
    const std::uint8_t* b = take(refSize_);
    if (!b) return std::nullopt;
    return readBigEndian(b, refSize_);
  }

  Result<Value> object(std::uint64_t index, int depth) {
    if (index >= count_) return bad("object reference out of range");
    // Shared objects are read once, so a file that references one object
    // many times cannot blow up into exponential work.
    if (memo_[index]) return *memo_[index];
    // The flag is set only while the object is being decoded. Meeting it again then means a cycle,
    // whereas a second reference after it is finished was answered from memo_ above.
    if (onStack_[index]) return bad("object contains itself");
    if (depth > kMaxPlistDepth) return invalid("nesting too deep in binary property list");
    std::uint64_t offset = readBigEndian(p_ + tableStart_ + index * offsetSize_, offsetSize_);
    // Objects must lie between the header and the offset table, the same upper limit that take()
    // enforces.
    if (offset < kBinaryHeader.size() || offset >= tableStart_) return bad("object offset out of range");
    onStack_[index] = true;
    // pos_ is moved without being restored, so a caller in parseAt() cannot go on reading after it
    // has called object().
    pos_ = offset;
    Result<Value> v = parseAt(depth);
    onStack_[index] = false;
    // Failures are not remembered, and need not be: callers pass an error straight up, which ends
    // the whole read.
    if (v.ok()) memo_[index] = *v;
    return v;
  }

  Result<Value> parseAt(int depth) {
    const std::uint8_t* m = take(1);
    if (!m) return bad("truncated object");
    const std::uint8_t marker = *m, type = marker >> 4, info = marker & 0xF;
    // These markers are matched as whole bytes before the switch, because their high nibbles, 0
    // and 3, have no case there.
    if (marker == kMarkerFalse || marker == kMarkerTrue) return Value(marker == kMarkerTrue);
    if (marker == kMarkerDate) {
      const std::uint8_t* b = take(8);
      if (!b) return bad("truncated date");
      double rel = bitsToDouble(readBigEndian(b, 8));
      if (!std::isfinite(rel)) return bad("date is not finite");
      // Adding the offset moves the value to Unix time, so a stored 0 becomes 978307200. The
      // rounding to milliseconds also removes small floating-point errors from the shift.
      return Value(Date{std::round((rel + kPlistEpochOffset) * 1000) / 1000});
    }
    switch (type) {
      case kTypeInt: {
        if (info > 4) return bad("integer size");
        // The low nibble is an exponent: 0 to 4 stand for 1, 2, 4, 8 and 16 bytes.
        std::size_t n = std::size_t{1} << info;
        const std::uint8_t* b = take(n);
        if (!b) return bad("truncated integer");
        if (n == 16) return Value(static_cast<long long>(readBigEndian(b + 8, 8)));
        std::uint64_t u = readBigEndian(b, n);
        // The cast chosen decides the sign: a single byte FF is 255, while eight bytes of FF are
        // -1.
        return n == 8 ? Value(static_cast<long long>(u)) : Value(static_cast<unsigned long long>(u));
      }
      case kTypeReal: {
        if (info != 2 && info != 3) return bad("real size");
        std::size_t n = std::size_t{1} << info;
        const std::uint8_t* b = take(n);
        if (!b) return bad("truncated real");
        if (n == 8) return Value(bitsToDouble(readBigEndian(b, 8)));
        // The four-byte form is rebuilt as a float first, since its bit layout differs from that
        // of a double; widening it afterwards is exact.
        auto bits = static_cast<std::uint32_t>(readBigEndian(b, 4));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return Value(static_cast<double>(f));
      }
      case kTypeData: {
        auto n = count(info);
        // An unreadable count and missing bytes both lead to a null b, so one test covers the two,
        // and *n is used only once b is known to be valid.
        const std::uint8_t* b = n ? take(*n) : nullptr;
        if (!b) return bad("truncated data");
        return Value(Data(b, b + *n));
      }
      case kTypeAscii:
      case kTypeUtf8: {
        auto n = count(info);
        const std::uint8_t* b = n ? take(*n) : nullptr;
        if (!b) return bad("truncated string");
        std::string s(reinterpret_cast<const char*>(b), *n);
        // Both encodings are checked, so the resulting string is valid UTF-8 whichever marker the
        // input used.
        if (type == kTypeAscii) {
          for (unsigned char c : s) {
            if (c >= 0x80) return invalid("string is not valid text in binary property list");
          }
        } else if (!isValidUtf8(s)) {
          return invalid("string is not valid UTF-8 in binary property list");
        }
        return Value(std::move(s));
      }
      case kTypeUtf16: {
        auto n = count(info);
        // The count is in 16-bit units. Limiting it first keeps *n * 2 from wrapping to a small
        // number that take() would grant.
        if (!n || *n > tableStart_ / 2) return bad("truncated string");
        const std::uint8_t* b = take(*n * 2);
        if (!b) return bad("truncated string");
        auto s = utf16ToUtf8(b, *n);
        if (!s) return invalid("string is not valid UTF-16 in binary property list");
        return Value(std::move(*s));
      }
      case kTypeArray: {
        auto n = count(info);
        // Holds the count to what could fit before the table, so that a false one cannot trigger a
        // huge reserve below.
        if (!n || *n > tableStart_ / refSize_) return bad("truncated array");
        // All references are read before any is followed, because object() moves pos_ elsewhere in
        // the buffer.
        std::vector<std::uint64_t> refs;
        refs.reserve(*n);
        for (std::uint64_t i = 0; i < *n; ++i) {
          auto r = ref();
          if (!r) return bad("truncated array");
          refs.push_back(*r);
        }
        Array a;
        a.reserve(refs.size());
        for (std::uint64_t r : refs) {
          Result<Value> c = object(r, depth + 1);
          if (!c.ok()) return c;
          a.push_back(std::move(c).value());
        }
        return Value(std::move(a));
      }
      case kTypeDict: {
        auto n = count(info);
        // The further division by 2 allows for two references per entry, and also keeps *n * 2
        // from overflowing.
        if (!n || *n > tableStart_ / refSize_ / 2) return bad("truncated dictionary");
        std::vector<std::uint64_t> refs;
        refs.reserve(*n * 2);
        for (std::uint64_t i = 0; i < *n * 2; ++i) {
          auto r = ref();
          if (!r) return bad("truncated dictionary");
          refs.push_back(*r);
        }
        Dictionary d;
        for (std::uint64_t i = 0; i < *n; ++i) {
          Result<Value> k = object(refs[i], depth + 1);
          if (!k.ok()) return k;
          if (!k->isString()) return bad("dictionary key is not a string");
          // Keys fill the first half of refs and values the second, so with two entries the order
          // is k0 k1 v0 v1, and the value for key i is at *n + i. As in XML, a repeated key keeps
          // its last value.
          Result<Value> v = object(refs[*n + i], depth + 1);
          if (!v.ok()) return v;
          d.set(k->string(), std::move(v).value());
        }
        return Value(std::move(d));
      }
      default:
        return invalid("unsupported object in binary property list");
    }
  }

  // units counts 16-bit units, and the caller must have checked that twice as many bytes can be
  // read. An unpaired surrogate makes the whole string invalid; none is replaced.
  static std::optional<std::string> utf16ToUtf8(const std::uint8_t* b, std::uint64_t units) {
    std::string out;
    out.reserve(units);
    for (std::uint64_t i = 0; i < units; ++i) {
      char32_t u = static_cast<char32_t>((b[2 * i] << 8) | b[2 * i + 1]);
      // A low surrogate is valid only as the second half of a pair, and the branch below consumes
      // it there, so one found here has no partner.
      if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
      if (u >= 0xD800 && u <= 0xDBFF) {
        if (i + 1 >= units) return std::nullopt;
        char32_t lo = static_cast<char32_t>((b[2 * i + 2] << 8) | b[2 * i + 3]);
        if (lo < 0xDC00 || lo > 0xDFFF) return std::nullopt;
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
        // extra ++i then skips the second unit.
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
      appendUtf8(out, u);
    }
    return out;
  }

  const std::uint8_t* p_;
  std::uint64_t size_;
  std::uint64_t pos_ = 0;
  // Start of the offset table, which is also the end of the region that objects may occupy.
  std::uint64_t tableStart_ = 0;
  std::uint64_t count_ = 0;
  std::size_t offsetSize_ = 0;
  std::size_t refSize_ = 0;
  // Decoded values by object index; an entry stays empty until its object has been read
  // successfully.
  std::vector<std::optional<Value>> memo_;
  std::vector<bool> onStack_;
};

// Encodes one tree in two passes. collect() gives each object an index and records the references,
// then encode() writes the bytes; the order is fixed because the width of a reference depends on
// the total number of objects. State builds up in the members, so an instance serves for one
// write(). The objects point into the tree, which must not change before write() returns.
class BinaryWriter {
 public:
  Result<std::string> write(const Value& root) {
    if (Status st = collect(root, 0, ""); !st.isOk()) return st;
    // Sized by the count, which is one above the largest index: 255 objects use one-byte
    // references, 256 use two.
    refSize_ = bytesFor(objects_.size());
    std::string out(kBinaryHeader);
    std::vector<std::uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (const Obj& o : objects_) {
      // The offset has to be noted before encode() lengthens out.
      offsets.push_back(out.size());
      encode(o, out);
    }
    const std::uint64_t tableStart = out.size();
    // Objects all start before the table, so a width that holds tableStart holds each offset as
    // well. It is also the value stored in the trailer.
    const std::size_t offsetSize = bytesFor(tableStart);
    for (std::uint64_t off : offsets) putBigEndian(out, off, offsetSize);
    out.append(6, '\0');
    out += static_cast<char>(offsetSize);
    out += static_cast<char>(refSize_);
    putBigEndian(out, objects_.size(), 8);
    // collect() adds a container before its children, which is what puts the root at index 0.
    putBigEndian(out, 0, 8);  // the root is object 0
    putBigEndian(out, tableStart, 8);
    return out;
  }

 private:
  // Neither pointer is owned. One of the two is set, and encode() looks at key first.
  struct Obj {
    const Value* value = nullptr;     // null for a dictionary key
    const std::string* key = nullptr;
    std::vector<std::uint64_t> refs;  // containers: children (dict: keys, then values)
  };

  // Only powers of two are returned, because integer markers store the size as an exponent; a
  // value needing three bytes takes four.
  static std::size_t bytesFor(std::uint64_t maxValue) {
    if (maxValue <= 0xFF) return 1;
    if (maxValue <= 0xFFFF) return 2;
    if (maxValue <= 0xFFFFFFFFu) return 4;
    return 8;
  }

  static void putBigEndian(std::string& out, std::uint64_t v, std::size_t n) {
    // The condition tests i before lowering it, so the body sees n - 1 down to 0 and the unsigned
    // index does not wrap.
    for (std::size_t i = n; i-- > 0;) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  static void putDouble(std::string& out, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    putBigEndian(out, bits, 8);
  }

  // Marker with an inline count, or 0xF and an integer object.
  static void putMarker(std::string& out, std::uint8_t type, std::uint64_t count) {
    // Fourteen is the largest inline count, as a nibble of 15 announces an integer. An array of 14
    // starts with AE, one of 15 with AF 10 0F.
    if (count < kCountFollows) {
      out += static_cast<char>((type << 4) | count);
      return;
    }
    out += static_cast<char>((type << 4) | kCountFollows);
    std::size_t n = bytesFor(count);
    out += static_cast<char>((kTypeInt << 4) | (n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3));
    putBigEndian(out, count, n);
  }

  // Strings (values and keys) are written once and shared, as the keys of a
  // list of records repeat.
  std::uint64_t addString(const std::string& s, const Value* v) {
    // A text first met as a key and later as a value, or the other way round, shares one object;
    // encode() writes the same bytes for both.
    auto it = strings_.find(s);
    if (it != strings_.end()) return it->second;
    std::uint64_t index = objects_.size();
    // For a key the object keeps the address of the caller's string, so s must stay in place until
    // encoding is done.
    objects_.push_back(Obj{v, v ? nullptr : &s, {}});
    strings_.emplace(s, index);
    return index;
  }

  Status collect(const Value& v, int depth, const std::string& path) {
    // lastIndex_ hands the index of the collected object to the caller, next to the returned
    // Status. Each nested call overwrites it, so it has to be read straight after the call.
    lastIndex_ = 0;
    if (depth > kMaxPlistDepth) return invalid("nesting too deep " + where(path));
    switch (v.kind()) {
      case Value::Kind::String:
        if (Status st = checkText(v.string(), path); !st.isOk()) return st;
        lastIndex_ = addString(v.string(), &v);
        return Status::ok();
      case Value::Kind::Date: {
        double secs = v.date()->seconds;
        // The binary form stores a plain double and has no year limit as in XML; only NaN and
        // infinities are refused, as the reader does.
        if (!std::isfinite(secs)) return invalid("date is not finite " + where(path));
        break;
      }
      case Value::Kind::Absent:
      case Value::Kind::Null:
      case Value::Kind::Object:
        return invalid(std::string(v.isNull() ? "a null" : v.isAbsent() ? "an absent" : "an object") +
                       " value has no property-list form " + where(path));
      default:
        break;
    }
    std::uint64_t index = objects_.size();
    // Added before the recursion, so a parent has a lower index than the objects its children add.
    // Unlike strings, other scalars are not shared: two equal integers take two objects.
    objects_.push_back(Obj{&v, nullptr, {}});
    // References gather in a local vector and are stored by index at the end. The recursion
    // appends to objects_ and may reallocate it, which would leave a reference to this entry
    // dangling.
    std::vector<std::uint64_t> refs;
    if (v.isArray()) {
      const Array& a = v.array();
      refs.reserve(a.size());
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (Status st = collect(a[i], depth + 1, joinPath(path, i)); !st.isOk()) return st;
        refs.push_back(lastIndex_);
      }
    } else if (v.isDictionary()) {
      const Dictionary& d = v.dictionary();
      // Values are kept apart while the loop visits pairs, then appended, to give the layout of
      // all keys followed by all values.
      std::vector<std::uint64_t> values;
      refs.reserve(d.size() * 2);
      values.reserve(d.size());
      for (const auto& [key, child] : d) {
        std::string childPath = joinPath(path, key);
        if (Status st = checkText(key, childPath + " (key)"); !st.isOk()) return st;
        refs.push_back(addString(key, nullptr));
        if (Status st = collect(child, depth + 1, childPath); !st.isOk()) return st;
        values.push_back(lastIndex_);
      }
      refs.insert(refs.end(), values.begin(), values.end());
    }
    objects_[index].refs = std::move(refs);
    // The children have changed lastIndex_ by now, so it is set back to this object for the
    // caller.
    lastIndex_ = index;
    return Status::ok();
  }

  // One non-ASCII character moves the whole string to UTF-16. An empty string counts as ASCII,
  // with a count of zero.
  void encodeString(const std::string& s, std::string& out) {
    bool ascii = true;
    for (unsigned char c : s) ascii = ascii && c < 0x80;
    if (ascii) {
      putMarker(out, kTypeAscii, s.size());
      out += s;
      return;
    }
    std::vector<char16_t> units;
    for (std::size_t i = 0; i < s.size();) {
      // Relies on collect() having validated the text, since nextCodePoint does no checks of its
      // own.
      char32_t cp = nextCodePoint(s, i);
      if (cp >= 0x10000) {
        // Splits the 20 bits above 0x10000 into two halves: 0x1F600 leaves 0xF600, giving D83D and
        // DE00.
        units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        units.push_back(static_cast<char16_t>(cp));
      }
    }
    // The count is in 16-bit units, not characters or bytes, so a single character above U+FFFF is
    // written with a count of 2.
    putMarker(out, kTypeUtf16, units.size());
    for (char16_t u : units) putBigEndian(out, u, 2);
  }

  void encode(const Obj& o, std::string& out) {
    if (o.key) {
      encodeString(*o.key, out);
      return;
    }
    const Value& v = *o.value;
    switch (v.kind()) {
      case Value::Kind::Bool:
        out += static_cast<char>(v.boolValue() ? kMarkerTrue : kMarkerFalse);
        return;
      case Value::Kind::Int: {
        std::int64_t i = v.longLongValue();
        // Small non-negative values take 1, 2 or 4 unsigned bytes; anything
        // else 8 signed bytes.
        std::size_t n = i < 0 || i > 0xFFFFFFFFLL ? 8 : bytesFor(static_cast<std::uint64_t>(i));
        // The reader takes the short sizes as unsigned, so a negative number must use all eight
        // bytes: 200 becomes 10 C8, while -1 becomes 13 followed by eight bytes of FF.
        out += static_cast<char>((kTypeInt << 4) | (n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3));
        putBigEndian(out, static_cast<std::uint64_t>(i), n);
        return;
      }
      case Value::Kind::Double:
        out += static_cast<char>((kTypeReal << 4) | 3);
        putDouble(out, v.doubleValue());
        return;
      case Value::Kind::Date:
        out += static_cast<char>(kMarkerDate);
        // Shifts Unix seconds to the 2001 epoch; BinaryReader adds the same offset back.
        putDouble(out, v.date()->seconds - kPlistEpochOffset);
        return;
      case Value::Kind::Data:
        putMarker(out, kTypeData, v.data().size());
        out.append(reinterpret_cast<const char*>(v.data().data()), v.data().size());
        return;
      case Value::Kind::String:
        encodeString(v.string(), out);
        return;
      case Value::Kind::Array:
        putMarker(out, kTypeArray, o.refs.size());
        for (std::uint64_t r : o.refs) putBigEndian(out, r, refSize_);
        return;
      case Value::Kind::Dictionary:
        // refs holds a key and a value for each entry, while the marker counts entries, hence the
        // half.
        putMarker(out, kTypeDict, o.refs.size() / 2);
        for (std::uint64_t r : o.refs) putBigEndian(out, r, refSize_);
        return;
      default:
        return;  // refused in collect()
    }
  }

  std::vector<Obj> objects_;
  // Maps a text to the index of the object already made for it.
  std::unordered_map<std::string, std::uint64_t> strings_;
  std::uint64_t lastIndex_ = 0;
  // Must be set from the final object count before encode() writes its first container.
  std::size_t refSize_ = 1;
};

Result<Value> parseBinaryPlist(std::string_view bytes) { return BinaryReader(bytes).read(); }

}  // namespace

// format may be null. Otherwise it is set before parsing starts, so it tells the detected form
// even when parsing fails, but it is left alone for empty input. Input that does not start with
// "bplist" is treated as XML.
Result<Value> parsePlist(std::string_view bytes, PlistFormat* format) {
  if (bytes.empty()) return invalid("empty property list");
  // "bplist" and any version: the reader checks for "bplist00" itself.
  bool binary = bytes.substr(0, 6) == "bplist";
  if (format) *format = binary ? PlistFormat::Binary : PlistFormat::Xml;
  return binary ? parseBinaryPlist(bytes) : parseXmlPlist(bytes);
}

Result<std::string> serializePlist(const Value& root, PlistFormat format) {
  // The same rule that both readers apply to the root, checked here once for the two formats.
  if (!root.isDictionary() && !root.isArray()) return invalid("property list root must be a dictionary or array");
  if (format == PlistFormat::Xml) {
    std::string out = kXmlHeader;
    if (Status st = writeXml(root, out, 0, ""); !st.isOk()) return st;
    // Closes the <plist> tag that kXmlHeader opens.
    out += "</plist>\n";
    return out;
  }
  // A new writer for each call, because its object list and string map are never cleared.
  return BinaryWriter().write(root);
}

Result<Value> readPlistFile(const std::string& path, PlistFormat* format) {
  Result<std::string> bytes = readWholeText(path);
  if (!bytes.ok()) return bytes.status();
  Result<Value> v = parsePlist(*bytes, format);
  // The parsers know nothing of files, so the path is added to their message here. A failure to
  // read the file is returned as it came.
  if (!v.ok()) return Status::invalidArgument(v.status().message() + " in " + path);
  return v;
}

Status writePlistFile(const std::string& path, const Value& root, PlistFormat format, mode_t mode) {
  // Encode first: a value that cannot be written must not touch the file.
  Result<std::string> bytes = serializePlist(root, format);
  // This return comes before atomicWrite, so an existing file at path stays as it was when
  // encoding fails.
  if (!bytes.ok()) return bytes.status();
  return atomicWrite(path, *bytes, mode);
}

}  // namespace platform
