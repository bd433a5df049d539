/*
 * Lays out attributed text with Pango and cairo over a font map built once per process, and turns
 * Pango's UTF-8 byte positions and fixed-point units into UTF-16 ranges and points. Most of the
 * work meets in prepareLayout, which configures a layout, reads its lines back, restacks them by
 * the requested fonts' metrics, and truncates and reads again when limits are exceeded. The font
 * map, the measuring context and the extents cache are shared state, so callers take lock() first.
 * Only the generation counter is atomic and can be read without it.
 */
#include "platform/ui/pango_support.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unordered_map>

#include "platform/log.h"
#include "platform/lsan_suppressions.h"

namespace platform::ui {

// An empty environment variable counts as unset and falls through to the built-in path. state()
// asks for the path once, when the fonts are first loaded, so changing the variable later does not
// alter the loaded map.
std::string pinnedFontConfigPath() {
  if (const char* env = std::getenv("UVARLO_FONTS_CONF"); env && *env) return env;
  return UVARLO_UI_FONTS_CONF;
}

Status loadPinnedFonts() {
  auto guard = pango_support::lock();
  // Called for its side effect: the first use of state() builds the font map, and the status read
  // next is the outcome of that same load.
  pango_support::fontMap();
  return pango_support::pinnedFontsStatus();
}

namespace pango_support {

namespace {

// Built once by state(). A failed load still leaves a usable map, so `status` is what tells the
// pinned fonts from the fallback.
struct FontState {
  PangoFontMap* map = nullptr;  // never freed: fonts are needed until exit
  Status status;
};

// Kept apart from FontState so that fontsGeneration() can read the count without triggering a font
// load.
std::atomic<std::uint64_t>& fontMapsMade() {
  static std::atomic<std::uint64_t> made{0};
  return made;
}

// Writes `*out` only on success, and the caller then owns the config. Each failure after
// FcConfigCreate destroys the config before returning.
Status loadConfig(const std::string& path, FcConfig** out) {
  struct stat st{};
  // Checked first so that an absent file reports notFound, while a file fontconfig cannot parse
  // reports corrupt.
  if (::stat(path.c_str(), &st) != 0) return Status::notFound("font configuration missing: " + path);
  FcConfig* config = FcConfigCreate();
  if (!config) return Status::error(Status::Code::Internal, "fontconfig unavailable");
  if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue)) {
    FcConfigDestroy(config);
    return Status::corrupt("font configuration rejected: " + path);
  }
  // Parsing only gathers the font directories and rules; the system font set exists once the fonts
  // are built, so the emptiness check has to come after this.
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
  // The static's initialiser runs once even when threads race to it. The object is never deleted,
  // so the map stays valid through static destruction.
  static FontState* s = [] {
    auto* st = new FontState;
    FcConfig* config = nullptr;
    st->status = loadConfig(pinnedFontConfigPath(), &config);
    if (st->status.isOk()) {
      st->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
      // Only a fontconfig-backed map can take the config, hence the type check before the cast.
      if (st->map && PANGO_IS_FC_FONT_MAP(st->map)) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(st->map), config);
      }
      FcConfigDestroy(config);  // the font map holds its own reference
    }
    if (!st->map) {
      debugLog("text: pinned fonts unavailable (" + st->status.toString() + "); using the system's fonts");
      st->map = pango_cairo_font_map_new();
    }
    // The count goes up after the map is made, whichever branch made it: it reads 0 before any
    // load and 1 after.
    fontMapsMade().fetch_add(1, std::memory_order_acq_rel);
    return st;
  }();
  return *s;
}

// Converts points to Pango's fixed-point units, 1024 to the point: 1.5 becomes 1536, and
// points(1536) gives 1.5 back.
int units(double points) { return pango_units_from_double(points); }
double points(int units) { return static_cast<double>(units) / PANGO_SCALE; }

guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

// The indices are UTF-8 byte offsets, end exclusive. The list takes ownership of `attr`, so
// callers must neither free nor reuse it.
void insert(PangoAttrList* list, PangoAttribute* attr, std::size_t start, std::size_t end) {
  attr->start_index = static_cast<guint>(start);
  attr->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attr);
}

