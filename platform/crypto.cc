/*
 * Wraps OpenSSL and zlib behind calls that take whole buffers and return bytes or a Status. AES
 * and 3DES share runCipher(), the two GCM calls share gcmContext(), and the four RSA calls go
 * through rsaOperation(). An RSA key, parsed or generated, sits in a shared immutable Impl, so
 * copies of an RsaKey refer to the same OpenSSL object. Base64 and hex are done by hand, without
 * either library.
 */
#include "platform/crypto.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/failure.h"

namespace platform {
namespace {

// OpenSSL keeps a per-thread error queue; a failed call leaves entries that
// would confuse the next caller on this thread, so each failure clears it.
Status cryptoError(std::string message) {
  ERR_clear_error();
  return Status::invalidArgument(std::move(message));
}

Status corruptError(std::string message) {
  ERR_clear_error();
  return Status::corrupt(std::move(message));
}

// OpenSSL takes many lengths as int. A size above INT_MAX becomes -1, which a caller can test for,
// instead of wrapping to some other length.
int asInt(std::size_t n) { return n > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(n); }

const EVP_MD* mdFor(HashAlgorithm a) {
  switch (a) {
    case HashAlgorithm::Md5: return EVP_md5();
    case HashAlgorithm::Sha1: return EVP_sha1();
    case HashAlgorithm::Sha256: return EVP_sha256();
    case HashAlgorithm::Sha512: return EVP_sha512();
  }
  return EVP_sha256();
}

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

struct PkeyCtxDeleter {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter>;

// Runs a block cipher over the whole input in one go.
Result<Data> runCipher(const EVP_CIPHER* cipher, ByteView key, ByteView iv, ByteView input, Padding padding,
                       bool encrypt, const char* name) {
  const std::size_t block = static_cast<std::size_t>(EVP_CIPHER_get_block_size(cipher));
  const std::size_t ivLength = static_cast<std::size_t>(EVP_CIPHER_get_iv_length(cipher));
  // ECB ciphers have an IV length of 0, so whatever IV comes with them is ignored. Otherwise the
  // length must match exactly, because OpenSSL reads that many bytes from the pointer without
  // knowing how many there are.
  if (ivLength > 0 && iv.size() != ivLength) {
    return cryptoError(std::string(name) + ": the IV must be " + std::to_string(ivLength) + " bytes");
  }
  // Encryption with padding takes input of any length. Without padding, and in decryption, a
  // partial block cannot be processed, so it is refused here with a clear message.
  if ((padding == Padding::None || !encrypt) && input.size() % block != 0) {
    return cryptoError(std::string(name) + ": input is not a whole number of " + std::to_string(block) + "-byte blocks");
  }
  if (asInt(input.size()) < 0) return cryptoError(std::string(name) + ": input too large");
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), ivLength ? iv.data() : nullptr, encrypt ? 1 : 0) != 1) {
    return cryptoError(std::string(name) + ": cannot set up the cipher");
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::Pkcs7 ? 1 : 0);
  // Padding adds from one byte up to a whole block, and the extra block is room for that. With
  // 16-byte blocks, 16 bytes of input become 32, and so do 20.
  Data out(input.size() + block);
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, input.data(), asInt(input.size())) != 1) {
    return cryptoError(std::string(name) + ": cipher failed");
  }
  // Writes what the update held back, so it continues at n1. When decrypting with padding, this is
  // also where the padding is checked, and a wrong key usually shows up only here.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) {
    return cryptoError(std::string(name) + (encrypt ? ": cipher failed" : ": bad padding (wrong key or damaged data)"));
  }
  out.resize(static_cast<std::size_t>(n1 + n2));
  return out;
}

// The key length alone picks the AES variant. Returning null for other lengths also protects
// runCipher(), which passes the key on as a bare pointer.
const EVP_CIPHER* aesCipher(std::size_t keyLength, CipherMode mode) {
  bool cbc = mode == CipherMode::Cbc;
  switch (keyLength) {
    case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default: return nullptr;
  }
}

Result<Data> aes(ByteView key, CipherMode mode, ByteView iv, ByteView input, Padding padding, bool encrypt) {
  const EVP_CIPHER* cipher = aesCipher(key.size(), mode);
  if (!cipher) return cryptoError("AES: the key must be 16, 24 or 32 bytes");
  return runCipher(cipher, key, iv, input, padding, encrypt, "AES");
}

