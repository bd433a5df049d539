#include "foundation/rsa_encryptor.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/files.h"
#include "platform/keychain.h"
#include "platform/utf8.h"

namespace foundation {
namespace {

using platform::Data;
using platform::Result;
using platform::RsaKey;
using platform::Status;

constexpr std::string_view kPublicBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kPublicEnd = "-----END PUBLIC KEY-----";
constexpr std::string_view kPrivateBegin = "-----BEGIN RSA PRIVATE KEY-----";
constexpr std::string_view kPrivateEnd = "-----END RSA PRIVATE KEY-----";
// The markers of the PKCS#8 form, which is what the key text must hold.
constexpr std::string_view kPkcs8Begin = "-----BEGIN PRIVATE KEY-----";
constexpr std::string_view kPkcs8End = "-----END PRIVATE KEY-----";

std::mutex& tagLock(const char* tag) {
  static std::mutex publicMu;
  static std::mutex privateMu;
  return std::strcmp(tag, RSAEncryptor::kPublicKeyTag) == 0 ? publicMu : privateMu;
}

// The DER bytes of key text: the part between the markers when both are
// there, without white space, Base64-decoded leniently.
Result<Data> keyDer(std::string_view text, std::string_view begin, std::string_view end) {
  const std::size_t b = text.find(begin);
  const std::size_t e = text.find(end);
  if (b != std::string_view::npos && e != std::string_view::npos && e > b) {
    text = text.substr(b + begin.size(), e - b - begin.size());
  }
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != '\t' && c != ' ') compact.push_back(c);
  }
  auto der = platform::base64Decode(compact, platform::Base64Decoding::Lenient);
  if (!der) return Status::invalidArgument("RSAEncryptor: the key text is not Base64: " + der.status().message());
  if (der->empty()) return Status::invalidArgument("RSAEncryptor: the key text is empty");
  return der;
}

// Skips a DER length at `idx` the way the key wrappers are read: one byte up
// to 0x80, else that byte and (byte - 0x80) more.
bool skipLength(const Data& d, std::size_t& idx) {
  if (idx >= d.size()) return false;
  idx += d[idx] > 0x80 ? static_cast<std::size_t>(d[idx] - 0x80) + 1 : 1;
  return idx <= d.size();
}

// Replaces the tag's keychain item with the key and reads it back.
Result<RsaKey> storeKey(const char* tag, platform::Keychain::KeyClass keyClass, const Data& der) {
  std::lock_guard<std::mutex> lock(tagLock(tag));
  auto keychain = platform::Keychain::shared();
  keychain->deleteRsaKey(tag, keyClass);
  const int added = keychain->addRsaKey(tag, keyClass, der);
  if (added != platform::kKeychainSuccess && added != platform::kKeychainDuplicateItem) {
    return Status::invalidArgument("RSAEncryptor: the key was not stored, status " + std::to_string(added));
  }
  auto stored = keychain->copyRsaKey(tag, keyClass);
  if (!stored.ok())
    return Status::notFound("RSAEncryptor: the stored key cannot be read, status " + std::to_string(stored.status));
  return stored.value;
}

Result<std::string> utf8Text(Result<Data> plain) {
  if (!plain) return plain.status();
  std::string text(plain->begin(), plain->end());
  if (!platform::isValidUtf8(text)) return Status::corrupt("RSAEncryptor: the plain bytes are not UTF-8 text");
  return text;
}

}  // namespace

Result<std::string> RSAEncryptor::encryptString(std::string_view text, std::string_view publicKey) {
  auto sealed = encryptData(platform::ByteView(text).toData(), publicKey);
  if (!sealed) return sealed.status();
  return platform::base64Encode(*sealed);
}

Result<Data> RSAEncryptor::encryptData(const Data& data, std::string_view publicKey) {
  auto key = addPublicKey(publicKey);
  if (!key) return key.status();
  return encryptData(data, *key);
}

Result<std::string> RSAEncryptor::encryptStringPublicKeyWithContentsOfFile(std::string_view text,
                                                                           const std::string& path) {
  auto key = getPublicKeyRefWithContentsOfFile(path);
  if (!key) return key.status();
  return encryptString(text, *key);
}

Result<std::string> RSAEncryptor::encryptString(std::string_view text, const RsaKey& key) {
  auto sealed = encryptData(platform::ByteView(text).toData(), key);
  if (!sealed) return sealed.status();
  return platform::base64Encode(*sealed);
}

Result<RsaKey> RSAEncryptor::getPublicKeyRefWithContentsOfFile(const std::string& path) {
  auto der = platform::readWholeFile(path);
  if (!der) return der.status();
  return RsaKey::fromX509Certificate(*der);
}

Result<RsaKey> RSAEncryptor::addPublicKey(std::string_view publicKey) {
  auto der = keyDer(publicKey, kPublicBegin, kPublicEnd);
  if (!der) return der.status();
  auto pkcs1 = stripPublicKeyHeader(*der);
  if (!pkcs1) return pkcs1.status();
  return storeKey(kPublicKeyTag, platform::Keychain::KeyClass::Public, *pkcs1);
}