void applyAttributes(PangoLayout* layout, const AttributedString& text, const Font& font,
                     const Utf16OffsetMap& offsets) {
  // The layout takes its own reference to the list below, which is why this function drops its own
  // at the end.
  PangoAttrList* list = pango_attr_list_new();
  for (const AttributedRun& run : text.runs()) {
    const TextAttributes& a = run.attributes;
    std::size_t start = offsets.utf8Offset(run.range.location);
    std::size_t end = offsets.utf8Offset(run.range.end());
    // The layout's default description already covers runs in the base font, so only a differing
    // font needs an attribute.
    if (a.font && !(*a.font == font)) insert(list, pango_attr_font_desc_new(describe(*a.font).get()), start, end);
    if (a.foregroundColor) {
      const Color& c = *a.foregroundColor;
      insert(list, pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue)), start, end);
      // Pango reads alpha 0 as "unset"; the faintest alpha stands for clear.
      insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.alpha))), start, end);
    }
    if (a.underline) insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    if (a.baselineOffset != 0 && std::isfinite(a.baselineOffset)) {
      insert(list, pango_attr_rise_new(units(a.baselineOffset)), start, end);
    }
    if (a.kern != 0 && std::isfinite(a.kern)) insert(list, pango_attr_letter_spacing_new(units(a.kern)), start, end);
    if (a.picture) {
      const InlinePicture& p = *a.picture;
      // Pango's y grows downward from the baseline, so the box starts at minus the ascent: ascent
      // 10 and descent 2 give y = -10 and height 12. The same box serves as ink and logical
      // extents, so the placeholder takes up exactly the picture's space.
      PangoRectangle box{0, -units(p.ascent), units(p.width), units(p.ascent + p.descent)};
      insert(list, pango_attr_shape_new(&box, &box), start, end);
    }
  }
  pango_layout_set_attributes(layout, list);
  pango_attr_list_unref(list);
}

// The lines as Pango places them, with their runs. Line widths leave out
// the spaces where a line wraps (Pango lets them hang), as the phone does
// and as the fake measurer does.
struct ReadLines {
  std::vector<TextLine> lines;
  std::vector<bool> endsParagraph;
  std::vector<DrawnLine> drawn;    // origin y unset
  std::vector<double> pangoTops;   // Pango's own stacking, for its height limit
};

// Splits one glyph run at the attributed runs and gives each piece its
// carets. `codePoints[u]` is the number of code points before UTF-16 index u.
void addRuns(TextLine& line, PangoLayoutRun* run, const PangoRectangle& logical, const LineExtents& extents,
             const AttributedString& text, const Utf16OffsetMap& offsets, const std::vector<std::uint32_t>& codePoints,
             const PangoLogAttr* logAttrs, int logAttrCount) {
  const std::string& utf8 = offsets.utf8();
  const PangoItem* item = run->item;
  const std::size_t u0 = offsets.utf16Index(static_cast<std::size_t>(item->offset));
  const std::size_t u1 = offsets.utf16Index(static_cast<std::size_t>(item->offset + item->length));
  if (u1 <= u0) return;
  // One width per code point, not per glyph or UTF-16 unit, so the loop below advances `k` by one
  // and `u` by one or two.
  std::vector<int> widths(static_cast<std::size_t>(std::max(0, item->num_chars)));
  if (!widths.empty()) pango_glyph_item_get_logical_widths(run, utf8.data(), widths.data());
  // Carets for every unit of the item and its end.
  std::vector<double> carets(u1 - u0 + 1);
  const double left = points(logical.x);
  double x = left;
  double graphemeStart = left;
  std::size_t u = u0;
  for (std::size_t k = 0; k < widths.size() && u < u1; ++k) {
    const std::uint32_t cp = codePoints[u];
    // The caret moves only where Pango allows a cursor. For "e" plus a combining accent, starting
    // at 100 with widths 8 and 0, both units get caret 100 and the end caret is 108. The item's
    // first unit always starts a position, and so does a code point beyond the log attributes.
    if (static_cast<int>(cp) >= logAttrCount || logAttrs[cp].is_cursor_position || u == u0) graphemeStart = x;
    // A high surrogate followed by another unit of the item is one code point, so both halves
    // share one caret.
    std::size_t units = u + 1 < u1 && (text.string()[u] & 0xFC00) == 0xD800 ? 2 : 1;
    for (std::size_t j = 0; j < units; ++j) carets[u - u0 + j] = graphemeStart;
    x += points(widths[k]);
    u += units;
  }
  // Units left over when the widths run out still need a caret; they take the last grapheme's
  // start.
  for (; u < u1; ++u) carets[u - u0] = graphemeStart;
  // The end comes from the run's logical rectangle rather than the summed widths, so the last
  // caret matches the edge Pango reports.
  carets.back() = left + points(logical.width);
  for (const AttributedRun& attributed : text.runs()) {
    // Intersects the item with the attributed run: item 3..9 and run 0..5 give piece 3..5, which
    // takes carets 0, 1 and 2. A piece holds one more caret than it has units, and neighbouring
    // pieces repeat the caret at their shared edge.
    const std::size_t a = std::max(u0, attributed.range.location);
    const std::size_t b = std::min(u1, attributed.range.end());
    if (a >= b) continue;
    TextRun piece;
    piece.range = {a, b - a};
    piece.carets.assign(carets.begin() + static_cast<std::ptrdiff_t>(a - u0),
                        carets.begin() + static_cast<std::ptrdiff_t>(b - u0 + 1));
    piece.x = piece.carets.front();
    piece.width = piece.carets.back() - piece.carets.front();
    piece.ascent = extents.ascent;
    piece.descent = extents.descent;
    piece.attributes = attributed.attributes;
    line.runs.push_back(std::move(piece));
  }
}

