// StringUtil: character classes of search texts. The search screens classify
// what the user typed before choosing how to search (names, codes or
// pinyin), and the group-name rule counts Chinese characters apart.
//
// Characters are UTF-16 units, as the phone's strings index them; texts are
// UTF-8. Stateless and thread-safe.
#pragma once

#include <cstdint>
#include <string_view>

namespace foundation::StringUtil {

// A character of the CJK Unified Ideographs block, U+4E00 to U+9FFF.
bool isHanzi(char16_t c);
// "A" to "Z" and "a" to "z".
bool isLetter(char16_t c);
// "0" to "9".
bool isNumber(char16_t c);

// True when the first character of the text, ignoring case, is one of
// "aoebpmfdtnlgkhjqxzcsryw" (the pinyin initials and the vowels a, o, e).
bool isShengMu(std::string_view text);

// Classes of a search text.
enum SearchStrType : std::int32_t {
  kSearchLetter = 0,    // begins with a letter
  kSearchNumber = 1,    // begins with a digit
  kSearchHanzi = 2,     // begins with a Chinese character
  kSearchOther = 3,     // anything else
  kSearchTooShort = 4,  // empty or shorter than the configured minimum
};

// The class of the first character: 2 Hanzi, else 0 letter, else 1 digit,
// else 3. An empty text is 3.
std::int32_t getSearchStrType(std::string_view text);
// 4 when the text is empty or shorter (in UTF-16 units) than the
// configuration value "SearchTextMinLen"; otherwise getSearchStrType.
std::int32_t getStringType(std::string_view text);
// The same with an explicit minimum length.
std::int32_t getStringType(std::string_view text, std::int32_t minLen);

}  // namespace foundation::StringUtil
