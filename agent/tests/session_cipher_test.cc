#include "agent/session_cipher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "agent/tests/bytes.h"

namespace agent {
namespace {

using testing::B;
using testing::hexOf;

SessionKey keyOf(std::string_view s) {
  SessionKey k{};
  for (std::size_t i = 0; i < k.size(); ++i) k[i] = s[i];
  return k;
}

// Ciphertexts made with: openssl enc -aes-128-ecb -nopad -K <key hex>.
constexpr char kAsciiKey[] = "ABCDEFGHIJ012349";  // 4142434445464748494a303132333439

struct StreamCase {
  const char* name;
  std::vector<std::uint8_t> clear;
  std::vector<std::uint8_t> stream;
};

TEST(AesStream, FormMatchesOpensslForEachTailLength) {
  const std::vector<StreamCase> cases = {
      {"empty", {}, B().u8(0)},
      {"heartbeat12", B().hex("000c001b 00000000 00000001"),
       B().u8(12).hex("15ce4fa7d12b72c14d9f57870815bf87")},
      {"whole16", B().hex("000102030405060708090a0b0c0d0e0f"),
       B().u8(0).hex("b152083c4aee2c77182b851c4b0e04a7")},
      {"one17", B().hex("000102030405060708090a0b0c0d0e0f10"),
       B().u8(1).hex("b152083c4aee2c77182b851c4b0e04a7 79e5aae82d30c05cd32a45aecbfe589e")},
  };
  AgentCipher cipher;
  cipher.setSessionKey(keyOf(kAsciiKey));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> out(aesStreamSize(c.clear.size()));
    const SizeResult enc = cipher.encryptStream(c.clear, out);
    ASSERT_TRUE(enc.ok());
    EXPECT_EQ(hexOf(out), hexOf(c.stream));

    std::vector<std::uint8_t> back(c.clear.size() + 3, 0xEE);
    const SizeResult dec = cipher.decryptStream(c.stream, back);
    ASSERT_TRUE(dec.ok());
    ASSERT_EQ(dec.size, c.clear.size());
    back.resize(dec.size);
    EXPECT_EQ(back, c.clear);
  }
}

TEST(AesStream, Fips197AppendixC1) {
  AgentCipher cipher;
  SessionKey key{};
  for (int i = 0; i < 16; ++i) key[i] = static_cast<char>(i);
  cipher.setSessionKey(key);
  const auto clear = B().hex("00112233445566778899aabbccddeeff");
  std::vector<std::uint8_t> out(17);
  ASSERT_TRUE(cipher.encryptStream(clear.span(), out).ok());
  EXPECT_EQ(hexOf(out), "0069c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST(AesStream, MalformedStreamsAreRefusedWithoutWriting) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> stream;
  } cases[] = {
      {"no tail byte", {}},
      {"tail without blocks", B().u8(1)},
      {"tail 16", B().u8(16).zeros(16)},
      {"tail 255", B().u8(255).zeros(32)},
      {"partial block", B().u8(0).zeros(17)},
      {"two bytes", B().u8(0).u8(0)},
  };
  AgentCipher cipher;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> out(64, 0xEE);
    EXPECT_EQ(cipher.decryptStream(c.stream, out).code, kAgentBadFrame);
    EXPECT_EQ(out, std::vector<std::uint8_t>(64, 0xEE));
  }
  std::vector<std::uint8_t> small(15);
  EXPECT_EQ(cipher.decryptStream(B().u8(0).zeros(16).span(), small).code, kAgentBadArgument);
  EXPECT_EQ(cipher.encryptStream(B().zeros(16).span(), small).code, kAgentBadArgument);
}

TEST(SessionKey, DrawnKeysHaveTheFixedForm) {
  std::set<std::string> seen;
  for (int n = 0; n < 300; ++n) {
    const SessionKey k = drawSessionKey();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(k[i] >= 'A' && k[i] <= 'Z') << std::string(k.begin(), k.end());
    for (int i = 10; i < 15; ++i) ASSERT_TRUE(k[i] >= '0' && k[i] <= '8') << std::string(k.begin(), k.end());
    ASSERT_EQ(k[15], '9');
    seen.insert(std::string(k.begin(), k.end()));
  }
  // 26^10 * 9^5 keys: a repeat among 300 draws means the source is not random.
  EXPECT_EQ(seen.size(), 300u);
}

TEST(KeyEncipherment, SquareAndMultiplyValues) {
  struct Case {
    std::uint8_t m;
    std::uint64_t n;
    std::uint64_t e;
    std::uint64_t c;
  } cases[] = {
      {65, 3233, 17, 2790},                                // 'A' under the textbook key
      {57, 3233, 17, 1175},                                // '9'
      {0, 3233, 17, 0},
      {9, 3233, 0, 1},                                     // exponent 0 gives 1
      {7, 0, 5, 16807},                                    // modulus 0: no reduction
      {255, 0, 9, 0x23AC7D8253DC08FFull},                  // 255^9 wraps at 2^64
      {200, (1ull << 61) - 1, 65537, 2063000534361531925ull},  // products above 2^64
      {255, 0xFFFFFFFFFFFFFFC5ull, 3, 16581375},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encipherKeyByte(c.m, c.n, c.e), c.c) << int(c.m) << "^" << c.e << " mod " << c.n;
  }
  std::uint64_t out[2];
  const std::uint8_t in[2] = {65, 57};
  ASSERT_EQ(AgentEncipherKeyBytes(in, KeyNumbers{3233, 17}, out), kAgentOk);
  EXPECT_EQ(out[0], 2790u);
  EXPECT_EQ(out[1], 1175u);
  EXPECT_EQ(AgentEncipherKeyBytes(in, KeyNumbers{3233, 17}, std::span<std::uint64_t>(out, 1)), kAgentBadArgument);
}

TEST(KeyEncipherment, KeyPartIsSixteenLittleEndianValues) {
  AgentCipher cipher;
  cipher.setSessionKey(keyOf(kAsciiKey));
  cipher.setKeyNumbers({3233, 17});
  std::array<std::uint8_t, kEncipheredKeySize> out{};
  cipher.writeEncipheredKey(out);
  // m^17 mod 3233 for "ABCDEFGHIJ012349", each as 8 bytes, low byte first.
  const auto expected = B().le64(2790).le64(524).le64(641).le64(1759).le64(28).le64(325).le64(669)
                            .le64(3000).le64(1486).le64(1877).le64(624).le64(2906).le64(538).le64(368)
                            .le64(529).le64(1175);
  EXPECT_EQ(hexOf(out), hexOf(expected.span()));
}

TEST(AgentCipherState, KeyFilePathLimits) {
  AgentCipher cipher;
  EXPECT_EQ(cipher.setKeyFilePath(std::string(199, 'k')), kAgentOk);
  EXPECT_EQ(cipher.setKeyFilePath(std::string(200, 'x')), kAgentBadArgument);
  EXPECT_EQ(cipher.setKeyFilePath(""), kAgentBadArgument);
  EXPECT_EQ(cipher.keyFilePath(), std::string(199, 'k'));
}

}  // namespace
}  // namespace agent
