// RSAEncryptor: RSA public-key encryption (PKCS#1 v1.5, in blocks) with keys
// given as text, certificate files or key handles, and the reverse with a
// private key.
//
// Key text is PEM (the text between the marker lines is used: "PUBLIC KEY";
// "RSA PRIVATE KEY" or "PRIVATE KEY") or bare Base64; white space and
// characters outside the alphabet are ignored. A public key is an X.509
// SubjectPublicKeyInfo, a private key a PKCS#8 PrivateKeyInfo. Keys built
// from text replace the keychain item of their tag ("RSAUtil_PubKey",
// "RSAUtil_PrivKey") and are read back from it; each tag's replace-and-read
// runs under a lock of its own.
//
// Failures come back as a Status. Thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/crypto.h"
#include "platform/status.h"
#include "platform/value.h"

namespace foundation {

class RSAEncryptor {
 public:
  RSAEncryptor() = delete;

  static constexpr const char* kPublicKeyTag = "RSAUtil_PubKey";
  static constexpr const char* kPrivateKeyTag = "RSAUtil_PrivKey";
  // PKCS#1 v1.5 padding takes 11 bytes of every block.
  static constexpr std::size_t kPaddingOverhead = 11;

  // ---- Encryption with a public key ----

  // Base64 of encryptData over the text's bytes.
  static platform::Result<std::string> encryptString(std::string_view text, std::string_view publicKey);
  static platform::Result<platform::Data> encryptData(const platform::Data& data, std::string_view publicKey);
  // With the key of a DER certificate file (the certificate's trust is not
  // evaluated: only its key is used).
  static platform::Result<std::string> encryptStringPublicKeyWithContentsOfFile(std::string_view text,
                                                                                const std::string& path);
  static platform::Result<std::string> encryptString(std::string_view text, const platform::RsaKey& key);
  static platform::Result<platform::RsaKey> getPublicKeyRefWithContentsOfFile(const std::string& path);
  // Parses the key text and stores it under kPublicKeyTag.
  static platform::Result<platform::RsaKey> addPublicKey(std::string_view publicKey);
  // The PKCS#1 RSAPublicKey inside a SubjectPublicKeyInfo with the
  // rsaEncryption identifier.
  static platform::Result<platform::Data> stripPublicKeyHeader(const platform::Data& der);
  // Splits the data into blocks of blockSize - 11 bytes and encrypts each
  // into blockSize bytes (245 bytes under 2048 bits give 256, 246 give 512).
  // Empty data gives empty data.
  static platform::Result<platform::Data> encryptData(const platform::Data& data, const platform::RsaKey& key);

  // ---- Decryption with a private key ----

  // UTF-8 text of decryptData over the Base64-decoded text.
  static platform::Result<std::string> decryptString(std::string_view base64, std::string_view privateKey);
  static platform::Result<platform::Data> decryptData(const platform::Data& data, std::string_view privateKey);
  static platform::Result<std::string> decryptString(std::string_view base64, const platform::RsaKey& key);
  // Parses the key text and stores it under kPrivateKeyTag.
  static platform::Result<platform::RsaKey> addPrivateKey(std::string_view privateKey);
  // The key octets inside a PKCS#8 PrivateKeyInfo (the octet string at byte
  // 22).
  static platform::Result<platform::Data> stripPrivateKeyHeader(const platform::Data& der);
  // Decrypts each blockSize-byte block with PKCS#1 v1.5 and joins the plain
  // parts; any block that fails (wrong key, bad padding, a short last block)
  // fails the whole.
  static platform::Result<platform::Data> decryptData(const platform::Data& data, const platform::RsaKey& key);
};

}  // namespace foundation
