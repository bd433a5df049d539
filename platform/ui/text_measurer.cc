/*
 * Answers text queries: font metrics, sizes, full layouts, caret positions and hit tests, with one
 * measurer built on Pango and a fake one that derives widths from the font size alone. A size
 * request goes through measure(), which looks in a bounded store of kept sizes, then through
 * layout() to the doLayout() of the installed measurer. Kept sizes, grapheme advances and the
 * installed measurer each have their own mutex, and the Pango calls run under the lock of
 * pango_support. The fake turns graphemes into cells, fills lines greedily, cuts the lines that
 * don't fit and then places runs and carets.
 */
#include "platform/ui/text_measurer.h"

#include <hb-ot.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/ui/pango_support.h"

namespace platform::ui {

namespace {

// The NUL separates the description from the grapheme appended to it in advance(). Without it, a
// description ending in "1" followed by the grapheme "2" would share a key with one ending in
// "12".
std::string fontKey(const Font& font) {
  std::string key = font.description();
  key.push_back('\0');
  return key;
}

}  // namespace

// ---------------------------------------------------------------------------
// TextLayout lookups

namespace {

// x inside the run → the grapheme start under it (carets are left to right
// and the units of a grapheme share its start's caret).
std::size_t indexInRun(const TextRun& run, double x) {
  if (run.range.length == 0 || run.carets.empty()) return run.range.location;
  auto first = run.carets.begin();
  // The search stops short of the run's closing caret, so x on the right edge gives the last
  // grapheme and not an index past the run.
  auto last = first + static_cast<std::ptrdiff_t>(run.range.length);
  auto it = std::upper_bound(first, last, x);
  // The caret before the first one beyond x belongs to the unit under x. A surrogate pair has
  // carets 0, 0, 16: x = 5 gives j = 1, and the loop below steps back to 0, the grapheme's start.
  std::size_t j = it == first ? 0 : static_cast<std::size_t>(it - first) - 1;
  while (j > 0 && run.carets[j - 1] == run.carets[j]) --j;
  return run.range.location + j;
}

}  // namespace

// With OnText a point beside the text gives nothing. Otherwise x is pulled onto the line, and a
// point above the text counts as on the first line. A point below the last line gives nothing
// under either policy.
std::optional<std::size_t> TextLayout::indexAtPoint(Point p, HitPolicy policy) const {
  if (lines.empty() || !std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  if (policy == HitPolicy::OnText && p.y < lines.front().top) return std::nullopt;
  const TextLine* line = nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line reaches down to the top of the next, so the spacing between lines belongs to the line
    // above. With tops 0 and 20 and a height of 16, y = 18 still hits the first line.
    double bottom = i + 1 < lines.size() ? lines[i + 1].top : lines[i].top + lines[i].height;
    if (p.y < bottom) {
      line = &lines[i];
      break;
    }
  }
  if (!line) return std::nullopt;
  const double textEnd = line->x + line->width;
  double x = p.x;
  if (x < line->x || x >= textEnd) {
    if (policy == HitPolicy::OnText) return std::nullopt;
    // textEnd itself counts as outside, so the clamp stops at the number just below it. The max
    // keeps the bounds in order for a line of zero width, as std::clamp requires.
    x = std::clamp(x, line->x, std::max(line->x, std::nextafter(textEnd, line->x)));
  }
  if (line->runs.empty()) return policy == HitPolicy::OnText ? std::nullopt : std::optional(line->range.location);
  // The run under x, else (in a gap) the nearest one.
  const TextRun* best = nullptr;
  double bestDistance = kUnbounded;
  for (const TextRun& run : line->runs) {
    double distance = x < run.x ? run.x - x : x >= run.x + run.width ? x - (run.x + run.width) : 0;
    // A run with width replaces an empty run at the same x, because only the former has a grapheme
    // under the point.
    if (distance < bestDistance || (distance == 0 && bestDistance == 0 && run.width > 0)) {
      best = &run;
      bestDistance = distance;
    }
    if (distance == 0 && run.width > 0) break;
  }
  if (bestDistance > 0 && policy == HitPolicy::OnText) return std::nullopt;
  // In a gap, such as the room of an ellipsis, x lies outside the nearest run and is brought to
  // its closer edge first.
  return indexInRun(*best, std::clamp(x, best->x, best->x + best->width));
}

// The result is relative to the line's x, not to the layout. An unknown line gives 0, and an index
// beyond the runs gives the line's width.
double TextLayout::offsetForIndex(std::size_t lineIndex, std::size_t index) const {
  if (lineIndex >= lines.size()) return 0;
  const TextLine& line = lines[lineIndex];
  // The first run may start right of the line's x, as when an ellipsis stands before it, so an
  // index at or before that run gets the run's own start.
  if (index <= line.range.location && (line.runs.empty() || index <= line.runs.front().range.location)) {
    return line.runs.empty() ? 0 : line.runs.front().x - line.x;
  }
  for (const TextRun& run : line.runs) {
    if (index >= run.range.location && index <= run.range.end() && !run.carets.empty()) {
      // An index equal to the run's end uses the closing caret. Where two runs meet, the earlier
      // one answers, since both ends of its range are accepted.
      return run.carets[std::min(index - run.range.location, run.carets.size() - 1)] - line.x;
    }
  }
  return line.width;
}

// Covers the leading lines that fit whole within the height. When not even the first fits, the
// range is empty and sits at that line's start.
TextRange TextLayout::visibleRange(double height) const {
  if (lines.empty()) return {};
  std::size_t start = lines.front().range.location;
  std::size_t end = start;
  for (const TextLine& line : lines) {
    // The small allowance absorbs rounding in summed tops, so three lines of 14.4 still fit a
    // height of 43.2.
    if (line.top + line.height > height + 1e-9) break;
    end = line.range.end();
  }
  return {start, end - start};
}

// ---------------------------------------------------------------------------
// TextMeasurer

TextLayout TextMeasurer::layout(const AttributedString& text, const Font& font, const TextLayoutOptions& options,
                                Detail detail) {
  AttributedString prepared = pango_support::withoutFinalLineBreak(text);
  // Checked after the preparation, so text that it leaves empty also yields a layout without lines
  // and never reaches doLayout().
  if (prepared.empty()) return {};
  return doLayout(prepared, font, options, detail);
}

TextLayout TextMeasurer::layout(const AttributedString& text, const Font& font, const TextLayoutOptions& options) {
  return layout(text, font, options, Detail::Full);
}

namespace {

// Shifting h into itself makes the order of the values count, so a width of 100 with a height of
// 200 hashes apart from the swapped pair in practice.
void mixHash(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

// Decides whether a kept size may be reused, so an option that affects layout has to be compared
// here. Infinity equals itself, which lets unbounded requests match.
bool sameOptions(const TextLayoutOptions& a, const TextLayoutOptions& b) {
  return a.maxWidth == b.maxWidth && a.maxHeight == b.maxHeight && a.lineBreakMode == b.lineBreakMode &&
         a.numberOfLines == b.numberOfLines && a.alignment == b.alignment;
}

}  // namespace

// Equal arguments must give equal hashes. Unequal ones may collide, since matches() compares the
// real values before a size is reused.
std::size_t TextMeasurer::sizeKeyHash(const AttributedString& text, const Font& font,
                                      const TextLayoutOptions& options) {
  std::size_t h = std::hash<std::u16string>()(text.string());
  mixHash(h, font.hash());
  mixHash(h, std::hash<double>()(options.maxWidth));
  mixHash(h, std::hash<double>()(options.maxHeight));
  // The shift keeps the two enums in separate bits: TruncateTail with Center becomes 4 * 256 + 1 =
  // 1025.
  mixHash(h, static_cast<std::size_t>(options.lineBreakMode) << 8 | static_cast<std::size_t>(options.alignment));
  mixHash(h, static_cast<std::size_t>(options.numberOfLines));
  // Attributes are compared whole on a match; their ranges are enough here.
  for (const AttributedRun& run : text.runs()) mixHash(h, run.range.location * 31 + run.range.length);
  return h;
}

bool TextMeasurer::KeptSize::matches(std::size_t h, const AttributedString& t, const Font& f,
                                     const TextLayoutOptions& o) const {
  return hash == h && font == f && sameOptions(options, o) && text == t.string() && runs == t.runs();
}

std::size_t TextMeasurer::keptSizeCount() {
  std::lock_guard<std::mutex> guard(sizesMutex_);
  return keptSizes_.size();
}

// Kept sizes form a list with the most recently used first, and keptIndex_ maps a hash to
// iterators into it. The mutex is free while the text is laid out, so other threads can look up
// sizes meanwhile and may even measure the same text.
Size TextMeasurer::measure(const AttributedString& text, const Font& font, const TextLayoutOptions& options) {
  // A kept size holds a copy of its text, and each lookup hashes the whole text, so long texts
  // bypass the store.
  if (text.length() > kKeptSizeMaxLength) {
    sizesMeasured_.fetch_add(1, std::memory_order_relaxed);
    return layout(text, font, options, Detail::SizeOnly).size;
  }
  const std::size_t hash = sizeKeyHash(text, font, options);
  // Read before measuring: a change meanwhile leaves the size under the
  // older stamps, dropped at the next lookup.
  const std::uint64_t revisionBefore = revision();
  const std::uint64_t fontsBefore = fontsGeneration();
  {
    std::lock_guard<std::mutex> guard(sizesMutex_);
    // A new revision or font generation invalidates all kept sizes at once. List and index are
    // cleared together because the index holds iterators into the list.
    if (keptRevision_ != revisionBefore || keptFonts_ != fontsBefore) {
      keptSizes_.clear();
      keptIndex_.clear();
      keptRevision_ = revisionBefore;
      keptFonts_ = fontsBefore;
    }
    auto [first, last] = keptIndex_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
      if (!it->second->matches(hash, text, font, options)) continue;
      // Moves the hit to the front. splice() relinks the node without invalidating iterators, so
      // the index entry stays valid and the size can still be read through it.
      keptSizes_.splice(keptSizes_.begin(), keptSizes_, it->second);
      return it->second->size;
    }
  }
  sizesMeasured_.fetch_add(1, std::memory_order_relaxed);
  const Size size = layout(text, font, options, Detail::SizeOnly).size;
  std::lock_guard<std::mutex> guard(sizesMutex_);
  // Another thread may have moved the stamps while this one was measuring. The size is then
  // returned but not kept, as it could belong to the older state.
  if (keptRevision_ != revisionBefore || keptFonts_ != fontsBefore) return size;
  auto [first, last] = keptIndex_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (it->second->matches(hash, text, font, options)) return size;  // another thread kept it meanwhile
  }
  keptSizes_.push_front(KeptSize{hash, text.string(), text.runs(), font, options, size});
  keptIndex_.emplace(hash, keptSizes_.begin());
  if (keptSizes_.size() > kKeptSizes) {
    const auto oldest = std::prev(keptSizes_.end());
    // Several texts can share a hash, so the entry to drop is found by its iterator. Erasing by
    // key would also unlink sizes that are still in the list.
    auto [from, to] = keptIndex_.equal_range(oldest->hash);
    for (auto it = from; it != to; ++it) {
      if (it->second == oldest) {
        keptIndex_.erase(it);
        break;
      }
    }
    // Comes last, because the index search above still needs the node's hash and iterator.
    keptSizes_.erase(oldest);
  }
  return size;
}

