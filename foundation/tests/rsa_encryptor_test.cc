#include "foundation/rsa_encryptor.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/foundation_test_env.h"
#include "platform/files.h"
#include "platform/keychain.h"

namespace foundation {
namespace {

using testing::FoundationTest;
using testing::sourceRoot;

// A 2048-bit test key made with `openssl genpkey`, its public half, a DER
// certificate of it (`openssl req -x509 -outform DER`), and a 300-byte text
// encrypted by `openssl pkeyutl -encrypt -pkeyopt rsa_padding_mode:pkcs1` in
// two pieces (245 + 55 bytes), joined and Base64-encoded.
class RSAEncryptorTest : public FoundationTest {
 protected:
  static std::string data(const std::string& name) {
    return platform::readWholeText(sourceRoot() + "/foundation/tests/data/" + name).value();
  }
  // The Base64 body of a PEM text, with its line breaks.
  static std::string pemBody(const std::string& pem) {
    const std::size_t begin = pem.find('\n') + 1;
    return pem.substr(begin, pem.rfind("-----END") - begin);
  }
  static platform::Data bytes(std::size_t n) { return platform::Data(n, 0x5A); }

  std::string publicPem = data("rsa_test_public.pem");
  std::string privatePem = data("rsa_test_private_pkcs8.pem");
};

TEST_F(RSAEncryptorTest, DecryptsWhatTheReferenceToolEncrypted) {
  const std::string cipher = data("rsa_test_cipher_two_blocks.b64");
  const std::string plain = data("rsa_test_plain_two_blocks.txt");
  // PEM, the RSA marker form, and bare Base64 with line breaks.
  const std::string keys[] = {
      privatePem,
      "-----BEGIN RSA PRIVATE KEY-----\n" + pemBody(privatePem) + "-----END RSA PRIVATE KEY-----\n",
      pemBody(privatePem),
  };
  for (const std::string& key : keys) {
    auto text = RSAEncryptor::decryptString(cipher, key);
    ASSERT_TRUE(text.ok()) << text.status().toString();
    EXPECT_EQ(*text, plain);
  }
}

TEST_F(RSAEncryptorTest, BlockSizes) {
  auto key = RSAEncryptor::addPublicKey(publicPem);
  ASSERT_TRUE(key.ok()) << key.status().toString();
  const std::pair<std::size_t, std::size_t> sizes[] = {{0, 0},     {1, 256},   {245, 256},
                                                       {246, 512}, {490, 512}, {491, 768}};
  for (const auto& [in, out] : sizes) {
    auto sealed = RSAEncryptor::encryptData(bytes(in), *key);
    ASSERT_TRUE(sealed.ok()) << in;
    EXPECT_EQ(sealed->size(), out) << in;
  }
}

TEST_F(RSAEncryptorTest, RoundTripThroughEveryKeyForm) {
  const std::string text(600, 'q');
  auto viaPem = RSAEncryptor::encryptString(text, publicPem);
  auto viaBare = RSAEncryptor::encryptString(text, pemBody(publicPem));
  auto viaCertificate = RSAEncryptor::encryptStringPublicKeyWithContentsOfFile(
      text, sourceRoot() + "/foundation/tests/data/rsa_test_cert.der");
  for (const auto* sealed : {&viaPem, &viaBare, &viaCertificate}) {
    ASSERT_TRUE(sealed->ok()) << sealed->status().toString();
    auto back = RSAEncryptor::decryptString(**sealed, privatePem);
    ASSERT_TRUE(back.ok()) << back.status().toString();
    EXPECT_EQ(*back, text);
  }
}

TEST_F(RSAEncryptorTest, KeysFromTextReplaceTheirKeychainItem) {
  ASSERT_TRUE(RSAEncryptor::addPublicKey(publicPem).ok());
  ASSERT_TRUE(RSAEncryptor::addPublicKey(pemBody(publicPem)).ok());
  auto stored =
      platform::Keychain::shared()->copyRsaKey(RSAEncryptor::kPublicKeyTag, platform::Keychain::KeyClass::Public);
  EXPECT_TRUE(stored.ok());
  EXPECT_EQ(stored.value.blockSize(), 256u);
}

TEST_F(RSAEncryptorTest, MalformedKeysAndDataGiveErrors) {
  EXPECT_FALSE(RSAEncryptor::encryptString("x", "").ok());
  EXPECT_FALSE(RSAEncryptor::encryptString("x", "bm90IGEga2V5").ok());  // "not a key"
  EXPECT_FALSE(RSAEncryptor::encryptString("x", privatePem).ok());      // a private key is no SPKI
  EXPECT_FALSE(RSAEncryptor::decryptString("AAAA", privatePem).ok());   // short block
  // A block under another key fails the padding check.
  auto other = platform::RsaKey::generate(2048);
  ASSERT_TRUE(other.ok());
  auto foreign = RSAEncryptor::encryptData(bytes(10), *other);
  ASSERT_TRUE(foreign.ok());
  EXPECT_FALSE(RSAEncryptor::decryptData(*foreign, privatePem).ok());
  EXPECT_FALSE(RSAEncryptor::getPublicKeyRefWithContentsOfFile(sourceRoot() + "/no/such.der").ok());
}

TEST_F(RSAEncryptorTest, HeaderStrippingNeverReadsPastTheData) {
  auto spki = platform::base64Decode(pemBody(publicPem), platform::Base64Decoding::Lenient).value();
  auto pkcs8 = platform::base64Decode(pemBody(privatePem), platform::Base64Decoding::Lenient).value();
  // Under AddressSanitizer a read past a cut-off prefix would stop the test.
  // The public wrapper ends at byte 24 (what follows is the key, whose
  // own length the keychain checks); the private one's length is checked.
  for (std::size_t n = 0; n < 40; ++n) {
    const bool publicOk = RSAEncryptor::stripPublicKeyHeader(platform::Data(spki.begin(), spki.begin() + n)).ok();
    if (n <= 24) {
      EXPECT_FALSE(publicOk) << n;
    }
    EXPECT_FALSE(RSAEncryptor::stripPrivateKeyHeader(platform::Data(pkcs8.begin(), pkcs8.begin() + n)).ok()) << n;
  }
  auto inner = RSAEncryptor::stripPublicKeyHeader(spki);
  ASSERT_TRUE(inner.ok());
  EXPECT_TRUE(platform::RsaKey::fromPkcs1PublicKey(*inner).ok());
  auto privateInner = RSAEncryptor::stripPrivateKeyHeader(pkcs8);
  ASSERT_TRUE(privateInner.ok());
  EXPECT_TRUE(platform::RsaKey::fromPkcs1PrivateKey(*privateInner).ok());
}

}  // namespace
}  // namespace foundation
