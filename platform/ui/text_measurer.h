// Text measuring. One TextMeasurer serves the whole process, so layout logic
// and the renderer always agree: the Pango measurer (pinned fonts) by default,
// the fake measurer in logic tests, whose widths are simple multiples of the
// font size and can be worked out by hand.
//
// Rules every measurer follows:
// - Sizes are in points and never rounded (callers round up where a view's
//   size-to-fit asks for whole points).
// - Empty text measures (0, 0). One final "\n" or "\r\n" is stripped first,
//   so a trailing line break adds no line.
// - width = min(maxWidth, the widest line); height = the sum of the heights
//   of the lines kept. Lines are kept while their bottom fits in maxHeight
//   and their count in numberOfLines (0 = no limit); at least one is kept.
// - Word wrap breaks at word boundaries and breaks a word that is wider than
//   a line between characters; char wrap breaks between any two graphemes;
//   CJK text breaks between ideographs in both. Spaces where a line wraps
//   hang past its end and add nothing to its width.
// - When lines are dropped, the truncating modes end the last kept line with
//   "…" (U+2026) at its end (tail), start (head) or middle; clip and the wrap
//   modes just drop them. Either way the layout reports truncated.
// - A paragraph style (attributed_string.h) indents lines and stacks them by
//   one shared rule (line heights clamped, line and paragraph spacing); kern
//   widens each grapheme, a baseline offset raises its box.
// - Text runs left to right (carets, hit testing).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_layout_options.h"
#include "platform/ui/text_utf16.h"

namespace platform::ui {

// A piece of a line drawn with one font and one set of attributes (a
// placeholder picture is a run of its own), in the layout's coordinates.
struct TextRun {
  TextRange range;
  double x = 0;        // left edge, from the layout's left
  double width = 0;
  double ascent = 0;   // above the line's baseline
  double descent = 0;  // below it, positive
  TextAttributes attributes;
  // The x of every UTF-16 index of the range and of its end; the units of
  // one grapheme share the grapheme's start. Left to right.
  std::vector<double> carets;
};

// One laid-out line, in the layout's coordinates (top-left origin).
struct TextLine {
  TextRange range;     // the UTF-16 units of the line, with the line break ending it
  double x = 0;        // left edge after alignment and indents
  double top = 0;
  double baseline = 0; // from the layout's top
  double width = 0;    // logical width
  double height = 0;   // top to the next line's top, spacing excluded
  double ascent = 0;   // baseline − top
  double descent = 0;  // height − ascent
  std::vector<TextRun> runs;  // left to right; a truncated line's "…" has none
};

// Where an inline picture landed: its box in layout coordinates, with the
// top at baseline − ascent.
struct PictureBox {
  std::size_t index = 0;  // UTF-16 index of its placeholder
  Rect frame;
  std::string payload;
};

// How indexAtPoint treats a point beside the text of its line.
enum class HitPolicy {
  Nearest,  // the line's first or last character
  OnText,   // none: only a point over a character's box counts
};

struct TextLayout {
  Size size;
  std::vector<TextLine> lines;
  std::vector<PictureBox> pictures;  // pictures on the kept lines only
  bool truncated = false;

  // The UTF-16 index of the character (grapheme start) under `p`, a point in
  // layout coordinates. The line is the one whose [top, top + height)
  // holds p.y (spacing below a line counts to it; above the first line is
  // the first line); below the last line there is none, as in an empty
  // layout. With OnText a point left or right of the line's text, or above
  // the first line, gives none too.
  std::optional<std::size_t> indexAtPoint(Point p, HitPolicy policy = HitPolicy::Nearest) const;
  // The x of UTF-16 index `index` from the line's x (the line's offset for
  // it); an index before the line gives 0, one after it the line's width.
  double offsetForIndex(std::size_t line, std::size_t index) const;
  // The UTF-16 range of the lines whose bottom lies within `height`.
  TextRange visibleRange(double height) const;
};

class TextMeasurer {
 public:
  TextMeasurer() = default;
  TextMeasurer(const TextMeasurer&) = delete;
  TextMeasurer& operator=(const TextMeasurer&) = delete;
  virtual ~TextMeasurer() = default;

  virtual FontMetrics metrics(const Font& font) = 0;

  // Lays the text out; runs without a font use `font`. Thread-safe.
  TextLayout layout(const AttributedString& text, const Font& font, const TextLayoutOptions& options = {});
  TextLayout layout(std::string_view utf8, const Font& font, const TextLayoutOptions& options = {});

  // The size layout() gives, without building runs. Sizes are kept by text
  // (with its attributes), font and options, so a text measured again (a
  // row rebuilt, a chat opened again) costs a lookup: at most
  // kKeptSizes of them, the least recently used dropped first, texts longer
  // than kKeptSizeMaxLength never kept, all dropped when the measurer starts
  // measuring differently (revision) or its fonts load anew.
  Size measure(const AttributedString& text, const Font& font, const TextLayoutOptions& options = {});
  Size measure(std::string_view utf8, const Font& font, const TextLayoutOptions& options = {});
  // Size on one line with no wrapping (hard line breaks still start lines).
  Size singleLineSize(std::string_view utf8, const Font& font) { return measure(utf8, font); }
  std::size_t lineCount(std::string_view utf8, const Font& font, const TextLayoutOptions& options = {}) {
    return layout(utf8, font, options).lines.size();
  }

