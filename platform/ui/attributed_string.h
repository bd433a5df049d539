// Text with attributes over UTF-16 ranges: the model the measurer and the
// drawing context read (font, colour, underline, link, inline pictures,
// baseline offset, kern, paragraph style) plus keys of the caller's own.
// New attributes are added as fields of TextAttributes; runs stay merged.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_layout_options.h"
#include "platform/ui/text_utf16.h"

namespace platform::ui {

// The character that stands for an inline picture in the text.
inline constexpr char16_t kObjectReplacementCharacter = u'\uFFFC';

// The box an inline picture reserves on its line: `width` wide, reaching
// `ascent` above and `descent` below the baseline. The payload names the
// picture for whoever draws it (a face file name, an image id).
struct InlinePicture {
  double ascent = 0;
  double descent = 0;
  double width = 0;
  std::string payload;
  friend bool operator==(const InlinePicture&, const InlinePicture&) = default;
};

// How the lines of a text are placed. A layout takes the style at its first
// character for the whole text (one style per text, as every caller sets
// it); its alignment and line break mode replace the layout options'.
struct ParagraphStyle {
  TextAlignment alignment = TextAlignment::Natural;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
  double lineSpacing = 0;        // added between lines
  double minimumLineHeight = 0;  // 0: none; taller lines grow above the text
  double maximumLineHeight = 0;  // 0: none
  double paragraphSpacing = 0;   // added after each hard line break
  double firstLineHeadIndent = 0;
  double headIndent = 0;         // every line but the first of a paragraph
  friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

struct TextAttributes {
  std::optional<Font> font;              // unset: the font the caller passes
  std::optional<Color> foregroundColor;  // unset: the caller's colour
  bool underline = false;
  std::string link;                      // empty: not a link
  std::optional<InlinePicture> picture;  // set only on a placeholder character
  double baselineOffset = 0;             // points, positive raises the text
  double kern = 0;                       // points added after each character
  std::optional<ParagraphStyle> paragraphStyle;
  // Kept for callers; drawing fills glyphs only (negative width: fill and
  // stroke, in % of the font size).
  std::optional<Color> strokeColor;
  double strokeWidth = 0;
  // Keys of the caller's own ("NSEmoitAttributeName" = "file|w|h", an
  // image id); layout and drawing ignore them.
  std::map<std::string, std::string, std::less<>> custom;
  friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

// One attribute of TextAttributes, for removing it from a range.
enum class AttributeKey {
  Font,
  ForegroundColor,
  Underline,
  Link,
  Picture,
  BaselineOffset,
  Kern,
  ParagraphStyle,
  StrokeColor,
  StrokeWidth,
};

struct AttributedRun {
  TextRange range;
  TextAttributes attributes;
  friend bool operator==(const AttributedRun&, const AttributedRun&) = default;
};

class AttributedString {
 public:
  AttributedString() = default;
  // Invalid UTF-8 is kept as U+FFFD (text to show must not vanish).
  explicit AttributedString(std::string_view utf8, const TextAttributes& attributes = {});
  explicit AttributedString(std::u16string text, const TextAttributes& attributes = {});

  void append(std::string_view utf8, const TextAttributes& attributes = {});
  void append(std::u16string_view text, const TextAttributes& attributes = {});
  void append(const AttributedString& other);
  // Appends one U+FFFC carrying the picture (plus `attributes`).
  void appendPicture(const InlinePicture& picture, TextAttributes attributes = {});

  // Range edits answer InvalidArgument for a range past the end and change
  // nothing then. Neighbouring runs that end up equal are merged.
  //
  // Replaces the attributes of `range`.
  Status setAttributes(TextRange range, const TextAttributes& attributes);
  // Applies `edit` to the attributes of every run in `range`, so the fields
  // it sets change and the others stay (adding one attribute).
  Status addAttributes(TextRange range, const std::function<void(TextAttributes&)>& edit);
  // Puts the attribute back to its default over `range`.
  Status removeAttribute(TextRange range, AttributeKey key);
  Status addCustomAttribute(TextRange range, const std::string& key, const std::string& value);
  Status removeCustomAttribute(TextRange range, std::string_view key);

  // Replaces the characters of `range` by `text`. The new text takes the
  // attributes of the first replaced character; an insertion takes those of
  // the character before it (at index 0, of the one after it). A picture is
  // never inherited.
  Status replaceCharacters(TextRange range, std::u16string_view text);
  // The same with attributed text, which keeps its own attributes.
  Status replaceCharacters(TextRange range, const AttributedString& replacement);

  // The part in `range` with its attributes; the range is clipped to the text.
  AttributedString attributedSubstring(TextRange range) const;

  const std::u16string& string() const { return text_; }
  std::string utf8() const { return utf16ToUtf8(text_); }
  std::size_t length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

  // Runs in order, covering the whole text; neighbours with equal attributes
  // are merged. Empty for empty text.
  const std::vector<AttributedRun>& runs() const { return runs_; }
  // Attributes at `index` and the run's range; defaults past the end.
  const TextAttributes& attributesAt(std::size_t index, TextRange* effectiveRange = nullptr) const;
  bool hasPictures() const;

 private:
  void appendRun(std::size_t length, const TextAttributes& attributes);
  Status checkRange(TextRange range) const;

  std::u16string text_;
  std::vector<AttributedRun> runs_;
};

}  // namespace platform::ui