Size TextMeasurer::measure(std::string_view utf8, const Font& font, const TextLayoutOptions& options) {
  return measure(AttributedString(utf8), font, options);
}

TextLayout TextMeasurer::layout(std::string_view utf8, const Font& font, const TextLayoutOptions& options) {
  return layout(AttributedString(utf8), font, options);
}

// Looks up the advance, measures it with the mutex released and then stores it. If two threads
// measure the same grapheme, emplace() leaves the entry that came first.
double TextMeasurer::advance(std::string_view grapheme, const Font& font) {
  std::string key = fontKey(font).append(grapheme);
  {
    std::lock_guard<std::mutex> guard(cacheMutex_);
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
  }
  double width = measureAdvance(grapheme, font);
  std::lock_guard<std::mutex> guard(cacheMutex_);
  advances_.emplace(std::move(key), width);
  return width;
}

// ---------------------------------------------------------------------------
// Installed measurer

namespace {

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}

// A function-local static is built on first use, so the slot also works when called during static
// initialization. Callers must hold registryMutex() for as long as they use the reference.
std::shared_ptr<TextMeasurer>& installed() {
  static std::shared_ptr<TextMeasurer> current;
  return current;
}

}  // namespace

// The Pango measurer is created at the first request if none was installed. The returned pointer
// keeps the measurer alive even when another one replaces it.
std::shared_ptr<TextMeasurer> textMeasurer() {
  std::lock_guard<std::mutex> guard(registryMutex());
  auto& current = installed();
  if (!current) current = std::make_shared<PangoTextMeasurer>();
  return current;
}

