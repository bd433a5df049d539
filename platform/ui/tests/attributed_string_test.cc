/*
 * Checks an attributed string that holds UTF-16 text together with runs, ranges of text that share
 * one set of attributes. Each test builds its strings from the small attribute helpers, edits
 * them, then compares the run ranges and the attributes read back at single positions. Ranges are
 * {location, length} in UTF-16 units, so an emoji outside the basic plane counts as two. The
 * recurring rules are that equal neighbouring runs merge, that an edit splits runs only where
 * attributes differ, and that edits with a range reaching past the end are refused with
 * InvalidArgument.
 */
#include "platform/ui/attributed_string.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

TextAttributes red() {
  TextAttributes a;
  a.foregroundColor = Color::redColor();
  return a;
}

TextAttributes link(const std::string& url) {
  TextAttributes a;
  a.link = url;
  a.underline = true;
  return a;
}

TEST(AttributedStringTest, RunsCoverTheTextAndMergeEqualNeighbours) {
  AttributedString s("ab");
  s.append("cd");
  s.append(u"\U0001F600", red());
  s.append("", link("x"));  // empty: no run
  ASSERT_EQ(s.runs().size(), 2u);
  // "ab" and "cd" both carry default attributes, so they share one run of 4. The emoji is a
  // surrogate pair, which makes the second run 2 units long although it shows one character.
  EXPECT_EQ(s.runs()[0].range, (TextRange{0, 4}));
  EXPECT_EQ(s.runs()[1].range, (TextRange{4, 2}));
  EXPECT_EQ(s.utf8(), "abcd\xF0\x9F\x98\x80");

  // Pictures keep a run each, even when equal.
  InlinePicture face{24, 0, 24, "imageid0"};
  // Each picture takes one unit, the object replacement character, so these two sit at 6 and 7
  // after the four letters and the emoji.
  s.appendPicture(face);
  s.appendPicture(face);
  ASSERT_EQ(s.runs().size(), 4u);
  EXPECT_EQ(s.string().back(), kObjectReplacementCharacter);
  EXPECT_TRUE(s.hasPictures());
  EXPECT_EQ(s.attributesAt(7).picture, face);

  // Invalid UTF-8 is kept visible as U+FFFD.
  EXPECT_EQ(AttributedString("a\xff").string(), u"a\uFFFD");
}

TEST(AttributedStringTest, SetAttributesSplitsRunsAndRejectsBadRanges) {
  AttributedString s("hello world");
  ASSERT_TRUE(s.setAttributes({6, 5}, link("https://a.cn")).isOk());
  // Units 2 to 7 turn red. This replaces the whole attribute set, so "wo" at 6 and 7 loses its
  // link and only {8, 3} still has it.
  ASSERT_TRUE(s.setAttributes({2, 6}, red()).isOk());
  std::vector<TextRange> ranges;
  for (const AttributedRun& r : s.runs()) ranges.push_back(r.range);
  EXPECT_EQ(ranges, (std::vector<TextRange>{{0, 2}, {2, 6}, {8, 3}}));
  TextRange effective;
  EXPECT_EQ(s.attributesAt(9, &effective).link, "https://a.cn");
  EXPECT_EQ(effective, (TextRange{8, 3}));
  EXPECT_EQ(s.attributesAt(3).foregroundColor, Color::redColor());
  // A position past the end gives default attributes and an empty range at the position asked for,
  // not an error.
  EXPECT_EQ(s.attributesAt(99, &effective), TextAttributes{});
  EXPECT_EQ(effective, (TextRange{99, 0}));

  // Setting the default back merges the runs again.
  ASSERT_TRUE(s.setAttributes({0, 11}, {}).isOk());
  EXPECT_EQ(s.runs().size(), 1u);

  // The text has 11 units: {10, 2} would end at 12 and {12, 0} starts past the end, while the
  // empty range {11, 0} sits exactly at the end and is accepted.
  EXPECT_EQ(s.setAttributes({10, 2}, red()).code(), Status::Code::InvalidArgument);
  EXPECT_EQ(s.setAttributes({12, 0}, red()).code(), Status::Code::InvalidArgument);
  EXPECT_TRUE(s.setAttributes({11, 0}, red()).isOk());
}

TEST(AttributedStringTest, SubstringKeepsAttributesAndClips) {
  AttributedString s("ab", red());
  s.append("cd", link("u"));
  // Takes "b" from the red run and "c" from the link run. Run ranges count from the start of the
  // substring, so the link run that began at 2 now begins at 1.
  AttributedString mid = s.attributedSubstring({1, 2});
  EXPECT_EQ(mid.string(), u"bc");
  ASSERT_EQ(mid.runs().size(), 2u);
  EXPECT_EQ(mid.runs()[0].attributes, red());
  EXPECT_EQ(mid.runs()[1].range, (TextRange{1, 1}));
  // Unlike the editing calls, reading a substring clips: {3, 99} shrinks to the one unit left, and
  // a start past the end gives an empty string.
  EXPECT_EQ(s.attributedSubstring({3, 99}).string(), u"d");
  EXPECT_TRUE(s.attributedSubstring({9, 1}).empty());
}

std::vector<TextRange> runRanges(const AttributedString& s) {
  std::vector<TextRange> out;
  for (const AttributedRun& r : s.runs()) out.push_back(r.range);
  return out;
}

