/*
 * Checks text measuring at three levels: how font names resolve to a family, weight and slant,
 * what the Pango measurer returns for real faces, and the arithmetic of a fake measurer whose
 * widths can be worked out by hand. The Pango tests need the pinned fonts loaded first and compare
 * within a tolerance, while the fake ones have exact expected values. Both measurers answer
 * measure(), layout(), metrics() and advance(), and the fake's measure() must agree with the size
 * its layout() gives. The last tests watch the fake's counters to tell a computed size from a kept
 * one.
 */
#include <gtest/gtest.h>

#include "platform/ui/text_measurer.h"

namespace platform::ui {
namespace {

// The Pango numbers are written to four decimals at most, so they are compared within a hundredth
// of a point. Some checks on mixed runs allow 0.05 instead.
constexpr double kTolerance = 0.01;

// Case does not matter in a name, and an unknown name falls back to the system family while its
// style suffix still counts: "Some-Face-Bold" gives system and bold. Medium counts as bold,
// Oblique as italic, and the empty name gives the plain system font.
TEST(FontTest, PhoneNamesMapOntoThePinnedFamilies) {
  struct Case {
    const char* name;
    std::string family;
    bool bold;
    bool italic;
  } cases[] = {
      {"Helvetica", "system", false, false},
      {"Helvetica-Bold", "system", true, false},
      {"helvetica-boldoblique", "system", true, true},
      {"PingFangSC-Medium", "system", true, false},
      {"Arial-BoldMT", "system", true, false},
      {"DejaVu Sans", "DejaVu Sans", false, false},
      {"Some-Face-Bold", "system", true, false},
      {"Comic Sans MS", "system", false, false},
      {"", "system", false, false},
  };
  for (const Case& c : cases) {
    Font f = Font::fontWithName(c.name, 15);
    EXPECT_EQ(f.familyName(), c.family) << c.name;
    EXPECT_EQ(f.isBold(), c.bold) << c.name;
    EXPECT_EQ(f.isItalic(), c.italic) << c.name;
    EXPECT_EQ(f.pointSize(), 15) << c.name;
  }
  // familyName() reports the alias "system"; resolvedFamily() turns it into the real face name.
  EXPECT_EQ(Font::systemFont(12).resolvedFamily(), kSystemFontFamily);
  // Changing the size must keep the weight.
  EXPECT_EQ(Font::boldSystemFont(12).withSize(20), Font::boldSystemFont(20));
  EXPECT_EQ(Font().pointSize(), 17);
  EXPECT_EQ(Font::boldSystemFont(16.5).description(), "Noto Sans CJK SC Bold 16.5");
}

// ---------------------------------------------------------------------------
// Pango with the pinned fonts. The numbers are those of Noto Sans CJK SC as
// Debian 12 ships it; a change means the pinned face changed.

class PangoMeasureTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a missing font shows as a load error
  // and not as a list of wrong widths. SetUp runs before each test of the fixture, so loading has
  // to be repeatable.
  void SetUp() override { ASSERT_TRUE(loadPinnedFonts().isOk()) << loadPinnedFonts().toString(); }
  PangoTextMeasurer measurer_;
};

// An ideograph is one em wide, so four of them at 14 points measure 56. Height follows the point
// size and not the script: it is about 1.448 times the size, which gives 20.27 at 14 and 23.17 at
// 16 for Latin, Chinese and mixed text alike.
TEST_F(PangoMeasureTest, PinnedWidthsAndHeights) {
  struct Case {
    const char* text;
    double size;
    double width;
    double height;
  } cases[] = {
      {"Hello, world", 14, 79.0, 20.2725},    {"你好世界", 14, 56.0, 20.2725},
      {"Hello 你好 world", 14, 106.3984, 20.2725}, {"Hello, world", 16, 90.2891, 23.1680},
      {"你好世界", 16, 64.0, 23.1680},          {"Hello 你好 world", 16, 121.6006, 23.1680},
      {"Hello, world", 17, 95.9297, 24.6162},   {"你好世界", 17, 68.0, 24.6162},
      {"Hello 你好 world", 17, 129.1982, 24.6162}, {"我", 17, 17.0, 24.6162},
  };
  for (const Case& c : cases) {
    Size s = measurer_.measure(c.text, Font::systemFont(c.size));
    EXPECT_NEAR(s.width, c.width, kTolerance) << c.text << " @" << c.size;
    EXPECT_NEAR(s.height, c.height, kTolerance) << c.text << " @" << c.size;
  }
  // Bold is a different face with its own widths.
  EXPECT_GT(measurer_.measure("Hello", Font::boldSystemFont(16)).width,
            measurer_.measure("Hello", Font::systemFont(16)).width);
  // A symbol the CJK face lacks still measures (DejaVu fallback), and a
  // named DejaVu font is really DejaVu.
  EXPECT_GT(measurer_.measure("\u2603", Font::systemFont(16)).width, 0);
  // Inequality is enough, because a fallback to the system face would give the very same width.
  EXPECT_NE(measurer_.measure("Hello", Font::fontWithName("DejaVu Sans", 16)).width,
            measurer_.measure("Hello", Font::systemFont(16)).width);
}

// The descender is negative, so the line height is ascender minus descender: 19.7197 + 4.8965 =
// 24.6162, the height measured for 17-point text above.
TEST_F(PangoMeasureTest, MetricsComeFromTheRealFace) {
  FontMetrics m = measurer_.metrics(Font::systemFont(17));
  EXPECT_NEAR(m.ascender, 19.7197, kTolerance);
  EXPECT_NEAR(m.descender, -4.8965, kTolerance);
  EXPECT_NEAR(m.lineHeight, m.ascender - m.descender, 1e-9);
  EXPECT_NEAR(m.capHeight, 12.4609, kTolerance);
  EXPECT_NEAR(m.xHeight, 9.2314, kTolerance);
  // The sample heights the layouts use are the one-line heights.
  EXPECT_NEAR(measurer_.measure("gH", Font::systemFont(17)).height, m.lineHeight, 1e-6);
}

// One trailing line break ends the last line without opening another, and \r\n counts as a single
// break. Two breaks after "abc" therefore leave two lines, the second one empty, while a lone
// break has no size at all.
TEST_F(PangoMeasureTest, EmptyTextAndTrailingLineBreaks) {
  Font f = Font::systemFont(16);
  EXPECT_EQ(measurer_.measure("", f), (Size{0, 0}));
  EXPECT_EQ(measurer_.measure("\n", f), (Size{0, 0}));
  EXPECT_EQ(measurer_.measure("abc\n", f), measurer_.measure("abc", f));
  EXPECT_EQ(measurer_.measure("abc\r\n", f), measurer_.measure("abc", f));
  EXPECT_EQ(measurer_.lineCount("abc\n\n", f), 2u);
  EXPECT_EQ(measurer_.lineCount("a\nb", f), 2u);
}

TEST_F(PangoMeasureTest, WrapsWithinTheWidth) {
  Font f = Font::systemFont(16);
  TextLayoutOptions o;
  o.maxWidth = 100;
  TextLayout latin = measurer_.layout("The quick brown fox jumps over the lazy dog", f, o);
  // The fatal form is needed because lines[0] is indexed further down.
  ASSERT_GE(latin.lines.size(), 3u);
  for (const TextLine& line : latin.lines) EXPECT_LE(line.width, 100);
  EXPECT_LE(latin.size.width, 100);
  // The lines are equally high, so the total is the line count times 23.168, the one-line height
  // at 16 points.
  EXPECT_NEAR(latin.size.height, latin.lines.size() * 23.168, kTolerance);
  // Words stay whole: the first line ends after a space.
  EXPECT_EQ(latin.lines[0].range, (TextRange{0, 10}));  // "The quick "
  // The space where the line wraps hangs: it adds no width.
  EXPECT_NEAR(latin.lines[0].width, measurer_.measure("The quick", f).width, 1e-6);

  // CJK breaks between ideographs: six 16-point ideographs fit in 100.
  TextLayout cjk = measurer_.layout("我们都是好孩子我们都是好孩子", f, o);
  // Six ideographs take 6 * 16 = 96 and a seventh would need 112, so the 14 characters split into
  // 6, 6 and 2.
  ASSERT_EQ(cjk.lines.size(), 3u);
  EXPECT_EQ(cjk.lines[0].range, (TextRange{0, 6}));
  EXPECT_NEAR(cjk.size.width, 96, kTolerance);

  // A word wider than the line breaks between characters.
  o.maxWidth = 50;
  TextLayout longWord = measurer_.layout("supercalifragilisticexpialidocious", f, o);
  EXPECT_GE(longWord.lines.size(), 4u);
  for (const TextLine& line : longWord.lines) EXPECT_LE(line.width, 50);
}

// With the break mode left at its default, a line limit drops the lines past it. TruncateTail also
// puts an ellipsis in the last allowed line. The truncated flag is set either way.
TEST_F(PangoMeasureTest, LineLimitsAndTailTruncation) {
  Font f = Font::systemFont(16);
  const char* text = "The quick brown fox jumps over the lazy dog 我们都是好孩子";
  TextLayoutOptions o;
  o.maxWidth = 100;
  o.numberOfLines = 2;
  TextLayout cut = measurer_.layout(text, f, o);
  EXPECT_EQ(cut.lines.size(), 2u);
  EXPECT_TRUE(cut.truncated);
  EXPECT_NEAR(cut.size.height, 2 * 23.168, kTolerance);

  o.lineBreakMode = LineBreakMode::TruncateTail;
  TextLayout tail = measurer_.layout(text, f, o);
  ASSERT_EQ(tail.lines.size(), 2u);
  EXPECT_TRUE(tail.truncated);
  EXPECT_LE(tail.lines[1].width, 100);
  // The ellipsised line covers the rest of the text.
  EXPECT_EQ(tail.lines[1].range.end(), utf16Length(text));

  // maxHeight keeps whole lines only, and at least one.
  TextLayoutOptions tall;
  tall.maxWidth = 100;
  tall.maxHeight = 50;
  // Two lines need 46.336 and three need 69.504, so a limit of 50 leaves two.
  EXPECT_EQ(measurer_.layout(text, f, tall).lines.size(), 2u);
  tall.maxHeight = 1;
  EXPECT_EQ(measurer_.layout(text, f, tall).lines.size(), 1u);

  TextLayoutOptions one;
  one.maxWidth = 100;
  one.numberOfLines = 1;
  one.lineBreakMode = LineBreakMode::TruncateTail;
  TextLayout single = measurer_.layout(text, f, one);
  ASSERT_EQ(single.lines.size(), 1u);
  EXPECT_TRUE(single.truncated);
  EXPECT_LE(single.size.width, 100);
  // A line limit alone does not set the flag: this text fits, so nothing was cut.
  EXPECT_FALSE(measurer_.layout("short", f, one).truncated);
}

// The picture's numbers are ascent, descent and width: its box is 24 wide, 20 + 4 = 24 high, and
// starts 20 above the baseline. It follows "ab" in the text, so its index is 2.
TEST_F(PangoMeasureTest, InlinePictureReservesItsBox) {
  Font f = Font::systemFont(16);
  AttributedString text("ab");
  text.appendPicture({20, 4, 24, "face_wx"});
  text.append("cd");
  TextLayout layout = measurer_.layout(text, f);
  ASSERT_EQ(layout.pictures.size(), 1u);
  const PictureBox& box = layout.pictures[0];
  EXPECT_EQ(box.index, 2u);
  EXPECT_EQ(box.payload, "face_wx");
  EXPECT_NEAR(box.frame.x(), measurer_.measure("ab", f).width, kTolerance);
  EXPECT_NEAR(box.frame.width(), 24, 1e-3);
  EXPECT_NEAR(box.frame.height(), 24, 1e-3);
  EXPECT_NEAR(box.frame.y(), layout.lines[0].baseline - 20, 1e-3);
  EXPECT_NEAR(layout.size.width, measurer_.measure("abcd", f).width + 24, 0.05);
  // The picture's ascent (20) is above the font's (18.56): the line grows.
  EXPECT_NEAR(layout.lines[0].baseline, 20, 1e-3);
}

// The font passed to layout() serves "ab", which has none of its own, while "cd" keeps its
// 32-point font. The taller run sets the line height, about 46.34, and the widths of the two runs
// add up.
TEST_F(PangoMeasureTest, RunsCarryTheirOwnFonts) {
  AttributedString text("ab");
  TextAttributes big;
  big.font = Font::systemFont(32);
  text.append("cd", big);
  TextLayout layout = measurer_.layout(text, Font::systemFont(16));
  EXPECT_NEAR(layout.size.height, Font::systemFont(32).withSize(32).metrics().lineHeight, 0.05);
  EXPECT_NEAR(layout.size.width,
              measurer_.measure("ab", Font::systemFont(16)).width + measurer_.measure("cd", Font::systemFont(32)).width,
              0.05);
}

// Asking for "a" at 16 points and then at 32 would catch a cached advance returned for the wrong
// size. The advance doubles with the size, and the tolerance doubles with it.
TEST_F(PangoMeasureTest, AdvancesAreCachedPerFontAndGrapheme) {
  Font f = Font::systemFont(16);
  EXPECT_NEAR(measurer_.advance("我", f), 16, kTolerance);
  EXPECT_NEAR(measurer_.advance("a", f), 9.0078, kTolerance);
  EXPECT_NEAR(measurer_.advance("a", f.withSize(32)), 2 * 9.0078, 2 * kTolerance);
}

// ---------------------------------------------------------------------------
// The fake measurer: widths by hand.

class FakeMeasureTest : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so line heights set and sizes kept by one test do
  // not reach the next.
  std::shared_ptr<FakeTextMeasurer> fake_ = std::make_shared<FakeTextMeasurer>();
  // At 10 points a letter is 5 wide, a space 2.5 and an ideograph 10, and a line is 12 high. The
  // cases below are worked out from these figures.
  Font f10_ = Font::systemFont(10);
};

