/*
 * Checks the JSON reader and writer against tables of literal inputs and exact expected results.
 * The read tests cover number kinds, key order, string repair, malformed text and the depth limit;
 * the write tests cover exact text in both styles and the values that are refused. A last test
 * joins the two halves by parsing what was written. Read tests that expect success go through a
 * shared helper, while those that expect failure call the parser directly to inspect its status.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

// Uses EXPECT because ASSERT only works in functions returning void. On failure the caller gets a
// default Value, so its later checks still run on that.
Value parseOk(std::string_view text, JsonReadOptions options = {}) {
  Result<Value> v = parseJson(text, options);
  EXPECT_TRUE(v.ok()) << text << ": " << v.status().toString();
  return v.ok() ? *v : Value();
}

// The int64 limits stay Int, and one past the maximum turns into Double instead of failing. A
// fraction or an exponent makes a number Double even when it is whole, as with 1.0 and 1e2.
TEST(JsonReadTest, Kinds) {
  Value v = parseOk(R"({"i":42,"neg":-7,"big":9223372036854775807,"min":-9223372036854775808,
      "over":9223372036854775808,"f":1.5,"one":1.0,"e":1e2,"t":true,"n":null,"s":"x","a":[],"o":{}})");
  struct Case {
    const char* key;
    Value::Kind kind;
    Value value;
  } cases[] = {
      {"i", Value::Kind::Int, 42},
      {"neg", Value::Kind::Int, -7},
      {"big", Value::Kind::Int, std::numeric_limits<std::int64_t>::max()},
      {"min", Value::Kind::Int, std::numeric_limits<std::int64_t>::min()},
      {"over", Value::Kind::Double, 9223372036854775808.0},
      {"f", Value::Kind::Double, 1.5},
      {"one", Value::Kind::Double, 1.0},
      {"e", Value::Kind::Double, 100.0},
      {"t", Value::Kind::Bool, true},
      {"n", Value::Kind::Null, Value::null()},
      {"s", Value::Kind::String, "x"},
      {"a", Value::Kind::Array, Array{}},
      {"o", Value::Kind::Dictionary, Dictionary{}},
  };
  for (const Case& c : cases) {
    // Kind is checked separately, so the test does not rely on equality to tell an Int from a
    // Double.
    EXPECT_EQ(v[c.key].kind(), c.kind) << c.key;
    EXPECT_EQ(v[c.key], c.value) << c.key;
  }
}

// A repeated key keeps its first position but takes the last value: z stays ahead of a and ends up
// as 3.
TEST(JsonReadTest, KeysKeepDocumentOrderAndTheLastDuplicateWins) {
  Value v = parseOk(R"({"z":1,"a":2,"z":3,"m":4})");
  EXPECT_EQ(v.dictionary().keys(), (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(v["z"].intValue(), 3);
}

// EF BF BD is U+FFFD, the replacement character. The pair d83d, de00 combines to U+1F600, four
// bytes in UTF-8. E4 B8 is a valid start cut short, so it yields one replacement, while C0 can
// never begin a sequence and AF is then a stray continuation byte, so they yield two. Split
// literals such as "a\xFF" "b" keep the hex escape from swallowing the next letter.
TEST(JsonReadTest, StringEscapesAndRepair) {
  struct Case {
    const char* json;
    const char* want;
  } cases[] = {
      {R"(["a\"b\\c\/d"])", "a\"b\\c/d"},
      {R"(["\b\f\n\r\t"])", "\b\f\n\r\t"},
      {R"(["\u00e9\u4E2D"])", "\xC3\xA9\xE4\xB8\xAD"},
      {R"(["\ud83d\ude00"])", "\xF0\x9F\x98\x80"},
      {R"(["\ud83dx"])", "\xEF\xBF\xBDx"},             // lone high surrogate
      {R"(["\ude00"])", "\xEF\xBF\xBD"},               // lone low surrogate
      {R"(["\ud83d\u0041"])", "\xEF\xBF\xBD" "A"},     // high surrogate, then not a low one
      {"[\"a\xFF" "b\"]", "a\xEF\xBF\xBD" "b"},        // invalid byte
      {"[\"\xE4\xB8\"]", "\xEF\xBF\xBD"},              // truncated sequence: one replacement
      {"[\"\xC0\xAF\"]", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
      {"[\"\xE4\xB8\xAD\xE6\x96\x87\"]", "\xE4\xB8\xAD\xE6\x96\x87"},
  };
  // Each string sits in an array because a bare top-level string is rejected by default.
  for (const Case& c : cases) EXPECT_EQ(parseOk(c.json).at(0).string(), c.want) << c.json;
  // Keys are repaired too.
  EXPECT_TRUE(parseOk("{\"k\xFF\":1}").dictionary().contains("k\xEF\xBF\xBD"));
}

TEST(JsonReadTest, MalformedTextIsAnErrorWithPosition) {
  const char* cases[] = {
      "",
      "   ",
      "{",
      "[1,]",
      "{\"a\":1,}",
      "{'a':1}",
      "{a:1}",
      "[01]",
      "[1.]",
      "[.5]",
      "[1e]",
      "[-]",
      "[+1]",
      "[NaN]",
      "[Infinity]",
      "[tru]",
      "[nul]",
      "[\"a\nb\"]",
      "[\"\\x\"]",
      "[\"\\u12\"]",
      "[\"abc",
      "[1] x",
      "[1] [2]",
      "// c\n[1]",
      "{\"a\" 1}",
      "[1 2]",
  };
  for (const char* c : cases) {
    Result<Value> v = parseJson(c);
    EXPECT_FALSE(v.ok()) << "accepted: " << c;
    EXPECT_EQ(v.status().code(), Status::Code::InvalidArgument) << c;
  }
  // Positions count from 1 and point at the start of the bad token: two spaces, "a", the colon and
  // a space fill columns 1 to 7, so tru begins at 8.
  Result<Value> v = parseJson("{\n  \"a\": tru\n}");
  ASSERT_FALSE(v.ok());
  EXPECT_NE(v.status().message().find("line 2, column 8"), std::string::npos) << v.status().message();
}

TEST(JsonReadTest, FragmentsOnlyOnRequest) {
  const char* fragments[] = {"\"s\"", "12", "true", "null", " -1.5 "};
  for (const char* f : fragments) {
    EXPECT_FALSE(parseJson(f).ok()) << f;
    EXPECT_TRUE(parseJson(f, {.allowFragments = true}).ok()) << f;
  }
  EXPECT_EQ(parseOk("42", {.allowFragments = true}).intValue(), 42);
  EXPECT_TRUE(parseOk("\xEF\xBB\xBF[1]").isArray()) << "a UTF-8 BOM is skipped";
}

// The brackets are never closed, so the text would fail anyway; looking for "deep" in the message
// shows that the depth limit stopped it.
TEST(JsonReadTest, DeepNestingIsAnErrorNotAStackOverflow) {
  std::string deep(100000, '[');
  Result<Value> v = parseJson(deep);
  ASSERT_FALSE(v.ok());
  EXPECT_NE(v.status().message().find("deep"), std::string::npos);

  // The limit is inclusive: 512 levels pass by default, one more fails, and maxDepth 513 admits
  // it.
  std::string ok = std::string(512, '[') + std::string(512, ']');
  EXPECT_TRUE(parseJson(ok).ok());
  EXPECT_FALSE(parseJson("[" + ok + "]").ok());
  EXPECT_TRUE(parseJson("[" + ok + "]", {.maxDepth = 513}).ok());
}

// Keys keep insertion order, slashes and the 0x7f byte are written as they are, and negative zero
// keeps its sign. The switch to an exponent starts at 2^53 itself; 2^53 - 1 is still plain digits.
TEST(JsonWriteTest, CompactForms) {
  struct Case {
    Value v;
    const char* want;
  } cases[] = {
      {Value(Dictionary{{"b", 1}, {"a", Array{true, false, Value::null()}}}), R"({"b":1,"a":[true,false,null]})"},
      {Value(Array{0.1, 3.0, -2.5, 1e21, -0.0}), "[0.1,3,-2.5,1e+21,-0]"},
      // Whole doubles past 2^53 keep an exponent so they read back as doubles
      // (found by fuzzing: plain digits read back as a different integer).
      {Value(Array{63333333333333330.0, 9007199254740992.0, 9007199254740991.0}),
       "[6.333333333333333e+16,9.007199254740992e+15,9007199254740991]"},
      {Value(Array{std::numeric_limits<std::int64_t>::min()}), "[-9223372036854775808]"},
      {Value(Array{"a/b \"q\" back\\slash"}), R"(["a/b \"q\" back\\slash"])"},
      {Value(Array{"\n\r\t\b\f\x01\x1f\x7f"}), "[\"\\n\\r\\t\\b\\f\\u0001\\u001f\x7f\"]"},
      {Value(Array{"\xE4\xB8\xAD\xF0\x9F\x98\x80"}), "[\"\xE4\xB8\xAD\xF0\x9F\x98\x80\"]"},
      {Value(Array{}), "[]"},
      {Value(Dictionary{}), "{}"},
  };
  for (const Case& c : cases) {
    Result<std::string> out = writeJson(c.v);
    ASSERT_TRUE(out.ok()) << out.status().toString();
    EXPECT_EQ(*out, c.want);
  }
}

// Empty containers hold a blank line between their brackets, even at top level, and there is no
// newline at the end.
TEST(JsonWriteTest, PrettyFormExactText) {
  Value v(Dictionary{{"name", "Ann"},
                     {"ids", Array{1, 2}},
                     {"empty", Array{}},
                     {"inner", Dictionary{{"ok", true}, {"none", Dictionary{}}}}});
  Result<std::string> out = writeJson(v, JsonStyle::Pretty);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out,
            "{\n"
            "  \"name\" : \"Ann\",\n"
            "  \"ids\" : [\n"
            "    1,\n"
            "    2\n"
            "  ],\n"
            "  \"empty\" : [\n"
            "\n"
            "  ],\n"
            "  \"inner\" : {\n"
            "    \"ok\" : true,\n"
            "    \"none\" : {\n"
            "\n"
            "    }\n"
            "  }\n"
            "}");
  EXPECT_EQ(*writeJson(Value(Array{}), JsonStyle::Pretty), "[\n\n]");
}

// Unlike the reader, the writer refuses invalid UTF-8 instead of repairing it, in keys as well as
// values. A default Value is refused too, although Value::null() is written as null.
TEST(JsonWriteTest, UnwritableValuesAreErrorsNamingThePath) {
  struct Rec {};
  struct Case {
    Value v;
    const char* where;
  } cases[] = {
      {Value(Dictionary{{"d", Data{1}}}), "at d"},
      {Value(Dictionary{{"a", Array{1, Date{0}}}}), "at a[1]"},
      {Value(Array{Value::object(std::make_shared<Rec>())}), "at [0]"},
      {Value(Array{Value()}), "at [0]"},
      {Value(Array{std::nan("")}), "at [0]"},
      {Value(Array{std::numeric_limits<double>::infinity()}), "at [0]"},
      {Value(Array{"bad \xFF"}), "at [0]"},
      {Value(Dictionary{{"k\xFF", 1}}), "at k"},
      {Value("fragment"), "top level"},
  };
  for (const Case& c : cases) {
    Result<std::string> out = writeJson(c.v);
    ASSERT_FALSE(out.ok()) << c.where;
    EXPECT_EQ(out.status().code(), Status::Code::InvalidArgument);
    EXPECT_NE(out.status().message().find(c.where), std::string::npos) << out.status().message();
  }
  Result<std::string> fragment = writeJson(Value("x/y"), {.allowFragments = true});
  ASSERT_TRUE(fragment.ok());
  EXPECT_EQ(*fragment, "\"x/y\"");
}

// The integer maximum would change if it passed through a double, and 0.30000000000000004 needs
// all 17 digits to read back exactly. Whole doubles are left out of the data: 3.0 is written as 3,
// which reads back as an Int.
TEST(JsonTest, RoundTripKeepsValuesAndOrder) {
  Value original(Dictionary{{"z", Array{1, -2.25, "s", Value::null(), Dictionary{{"y", 1}, {"x", 2}}}},
                            {"a", std::numeric_limits<std::int64_t>::max()},
                            {"d", 0.30000000000000004},
                            {"u", "\xE4\xB8\xAD \"\\ \n"}});
  for (JsonStyle style : {JsonStyle::Compact, JsonStyle::Pretty}) {
    Result<std::string> text = writeJson(original, style);
    ASSERT_TRUE(text.ok());
    Value back = parseOk(*text);
    EXPECT_EQ(back, original);
    // Keys are compared as lists so that order is checked even if dictionary equality ignores it.
    EXPECT_EQ(back.dictionary().keys(), original.dictionary().keys());
    EXPECT_EQ(back["z"].at(4).dictionary().keys(), (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(back["d"].doubleValue(), 0.30000000000000004);
  }
}

}  // namespace
}  // namespace platform
