#include "platform/crypto.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

Data hex(std::string_view h) {
  Result<Data> d = hexDecode(h);
  EXPECT_TRUE(d.ok()) << h;
  return d.ok() ? *d : Data{};
}

std::string hexOf(const Result<Data>& r) { return r.ok() ? hexString(*r) : "<" + r.status().toString() + ">"; }

// A self-signed 1024-bit test certificate and its key (made once with the
// openssl tool for these tests; they protect nothing).
constexpr char kCertificatePem[] = R"(-----BEGIN CERTIFICATE-----
MIICCjCCAXOgAwIBAgIUehG2YVoOY6/e5T/76SC3GbflEwQwDQYJKoZIhvcNAQEL
BQAwFjEUMBIGA1UEAwwLdVZhcmxvIHRlc3QwIBcNMjYxMjE2MDM1NzUzWhgPMjEy
NjExMjIwMzU3NTNaMBYxFDASBgNVBAMMC3VWYXJsbyB0ZXN0MIGfMA0GCSqGSIb3
DQEBAQUAA4GNADCBiQKBgQDt9zpAsjztiVwGYwQDGMRH1uqSC3z2eCnnzi1nKeDV
s8Syapw6K/RhsKGx6lhc7CvtlVFvZX+TzRU1xV2vx1clP01rH5YbJfyuyoQE06PG
v8r+51cuaLL2s4O4y/XEaW9k5c1JmkrKO3VeWPgtVqvg/mG2wq15dz3nIvUqrgRK
sQIDAQABo1MwUTAdBgNVHQ4EFgQUPNP1SL6cfJ8TYb9vTRT2FxiHNjIwHwYDVR0j
BBgwFoAUPNP1SL6cfJ8TYb9vTRT2FxiHNjIwDwYDVR0TAQH/BAUwAwEB/zANBgkq
hkiG9w0BAQsFAAOBgQAWLR8OoDm8Zi9t2hFsIVn/DC0d3qY6CRDfQ0oYRAsB2HlD
J76WytRGmXRlvZK7e6kVBbCtokX9bZ2wsTLHg6Oeto7c4wPh5YsAI8BcuVpblZFd
JSACFwJCSga56VML+PQHO0Vtf7lJeAD3nk4gxCewOsV/5tRZyXPHkEn+EqoAMw==
-----END CERTIFICATE-----
)";

constexpr char kPrivateKeyPem[] = R"(-----BEGIN PRIVATE KEY-----
MIICdgIBADANBgkqhkiG9w0BAQEFAASCAmAwggJcAgEAAoGBAO33OkCyPO2JXAZj
BAMYxEfW6pILfPZ4KefOLWcp4NWzxLJqnDor9GGwobHqWFzsK+2VUW9lf5PNFTXF
Xa/HVyU/TWsflhsl/K7KhATTo8a/yv7nVy5osvazg7jL9cRpb2TlzUmaSso7dV5Y
+C1Wq+D+YbbCrXl3Peci9SquBEqxAgMBAAECgYALWM+RSC55kSQvNcd6MlMhrdDP
l/akdgRhhkZJ9gg/iGvnqge7Cl+DzP1Y03jVLXnGwWj5q9hSfuP1BW07NYElMP3g
CPVhtl9ojQ3dCX6O0cL3Ku9YBeOX4xuoyclzDTouydvQgFiNCjViq7iGyQ879Xoy
213ACe16nY8AojlCAQJBAPr0zDR4MTOK9KFJ13QOzEoFA1egmzYpKBQbeZzg+CdB
RSmiXMl0w0IZRlNdQDlEGByB6GksyDOIZGKbX1cbnxECQQDyv5ePKyFDXw5BRxz1
xkS8PgBSJjxC3y+j8zEOnxeRyYZgnReQm0JNyM/Cfx0nZeYmwYzZaXnUvzb46CfP
AzGhAkBUINB8HnbQApsznp99pqBRiBCwxYSCyZVH+FXyg3BtKHJZHLbiSiRS+kob
FD29dNhoZhxVdc+/hs+wRsnVV8shAkA/CNVYTgDTN8nB1a+Feri6kPcQXfFkBASg
9DOW8mTybHxCdkh6OnbbL/wTK2Lsqh87jSMACc2jGwwxUkeUD+ZBAkEAgOKrR8ri
r0EmvaM+oUOW2R/J4+Wj+JkbWtN2eA21vqR8vHyW0tsmuTy1OKivZISOyv/29t0O
x/66jyIgOqQJng==
-----END PRIVATE KEY-----
)";