// A grapheme's width is a fraction of the point size: all of it for ideographs, Hangul, full-width
// kana and punctuation, a quarter for a space, and half for the other cases here.
TEST_F(FakeMeasureTest, WidthTable) {
  struct Case {
    std::string text;
    double width;  // at size 16
  } cases[] = {
      {"我", 16},
      {"한", 16},
      {"ア", 16},
      {"ひ", 16},
      {"，", 16},          // full-width comma
      {"。", 16},          // CJK full stop
      {"ｱ", 8},            // half-width katakana
      {"a", 8},
      {"Z9", 16},
      {" ", 4},
      {"-", 8},
      {"é", 8},
      {"e\u0301", 8},       // one grapheme
      {"\U0001F600", 8},    // emoji: "others"
      {"Hi 你好", 8 + 8 + 4 + 16 + 16},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(fake_->measure(c.text, Font::systemFont(16)).width, c.width) << c.text;
  }
  // Unlike the real face, the fake gives bold the same widths as regular.
  EXPECT_DOUBLE_EQ(fake_->measure("ab", Font::boldSystemFont(16)).width, 16);
  EXPECT_DOUBLE_EQ(fake_->advance("我", Font::systemFont(16)), 16);
}

// Without a table entry a line is 1.2 times the point size. An entry replaces that for its own
// size, and the ascender and descender split it 0.8 to 0.2: a height of 19 gives 15.2 and -3.8.
TEST_F(FakeMeasureTest, LineHeightTable) {
  EXPECT_DOUBLE_EQ(fake_->metrics(Font::systemFont(17)).lineHeight, 1.2 * 17);
  fake_->setLineHeight(16, 19);
  FontMetrics m = fake_->metrics(Font::systemFont(16));
  EXPECT_DOUBLE_EQ(m.lineHeight, 19);
  EXPECT_DOUBLE_EQ(m.ascender, 0.8 * 19);
  EXPECT_DOUBLE_EQ(m.descender, -0.2 * 19);
  EXPECT_DOUBLE_EQ(fake_->measure("我", Font::systemFont(16)).height, 19);
  EXPECT_EQ(fake_->measure("", Font::systemFont(16)), (Size{0, 0}));
  // A single trailing break adds no line, as with Pango. In the next check the empty middle line
  // does count, giving 3 * 12 = 36.
  EXPECT_EQ(fake_->measure("a\n", f10_), (Size{5, 12}));
  EXPECT_EQ(fake_->measure("a\n\nb", f10_), (Size{5, 36}));
}

