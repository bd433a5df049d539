/*
 * Builds Font values and derives what their four fields do not hold directly: the real family
 * name, metrics, a log text and a hash. The factories and the with methods return new values. The
 * family stays the word "system" inside a Font, and resolvedFamily turns it into a real family
 * name when one is needed. Metrics come from the installed text measurer at each call, and nothing
 * is cached here.
 */
#include "platform/ui/font.h"
#include "platform/ascii.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "platform/ui/text_measurer.h"

namespace platform::ui {

namespace {

struct NamedFont {
  std::string_view name;
  std::string_view family;  // "system" or a pinned family
  FontWeight weight;
  bool italic;
};

// Phone font names the screens use, mapped onto the pinned families. The
// system family covers Latin and CJK in one face, so Helvetica, Arial and the
// Chinese UI faces all land on it.
constexpr std::array<NamedFont, 24> kNamedFonts = {{
    {"Helvetica", "system", FontWeight::Regular, false},
    {"Helvetica-Bold", "system", FontWeight::Bold, false},
    {"Helvetica-Oblique", "system", FontWeight::Regular, true},
    {"Helvetica-BoldOblique", "system", FontWeight::Bold, true},
    {"Helvetica-Light", "system", FontWeight::Regular, false},
    {"HelveticaNeue", "system", FontWeight::Regular, false},
    {"HelveticaNeue-Bold", "system", FontWeight::Bold, false},
    {"HelveticaNeue-Medium", "system", FontWeight::Bold, false},
    {"HelveticaNeue-Light", "system", FontWeight::Regular, false},
    {"HelveticaNeue-Italic", "system", FontWeight::Regular, true},
    {"Arial", "system", FontWeight::Regular, false},
    {"ArialMT", "system", FontWeight::Regular, false},
    {"Arial-BoldMT", "system", FontWeight::Bold, false},
    {"PingFangSC-Regular", "system", FontWeight::Regular, false},
    {"PingFangSC-Light", "system", FontWeight::Regular, false},
    {"PingFangSC-Medium", "system", FontWeight::Bold, false},
    {"PingFangSC-Semibold", "system", FontWeight::Bold, false},
    {"STHeitiSC-Light", "system", FontWeight::Regular, false},
    {"STHeitiSC-Medium", "system", FontWeight::Bold, false},
    {"Heiti SC", "system", FontWeight::Regular, false},
    {"Noto Sans CJK SC", "system", FontWeight::Regular, false},
    {"DejaVu Sans", "DejaVu Sans", FontWeight::Regular, false},
    {"DejaVuSans", "DejaVu Sans", FontWeight::Regular, false},
    {"DejaVuSans-Bold", "DejaVu Sans", FontWeight::Bold, false},
}};


std::string sizeNumber(double v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

Font Font::systemFont(double size) { return Font("system", size, FontWeight::Regular, false); }
Font Font::boldSystemFont(double size) { return Font("system", size, FontWeight::Bold, false); }
Font Font::italicSystemFont(double size) { return Font("system", size, FontWeight::Regular, true); }

// The table is tried first, ignoring ASCII case. An unlisted name keeps just its weight:
// "Foo-Bold" gives the bold system font, while "Foo-BoldOblique" ends otherwise and gives the
// regular upright one.
Font Font::fontWithName(std::string_view name, double size) {
  for (const NamedFont& f : kNamedFonts) {
    if (platform::equalsIgnoringAsciiCase(f.name, name)) return Font(std::string(f.family), size, f.weight, f.italic);
  }
  // The length test must come first: with fewer than four characters the subtraction would wrap
  // and substr would throw.
  bool bold = name.size() > 4 && platform::equalsIgnoringAsciiCase(name.substr(name.size() - 4), "bold");
  return Font("system", size, bold ? FontWeight::Bold : FontWeight::Regular, false);
}

Font Font::withSize(double size) const { return Font(family_, size, weight_, italic_); }
Font Font::withWeight(FontWeight weight) const { return Font(family_, size_, weight, italic_); }
Font Font::withItalic(bool italic) const { return Font(family_, size_, weight_, italic); }

std::string Font::resolvedFamily() const { return family_ == "system" ? kSystemFontFamily : family_; }

// Asks the measurer anew each time, so code needing several values does better to call this once
// than each accessor.
FontMetrics Font::metrics() const { return textMeasurer()->metrics(*this); }

std::string Font::description() const {
  std::string out = resolvedFamily();
  if (isBold()) out += " Bold";
  if (italic_) out += " Italic";
  return out + " " + sizeNumber(size_);
}

// Covers the same four fields as operator==, so equal fonts hash alike; a field added to one
// belongs in the other.
std::size_t Font::hash() const {
  std::size_t h = std::hash<std::string>()(family_);
  h ^= std::hash<double>()(size_) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  // The shift lets bold (2) and italic (1) change different bits.
  return h ^ (static_cast<std::size_t>(weight_) << 1) ^ static_cast<std::size_t>(italic_);
}

}  // namespace platform::ui
