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
  EXPECT_EQ(s.runs()[0].range, (TextRange{0, 4}));
  EXPECT_EQ(s.runs()[1].range, (TextRange{4, 2}));
  EXPECT_EQ(s.utf8(), "abcd\xF0\x9F\x98\x80");

  // Pictures keep a run each, even when equal.
  InlinePicture face{24, 0, 24, "imageid0"};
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
  ASSERT_TRUE(s.setAttributes({2, 6}, red()).isOk());
  std::vector<TextRange> ranges;
  for (const AttributedRun& r : s.runs()) ranges.push_back(r.range);
  EXPECT_EQ(ranges, (std::vector<TextRange>{{0, 2}, {2, 6}, {8, 3}}));
  TextRange effective;
  EXPECT_EQ(s.attributesAt(9, &effective).link, "https://a.cn");
  EXPECT_EQ(effective, (TextRange{8, 3}));
  EXPECT_EQ(s.attributesAt(3).foregroundColor, Color::redColor());
  EXPECT_EQ(s.attributesAt(99, &effective), TextAttributes{});
  EXPECT_EQ(effective, (TextRange{99, 0}));

  // Setting the default back merges the runs again.
  ASSERT_TRUE(s.setAttributes({0, 11}, {}).isOk());
  EXPECT_EQ(s.runs().size(), 1u);

  EXPECT_EQ(s.setAttributes({10, 2}, red()).code(), Status::Code::InvalidArgument);
  EXPECT_EQ(s.setAttributes({12, 0}, red()).code(), Status::Code::InvalidArgument);
  EXPECT_TRUE(s.setAttributes({11, 0}, red()).isOk());
}

TEST(AttributedStringTest, SubstringKeepsAttributesAndClips) {
  AttributedString s("ab", red());
  s.append("cd", link("u"));
  AttributedString mid = s.attributedSubstring({1, 2});
  EXPECT_EQ(mid.string(), u"bc");
  ASSERT_EQ(mid.runs().size(), 2u);
  EXPECT_EQ(mid.runs()[0].attributes, red());
  EXPECT_EQ(mid.runs()[1].range, (TextRange{1, 1}));
  EXPECT_EQ(s.attributedSubstring({3, 99}).string(), u"d");
  EXPECT_TRUE(s.attributedSubstring({9, 1}).empty());
}

}  // namespace
}  // namespace platform::ui