// Ranges include the space or line break that ends a line, so together they cover the whole text,
// while the width leaves a hanging space out. "aaaa bbbb" needs 42.5 in a limit of 30, so its
// first line is {0, 5} but 20 wide.
TEST_F(FakeMeasureTest, Wrapping) {
  struct Case {
    const char* text;
    double maxWidth;
    // The mode decides where a line may end: CharWrap fills the first line with "aaaa b", 20 + 2.5
    // + 5 = 27.5, where WordWrap stops after the space.
    LineBreakMode mode;
    std::vector<TextRange> lines;
    // The reported width is held to the limit: an ideograph 10 wide in a limit of 5 still gives 5.
    double width;
  } cases[] = {
      // Spaces before a soft break hang; the next word starts the line.
      {"aaaa bbbb", 30, LineBreakMode::WordWrap, {{0, 5}, {5, 4}}, 20},
      // Exactly as wide as the limit stays on one line.
      {"aaaa", 20, LineBreakMode::WordWrap, {{0, 4}}, 20},
      // A character wider than the limit gets a line of its own.
      {"我我", 5, LineBreakMode::WordWrap, {{0, 1}, {1, 1}}, 5},
      // Ideographs break anywhere, even in word wrap.
      {"我们都是好孩子", 35, LineBreakMode::WordWrap, {{0, 3}, {3, 3}, {6, 1}}, 30},
      // An over-long word moves to its own line, then splits.
      {"ab cdefghij", 30, LineBreakMode::WordWrap, {{0, 3}, {3, 6}, {9, 2}}, 30},
      {"aaaa bbbb", 30, LineBreakMode::CharWrap, {{0, 6}, {6, 3}}, 27.5},
      {"a\nbb", 100, LineBreakMode::WordWrap, {{0, 2}, {2, 2}}, 10},
  };
  for (const Case& c : cases) {
    TextLayoutOptions o;
    o.maxWidth = c.maxWidth;
    o.lineBreakMode = c.mode;
    TextLayout layout = fake_->layout(c.text, f10_, o);
    std::vector<TextRange> ranges;
    for (const TextLine& line : layout.lines) ranges.push_back(line.range);
    EXPECT_EQ(ranges, c.lines) << c.text;
    EXPECT_DOUBLE_EQ(layout.size.width, c.width) << c.text;
    EXPECT_DOUBLE_EQ(layout.size.height, 12.0 * c.lines.size()) << c.text;
  }
}

