// Runs, hit testing and line placement of text layouts, by hand on the fake
// measurer and against Pango with the pinned fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>

#include "platform/test_clock.h"
#include "platform/ui/drawing.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace platform::ui {
namespace {

constexpr auto kNone = std::nullopt;

// Size 10 on the fake measurer: letters and digits 5, the space 2.5, CJK
// 10, anything else 5; lines 12 high with the baseline at 9.6.
class FakeLayoutTest : public testing::Test {
 protected:
  FakeTextMeasurer fake_;
  Font f10_ = Font::systemFont(10);
};

TEST_F(FakeLayoutTest, RunsSplitAtAttributesAndPictures) {
  AttributedString text("ab ");
  TextAttributes red;
  red.foregroundColor = Color::redColor();
  text.append("我", red);
  text.append("c");
  text.appendPicture({20, 4, 24, "face"});
  TextLayout layout = fake_.layout(text, f10_);
  ASSERT_EQ(layout.lines.size(), 1u);
  struct Expected {
    TextRange range;
    double x, width, ascent, descent;
  } expected[] = {
      {{0, 3}, 0, 12.5, 9.6, 2.4},
      {{3, 1}, 12.5, 10, 9.6, 2.4},
      {{4, 1}, 22.5, 5, 9.6, 2.4},
      {{5, 1}, 27.5, 24, 20, 4},
  };
  const std::vector<TextRun>& runs = layout.lines[0].runs;
  ASSERT_EQ(runs.size(), std::size(expected));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].range, expected[i].range) << i;
    EXPECT_DOUBLE_EQ(runs[i].x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(runs[i].width, expected[i].width) << i;
    EXPECT_NEAR(runs[i].ascent, expected[i].ascent, 1e-9) << i;
    EXPECT_NEAR(runs[i].descent, expected[i].descent, 1e-9) << i;
  }
  EXPECT_EQ(runs[1].attributes, red);
  EXPECT_EQ(runs[0].carets, (std::vector<double>{0, 5, 10, 12.5}));
  EXPECT_DOUBLE_EQ(layout.lines[0].ascent, 20);
  EXPECT_DOUBLE_EQ(layout.lines[0].descent, 4);
  ASSERT_EQ(layout.pictures.size(), 1u);
  EXPECT_EQ(layout.pictures[0].frame, Rect(27.5, 0, 24, 24));
}

