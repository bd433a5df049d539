/*
 * Checks, trims and rewrites short pieces of text, keeping no state between calls. Byte-wise ASCII
 * tests serve the e-mail, number and file-type rules, while trimming and colour parsing decode
 * UTF-8 through the platform layer. Unsuitable input is answered with a fall-back value at an
 * early return, and the code after it relies on that when it indexes or slices. Text results are
 * new strings that own their bytes.
 */
#include "foundation/text_util.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "foundation/text_case.h"
#include "platform/text_encoding.h"
#include "platform/url.h"
#include "platform/link_detector.h"
#include "platform/utf8.h"

namespace foundation::StringUtil {
namespace {

// White space and line breaks: Unicode's White_Space characters.
bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Knows upper-case letters only; colorWithHexString upper-cases its text first, so "ff" still
// reads as 255.
int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A pair of upper-cased characters read as hex as far as its digits go.
int hexPair(char16_t a, char16_t b) {
  const int hi = hexDigit(a);
  // A bad first digit makes the pair 0 even when the second is good: "G1" is 0, whereas "1G" is 1,
  // not 16.
  if (hi < 0) return 0;
  const int lo = hexDigit(b);
  return lo < 0 ? hi : hi * 16 + lo;
}

// One domain label of the e-mail rule: [0-9a-zA-Z][0-9a-zA-Z-]+
bool isMailLabel(std::string_view label) {
  if (label.size() < 2 || !isAsciiAlnum(label[0])) return false;
  return std::all_of(label.begin() + 1, label.end(), [](char c) { return isAsciiAlnum(c) || c == '-'; });
}

}  // namespace

std::string getStringValue(std::int32_t value) { return std::to_string(value); }

std::string trimString(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!isWhiteSpace(platform::decodeUtf8(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last character.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t i = start;
    // The character must also finish exactly at end; if decoding stops elsewhere, as it can on
    // malformed bytes, trimming stops and the bytes stay.
    if (!isWhiteSpace(platform::decodeUtf8(text, i)) || i != end) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string getStringByCString(const char* bytes) {
  // Must come first: building a string_view from a null pointer is undefined.
  if (!bytes) return {};
  std::string_view text(bytes);
  return platform::isValidUtf8(text) ? std::string(text) : std::string();
}

std::string getProperFileName(std::string_view name) {
  const std::size_t underscore = name.rfind('_');
  const std::size_t dot = name.rfind('.');
  if (underscore == std::string_view::npos || dot == std::string_view::npos || underscore > dot) {
    return std::string(name);
  }
  return std::string(name.substr(0, underscore)) + std::string(name.substr(dot));
}

RgbColor colorWithHexString(std::string_view text) {
  std::u16string s = platform::utf8ToUtf16(trimString(text));
  for (char16_t& c : s) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  // Checked before "#" is dropped, which also keeps front() off an empty string. "#12345" passes
  // here with 6 characters but fails below with 5.
  if (s.size() < 6) return {};
  if (s.front() == u'#') s.erase(0, 1);
  if (s.size() != 6) return {};
  return RgbColor{hexPair(s[0], s[1]) / 255.0, hexPair(s[2], s[3]) / 255.0, hexPair(s[4], s[5]) / 255.0, 1};
}

std::string toBinaryStr(std::int32_t value) {
  // Unsigned, so the right shift brings in zeros and the loop ends for negative values too: -1
  // gives 32 ones.
  auto bits = static_cast<std::uint32_t>(value);
  if (bits == 0) return "0";
  std::string out;
  for (; bits != 0; bits >>= 1) out.insert(out.begin(), (bits & 1) ? '1' : '0');
  return out;
}

std::string toBinaryStr(std::int32_t value, std::int32_t byteCount) {
  std::string digits = toBinaryStr(value);
  // Width 0 means no padding, and digits are never cut: 5 with byteCount 1 becomes "00000101",
  // while 300 keeps its 9 digits.
  const std::size_t width = byteCount == 1 ? 8 : byteCount == 2 ? 16 : 0;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

bool isEmail(std::string_view text) {
  const std::size_t at = text.find('@');
  // The split is at the first "@"; a second one falls into the domain, where neither a label nor
  // the top-level domain accepts it.
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view local = text.substr(0, at);
  if (!std::all_of(local.begin(), local.end(), [](char c) { return isAsciiAlnum(c) || c == '_' || c == '.' || c == '-'; })) {
    return false;
  }
  // The domain: labels of the mail-label form, each followed by ".", then a
  // top-level domain of 2 to 4 letters. Labels hold no "." and no "@", so
  // splitting at "." is the only way to match.
  std::string_view domain = text.substr(at + 1);
  const std::size_t lastDot = domain.rfind('.');
  if (lastDot == std::string_view::npos) return false;
  const std::string_view tld = domain.substr(lastDot + 1);
  if (tld.size() < 2 || tld.size() > 4 || !std::all_of(tld.begin(), tld.end(), isAsciiAlpha)) return false;
  std::string_view labels = domain.substr(0, lastDot);
  while (true) {
    const std::size_t dot = labels.find('.');
    // When dot is npos, substr takes the whole rest, which is the last label. For
    // "mail.example.com" the loop checks "mail", then "example"; the empty label in "ab..com"
    // fails the two-character minimum.
    if (!isMailLabel(labels.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    labels.remove_prefix(dot + 1);
  }
}

bool isURL(std::string_view text) { return !platform::detectLinks(text, platform::kLinkKinds).empty(); }

std::string formatUrlStr(std::string_view text) {
  // Either scheme in any case: "HTTPS://X" must not become "http://HTTPS://X".
  if (containsIgnoringCase(text, "http://") || containsIgnoringCase(text, "https://")) return std::string(text);
  return "http://" + std::string(text);
}

std::string encodeURL(std::string_view text) {
  if (!platform::isValidUtf8(text)) return std::string(text);
  return platform::percentEscape(text, platform::PercentSet::FormValue);
}

bool isPureNumberCharacters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isExcelFile(std::string_view fileName) {
  return isOneOfIgnoringCase(extensionOf(fileName), {"xls", "xlsx", "xlsm"});
}

bool isAudioFile(std::string_view extension) {
  // Takes the extension itself, not a file name as isExcelFile does: "MP3" matches, "song.mp3"
  // does not.
  return isOneOfIgnoringCase(extension, {"wav", "wma", "aac", "amr", "alac", "ilbc", "ima4", "mp3"});
}

std::string getClientStatusByServerStatus(std::int32_t serverStatus) {
  // Not fully reversible: server 1 and 2 come back through getServerStatusByClientStatus, but any
  // other code becomes "2" and returns as 0.
  return serverStatus == 1 ? "0" : serverStatus == 2 ? "1" : "2";
}

std::int32_t getServerStatusByClientStatus(std::int32_t clientStatus) {
  switch (clientStatus) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 0;
    default:
      return 3;
  }
}

}  // namespace foundation::StringUtil