  // Advance of one grapheme set alone, for layouts that place characters one
  // by one. Cached per font and grapheme.
  double advance(std::string_view grapheme, const Font& font);

  // Bumped whenever the measurer starts measuring differently (a new table
  // entry), so sizes kept by callers can tell they are stale.
  std::uint64_t revision() const { return revision_.load(std::memory_order_acquire); }

  static constexpr std::size_t kKeptSizes = 4096;
  static constexpr std::size_t kKeptSizeMaxLength = 1024;  // UTF-16 units
  // Kept sizes now, and the sizes measured since the measurer was made.
  std::size_t keptSizeCount();
  std::uint64_t sizesMeasured() const { return sizesMeasured_.load(std::memory_order_relaxed); }

 protected:
  void bumpRevision() { revision_.fetch_add(1, std::memory_order_acq_rel); }
  // Moves when the fonts measured with change (kept sizes are then stale).
  virtual std::uint64_t fontsGeneration() const { return 0; }

  // What a layout fills: everything, or (for measuring) the size and the
  // lines without their runs and pictures.
  enum class Detail { Full, SizeOnly };
  // `text` is non-empty and has no final line break.
  virtual TextLayout doLayout(const AttributedString& text, const Font& font, const TextLayoutOptions& options,
                              Detail detail) = 0;
  virtual double measureAdvance(std::string_view grapheme, const Font& font) = 0;

 private:
  TextLayout layout(const AttributedString& text, const Font& font, const TextLayoutOptions& options, Detail detail);

  struct KeptSize {
    std::size_t hash = 0;
    std::u16string text;
    std::vector<AttributedRun> runs;
    Font font;
    TextLayoutOptions options;
    Size size;
    bool matches(std::size_t h, const AttributedString& t, const Font& f, const TextLayoutOptions& o) const;
  };
  using KeptSizes = std::list<KeptSize>;  // most recently used first
  static std::size_t sizeKeyHash(const AttributedString& text, const Font& font, const TextLayoutOptions& options);

  std::mutex cacheMutex_;
  std::unordered_map<std::string, double> advances_;  // keyed by font and grapheme
  std::atomic<std::uint64_t> revision_{0};
  std::mutex sizesMutex_;
  KeptSizes keptSizes_;
  std::unordered_multimap<std::size_t, KeptSizes::iterator> keptIndex_;
  std::uint64_t keptRevision_ = 0;
  std::uint64_t keptFonts_ = 0;
  std::atomic<std::uint64_t> sizesMeasured_{0};
};

// Measures with Pango and the pinned fonts at 72 dpi, no hinting, unrounded
// glyph positions: the measurer drawing uses, and the default.
class PangoTextMeasurer final : public TextMeasurer {
 public:
  FontMetrics metrics(const Font& font) override;

 protected:
  std::uint64_t fontsGeneration() const override;
  TextLayout doLayout(const AttributedString& text, const Font& font, const TextLayoutOptions& options,
                      Detail detail) override;
  double measureAdvance(std::string_view grapheme, const Font& font) override;
};

// Widths by grapheme class × font size: Han, kana, Hangul, Bopomofo, CJK
// punctuation (U+3000…U+303F) and full-width forms 1.0; ASCII letters and
// digits 0.5; the space 0.25; anything else (half-width forms and emoji
// included) 0.5. Bold does not change widths. A picture placeholder
// advances by its box's width.
// Line height per size from a table, default 1.2 × size; ascender 0.8 and
// descender −0.2 of the line height; cap height 0.7 and x-height 0.5 of the
// size.
class FakeTextMeasurer final : public TextMeasurer {
 public:
  FontMetrics metrics(const Font& font) override;
  // Line height for one font size (e.g. 16 → 19), replacing 1.2 × size.
  void setLineHeight(double fontSize, double lineHeight);

 protected:
  TextLayout doLayout(const AttributedString& text, const Font& font, const TextLayoutOptions& options,
                      Detail detail) override;
  double measureAdvance(std::string_view grapheme, const Font& font) override;

 private:
  double lineHeightFor(double size);
  double graphemeWidth(std::u16string_view grapheme, double size) const;

  std::mutex tableMutex_;
  std::map<double, double> lineHeights_;
};

// The installed measurer (a PangoTextMeasurer until one is set).
std::shared_ptr<TextMeasurer> textMeasurer();
// Installs `measurer` process-wide and returns the previous one; nullptr
// restores the default Pango measurer.
std::shared_ptr<TextMeasurer> setTextMeasurer(std::shared_ptr<TextMeasurer> measurer);

// Installs a measurer for a scope (a test) and puts the previous one back.
class ScopedTextMeasurer {
 public:
  explicit ScopedTextMeasurer(std::shared_ptr<TextMeasurer> measurer)
      : previous_(setTextMeasurer(std::move(measurer))) {}
  ~ScopedTextMeasurer() { setTextMeasurer(std::move(previous_)); }
  ScopedTextMeasurer(const ScopedTextMeasurer&) = delete;
  ScopedTextMeasurer& operator=(const ScopedTextMeasurer&) = delete;

 private:
  std::shared_ptr<TextMeasurer> previous_;
};

}  // namespace platform::ui