TEST_F(FakeLayoutTest, IndexAtPointAndOffsetForIndex) {
  // "ab 我c" on one line, then "aaaa bbbb" wrapped at 30, then a surrogate
  // pair and a family emoji (one grapheme of 8 units).
  TextLayout one = fake_.layout("ab 我c", f10_);
  TextLayoutOptions narrow;
  narrow.maxWidth = 30;
  TextLayout two = fake_.layout("aaaa bbbb", f10_, narrow);
  TextLayout emoji = fake_.layout(AttributedString(std::u16string(u"a\U0001F600b\U0001F468\u200D\U0001F469\u200D\U0001F467x")), f10_);
  struct Case {
    const TextLayout* layout;
    Point p;
    std::optional<std::size_t> nearest;
    std::optional<std::size_t> onText;
  } cases[] = {
      {&one, {0, 5}, 0, 0},
      {&one, {4.9, 5}, 0, 0},
      {&one, {5, 5}, 1, 1},
      {&one, {12.5, 5}, 3, 3},
      {&one, {22.4, 5}, 3, 3},
      {&one, {27.4, 5}, 4, 4},
      {&one, {27.5, 5}, 4, kNone},   // right of the line's end
      {&one, {-1, 5}, 0, kNone},     // left of it
      {&one, {5, -3}, 1, kNone},     // above the first line
      {&one, {5, 12}, kNone, kNone}, // below the last line
      {&two, {22, 5}, 3, kNone},     // over the hanging space
      {&two, {7, 13}, 6, 6},         // second line
      {&two, {25, 23.9}, 8, kNone},
      {&emoji, {7, 5}, 1, 1},        // either half of the pair
      {&emoji, {12, 5}, 3, 3},
      {&emoji, {19.9, 5}, 4, 4},     // inside the family: its start
      {&emoji, {20, 5}, 12, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.layout->indexAtPoint(c.p), c.nearest) << c.p.x << "," << c.p.y;
    EXPECT_EQ(c.layout->indexAtPoint(c.p, HitPolicy::OnText), c.onText) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(TextLayout{}.indexAtPoint({0, 0}), kNone);

  struct Offset {
    const TextLayout* layout;
    std::size_t line, index;
    double x;
  } offsets[] = {
      {&one, 0, 0, 0},    {&one, 0, 3, 12.5}, {&one, 0, 5, 27.5},  {&two, 1, 0, 0},   {&two, 1, 7, 10},
      {&two, 1, 99, 20},  {&emoji, 0, 2, 5},  {&emoji, 0, 3, 10},  {&emoji, 0, 9, 15}, {&emoji, 0, 12, 20},
      {&two, 7, 0, 0},
  };
  for (const Offset& o : offsets) {
    EXPECT_DOUBLE_EQ(o.layout->offsetForIndex(o.line, o.index), o.x) << o.line << ":" << o.index;
  }
}

TEST_F(FakeLayoutTest, VisibleRangeKeepsWholeLines) {
  TextLayout layout = fake_.layout("a\nb\nc", f10_);
  EXPECT_EQ(layout.visibleRange(11.9), (TextRange{0, 0}));
  EXPECT_EQ(layout.visibleRange(24), (TextRange{0, 4}));
  EXPECT_EQ(layout.visibleRange(1000), (TextRange{0, 5}));
  EXPECT_EQ(TextLayout{}.visibleRange(100), (TextRange{0, 0}));
}

// Line spacing, paragraph spacing, minimum and maximum line heights and
// indents, worked out by hand on "aaaa bbbb\ncc" at width 34.
TEST_F(FakeLayoutTest, ParagraphStylePlacesLines) {
  struct Case {
    ParagraphStyle style;
    std::vector<TextRange> ranges;
    std::vector<double> xs, tops, baselines;
    Size size;
  } cases[] = {
      {{}, {{0, 5}, {5, 5}, {10, 2}}, {0, 0, 0}, {0, 12, 24}, {9.6, 21.6, 33.6}, {20, 36}},
      {{.lineSpacing = 3, .minimumLineHeight = 20, .paragraphSpacing = 5, .firstLineHeadIndent = 10, .headIndent = 4},
       {{0, 5}, {5, 5}, {10, 2}},
       {10, 4, 10},
       {0, 23, 51},
       {17.6, 40.6, 68.6},
       {30, 71}},
      {{.maximumLineHeight = 10}, {{0, 5}, {5, 5}, {10, 2}}, {0, 0, 0}, {0, 10, 20}, {7.6, 17.6, 27.6}, {20, 30}},
      {{.alignment = TextAlignment::Right, .headIndent = 4},
       {{0, 5}, {5, 5}, {10, 2}},
       {14, 14, 24},
       {0, 12, 24},
       {9.6, 21.6, 33.6},
       {24, 36}},
  };
  for (const Case& c : cases) {
    AttributedString text("aaaa bbbb\ncc");
    ASSERT_TRUE(text.addAttributes({0, text.length()}, [&](TextAttributes& a) { a.paragraphStyle = c.style; }).isOk());
    TextLayoutOptions o;
    o.maxWidth = 34;
    TextLayout layout = fake_.layout(text, f10_, o);
    ASSERT_EQ(layout.lines.size(), c.ranges.size());
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      const TextLine& line = layout.lines[i];
      EXPECT_EQ(line.range, c.ranges[i]) << i;
      EXPECT_NEAR(line.x, c.xs[i], 1e-9) << i;
      EXPECT_NEAR(line.top, c.tops[i], 1e-9) << i;
      EXPECT_NEAR(line.baseline, c.baselines[i], 1e-9) << i;
      EXPECT_NEAR(line.baseline - line.top, line.ascent, 1e-9) << i;
    }
    EXPECT_NEAR(layout.size.width, c.size.width, 1e-9);
    EXPECT_NEAR(layout.size.height, c.size.height, 1e-9);
    EXPECT_EQ(fake_.measure(text, f10_, o), layout.size);
  }
}

