// ChineseToPinyin: the Latin spelling (Hanyu Pinyin without tones) of Chinese
// names, by table lookup on GB2312 codes. Department and employee names get
// their pinyin columns from here, so colleagues can be found by typing the
// spelling in full or by initials.
//
// The syllable table (foundation/data/pinyin_tables.inc, made offline by
// make_pinyin_tables.py beside it) covers the Chinese characters of GB2312:
// level 1 (codes 1601-5589, ordered by pronunciation) as runs of codes with
// one syllable per run, level 2 (codes 5601-8794, ordered by radical) as an
// explicit list of 2,825 codes. A code is the zone number times 100 plus the
// position number (zone-position code).
//
// Text is walked in its GB18030 form: ASCII bytes are copied, upper-cased by
// subtracting 32 from bytes above 95 (so "`{|}~" and DEL become "@[\]^_"),
// a GB2312 character contributes its syllable, and any other character
// (symbols, GBK and GB18030 characters outside GB2312, text that is not
// UTF-8) contributes nothing. Stateless and thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace foundation::ChineseToPinyin {

// Keys of getPinyinFromString's dictionary.
inline constexpr char kPinyinAllWithSpace[] = "pinyin_all_with_space";
inline constexpr char kPinyinAll[] = "pinyin_all";
inline constexpr char kPinyinSimple[] = "pinyin_simple";

// The upper-case syllable of a zone-position code ("ZHANG"), or "" when the
// code has none (symbols of zones 1-9, empty positions 95-100 of a zone,
// 5590-5600, level-2 codes missing from the list, codes above 8794).
std::string_view pinyinSyllableForGbCode(int code);

// The three lower-case forms of a text. `all` joins the syllables and the
// ASCII characters; `allWithSpace` joins the syllables with single spaces;
// `simple` is the initials of the syllables. When the text has no syllable,
// allWithSpace takes the text of `all` and `all` becomes empty.
//   "张三" -> {"zhang san", "zhangsan", "zs"};  "John" -> {"john", "", ""}
struct PinyinForms {
  std::string allWithSpace;
  std::string all;
  std::string simple;
  friend bool operator==(const PinyinForms&, const PinyinForms&) = default;
};
PinyinForms pinyinForms(std::string_view text);

// pinyinForms as {"pinyin_all_with_space", "pinyin_all", "pinyin_simple"};
// three empty values for an empty text.
platform::Dictionary getPinyinFromString(std::string_view text);

// One lower-case line: each syllable followed by a space, then the joined
// syllables and ASCII characters, then "_" and the initials when there are
// any. "张三" -> "zhang san zhangsan_zs"; "John" -> "john". None for an
// empty text.
std::optional<std::string> pinyinFromChiniseString(std::string_view text);

}  // namespace foundation::ChineseToPinyin