// Null installs a new Pango measurer. The result is never null: if nothing was installed yet, the
// caller gets a Pango measurer that it can hand back later to restore the default.
std::shared_ptr<TextMeasurer> setTextMeasurer(std::shared_ptr<TextMeasurer> measurer) {
  std::lock_guard<std::mutex> guard(registryMutex());
  auto previous = std::move(installed());
  installed() = measurer ? std::move(measurer) : std::make_shared<PangoTextMeasurer>();
  return previous ? previous : std::make_shared<PangoTextMeasurer>();
}

// ---------------------------------------------------------------------------
// Pango

std::uint64_t PangoTextMeasurer::fontsGeneration() const { return pango_support::fontsGeneration(); }

FontMetrics PangoTextMeasurer::metrics(const Font& font) {
  using namespace pango_support;
  // Also guards the static cache below, which all instances share.
  auto guard = lock();
  static std::unordered_map<Font, FontMetrics> cache;
  if (auto it = cache.find(font); it != cache.end()) return it->second;

  FontMetrics out;
  auto description = describe(font);
  GObjectPtr<PangoFont> face(pango_font_map_load_font(fontMap(), measuringContext(), description.get()));
  // Returns the default metrics without caching them, so a later call tries to load the font
  // again.
  if (!face) return out;
  // The extents layouts stack and draw a line of this font by.
  const LineExtents extents = lineExtents(font);
  out.ascender = extents.ascent;
  // Extents count the descent downwards as positive while the metrics want it negative. An ascent
  // of 12 and a descent of 4 give a descender of -4 and a line height of 16.
  out.descender = -extents.descent;
  // Layouts stack lines by ascent + descent; the face's line gap is unused.
  out.leading = 0;
  out.lineHeight = out.ascender - out.descender;
  if (hb_font_t* hb = pango_font_get_hb_font(face.get())) {
    int xScale = 0;
    int yScale = 0;
    hb_font_get_scale(hb, &xScale, &yScale);
    hb_position_t value = 0;
    // Positions come in the font's scale, which maps one em to yScale.
    if (yScale != 0 && hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_CAP_HEIGHT, &value)) {
      // A value of 700 on a scale of 1000 gives 14 at 20 points. The cast matters, as integer
      // division would yield 0. A font that doesn't report the metric leaves the field at its
      // default.
      out.capHeight = static_cast<double>(value) / yScale * font.pointSize();
    }
    if (yScale != 0 && hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_X_HEIGHT, &value)) {
      out.xHeight = static_cast<double>(value) / yScale * font.pointSize();
    }
  }
  cache.emplace(font, out);
  return out;
}