TEST_F(FakeLayoutTest, KernAndBaselineOffset) {
  AttributedString text("ab");
  ASSERT_TRUE(text.addAttributes({0, 2}, [](TextAttributes& a) { a.kern = 2; }).isOk());
  ASSERT_TRUE(text.addAttributes({1, 1}, [](TextAttributes& a) { a.baselineOffset = 3; }).isOk());
  TextLayout layout = fake_.layout(text, f10_);
  EXPECT_DOUBLE_EQ(layout.size.width, 14);
  EXPECT_NEAR(layout.size.height, 15, 1e-9);  // 9.6 + 3 above, 2.4 below
  ASSERT_EQ(layout.lines[0].runs.size(), 2u);
  EXPECT_DOUBLE_EQ(layout.lines[0].runs[1].x, 7);
  // A raised picture moves up with its text.
  AttributedString raised("a");
  TextAttributes up;
  up.baselineOffset = 2;
  raised.appendPicture({10, 0, 10, "p"}, up);
  TextLayout withPicture = fake_.layout(raised, f10_);
  ASSERT_EQ(withPicture.pictures.size(), 1u);
  EXPECT_NEAR(withPicture.pictures[0].frame.y(), withPicture.lines[0].baseline - 2 - 10, 1e-9);
}

// ---------------------------------------------------------------------------
// Pango

class PangoLayoutTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(loadPinnedFonts().isOk()); }
  PangoTextMeasurer pango_;
  Font f16_ = Font::systemFont(16);
};

// Each grapheme's caret hits back to its own UTF-16 index, through CJK and
// surrogate pairs, on both lines of a wrapped text.
TEST_F(PangoLayoutTest, CaretsAndHitsRoundTripInUtf16) {
  const std::u16string s = u"Hi 你好\U0001F600 ok 世界 again";
  TextLayoutOptions o;
  o.maxWidth = 90;
  TextLayout layout = pango_.layout(AttributedString(s), f16_, o);
  ASSERT_GE(layout.lines.size(), 2u);
  std::size_t checked = 0;
  for (std::size_t l = 0; l < layout.lines.size(); ++l) {
    const TextLine& line = layout.lines[l];
    double previous = -1;
    for (const TextRange& g : graphemeRanges(s)) {
      if (!line.range.contains(g.location) || s[g.location] == u' ') continue;
      const double x = line.x + layout.offsetForIndex(l, g.location);
      EXPECT_GT(x, previous) << g.location;
      previous = x;
      const double middle = (x + line.x + layout.offsetForIndex(l, g.end())) / 2;
      EXPECT_EQ(layout.indexAtPoint({middle, line.top + line.height / 2}, HitPolicy::OnText), g.location);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 14u);
  // The emoji's second unit shares its caret.
  EXPECT_DOUBLE_EQ(layout.offsetForIndex(0, 6), layout.offsetForIndex(0, 5));
  EXPECT_EQ(layout.indexAtPoint({0, layout.size.height + 1}), kNone);
  // Runs cover the line's text left to right.
  const TextLine& first = layout.lines[0];
  ASSERT_FALSE(first.runs.empty());
  EXPECT_NEAR(first.runs.front().x, first.x, 1e-6);
  for (std::size_t i = 1; i < first.runs.size(); ++i) {
    EXPECT_EQ(first.runs[i].range.location, first.runs[i - 1].range.end());
    EXPECT_NEAR(first.runs[i].x, first.runs[i - 1].x + first.runs[i - 1].width, 1e-6);
  }
}

// Attributes reach Pango at the right bytes: kern over the emoji of
// "你😀ab" widens only the emoji's run; a raised emoji raises its run.
TEST_F(PangoLayoutTest, AttributesLandOnTheirUtf16Ranges) {
  const AttributedString plain(u"你\U0001F600ab");
  AttributedString kerned = plain;
  ASSERT_TRUE(kerned.addAttributes({1, 2}, [](TextAttributes& a) { a.kern = 6; }).isOk());
  TextLayout a = pango_.layout(plain, f16_);
  TextLayout b = pango_.layout(kerned, f16_);
  EXPECT_NEAR(b.offsetForIndex(0, 1), a.offsetForIndex(0, 1), 1e-3);       // 你 unchanged
  EXPECT_NEAR(b.size.width - a.size.width, 6, 1e-3);
  EXPECT_NEAR(b.offsetForIndex(0, 4) - b.offsetForIndex(0, 3), a.offsetForIndex(0, 4) - a.offsetForIndex(0, 3), 1e-3);

  AttributedString raised = plain;
  ASSERT_TRUE(raised.addAttributes({1, 2}, [](TextAttributes& t) { t.baselineOffset = 5; }).isOk());
  TextLayout r = pango_.layout(raised, f16_);
  auto runAt = [](const TextLayout& layout, std::size_t index) {
    for (const TextRun& run : layout.lines[0].runs) {
      if (run.range.contains(index)) return run;
    }
    return TextRun{};
  };
  EXPECT_NEAR(runAt(r, 1).ascent - runAt(a, 1).ascent, 5, 1e-3);
  EXPECT_NEAR(runAt(r, 0).ascent, runAt(a, 0).ascent, 1e-3);
  EXPECT_EQ(runAt(r, 1).range, (TextRange{1, 2}));

  // A picture after the emoji is a run of its own; its box hits it.
  AttributedString pictured = plain;
  pictured.appendPicture({20, 4, 24, "face"});
  TextLayout p = pango_.layout(pictured, f16_);
  ASSERT_EQ(p.pictures.size(), 1u);
  EXPECT_EQ(runAt(p, 5).range, (TextRange{5, 1}));
  EXPECT_NEAR(runAt(p, 5).width, 24, 1e-3);
  EXPECT_NEAR(p.pictures[0].frame.x(), runAt(p, 5).x, 1e-6);
  EXPECT_EQ(p.indexAtPoint(p.pictures[0].frame.center(), HitPolicy::OnText), 5u);
}

TEST_F(PangoLayoutTest, ParagraphStyleMatchesTheFakeRules) {
  ParagraphStyle style;
  style.lineSpacing = 3;
  style.minimumLineHeight = 30;
  style.paragraphSpacing = 5;
  style.firstLineHeadIndent = 10;
  AttributedString text("one two three four five six\nseven");
  ASSERT_TRUE(text.addAttributes({0, text.length()}, [&](TextAttributes& a) { a.paragraphStyle = style; }).isOk());
  TextLayoutOptions o;
  o.maxWidth = 120;
  TextLayout layout = pango_.layout(text, f16_, o);
  ASSERT_GE(layout.lines.size(), 3u);
  double top = 0;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    const bool first = line.range.location == 0 || text.string()[line.range.location - 1] == u'\n';
    if (i > 0) top += 3 + (first ? 5 : 0);
    EXPECT_NEAR(line.x, first ? 10 : 0, 1e-6) << i;
    EXPECT_NEAR(line.top, top, 1e-6) << i;
    EXPECT_NEAR(line.height, 30, 1e-6) << i;
    EXPECT_NEAR(line.baseline, top + 30 - line.descent, 1e-6) << i;
    EXPECT_LE(line.x + line.width, 120 + 1e-6) << i;
    top += 30;
  }
  EXPECT_NEAR(layout.size.height, top, 1e-6);
}