// The extents a run gives its line, about the line's baseline. Glyphs count
// with the face asked for, not the fallback face Pango drew them with (an
// emoji-only run would otherwise set its line's baseline by another face's
// ascent, and pieces of one line drawn from the same top would not line up);
// a picture counts with its box.
LineExtents runExtents(PangoLayoutRun* run, const PangoRectangle& logical, double baseline,
                       const AttributedString& text, const Font& font, const Utf16OffsetMap& offsets) {
  const TextAttributes& a = text.attributesAt(offsets.utf16Index(static_cast<std::size_t>(run->item->offset)));
  // The layout rectangle is turned into distances from the baseline: baseline 30, y 20 and height
  // 12 give ascent 10 and descent 2.
  if (a.picture) return {baseline - points(logical.y), points(logical.y + logical.height) - baseline};
  LineExtents out = lineExtents(a.font ? *a.font : font);
  // Raised text reaches higher and hangs less: a rise of 3 turns ascent 12 and descent 4 into 15
  // and 1.
  const double rise = std::isfinite(a.baselineOffset) ? a.baselineOffset : 0;
  return {out.ascent + rise, out.descent - rise};
}

// Walks the layout run by run and builds one TextLine per Pango line. Tops and baselines are still
// Pango's on return; stackLines replaces them. Run extents are read even without `withRuns`,
// because line heights depend on them.
ReadLines readLines(PangoLayout* layout, const AttributedString& text, const Font& font,
                    const Utf16OffsetMap& offsets, bool withRuns) {
  ReadLines out;
  const std::u16string& s = text.string();
  std::vector<std::uint32_t> codePoints(withRuns ? s.size() + 1 : 0);
  for (std::size_t i = 0, n = 0; withRuns && i <= s.size(); ++i) {
    codePoints[i] = static_cast<std::uint32_t>(n);
    // Every unit counts except a low surrogate that completes a pair. For "a", one emoji pair and
    // "b", the table is 0, 1, 2, 2, 3; the extra last entry stands for the end of the text.
    if (i < s.size() && !((s[i] & 0xFC00) == 0xDC00 && i > 0 && (s[i - 1] & 0xFC00) == 0xD800)) ++n;
  }
  int logAttrCount = 0;
  const PangoLogAttr* logAttrs = pango_layout_get_log_attrs_readonly(layout, &logAttrCount);

  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  bool open = false;
  // Lets the first run replace Pango's line extents instead of being combined with them, since
  // those may come from a taller fallback face.
  bool sized = false;  // whether a run has set the line's extents
  TextLine current;
  auto close = [&] {
    out.pangoTops.push_back(current.top);
    out.lines.push_back(std::move(current));
    open = false;
  };
  do {
    if (!open) {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(iter, nullptr, &logical);
      PangoRectangle own;
      // These extents are relative to the line's own origin, while the iterator's are in layout
      // coordinates. The difference in x is where drawing must put the origin, alignment and
      // indent included.
      pango_layout_line_get_extents(line, nullptr, &own);
      current = {};
      std::size_t start = offsets.utf16Index(static_cast<std::size_t>(line->start_index));
      std::size_t end = offsets.utf16Index(static_cast<std::size_t>(line->start_index + line->length));
      current.range = {start, end - start};
      current.x = points(logical.x);
      current.top = points(logical.y);
      current.width = points(logical.width);
      current.height = points(logical.height);
      current.baseline = points(pango_layout_iter_get_baseline(iter));
      current.ascent = current.baseline - current.top;
      current.descent = current.height - current.ascent;
      out.drawn.push_back({line, {points(logical.x - own.x), 0}});
      open = true;
      sized = false;
    }
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    // Pango ends each line with a null run. `continue` in a do-while still evaluates the loop
    // condition, so the iterator advances to the next line.
    if (!run) {
      close();
      continue;
    }
    PangoRectangle logical;
    pango_layout_iter_get_run_extents(iter, nullptr, &logical);
    const LineExtents extents = runExtents(run, logical, current.baseline, text, font, offsets);
    // stackLines places the line by these; a line without runs keeps
    // Pango's, which come from the requested font.
    current.ascent = sized ? std::max(current.ascent, extents.ascent) : extents.ascent;
    current.descent = sized ? std::max(current.descent, extents.descent) : extents.descent;
    sized = true;
    // The extents above count in either case, but an ellipsis run gives no TextRun.
    if (!withRuns || (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)) continue;
    addRuns(current, run, logical, extents, text, offsets, codePoints, logAttrs, logAttrCount);
  } while (pango_layout_iter_next_run(iter));
  if (open) close();
  pango_layout_iter_free(iter);
  out.endsParagraph.assign(out.lines.size(), false);
  for (std::size_t i = 0; i + 1 < out.drawn.size(); ++i) {
    // A line ends a paragraph when the next one starts a paragraph; the last line stays false, so
    // no paragraph spacing follows it.
    out.endsParagraph[i] = out.drawn[i + 1].line->is_paragraph_start;
    // A line owns the line break that ends it, as in the fake measurer.
    TextRange& range = out.lines[i].range;
    // Pango's line length leaves out the break. In "ab\ncd" the first line is 0..2 and the next
    // starts at 3, so its length grows to 3 and the ranges join without a gap.
    const std::size_t next = out.lines[i + 1].range.location;
    if (next > range.end()) range.length = next - range.location;
  }
  return out;
}