// Ten letters need 50, so a width of 30 leaves room for five of them and the ellipsis. Head and
// tail ranges cover just the letters shown, unlike Pango's tail line, whose range runs to the end
// of the text. The middle cut shows both ends, so its range spans all ten.
TEST_F(FakeMeasureTest, TruncationModes) {
  struct Case {
    LineBreakMode mode;
    TextRange shown;
  } cases[] = {
      {LineBreakMode::TruncateTail, {0, 5}},    // "abcde…"
      {LineBreakMode::TruncateHead, {5, 5}},    // "…fghij"
      {LineBreakMode::TruncateMiddle, {0, 10}}, // "abc…ij"
  };
  for (const Case& c : cases) {
    TextLayoutOptions o;
    o.maxWidth = 30;
    o.numberOfLines = 1;
    o.lineBreakMode = c.mode;
    TextLayout layout = fake_->layout("abcdefghij", f10_, o);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.truncated);
    EXPECT_EQ(layout.lines[0].range, c.shown) << static_cast<int>(c.mode);
    EXPECT_DOUBLE_EQ(layout.size.width, 30);  // five letters and the ellipsis
  }
  // Clip and the wrap modes just drop lines.
  TextLayoutOptions clip;
  clip.maxWidth = 30;
  clip.numberOfLines = 1;
  clip.lineBreakMode = LineBreakMode::Clip;
  TextLayout clipped = fake_->layout("aaaa bbbb", f10_, clip);
  EXPECT_TRUE(clipped.truncated);
  // The cut falls at the word break and not at the width, so "bbbb" is dropped whole.
  EXPECT_EQ(clipped.lines[0].range, (TextRange{0, 5}));
  EXPECT_DOUBLE_EQ(clipped.size.width, 20);
  // Cut by height to whole lines.
  TextLayoutOptions tall;
  tall.maxHeight = 25;
  // Two lines of 12 fit in 25 and a third would need 36, so the height is 24.
  EXPECT_EQ(fake_->measure("a\nb\nc", f10_, tall), (Size{5, 24}));
}

