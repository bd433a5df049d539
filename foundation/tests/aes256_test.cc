/*
 * Pins the AES256 helpers to fixed vectors, so that a change in their output bytes is noticed.
 * Encryption and decryption have separate vectors instead of a round trip, because they use
 * different ciphers and derive their keys differently. Damaged input and the two Base64 encoders
 * are covered as well.
 */
#include "foundation/aes256.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crypto.h"

namespace foundation {
namespace {

// Vectors from the openssl command-line tool:
//   openssl enc -aes-128-ecb -K $(printf uvarlo-key | openssl dgst -md5 -r | cut -c1-32) -nosalt
//   openssl enc -aes-256-cbc -K <key bytes, zero-padded to 32> -iv 00…00
platform::Data hex(std::string_view text) { return platform::hexDecode(text).value(); }
platform::Data bytes(std::string_view text) { return platform::ByteView(text).toData(); }

TEST(Aes256Test, EncryptIsAes128EcbUnderTheMd5OfTheKey) {
  auto sealed = AES256::AES256EncryptWithKey(bytes("hello, uVarlo"), "uvarlo-key");
  ASSERT_TRUE(sealed.ok());
  // The 13 input bytes are padded to one 16-byte block, hence 32 hex digits.
  EXPECT_EQ(platform::hexString(*sealed), "5aa00da36de218c7c284ac9001411e57");
}

TEST(Aes256Test, DecryptIsAes256CbcUnderTheZeroPaddedKey) {
  struct Case {
    const char* key;
    const char* cipher;
    const char* plain;
  };
  // "short key" has 9 bytes and is filled up with 23 zero bytes. The 40-character key is cut after
  // "v", its 32nd byte.
  const Case cases[] = {
      {"short key", "244c5f647005a1b2bd27a78edfbc0d63ca2e191d18f57156831fb9b4251e4810", "to-do counter request"},
      // Only the first 32 bytes of a longer key count.
      {"0123456789abcdefghijklmnopqrstuvWXYZ!!!!", "7dba63620eb985d1f6555e6aa4234292", "long key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto plain = AES256::AES256DecryptWithKey(hex(c.cipher), c.key);
    ASSERT_TRUE(plain.ok()) << plain.status().toString();
    EXPECT_EQ(std::string(plain->begin(), plain->end()), c.plain);
  }
}

TEST(Aes256Test, TheTwoFunctionsAreNotInverse) {
  auto sealed = AES256::AES256EncryptWithKey(bytes("to-do counter request"), "short key");
  ASSERT_TRUE(sealed.ok());
  auto back = AES256::AES256DecryptWithKey(*sealed, "short key");
  // Decryption may fail on the padding or, by chance, yield other bytes, so both outcomes pass.
  // The ok() test comes first because a failed result has no bytes to read.
  EXPECT_TRUE(!back.ok() || std::string(back->begin(), back->end()) != "to-do counter request");
}

TEST(Aes256Test, DamagedCipherTextFailsCleanly) {
  EXPECT_FALSE(AES256::AES256DecryptWithKey(hex("7dba63620eb985d1f6555e6aa42342"), "k").ok());  // not a block
  // This block is complete, so only the wrong key can make it fail.
  EXPECT_FALSE(AES256::AES256DecryptWithKey(hex("7dba63620eb985d1f6555e6aa4234292"), "wrong key").ok());
}

TEST(Aes256Test, Base64WithAndWithoutPadding) {
  // RFC 4648, section 10.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, padded] : vectors) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(AES256::base64encode(plain), padded);
    std::string bare = padded;
    // For "Zg==" the last other character is at index 1, so erasing from 2 leaves "Zg". For "" the
    // search gives npos, and npos + 1 wraps to 0, which erases nothing.
    bare.erase(bare.find_last_not_of('=') + 1);
    EXPECT_EQ(AES256::newStringInBase64FromData(bytes(plain)), bare);
  }
}

}  // namespace
}  // namespace foundation
