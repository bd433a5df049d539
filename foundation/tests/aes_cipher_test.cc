/*
 * Checks the cipher that turns text into Base64 and back, in both directions against fixed
 * vectors. The IV is a secret of the main bundle, so the vectors hold only for a bundle that
 * carries the same value, and the last test switches to a bundle without one.
 */
#include "foundation/aes_cipher.h"

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"

namespace foundation {
namespace {

using testing::FoundationTest;

// Vectors from `openssl enc -aes-128-cbc -K <key zero-padded to 16 bytes>
// -iv <the AESTextIV secret of resources/Secrets.plist> -base64 -A`.
class AESCipherTest : public FoundationTest {};

TEST_F(AESCipherTest, MatchesTheReferenceCipher) {
  struct Case {
    const char* plain;
    const char* key;
    const char* base64;
  };
  // The 7 bytes of "mailkey" are filled up with 9 zero bytes. The text is 23 bytes in UTF-8,
  // padded to 32, which makes 44 Base64 characters.
  const Case cases[] = {
      {"user@example.com 密码", "mailkey", "drOqGGtCceeUNpE1Cmc20yWd6l9gq46UB8Bp0kNhXw8="},
      {"x", "abcdefghijklmnopqrst", "zibX6EsbcMAwVnK9d/gSsg=="},  // only 16 key bytes count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    auto sealed = AESCipher::encryptAES(c.plain, c.key);
    ASSERT_TRUE(sealed.ok()) << sealed.status().toString();
    EXPECT_EQ(*sealed, c.base64);
    auto plain = AESCipher::decryptAES(c.base64, c.key);
    ASSERT_TRUE(plain.ok()) << plain.status().toString();
    EXPECT_EQ(*plain, c.plain);
  }
}

TEST_F(AESCipherTest, DecryptionSkipsCharactersOutsideTheAlphabet) {
  // The first vector again, with a line break and a space inserted.
  auto plain = AESCipher::decryptAES("drOqGGtCceeUNpE1\r\nCmc20yWd6l9g q46UB8Bp0kNhXw8=", "mailkey");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(*plain, "user@example.com 密码");
}

TEST_F(AESCipherTest, AWrongKeyOrDamagedTextGivesNothing) {
  EXPECT_FALSE(AESCipher::decryptAES("drOqGGtCceeUNpE1Cmc20yWd6l9gq46UB8Bp0kNhXw8=", "otherkey").ok());
  EXPECT_FALSE(AESCipher::decryptAES("drOqGGtCceeUNpE1Cmc20y", "mailkey").ok());
  // Padding gives even an empty text one full block, so empty cipher text is never valid.
  EXPECT_FALSE(AESCipher::decryptAES("", "mailkey").ok());
}

TEST_F(AESCipherTest, ABuildWithoutTheIvSecretRefusesToEncrypt) {
  // Secrets rereads its file when the bundle root changes, so values loaded by earlier tests do
  // not carry over.
  useOwnMainBundle("NoSecrets");
  auto sealed = AESCipher::encryptAES("secret", "mailkey");
  ASSERT_FALSE(sealed.ok());
  EXPECT_NE(sealed.status().message().find("AESTextIV"), std::string::npos);
}

}  // namespace
}  // namespace foundation