// The picture's ascent of 20 exceeds the font's 9.6 and its descent of 4 the font's 2.4, so the
// line is 24 high with its baseline at 20. The width is 10 + 24 + 10 = 44.
TEST_F(FakeMeasureTest, PicturesAndAlignment) {
  AttributedString text("ab");
  text.appendPicture({20, 4, 24, "face"});
  text.append("cd");
  TextLayout layout = fake_->layout(text, f10_);
  EXPECT_EQ(layout.size, (Size{44, 24}));
  ASSERT_EQ(layout.pictures.size(), 1u);
  EXPECT_EQ(layout.pictures[0].frame, Rect(10, 0, 24, 24));
  EXPECT_DOUBLE_EQ(layout.lines[0].baseline, 20);

  TextLayoutOptions centred;
  centred.maxWidth = 100;
  centred.alignment = TextAlignment::Center;
  // Alignment places the line within maxWidth: the text is 10 wide, so it starts at (100 - 10) / 2
  // = 45 when centred and at 100 - 10 = 90 on the right.
  EXPECT_DOUBLE_EQ(fake_->layout("ab", f10_, centred).lines[0].x, 45);
  centred.alignment = TextAlignment::Right;
  EXPECT_DOUBLE_EQ(fake_->layout("ab", f10_, centred).lines[0].x, 90);
}

