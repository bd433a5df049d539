/*
 * Converts text between UTF-8 and UTF-16 and finds grapheme boundaries with ICU, counting
 * positions in UTF-16 units. Prefix cutting and backspacing both rest on graphemeStartAtOrBefore,
 * so they agree on where a character begins. The grapheme functions share one break iterator per
 * thread, pointed at the new text on each call. If ICU gives no iterator, they fall back to code
 * points, which still keeps surrogate pairs whole.
 */
#include "platform/ui/text_utf16.h"

#include <unicode/ubrk.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace platform::ui {

namespace {

struct BreakIteratorCloser {
  void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

// Opening a break iterator loads rule data; one per thread is reused.
UBreakIterator* graphemeIterator(std::u16string_view text) {
  // An iterator holds its text and position, so threads can't share one. It refers to the caller's
  // characters without copying them: use the returned pointer only while `text` lives and before
  // the next call on this thread.
  thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> it;
  UErrorCode status = U_ZERO_ERROR;
  if (!it) {
    it.reset(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_FAILURE(status)) {
      // Left empty, so the next call on this thread tries to open it again.
      it.reset();
      return nullptr;
    }
  }
  status = U_ZERO_ERROR;
  ubrk_setText(it.get(), text.data(), static_cast<int32_t>(text.size()), &status);
  return U_SUCCESS(status) ? it.get() : nullptr;
}

// Fallback when ICU cannot give an iterator: code points, pairs kept whole.
std::size_t codePointStart(std::u16string_view text, std::size_t index) {
  // For a pair at units 0 and 1, index 1 gives 0; the end of the text is returned unchanged.
  if (index > 0 && index < text.size() && U16_IS_TRAIL(text[index]) && U16_IS_LEAD(text[index - 1])) {
    return index - 1;
  }
  return index;
}

}  // namespace

Result<std::u16string> utf8ToUtf16(std::string_view utf8) {
  if (utf8.empty()) return std::u16string();
  std::u16string out(utf8.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  // ASCII text fills the buffer exactly, leaving no room for a terminator. ICU reports that as a
  // warning, which U_FAILURE doesn't count.
  if (U_FAILURE(status)) return Status::invalidArgument("text is not valid UTF-8");
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// Ill-formed bytes become U+FFFD instead of failing the whole conversion.
std::u16string utf8ToUtf16Lenient(std::string_view utf8) {
  if (utf8.empty()) return {};
  // Each byte yields at most one unit, U+FFFD included.
  std::u16string out(utf8.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  // Three bytes per unit is the worst case: a surrogate pair takes four bytes for two units, and a
  // lone surrogate becomes the three-byte U+FFFD.
  std::string out(utf16.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(),
                     static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::size_t utf16Length(std::string_view utf8) { return utf8ToUtf16Lenient(utf8).size(); }

// Gives the size of utf16ToUtf8's result without building it. A lone surrogate reaches the last
// branch and counts 3, as U+FFFD does. "aé😀" gives 1 + 2 + 4 = 7.
std::size_t utf8Length(std::u16string_view utf16) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char16_t c = utf16[i];
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (U16_IS_LEAD(c) && i + 1 < utf16.size() && U16_IS_TRAIL(utf16[i + 1])) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

// Holds one byte offset per unit plus one for the end. "a😀b" gives 0, 1, 1, 5, 6: both halves of
// the pair share its first byte.
Utf16OffsetMap::Utf16OffsetMap(std::u16string_view utf16) {
  utf8_.reserve(utf16.size() * 3);
  byteAt_.resize(utf16.size() + 1);
  std::size_t i = 0;
  while (i < utf16.size()) {
    byteAt_[i] = static_cast<std::uint32_t>(utf8_.size());
    UChar32 c = utf16[i];
    std::size_t units = 1;
    if (U16_IS_LEAD(c) && i + 1 < utf16.size() && U16_IS_TRAIL(utf16[i + 1])) {
      c = U16_GET_SUPPLEMENTARY(c, utf16[i + 1]);
      units = 2;
      byteAt_[i + 1] = byteAt_[i];
    } else if (U16_IS_SURROGATE(c)) {
      // The append below checks nothing, so a lone surrogate must be replaced first to keep utf8_
      // well-formed.
      c = 0xFFFD;
    }
    char buf[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, c);
    utf8_.append(buf, static_cast<std::size_t>(n));
    i += units;
  }
  byteAt_[utf16.size()] = static_cast<std::uint32_t>(utf8_.size());
}

std::size_t Utf16OffsetMap::utf8Offset(std::size_t utf16Index) const {
  if (utf16Index >= byteAt_.size()) return utf8_.size();
  return byteAt_[utf16Index];
}

std::size_t Utf16OffsetMap::utf16Index(std::size_t utf8Offset) const {
  if (utf8Offset >= utf8_.size()) return byteAt_.size() - 1;
  // The first index whose byte offset is past utf8Offset, then step back to
  // the start of the unit sequence that holds it.
  auto it = std::upper_bound(byteAt_.begin(), byteAt_.end(), static_cast<std::uint32_t>(utf8Offset));
  // The first entry is 0 and never past the offset, so subtracting 1 can't wrap. In "a😀b", byte 3
  // finds index 3, steps to 2, then back to 1, the pair's start.
  std::size_t index = static_cast<std::size_t>(it - byteAt_.begin()) - 1;
  while (index > 0 && byteAt_[index - 1] == byteAt_[index]) --index;
  return index;
}

// The ranges are in order and cover the text without gaps: "e", U+0301, "x" gives {0, 2} and {2,
// 1}.
std::vector<TextRange> graphemeRanges(std::u16string_view text) {
  std::vector<TextRange> out;
  if (text.empty()) return out;
  UBreakIterator* it = graphemeIterator(text);
  if (!it) {
    for (std::size_t i = 0; i < text.size();) {
      std::size_t n = (U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) ? 2 : 1;
      out.push_back({i, n});
      i += n;
    }
    return out;
  }
  int32_t start = ubrk_first(it);
  for (int32_t end = ubrk_next(it); end != UBRK_DONE; start = end, end = ubrk_next(it)) {
    out.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
  }
  return out;
}

std::size_t graphemeCount(std::u16string_view text) { return graphemeRanges(text).size(); }

std::size_t graphemeStartAtOrBefore(std::u16string_view text, std::size_t index) {
  if (index >= text.size()) return text.size();
  if (index == 0) return 0;
  UBreakIterator* it = graphemeIterator(text);
  if (!it) return codePointStart(text, index);
  if (ubrk_isBoundary(it, static_cast<int32_t>(index))) return index;
  // ICU snaps an index inside a surrogate pair to the pair's start before
  // searching, so step to the next boundary and back instead of preceding().
  if (ubrk_following(it, static_cast<int32_t>(index)) == UBRK_DONE) return codePointStart(text, index);
  // The index is not a boundary here, so the boundary before the following one starts its
  // grapheme.
  int32_t start = ubrk_previous(it);
  return start == UBRK_DONE ? 0 : static_cast<std::size_t>(start);
}

// May return fewer than n units: a cut inside a grapheme drops that grapheme entirely.
std::u16string prefixCut(std::u16string_view text, std::size_t n) {
  return std::u16string(text.substr(0, graphemeStartAtOrBefore(text, n)));
}

Result<std::u16string> substring(std::u16string_view text, TextRange range) {
  // Testing the location first keeps the subtraction from wrapping, and not adding the two avoids
  // overflow for huge lengths.
  if (range.location > text.size() || range.length > text.size() - range.location) {
    return Status::invalidArgument("range {" + std::to_string(range.location) + ", " + std::to_string(range.length) +
                                   "} is outside a text of length " + std::to_string(text.size()));
  }
  return std::u16string(text.substr(range.location, range.length));
}

Result<char16_t> characterAt(std::u16string_view text, std::size_t index) {
  if (index >= text.size()) {
    return Status::invalidArgument("index " + std::to_string(index) + " is outside a text of length " +
                                   std::to_string(text.size()));
  }
  return text[index];
}

TextRange backspaceRange(std::u16string_view text, std::size_t cursor) {
  cursor = std::min(cursor, text.size());
  if (cursor == 0) return {0, 0};
  // Unit cursor - 1 belongs to the grapheme being deleted. In "a😀", cursors 2 and 3 both give {1,
  // 2}.
  std::size_t start = graphemeStartAtOrBefore(text, cursor - 1);
  // A cursor inside a grapheme deletes that whole grapheme.
  std::size_t end = cursor;
  if (graphemeStartAtOrBefore(text, cursor) != cursor) {
    for (const TextRange& g : graphemeRanges(text)) {
      if (g.contains(cursor)) {
        end = g.end();
        break;
      }
    }
  }
  return {start, end - start};
}

// Returns where the cursor belongs after the erase; at 0 the text stays unchanged.
std::size_t deleteBackward(std::u16string& text, std::size_t cursor) {
  TextRange r = backspaceRange(text, cursor);
  text.erase(r.location, r.length);
  return r.location;
}

}  // namespace platform::ui
