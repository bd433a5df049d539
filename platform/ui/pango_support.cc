#include "platform/ui/pango_support.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/log.h"
#include "platform/lsan_suppressions.h"

namespace platform::ui {

std::string pinnedFontConfigPath() {
  if (const char* env = std::getenv("UVARLO_FONTS_CONF"); env && *env) return env;
  return UVARLO_UI_FONTS_CONF;
}

Status loadPinnedFonts() {
  auto guard = pango_support::lock();
  pango_support::fontMap();
  return pango_support::pinnedFontsStatus();
}

namespace pango_support {

namespace {

struct FontState {
  PangoFontMap* map = nullptr;  // never freed: fonts are needed until exit
  Status status;
};

Status loadConfig(const std::string& path, FcConfig** out) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return Status::notFound("font configuration missing: " + path);
  FcConfig* config = FcConfigCreate();
  if (!config) return Status::error(Status::Code::Internal, "fontconfig unavailable");
  if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue)) {
    FcConfigDestroy(config);
    return Status::corrupt("font configuration rejected: " + path);
  }
  FcConfigBuildFonts(config);
  FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
  if (!fonts || fonts->nfont == 0) {
    FcConfigDestroy(config);
    return Status::notFound("font configuration lists no installed fonts: " + path);
  }
  *out = config;
  return Status::ok();
}

FontState& state() {
  static FontState* s = [] {
    auto* st = new FontState;
    FcConfig* config = nullptr;
    st->status = loadConfig(pinnedFontConfigPath(), &config);
    if (st->status.isOk()) {
      st->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
      if (st->map && PANGO_IS_FC_FONT_MAP(st->map)) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(st->map), config);
      }
      FcConfigDestroy(config);  // the font map holds its own reference
    }
    if (!st->map) {
      debugLog("text: pinned fonts unavailable (" + st->status.toString() + "); using the system's fonts");
      st->map = pango_cairo_font_map_new();
    }
    return st;
  }();
  return *s;
}

int units(double points) { return pango_units_from_double(points); }
double points(int units) { return static_cast<double>(units) / PANGO_SCALE; }

guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

void insert(PangoAttrList* list, PangoAttribute* attr, std::size_t start, std::size_t end) {
  attr->start_index = static_cast<guint>(start);
  attr->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attr);
}

void applyAttributes(PangoLayout* layout, const AttributedString& text, const Font& font,
                     const Utf16OffsetMap& offsets) {
  PangoAttrList* list = pango_attr_list_new();
  for (const AttributedRun& run : text.runs()) {
    const TextAttributes& a = run.attributes;
    std::size_t start = offsets.utf8Offset(run.range.location);
    std::size_t end = offsets.utf8Offset(run.range.end());
    if (a.font && !(*a.font == font)) insert(list, pango_attr_font_desc_new(describe(*a.font).get()), start, end);
    if (a.foregroundColor) {
      const Color& c = *a.foregroundColor;
      insert(list, pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue)), start, end);
      // Pango reads alpha 0 as "unset"; the faintest alpha stands for clear.
      insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.alpha))), start, end);
    }
    if (a.underline) insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    if (a.picture) {
      const InlinePicture& p = *a.picture;
      PangoRectangle box{0, -units(p.ascent), units(p.width), units(p.ascent + p.descent)};
      insert(list, pango_attr_shape_new(&box, &box), start, end);
    }
  }
  pango_layout_set_attributes(layout, list);
  pango_attr_list_unref(list);
}

// Line widths leave out the spaces where a line wraps (Pango lets them hang),
// as the phone does and as the fake measurer does.
std::vector<TextLine> readLines(PangoLayout* layout, const Utf16OffsetMap& offsets) {
  std::vector<TextLine> lines;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    TextLine out;
    std::size_t start = offsets.utf16Index(static_cast<std::size_t>(line->start_index));
    std::size_t end = offsets.utf16Index(static_cast<std::size_t>(line->start_index + line->length));
    out.range = {start, end - start};
    out.x = points(logical.x);
    out.top = points(logical.y);
    out.width = points(logical.width);
    out.height = points(logical.height);
    out.baseline = points(pango_layout_iter_get_baseline(iter));
    lines.push_back(out);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return lines;
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
  switch (mode) {
    case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
    case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    default: return PANGO_ELLIPSIZE_NONE;
  }
}

}  // namespace

std::unique_lock<std::recursive_mutex> lock() {
  static std::recursive_mutex mutex;
  return std::unique_lock<std::recursive_mutex>(mutex);
}

PangoFontMap* fontMap() { return state().map; }
Status pinnedFontsStatus() { return state().status; }

