/*
 * Pins how characters and search texts are sorted into classes. The expected type codes are 0 for
 * a letter, 1 for a digit, 2 for a Chinese character, 3 for anything else and 4 for a text below
 * the minimum length. That minimum is either passed in or taken from the configuration.
 */
#include "foundation/char_class.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"

namespace foundation {
namespace {

TEST(CharClass, Characters) {
  EXPECT_TRUE(StringUtil::isHanzi(0x4E00));
  EXPECT_TRUE(StringUtil::isHanzi(0x9FFF));
  // The range includes both ends, so the neighbours on either side must fail.
  EXPECT_FALSE(StringUtil::isHanzi(0x4DFF));
  EXPECT_FALSE(StringUtil::isHanzi(0xA000));
  EXPECT_TRUE(StringUtil::isLetter(u'z'));
  // "[" directly follows "Z" in ASCII, in the gap before "a".
  EXPECT_FALSE(StringUtil::isLetter(u'['));
  EXPECT_TRUE(StringUtil::isNumber(u'9'));
  EXPECT_FALSE(StringUtil::isNumber(0xFF10));  // full-width zero
}

TEST(CharClass, ShengMu) {
  // The letters i, u and v begin no pinyin syllable, while "an" passes although it starts with a
  // vowel.
  const std::map<std::string, bool> cases = {{"Bob", true}, {"an", true}, {"Wang", true}, {"ivan", false},
                                             {"u", false},  {"v", false}, {"", false},    {"张", false}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(StringUtil::isShengMu(text), expected) << text;
}

TEST(CharClass, SearchStringTypes) {
  // The first character decides: "9ab" counts as a digit text.
  const std::map<std::string, std::int32_t> cases = {
      {"一二", 2}, {"abc", 0}, {"9ab", 1}, {"@x", 3}, {"\xF0\x9F\x98\x80", 3}, {"", 3}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(StringUtil::getSearchStrType(text), expected) << text;
  EXPECT_EQ(StringUtil::getStringType("ab", 3), 4);
  EXPECT_EQ(StringUtil::getStringType("abc", 3), 0);
  // Empty text is too short even for a minimum of 0.
  EXPECT_EQ(StringUtil::getStringType("", 0), 4);
  // UTF-16 units: one emoji is two.
  EXPECT_EQ(StringUtil::getStringType("\xF0\x9F\x98\x80", 2), 3);
}

class CharClassConfig : public testing::FoundationTest {};

TEST_F(CharClassConfig, MinimumLengthComesFromTheConfiguration) {
  uVarloConfig::getConfig().setSearchTextMinLen(platform::Value(3));
  EXPECT_EQ(StringUtil::getStringType("张三"), 4);
  EXPECT_EQ(StringUtil::getStringType("张三丰"), 2);
  // With the setting cleared, a single character is long enough.
  uVarloConfig::getConfig().setSearchTextMinLen(platform::Value());
  EXPECT_EQ(StringUtil::getStringType("张"), 2);
}

}  // namespace
}  // namespace foundation
