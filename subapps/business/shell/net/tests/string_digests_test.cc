/*
 * Pins the digest helpers to fixed hex strings, then uses those helpers to check the file
 * functions. The in-memory digests and the HMACs are compared with literals, so a fault there
 * shows up first. Large files are then compared with the digest of the same text held in memory,
 * which relies on the first test passing. Each test builds its own inputs and shares no state with
 * the others.
 */
#include "subapps/business/shell/net/string_digests.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/testsupport/scoped_home.h"

namespace business {
namespace {

using namespace std::string_literals;

TEST(StringDigests, PublishedVectorsInLowerCaseHex) {
  struct Case {
    // One pointer type fits all four functions, so a new digest with this signature needs only a
    // row in the table.
    std::string (*fn)(std::string_view);
    // A std::string rather than a char pointer, so that the row with an embedded zero really
    // passes seven bytes to the function.
    std::string input;
    const char* expected;
  };
  const Case cases[] = {
      {md5String, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {md5String, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {sha1String, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {sha256String, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {sha512String, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      // Only the text before a zero character counts.
      {md5String, "abc\0def"s, "900150983cd24fb0d6963f7d28e17f72"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the printed input tells which row it
  // was.
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.input), c.expected) << c.input;
}

TEST(StringDigests, HmacRfcVectors) {
  // RFC 2104 / 2202 / 4231 test case 2: key "Jefe".
  const std::string data = "what do ya want for nothing?";
  EXPECT_EQ(hmacMD5String(data, "Jefe"), "750c783e6ab0b503eaa86e310a5db738");
  EXPECT_EQ(hmacSHA1String(data, "Jefe"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(hmacSHA256String(data, "Jefe"), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(hmacSHA512String(data, "Jefe"),
            "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737");
  // The key is cut at its first zero character as well, so twelve bytes of key act like the four
  // of "Jefe".
  EXPECT_EQ(hmacMD5String(data, "Jefe\0ignored"s), hmacMD5String(data, "Jefe"));
}

TEST(StringDigests, FilesDigestedWholeAndMissingGiveNothing) {
  platform::ScopedTestHome home;
  const std::string empty = home.base() + "/empty", big = home.base() + "/big", missing = home.base() + "/none";
  // An empty file still has a digest, that of zero bytes, and must not be confused with a file
  // that can't be read.
  ASSERT_TRUE(platform::atomicWrite(empty, std::string_view()).isOk());
  std::string text(10000, 'a');  // across several reads
  ASSERT_TRUE(platform::atomicWrite(big, text).isOk());
  EXPECT_EQ(fileSHA256Hash(empty), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(fileMD5Hash(big), md5String(text));
  EXPECT_EQ(fileSHA1Hash(big), sha1String(text));
  EXPECT_EQ(fileSHA512Hash(big), sha512String(text));
  // A path that can't be read gives nullopt, not the digest of empty input checked above.
  EXPECT_EQ(fileSHA256Hash(missing), std::nullopt);
  EXPECT_EQ(fileMD5Hash(home.base()), std::nullopt);  // a folder reads nothing
}

TEST(StringDigests, BytesFormattedTwoDigitsEach) {
  // 0x00 and 0x0f would each shrink to one digit without zero padding, and the text could no
  // longer be split back into bytes.
  const unsigned char bytes[] = {0x00, 0x0f, 0xab, 0xff};
  EXPECT_EQ(stringFromBytes(bytes, 4), "000fabff");
  EXPECT_EQ(stringFromBytes(bytes, 0), "");
  // The count is signed; a negative one is treated like zero instead of turning into a huge
  // length.
  EXPECT_EQ(stringFromBytes(bytes, -3), "");
}

}  // namespace
}  // namespace business
