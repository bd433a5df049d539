// Internal to platform_ui (never included by a public header): the Pango and
// fontconfig plumbing that the Pango measurer and the drawing context share,
// so text is laid out by one function whether it is measured or drawn.
#pragma once

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/status.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/text_utf16.h"

namespace platform::ui::pango_support {

struct GObjectUnref {
  void operator()(void* p) const { g_object_unref(p); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct FontDescriptionFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

// Pango objects are not thread-safe; every use of the font map, a context or
// a layout holds this lock.
std::unique_lock<std::recursive_mutex> lock();

// The font map over the pinned configuration (or the system's, with a log
// line, when the pinned file cannot be loaded). Lives for the process.
PangoFontMap* fontMap();
// Moves when a font map is made (fonts loaded): sizes measured before it
// are stale. Lock-free.
std::uint64_t fontsGeneration();
// The outcome of loading the pinned configuration.
Status pinnedFontsStatus();

// A new context on fontMap(): 72 dpi, no hinting, unrounded glyph positions.
GObjectPtr<PangoContext> newContext();
// The shared context the measurer uses (call under lock()).
PangoContext* measuringContext();

FontDescriptionPtr describe(const Font& font);

// A line's ascent and descent (both down from/up to its baseline, positive)
// as `font` sets them: the face asked for, whichever faces draw the glyphs.
// Lines are stacked and drawn by these, and the font's metrics report them.
// Cached per font. Call under lock().
struct LineExtents {
  double ascent = 0;
  double descent = 0;
};
LineExtents lineExtents(const Font& font);

// A kept line as Pango holds it, and where drawing puts its origin (left
// end of the baseline) in layout coordinates.
struct DrawnLine {
  PangoLayoutLine* line = nullptr;  // owned by the layout
  Point origin;
};

struct PreparedLayout {
  GObjectPtr<PangoLayout> layout;
  std::unique_ptr<Utf16OffsetMap> offsets;
  TextLayout result;
  std::vector<DrawnLine> drawn;  // one per line of result.lines
};

// ---- Rules both measurers and drawing share ---------------------------------

// The text as every measurer sees it: one final "\n" or "\r\n" removed.
AttributedString withoutFinalLineBreak(const AttributedString& text);
// The options with the text's paragraph style applied (its alignment and
// line break mode win).
TextLayoutOptions withParagraphStyle(const AttributedString& text, TextLayoutOptions options);
// The text's paragraph style (the one at its first character), or null.
const ParagraphStyle* paragraphStyleOf(const AttributedString& text);
// Places lines top to bottom. Each line comes with its natural ascent and
// descent; the style clamps its height to the minimum and maximum line
// heights (the baseline keeps its distance to the bottom) and adds line
// spacing between lines and paragraph spacing after lines that end a
// paragraph. Sets top, baseline, height, ascent and descent.
void stackLines(std::vector<TextLine>& lines, const std::vector<bool>& endsParagraph, const ParagraphStyle* style);
// The picture boxes of the placeholder runs of `lines`.
std::vector<PictureBox> pictureBoxes(const std::vector<TextLine>& lines);
// The indents of the first and the other lines of a paragraph; the smaller
// one is the base every line is moved by.
struct Indents {
  double first = 0;
  double other = 0;
  double base() const { return std::min(first, other); }
};
Indents indentsOf(const ParagraphStyle* style);

// Lays `text` out on `context` following the rules of text_measurer.h. The
// text must be non-empty and carry no final line break. Without `withRuns`
// the lines come without runs (and so without pictures): measuring needs
// the size only. Call under lock().
PreparedLayout prepareLayout(PangoContext* context, const AttributedString& text, const Font& font,
                             const TextLayoutOptions& options, bool withRuns = true);

}  // namespace platform::ui::pango_support