Result<Data> tripleDes(ByteView key, ByteView iv, ByteView input, Padding padding, bool encrypt) {
  // A 16-byte key is the two-key form, in which the first 8 bytes serve again as the third key.
  const EVP_CIPHER* cipher = key.size() == 24 ? EVP_des_ede3_cbc() : key.size() == 16 ? EVP_des_ede_cbc() : nullptr;
  if (!cipher) return cryptoError("3DES: the key must be 24 or 16 bytes");
  return runCipher(cipher, key, iv, input, padding, encrypt, "3DES");
}

// Prepares AES-256-GCM up to the point where the text can follow. Associated data goes in with a
// null output pointer, which makes OpenSSL authenticate it without producing output, and it must
// come before the text. Twelve bytes is the cipher's default nonce length, so no call to set it is
// needed.
Result<CipherCtx> gcmContext(ByteView key, ByteView nonce, ByteView associated, bool encrypt) {
  if (key.size() != 32) return cryptoError("AES-GCM: the key must be 32 bytes");
  if (nonce.size() != kGcmNonceLength) return cryptoError("AES-GCM: the nonce must be 12 bytes");
  if (asInt(associated.size()) < 0) return cryptoError("AES-GCM: associated data too large");
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data(), encrypt ? 1 : 0) != 1 ||
      (!associated.empty() &&
       EVP_CipherUpdate(ctx.get(), nullptr, &len, associated.data(), asInt(associated.size())) != 1)) {
    return cryptoError("AES-GCM: cannot set up the cipher");
  }
  return ctx;
}

}  // namespace

// ---- Digests and MACs ----

std::size_t digestLength(HashAlgorithm a) { return static_cast<std::size_t>(EVP_MD_get_size(mdFor(a))); }

Data digest(HashAlgorithm a, ByteView data) {
  Data out(EVP_MAX_MD_SIZE);
  unsigned len = 0;
  EVP_Digest(data.data(), data.size(), out.data(), &len, mdFor(a), nullptr);
  out.resize(len);
  return out;
}

struct Hasher::Impl {
  HashAlgorithm algorithm;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();  // owned
  Impl() = default;
  ~Impl() { EVP_MD_CTX_free(ctx); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
};

Hasher::Hasher(HashAlgorithm a) : impl_(std::make_unique<Impl>()) {
  impl_->algorithm = a;
  EVP_DigestInit_ex(impl_->ctx, mdFor(a), nullptr);
}

Hasher::~Hasher() = default;

void Hasher::update(ByteView data) { EVP_DigestUpdate(impl_->ctx, data.data(), data.size()); }

// Returns the digest of everything added since construction or the last finish(), then starts
// again with the same algorithm. The second init is needed because a finished context takes no
// more data. A second finish() straight after the first gives the digest of empty input.
Data Hasher::finish() {
  Data out(EVP_MAX_MD_SIZE);
  unsigned len = 0;
  EVP_DigestFinal_ex(impl_->ctx, out.data(), &len);
  out.resize(len);
  EVP_DigestInit_ex(impl_->ctx, mdFor(impl_->algorithm), nullptr);
  return out;
}

Data hmac(HashAlgorithm a, ByteView key, ByteView data) {
  Data out(EVP_MAX_MD_SIZE);
  unsigned len = 0;
  // HMAC() with a null key pointer would pick a static buffer; give it a byte.
  static const std::uint8_t kNoKey = 0;
  HMAC(mdFor(a), key.empty() ? &kNoKey : key.data(), asInt(key.size()), data.data(), data.size(), out.data(), &len);
  out.resize(len);
  return out;
}

Result<Data> pbkdf2HmacSha1(ByteView password, ByteView salt, unsigned rounds, std::size_t length) {
  if (rounds == 0 || rounds > INT_MAX) return cryptoError("PBKDF2: rounds must be between 1 and INT_MAX");
  if (length == 0 || asInt(length) < 0) return cryptoError("PBKDF2: bad output length");
  if (asInt(password.size()) < 0 || asInt(salt.size()) < 0) return cryptoError("PBKDF2: input too large");
  Data out(length);
  static const char kEmpty = 0;
  // An empty password may come with a null pointer, so OpenSSL gets the address of a real byte
  // together with length 0.
  const char* pass = password.empty() ? &kEmpty : reinterpret_cast<const char*>(password.data());
  if (PKCS5_PBKDF2_HMAC_SHA1(pass, asInt(password.size()), salt.data(), asInt(salt.size()), static_cast<int>(rounds),
                             asInt(length), out.data()) != 1) {
    return cryptoError("PBKDF2 failed");
  }
  return out;
}

// Writes two lower-case digits for each byte, high half first: 0x3F gives "3f".
std::string hexString(ByteView bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(kDigits[bytes.data()[i] >> 4]);
    out.push_back(kDigits[bytes.data()[i] & 0xF]);
  }
  return out;
}

