#include "foundation/char_class.h"

#include <algorithm>

#include "foundation/uvarlo_config.h"
#include "platform/text_encoding.h"
#include "platform/utf8.h"

namespace foundation::StringUtil {
namespace {

// The first UTF-16 unit of the text (0 for an empty text); a character
// above the BMP answers its high surrogate, as the phone's string does.
char16_t firstUnit(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t i = 0;
  const char32_t cp = platform::decodeUtf8(text, i);
  if (cp > 0xFFFF) return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
  return static_cast<char16_t>(cp);
}

}  // namespace

bool isHanzi(char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isNumber(char16_t c) { return c >= u'0' && c <= u'9'; }

bool isShengMu(std::string_view text) {
  const char16_t c = firstUnit(text);
  if (!isLetter(c)) return false;
  const char lowerC = static_cast<char>(c | 0x20);
  return std::string_view("aoebpmfdtnlgkhjqxzcsryw").find(lowerC) != std::string_view::npos;
}

std::int32_t getSearchStrType(std::string_view text) {
  const char16_t c = firstUnit(text);
  if (isHanzi(c)) return kSearchHanzi;
  if (isLetter(c)) return kSearchLetter;
  if (isNumber(c)) return kSearchNumber;
  return kSearchOther;
}

std::int32_t getStringType(std::string_view text, std::int32_t minLen) {
  if (text.empty() || platform::utf16Length(text) < static_cast<std::size_t>(std::max(minLen, 0))) {
    return kSearchTooShort;
  }
  return getSearchStrType(text);
}

std::int32_t getStringType(std::string_view text) {
  return getStringType(text, uVarloConfig::getConfig().searchTextMinLen().intValue());
}

}  // namespace foundation::StringUtil