Result<Data> RSAEncryptor::stripPublicKeyHeader(const Data& d) {
  static constexpr std::uint8_t kRsaEncryptionId[15] = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                                        0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};
  const Status bad = Status::invalidArgument("RSAEncryptor: not an RSA SubjectPublicKeyInfo");
  std::size_t idx = 0;
  if (d.empty() || d[idx++] != 0x30) return bad;
  if (!skipLength(d, idx)) return bad;
  if (d.size() - idx < sizeof kRsaEncryptionId) return bad;
  if (std::memcmp(d.data() + idx, kRsaEncryptionId, sizeof kRsaEncryptionId) != 0) return bad;
  idx += sizeof kRsaEncryptionId;
  if (idx >= d.size() || d[idx++] != 0x03) return bad;
  if (!skipLength(d, idx)) return bad;
  if (idx >= d.size() || d[idx++] != 0x00) return bad;
  if (idx >= d.size()) return bad;
  return Data(d.begin() + static_cast<std::ptrdiff_t>(idx), d.end());
}

Result<Data> RSAEncryptor::encryptData(const Data& data, const RsaKey& key) {
  const std::size_t block = key.blockSize();
  if (block <= kPaddingOverhead) return Status::invalidArgument("RSAEncryptor: no usable key");
  const std::size_t chunk = block - kPaddingOverhead;
  Data out;
  out.reserve((data.size() + chunk - 1) / chunk * block);
  for (std::size_t at = 0; at < data.size(); at += chunk) {
    const std::size_t n = std::min(chunk, data.size() - at);
    auto sealed = platform::rsaEncryptPkcs1(key, platform::ByteView(data.data() + at, n));
    if (!sealed) return sealed.status();
    out.insert(out.end(), sealed->begin(), sealed->end());
  }
  return out;
}

Result<std::string> RSAEncryptor::decryptString(std::string_view base64, std::string_view privateKey) {
  auto sealed = platform::base64Decode(base64, platform::Base64Decoding::Lenient);
  if (!sealed) return sealed.status();
  return utf8Text(decryptData(*sealed, privateKey));
}

Result<Data> RSAEncryptor::decryptData(const Data& data, std::string_view privateKey) {
  auto key = addPrivateKey(privateKey);
  if (!key) return key.status();
  return decryptData(data, *key);
}

Result<std::string> RSAEncryptor::decryptString(std::string_view base64, const RsaKey& key) {
  auto sealed = platform::base64Decode(base64, platform::Base64Decoding::Lenient);
  if (!sealed) return sealed.status();
  return utf8Text(decryptData(*sealed, key));
}

Result<RsaKey> RSAEncryptor::addPrivateKey(std::string_view privateKey) {
  const bool pkcs8Markers = privateKey.find(kPkcs8Begin) != std::string_view::npos;
  auto der = pkcs8Markers ? keyDer(privateKey, kPkcs8Begin, kPkcs8End) : keyDer(privateKey, kPrivateBegin, kPrivateEnd);
  if (!der) return der.status();
  auto octets = stripPrivateKeyHeader(*der);
  if (!octets) return octets.status();
  return storeKey(kPrivateKeyTag, platform::Keychain::KeyClass::Private, *octets);
}

Result<Data> RSAEncryptor::stripPrivateKeyHeader(const Data& d) {
  const Status bad = Status::invalidArgument("RSAEncryptor: not a PKCS#8 private key");
  std::size_t idx = 22;
  if (d.size() <= idx + 1 || d[idx++] != 0x04) return bad;
  std::size_t length = d[idx++];
  if (length & 0x80) {
    const std::size_t count = length & 0x7F;
    if (count == 0 || count > sizeof(std::size_t) || d.size() - idx < count) return bad;
    length = 0;
    for (std::size_t i = 0; i < count; ++i) length = (length << 8) | d[idx + i];
    idx += count;
  }
  if (d.size() - idx < length) return bad;
  return Data(d.begin() + static_cast<std::ptrdiff_t>(idx), d.begin() + static_cast<std::ptrdiff_t>(idx + length));
}

Result<Data> RSAEncryptor::decryptData(const Data& data, const RsaKey& key) {
  const std::size_t block = key.blockSize();
  if (block == 0 || !key.isPrivate()) return Status::invalidArgument("RSAEncryptor: no private key");
  Data out;
  for (std::size_t at = 0; at < data.size(); at += block) {
    const std::size_t n = std::min(block, data.size() - at);
    // The library checks and removes the PKCS#1 v1.5 padding.
    auto plain = platform::rsaDecryptPkcs1(key, platform::ByteView(data.data() + at, n));
    if (!plain) return plain.status();
    out.insert(out.end(), plain->begin(), plain->end());
  }
  return out;
}

}  // namespace foundation