// Font methods such as lineHeight() ask the installed measurer, which is shared state. The scope
// has to put the previous one back, or later tests would measure with the fake.
TEST_F(FakeMeasureTest, InstalledMeasurerServesFontsAndIsRestored) {
  auto before = textMeasurer();
  {
    ScopedTextMeasurer scoped(fake_);
    EXPECT_EQ(textMeasurer(), fake_);
    EXPECT_DOUBLE_EQ(Font::systemFont(10).lineHeight(), 12);
  }
  EXPECT_EQ(textMeasurer(), before);
  EXPECT_NE(textMeasurer(), fake_);
}

// A size measured again comes from the kept sizes; any change of text,
// attributes, font or options is measured afresh, and so is everything once
// the measurer measures differently.
TEST_F(FakeMeasureTest, KeptSizesAnswerOnlyTheSameTextFontAndOptions) {
  const std::string text = "Hello world again";
  TextLayoutOptions narrow;
  narrow.maxWidth = 30;
  AttributedString bold(text);
  ASSERT_TRUE(bold.setAttributes({0, 5}, TextAttributes{.font = Font::boldSystemFont(20)}).isOk());
  // Colour does not alter a size, but attributes are part of what is compared, so this text is
  // still measured once on its own.
  AttributedString tinted(text);
  ASSERT_TRUE(tinted.setAttributes({0, 5}, TextAttributes{.foregroundColor = Color::rgb255(1, 2, 3)}).isOk());
  TextLayoutOptions twoLines = narrow;
  twoLines.numberOfLines = 2;
  TextLayoutOptions byChar = narrow;
  byChar.lineBreakMode = LineBreakMode::CharWrap;
  struct Case {
    const char* what;
    AttributedString text;
    Font font;
    TextLayoutOptions options;
  } cases[] = {
      {"plain", AttributedString(text), f10_, {}},
      {"narrow", AttributedString(text), f10_, narrow},
      {"another text", AttributedString(text + "!"), f10_, narrow},
      {"another size", AttributedString(text), Font::systemFont(12), narrow},
      {"bold", AttributedString(text), Font::boldSystemFont(10), narrow},
      {"a run's font", bold, f10_, narrow},
      {"a run's colour", tinted, f10_, narrow},
      {"two lines", AttributedString(text), f10_, twoLines},
      {"by character", AttributedString(text), f10_, byChar},
  };
  for (const Case& c : cases) {
    // The first measure() raises the counter by one and the second leaves it there. The layout()
    // call in between does not count, which makes its size a separate check on the kept one.
    const std::uint64_t before = fake_->sizesMeasured();
    const Size size = fake_->measure(c.text, c.font, c.options);
    EXPECT_EQ(fake_->sizesMeasured(), before + 1) << c.what;
    EXPECT_EQ(size, fake_->layout(c.text, c.font, c.options).size) << c.what;
    EXPECT_EQ(fake_->measure(c.text, c.font, c.options), size) << c.what;
    EXPECT_EQ(fake_->sizesMeasured(), before + 1) << c.what << ": measured again";
  }
  // Nine different combinations leave nine entries, so none was taken for another.
  EXPECT_EQ(fake_->keptSizeCount(), std::size(cases));
  // The line-height table changes what sizes are: all measured again.
  const Size was = fake_->measure(text, f10_);
  fake_->setLineHeight(10, 30);
  // The counter is read after setLineHeight(), so it counts just the measure() that follows. A
  // kept count of 1 then shows that the nine old sizes are gone and not left beside the new one.
  const std::uint64_t before = fake_->sizesMeasured();
  EXPECT_EQ(fake_->measure(text, f10_).height, 30);
  EXPECT_NE(was.height, 30);
  EXPECT_EQ(fake_->sizesMeasured(), before + 1);
  EXPECT_EQ(fake_->keptSizeCount(), 1u);
}

