#include "testpeer/peer_crypto.h"

#include <gtest/gtest.h>

namespace testpeer {
namespace {

Bytes fromHex(std::string_view h) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  return out;
}

// 16 values of m^17 mod 3233 for "ABCDEFGHIJ012349", 8 bytes each, least
// significant first ('A' = 65 -> 2790 = 0x0ae6, the textbook RSA example).
constexpr std::string_view kKeyPart =
    "e60a0000000000000c020000000000008102000000000000df060000000000001c00000000000000"
    "45010000000000009d02000000000000b80b000000000000ce05000000000000550700000000000070"
    "020000000000005a0b0000000000001a02000000000000700100000000000011020000000000009704"
    "000000000000";

TEST(PeerCrypto, RecoversTheSessionKeyFromItsKeyPart) {
  KeyTable table({3233, 17});
  EXPECT_EQ(table.recover(fromHex(kKeyPart)), "ABCDEFGHIJ012349");
  Bytes wrong = fromHex(kKeyPart);
  wrong[0] ^= 1;  // 2791 is no byte's value
  EXPECT_EQ(table.recover(wrong), std::nullopt);
  EXPECT_EQ(table.recover(Bytes(127, 0)), std::nullopt);
  // Exponent 2 over modulus 256: 1 and 255 share a value, so no key is read.
  KeyTable ambiguous({256, 2});
  EXPECT_EQ(ambiguous.recover(Bytes(128, 1)), std::nullopt);
}

TEST(PeerCrypto, PowModFollowsTheClientsRules) {
  EXPECT_EQ(powMod(65, 17, 3233), 2790u);
  EXPECT_EQ(powMod(200, 0, 3233), 1u);             // exponent 0 gives 1
  EXPECT_EQ(powMod(3, 3, 0), 27u);                  // modulus 0: no reduction
  EXPECT_EQ(powMod(2, 64, 0), 0u);                  // ... in 64-bit arithmetic
  // Products past 64 bits are reduced exactly.
  EXPECT_EQ(powMod((1ULL << 62) + 7, 3, 9223372036854775837ULL), 3458764513820540517ULL);
  EXPECT_EQ(keyFileText({3233, 17}), "      3233        17");
}

TEST(PeerCrypto, SessionKeyForm) {
  EXPECT_TRUE(isWellFormedSessionKey("ABCDEFGHIJ012349"));
  for (const char* bad : {"ABCDEFGHIJ012348", "ABCDEFGHIJ012399", "aBCDEFGHIJ012349", "ABCDEFGHI0012349",
                          "ABCDEFGHIJ01234", "ABCDEFGHIJ0123490"}) {
    EXPECT_FALSE(isWellFormedSessionKey(bad)) << bad;
  }
}

TEST(PeerCrypto, StreamFormMatchesOpensslVectors) {
  // openssl enc -aes-128-ecb -nopad -K 4142434445464748494a303132333439
  StreamCipher c("ABCDEFGHIJ012349");
  const Bytes alive = fromHex("000c001b00000005000003e9");
  const Bytes stream = c.encrypt(alive);
  EXPECT_EQ(hexText(stream), "0c" "ee268816c6f0b62937d90d3d75e30ffd");
  EXPECT_EQ(c.decrypt(stream), alive);

  const Bytes block = fromHex("00100016000000070102030405060708");
  EXPECT_EQ(hexText(c.encrypt(block)), "00" "40e8647d1505daddcd286ce9fb6dbf69");
  EXPECT_EQ(hexText(c.encrypt({})), "00");
  EXPECT_EQ(c.decrypt(Bytes{0}), Bytes{});
}

TEST(PeerCrypto, MalformedStreamsAreRefused) {
  StreamCipher c("ABCDEFGHIJ012349");
  EXPECT_EQ(c.decrypt(Bytes{}), std::nullopt);
  EXPECT_EQ(c.decrypt(Bytes(16, 0)), std::nullopt);  // not 1 + 16 N
  EXPECT_EQ(c.decrypt(Bytes{5}), std::nullopt);      // tail without a block
  Bytes tail16(17, 0);
  tail16[0] = 16;
  EXPECT_EQ(c.decrypt(tail16), std::nullopt);
}

}  // namespace
}  // namespace testpeer