// Both measurers give lines the same ranges: a line owns the break that
// ends it, an empty line is its break alone.
TEST_F(PangoLayoutTest, LineRangesMatchTheFakeMeasurer) {
  FakeTextMeasurer fake;
  for (const char* text : {"a\nb", "a\n\nb", "a\r\nb\n", "ab cd\n你好"}) {
    std::vector<TextRange> pango;
    std::vector<TextRange> fakes;
    for (const TextLine& line : pango_.layout(text, f16_).lines) pango.push_back(line.range);
    for (const TextLine& line : fake.layout(text, f16_).lines) fakes.push_back(line.range);
    EXPECT_EQ(pango, fakes) << text;
  }
  EXPECT_EQ(pango_.layout("a\nb\nc", f16_).visibleRange(47), (TextRange{0, 4}));
}

// Drawing lays text out with the measurer's own function and draws the
// lines it reports: random texts at random widths break into the same lines
// drawn as measured, and every inked pixel lies in the box of a measured
// line (text wrapped elsewhere would ink past a line's end or below the
// last line), each line with ink of its own.
TEST_F(PangoLayoutTest, DrawingBreaksWhereMeasuringBreaks) {
  const char* pieces[] = {"你好", "meeting ", "会议室", "OK ", "请查收附件", "thanks! ", "😀", "uVarlo",
                          "2024-06-01 ", "项目进度", "https://example.com/a ", "。", "supercalifragilistic "};
  std::mt19937 random(31);
  for (int round = 0; round < 24; ++round) {
    std::string s;
    const int count = 2 + static_cast<int>(random() % 9);
    for (int i = 0; i < count; ++i) s += pieces[random() % std::size(pieces)];
    const double width = 60 + static_cast<double>(random() % 160);
    const AttributedString text(s);
    TextLayoutOptions o;
    o.maxWidth = width;
    if (round % 3 == 1) o.lineBreakMode = LineBreakMode::CharWrap;
    if (round % 4 == 2) o.alignment = TextAlignment::Center;
    TextLayout measured = pango_.layout(text, f16_, o);

    Context c(Size{width + 20, measured.size.height + 20}, 1);
    TextLayout drawn = c.drawText(text, Point{0, 0}, f16_, Color::blackColor(), o);
    ASSERT_EQ(drawn.lines.size(), measured.lines.size()) << s << " @" << width;
    for (std::size_t i = 0; i < measured.lines.size(); ++i) {
      EXPECT_EQ(drawn.lines[i].range, measured.lines[i].range) << s << " @" << width;
    }
    Image image = c.makeImage();
    std::vector<bool> inked(measured.lines.size(), false);
    int stray = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
      for (int x = 0; x < image.pixelWidth(); ++x) {
        if (image.pixelAt(x, y).alpha == 0) continue;
        bool inside = false;
        for (std::size_t i = 0; i < measured.lines.size(); ++i) {
          const TextLine& line = measured.lines[i];
          // Two pixels of slack: antialiasing, and glyphs (emoji) whose ink
          // reaches a little past their advance.
          if (y + 2 >= line.top && y <= line.top + line.height + 1 && x + 2 >= line.x && x <= line.x + line.width + 1) {
            inside = true;
            inked[i] = true;
          }
        }
        if (!inside) ++stray;
      }
    }
    EXPECT_EQ(stray, 0) << s << " @" << width;
    for (std::size_t i = 0; i < inked.size(); ++i) EXPECT_TRUE(inked[i]) << s << " @" << width << " line " << i;
  }
}