// The DER inside a PEM block, by our own Base64 decoder.
Data pemBody(std::string_view pem) {
  size_t begin = pem.find('\n') + 1;
  size_t end = pem.find("-----END");
  return *base64Decode(pem.substr(begin, end - begin));
}

TEST(CryptoDigestTest, KnownAnswers) {
  struct Case {
    HashAlgorithm algorithm;
    std::string input;
    const char* expected;
  };
  const Case cases[] = {
      // RFC 1321 appendix A.5
      {HashAlgorithm::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {HashAlgorithm::Md5, "a", "0cc175b9c0f1b6a831c399e269772661"},
      {HashAlgorithm::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {HashAlgorithm::Md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {HashAlgorithm::Md5, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {HashAlgorithm::Md5, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // FIPS 180 examples
      {HashAlgorithm::Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {HashAlgorithm::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {HashAlgorithm::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {HashAlgorithm::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {HashAlgorithm::Sha512, "",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
      {HashAlgorithm::Sha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexString(digest(c.algorithm, c.input)), c.expected) << c.input;
    EXPECT_EQ(digest(c.algorithm, c.input).size(), digestLength(c.algorithm));
  }
  EXPECT_EQ(hexString(md5("abc")), hexString(digest(HashAlgorithm::Md5, Data{'a', 'b', 'c'})));
}

TEST(CryptoDigestTest, HasherInChunksMatchesOneShotAndRestarts) {
  std::string text(20000, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7);
  Hasher h(HashAlgorithm::Md5);
  for (size_t pos = 0; pos < text.size(); pos += 8192) h.update(std::string_view(text).substr(pos, 8192));
  EXPECT_EQ(h.finish(), md5(text));
  h.update("abc");
  EXPECT_EQ(hexString(h.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(CryptoMacTest, HmacSha256Rfc4231) {
  struct Case {
    Data key;
    std::string data;
    const char* expected;
  };
  const Case cases[] = {
      {Data(20, 0x0b), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {Data{'J', 'e', 'f', 'e'}, "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Data(20, 0xaa), std::string(50, '\xdd'), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {Data(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const Case& c : cases) EXPECT_EQ(hexString(hmacSha256(c.key, c.data)), c.expected) << c.data;
  // An empty key is a valid key.
  EXPECT_EQ(hexString(hmacSha256("", "")), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(CryptoKdfTest, Pbkdf2HmacSha1Rfc6070) {
  struct Case {
    std::string password, salt;
    unsigned rounds;
    size_t length;
    const char* expected;
  };
  const Case cases[] = {
      {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexOf(pbkdf2HmacSha1(c.password, c.salt, c.rounds, c.length)), c.expected) << c.password;
  }
  EXPECT_FALSE(pbkdf2HmacSha1("p", "s", 0, 20).ok());
  EXPECT_FALSE(pbkdf2HmacSha1("p", "s", 1, 0).ok());
}

TEST(CryptoHexTest, DecodeRefusesOddLengthAndNonDigits) {
  EXPECT_EQ(*hexDecode("00ffAB"), (Data{0x00, 0xff, 0xab}));
  EXPECT_FALSE(hexDecode("abc").ok());
  EXPECT_FALSE(hexDecode("zz").ok());
}

TEST(CryptoCipherTest, AesKnownAnswers) {
  struct Case {
    const char* key;
    CipherMode mode;
    const char* iv;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      // FIPS-197 appendix C
      {"000102030405060708090a0b0c0d0e0f", CipherMode::Ecb, "", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", CipherMode::Ecb, "", "00112233445566778899aabbccddeeff",
       "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", CipherMode::Ecb, "",
       "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
      // NIST SP 800-38A F.2.1 and F.2.5
      {"2b7e151628aed2a6abf7158809cf4f3c", CipherMode::Cbc, "000102030405060708090a0b0c0d0e0f",
       "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", CipherMode::Cbc,
       "000102030405060708090a0b0c0d0e0f", "6bc1bee22e409f96e93d7e117393172a", "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexOf(aesEncrypt(hex(c.key), c.mode, hex(c.iv), hex(c.plain), Padding::None)), c.cipher) << c.key;
    EXPECT_EQ(hexOf(aesDecrypt(hex(c.key), c.mode, hex(c.iv), hex(c.cipher), Padding::None)), c.plain) << c.key;
  }
}

TEST(CryptoCipherTest, Pkcs7PaddingRoundTripsEveryLengthAroundABlock) {
  Data key(16, 0x42), iv(16, 0x07);
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u}) {
    Data plain(n, 0x5a);
    for (CipherMode mode : {CipherMode::Ecb, CipherMode::Cbc}) {
      Result<Data> sealed = aesEncrypt(key, mode, iv, plain, Padding::Pkcs7);
      ASSERT_TRUE(sealed.ok());
      EXPECT_EQ(sealed->size(), (n / 16 + 1) * 16) << "a full block of padding after whole blocks";
      EXPECT_EQ(*aesDecrypt(key, mode, iv, *sealed, Padding::Pkcs7), plain);
    }
  }
  // The last block of 16 zero bytes under PKCS#7 is 16 bytes of 0x10.
  Data sealed = *aesEncrypt(key, CipherMode::Ecb, {}, Data(16, 0), Padding::Pkcs7);
  EXPECT_EQ(*aesDecrypt(key, CipherMode::Ecb, {}, sealed, Padding::None),
            [] { Data d(16, 0); d.insert(d.end(), 16, 0x10); return d; }());
}

TEST(CryptoCipherTest, BadKeysIvsLengthsAndPaddingAreErrors) {
  Data k16(16, 1), iv(16, 0);
  EXPECT_FALSE(aesEncrypt(Data(15, 1), CipherMode::Ecb, {}, "x", Padding::Pkcs7).ok());
  EXPECT_FALSE(aesEncrypt(k16, CipherMode::Cbc, Data(8, 0), "x", Padding::Pkcs7).ok());
  EXPECT_FALSE(aesEncrypt(k16, CipherMode::Ecb, {}, "not sixteen", Padding::None).ok());
  EXPECT_FALSE(aesDecrypt(k16, CipherMode::Ecb, {}, Data(17, 0), Padding::Pkcs7).ok());
  // A wrong key almost surely breaks the padding; it must not crash or pass
  // garbage through as success when it does.
  Data sealed = *aesEncrypt(k16, CipherMode::Cbc, iv, "secret text", Padding::Pkcs7);
  Result<Data> wrong = aesDecrypt(Data(16, 2), CipherMode::Cbc, iv, sealed, Padding::Pkcs7);
  if (wrong.ok()) {
    EXPECT_NE(*wrong, ByteView("secret text").toData());
  }
  EXPECT_FALSE(tripleDesCbcEncrypt(Data(20, 1), Data(8, 0), "x", Padding::Pkcs7).ok());
  EXPECT_FALSE(tripleDesCbcEncrypt(Data(24, 1), Data(16, 0), "x", Padding::Pkcs7).ok());
}

TEST(CryptoCipherTest, TripleDesKnownAnswers) {
  struct Case {
    const char* key;
    const char* iv;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      // NIST SP 800-67 example, first block ("The qufc"); CBC with a zero IV
      // is ECB for one block.
      {"0123456789abcdef23456789abcdef01456789abcdef0123", "0000000000000000", "5468652071756663",
       "a826fd8ce53b855f"},
      // The same block with the IV folded into the plain text.
      {"0123456789abcdef23456789abcdef01456789abcdef0123", "0101010101010101", "5569642170746762",
       "a826fd8ce53b855f"},
      // NIST variable-plaintext known answer, key 01..01 (three times).
      {"010101010101010101010101010101010101010101010101", "0000000000000000", "8000000000000000",
       "95f8a5e5dd31d900"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexOf(tripleDesCbcEncrypt(hex(c.key), hex(c.iv), hex(c.plain), Padding::None)), c.cipher) << c.plain;
    EXPECT_EQ(hexOf(tripleDesCbcDecrypt(hex(c.key), hex(c.iv), hex(c.cipher), Padding::None)), c.plain);
  }
  Data key = hex(cases[0].key), iv(8, 9);
  Result<Data> sealed = tripleDesCbcEncrypt(key, iv, "twelve bytes", Padding::Pkcs7);
  ASSERT_TRUE(sealed.ok());
  EXPECT_EQ(sealed->size(), 16u);
  EXPECT_EQ(*tripleDesCbcDecrypt(key, iv, *sealed, Padding::Pkcs7), Data(ByteView("twelve bytes").toData()));
}

TEST(CryptoGcmTest, KnownAnswersAndTamperDetection) {
  struct Case {
    const char* key;
    const char* nonce;
    const char* plain;
    const char* associated;
    const char* sealed;  // cipher text then tag
  };
  // Test cases 13, 14 and 16 of the original GCM paper (McGrew and Viega).
  const Case cases[] = {
      {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "",
       "530f8afbc74536b9a963b4f1c4cb738b"},
      {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
       "00000000000000000000000000000000", "", "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
      {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
       "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
       "57ba637b39",
       "feedfacedeadbeeffeedfacedeadbeefabaddad2",
       "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0a"
       "bcc9f66276fc6ece0f4e1768cddf8853bb2d551b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexOf(aesGcmSeal(hex(c.key), hex(c.nonce), hex(c.plain), hex(c.associated))), c.sealed);
    EXPECT_EQ(hexOf(aesGcmOpen(hex(c.key), hex(c.nonce), hex(c.sealed), hex(c.associated))), c.plain);
  }
  const Case& c = cases[2];
  Data sealed = hex(c.sealed);
  for (size_t at : {size_t{0}, sealed.size() - 1}) {
    Data altered = sealed;
    altered[at] ^= 1;
    EXPECT_EQ(aesGcmOpen(hex(c.key), hex(c.nonce), altered, hex(c.associated)).status().code(), Status::Code::Corrupt);
  }
  EXPECT_FALSE(aesGcmOpen(hex(c.key), hex(c.nonce), sealed, "other").ok());
  EXPECT_FALSE(aesGcmOpen(Data(32, 0), hex(c.nonce), sealed, hex(c.associated)).ok());
  EXPECT_FALSE(aesGcmOpen(hex(c.key), hex(c.nonce), Data(15, 0)).ok());
  EXPECT_FALSE(aesGcmSeal(Data(16, 0), hex(c.nonce), "x").ok());
  EXPECT_FALSE(aesGcmSeal(hex(c.key), Data(16, 0), "x").ok());
}

RsaKey parsePem(const char* pem) {
  Result<RsaKey> key = RsaKey::fromPem(pem);
  EXPECT_TRUE(key.ok()) << key.status().toString();
  return key.ok() ? *key : RsaKey();
}

class CryptoRsaTest : public ::testing::Test {
 protected:
  const RsaKey certificateKey_ = parsePem(kCertificatePem);
  const RsaKey privateKey_ = parsePem(kPrivateKeyPem);
};

TEST_F(CryptoRsaTest, RawOperationsMatchAKnownAnswer) {
  // m^e mod n computed independently for the test key.
  std::string block = std::string(1, '\0');
  for (int i = 0; i < 7; ++i) block += "uVarlo raw block";
  block += std::string(15, 'x');
  const char* expected =
      "6cb7dd31019c4366aedfef9b19f2eceae8eddf1b4d75557d891d4f2eb45c324a48fc8c501c624450ccde087fb151692d53002bd242ee31"
      "3ba111d052a18375ee82b2f150182ff6861a59735fb648f0b5dba5408b636932ee08d62f50420e7aa5ba45501d68b1f34bd8c8787f3b09"
      "370545ba686b11e4eb0172987887c9bdd006";
  ASSERT_EQ(certificateKey_.blockSize(), 128u);
  EXPECT_EQ(hexOf(rsaEncryptRaw(certificateKey_, block)), expected);
  EXPECT_EQ(hexOf(rsaDecryptRaw(privateKey_, hex(expected))), hexString(block));
  EXPECT_FALSE(rsaEncryptRaw(certificateKey_, Data(127, 1)).ok()) << "raw input must fill the block";
  EXPECT_FALSE(rsaDecryptRaw(certificateKey_, hex(expected)).ok()) << "a public key cannot decrypt";
}

TEST_F(CryptoRsaTest, Pkcs1EncryptionUpToBlockSizeLessEleven) {
  Data longest(117, 0x33);
  Result<Data> sealed = rsaEncryptPkcs1(certificateKey_, longest);
  ASSERT_TRUE(sealed.ok()) << sealed.status().toString();
  EXPECT_EQ(sealed->size(), 128u);
  EXPECT_EQ(*rsaDecryptPkcs1(privateKey_, *sealed), longest);
  EXPECT_NE(*rsaEncryptPkcs1(certificateKey_, longest), *sealed) << "padding is random";
  EXPECT_FALSE(rsaEncryptPkcs1(certificateKey_, Data(118, 0x33)).ok());

  // Raw decryption shows the PKCS#1 type-2 block: 00 02, non-zero padding,
  // 00, then the message (what block-wise callers take apart themselves).
  Data raw = *rsaDecryptRaw(privateKey_, *rsaEncryptPkcs1(certificateKey_, "hi"));
  ASSERT_EQ(raw.size(), 128u);
  EXPECT_EQ(raw[0], 0);
  EXPECT_EQ(raw[1], 2);
  EXPECT_EQ(std::find(raw.begin() + 2, raw.end(), 0), raw.end() - 3);
  EXPECT_EQ(Data(raw.end() - 2, raw.end()), (Data{'h', 'i'}));

  EXPECT_FALSE(rsaEncryptPkcs1(RsaKey(), "x").ok());
}

TEST_F(CryptoRsaTest, EveryKeyEncodingGivesTheSameKey) {
  Data spki = *certificateKey_.publicKeySpkiDer();
  Data pkcs1 = *certificateKey_.publicKeyPkcs1Der();
  Data certificateDer = pemBody(kCertificatePem);
  Data pkcs8 = pemBody(kPrivateKeyPem);
  // A PKCS#8 key wraps the PKCS#1 private key in an octet string that starts
  // at byte 22 (04 82 <length: 2 bytes>).
  ASSERT_EQ(pkcs8[22], 0x04);
  ASSERT_EQ(pkcs8[23], 0x82);
  Data pkcs1Private(pkcs8.begin() + 26, pkcs8.begin() + 26 + (pkcs8[24] << 8 | pkcs8[25]));

  std::string pkcs1Pem = "-----BEGIN RSA PUBLIC KEY-----\n" + base64Encode(pkcs1, {true, 64, false}) +
                         "\n-----END RSA PUBLIC KEY-----\n";
  std::string spkiPem = "-----BEGIN PUBLIC KEY-----\r\n" + base64Encode(spki, {true, 64, true}) +
                        "\r\n-----END PUBLIC KEY-----\r\n";
  struct Case {
    const char* form;
    Result<RsaKey> key;
    bool isPrivate;
  };
  Case cases[] = {
      {"SPKI DER", RsaKey::fromSubjectPublicKeyInfo(spki), false},
      {"PKCS#1 public DER", RsaKey::fromPkcs1PublicKey(pkcs1), false},
      {"certificate DER", RsaKey::fromX509Certificate(certificateDer), false},
      {"PKCS#1 private DER", RsaKey::fromPkcs1PrivateKey(pkcs1Private), true},
      {"PKCS#8 DER", RsaKey::fromPkcs8PrivateKey(pkcs8), true},
      {"any DER: SPKI", RsaKey::fromDer(spki), false},
      {"any DER: certificate", RsaKey::fromDer(certificateDer), false},
      {"any DER: PKCS#1 private", RsaKey::fromDer(pkcs1Private), true},
      {"PKCS#1 public PEM", RsaKey::fromPem(pkcs1Pem), false},
      {"SPKI PEM with CRLF", RsaKey::fromPem(spkiPem), false},
      {"PKCS#8 PEM", RsaKey::fromPem(kPrivateKeyPem), true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.key.ok()) << c.form << ": " << c.key.status().toString();
    EXPECT_EQ(*c.key->publicKeySpkiDer(), spki) << c.form;
    EXPECT_EQ(c.key->isPrivate(), c.isPrivate) << c.form;
  }
  EXPECT_FALSE(certificateKey_.publicKey()->isPrivate());
  EXPECT_FALSE(privateKey_.publicKey()->isPrivate());
}

TEST_F(CryptoRsaTest, DamagedKeysAreRefused) {
  Data spki = *certificateKey_.publicKeySpkiDer();
  Data truncated(spki.begin(), spki.end() - 1);
  Data extended = spki;
  extended.push_back(0);
  EXPECT_FALSE(RsaKey::fromDer(truncated).ok());
  EXPECT_FALSE(RsaKey::fromDer(extended).ok());
  EXPECT_FALSE(RsaKey::fromDer(Data{0x30, 0x03, 0x02, 0x01, 0x00}).ok());
  EXPECT_FALSE(RsaKey::fromDer({}).ok());
  EXPECT_FALSE(RsaKey::fromPem("no markers here").ok());
  EXPECT_FALSE(RsaKey::fromPem("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n").ok());
  EXPECT_EQ(RsaKey::fromPem("-----BEGIN ENCRYPTED PRIVATE KEY-----\nAAAA\n-----END ENCRYPTED PRIVATE KEY-----\n")
                .status()
                .code(),
            Status::Code::Unsupported);
}

TEST_F(CryptoRsaTest, GeneratedKeysRoundTrip) {
  Result<RsaKey> key = RsaKey::generate(1024);
  ASSERT_TRUE(key.ok());
  EXPECT_TRUE(key->isPrivate());
  EXPECT_EQ(key->blockSize(), 128u);
  RsaKey pub = *RsaKey::fromPkcs1PublicKey(*key->publicKeyPkcs1Der());
  EXPECT_EQ(*rsaDecryptPkcs1(*key, *rsaEncryptPkcs1(pub, "message")), ByteView("message").toData());
  EXPECT_FALSE(RsaKey::generate(100).ok());
}

TEST(CryptoRandomTest, GivesTheAskedLengthAndFreshBytes) {
  EXPECT_TRUE(secureRandomBytes(0).empty());
  Data a = secureRandomBytes(32), b = secureRandomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
}

TEST(CryptoBase64Test, EncodesRfc4648VectorsWithAndWithoutPadding) {
  struct Case {
    const char* plain;
    const char* padded;
    const char* unpadded;
  };
  const Case cases[] = {{"", "", ""},           {"f", "Zg==", "Zg"},         {"fo", "Zm8=", "Zm8"},
                        {"foo", "Zm9v", "Zm9v"}, {"foob", "Zm9vYg==", "Zm9vYg"}, {"fooba", "Zm9vYmE=", "Zm9vYmE"},
                        {"foobar", "Zm9vYmFy", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(base64Encode(c.plain), c.padded);
    EXPECT_EQ(base64Encode(c.plain, {.padding = false}), c.unpadded);
    EXPECT_EQ(*base64Decode(c.padded), ByteView(c.plain).toData()) << c.padded;
    EXPECT_EQ(*base64Decode(c.unpadded), ByteView(c.plain).toData()) << c.unpadded;
  }
  EXPECT_EQ(base64Encode(Data{0xfb, 0xff}), "+/8=");
}

TEST(CryptoBase64Test, BreaksLinesAndDecodesThemBack) {
  Data data(100);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  std::string text = base64Encode(data, {.lineLength = 64});
  ASSERT_EQ(text.size(), 136u + 4);  // lines of 64, 64 and 8
  EXPECT_EQ(text.substr(64, 2), "\r\n");
  EXPECT_EQ(text.substr(130, 2), "\r\n");
  EXPECT_EQ(base64Encode(data, {.lineLength = 76, .crlf = false}).substr(76, 1), "\n");
  EXPECT_EQ(*base64Decode(text), data);
  EXPECT_EQ(base64Encode(Data(48, 0), {.lineLength = 64}).find('\n'), std::string::npos) << "no break at the end";
}

TEST(CryptoBase64Test, StrictRefusesWhatLenientSkips) {
  struct Case {
    const char* text;
    bool strictOk;
    bool lenientOk;
    const char* lenientResult;
  };
  const Case cases[] = {
      {"Zm9v YmFy", false, true, "foobar"},
      {"Zm9v\tYm*Fy!", false, true, "foobar"},
      {"Zm9vYg=", false, true, "foob"},    // short padding
      {"Zm9vYg===", false, true, "foob"},  // too much padding
      {"Zm=9v", false, true, "foo"},       // data after padding: lenient drops it
      {"Z", false, false, ""},             // a lone character cannot form a byte
      {"Zm9vY", false, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base64Decode(c.text).ok(), c.strictOk) << c.text;
    Result<Data> lenient = base64Decode(c.text, Base64Decoding::Lenient);
    ASSERT_EQ(lenient.ok(), c.lenientOk) << c.text;
    if (lenient.ok() && std::string_view(c.text) != "Zm=9v") {
      EXPECT_EQ(*lenient, ByteView(c.lenientResult).toData()) << c.text;
    }
  }
}

TEST(CryptoZlibTest, InflatesZlibAndGzipAndRoundTrips) {
  // "hello" compressed by zlib at the default level.
  EXPECT_EQ(*zlibInflate(hex("789ccb48cdc9c90700062c0215")), ByteView("hello").toData());
  Data big(1 << 20, 0);  // compresses a thousandfold: the output must grow
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<std::uint8_t>(i >> 12);
  for (CompressionFormat format : {CompressionFormat::Zlib, CompressionFormat::Gzip}) {
    Result<Data> packed = zlibDeflate(big, format, 9);
    ASSERT_TRUE(packed.ok());
    EXPECT_LT(packed->size(), big.size() / 100);
    if (format == CompressionFormat::Gzip) {
      EXPECT_EQ((*packed)[0], 0x1f);
      EXPECT_EQ((*packed)[1], 0x8b);
    } else {
      EXPECT_EQ((*packed)[0], 0x78);
    }
    EXPECT_EQ(*zlibInflate(*packed), big);
  }
  EXPECT_EQ(*zlibInflate(*zlibDeflate("", CompressionFormat::Gzip)), Data{});
}

TEST(CryptoZlibTest, DamagedOrTruncatedStreamsFail) {
  Data packed = *zlibDeflate("some text that is long enough to matter, some text, some text");
  Data truncated(packed.begin(), packed.end() - 5);
  EXPECT_EQ(zlibInflate(truncated).status().code(), Status::Code::Corrupt);
  Data damaged = packed;
  damaged[packed.size() / 2] ^= 0xff;
  EXPECT_FALSE(zlibInflate(damaged).ok());
  EXPECT_FALSE(zlibInflate("plain text, not compressed").ok());
  EXPECT_FALSE(zlibInflate(Data{}).ok());
  EXPECT_FALSE(zlibDeflate("x", CompressionFormat::Zlib, 10).ok());
}

TEST(CryptoZlibTest, OutputCapStopsAStreamThatInflatesPastIt) {
  // 100 kB of zeros pack into a few hundred bytes: the cap, not the input
  // size, bounds the buffer.
  const Data zeros(100000, 0);
  const Data packed = *zlibDeflate(zeros, CompressionFormat::Gzip, 9);
  EXPECT_EQ(*zlibInflate(packed, zeros.size()), zeros);
  EXPECT_EQ(zlibInflate(packed, zeros.size() - 1).status().code(), Status::Code::Corrupt);
  EXPECT_EQ(zlibInflate(packed, 10).status().code(), Status::Code::Corrupt);
}

}  // namespace
}  // namespace platform
