// Fonts: a family (or the system family), a size in points, bold and italic.
// A Font is a plain value; faces are resolved only when text is measured or
// drawn, through the pinned font configuration (fonts/fonts.conf), so every
// machine measures the same widths.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/status.h"

namespace platform::ui {

// The face behind the system font, for Latin and CJK alike, so one face gives
// all metrics. Symbols it lacks fall back per glyph to DejaVu Sans.
inline constexpr const char* kSystemFontFamily = "Noto Sans CJK SC";
inline constexpr const char* kSymbolFallbackFamily = "DejaVu Sans";

enum class FontWeight { Regular, Bold };

// In points at 72 dpi, unrounded. descender is negative (below the baseline).
struct FontMetrics {
  double ascender = 0;
  double descender = 0;
  double lineHeight = 0;  // ascender − descender + leading
  double leading = 0;
  double capHeight = 0;
  double xHeight = 0;
  friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

class Font {
 public:
  // System font, 17 points (the phone's default label font).
  Font() = default;

  static Font systemFont(double size);
  static Font boldSystemFont(double size);
  static Font italicSystemFont(double size);
  // Maps phone font names ("Helvetica", "Helvetica-Bold", "PingFangSC-Medium",
  // "Arial-BoldMT" …) through a table to the pinned families; a name ending in
  // "-Bold"/"Bold" is bold. An unknown name gives the system font at `size`.
  static Font fontWithName(std::string_view name, double size);

  Font withSize(double size) const;
  Font withWeight(FontWeight weight) const;
  Font withItalic(bool italic) const;

  // "system" for the system family, else the fontconfig family name.
  const std::string& familyName() const { return family_; }
  // The family fontconfig is asked for (kSystemFontFamily for "system").
  std::string resolvedFamily() const;
  double pointSize() const { return size_; }
  FontWeight weight() const { return weight_; }
  bool isBold() const { return weight_ == FontWeight::Bold; }
  bool isItalic() const { return italic_; }

  // Metrics as the installed text measurer reports them (text_measurer.h):
  // the real face with Pango, table values with the fake measurer.
  FontMetrics metrics() const;
  double ascender() const { return metrics().ascender; }
  double descender() const { return metrics().descender; }
  double lineHeight() const { return metrics().lineHeight; }
  double leading() const { return metrics().leading; }
  double capHeight() const { return metrics().capHeight; }
  double xHeight() const { return metrics().xHeight; }

  // "Noto Sans CJK SC Bold 17", for logs.
  std::string description() const;
  std::size_t hash() const;

  friend bool operator==(const Font&, const Font&) = default;

 private:
  Font(std::string family, double size, FontWeight weight, bool italic)
      : family_(std::move(family)), size_(size), weight_(weight), italic_(italic) {}

  std::string family_ = "system";
  double size_ = 17;
  FontWeight weight_ = FontWeight::Regular;
  bool italic_ = false;
};

// Path of the pinned fontconfig file: $UVARLO_FONTS_CONF when set, else the
// copy in the source tree (platform/ui/fonts/fonts.conf).
std::string pinnedFontConfigPath();
// Loads the pinned configuration now rather than on the first text call, so a
// broken installation shows at start-up. NotFound or Corrupt when the file is
// missing or rejected; text then falls back to the system's fonts (and
// measurements may differ between machines).
Status loadPinnedFonts();

}  // namespace platform::ui

template <>
struct std::hash<platform::ui::Font> {
  std::size_t operator()(const platform::ui::Font& f) const { return f.hash(); }
};
