// StringUtil: small text rules shared across the client: trimming, file-name
// and file-type tests, colours written as hexadecimal text, binary text,
// the e-mail rule, URL forms and escaping, and the presence-code maps between
// server and client. Every operation answers a documented fall-back value
// (the empty text, white, the argument itself) instead of failing.
// Stateless and thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::StringUtil {

// Decimal text ("%d").
std::string getStringValue(std::int32_t value);
// Without white space and line breaks (Unicode white space, as the phone's
// set has it) at both ends.
std::string trimString(std::string_view text);
// The bytes up to the first NUL as text; "" for a null pointer or bytes
// that are not UTF-8.
std::string getStringByCString(const char* bytes);

// When the name holds both "_" and "." and its last "_" lies before its last
// ".", the name without the characters from that "_" up to that "."
// ("report_3.pdf" -> "report.pdf"); otherwise the name.
std::string getProperFileName(std::string_view name);

// An opaque colour, components 0 to 1.
struct RgbColor {
  double red = 1;
  double green = 1;
  double blue = 1;
  double alpha = 1;
  friend bool operator==(const RgbColor&, const RgbColor&) = default;
};
// Trimmed and upper-cased; when it has at least 6 characters and exactly 6
// remain after dropping one leading "#", read as pairs RR GG BB, each pair as
// far as its hex digits go (0 when it does not begin with one). White
// otherwise.
RgbColor colorWithHexString(std::string_view text);

// Binary digits without leading zeros ("0" for 0); a negative value is read
// as its 32-bit pattern.
std::string toBinaryStr(std::int32_t value);
// Left-padded with "0" to 8 digits for byteCount 1, to 16 for 2; unpadded
// for any other count.
std::string toBinaryStr(std::int32_t value, std::int32_t byteCount);

// "^[_.0-9a-zA-Z-]+@([0-9a-zA-Z][0-9a-zA-Z-]+\.)+[a-zA-Z]{2,4}$", matched
// without a regular-expression engine (linear in the text).
bool isEmail(std::string_view text);
// True when the platform's link detector (link_detector.h) finds at least
// one link in the text.
bool isURL(std::string_view text);
// "http://" in front unless the text already contains "http://" or
// "https://" (either in any letter case).
std::string formatUrlStr(std::string_view text);
// Every byte except ASCII letters, digits, "-", "." and "_" percent-escaped
// (UTF-8, upper-case hex); the text itself when it is not UTF-8.
std::string encodeURL(std::string_view text);

// True when nothing remains after trimming ASCII decimal digits from both
// ends (so also for the empty text).
bool isPureNumberCharacters(std::string_view text);
// The lower-cased extension of the file name is "xls", "xlsx" or "xlsm".
bool isExcelFile(std::string_view fileName);
// The lower-cased extension is one of wav wma aac amr alac ilbc ima4 mp3.
bool isAudioFile(std::string_view extension);
// (Video extensions: isVideoFile in resource_images.h.)

// Presence: server 1 -> "0", 2 -> "1", anything else "2".
std::string getClientStatusByServerStatus(std::int32_t serverStatus);
// Client 0 -> 1, 1 -> 2, 2 -> 0, anything else 3.
std::int32_t getServerStatusByClientStatus(std::int32_t clientStatus);

// The index of the first element of `list` with the same emp_id as `emp`;
// all 32 bits set when there is none. Elements are pointers to a person.
inline constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;
template <class Person, class List>
std::uint32_t isContainsEmp(const Person& emp, const List& list) {
  std::uint32_t i = 0;
  for (const auto& other : list) {
    if (other && other->emp_id == emp.emp_id) return i;
    ++i;
  }
  return kNotFound;
}

}  // namespace foundation::StringUtil
