// Text with attributes over UTF-16 ranges: the minimal model the measurer and
// the drawing context read (font, colour, underline, link, inline pictures).
// New attributes are added as fields of TextAttributes; runs stay merged.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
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

struct TextAttributes {
  std::optional<Font> font;              // unset: the font the caller passes
  std::optional<Color> foregroundColor;  // unset: the caller's colour
  bool underline = false;
  std::string link;                      // empty: not a link
  std::optional<InlinePicture> picture;  // set only on a placeholder character
  friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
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
  // Appends one U+FFFC carrying the picture (plus `attributes`).
  void appendPicture(const InlinePicture& picture, TextAttributes attributes = {});
  // Replaces the attributes of `range`. InvalidArgument past the end.
  Status setAttributes(TextRange range, const TextAttributes& attributes);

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

  std::u16string text_;
  std::vector<AttributedRun> runs_;
};

}  // namespace platform::ui