GObjectPtr<PangoContext> newContext() {
  GObjectPtr<PangoContext> context(pango_font_map_create_context(fontMap()));
  pango_cairo_context_set_resolution(context.get(), 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context.get(), options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context.get(), FALSE);
  pango_context_set_language(context.get(), pango_language_from_string("zh-cn"));
  return context;
}

PangoContext* measuringContext() {
  static PangoContext* context = newContext().release();
  return context;
}

FontDescriptionPtr describe(const Font& font) {
  FontDescriptionPtr d(pango_font_description_new());
  pango_font_description_set_family(d.get(), font.resolvedFamily().c_str());
  pango_font_description_set_weight(d.get(), font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d.get(), font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  double size = std::isfinite(font.pointSize()) ? std::clamp(font.pointSize(), 0.0, 10000.0) : 0.0;
  pango_font_description_set_absolute_size(d.get(), size * PANGO_SCALE);
  return d;
}

AttributedString withoutFinalLineBreak(const AttributedString& text) {
  const std::u16string& s = text.string();
  std::size_t cut = 0;
  if (s.size() >= 2 && s[s.size() - 2] == u'\r' && s.back() == u'\n') {
    cut = 2;
  } else if (!s.empty() && s.back() == u'\n') {
    cut = 1;
  }
  if (cut == 0) return text;
  return text.attributedSubstring({0, s.size() - cut});
}

PreparedLayout prepareLayout(PangoContext* context, const AttributedString& text, const Font& font,
                             const TextLayoutOptions& options) {
  PreparedLayout out;
  out.offsets = std::make_unique<Utf16OffsetMap>(text.string());
  out.layout.reset(pango_layout_new(context));
  PangoLayout* layout = out.layout.get();
  const std::string& utf8 = out.offsets->utf8();
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_font_description(layout, describe(font).get());
  applyAttributes(layout, text, font, *out.offsets);

  bool bounded = std::isfinite(options.maxWidth);
  if (bounded) {
    pango_layout_set_width(layout, std::max(0, units(options.maxWidth)));
    pango_layout_set_wrap(layout,
                          options.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    switch (options.alignment) {
      case TextAlignment::Left:
      case TextAlignment::Natural: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
      case TextAlignment::Justified:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        pango_layout_set_justify(layout, TRUE);
        break;
      case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
      case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    }
  }

  std::vector<TextLine> lines = readLines(layout, *out.offsets);
  std::size_t limit = options.numberOfLines > 0 ? static_cast<std::size_t>(options.numberOfLines) : lines.size();
  double maxHeight = std::isnan(options.maxHeight) ? kUnbounded : options.maxHeight;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < lines.size() && i < limit; ++i) {
    if (i > 0 && lines[i].top + lines[i].height > maxHeight) break;
    keep = i + 1;
  }
  if (keep < lines.size()) {
    out.result.truncated = true;
    PangoEllipsizeMode mode = ellipsizeFor(options.lineBreakMode);
    if (mode != PANGO_ELLIPSIZE_NONE) {
      if (!bounded) pango_layout_set_width(layout, units(std::max_element(lines.begin(), lines.begin() + keep,
                                                                          [](auto& a, auto& b) {
                                                                            return a.width < b.width;
                                                                          })->width));
      pango_layout_set_ellipsize(layout, mode);
      // Half a line of slack keeps Pango's own height arithmetic from
      // dropping the last kept line instead of ellipsising it.
      pango_layout_set_height(layout, units(lines[keep - 1].top + 1.5 * lines[keep - 1].height));
      lines = readLines(layout, *out.offsets);
      keep = std::min(keep, lines.size());
    }
  }
  lines.resize(keep);

  double width = 0;
  for (const TextLine& line : lines) width = std::max(width, line.width);
  out.result.size = {bounded ? std::min(width, std::max(0.0, options.maxWidth)) : width,
                     lines.empty() ? 0 : lines.back().top + lines.back().height};

  for (const AttributedRun& run : text.runs()) {
    if (!run.attributes.picture) continue;
    const InlinePicture& p = *run.attributes.picture;
    auto line = std::find_if(lines.begin(), lines.end(), [&](const TextLine& l) { return l.range.contains(run.range.location); });
    if (line == lines.end()) continue;
    PangoRectangle pos;
    pango_layout_index_to_pos(layout, static_cast<int>(out.offsets->utf8Offset(run.range.location)), &pos);
    out.result.pictures.push_back(
        {run.range.location, Rect(points(pos.x), line->baseline - p.ascent, p.width, p.ascent + p.descent), p.payload});
  }
  out.result.lines = std::move(lines);
  return out;
}

}  // namespace pango_support
}  // namespace platform::ui