// Moves a line, its runs and its drawing origin right by dx.
void shift(TextLine& line, DrawnLine& drawn, double dx) {
  if (dx == 0) return;
  line.x += dx;
  drawn.origin.x += dx;
  for (TextRun& run : line.runs) {
    run.x += dx;
    for (double& c : run.carets) c += dx;
  }
}

// The other modes give no ellipsis: prepareLayout then just drops the lines past the limit.
PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
  switch (mode) {
    case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
    case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    default: return PANGO_ELLIPSIZE_NONE;
  }
}

}  // namespace

// The lock lasts as long as the returned object, so the caller must keep it in a variable. The
// mutex is recursive, so a thread that holds it may lock again.
std::unique_lock<std::recursive_mutex> lock() {
  static std::recursive_mutex mutex;
  return std::unique_lock<std::recursive_mutex>(mutex);
}

PangoFontMap* fontMap() { return state().map; }
std::uint64_t fontsGeneration() { return fontMapsMade().load(std::memory_order_acquire); }
Status pinnedFontsStatus() { return state().status; }

// Each call makes a separate context with the same settings, so text measured on one and drawn on
// another gets the same advances. Hinted metrics or rounded positions would make widths depend on
// the pixel grid.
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
  // release() gives up ownership to the static pointer, so this context is never unreferenced.
  static PangoContext* context = newContext().release();
  return context;
}

LineExtents lineExtents(const Font& font) {
  static std::unordered_map<Font, LineExtents> cache;
  if (auto it = cache.find(font); it != cache.end()) return it->second;
  LineExtents out;
  GObjectPtr<PangoFont> face(pango_font_map_load_font(fontMap(), measuringContext(), describe(font).get()));
  // A face that cannot be loaded gives zero extents, which are not cached, so the next call tries
  // again.
  if (!face) return out;
  PangoFontMetrics* m = pango_font_get_metrics(face.get(), pango_language_from_string("zh-cn"));
  out.ascent = points(pango_font_metrics_get_ascent(m));
  out.descent = points(pango_font_metrics_get_descent(m));
  pango_font_metrics_unref(m);
  cache.emplace(font, out);
  return out;
}

