// MarkupParser: a light markup (font and img tags) to an attributed string
// whose pictures are inline placeholders. Message bodies never reach it as
// markup: the label escapes every "<" first and hands face pictures over as
// descriptors (appendImage), so only text this library writes is parsed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/geometry.h"

namespace chat {

// The attribute a picture placeholder carries: "file|width|height".
inline constexpr const char* kEmojiAttributeName = "NSEmoitAttributeName";

// One inline picture: its box and the UTF-16 index of its placeholder.
struct ImageDescriptor {
  int width = 0;
  int height = 0;
  std::string fileName;
  std::size_t location = 0;
  // The picture's file when the caller resolved it (faces); empty for
  // pictures named only by markup.
  std::string path;
  friend bool operator==(const ImageDescriptor&, const ImageDescriptor&) = default;
};

class MarkupParser {
 public:
  MarkupParser();

  // Family for following text, "Helvetica" at first (always 16 pt, never
  // bold; callers set their own font over the result).
  const std::string& font() const { return font_; }
  void setFont(std::string family) { font_ = std::move(family); }
  platform::ui::Color color() const { return color_; }
  void setColor(platform::ui::Color c) { color_ = c; }
  // Kept for the markup's sake; text is drawn without a stroke.
  platform::ui::Color strokeColor() const { return strokeColor_; }
  void setStrokeColor(platform::ui::Color c) { strokeColor_ = c; }
  double strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(double w) { strokeWidth_ = w; }
  // Pictures in text order, from img tags and appendImage.
  const std::vector<ImageDescriptor>& images() const { return images_; }

  // The whole markup, then one plain space: the result always ends with a
  // space. Starts from an empty result.
  platform::ui::AttributedString attrStringFromMarkup(std::string_view markup);

  // Piecewise building: text and tags, and pictures given directly (no
  // markup is written for them, so a file name is never read as markup).
  void appendMarkup(std::u16string_view markup);
  void appendImage(const std::string& fileName, int width, int height, std::string path = {});
  // The text so far plus the final space; the next text starts empty
  // (images() keeps the pictures until attrStringFromMarkup).
  platform::ui::AttributedString finish();

  // "&lt;" and "&lt" → "<", "&gt;" and "&gt" → ">".
  static std::u16string escapedString(std::u16string_view text);
  // The colour a markup value names ("red" → red): a fixed table of the
  // platform's named colours; nullopt for any other name.
  static std::optional<platform::ui::Color> namedColor(std::string_view name);

 private:
  void appendText(std::u16string_view text);
  void applyTag(std::u16string_view tag);

  std::string font_ = "Helvetica";
  platform::ui::Color color_ = platform::ui::Color::blackColor();
  platform::ui::Color strokeColor_ = platform::ui::Color::darkGrayColor();
  double strokeWidth_ = -1.0;
  std::vector<ImageDescriptor> images_;
  platform::ui::AttributedString result_;
};

}  // namespace chat