// Takes digits of either case and no separators; "4a" gives 4 << 4 | 10 = 74. The message names
// the offset of the first bad character, which is 1 for "4g".
Result<Data> hexDecode(std::string_view text) {
  if (text.size() % 2 != 0) return Status::invalidArgument("hex text of odd length");
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Data out(text.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return Status::invalidArgument("not a hex digit at " + std::to_string(hi < 0 ? 2 * i : 2 * i + 1));
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return out;
}

// ---- Block ciphers ----

Result<Data> aesEncrypt(ByteView key, CipherMode mode, ByteView iv, ByteView input, Padding padding) {
  return aes(key, mode, iv, input, padding, true);
}

Result<Data> aesDecrypt(ByteView key, CipherMode mode, ByteView iv, ByteView input, Padding padding) {
  return aes(key, mode, iv, input, padding, false);
}

Result<Data> tripleDesCbcEncrypt(ByteView key, ByteView iv, ByteView input, Padding padding) {
  return tripleDes(key, iv, input, padding, true);
}

Result<Data> tripleDesCbcDecrypt(ByteView key, ByteView iv, ByteView input, Padding padding) {
  return tripleDes(key, iv, input, padding, false);
}

// The result is the cipher text followed by the tag, the layout aesGcmOpen() expects. The nonce is
// not included, so the caller has to keep it. One key must never see the same nonce twice, or GCM
// loses both its secrecy and its authentication.
Result<Data> aesGcmSeal(ByteView key, ByteView nonce, ByteView plain, ByteView associated) {
  if (asInt(plain.size()) < 0) return cryptoError("AES-GCM: input too large");
  Result<CipherCtx> ctx = gcmContext(key, nonce, associated, true);
  if (!ctx.ok()) return ctx.status();
  Data out(plain.size() + kGcmTagLength);
  int n1 = 0, n2 = 0;
  // The tag exists only after the final call, so the order of these three calls is fixed. It is
  // written right behind the cipher text, at n1 + n2.
  if (EVP_CipherUpdate(ctx->get(), out.data(), &n1, plain.data(), asInt(plain.size())) != 1 ||
      EVP_CipherFinal_ex(ctx->get(), out.data() + n1, &n2) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_GET_TAG, kGcmTagLength, out.data() + n1 + n2) != 1) {
    return cryptoError("AES-GCM: sealing failed");
  }
  out.resize(static_cast<std::size_t>(n1 + n2) + kGcmTagLength);
  return out;
}

// Splits the tag off the end and decrypts the rest. A key or nonce of the wrong length is an
// invalid argument, while short input or a failed check is reported as corrupt, so callers can
// tell misuse from damaged data.
Result<Data> aesGcmOpen(ByteView key, ByteView nonce, ByteView sealed, ByteView associated) {
  if (sealed.size() < kGcmTagLength) return corruptError("AES-GCM: sealed data shorter than its tag");
  if (asInt(sealed.size()) < 0) return cryptoError("AES-GCM: input too large");
  Result<CipherCtx> ctx = gcmContext(key, nonce, associated, false);
  if (!ctx.ok()) return ctx.status();
  std::size_t textLength = sealed.size() - kGcmTagLength;
  Data tag(sealed.data() + textLength, sealed.data() + sealed.size());
  Data out(textLength + 16);
  int n1 = 0, n2 = 0;
  // The tag has to be set before the final call, which compares it. Until then the text in out is
  // unauthenticated, so on failure it is dropped and none of it reaches the caller.
  if (EVP_CipherUpdate(ctx->get(), out.data(), &n1, sealed.data(), asInt(textLength)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_SET_TAG, kGcmTagLength, tag.data()) != 1 ||
      EVP_CipherFinal_ex(ctx->get(), out.data() + n1, &n2) != 1) {
    return corruptError("AES-GCM: authentication failed (wrong key or altered data)");
  }
  out.resize(static_cast<std::size_t>(n1 + n2));
  return out;
}

