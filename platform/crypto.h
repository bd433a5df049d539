// Security primitives over OpenSSL's libcrypto and zlib: digests and MACs,
// key derivation, block ciphers, authenticated encryption, RSA, random bytes,
// Base64 and zlib/gzip compression.
//
// Every operation is stateless and thread-safe, and reports bad input (wrong
// key or IV length, bad padding, a damaged stream) as an error value. Error
// messages never contain key or plain-text bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/value.h"

namespace platform {

// A read-only view of bytes, made from text or binary buffers alike.
class ByteView {
 public:
  ByteView() = default;
  ByteView(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
  ByteView(std::span<const std::uint8_t> s) : p_(s.data()), n_(s.size()) {}
  ByteView(const Data& d) : p_(d.data()), n_(d.size()) {}
  ByteView(std::string_view s) : p_(reinterpret_cast<const std::uint8_t*>(s.data())), n_(s.size()) {}
  ByteView(const std::string& s) : ByteView(std::string_view(s)) {}
  ByteView(const char* s) : ByteView(std::string_view(s)) {}
  template <std::size_t N>
  ByteView(const std::array<std::uint8_t, N>& a) : p_(a.data()), n_(N) {}

  const std::uint8_t* data() const { return p_; }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  Data toData() const { return Data(p_, p_ + n_); }

 private:
  const std::uint8_t* p_ = nullptr;
  std::size_t n_ = 0;
};

// ---- Digests and MACs ----

enum class HashAlgorithm { Md5, Sha1, Sha256, Sha512 };

std::size_t digestLength(HashAlgorithm a);  // 16, 20, 32, 64
Data digest(HashAlgorithm a, ByteView data);
inline Data md5(ByteView data) { return digest(HashAlgorithm::Md5, data); }
inline Data sha1(ByteView data) { return digest(HashAlgorithm::Sha1, data); }
inline Data sha256(ByteView data) { return digest(HashAlgorithm::Sha256, data); }
inline Data sha512(ByteView data) { return digest(HashAlgorithm::Sha512, data); }

// Incremental digest, for files read in chunks.
class Hasher {
 public:
  explicit Hasher(HashAlgorithm a);
  ~Hasher();
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;
  void update(ByteView data);
  // The digest of everything fed so far; the hasher then starts over.
  Data finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

Data hmac(HashAlgorithm a, ByteView key, ByteView data);
inline Data hmacSha256(ByteView key, ByteView data) { return hmac(HashAlgorithm::Sha256, key, data); }

// PBKDF2 with HMAC-SHA1. Fails for zero rounds or a zero length.
Result<Data> pbkdf2HmacSha1(ByteView password, ByteView salt, unsigned rounds, std::size_t length);

// Lower-case hexadecimal text of the bytes, first byte first.
std::string hexString(ByteView bytes);
// The bytes of hexadecimal text (either case); fails on odd length or a non-digit.
Result<Data> hexDecode(std::string_view text);

// ---- Block ciphers ----

enum class CipherMode { Ecb, Cbc };
enum class Padding { None, Pkcs7 };

// AES with a 16-, 24- or 32-byte key. CBC needs a 16-byte IV; ECB ignores it.
// Without padding the input must be a whole number of 16-byte blocks.
// Decrypting with Pkcs7 fails when the padding does not check out.
Result<Data> aesEncrypt(ByteView key, CipherMode mode, ByteView iv, ByteView input, Padding padding);
Result<Data> aesDecrypt(ByteView key, CipherMode mode, ByteView iv, ByteView input, Padding padding);

// Triple DES (EDE) in CBC mode: a 24-byte key (or 16 bytes for two-key
// EDE) and an 8-byte IV.
Result<Data> tripleDesCbcEncrypt(ByteView key, ByteView iv, ByteView input, Padding padding);
Result<Data> tripleDesCbcDecrypt(ByteView key, ByteView iv, ByteView input, Padding padding);

// AES-256-GCM: a 32-byte key, a 12-byte nonce, optional associated data.
// seal returns the cipher text followed by the 16-byte tag; open fails
// (Corrupt) when anything was altered or the key is wrong.
inline constexpr std::size_t kGcmNonceLength = 12;
inline constexpr std::size_t kGcmTagLength = 16;
Result<Data> aesGcmSeal(ByteView key, ByteView nonce, ByteView plain, ByteView associated = {});
Result<Data> aesGcmOpen(ByteView key, ByteView nonce, ByteView sealed, ByteView associated = {});

// ---- RSA ----

// An RSA key, public or private (a private key also does public operations).
// Cheap to copy: copies share one immutable key.
class RsaKey {
 public:
  RsaKey();  // no key: every operation with it fails
  ~RsaKey();
  RsaKey(const RsaKey&);
  RsaKey& operator=(const RsaKey&);

