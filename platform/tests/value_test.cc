#include "platform/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/log.h"

namespace platform {
namespace {

// Captures debug lines for the life of the fixture.
class LineCapture {
 public:
  LineCapture() {
    setDebugLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~LineCapture() { setDebugLogSink(nullptr); }
  std::vector<std::string> lines;
};

TEST(ValueConversionTest, IntValueOfText) {
  struct Case {
    const char* text;
    std::int32_t want;
  } cases[] = {
      {" 12", 12},          {"12abc", 12},        {"abc", 0},
      {"0x1A", 0},          {"", 0},              {"-7", -7},
      {"+7", 7},            {"\t\n 3", 3},        {"- 3", 0},
      {"2147483647", 2147483647},                 {"2147483648", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"-99999999999999999999999", std::numeric_limits<std::int32_t>::min()},
      {"1.9", 1},           {"007", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intValueOf(c.text), c.want) << '"' << c.text << '"';
    EXPECT_EQ(Value(c.text).intValue(), c.want) << '"' << c.text << '"';
  }
}

TEST(ValueConversionTest, LongLongValueOfText) {
  struct Case {
    const char* text;
    std::int64_t want;
  } cases[] = {
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"9223372036854775808", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"-9223372036854775809", std::numeric_limits<std::int64_t>::min()},
      {" 4294967296x", 4294967296LL},
      {"x1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(longLongValueOf(c.text), c.want) << c.text;
}

TEST(ValueConversionTest, DoubleValueOfTextTakesLongestNumericPrefix) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"1.5", 1.5},   {" -2.25kg", -2.25}, {".5", 0.5},     {"5.", 5.0},   {"1e3", 1000},
      {"1e", 1},      {"1e+", 1},          {"2E-2x", 0.02}, {"abc", 0},    {".", 0},
      {"-", 0},       {"0x1A", 0},         {"inf", 0},      {"nan", 0},    {"", 0},
      {"1,5", 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(doubleValueOf(c.text), c.want) << c.text;
  EXPECT_TRUE(std::isinf(doubleValueOf("1e999")));
}

TEST(ValueConversionTest, BoolValueOfText) {
  struct Case {
    const char* text;
    bool want;
  } cases[] = {
      {"YES", true}, {"yes", true}, {"true", true}, {"T", true},  {"007", true},
      {"-1", true},  {" 9", true},  {"0", false},   {"no", false}, {"", false},
      {"000", false}, {"false", false}, {"+0", false}, {"0.5", false}, {"  y", true},
  };
  for (const Case& c : cases) EXPECT_EQ(boolValueOf(c.text), c.want) << '"' << c.text << '"';
}

TEST(ValueConversionTest, NumbersConvertAcrossKinds) {
  EXPECT_EQ(Value(3.9).intValue(), 3);
  EXPECT_EQ(Value(-3.9).intValue(), -3);
  EXPECT_EQ(Value(1e20).intValue(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Value(std::nan("")).longLongValue(), 0);
  EXPECT_EQ(Value(5000000000LL).intValue(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Value(true).intValue(), 1);
  EXPECT_TRUE(Value(0.25).boolValue());
  EXPECT_FALSE(Value(0).boolValue());
  EXPECT_DOUBLE_EQ(Value(7).doubleValue(), 7.0);
}

TEST(ValueConversionTest, NumberText) {
  struct Case {
    Value v;
    const char* want;
  } cases[] = {
      {Value(0.1), "0.1"},
      {Value(3.0), "3"},
      {Value(-2.5), "-2.5"},
      {Value(1.0 / 3), "0.3333333333333333"},
      {Value(100000.0), "100000"},
      {Value(1e16), "10000000000000000"},
      {Value(1e17), "1e+17"},
      {Value(1.5e300), "1.5e+300"},
      {Value(0.0001), "0.0001"},
      {Value(0.00001), "1e-05"},
      {Value(123.456), "123.456"},
      {Value(true), "1"},
      {Value(false), "0"},
      {Value(-42), "-42"},
      {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.description(), c.want);
    EXPECT_EQ(c.v.stringValue(), c.want);
  }
  EXPECT_EQ(shortestDoubleText(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(shortestDoubleText(std::nan("")), "nan");
}

TEST(ValueTest, AbsentNullAndEmptyAreDistinct) {
  Value absent;
  Value null = Value::null();
  Value empty("");
  EXPECT_EQ(absent.kind(), Value::Kind::Absent);
  EXPECT_EQ(null.kind(), Value::Kind::Null);
  EXPECT_EQ(empty.kind(), Value::Kind::String);
  EXPECT_FALSE(absent == null);
  EXPECT_FALSE(null == empty);
  EXPECT_FALSE(absent == empty);
  EXPECT_EQ(absent.description(), "(null)");
  EXPECT_EQ(null.description(), "(null)");
  EXPECT_EQ(Value(static_cast<const char*>(nullptr)).kind(), Value::Kind::Null);

  Dictionary d{{"n", Value::null()}, {"e", ""}};
  EXPECT_TRUE(d["missing"].isAbsent());
  EXPECT_TRUE(d["n"].isNull());
  EXPECT_TRUE(d.contains("n"));
  EXPECT_TRUE(d["e"].isString());
}

TEST(ValueTest, EqualityAcrossKinds) {
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(true), Value(1));
  EXPECT_FALSE(Value(1) == Value(1.5));
  EXPECT_FALSE(Value(1) == Value("1"));
  // 2^53 + 1 is not representable as a double; it must not compare equal to
  // its rounded neighbour.
  EXPECT_FALSE(Value(9007199254740993LL) == Value(9007199254740992.0));
  EXPECT_FALSE(Value(std::nan("")) == Value(std::nan("")));
  EXPECT_EQ(Value(Array{1, "a"}), Value(Array{1.0, "a"}));
  EXPECT_FALSE(Value(Array{1, 2}) == Value(Array{2, 1}));
  // Dictionaries compare by content whatever the order.
  EXPECT_EQ(Value(Dictionary{{"a", 1}, {"b", 2}}), Value(Dictionary{{"b", 2}, {"a", 1}}));
  EXPECT_FALSE(Value(Dictionary{{"a", 1}}) == Value(Dictionary{{"a", 2}}));
  EXPECT_EQ(Value(Data{1, 2}), Value(Data{1, 2}));
  EXPECT_EQ(Value(Date{5.5}), Value(Date{5.5}));
}

TEST(ValueTest, ObjectsCompareByIdentity) {
  struct Rec {
    int x;
  };
  auto a = std::make_shared<Rec>(Rec{1});
  auto b = std::make_shared<Rec>(Rec{1});
  Value va = Value::object(a);
  EXPECT_EQ(va, Value::object(a));
  EXPECT_FALSE(va == Value::object(b));
  ASSERT_NE(va.object<Rec>(), nullptr);
  EXPECT_EQ(va.object<Rec>().get(), a.get());
  EXPECT_EQ(va.object<int>(), nullptr);  // wrong type is null, not a bad cast
}

TEST(ValueTest, CopiesShareAndStayImmutable) {
  Array a{1, 2};
  Value v(a);
  Value copy = v;
  a.push_back(3);  // the source container is not shared with the value
  EXPECT_EQ(v.size(), 2u);
  EXPECT_EQ(&copy.array(), &v.array());
}

TEST(ValueTest, CompareUtf16) {
  EXPECT_EQ(compareUtf16("abc", "abc"), 0);
  EXPECT_LT(compareUtf16("ab", "abc"), 0);
  EXPECT_GT(compareUtf16("b", "abc"), 0);
  // U+1F600 is a surrogate pair (D83D DE00) and so sorts before U+FF21,
  // although its UTF-8 bytes sort after.
  EXPECT_LT(compareUtf16("\xF0\x9F\x98\x80", "\xEF\xBC\xA1"), 0);
  EXPECT_GT(compareUtf16("\xEF\xBC\xA1", "\xF0\x9F\x98\x80"), 0);
  EXPECT_LT(compareUtf16("\xE4\xB8\x80", "\xE4\xB8\x81"), 0);
  // Malformed bytes read as U+FFFD instead of running off the end.
  EXPECT_EQ(compareUtf16("\xE4\xB8", "\xEF\xBF\xBD"), 0);
}

TEST(ValueTest, Utf8ValidationAndRepair) {
  struct Case {
    const char* in;
    bool valid;
    const char* repaired;
  } cases[] = {
      {"plain", true, "plain"},
      {"\xE4\xB8\x80\xF0\x9F\x98\x80", true, "\xE4\xB8\x80\xF0\x9F\x98\x80"},
      {"\xEF\xBF\xBD", true, "\xEF\xBF\xBD"},
      {"a\xFF" "b", false, "a\xEF\xBF\xBD" "b"},
      {"\xE4\xB8", false, "\xEF\xBF\xBD"},                 // truncated: one replacement
      {"\xE4\xB8" "x", false, "\xEF\xBF\xBD" "x"},
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},   // overlong '/'
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isValidUtf8(c.in), c.valid) << c.in;
    EXPECT_EQ(toValidUtf8(c.in), c.repaired) << c.in;
  }
}

TEST(DictionaryTest, KeepsInsertionOrderAndOverwriteKeepsPosition) {
  Dictionary d;
  d.set("z", 1);
  d.set("a", 2);
  d.set("m", 3);
  d.set("z", 9);
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(d.intForKey("z"), 9);
  EXPECT_TRUE(d.erase("a"));
  EXPECT_FALSE(d.erase("a"));
  d.set("m", Value());  // setting absent removes
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"z"}));
}

TEST(DictionaryTest, LargeDictionaryKeepsOrderThroughIndexedLookups) {
  Dictionary d;
  const int n = 200;
  for (int i = 0; i < n; ++i) d.set("k" + std::to_string(i), i);
  d.set("k5", -5);
  for (int i = 0; i < n; i += 2) d.erase("k" + std::to_string(i));
  ASSERT_EQ(d.size(), static_cast<std::size_t>(n / 2));
  int expected = 1;
  for (const auto& [key, value] : d) {
    EXPECT_EQ(key, "k" + std::to_string(expected));
    EXPECT_EQ(d[key].intValue(), expected == 5 ? -5 : expected);
    expected += 2;
  }
  EXPECT_FALSE(d.contains("k0"));
  Dictionary copy = d;
  copy.set("k1", "x");
  EXPECT_EQ(copy.stringForKey("k1"), "x");
  EXPECT_EQ(d.intForKey("k1"), 1);
}

TEST(DictionaryTest, TypedGettersAnswerZeroOrEmptyAndLogWrongKind) {
  Dictionary d{{"s", "12abc"}, {"n", 4.5}, {"arr", Array{1}}, {"null", Value::null()}};
  LineCapture log;
  EXPECT_EQ(d.intForKey("s"), 12);
  EXPECT_EQ(d.stringForKey("n"), "4.5");
  EXPECT_EQ(d.intForKey("missing"), 0);
  EXPECT_EQ(d.stringForKey("missing"), "");
  EXPECT_TRUE(d.arrayForKey("missing").empty());
  EXPECT_TRUE(log.lines.empty()) << "missing keys and lenient conversions are quiet";

  EXPECT_EQ(d.intForKey("arr"), 0);
  EXPECT_TRUE(d.dictionaryForKey("s").empty());
  EXPECT_TRUE(d.arrayForKey("null").empty());
  EXPECT_FALSE(d.boolForKey("arr"));
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_NE(log.lines[0].find("intValue"), std::string::npos);
  EXPECT_NE(log.lines[0].find("array"), std::string::npos);
}

TEST(ValueTest, ContainerDescription) {
  Value v(Dictionary{{"name", "Ann Lee"}, {"ids", Array{1, 2.5}}, {"raw", Data{0xde, 0xad, 0xbe, 0xef, 1}}});
  EXPECT_EQ(v.description(),
            "{\n"
            "    name = \"Ann Lee\";\n"
            "    ids = (\n"
            "        1,\n"
            "        2.5\n"
            "    );\n"
            "    raw = <deadbeef 01>;\n"
            "}");
  EXPECT_EQ(Value(Date{0}).description(), "1970-01-01 00:00:00 +0000");
}

TEST(ValueTest, LookupOnNonContainersIsAbsent) {
  LineCapture log;
  Value s("x");
  EXPECT_TRUE(s["k"].isAbsent());
  EXPECT_TRUE(s.at(0).isAbsent());
  EXPECT_TRUE(Value(Array{1}).at(1).isAbsent());
  EXPECT_EQ(Value(Array{1}).at(0).intValue(), 1);
  EXPECT_TRUE(Value()["k"].isAbsent());
}

}  // namespace
}  // namespace platform
