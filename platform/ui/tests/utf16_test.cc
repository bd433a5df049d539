#include <gtest/gtest.h>

#include "platform/ui/text_utf16.h"

namespace platform::ui {
namespace {

// "a", a grinning face (a surrogate pair), "b".
const std::u16string kEmoji = u"a\U0001F600b";
// "e" + combining acute accent, then "x".
const std::u16string kCombining = u"e\u0301x";
// Man, ZWJ, woman, ZWJ, girl: one grapheme of 8 units.
const std::u16string kFamily = u"\U0001F468\u200D\U0001F469\u200D\U0001F467";
// Flag of China: two regional indicators, one grapheme of 4 units.
const std::u16string kFlag = u"\U0001F1E8\U0001F1F3";

TEST(Utf16Test, InvalidUtf8IsAnErrorOrReplacedWhenLenient) {
  const char* invalid[] = {"\xff", "ab\xc0\xaf", "\xed\xa0\x80", "\xe4\xbd", "\xf4\x90\x80\x80"};
  for (const char* bytes : invalid) {
    auto strict = utf8ToUtf16(bytes);
    EXPECT_FALSE(strict.ok()) << bytes;
    EXPECT_EQ(strict.status().code(), Status::Code::InvalidArgument);
    std::u16string lenient = utf8ToUtf16Lenient(bytes);
    EXPECT_NE(lenient.find(u'\uFFFD'), std::u16string::npos) << bytes;
  }
  EXPECT_EQ(*utf8ToUtf16("我a\xF0\x9F\x98\x80"), u"我a\U0001F600");
  EXPECT_EQ(*utf8ToUtf16(""), u"");
}

TEST(Utf16Test, LengthsCountUnitsAndBytes) {
  EXPECT_EQ(utf16Length("a\xF0\x9F\x98\x80"), 3u);
  EXPECT_EQ(utf16Length("我们"), 2u);
  EXPECT_EQ(utf8Length(u"a我\U0001F600"), 1u + 3u + 4u);
  EXPECT_EQ(utf8Length(std::u16string(1, u'\xD800')), 3u);  // a lone surrogate as U+FFFD
  EXPECT_EQ(utf16ToUtf8(std::u16string(u"x") + u'\xDC00'), "x\xEF\xBF\xBD");
}

TEST(Utf16Test, OffsetMapConvertsBothWays) {
  Utf16OffsetMap map(u"a我\U0001F600b");
  EXPECT_EQ(map.utf8(), "a我\xF0\x9F\x98\x80" "b");
  // index: 0 a, 1 我, 2-3 pair, 4 b, 5 end
  std::size_t bytes[] = {0, 1, 4, 4, 8, 9};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(map.utf8Offset(i), bytes[i]) << i;
  EXPECT_EQ(map.utf16Index(4), 2u);
  EXPECT_EQ(map.utf16Index(6), 2u);  // inside the emoji's bytes
  EXPECT_EQ(map.utf16Index(2), 1u);  // inside 我
  EXPECT_EQ(map.utf16Index(8), 4u);
  EXPECT_EQ(map.utf16Index(99), 5u);
}

TEST(Utf16Test, GraphemesKeepClustersWhole) {
  EXPECT_EQ(graphemeRanges(kEmoji), (std::vector<TextRange>{{0, 1}, {1, 2}, {3, 1}}));
  EXPECT_EQ(graphemeRanges(kCombining), (std::vector<TextRange>{{0, 2}, {2, 1}}));
  EXPECT_EQ(graphemeRanges(kFamily), (std::vector<TextRange>{{0, 8}}));
  EXPECT_EQ(graphemeCount(kFlag + u"a"), 2u);
  EXPECT_TRUE(graphemeRanges(u"").empty());
}

TEST(Utf16Test, CutsMoveLeftToAGraphemeStart) {
  struct Case {
    std::u16string text;
    std::size_t n;
    std::u16string expected;
  } cases[] = {
      {kEmoji, 2, u"a"},          // would split the pair
      {kEmoji, 3, u"a\U0001F600"},
      {kCombining, 1, u""},       // would separate the accent from its base
      {kFamily, 5, u""},
      {kFlag, 2, u""},
      {u"abc", 99, u"abc"},
      {u"我们的名字", 4, u"我们的名"},
  };
  for (const Case& c : cases) EXPECT_EQ(prefixCut(c.text, c.n), c.expected) << c.n;
  EXPECT_EQ(graphemeStartAtOrBefore(kEmoji, 3), 3u);
  EXPECT_EQ(graphemeStartAtOrBefore(kEmoji, 99), kEmoji.size());
}

TEST(Utf16Test, SubstringAndCharacterAtRejectRangesPastTheEnd) {
  EXPECT_EQ(*substring(kEmoji, {1, 2}), u"\U0001F600");
  EXPECT_EQ(*substring(kEmoji, {4, 0}), u"");
  EXPECT_FALSE(substring(kEmoji, {3, 2}).ok());
  EXPECT_FALSE(substring(kEmoji, {5, 0}).ok());
  EXPECT_FALSE(substring(kEmoji, {TextRange::kNotFound, 1}).ok());
  EXPECT_EQ(*characterAt(kEmoji, 1), u'\xD83D');
  EXPECT_EQ(characterAt(kEmoji, 4).status().code(), Status::Code::InvalidArgument);
}

TEST(Utf16Test, BackspaceDeletesOneGrapheme) {
  struct Case {
    std::u16string text;
    std::size_t cursor;
    std::u16string after;
    std::size_t newCursor;
  } cases[] = {
      {kEmoji, 3, u"ab", 1},
      {kEmoji, 2, u"ab", 1},        // a cursor inside the pair removes the whole pair
      {kCombining, 2, u"x", 0},
      {kFamily + u"z", 8, u"z", 0},
      {u"abc", 0, u"abc", 0},
      {u"abc", 99, u"ab", 2},
  };
  for (Case c : cases) {
    std::u16string text = c.text;
    EXPECT_EQ(deleteBackward(text, c.cursor), c.newCursor);
    EXPECT_EQ(text, c.after);
  }
}

}  // namespace
}  // namespace platform::ui