// ---- RSA ----

struct RsaKey::Impl {
  EVP_PKEY* pkey = nullptr;
  // Set by whoever creates the Impl, according to the form that was parsed, not read from the key
  // itself.
  bool isPrivate = false;
  Impl(EVP_PKEY* k, bool priv) : pkey(k), isPrivate(priv) {}
  ~Impl() { EVP_PKEY_free(pkey); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
};

namespace {

using KeyImpl = std::shared_ptr<const RsaKey::Impl>;

// Takes ownership of a parsed key, insisting that it is RSA and that the
// parser used all of the input (trailing bytes mean the caller handed us
// something else).
Result<KeyImpl> adoptKey(EVP_PKEY* pkey, bool isPrivate, bool usedAll, const char* what) {
  if (!pkey) return cryptoError(std::string("not a valid ") + what);
  // From here on impl owns the key, so the error returns below free it.
  auto impl = std::make_shared<const RsaKey::Impl>(pkey, isPrivate);
  if (!usedAll) return cryptoError(std::string(what) + " followed by extra bytes");
  if (EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA) return cryptoError(std::string(what) + " holds a key that is not RSA");
  return KeyImpl(std::move(impl));
}

// Runs a d2i-style parser over the whole of `der`.
template <class Parse>
Result<KeyImpl> parseDer(ByteView der, bool isPrivate, const char* what, Parse parse) {
  if (asInt(der.size()) < 0) return cryptoError(std::string(what) + " too large");
  // The d2i functions move this pointer past what they consumed. Comparing it with the end of the
  // input afterwards shows whether bytes were left over.
  const std::uint8_t* p = der.data();
  EVP_PKEY* pkey = parse(&p, asInt(der.size()));
  return adoptKey(pkey, isPrivate, p == der.data() + der.size(), what);
}

}  // namespace

RsaKey::RsaKey() = default;
RsaKey::~RsaKey() = default;
RsaKey::RsaKey(const RsaKey&) = default;
RsaKey& RsaKey::operator=(const RsaKey&) = default;
RsaKey::RsaKey(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

Result<RsaKey> RsaKey::fromSubjectPublicKeyInfo(ByteView der) {
  Result<KeyImpl> k = parseDer(der, false, "SubjectPublicKeyInfo",
                               [](const std::uint8_t** p, int n) { return d2i_PUBKEY(nullptr, p, n); });
  if (!k.ok()) return k.status();
  return RsaKey(*k);
}

// This form holds only the modulus and the exponent, with no algorithm identifier, so OpenSSL has
// to be told that it is RSA.
Result<RsaKey> RsaKey::fromPkcs1PublicKey(ByteView der) {
  Result<KeyImpl> k = parseDer(der, false, "PKCS#1 public key", [](const std::uint8_t** p, int n) {
    return d2i_PublicKey(EVP_PKEY_RSA, nullptr, p, n);
  });
  if (!k.ok()) return k.status();
  return RsaKey(*k);
}

Result<RsaKey> RsaKey::fromPkcs1PrivateKey(ByteView der) {
  Result<KeyImpl> k = parseDer(der, true, "PKCS#1 private key", [](const std::uint8_t** p, int n) {
    return d2i_PrivateKey(EVP_PKEY_RSA, nullptr, p, n);
  });
  if (!k.ok()) return k.status();
  return RsaKey(*k);
}

Result<RsaKey> RsaKey::fromPkcs8PrivateKey(ByteView der) {
  // The outer structure is parsed first and then converted. The converted key stands on its own,
  // so the structure can be freed at once. A failed conversion gives null, which adoptKey()
  // reports.
  Result<KeyImpl> k = parseDer(der, true, "PKCS#8 private key", [](const std::uint8_t** p, int n) -> EVP_PKEY* {
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, p, n);
    if (!info) return nullptr;
    EVP_PKEY* pkey = EVP_PKCS82PKEY(info);
    PKCS8_PRIV_KEY_INFO_free(info);
    return pkey;
  });
  if (!k.ok()) return k.status();
  return RsaKey(*k);
}

Result<RsaKey> RsaKey::fromX509Certificate(ByteView der) {
  // Only the public key is taken out. The certificate's signature, dates and issuer are not
  // checked, so success says nothing about them.
  Result<KeyImpl> k = parseDer(der, false, "X.509 certificate", [](const std::uint8_t** p, int n) -> EVP_PKEY* {
    X509* cert = d2i_X509(nullptr, p, n);
    if (!cert) return nullptr;
    EVP_PKEY* pkey = X509_get_pubkey(cert);  // a reference of its own
    X509_free(cert);
    return pkey;
  });
  if (!k.ok()) return k.status();
  return RsaKey(*k);
}

Result<RsaKey> RsaKey::fromDer(ByteView der) {
  // Each parser rejects the others' structures, so the order only matters
  // for speed: the commonest forms first.
  for (auto parse : {&RsaKey::fromSubjectPublicKeyInfo, &RsaKey::fromPkcs1PublicKey, &RsaKey::fromX509Certificate,
                     &RsaKey::fromPkcs1PrivateKey, &RsaKey::fromPkcs8PrivateKey}) {
    // A failed attempt clears the OpenSSL error queue on its way out, so nothing is left over for
    // the next parser. Its own message is dropped, and the caller sees only the general one below.
    Result<RsaKey> r = parse(der);
    if (r.ok()) return r;
  }
  return cryptoError("DER data is not an RSA key, key info or certificate");
}

// Decodes the first PEM block and picks the parser by its label. Later blocks are not read, so a
// file with a certificate chain gives the key of its first certificate.
Result<RsaKey> RsaKey::fromPem(std::string_view pem) {
  if (asInt(pem.size()) < 0) return cryptoError("PEM text too large");
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), asInt(pem.size())), &BIO_free);
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* body = nullptr;
  long length = 0;
  if (!bio || PEM_read_bio(bio.get(), &name, &header, &body, &length) != 1) return cryptoError("no PEM block found");
  std::string label = name;
  // The older encrypted form keeps its ordinary label and shows the encryption only in its header
  // lines, so both the header and the label are looked at.
  bool encrypted = std::strstr(header, "ENCRYPTED") != nullptr;
  // Copied because the three buffers belong to OpenSSL and are released just below, ahead of the
  // returns that depend on the label.
  Data der(body, body + length);
  OPENSSL_free(name);
  OPENSSL_free(header);
  OPENSSL_free(body);
  if (encrypted || label == "ENCRYPTED PRIVATE KEY") {
    return Status::error(Status::Code::Unsupported, "encrypted PEM keys are not supported");
  }
  if (label == "PUBLIC KEY") return fromSubjectPublicKeyInfo(der);
  if (label == "RSA PUBLIC KEY") return fromPkcs1PublicKey(der);
  if (label == "CERTIFICATE") return fromX509Certificate(der);
  if (label == "RSA PRIVATE KEY") return fromPkcs1PrivateKey(der);
  if (label == "PRIVATE KEY") return fromPkcs8PrivateKey(der);
  return cryptoError("unsupported PEM block \"" + label + "\"");
}

