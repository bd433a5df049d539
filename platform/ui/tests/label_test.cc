/*
 * Checks how Label measures, shrinks and draws its text. The fixture installs a fake text measurer
 * with fixed widths, so expected sizes can be worked out by hand, and the drawing test swaps in
 * the Pango one because it needs real glyphs. Measuring depends on the current measurer as well as
 * on the label's own properties, which is why a size kept by a label has to follow changes to
 * both.
 */
#include "platform/ui/label.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/test_clock.h"
#include "platform/ui/drawing.h"
#include "platform/ui/text_measurer.h"

namespace platform::ui {
namespace {

// Fake metrics (text_measurer.h): at 10 points ASCII letters are 5 wide, a
// space 2.5, a Han character 10; lines are 12 high.
class LabelTest : public ::testing::Test {
 protected:
  // The frame is 100 points wide, which is the width the shrinking test has to fit its text into.
  std::shared_ptr<Label> label(const std::string& text, double size = 10) {
    auto l = std::make_shared<Label>(Rect(0, 0, 100, 40));
    l->setFont(Font::systemFont(size));
    l->setText(text);
    return l;
  }
  ScopedManualClock clock_;
  // The fixture is made anew for each test, so changes to this measurer's table do not reach the
  // next one.
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
};

TEST_F(LabelTest, SizeThatFitsRoundsUpToWholePoints) {
  struct Case {
    const char* text;
    int lines;
    Size offered;
    Size fits;
  } cases[] = {
      {"abc", 1, {0, 0}, {15, 12}},
      {"ab c", 1, {0, 0}, {18, 12}},                     // 17.5 rounds up
      {"abcdefghij abcdefghij", 1, {30, 0}, {103, 12}},  // one line ignores the width offered
      {"abcdefghij abcdefghij", 0, {60, 0}, {50, 24}},   // wrapped at the word
      {"abcdefghij abcdefghij abcdefghij", 2, {60, 0}, {50, 24}},
      {"你好", 1, {0, 0}, {20, 12}},
      {"", 0, {50, 0}, {0, 0}},
  };
  // Twenty letters and a space are 102.5 wide, hence 103 on one line. Wrapped at 60, each word
  // takes a line of 50 and the space at the break is not counted. A line count of 0 means no
  // limit, while 2 cuts the third word's line off at a height of 24. The offered height of 0 does
  // not limit the result.
  for (const Case& c : cases) {
    auto l = label(c.text);
    l->setNumberOfLines(c.lines);
    EXPECT_EQ(l->sizeThatFits(c.offered), c.fits) << c.text;
  }
  auto l = label("abc");
  l->setFrame(Rect(7, 9, 100, 100));
  l->sizeToFit();
  EXPECT_EQ(l->frame(), Rect(7, 9, 15, 12));  // the origin stays
}

// Sizes are kept per width between measurements; every input to them
// measures again: a kept label answers what a label made after the change
// answers.
TEST_F(LabelTest, AKeptSizeFollowsEveryChangeToWhatItMeasures) {
  auto fake = std::make_shared<FakeTextMeasurer>();
  ScopedTextMeasurer scoped(fake);
  // Each change is applied to two labels in turn, so it has to give the same state when run twice.
  const std::pair<const char*, std::function<void(Label&)>> changes[] = {
      {"nothing", [](Label&) {}},
      {"text", [](Label& l) { l.setText("abcdefghij"); }},
      {"attributed text", [](Label& l) { l.setAttributedText(AttributedString("abc")); }},
      {"font", [](Label& l) { l.setFont(Font::systemFont(20)); }},
      {"lines", [](Label& l) { l.setNumberOfLines(1); }},
      {"preferred width", [](Label& l) { l.setPreferredMaxLayoutWidth(25); }},
      {"measurer's table", [&](Label&) { fake->setLineHeight(10, 15); }},
      {"measurer",
       [](Label&) {
         auto other = std::make_shared<FakeTextMeasurer>();
         other->setLineHeight(10, 20);
         setTextMeasurer(other);
       }},
  };
  for (const auto& [name, change] : changes) {
    // Undoes what the previous case may have left: a replaced measurer, or a line height of 15 in
    // the shared table.
    setTextMeasurer(fake);
    fake->setLineHeight(10, 12);
    auto made = [&] {
      auto l = label("ab ab ab ab ab ab ab");
      l->setNumberOfLines(0);
      return l;
    };
    auto kept = made();
    const Size before = kept->sizeThatFits({58, 0});
    // Four words and three spaces are 47.5 wide and a fifth would make 60, over the 58 offered, so
    // the seven words take two lines.
    ASSERT_EQ(before, Size(48, 24));
    change(*kept);
    auto fresh = made();
    change(*fresh);
    const Size expected = fresh->sizeThatFits({58, 0});
    EXPECT_EQ(kept->sizeThatFits({58, 0}), expected) << name;
    // Without this check a change that has no effect on the size would pass even if the kept size
    // were never refreshed.
    if (std::string(name) != "nothing") {
      EXPECT_NE(expected, before) << name;
    }
  }
}

TEST_F(LabelTest, TextRectIsTheMeasuredBlockAndSettingEitherTextClearsTheOther) {
  auto l = label("abcdefghij abcdefghij");
  l->setNumberOfLines(0);
  EXPECT_EQ(l->textRectForBounds(Rect(3, 4, 60, 100), 0), Rect(3, 4, 50, 24));
  // The line limit passed here decides, although the label itself allows any number.
  EXPECT_EQ(l->textRectForBounds(Rect(3, 4, 60, 100), 1).height(), 12);
  AttributedString rich("rich");
  l->setAttributedText(rich);
  EXPECT_EQ(l->text(), "rich");
  l->setText("plain");
  EXPECT_FALSE(l->attributedText());
}

TEST_F(LabelTest, AdjustingLabelsShrinkTheirFontDownToTheMinimumScale) {
  auto l = label("abcdefghijklmnopqrst", 20);  // 200 wide at 20 points, 100 available
  l->setAdjustsFontSizeToFitWidth(true);
  EXPECT_EQ(l->effectiveFont().pointSize(), 20);  // no minimum: no shrinking
  l->setMinimumScaleFactor(0.75);
  // Fitting would take a factor of 0.5, but the minimum stops it at 0.75 × 20 = 15, even though
  // the text is then still 150 wide. With 0.25 allowed below, it stops at 10, where the text fits,
  // and not at the minimum.
  EXPECT_EQ(l->effectiveFont().pointSize(), 15);
  l->setMinimumScaleFactor(0.25);
  EXPECT_EQ(l->effectiveFont().pointSize(), 10);
  l->setNumberOfLines(2);  // one-line labels only
  EXPECT_EQ(l->effectiveFont().pointSize(), 20);
}

TEST_F(LabelTest, TextIsDrawnCentredVertically) {
  // Takes the place of the fixture's fake for this test, as the label is really drawn here.
  ScopedTextMeasurer real(std::make_shared<PangoTextMeasurer>());
  auto l = std::make_shared<Label>(Rect(0, 0, 60, 60));
  l->setFont(Font::boldSystemFont(20));
  // A full block makes one unbroken run of ink, so its first and last row give its middle.
  l->setText("█");
  l->setTextAlignment(TextAlignment::Center);
  Image img = l->snapshot(1);
  int top = -1, bottom = -1;
  for (int y = 0; y < 60; ++y)
    if (img.pixelAt(30, y).alpha > 0.5) {
      if (top < 0) top = y;
      bottom = y;
    }
  // Stops here if no ink was found, since -1 for both rows has no meaningful middle.
  ASSERT_GE(top, 0);
  EXPECT_NEAR((top + bottom) / 2.0, 30, 4);
}

}  // namespace
}  // namespace platform::ui