// Adding one attribute keeps the others; removing it merges the runs back.
TEST(AttributedStringTest, AddAndRemoveOneAttributeOverARange) {
  AttributedString s(u"你好\U0001F600abc", red());  // 你 好 😀(2 units) a b c
  ASSERT_EQ(s.length(), 7u);
  ASSERT_TRUE(s.addAttributes({1, 3}, [](TextAttributes& a) { a.kern = 1.5; }).isOk());
  ASSERT_TRUE(s.addCustomAttribute({2, 2}, "NSEmoitAttributeName", "wx.gif|20|20").isOk());
  ASSERT_TRUE(s.addAttributes({0, 7}, [](TextAttributes& a) { a.baselineOffset = -5; }).isOk());
  // The kern range 1 to 3 cuts at 1 and 4, and the custom attribute on the emoji adds a cut at 2.
  // The baseline offset covers everything and so adds none.
  EXPECT_EQ(runRanges(s), (std::vector<TextRange>{{0, 1}, {1, 1}, {2, 2}, {4, 3}}));
  const TextAttributes& emoji = s.attributesAt(3);
  EXPECT_EQ(emoji.foregroundColor, Color::redColor());
  EXPECT_EQ(emoji.kern, 1.5);
  EXPECT_EQ(emoji.baselineOffset, -5);
  EXPECT_EQ(emoji.custom.at("NSEmoitAttributeName"), "wx.gif|20|20");
  EXPECT_TRUE(s.attributesAt(1).custom.empty());

  ASSERT_TRUE(s.removeCustomAttribute({0, 7}, "NSEmoitAttributeName").isOk());
  // Without the custom attribute, units 1 to 3 differ in nothing and become one run; the cuts at 1
  // and 4 stay until the kern goes as well.
  EXPECT_EQ(runRanges(s), (std::vector<TextRange>{{0, 1}, {1, 3}, {4, 3}}));
  ASSERT_TRUE(s.removeAttribute({0, 7}, AttributeKey::Kern).isOk());
  ASSERT_EQ(s.runs().size(), 1u);
  EXPECT_EQ(s.runs()[0].attributes.baselineOffset, -5);
  ASSERT_TRUE(s.removeAttribute({0, 7}, AttributeKey::ForegroundColor).isOk());
  EXPECT_FALSE(s.attributesAt(0).foregroundColor);

  // A bad range changes nothing.
  const AttributedString before = s;
  // {6, 2} ends at 8 in a text of 7 units. Comparing all runs with the copy would reveal an edit
  // applied to unit 6 alone.
  EXPECT_EQ(s.addCustomAttribute({6, 2}, "k", "v").code(), Status::Code::InvalidArgument);
  EXPECT_EQ(s.runs(), before.runs());

  // Paragraph styles and strokes are attributes like the others.
  ParagraphStyle style;
  style.lineSpacing = 4;
  ASSERT_TRUE(s.addAttributes({0, 7}, [&](TextAttributes& a) {
                 a.paragraphStyle = style;
                 a.strokeWidth = -1.0;
               }).isOk());
  EXPECT_EQ(s.attributesAt(6).paragraphStyle, style);
  EXPECT_EQ(s.attributesAt(6).strokeWidth, -1.0);
}

TEST(AttributedStringTest, ReplaceCharactersInheritsAttributes) {
  struct Case {
    TextRange range;
    std::u16string text;
    std::u16string result;
    std::vector<TextRange> runs;
    // Whether the text found at range.location afterwards is red; if not, it took the link
    // attributes.
    bool insertedRed;
  } cases[] = {
      // "ab" red, "cd" link: an insertion takes the character before it.
      {{2, 0}, u"XY", u"abXYcd", {{0, 4}, {4, 2}}, true},
      {{4, 0}, u"Z", u"abcdZ", {{0, 2}, {2, 3}}, false},
      // At index 0, the character after it.
      {{0, 0}, u"\U0001F600", u"\U0001F600abcd", {{0, 4}, {4, 2}}, true},
      // A replacement takes the first replaced character.
      {{1, 2}, u"我", u"a我d", {{0, 2}, {2, 1}}, true},
      {{2, 2}, u"", u"ab", {{0, 2}}, true},
      {{0, 4}, u"x", u"x", {{0, 1}}, true},
  };
  for (const Case& c : cases) {
    AttributedString s("ab", red());
    s.append("cd", link("u"));
    ASSERT_TRUE(s.replaceCharacters(c.range, c.text).isOk());
    EXPECT_EQ(s.string(), c.result);
    EXPECT_EQ(runRanges(s), c.runs) << utf16ToUtf8(c.result);
    // With an empty replacement there is no inserted character to look at; after deleting {2, 2}
    // position 2 is already the end of the text.
    if (!c.text.empty()) {
      EXPECT_EQ(s.attributesAt(c.range.location) == red(), c.insertedRed) << utf16ToUtf8(c.result);
    }
  }
  // A picture is never inherited; attributed text keeps its own attributes.
  AttributedString s("a");
  s.appendPicture({10, 0, 10, "face"});
  // The character before position 2 is the picture, the one an insertion would normally take its
  // attributes from.
  ASSERT_TRUE(s.replaceCharacters({2, 0}, u"b").isOk());
  EXPECT_FALSE(s.attributesAt(2).picture);
  ASSERT_TRUE(s.replaceCharacters({0, 1}, AttributedString("zz", link("v"))).isOk());
  EXPECT_EQ(s.string(), u"zz\uFFFCb");
  EXPECT_EQ(s.attributesAt(1).link, "v");
  // The text is now 4 units long because "zz" replaced one letter, so {3, 2} ends one unit too
  // far.
  EXPECT_EQ(s.replaceCharacters({3, 2}, u"x").code(), Status::Code::InvalidArgument);

  AttributedString joined("ab", red());
  joined.append(AttributedString("cd", red()));
  EXPECT_EQ(joined.runs().size(), 1u);
}

}  // namespace
}  // namespace platform::ui