Result<RsaKey> RsaKey::generate(unsigned bits) {
  if (bits < 512 || bits > 16384) return cryptoError("RSA: key size must be 512 to 16384 bits");
  PkeyCtx ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
  EVP_PKEY* pkey = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), static_cast<int>(bits)) != 1 ||
      EVP_PKEY_keygen(ctx.get(), &pkey) != 1) {
    // Freeing null does nothing, so this holds whether or not a key was made.
    EVP_PKEY_free(pkey);
    return cryptoError("RSA: key generation failed");
  }
  return RsaKey(std::make_shared<const Impl>(pkey, true));
}

bool RsaKey::isValid() const { return impl_ != nullptr; }
bool RsaKey::isPrivate() const { return impl_ && impl_->isPrivate; }
// The length of the modulus in bytes: 256 for a 2048-bit key, and 0 when there is no key.
std::size_t RsaKey::blockSize() const {
  return impl_ ? static_cast<std::size_t>(EVP_PKEY_get_size(impl_->pkey)) : 0;
}

// Given a null out, OpenSSL allocates the buffer itself, so it is copied into Data and released
// with OpenSSL's own free function. For an RSA key this encoding is PKCS#1.
Result<Data> RsaKey::publicKeyPkcs1Der() const {
  if (!impl_) return cryptoError("RSA: no key");
  unsigned char* out = nullptr;
  int n = i2d_PublicKey(impl_->pkey, &out);
  if (n <= 0) return cryptoError("RSA: cannot encode the public key");
  Data d(out, out + n);
  OPENSSL_free(out);
  return d;
}