TEST_F(FakeMeasureTest, KeptSizesAreBoundedLeastRecentlyUsedFirst) {
  // Returns 0 when a kept size answered and 1 when the text was measured.
  auto measured = [&](const std::string& text) {
    const std::uint64_t before = fake_->sizesMeasured();
    (void)fake_->measure(text, f10_);
    return fake_->sizesMeasured() - before;
  };
  // Fills the store exactly, with t0 as its oldest entry.
  for (std::size_t i = 0; i < TextMeasurer::kKeptSizes; ++i) measured("t" + std::to_string(i));
  EXPECT_EQ(measured("t0"), 0u);  // used again: now the newest
  EXPECT_EQ(measured("one more"), 1u);
  EXPECT_EQ(fake_->keptSizeCount(), TextMeasurer::kKeptSizes);
  // t0 is asked before t1, because measuring t1 again pushes out another entry.
  EXPECT_EQ(measured("t0"), 0u);
  EXPECT_EQ(measured("t1"), 1u);  // the oldest, dropped for "one more"
  // A text past the length limit is measured every time and never kept.
  const std::string longText(TextMeasurer::kKeptSizeMaxLength + 1, 'a');
  EXPECT_EQ(measured(longText), 1u);
  EXPECT_EQ(measured(longText), 1u);
  EXPECT_EQ(fake_->measure(longText, f10_).width, 5.0 * longText.size());
}

}  // namespace
}  // namespace platform::ui
