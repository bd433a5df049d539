/*
 * Checks format() mainly by table: a row pairs a format string and its Value arguments with the
 * exact text wanted, from object and number conversions to positional arguments and malformed
 * input. Separate tests bound the output for huge widths and precisions and pass the arguments as
 * a braced list.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

struct Case {
  const char* fmt;
  std::vector<Value> args;
  // Compared byte for byte, so non-ASCII text is spelled out as UTF-8 escapes.
  const char* want;
};

TEST(FormatTest, Table) {
  // Narrow integer conversions keep the low bits: 5000000000 - 4294967296 gives 705032704, 70000 -
  // 65536 gives 4464, and 200 - 256 gives -56. Widths count characters, so one three-byte
  // character under %3@ gets two spaces. After a positional argument, a plain conversion goes on
  // from the next one, which is why "%2$d %@" with 1, 2, 3 prints "2 3". Unknown conversions are
  // copied through and use up no argument.
  const Case cases[] = {
      // %@ and its absent/null forms
      {"%@_%d_unread", {"u1", 3}, "u1_3_unread"},
      {"%@_%@_%d", {"a", 2.5, 7}, "a_2.5_7"},
      {"[%@]", {Value()}, "[(null)]"},
      {"[%@]", {Value::null()}, "[(null)]"},
      {"[%@]", {true}, "[1]"},
      {"[%@]", {0.1}, "[0.1]"},
      {"[%@]", {Value(Array{1, "a b"})}, "[(\n    1,\n    \"a b\"\n)]"},
      {"[%5@|%-5@]", {"ab", "cd"}, "[   ab|cd   ]"},
      // the log-line formats
      {"%02d:%02d:%02d.%03d", {9, 5, 0, 7}, "09:05:00.007"},
      {"%s [DEBU](%s %d) %s", {"t", "f.cc", 12, "msg"}, "t [DEBU](f.cc 12) msg"},
      {"\xE8\xA7\x86\xE9\xA2\x91%dK", {300}, "\xE8\xA7\x86\xE9\xA2\x91" "300K"},
      // integers and their widths
      {"%d|%i|%u", {-5, 42, 7}, "-5|42|7"},
      {"%d", {5000000000LL}, "705032704"},        // 32 bits, truncated
      {"%d", {std::numeric_limits<std::int64_t>::max()}, "-1"},
      {"%ld|%lld|%qd|%zd", {5000000000LL, -5000000000LL, 1, 2}, "5000000000|-5000000000|1|2"},
      {"%u", {-1}, "4294967295"},
      {"%lu|%llu", {-1, 18}, "18446744073709551615|18"},
      {"%hd|%hhd|%hu", {70000, 200, -1}, "4464|-56|65535"},
      {"%x|%X|%o|%#x", {255, 255, 8, 255}, "ff|FF|10|0xff"},
      {"%5d|%-5d|%05d|%+d|% d", {42, 42, -42, 42, 42}, "   42|42   |-0042|+42| 42"},
      {"%.3d", {7}, "007"},
      {"%d", {"12abc"}, "12"},                    // lenient conversion
      {"%d", {3.99}, "3"},
      // floating point
      {"%.2f|%f|%e|%g", {3.14159, 1.5, 1234.5, 0.0001}, "3.14|1.500000|1.234500e+03|0.0001"},
      {"%.0f|%.f|%8.3f|%-8.1f|", {2.5, 3.5, 1.0, 1.0}, "2|4|   1.000|1.0     |"},
      {"%f", {7}, "7.000000"},
      {"%E|%G|%F", {1.0, 1e-10, 2.0}, "1.000000E+00|1E-10|2.000000"},
      // strings and characters
      {"%s|%.2s|%4s|%-4s|", {"abc", "abc", "ab", "ab"}, "abc|ab|  ab|ab  |"},
      {"%.1s", {"\xE4\xB8\xAD\xE6\x96\x87"}, "\xE4\xB8\xAD"},  // never splits a character
      {"%3@", {"\xE4\xB8\xAD"}, "  \xE4\xB8\xAD"},
      {"%c%c%c", {72, 105, 0x21}, "Hi!"},
      {"%C", {0x4E2D}, "\xE4\xB8\xAD"},
      {"%c", {0xE9}, "\xC3\xA9"},
      // positional arguments
      {"%2$@ %1$@", {"world", "hello"}, "hello world"},
      {"%1$@-%1$@", {"x"}, "x-x"},
      {"%2$d %@", {1, 2, 3}, "2 3"},
      {"%1$05.1f", {2.25}, "002.2"},
      // star width and precision
      {"%*d|%-*d|%.*f", {4, 7, 3, 7, 2, 3.14159}, "   7|7  |3.14"},
      {"%*d", {-4, 7}, "7   "},
      // literals, unknown and unfinished conversions, missing arguments
      {"100%%", {}, "100%"},
      {"%y and %k", {1}, "%y and %k"},
      {"%5.2y", {1}, "%5.2y"},
      {"%d then %y then %d", {1, 2}, "1 then %y then 2"},
      {"trailing %", {}, "trailing %"},
      {"trailing %5l", {}, "trailing %5l"},
      {"%@ %d %s %f", {}, "(null) 0 (null) 0.000000"},
      {"%3$@", {"a"}, "(null)"},
      {"%n", {1}, "%n"},                          // never writes through an argument
      {"%p", {1}, "%p"},
      {"no conversions", {1, 2}, "no conversions"},
  };
  for (const Case& c : cases) EXPECT_EQ(format(c.fmt, c.args), c.want) << "format: " << c.fmt;
}

TEST(FormatTest, HugeWidthIsCapped) {
  // Without the cap, this width would ask for nearly a gigabyte of padding.
  std::string out = format("%999999999d", {1});
  EXPECT_EQ(out.size(), static_cast<std::size_t>(kMaxFormatWidth));
  EXPECT_EQ(out.back(), '1');
  // Precision has the same cap; the 2 extra characters are the "1." before the decimals.
  EXPECT_EQ(format("%.999999999f", {1.0}).size(), static_cast<std::size_t>(kMaxFormatWidth) + 2);
}

TEST(FormatTest, InitializerListOverload) {
  // The table passes a vector, while here the braces go straight into the call, including an empty
  // pair.
  EXPECT_EQ(format("%@=%d", {"n", 5}), "n=5");
  EXPECT_EQ(format("plain", {}), "plain");
}

}  // namespace
}  // namespace platform