// A line takes its baseline from the font asked for, not from the fallback
// face that draws its glyphs: an emoji-only line and a Latin one of the same
// font measure alike (and as the font's metrics say), and an emoji drawn
// alone from a line's top lands on the same rows as one drawn after Latin
// text, on that baseline.
TEST_F(PangoLayoutTest, FallbackGlyphsKeepTheRequestedFontsBaseline) {
  const FontMetrics metrics = pango_.metrics(f16_);
  for (const char* s : {"😀", "Hg", "我", "a😀"}) {
    Context c(Size{60, 40}, 1);
    for (const TextLayout& layout : {pango_.layout(s, f16_), c.drawText(s, Point{0, 0}, f16_, Color::blackColor())}) {
      ASSERT_EQ(layout.lines.size(), 1u) << s;
      EXPECT_NEAR(layout.lines[0].baseline, metrics.ascender, 1e-6) << s;
      EXPECT_NEAR(layout.lines[0].height, metrics.lineHeight, 1e-6) << s;
      EXPECT_NEAR(layout.size.height, metrics.lineHeight, 1e-6) << s;
    }
  }
  // Ink rows of the emoji: drawn alone at x 10, and after "a" placed so the
  // emoji starts at x 10 too.
  const double aWidth = pango_.advance("a", f16_);
  auto inkRows = [&](const char* s, double x) {
    Context c(Size{60, 40}, 1);
    c.drawText(s, Point{x, 0}, f16_, Color::blackColor());
    const Image image = c.makeImage();
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.pixelHeight(); ++y) {
      for (int px = 10; px < image.pixelWidth(); ++px) {
        if (image.pixelAt(px, y).alpha == 0) continue;
        if (top < 0) top = y;
        bottom = y;
      }
    }
    return std::pair{top, bottom};
  };
  const auto alone = inkRows("😀", 10);
  const auto afterLatin = inkRows("a😀", 10 - aWidth);
  ASSERT_GE(alone.first, 0);
  EXPECT_EQ(alone, afterLatin);
  // The glyph sits on the baseline: its ink ends near it, within the descent.
  EXPECT_GE(alone.second + 1, metrics.ascender - 2);
  EXPECT_LE(alone.second, metrics.ascender - metrics.descender);
}