TextLayout PangoTextMeasurer::doLayout(const AttributedString& text, const Font& font,
                                       const TextLayoutOptions& options, Detail detail) {
  auto guard = pango_support::lock();
  return pango_support::prepareLayout(pango_support::measuringContext(), text, font, options, detail == Detail::Full)
      .result;
}

double PangoTextMeasurer::measureAdvance(std::string_view grapheme, const Font& font) {
  TextLayoutOptions options;
  // Taken before the prepared layout is created, so that layout is destroyed while the lock is
  // still held.
  auto guard = pango_support::lock();
  AttributedString text(grapheme);
  if (text.empty()) return 0;
  auto prepared = pango_support::prepareLayout(pango_support::measuringContext(), text, font, options, false);
  return prepared.result.lines.empty() ? 0 : prepared.result.lines.front().width;
}

// ---------------------------------------------------------------------------
// Fake

namespace {

constexpr char16_t kEllipsis = u'\u2026';

struct LineBreakIteratorCloser {
  void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

// Break opportunities (UAX #14) of the text: allowed[i] is true when a line
// may start at UTF-16 index i.
std::vector<bool> lineBreakOpportunities(std::u16string_view text) {
  // One entry more than there are units, because the end of the text is reported as a boundary
  // too.
  std::vector<bool> allowed(text.size() + 1, false);
  // An iterator carries its text and position, so each thread has its own and reuses it between
  // calls. It only refers to the text, hence every call sets a new one before reading boundaries.
  thread_local std::unique_ptr<UBreakIterator, LineBreakIteratorCloser> it;
  UErrorCode status = U_ZERO_ERROR;
  if (!it) {
    it.reset(ubrk_open(UBRK_LINE, "zh", nullptr, 0, &status));
    if (U_FAILURE(status)) it.reset();
  }
  status = U_ZERO_ERROR;
  if (it) ubrk_setText(it.get(), text.data(), static_cast<int32_t>(text.size()), &status);
  if (!it || U_FAILURE(status)) {
    // Without rules, spaces are the only break points.
    for (std::size_t i = 1; i <= text.size(); ++i) allowed[i] = text[i - 1] == u' ';
    return allowed;
  }
  for (int32_t p = ubrk_first(it.get()); p != UBRK_DONE; p = ubrk_next(it.get())) {
    allowed[static_cast<std::size_t>(p)] = true;
  }
  return allowed;
}

// The blocks are tested first because the later tests miss some of their characters: U+3001, the
// ideographic comma, is neither full-width by property nor of one of the listed scripts.
bool isWide(UChar32 c) {
  if (c >= 0x3000 && c <= 0x30FF) return true;  // CJK punctuation, kana
  if (c >= 0x3100 && c <= 0x318F) return true;  // Bopomofo, Hangul compatibility jamo
  if (c >= 0x1100 && c <= 0x11FF) return true;  // Hangul jamo
  if (c >= 0xAC00 && c <= 0xD7AF) return true;  // Hangul syllables
  int eaw = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  if (eaw == U_EA_FULLWIDTH) return true;
  // Has to precede the script test, since half-width katakana also has the script Katakana and
  // would come out a full em wide.
  if (eaw == U_EA_HALFWIDTH) return false;  // half-width kana and Hangul
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode script = uscript_getScript(c, &status);
  return U_SUCCESS(status) && (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
                               script == USCRIPT_HANGUL || script == USCRIPT_BOPOMOFO);
}

// A carriage return followed by a line feed is a single grapheme, so the pair must be matched as a
// unit.
bool isHardBreak(std::u16string_view g) {
  return g == u"\n" || g == u"\r" || g == u"\r\n" || g == u"\u2028" || g == u"\u2029" || g == u"\u0085";
}

// One grapheme with its measurements; descent is positive downwards. The two pointers lead into
// the laid-out text, so cells must not outlive it.
struct Cell {
  TextRange range;
  double width = 0;
  double ascent = 0;
  double descent = 0;
  bool space = false;
  bool hardBreak = false;
  const InlinePicture* picture = nullptr;
  const TextAttributes* attributes = nullptr;
};

// One line as shown: cell indices, with kEllipsisCell for the "…".
constexpr long kEllipsisCell = -1;
struct FakeLine {
  std::vector<long> cells;
  bool soft = false;   // ended by wrapping, so trailing spaces hang
  bool first = true;   // first line of its paragraph
  TextRange range;
};

}  // namespace

void FakeTextMeasurer::setLineHeight(double fontSize, double lineHeight) {
  std::lock_guard<std::mutex> guard(tableMutex_);
  lineHeights_[fontSize] = lineHeight;
  // Sizes kept by measure() carry the revision, so they are dropped at the next lookup and none
  // computed with the old height is reused.
  bumpRevision();
}

// Sizes are matched exactly. Without an entry the height is 1.2 times the size, so 24 for size 20,
// of which metrics() puts 19.2 above the baseline and 4.8 below.
double FakeTextMeasurer::lineHeightFor(double size) {
  std::lock_guard<std::mutex> guard(tableMutex_);
  auto it = lineHeights_.find(size);
  return it != lineHeights_.end() ? it->second : 1.2 * size;
}

FontMetrics FakeTextMeasurer::metrics(const Font& font) {
  double size = font.pointSize();
  double lh = lineHeightFor(size);
  double ascender = 0.8 * lh;
  // Descender from the remainder, so ascender − descender is exactly lh.
  return {ascender, -(lh - ascender), lh, 0, 0.7 * size, 0.5 * size};
}

// The first code point alone decides, so combining marks add nothing. At size 20 a space is 5
// wide, a Latin letter 10 and a Han character 20.
double FakeTextMeasurer::graphemeWidth(std::u16string_view g, double size) const {
  if (g.empty()) return 0;
  UChar32 c = g[0];
  // Joins a surrogate pair before classifying it; a Han character beyond U+FFFF would otherwise be
  // judged by its lead surrogate and get half the width.
  if (U16_IS_LEAD(g[0]) && g.size() > 1 && U16_IS_TRAIL(g[1])) c = U16_GET_SUPPLEMENTARY(g[0], g[1]);
  if (c == ' ') return 0.25 * size;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 0.5 * size;
  if (isWide(c)) return size;
  return 0.5 * size;
}

double FakeTextMeasurer::measureAdvance(std::string_view grapheme, const Font& font) {
  return graphemeWidth(utf8ToUtf16Lenient(grapheme), font.pointSize());
}

// SizeOnly skips just the runs and their carets. Line breaking, truncation and stacking are
// shared, so both details give the same size.
TextLayout FakeTextMeasurer::doLayout(const AttributedString& text, const Font& font,
                                      const TextLayoutOptions& requested, Detail detail) {
  using pango_support::Indents;
  const TextLayoutOptions options = pango_support::withParagraphStyle(text, requested);
  const ParagraphStyle* style = pango_support::paragraphStyleOf(text);
  const Indents indents = pango_support::indentsOf(style);
  const std::u16string& s = text.string();
  std::vector<Cell> cells;
  for (const TextRange& g : graphemeRanges(s)) {
    const TextAttributes& a = text.attributesAt(g.location);
    const Font& f = a.font ? *a.font : font;
    FontMetrics m = metrics(f);
    Cell c;
    c.range = g;
    c.attributes = &a;
    std::u16string_view view(s.data() + g.location, g.length);
    c.ascent = m.ascender;
    c.descent = -m.descender;
    // A kern that isn't finite counts as 0, since it would spoil every position after it on the
    // line.
    const double kern = std::isfinite(a.kern) ? a.kern : 0;
    if (a.picture) {
      c.picture = &*a.picture;
      c.width = a.picture->width + kern;
      c.ascent = std::max(c.ascent, a.picture->ascent);
      c.descent = std::max(c.descent, a.picture->descent);
    } else if (isHardBreak(view)) {
      // The width stays 0 so that a break can't overflow a line, while its ascent and descent
      // still give a blank line its height.
      c.hardBreak = true;
    } else {
      c.width = graphemeWidth(view, f.pointSize()) + kern;
      c.space = view == u" " || view == u"\t";
    }
    if (a.baselineOffset != 0 && std::isfinite(a.baselineOffset)) {
      // A positive offset raises the grapheme: ascent 16 and descent 4 with an offset of 6 become
      // 22 and 0, the descent being stopped at zero.
      c.ascent = std::max(0.0, c.ascent + a.baselineOffset);
      c.descent = std::max(0.0, c.descent - a.baselineOffset);
    }
    cells.push_back(c);
  }

  const bool bounded = std::isfinite(options.maxWidth);
  const double maxWidth = bounded ? std::max(0.0, options.maxWidth) : kUnbounded;
  // The room of a line: the width less its indent.
  auto roomFor = [&](bool first) { return std::max(0.0, maxWidth - (first ? indents.first : indents.other)); };
  const bool charWrap = options.lineBreakMode == LineBreakMode::CharWrap;
  std::vector<bool> opportunities;
  // Left empty when unbounded or wrapping by character. breakAllowedBefore() may therefore be
  // asked only when the width is bounded, as the filling loop does.
  if (bounded && !charWrap) opportunities = lineBreakOpportunities(s);
  auto breakAllowedBefore = [&](std::size_t k) {
    return charWrap || opportunities[cells[k].range.location];
  };

  // Greedy filling: a line ends at a hard break, or before the cell that
  // would overflow it, moved back to the last break opportunity on the line
  // when there is one (else the word itself is split there).
  std::vector<FakeLine> lines;
  bool paragraphStart = true;
  auto pushLine = [&](std::size_t first, std::size_t last, bool soft) {
    FakeLine line;
    line.soft = soft;
    line.first = paragraphStart;
    for (std::size_t i = first; i < last; ++i) line.cells.push_back(static_cast<long>(i));
    std::size_t start = first < cells.size() ? cells[first].range.location : s.size();
    std::size_t end = last > first ? cells[last - 1].range.end() : start;
    line.range = {start, end - start};
    // Set only after line.first has taken the old value: it describes the next line, which starts
    // a paragraph if this one ended in a hard break.
    paragraphStart = last > first && cells[last - 1].hardBreak;
    lines.push_back(std::move(line));
  };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t lineStart = 0;
  std::size_t candidate = kNone;
  double x = 0;
  for (std::size_t k = 0; k < cells.size();) {
    const Cell& c = cells[k];
    if (c.hardBreak) {
      pushLine(lineStart, k + 1, false);
      lineStart = k + 1;
      candidate = kNone;
      x = 0;
      ++k;
      continue;
    }
    if (bounded && k > lineStart && breakAllowedBefore(k)) candidate = k;
    // Spaces never force a break; they hang past the edge. Requiring k > lineStart gives every
    // line at least one cell, so the loop ends even when there is no room at all.
    if (bounded && !c.space && k > lineStart && x + c.width > roomFor(paragraphStart)) {
      // At size 10 and width 20, "ab cd" reaches 17.5 after "c", and "d" would make it 22.5. The
      // last opportunity is before "c", so the lines are "ab " and "cd".
      std::size_t at = candidate != kNone && candidate > lineStart ? candidate : k;
      pushLine(lineStart, at, true);
      lineStart = at;
      candidate = kNone;
      x = 0;
      // The cells between the break and k move to the new line, so their widths are summed again
      // and the break opportunities among them collected anew.
      for (std::size_t j = at; j < k; ++j) {
        x += cells[j].width;
        if (j > at && breakAllowedBefore(j)) candidate = j;
      }
      continue;  // look at cell k again on the new line
    }
    x += c.width;
    ++k;
  }
  // Runs even when no cells remain, so text ending in a hard break gets an empty last line and
  // there is always at least one line.
  pushLine(lineStart, cells.size(), false);

  std::vector<bool> endsParagraph;
  // Worked out before any line is dropped, because it depends on the line that follows.
  for (std::size_t i = 0; i < lines.size(); ++i) endsParagraph.push_back(i + 1 < lines.size() && lines[i + 1].first);

  const FontMetrics base = metrics(font);
  auto natural = [&](const FakeLine& line) {
    TextLine tl;
    for (long i : line.cells) {
      if (i == kEllipsisCell) continue;
      tl.ascent = std::max(tl.ascent, cells[static_cast<std::size_t>(i)].ascent);
      tl.descent = std::max(tl.descent, cells[static_cast<std::size_t>(i)].descent);
    }
    // An empty line has no cells to measure and takes its height from the base font.
    if (line.cells.empty()) {
      tl.ascent = base.ascender;
      tl.descent = -base.descender;
    }
    return tl;
  };

  // Lines kept by numberOfLines and maxHeight; at least one.
  std::size_t keep = 0;
  {
    std::vector<TextLine> stacked;
    for (const FakeLine& line : lines) stacked.push_back(natural(line));
    pango_support::stackLines(stacked, endsParagraph, style);
    std::size_t limit = options.numberOfLines > 0 ? static_cast<std::size_t>(options.numberOfLines) : lines.size();
    double maxHeight = std::isnan(options.maxHeight) ? kUnbounded : options.maxHeight;
    for (std::size_t i = 0; i < stacked.size() && i < limit; ++i) {
      // The first line stays however small the height. With plain lines of 24 and a maximum of 60,
      // two are kept, as the third would end at 72.
      if (i > 0 && stacked[i].top + stacked[i].height > maxHeight) break;
      keep = i + 1;
    }
  }
  TextLayout out;
  out.truncated = keep < lines.size();
  if (out.truncated) {
    LineBreakMode mode = options.lineBreakMode;
    if (mode == LineBreakMode::TruncateTail || mode == LineBreakMode::TruncateHead ||
        mode == LineBreakMode::TruncateMiddle) {
      // The last kept line takes the rest of its paragraph, cut to fit with
      // the ellipsis.
      FakeLine& last = lines[keep - 1];
      std::size_t first = last.cells.empty() ? cells.size() : static_cast<std::size_t>(last.cells.front());
      std::size_t end = first;
      while (end < cells.size() && !cells[end].hardBreak) ++end;
      const Font& ellipsisFont = first < cells.size() && text.attributesAt(cells[first].range.location).font
                                     ? *text.attributesAt(cells[first].range.location).font
                                     : font;
      // May turn negative in a narrow box; then no cell fits and the ellipsis stands alone.
      double room = roomFor(last.first) - graphemeWidth(std::u16string_view(&kEllipsis, 1), ellipsisFont.pointSize());
      std::vector<long> head;
      std::vector<long> tail;
      double used = 0;
      std::size_t lo = first;
      std::size_t hi = end;
      // Tail truncation fills from the front, head truncation from the back, and middle truncation
      // alternates. At size 10 and width 25, "abcdef" has 20 left beside the ellipsis and takes a,
      // f, b, e, which shows "ab…ef".
      bool takeFront = mode != LineBreakMode::TruncateHead;
      while (lo < hi) {
        std::size_t next = takeFront ? lo : hi - 1;
        if (used + cells[next].width > room) break;
        used += cells[next].width;
        if (takeFront) {
          head.push_back(static_cast<long>(lo++));
        } else {
          tail.insert(tail.begin(), static_cast<long>(--hi));
        }
        if (mode == LineBreakMode::TruncateMiddle) takeFront = !takeFront;
      }
      last.cells = head;
      last.cells.push_back(kEllipsisCell);
      last.cells.insert(last.cells.end(), tail.begin(), tail.end());
      last.soft = false;
      // The range shown: from the first kept cell to the last one.
      long from = !head.empty() ? head.front() : !tail.empty() ? tail.front() : -1;
      // With text on both sides of the ellipsis, the range also spans the part left out. If only
      // the ellipsis remains, it is empty and sits at the first cell.
      long to = !tail.empty() ? tail.back() : !head.empty() ? head.back() : -1;
      std::size_t start = from >= 0 ? cells[static_cast<std::size_t>(from)].range.location
                          : first < cells.size() ? cells[first].range.location
                                                 : s.size();
      std::size_t stop = to >= 0 ? cells[static_cast<std::size_t>(to)].range.end() : start;
      last.range = {start, stop - start};
    }
  }
  lines.resize(keep);
  endsParagraph.resize(keep);

  double ellipsisWidth = graphemeWidth(std::u16string_view(&kEllipsis, 1), font.pointSize());
  double widest = 0;
  for (const FakeLine& line : lines) {
    TextLine tl = natural(line);
    tl.range = line.range;
    // Width: hard breaks take no room; spaces before a soft break hang.
    std::size_t shown = line.cells.size();
    if (line.soft) {
      while (shown > 0 && line.cells[shown - 1] != kEllipsisCell &&
             cells[static_cast<std::size_t>(line.cells[shown - 1])].space) {
        --shown;
      }
    }
    double w = 0;
    for (std::size_t i = 0; i < shown; ++i) {
      long c = line.cells[i];
      w += c == kEllipsisCell ? ellipsisWidth : cells[static_cast<std::size_t>(c)].width;
    }
    tl.width = w;
    const double indent = line.first ? indents.first : indents.other;
    tl.x = indent;
    // Aligns within the room right of the indent: width 100, indent 20 and text 40 give x = 20 +
    // (80 - 40) / 2 = 40. An unbounded line has no far edge to align to.
    if (bounded && options.alignment == TextAlignment::Center) tl.x += (roomFor(line.first) - w) / 2;
    if (bounded && options.alignment == TextAlignment::Right) tl.x += roomFor(line.first) - w;
    // Runs: neighbouring cells with the same attributes; the ellipsis and
    // hard breaks have none. Hanging spaces run on past the width.
    double px = tl.x;
    TextRun* open = nullptr;
    const TextAttributes* openAttributes = nullptr;
    for (long c : line.cells) {
      if (detail != Detail::Full) break;
      if (c == kEllipsisCell) {
        px += ellipsisWidth;
        open = nullptr;
        continue;
      }
      const Cell& cell = cells[static_cast<std::size_t>(c)];
      if (cell.hardBreak) {
        open = nullptr;
        continue;
      }
      // Attributed runs are merged, so one attributes object is one run.
      if (!open || open->range.end() != cell.range.location || openAttributes != cell.attributes || cell.picture) {
        openAttributes = cell.attributes;
        tl.runs.push_back({});
        // Taken afresh after each push_back(), which may move the runs.
        open = &tl.runs.back();
        open->range = {cell.range.location, 0};
        open->x = px;
        open->attributes = *cell.attributes;
      }
      open->range.length += cell.range.length;
      // Every UTF-16 unit of a grapheme gets its start position, which is what lets indexInRun()
      // step back to the start.
      for (std::size_t u = 0; u < cell.range.length; ++u) open->carets.push_back(px);
      open->ascent = std::max(open->ascent, cell.ascent);
      open->descent = std::max(open->descent, cell.descent);
      px += cell.width;
      open->width = px - open->x;
    }
    // Adds the right edge, so a run has one caret more than it has units and offsetForIndex() can
    // answer for its end.
    for (TextRun& run : tl.runs) run.carets.push_back(run.x + run.width);
    widest = std::max(widest, w + indent);
    out.lines.push_back(std::move(tl));
  }
  pango_support::stackLines(out.lines, endsParagraph, style);
  out.pictures = pango_support::pictureBoxes(out.lines);
  // A grapheme wider than the room still gets a line, so the width is capped at the maximum. The
  // height can be read only now that stacking has set the tops.
  out.size = {bounded ? std::min(widest, maxWidth) : widest,
              out.lines.empty() ? 0 : out.lines.back().top + out.lines.back().height};
  return out;
}

}  // namespace platform::ui