Result<Data> RsaKey::publicKeySpkiDer() const {
  if (!impl_) return cryptoError("RSA: no key");
  unsigned char* out = nullptr;
  int n = i2d_PUBKEY(impl_->pkey, &out);
  if (n <= 0) return cryptoError("RSA: cannot encode the public key");
  Data d(out, out + n);
  OPENSSL_free(out);
  return d;
}

// Goes through the encoded form instead of sharing the Impl, so that the new key holds no private
// parts and isPrivate() is false for it.
Result<RsaKey> RsaKey::publicKey() const {
  Result<Data> spki = publicKeySpkiDer();
  if (!spki.ok()) return spki.status();
  return fromSubjectPublicKeyInfo(*spki);
}

namespace {

Result<Data> rsaOperation(const RsaKey& key, ByteView input, int padding, bool encrypt) {
  const RsaKey::Impl* impl = key.impl();
  if (!impl) return cryptoError("RSA: no key");
  if (!encrypt && !impl->isPrivate) return cryptoError("RSA: decryption needs a private key");
  const std::size_t block = key.blockSize();
  // Without padding the input is the number itself and has to fill the block. A value that is not
  // below the modulus still gets past this test and makes the operation fail later.
  if (padding == RSA_NO_PADDING && input.size() != block) {
    return cryptoError("RSA: raw input must be exactly " + std::to_string(block) + " bytes");
  }
  // PKCS#1 padding takes at least 11 bytes, so a 2048-bit key, with its 256-byte block, carries at
  // most 245 bytes of input.
  if (padding == RSA_PKCS1_PADDING && encrypt && input.size() + 11 > block) {
    return cryptoError("RSA: PKCS#1 input must be at most " + std::to_string(block - 11) + " bytes");
  }
  if (padding == RSA_PKCS1_PADDING && !encrypt && input.size() != block) {
    return cryptoError("RSA: cipher text must be exactly " + std::to_string(block) + " bytes");
  }
  PkeyCtx ctx(EVP_PKEY_CTX_new(impl->pkey, nullptr));
  int init = !ctx ? 0 : encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get());
  if (init != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), padding) != 1) return cryptoError("RSA: cannot set up");
  Data out(block);
  // Holds the room in out before the call and the bytes written after it; PKCS#1 decryption yields
  // less than a full block.
  std::size_t outLength = out.size();
  int r = encrypt ? EVP_PKEY_encrypt(ctx.get(), out.data(), &outLength, input.data(), input.size())
                  : EVP_PKEY_decrypt(ctx.get(), out.data(), &outLength, input.data(), input.size());
  if (r != 1) return cryptoError(encrypt ? "RSA: encryption failed" : "RSA: decryption failed");
  out.resize(outLength);
  return out;
}

}  // namespace

Result<Data> rsaEncryptPkcs1(const RsaKey& key, ByteView input) { return rsaOperation(key, input, RSA_PKCS1_PADDING, true); }
Result<Data> rsaDecryptPkcs1(const RsaKey& key, ByteView input) { return rsaOperation(key, input, RSA_PKCS1_PADDING, false); }
Result<Data> rsaEncryptRaw(const RsaKey& key, ByteView input) { return rsaOperation(key, input, RSA_NO_PADDING, true); }
Result<Data> rsaDecryptRaw(const RsaKey& key, ByteView input) { return rsaOperation(key, input, RSA_NO_PADDING, false); }

// ---- Random ----

Data secureRandomBytes(std::size_t n) {
  Data out(n);
  if (n > 0 && RAND_bytes(out.data(), asInt(n)) != 1) {
    // The return type has no place for an error, so a failing generator ends the process;
    // otherwise a caller would go on with bytes that are not random.
    reportFailure("CryptoRandomFailure", "the system random generator failed");
    std::abort();
  }
  return out;
}

