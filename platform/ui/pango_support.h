// Internal to platform_ui (never included by a public header): the Pango and
// fontconfig plumbing that the Pango measurer and the drawing context share,
// so text is laid out by one function whether it is measured or drawn.
#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <mutex>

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
// The outcome of loading the pinned configuration.
Status pinnedFontsStatus();

// A new context on fontMap(): 72 dpi, no hinting, unrounded glyph positions.
GObjectPtr<PangoContext> newContext();
// The shared context the measurer uses (call under lock()).
PangoContext* measuringContext();

FontDescriptionPtr describe(const Font& font);

struct PreparedLayout {
  GObjectPtr<PangoLayout> layout;
  std::unique_ptr<Utf16OffsetMap> offsets;
  TextLayout result;
};

// The text as every measurer sees it: one final "\n" or "\r\n" removed.
AttributedString withoutFinalLineBreak(const AttributedString& text);

// Lays `text` out on `context` following the rules of text_measurer.h. The
// text must be non-empty and carry no final line break. Call under lock().
PreparedLayout prepareLayout(PangoContext* context, const AttributedString& text, const Font& font,
                             const TextLayoutOptions& options);

}  // namespace platform::ui::pango_support
