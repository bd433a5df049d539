#include "foundation/des.h"

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "platform/crypto.h"

namespace foundation {
namespace {

using testing::FoundationTest;

// Vectors made with: printf %s TEXT | openssl enc -des-ede3-cbc -K <hex of the
// key text> -iv <hex of the IV text> -base64 -A, with the key and IV of
// resources/Secrets.plist unless a test names another key.
constexpr char kSixteenBytes[] = "0123456789abcdef";
constexpr char kSixteenBytesEnciphered[] = "ye1Iyl3sQladBC5SC8VTf3eEOjTvg6gg";
// Key text "0123456789abcdefABCDEF01", the built-in IV.
constexpr char kOtherKey[] = "0123456789abcdefABCDEF01";
constexpr char kChineseEnciphered[] = "v+dSang0gRwvnQVluqW36g==";

TEST_F(FoundationTest, EncipheringMatchesOpenssl) {
  EXPECT_EQ(DES::encryptString(kSixteenBytes), kSixteenBytesEnciphered);
  EXPECT_EQ(DES::encryptUrlString(kSixteenBytes), kSixteenBytesEnciphered);
  auto bytes = platform::base64Decode(kSixteenBytesEnciphered);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->size(), 24u) << "16 bytes gain a whole block of padding";
  EXPECT_EQ(DES::TripleDES("你好, uVarlo", DES::kEncrypt, kOtherKey), kChineseEnciphered);
}

TEST_F(FoundationTest, DecipheringMatchesOpenssl) {
  EXPECT_EQ(DES::decryptString(kSixteenBytesEnciphered), kSixteenBytes);
  EXPECT_EQ(DES::decryptString1(kSixteenBytesEnciphered), kSixteenBytes);
  EXPECT_EQ(DES::TripleDES(kChineseEnciphered, DES::kDecrypt, kOtherKey), "你好, uVarlo");
}

TEST_F(FoundationTest, BadCipherInputGivesNothing) {
  EXPECT_EQ(DES::decryptString("not base64 !"), std::nullopt);
  EXPECT_EQ(DES::TripleDES(kChineseEnciphered, DES::kDecrypt, kSixteenBytes), std::nullopt)
      << "a 16-character key is refused";
  EXPECT_EQ(DES::TripleDES(kSixteenBytesEnciphered, DES::kDecrypt, kOtherKey), std::nullopt)
      << "the wrong key fails the padding check";
  EXPECT_EQ(DES::TripleDES("x", 7, kOtherKey), std::nullopt);
}

}  // namespace
}  // namespace foundation