// Uses OPENSSL_cleanse because a compiler may drop an ordinary memset on memory that is not read
// again. The buffer keeps its size.
void secureZero(Data& bytes) {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

// ---- Base64 ----

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64Encode(ByteView data, const Base64Options& options) {
  std::string plain;
  plain.reserve((data.size() + 2) / 3 * 4);
  const std::uint8_t* p = data.data();
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    std::uint32_t v = std::uint32_t(p[i]) << 16 | std::uint32_t(p[i + 1]) << 8 | p[i + 2];
    for (int s = 18; s >= 0; s -= 6) plain.push_back(kBase64Alphabet[(v >> s) & 63]);
  }
  std::size_t rest = data.size() - i;
  if (rest > 0) {
    // Missing bytes count as zero. The single byte "M" (77) gives the values 19 and 16, so "TQ"
    // and then "==". Two left-over bytes give three characters and one "=".
    std::uint32_t v = std::uint32_t(p[i]) << 16 | (rest == 2 ? std::uint32_t(p[i + 1]) << 8 : 0);
    plain.push_back(kBase64Alphabet[(v >> 18) & 63]);
    plain.push_back(kBase64Alphabet[(v >> 12) & 63]);
    if (rest == 2) plain.push_back(kBase64Alphabet[(v >> 6) & 63]);
    if (options.padding) plain.append(rest == 1 ? "==" : "=");
  }
  if (options.lineLength == 0 || plain.size() <= options.lineLength) return plain;
  std::string out;
  const char* lineBreak = options.crlf ? "\r\n" : "\n";
  // The line length does not count the break itself. Breaks go only between lines, so the text
  // does not end with one.
  for (std::size_t pos = 0; pos < plain.size(); pos += options.lineLength) {
    if (pos > 0) out.append(lineBreak);
    out.append(plain, pos, options.lineLength);
  }
  return out;
}

// Collects 6 bits for each symbol and writes a byte whenever 8 have come together. Strict mode
// refuses data after padding and foreign characters other than CR and LF; lenient mode skips both.
// Padding may be left out altogether in either mode.
Result<Data> base64Decode(std::string_view text, Base64Decoding mode) {
  Data out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t symbols = 0, pads = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    int v = base64Value(c);
    if (v >= 0) {
      if (pads > 0) {
        if (mode == Base64Decoding::Lenient) continue;
        return Status::invalidArgument("Base64: data after padding at offset " + std::to_string(i));
      }
      acc = (acc << 6) | static_cast<std::uint32_t>(v);
      bits += 6;
      ++symbols;
      // For "TWE=" the values are 19, 22 and 4. After two symbols acc is 1238 with 12 bits, which
      // gives 77 ("M") and keeps 6 in 4 bits. The third makes 388 with 10 bits, which gives 97
      // ("a").
      if (bits >= 8) {
        bits -= 8;
        out.push_back(static_cast<std::uint8_t>(acc >> bits));
        // Keeps only the bits not yet written, so acc stays small however long the text is.
        acc &= (1u << bits) - 1;
      }
    } else if (c == '=') {
      ++pads;
    } else if (mode == Base64Decoding::Strict && c != '\r' && c != '\n') {
      return Status::invalidArgument("Base64: invalid character at offset " + std::to_string(i));
    }
  }
  // Two or three symbols at the end make one or two bytes. One symbol alone has 6 bits, too few
  // for a byte, so this fails in both modes.
  if (symbols % 4 == 1) return Status::invalidArgument("Base64: truncated (a lone trailing character)");
  // The separate limit on pads catches text such as "AAAA====", where 4 + 4 is a multiple of four
  // although no padding is due.
  if (mode == Base64Decoding::Strict && pads > 0 && ((symbols + pads) % 4 != 0 || pads > 2)) {
    return Status::invalidArgument("Base64: wrong padding");
  }
  return out;
}

// ---- zlib ----