  // PEM text: "PUBLIC KEY", "RSA PUBLIC KEY", "RSA PRIVATE KEY", "PRIVATE KEY"
  // (unencrypted) or "CERTIFICATE" blocks; the first block is used.
  static Result<RsaKey> fromPem(std::string_view pem);
  // DER of any of: SubjectPublicKeyInfo, PKCS#1 RSAPublicKey, PKCS#1
  // RSAPrivateKey, unencrypted PKCS#8, X.509 certificate.
  static Result<RsaKey> fromDer(ByteView der);
  static Result<RsaKey> fromSubjectPublicKeyInfo(ByteView der);
  static Result<RsaKey> fromPkcs1PublicKey(ByteView der);
  static Result<RsaKey> fromPkcs1PrivateKey(ByteView der);
  static Result<RsaKey> fromPkcs8PrivateKey(ByteView der);
  static Result<RsaKey> fromX509Certificate(ByteView der);  // the certificate's key
  // A fresh key pair with public exponent 65537.
  static Result<RsaKey> generate(unsigned bits);

  bool isValid() const;
  bool isPrivate() const;
  // Modulus length in bytes (256 for a 2048-bit key); 0 without a key.
  std::size_t blockSize() const;
  // The public half as PKCS#1 RSAPublicKey / SubjectPublicKeyInfo DER.
  Result<Data> publicKeyPkcs1Der() const;
  Result<Data> publicKeySpkiDer() const;
  // The public half alone.
  Result<RsaKey> publicKey() const;

  struct Impl;
  const Impl* impl() const { return impl_.get(); }

 private:
  explicit RsaKey(std::shared_ptr<const Impl> impl);
  std::shared_ptr<const Impl> impl_;
};

// PKCS#1 v1.5 encryption of at most blockSize() - 11 bytes; the result is
// blockSize() bytes.
Result<Data> rsaEncryptPkcs1(const RsaKey& key, ByteView input);
// PKCS#1 v1.5 decryption with a private key.
Result<Data> rsaDecryptPkcs1(const RsaKey& key, ByteView input);
// Raw RSA without padding: input and output are exactly blockSize() bytes
// and the input, read as a number, must be below the modulus. Encrypt uses the
// public exponent, decrypt the private one.
Result<Data> rsaEncryptRaw(const RsaKey& key, ByteView input);
Result<Data> rsaDecryptRaw(const RsaKey& key, ByteView input);

// ---- PKCS#12 ----

// Whether the archive opens with the passphrase and holds a private key with
// its certificate (a client identity). The passphrase is never logged.
Status checkPkcs12Identity(ByteView archive, const std::string& passphrase);

// ---- Random ----

// Bytes from the system's cryptographic generator, for keys and nonces. Unlike
// randomBytes (application.h) it never uses a test's seeded source. A
// generator failure is not survivable (it would mean weak keys), so it ends
// the process.
Data secureRandomBytes(std::size_t n);

// Overwrites the bytes with zeros in a way the compiler cannot drop, for
// buffers that held keys or secrets. The size is kept.
void secureZero(Data& bytes);

// ---- Base64 (standard alphabet) ----

struct Base64Options {
  bool padding = true;         // trailing "=" characters
  std::size_t lineLength = 0;  // characters per line; 0 = one line
  bool crlf = true;            // line breaks are "\r\n", else "\n"
};
std::string base64Encode(ByteView data, const Base64Options& options = {});

enum class Base64Decoding {
  Strict,   // only alphabet characters, "=" at the end, and line breaks
  Lenient,  // characters outside the alphabet are skipped
};
// Padding is optional in both modes; leftover bits that cannot form a byte
// (a single trailing character) fail.
Result<Data> base64Decode(std::string_view text, Base64Decoding mode = Base64Decoding::Strict);

// ---- zlib ----

enum class CompressionFormat { Zlib, Gzip };
// Inflates data with either a zlib or a gzip header (window bits 47). Fails
// (Corrupt) when the stream is damaged or ends before its end marker; bytes
// after the end marker are ignored. With maxOutput above 0, a stream that
// inflates to more bytes fails (Corrupt) as soon as it passes the cap, so
// data from outside cannot make the buffer grow without bound.
Result<Data> zlibInflate(ByteView compressed, std::size_t maxOutput = 0);
// level: 0-9, or -1 for zlib's default.
Result<Data> zlibDeflate(ByteView data, CompressionFormat format = CompressionFormat::Zlib, int level = -1);

}  // namespace platform
