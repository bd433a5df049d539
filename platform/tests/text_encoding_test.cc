/*
 * Checks conversions between UTF-8 and UTF-16, GB 18030 and ISO-2022-JP on literal byte strings.
 * Lossy UTF-8 decoding and the UTF-16 writer put in U+FFFD for what they can't represent, while
 * the GB 18030 and ISO-2022-JP functions return an error status instead.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// U+FFFD as UTF-8, three bytes long.
const std::string kFffd = "\xEF\xBF\xBD";

struct LossyCase {
  const char* label;
  std::string input;
  std::string expected;
};

TEST(TextEncodingTest, LossyDecodingReplacesEachMaximalInvalidSubpart) {
  // A cut-off but well-begun sequence such as E4 B8 gives one replacement. C0 can't begin a
  // character, A0 can't follow ED and 90 can't follow F4, so in those rows each byte is replaced
  // separately.
  const LossyCase cases[] = {
      {"valid mixed text", "a\xE4\xB8\xAD\xF0\x9F\x98\x80", "a\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"lone continuation", "a\x80z", "a" + kFffd + "z"},
      {"truncated 3-byte at end", "ab\xE4\xB8", "ab" + kFffd},
      {"truncated sequence then ASCII", "\xE4\xB8z", kFffd + "z"},
      {"overlong slash", "\xC0\xAF", kFffd + kFffd},
      {"encoded surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"invalid lead byte", "\xFF", kFffd},
      {"embedded NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(decodeUtf8Lossy(c.input), c.expected);
    // Valid input comes back unchanged and each invalid row changes, so comparing input with
    // expected tells which rows are valid.
    EXPECT_EQ(isValidUtf8(c.input), c.input == c.expected);
    EXPECT_TRUE(isValidUtf8(decodeUtf8Lossy(c.input)));
  }
}

TEST(TextEncodingTest, Utf16LengthsCountSurrogatePairs) {
  const std::string text = "a中\xF0\x9F\x98\x80";  // 1 + 1 + 2 units; 1 + 3 + 4 bytes
  EXPECT_EQ(utf16Length(text), 4u);
  const std::u16string u = utf8ToUtf16(text);
  EXPECT_EQ(u.size(), 4u);
  EXPECT_EQ(utf8ByteLength(u), 8u);
  EXPECT_EQ(utf16ToUtf8(u), text);
  // An unpaired surrogate is written as U+FFFD (three bytes).
  const std::u16string lone = {u'x', char16_t(0xD83D)};
  EXPECT_EQ(utf16ToUtf8(lone), "x" + kFffd);
  // One byte for x and three for U+FFFD. The length function must count the replacement just as
  // the converter writes it.
  EXPECT_EQ(utf8ByteLength(lone), 4u);
}

TEST(TextEncodingTest, Gb18030RoundTrip) {
  // "中文" in GB2312 is D6D0 CEC4; the emoji needs a four-byte GB 18030 form.
  const std::string text = "中文 abc \xF0\x9F\x98\x80";
  auto gb = utf8ToGb18030(text);
  ASSERT_TRUE(gb.ok()) << gb.status().toString();
  EXPECT_EQ(gb->substr(0, 4), "\xD6\xD0\xCE\xC4");
  // Two Chinese characters of two bytes, five ASCII characters including both spaces, and the
  // four-byte emoji.
  EXPECT_EQ(gb->size(), 4u + 5u + 4u);
  auto back = gb18030ToUtf8(*gb);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, text);
}

TEST(TextEncodingTest, Gb18030RefusesBadInput) {
  EXPECT_FALSE(gb18030ToUtf8("\xD6").ok());       // truncated double-byte character
  EXPECT_FALSE(gb18030ToUtf8("\x81\x30\xFF").ok());  // broken four-byte form
  // C3 opens a two-byte sequence that never ends, so the input is refused before any GB 18030 is
  // produced.
  auto notUtf8 = utf8ToGb18030("\xC3");
  ASSERT_FALSE(notUtf8.ok());
  EXPECT_EQ(notUtf8.status().code(), Status::Code::InvalidArgument);
}

TEST(TextEncodingTest, Iso2022JpDecoding) {
  // ESC $ B switches to JIS X 0208: "日本" is 467C 4B5C; ESC ( B returns to ASCII.
  auto text = iso2022JpToUtf8("a\x1B$BF|K\\\x1B(Bz");
  ASSERT_TRUE(text.ok()) << text.status().toString();
  EXPECT_EQ(*text, "a日本z");
  // After the switch to JIS X 0208 each byte must lie in 21 to 7E, which 80 does not.
  EXPECT_FALSE(iso2022JpToUtf8("\x1B$B\x80\x80").ok());
}

}  // namespace
}  // namespace platform