// Under another measurer drawing still places every grapheme where that
// measurer's layout (and so hit testing) puts it: fake "i"s are 10 wide at
// size 20, real ones about half that, so a Pango-placed line would leave the
// last cells without ink. A truncated line draws its "…" in the cell the
// layout keeps for it.
TEST(DrawingWithFakeMeasurer, InksEachCellTheLayoutGives) {
  ScopedTextMeasurer scoped(std::make_shared<FakeTextMeasurer>());
  const Font f20 = Font::systemFont(20);
  TextLayoutOptions cut;
  cut.maxWidth = 40;
  cut.numberOfLines = 1;
  cut.lineBreakMode = LineBreakMode::TruncateTail;
  struct Case {
    const char* text;
    TextLayoutOptions options;
    int cells;  // 10 wide each from x = 0 (the layout's; the context's 10)
    bool indented = false;  // first line indented by 10: cells from x = 10
  } cases[] = {{"iiiiiiiiii", {}, 10}, {"iiiiiiii", cut, 4}, {"iiiii", {}, 6, true}};
  for (const Case& k : cases) {
    AttributedString text(k.text);
    if (k.indented) {
      ParagraphStyle style;
      style.firstLineHeadIndent = 10;
      ASSERT_TRUE(text.addAttributes({0, text.length()}, [&](TextAttributes& a) { a.paragraphStyle = style; }).isOk());
    }
    const TextLayout expected = textMeasurer()->layout(text, f20, k.options);
    Context c(Size{160, 40}, 1);
    const TextLayout drawn = c.drawText(text, Point{10, 5}, f20, Color::blackColor(), k.options);
    ASSERT_EQ(drawn.lines.size(), 1u) << k.text;
    EXPECT_EQ(drawn.size, expected.size) << k.text;
    EXPECT_EQ(drawn.lines[0].x + drawn.lines[0].width, k.cells * 10.0) << k.text;
    ASSERT_EQ(drawn.lines[0].runs.size(), expected.lines[0].runs.size()) << k.text;
    EXPECT_EQ(drawn.lines[0].runs[0].carets, expected.lines[0].runs[0].carets) << k.text;
    Image image = c.makeImage();
    for (int cell = k.indented ? 1 : 0; cell < k.cells; ++cell) {
      int ink = 0;
      for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 10 + 10 * cell; x < 20 + 10 * cell; ++x) ink += image.pixelAt(x, y).alpha > 0 ? 1 : 0;
      }
      EXPECT_GT(ink, 0) << k.text << " cell " << cell;
    }
    // Nothing past the last cell but a real glyph's overhang (the font's "…"
    // is full width).
    int beyond = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
      for (int x = 22 + 10 * k.cells; x < image.pixelWidth(); ++x) beyond += image.pixelAt(x, y).alpha > 0 ? 1 : 0;
    }
    EXPECT_EQ(beyond, 0) << k.text;
  }
}

// ---------------------------------------------------------------------------
// Hit testing through view transforms: a window point reaches a label's
// bounds space through every transform above it, so a rotated label (and a
// label in a rotated container) hits the characters it shows there.
TEST(LabelHitTest, RotatedLabelHitsTheSameCharacters) {
  ScopedManualClock clock;
  ScopedTextMeasurer scoped(std::make_shared<FakeTextMeasurer>());
  auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
  auto container = std::make_shared<View>(Rect(20, 40, 200, 200));
  auto label = std::make_shared<Label>(Rect(50, 100, 100, 20));
  label->setFont(Font::systemFont(10));
  label->setText("abcd 我们");  // 42.5 wide, 12 high, centred: y 4…16
  root->addSubview(container);
  container->addSubview(label);
  EXPECT_EQ(label->textBlockInRect(label->bounds()), Rect(0, 4, 100, 12));

  struct Case {
    Point local;
    std::optional<std::size_t> index;
  } cases[] = {
      {{1, 10}, 0}, {{12, 10}, 2}, {{23, 10}, 5}, {{42.4, 10}, 6}, {{43, 10}, kNone}, {{12, 2}, kNone}, {{12, 17}, kNone},
  };
  const AffineTransform transforms[][2] = {
      {{}, {}},
      {AffineTransform::rotation(std::numbers::pi / 2), {}},
      {AffineTransform::rotation(-0.7), AffineTransform::rotation(2.1)},
      {AffineTransform::scale(2, 0.5), AffineTransform::rotation(std::numbers::pi)},
  };
  for (const auto& t : transforms) {
    label->setTransform(t[0]);
    container->setTransform(t[1]);
    for (const Case& c : cases) {
      const Point window = label->convertPointToView(c.local, nullptr);
      const Point back = label->convertPointFromView(window, nullptr);
      EXPECT_EQ(label->characterIndexAtPoint(back), c.index) << c.local.x << "," << c.local.y;
    }
  }
  // Where the unrotated label showed "a", the rotated one is elsewhere.
  label->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
  container->setTransform({});
  const Point unrotatedA = {20 + 50 + 1, 40 + 100 + 10};
  EXPECT_EQ(label->characterIndexAtPoint(label->convertPointFromView(unrotatedA, nullptr)), kNone);
}

}  // namespace
}  // namespace platform::ui
