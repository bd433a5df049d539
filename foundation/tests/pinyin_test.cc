#include "foundation/pinyin.h"

#include <map>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>


namespace foundation {
namespace {

using ChineseToPinyin::PinyinForms;
using ChineseToPinyin::pinyinSyllableForGbCode;

TEST(PinyinTable, AnchorsOfBothLevels) {
  const std::map<int, std::string> anchors = {
      {1601, "A"},    {1602, "A"},    {1603, "AI"},   {1615, "AI"},   {1616, "AN"},   {1624, "AN"},
      {1625, "ANG"},  {1627, "ANG"},  {1628, "AO"},   {1636, "AO"},   {1637, "BA"},   {1654, "BA"},
      {1655, "BAI"},  {1662, "BAI"},  {5566, "ZU"},   {5573, "ZU"},   {5574, "ZUAN"}, {5575, "ZUAN"},
      {5576, "ZUI"},  {5579, "ZUI"},  {5580, "ZUN"},  {5581, "ZUN"},  {5582, "ZUO"},  {5589, "ZUO"},
      {5601, "CHU"},  {5603, "WU"},   {5604, "GAI"},  {5605, "NIAN"},
  };
  for (const auto& [code, syllable] : anchors) EXPECT_EQ(pinyinSyllableForGbCode(code), syllable) << code;
}

TEST(PinyinTable, CodesWithoutEntry) {
  // Symbols, an empty position of a zone, the gap after level 1, past level
  // 2, and nonsense.
  for (int code : {101, 303, 944, 1600, 1695, 1700, 5590, 5600, 5695, 8795, 8801, 9494, 0, -1601}) {
    EXPECT_EQ(pinyinSyllableForGbCode(code), "") << code;
  }
}

TEST(PinyinTable, LevelOneIsCompleteAndRunsNeverRepeat) {
  int entries = 0;
  std::set<std::string> finished;
  std::string current;
  for (int code = 1601; code <= 5589; ++code) {
    if (code % 100 == 0 || code % 100 > 94) continue;
    const std::string s(pinyinSyllableForGbCode(code));
    ASSERT_FALSE(s.empty()) << code;
    ++entries;
    if (s != current) {
      // A syllable forms one run: once left, it never comes back.
      EXPECT_TRUE(finished.insert(current).second || current.empty()) << current << " at " << code;
      EXPECT_EQ(finished.count(s), 0u) << s << " again at " << code;
      current = s;
    }
  }
  EXPECT_EQ(entries, 3755);  // GB2312 level 1
}

TEST(PinyinTable, LevelTwoHoldsExactly2825Codes) {
  int entries = 0;
  for (int code = 5601; code <= 8794; ++code) entries += pinyinSyllableForGbCode(code).empty() ? 0 : 1;
  EXPECT_EQ(entries, 2825);
}

struct Conversion {
  const char* name;
  std::string text;
  PinyinForms forms;
  std::optional<std::string> single;
};

class PinyinConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(PinyinConversion, AllThreeFormsAndTheSingleLine) {
  const Conversion& c = GetParam();
  EXPECT_EQ(ChineseToPinyin::pinyinForms(c.text), c.forms);
  EXPECT_EQ(ChineseToPinyin::pinyinFromChiniseString(c.text), c.single);
  const platform::Dictionary d = ChineseToPinyin::getPinyinFromString(c.text);
  EXPECT_EQ(d.stringForKey("pinyin_all_with_space"), c.forms.allWithSpace);
  EXPECT_EQ(d.stringForKey("pinyin_all"), c.forms.all);
  EXPECT_EQ(d.stringForKey("pinyin_simple"), c.forms.simple);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PinyinConversion,
    ::testing::Values(
        Conversion{"ZhangSan", "张三", {"zhang san", "zhangsan", "zs"}, "zhang san zhangsan_zs"},
        Conversion{"LatinOnly", "John", {"john", "", ""}, "john"},
        Conversion{"Mixed", "张a", {"zhang", "zhanga", "z"}, "zhang zhanga_z"},
        // 镕 is GBK E9 46: E9 is skipped alone and 46 stays as an "F", as in
        // the keys the organisation server computes.
        Conversion{"GbkOutsideGb2312", "朱镕基", {"zhu ji", "zhufji", "zj"}, "zhu ji zhufji_zj"},
        // U+20000 is the four bytes 95 32 82 36 in GB18030: the same rule
        // keeps the "2" and the "6".
        Conversion{"FourByteCharacter", "张\xF0\xA0\x80\x80三", {"zhang san", "zhang26san", "zs"},
                   "zhang san zhang26san_zs"},
        Conversion{"Punctuation", "张，三·", {"zhang san", "zhangsan", "zs"}, "zhang san zhangsan_zs"},
        Conversion{"AsciiAbove95", "a`{|}~z", {"a@[\\]^z", "", ""}, "a@[\\]^z"},
        Conversion{"Digits", "王5", {"wang", "wang5", "w"}, "wang wang5_w"},
        Conversion{"NotUtf8", "\xFF张", {"zhang", "zhang", "z"}, "zhang zhang_z"},
        Conversion{"Empty", "", {"", "", ""}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace foundation
