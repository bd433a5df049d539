// The UTF-16 index model. Wherever the program counts characters (lengths,
// indices, ranges, cuts), it counts UTF-16 code units, as the phone did.
// Loops that mean "each character" walk grapheme clusters instead, and every
// cut moves left to the start of the grapheme it would split, so a cut never
// separates a surrogate pair, an emoji sequence or a base from its marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform::ui {

// A run of UTF-16 code units. kNotFound as location marks "no range" (an
// unmatched regex group), as on the phone.
struct TextRange {
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  std::size_t location = 0;
  std::size_t length = 0;

  std::size_t end() const { return location + length; }
  bool found() const { return location != kNotFound; }
  bool contains(std::size_t index) const { return index >= location && index < end(); }
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// UTF-8 → UTF-16. Ill-formed UTF-8 (bad bytes, overlongs, surrogates, a
// truncated sequence) gives InvalidArgument.
Result<std::u16string> utf8ToUtf16(std::string_view utf8);
// The same, with each ill-formed sequence replaced by U+FFFD. For text that is
// shown or measured, where a damaged byte must not lose the rest.
std::u16string utf8ToUtf16Lenient(std::string_view utf8);
// UTF-16 → UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);
// UTF-16 length of UTF-8 text (lenient, as utf8ToUtf16Lenient).
std::size_t utf16Length(std::string_view utf8);
// UTF-8 byte length of UTF-16 text (unpaired surrogates count 3, as U+FFFD).
std::size_t utf8Length(std::u16string_view utf16);

// Offsets between a UTF-16 string and its UTF-8 form (utf16ToUtf8 of it), for
// handing ranges to byte-indexed libraries and reading their answers back.
class Utf16OffsetMap {
 public:
  explicit Utf16OffsetMap(std::u16string_view utf16);

  const std::string& utf8() const { return utf8_; }
  // Byte offset of UTF-16 index `i` (0…length). An index inside a surrogate
  // pair maps to the pair's start; past the end maps to the byte length.
  std::size_t utf8Offset(std::size_t utf16Index) const;
  // UTF-16 index of byte offset `b`; a byte inside a sequence maps to the
  // sequence's first unit; past the end maps to the length.
  std::size_t utf16Index(std::size_t utf8Offset) const;

 private:
  std::string utf8_;
  std::vector<std::uint32_t> byteAt_;  // byte offset of every UTF-16 index, plus the end
};

// The grapheme clusters of the text, in order, as UTF-16 ranges that cover it.
std::vector<TextRange> graphemeRanges(std::u16string_view text);
// Number of grapheme clusters.
std::size_t graphemeCount(std::u16string_view text);
// `index` moved left to the start of the grapheme that contains it; indices
// at a boundary stay; an index past the end gives the length.
std::size_t graphemeStartAtOrBefore(std::u16string_view text, std::size_t index);
// The first n code units, moved left to a grapheme start ("the first 16
// characters" of a text). n past the end gives the whole text.
std::u16string prefixCut(std::u16string_view text, std::size_t n);

// The code units of `range`. A range that reaches past the end gives
// InvalidArgument (the phone raised a range exception there).
Result<std::u16string> substring(std::u16string_view text, TextRange range);
// Code unit at `index`, or InvalidArgument past the end.
Result<char16_t> characterAt(std::u16string_view text, std::size_t index);

// The range a backspace at `cursor` removes: the whole grapheme that ends at
// or contains the position just before the cursor. An empty range at 0.
TextRange backspaceRange(std::u16string_view text, std::size_t cursor);
// Applies backspaceRange and returns the new cursor.
std::size_t deleteBackward(std::u16string& text, std::size_t cursor);

}  // namespace platform::ui
