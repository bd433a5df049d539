/*
 * Holds the MD5 helpers to known digests and the random key generator to its length and alphabet.
 * The same vectors run through the buffer, string and AES256 forms, and later tests cover where
 * results differ: a zero byte inside the text, and a file that is large, empty, missing or really
 * a folder.
 */
#include "foundation/hash_util.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/aes256.h"
#include "platform/files.h"
#include "platform/testsupport/scoped_home.h"

namespace foundation {
namespace {

namespace SU = StringUtil;

// RFC 1321, appendix A.5.
const std::pair<std::string, std::string> kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(HashUtilTest, Rfc1321SuiteInEveryForm) {
  for (const auto& [text, digest] : kRfc1321Suite) {
    SCOPED_TRACE(text);
    char out[33];
    // The fill exposes a missing terminator: out has room for 32 digits and a NUL, and if the
    // helper did not write the NUL, the string built from out would run on past the digits.
    std::fill(std::begin(out), std::end(out), 'z');
    SU::md5HexString(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()), out);
    EXPECT_EQ(std::string(out), digest);
    EXPECT_EQ(SU::getMD5Str(text), digest);
    EXPECT_EQ(AES256::md5Str(text), digest);
  }
}

TEST(HashUtilTest, TheTextDigestStopsAtAZeroByteTheDataDigestDoesNot) {
  // The explicit length 7 keeps the NUL and def in the string. The digest expected below for the
  // text form is that of abc alone.
  const std::string withZero("abc\0def", 7);
  EXPECT_EQ(SU::getMD5Str(withZero), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_NE(AES256::md5Str(withZero), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(HashUtilTest, FileDigestAcrossSeveralChunks) {
  platform::ScopedTestHome home;
  // 20000 bytes: two whole 8192-byte chunks and a partial one. Digest from
  // `openssl dgst -md5` over the same bytes.
  std::string bytes;
  // The pattern repeats every 251 bytes, which does not divide 8192: the second chunk starts 160
  // steps into it. A chunk read twice or out of order therefore changes the digest.
  for (int i = 0; i < 20000; ++i) bytes.push_back(static_cast<char>((i * 31 + 7) % 251));
  const std::string path = home.base() + "/pattern.bin";
  ASSERT_TRUE(platform::atomicWrite(path, bytes).isOk());
  EXPECT_EQ(SU::getFileMD5WithPath(path), "4a6989f25338745123c5b2bc3b8fd0e0");

  ASSERT_TRUE(platform::atomicWrite(path, std::string()).isOk());
  EXPECT_EQ(SU::getFileMD5WithPath(path), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(SU::getFileMD5WithPath(home.base() + "/missing"), std::nullopt);
  EXPECT_EQ(SU::getFileMD5WithPath(home.base()), std::nullopt);  // a folder cannot be read
}

TEST(HashUtilTest, RandomKeysAreThirtyTwoCapitalLetters) {
  std::set<std::string> seen;
  std::set<char> letters;
  for (int i = 0; i < 200; ++i) {
    const std::string key = SU::getRandomString();
    ASSERT_EQ(key.size(), 32u);
    for (char c : key) {
      ASSERT_TRUE(c >= 'A' && c <= 'Z') << key;
      letters.insert(c);
    }
    seen.insert(key);
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(letters.size(), 26u);  // 6400 draws reach every letter
}

}  // namespace
}  // namespace foundation