FontDescriptionPtr describe(const Font& font) {
  FontDescriptionPtr d(pango_font_description_new());
  pango_font_description_set_family(d.get(), font.resolvedFamily().c_str());
  pango_font_description_set_weight(d.get(), font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d.get(), font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Non-finite sizes become 0 and the rest are held to 0..10000, which keeps the scaled value in
  // Pango's integer range. The size is absolute, so the context's resolution does not scale it: 17
  // is stored as 17 * 1024 = 17408.
  double size = std::isfinite(font.pointSize()) ? std::clamp(font.pointSize(), 0.0, 10000.0) : 0.0;
  pango_font_description_set_absolute_size(d.get(), size * PANGO_SCALE);
  return d;
}

// Takes off one break at most: "a\n\n" becomes "a\n". A final "\r\n" goes as a unit, so no stray
// "\r" is left, and a lone "\r" at the end stays.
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

// Returns a pointer to the style, not a copy, so use it only while `text` is alive and unchanged.
const ParagraphStyle* paragraphStyleOf(const AttributedString& text) {
  if (text.empty()) return nullptr;
  const auto& style = text.attributesAt(0).paragraphStyle;
  return style ? &*style : nullptr;
}

TextLayoutOptions withParagraphStyle(const AttributedString& text, TextLayoutOptions options) {
  if (const ParagraphStyle* style = paragraphStyleOf(text)) {
    options.alignment = style->alignment;
    options.lineBreakMode = style->lineBreakMode;
  }
  return options;
}

Indents indentsOf(const ParagraphStyle* style) {
  if (!style) return {};
  // Negative and non-finite indents count as 0, so base() is never negative.
  auto finite = [](double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; };
  return {finite(style->firstLineHeadIndent), finite(style->headIndent)};
}

void stackLines(std::vector<TextLine>& lines, const std::vector<bool>& endsParagraph, const ParagraphStyle* style) {
  auto finite = [](double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; };
  const double minimum = style ? finite(style->minimumLineHeight) : 0;
  const double maximum = style ? finite(style->maximumLineHeight) : 0;
  const double spacing = style ? finite(style->lineSpacing) : 0;
  const double paragraphSpacing = style ? finite(style->paragraphSpacing) : 0;
  double top = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TextLine& line = lines[i];
    // The style's limits apply in this order, so the maximum wins if it is below the minimum. Zero
    // means no limit.
    double height = line.ascent + line.descent;
    if (minimum > 0) height = std::max(height, minimum);
    if (maximum > 0) height = std::min(height, maximum);
    line.top = top;
    line.height = height;
    // The descent is kept and the ascent takes up the change. Ascent 12 and descent 4 with a
    // minimum of 20 give ascent 16; with a maximum of 14 they give 10.
    line.ascent = height - line.descent;
    line.baseline = top + line.ascent;
    top += height;
    // No spacing follows the last line, so it adds nothing to the total height. With 20-high
    // lines, line spacing 4 and paragraph spacing 10, the next top is 24 further down within a
    // paragraph and 34 after its end.
    if (i + 1 < lines.size()) top += spacing + (i < endsParagraph.size() && endsParagraph[i] ? paragraphSpacing : 0);
  }
}

// Needs the final baselines and shifted run positions, so it runs after stackLines and shift. With
// baseline 50, raise 2 and ascent 10, the box top is 38.
std::vector<PictureBox> pictureBoxes(const std::vector<TextLine>& lines) {
  std::vector<PictureBox> out;
  for (const TextLine& line : lines) {
    for (const TextRun& run : line.runs) {
      if (!run.attributes.picture) continue;
      const InlinePicture& p = *run.attributes.picture;
      const double raise = std::isfinite(run.attributes.baselineOffset) ? run.attributes.baselineOffset : 0;
      out.push_back({run.range.location, Rect(run.x, line.baseline - raise - p.ascent, p.width, p.ascent + p.descent),
                     p.payload});
    }
  }
  return out;
}