Result<Data> zlibInflate(ByteView compressed, std::size_t maxOutput) {
  if (compressed.empty()) return Status::invalidArgument("inflate: no data");
  z_stream s{};
  // 15 window bits plus 32: recognise a zlib or a gzip header by itself.
  if (inflateInit2(&s, 15 + 32) != Z_OK) return Status::ioError("inflate: cannot set up");
  Data out(compressed.size() + compressed.size() / 2 + 64);
  std::size_t inPos = 0;
  int r = Z_OK;
  while (r == Z_OK) {
    if (s.avail_in == 0 && inPos < compressed.size()) {
      // zlib counts in uInt, so a larger buffer is fed in pieces of at most UINT_MAX bytes.
      std::size_t chunk = std::min<std::size_t>(compressed.size() - inPos, UINT_MAX);
      s.next_in = const_cast<Bytef*>(compressed.data() + inPos);
      s.avail_in = static_cast<uInt>(chunk);
      inPos += chunk;
    }
    if (s.total_out == out.size()) {
      if (maxOutput > 0 && s.total_out > maxOutput) break;
      // With a cap of 100 and 20 bytes of input, the buffer starts at 20 + 10 + 64 = 94. Once full
      // it would grow to 141, but is held to 101.
      std::size_t grown = out.size() + out.size() / 2;
      // One byte past the cap is enough to know it was passed.
      if (maxOutput > 0) grown = std::min(grown, maxOutput + 1);
      out.resize(std::max(grown, out.size() + 1));
    }
    std::size_t room = std::min<std::size_t>(out.size() - s.total_out, UINT_MAX);
    s.next_out = out.data() + s.total_out;
    s.avail_out = static_cast<uInt>(room);
    r = ::inflate(&s, Z_SYNC_FLUSH);
    // With input left over, no progress means the output was full; grow it.
    if (r == Z_BUF_ERROR && (s.avail_in > 0 || inPos < compressed.size())) r = Z_OK;
  }
  std::size_t produced = s.total_out;
  inflateEnd(&s);
  // Needed besides the test in the loop: the first buffer can already be larger than the cap, and
  // then the stream may finish without the loop ever finding the buffer full.
  if (maxOutput > 0 && produced > maxOutput) return Status::corrupt("inflate: more than the allowed output");
  // Z_BUF_ERROR is left standing only when the input ran out before the end of the stream, which
  // is why it has a message of its own.
  if (r != Z_STREAM_END) {
    return Status::corrupt(r == Z_BUF_ERROR ? "inflate: data ends before the end of the stream"
                                            : "inflate: damaged data");
  }
  out.resize(produced);
  return out;
}

Result<Data> zlibDeflate(ByteView data, CompressionFormat format, int level) {
  if (level < -1 || level > 9) return Status::invalidArgument("deflate: level must be -1 to 9");
  z_stream s{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
  int windowBits = format == CompressionFormat::Gzip ? 15 + 16 : 15;
  if (deflateInit2(&s, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return Status::ioError("deflate: cannot set up");
  }
  Data out(deflateBound(&s, static_cast<uLong>(data.size())) + 32);
  std::size_t inPos = 0;
  int r = Z_OK;
  // Z_BUF_ERROR is not fatal here: it means that no progress was possible, and the next turn
  // supplies more room or more input.
  while (r == Z_OK || r == Z_BUF_ERROR) {
    if (s.avail_in == 0 && inPos < data.size()) {
      std::size_t chunk = std::min<std::size_t>(data.size() - inPos, UINT_MAX);
      s.next_in = const_cast<Bytef*>(data.data() + inPos);
      s.avail_in = static_cast<uInt>(chunk);
      inPos += chunk;
    }
    if (s.total_out == out.size()) out.resize(out.size() + out.size() / 2 + 64);
    s.next_out = out.data() + s.total_out;
    s.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - s.total_out, UINT_MAX));
    // Z_FINISH starts once the last piece has been handed over. zlib then wants it on every
    // further call until Z_STREAM_END, which holds because inPos never goes back.
    r = ::deflate(&s, inPos < data.size() ? Z_NO_FLUSH : Z_FINISH);
  }
  std::size_t produced = s.total_out;
  deflateEnd(&s);
  if (r != Z_STREAM_END) return Status::ioError("deflate failed");
  out.resize(produced);
  return out;
}

// Succeeds when the archive opens with the passphrase and holds both a private key and a
// certificate. Nothing is kept: the parsed objects are freed on either outcome.
Status checkPkcs12Identity(ByteView archive, const std::string& passphrase) {
  const unsigned char* p = archive.data();
  PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(archive.size()));
  if (!p12) {
    ERR_clear_error();
    return Status::invalidArgument("not a PKCS#12 archive");
  }
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  // PKCS12_parse can succeed on an archive that lacks a key or a certificate, so the two pointers
  // are tested as well.
  const bool ok = PKCS12_parse(p12, passphrase.c_str(), &key, &cert, &chain) == 1 && key && cert;
  // These calls accept null, so parts that were not filled in need no tests of their own.
  EVP_PKEY_free(key);
  X509_free(cert);
  sk_X509_pop_free(chain, X509_free);
  PKCS12_free(p12);
  ERR_clear_error();
  if (!ok) return Status::invalidArgument("the PKCS#12 archive does not open with this passphrase");
  return Status();
}

}  // namespace platform
