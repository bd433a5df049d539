#include "platform/ui/regex.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

Regex compiled(const char* pattern, unsigned options = kRegexNone) {
  auto r = Regex::compile(pattern, options);
  EXPECT_TRUE(r.ok()) << pattern << ": " << r.status().toString();
  return *r;
}

TEST(RegexTest, WholeStringMatchIsAnchoredAtBothEnds) {
  Regex email = compiled(R"(^[_\.0-9a-zA-Z-]+@([0-9a-zA-Z][0-9a-zA-Z-]+\.)+[a-zA-Z]{2,4}$)");
  struct Case {
    std::u16string text;
    bool matches;
  } cases[] = {
      {u"zhang.san@example.com", true},
      {u"a_b-c@mail.corp.cn", true},
      {u"no-at-sign.com", false},
      {u"x@example.technology", false},
      {u"张三@example.com", false},
      {u"x@example.com ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(email.matchesWhole(c.text), c.matches);
  EXPECT_FALSE(compiled("abc").matchesWhole(u"abcd"));
}

TEST(RegexTest, AllMatchesReportUtf16RangesAndGroups) {
  Regex face = compiled(R"(\[/(\S*?)])");
  std::u16string text = u"\U0001F600[/wx]我[/r_1]";
  auto matches = face.allMatches(text);
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].range(), (TextRange{2, 5}));
  EXPECT_EQ(matches[0].group(1), (TextRange{4, 2}));
  EXPECT_EQ(matches[1].range(), (TextRange{8, 6}));
  EXPECT_EQ(face.numberOfMatches(text), 2u);
  // Searching on from the end of the first match.
  auto next = face.firstMatch(text, TextRange{matches[0].range().end(), text.size() - matches[0].range().end()});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->range(), matches[1].range());
}

TEST(RegexTest, AbsentGroupsAndMissesAreReportedAsNotFound) {
  Regex r = compiled("(a)|(b)");
  auto m = r.firstMatch(u"xb");
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->group(1).found());
  EXPECT_EQ(m->group(1).length, 0u);
  EXPECT_EQ(m->group(2), (TextRange{1, 1}));
  EXPECT_FALSE(m->group(7).found());
  EXPECT_FALSE(r.firstMatch(u"xyz"));
  EXPECT_EQ(r.groupCount(), 2u);
}

TEST(RegexTest, OptionsAndIcuSyntax) {
  EXPECT_EQ(compiled("hello", kRegexCaseInsensitive).numberOfMatches(u"Hello HELLO"), 2u);
  EXPECT_EQ(compiled("hello").numberOfMatches(u"Hello HELLO"), 0u);
  EXPECT_EQ(compiled("[一-龥]").numberOfMatches(u"ab中文c字"), 3u);
  EXPECT_EQ(compiled(R"(\[/[a-zA-Z0-9\u4e00-\u9fa5]+\])").numberOfMatches(u"[/微笑][/ok][/?]"), 2u);
  EXPECT_EQ(compiled("a.b", kRegexDotAll).numberOfMatches(u"a\nb"), 1u);
  EXPECT_EQ(compiled("a.b").numberOfMatches(u"a\nb"), 0u);
  EXPECT_EQ(compiled("^x", kRegexMultiline).numberOfMatches(u"x\nx"), 2u);
  EXPECT_EQ(compiled("a.b", kRegexLiteral).numberOfMatches(u"axb a.b"), 1u);
  // The markup splitter: possessive quantifier, \Z, dot-all and case-insensitive.
  Regex markup = compiled(R"((.*?)(<[^>]*+>|\Z))", kRegexCaseInsensitive | kRegexDotAll);
  auto parts = markup.allMatches(u"hi<B>x\ny</b>");
  ASSERT_GE(parts.size(), 2u);
  EXPECT_EQ(parts[0].group(1), (TextRange{0, 2}));
  EXPECT_EQ(parts[0].group(2), (TextRange{2, 3}));
  EXPECT_EQ(parts[1].group(1), (TextRange{5, 3}));
  // Look-behind reads an attribute value.
  auto color = compiled(R"((?<=color=)#[0-9a-f]{6})", kRegexCaseInsensitive).firstMatch(u"<font COLOR=#FF0000>");
  ASSERT_TRUE(color);
  EXPECT_EQ(color->range(), (TextRange{12, 7}));
}

TEST(RegexTest, ReplaceAllUsesTemplates) {
  Regex face = compiled(R"(\[/(\w+)])");
  EXPECT_EQ(*face.replaceAll(u"hi[/wx][/bs]", u"[表情]"), u"hi[表情][表情]");
  EXPECT_EQ(*face.replaceAll(u"a[/wx]b", u"<$1>"), u"a<wx>b");
  EXPECT_EQ(*face.replaceAll(u"a[/wx]b", u"\\$1"), u"a$1b");
  auto bad = face.replaceAll(u"a[/wx]b", u"$5");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.status().code(), Status::Code::InvalidArgument);
}

TEST(RegexTest, BadPatternsAreErrors) {
  for (const char* pattern : {"(unclosed", "a{2,1}", "[z-a]", "\xff"}) {
    auto r = Regex::compile(pattern);
    EXPECT_FALSE(r.ok()) << pattern;
    EXPECT_EQ(r.status().code(), Status::Code::InvalidArgument);
  }
}

TEST(RegexTest, RangesAreClippedToTheText) {
  Regex r = compiled("a");
  EXPECT_EQ(r.numberOfMatches(u"aaa", TextRange{1, 99}), 2u);
  EXPECT_EQ(r.numberOfMatches(u"aaa", TextRange{9, 1}), 0u);
  // Anchors stop at the range's edges.
  EXPECT_EQ(compiled("^a").numberOfMatches(u"baa", TextRange{1, 2}), 1u);
}

}  // namespace
}  // namespace platform::ui