PreparedLayout prepareLayout(PangoContext* context, const AttributedString& text, const Font& font,
                             const TextLayoutOptions& requested, bool withRuns) {
  const TextLayoutOptions options = withParagraphStyle(text, requested);
  const ParagraphStyle* style = paragraphStyleOf(text);
  const Indents indents = indentsOf(style);
  PreparedLayout out;
  // Made first because the UTF-8 text, the attribute offsets and the ranges read back all go
  // through this one map.
  out.offsets = std::make_unique<Utf16OffsetMap>(text.string());
  out.layout.reset(pango_layout_new(context));
  PangoLayout* layout = out.layout.get();
  const std::string& utf8 = out.offsets->utf8();
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_font_description(layout, describe(font).get());
  applyAttributes(layout, text, font, *out.offsets);
  // Every line is moved by the smaller indent afterwards; Pango indents the
  // first lines of paragraphs (positive) or the others (negative) by the rest.
  if (indents.first != indents.other) pango_layout_set_indent(layout, units(indents.first - indents.other));

  // An infinite or NaN width means no wrapping, and the alignment is then left alone, as there is
  // no width to align in.
  bool bounded = std::isfinite(options.maxWidth);
  if (bounded) {
    // Clamped because a negative width means "no width" to Pango and would turn wrapping off.
    pango_layout_set_width(layout, std::max(0, units(options.maxWidth - indents.base())));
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

  ReadLines read = readLines(layout, text, font, *out.offsets, withRuns);
  stackLines(read.lines, read.endsParagraph, style);
  std::size_t limit = options.numberOfLines > 0 ? static_cast<std::size_t>(options.numberOfLines) : read.lines.size();
  double maxHeight = std::isnan(options.maxHeight) ? kUnbounded : options.maxHeight;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < read.lines.size() && i < limit; ++i) {
    // The first line is kept even if it is too tall. With 20-high lines and a maximum height of
    // 50, lines end at 20, 40 and 60, so two are kept.
    if (i > 0 && read.lines[i].top + read.lines[i].height > maxHeight) break;
    keep = i + 1;
  }
  if (keep < read.lines.size()) {
    out.result.truncated = true;
    PangoEllipsizeMode mode = ellipsizeFor(options.lineBreakMode);
    if (mode != PANGO_ELLIPSIZE_NONE) {
      // Pango ellipsises only against a set width, so unbounded text borrows the width of its
      // widest kept line.
      if (!bounded) {
        double widest = 0;
        for (std::size_t i = 0; i < keep; ++i) widest = std::max(widest, read.lines[i].width);
        pango_layout_set_width(layout, units(widest));
      }
      pango_layout_set_ellipsize(layout, mode);
      // Pango's height limit counts its own stacking. Half a line of slack
      // keeps its arithmetic from dropping the last kept line instead of
      // ellipsising it.
      const TextLine& last = read.lines[keep - 1];
      // With two kept 20-high lines the limit is 20 + 30 = 50: the second line, ending at 40,
      // fits, and a third, ending at 60, does not. `last` refers into `read`, so it must be used
      // before the next statement replaces it.
      pango_layout_set_height(layout, units(read.pangoTops[keep - 1] + 1.5 * last.height));
      // Changing the ellipsis and height makes Pango lay the text out again, so the line pointers
      // from the first read must not be used any more.
      read = readLines(layout, text, font, *out.offsets, withRuns);
      stackLines(read.lines, read.endsParagraph, style);
      keep = std::min(keep, read.lines.size());
    }
  }
  // The layout itself may still hold more lines than this, so drawing has to go by `drawn` and not
  // by the whole layout.
  read.lines.resize(keep);
  read.drawn.resize(keep);
  read.endsParagraph.resize(keep);

  double width = 0;
  for (std::size_t i = 0; i < keep; ++i) {
    shift(read.lines[i], read.drawn[i], indents.base());
    // Takes the restacked baseline; Pango's own would ignore the style's line heights and spacing.
    read.drawn[i].origin.y = read.lines[i].baseline;
    const bool first = i == 0 || read.endsParagraph[i - 1];
    // The indent counts toward the width, and each line after a paragraph end uses the first-line
    // indent again.
    width = std::max(width, read.lines[i].width + (first ? indents.first : indents.other));
  }
  out.result.size = {bounded ? std::min(width, std::max(0.0, options.maxWidth)) : width,
                     read.lines.empty() ? 0 : read.lines.back().top + read.lines.back().height};
  out.result.lines = std::move(read.lines);
  out.result.pictures = pictureBoxes(out.result.lines);
  out.drawn = std::move(read.drawn);
  return out;
}

}  // namespace pango_support
}  // namespace platform::ui
