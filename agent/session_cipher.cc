#include "agent/session_cipher.h"

// AES-128-ECB without padding through EVP: each block enciphered on its own,
// exactly the FIPS-197 cipher, on the processor's AES instructions where
// there are any. ECB keeps no state between calls, so one context per
// direction, made when the key changes, serves every frame (under the lock)
// and nothing is allocated per frame.
#include <openssl/evp.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "agent/wire.h"

namespace agent {

struct AgentCipher::RoundKeys {
  RoundKeys() : encrypt(EVP_CIPHER_CTX_new()), decrypt(EVP_CIPHER_CTX_new()) {
    if (!encrypt || !decrypt) std::abort();
  }
  ~RoundKeys() {
    EVP_CIPHER_CTX_free(encrypt);
    EVP_CIPHER_CTX_free(decrypt);
  }
  RoundKeys(const RoundKeys&) = delete;
  RoundKeys& operator=(const RoundKeys&) = delete;
  EVP_CIPHER_CTX* encrypt;
  EVP_CIPHER_CTX* decrypt;
};

namespace {

void randomBytes(std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t got = ::getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // No cryptographic source means no safe session key; a predictable one
      // would expose every frame of the session.
      std::abort();
    }
    p += got;
    n -= static_cast<std::size_t>(got);
  }
}

// A uniform value below `range` (range <= 256) by rejection.
std::uint8_t uniformBelow(unsigned range) {
  const unsigned limit = 256 - 256 % range;
  for (;;) {
    std::uint8_t b;
    randomBytes(&b, 1);
    if (b < limit) return static_cast<std::uint8_t>(b % range);
  }
}

std::uint64_t mulMod(std::uint64_t a, std::uint64_t b, std::uint64_t n) {
  if (n == 0) return a * b;
  return static_cast<std::uint64_t>(static_cast<unsigned __int128>(a) * b % n);
}

}  // namespace

SessionKey drawSessionKey() {
  SessionKey key{};
  for (std::size_t i = 0; i < 10; ++i) key[i] = static_cast<char>('A' + uniformBelow(26));
  for (std::size_t i = 10; i < 15; ++i) key[i] = static_cast<char>('0' + uniformBelow(9));
  key[15] = '9';
  return key;
}

std::uint64_t encipherKeyByte(std::uint8_t m, std::uint64_t modulus, std::uint64_t exponent) {
  std::uint64_t result = 1;
  std::uint64_t base = m;
  std::uint64_t e = exponent;
  while (e != 0) {
    while ((e & 1) == 0) {
      e >>= 1;
      base = mulMod(base, base, modulus);
    }
    result = mulMod(result, base, modulus);
    --e;
  }
  return result;
}

AgentCode AgentEncipherKeyBytes(std::span<const std::uint8_t> bytes, KeyNumbers key,
                                std::span<std::uint64_t> out) {
  if (out.size() < bytes.size()) return kAgentBadArgument;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[i] = encipherKeyByte(bytes[i], key.modulus, key.exponent);
  }
  return kAgentOk;
}

AgentCipher::AgentCipher() : roundKeys_(std::make_unique<RoundKeys>()) {
  key_ = drawSessionKey();
  expandLocked();
}

AgentCipher::~AgentCipher() = default;

void AgentCipher::expandLocked() {
  const auto* k = reinterpret_cast<const unsigned char*>(key_.data());
  // A cipher that cannot be keyed would send frames the server cannot read.
  if (EVP_EncryptInit_ex(roundKeys_->encrypt, EVP_aes_128_ecb(), nullptr, k, nullptr) != 1 ||
      EVP_DecryptInit_ex(roundKeys_->decrypt, EVP_aes_128_ecb(), nullptr, k, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(roundKeys_->encrypt, 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(roundKeys_->decrypt, 0) != 1) {
    std::abort();
  }
}

namespace {

// Whole blocks through a keyed ECB context; `n` is a multiple of 16.
void ecbBlocks(EVP_CIPHER_CTX* ctx, const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  int written = 0;
  if (n == 0) return;
  if (EVP_CipherUpdate(ctx, out, &written, in, static_cast<int>(n)) != 1 ||
      static_cast<std::size_t>(written) != n) {
    std::abort();
  }
}

}  // namespace

void AgentCipher::makeSessionKey() { setSessionKey(drawSessionKey()); }

void AgentCipher::setSessionKey(const SessionKey& key) {
  std::lock_guard<std::mutex> lock(mu_);
  key_ = key;
  expandLocked();
}

SessionKey AgentCipher::sessionKey() const {
  std::lock_guard<std::mutex> lock(mu_);
  return key_;
}

AgentCode AgentCipher::setKeyFilePath(std::string_view path) {
  if (path.empty() || path.size() > kKeyFilePathMax) return kAgentBadArgument;
  std::lock_guard<std::mutex> lock(mu_);
  keyFilePath_.assign(path);
  return kAgentOk;
}

std::string AgentCipher::keyFilePath() const {
  std::lock_guard<std::mutex> lock(mu_);
  return keyFilePath_;
}

void AgentCipher::setKeyNumbers(KeyNumbers numbers) {
  std::lock_guard<std::mutex> lock(mu_);
  numbers_ = numbers;
}

KeyNumbers AgentCipher::keyNumbers() const {
  std::lock_guard<std::mutex> lock(mu_);
  return numbers_;
}

void AgentCipher::writeEncipheredKey(std::span<std::uint8_t, kEncipheredKeySize> out) const {
  SessionKey key;
  KeyNumbers numbers;
  {
    std::lock_guard<std::mutex> lock(mu_);
    key = key_;
    numbers = numbers_;
  }
  for (std::size_t i = 0; i < kSessionKeyLength; ++i) {
    const auto c = encipherKeyByte(static_cast<std::uint8_t>(key[i]), numbers.modulus, numbers.exponent);
    storeLe64(out.data() + i * kEncipheredKeyValueSize, c);
  }
}

SizeResult AgentCipher::encryptStream(std::span<const std::uint8_t> clear,
                                      std::span<std::uint8_t> out) const {
  const std::size_t total = aesStreamSize(clear.size());
  if (out.size() < total) return SizeResult::fail(kAgentBadArgument);
  out[0] = static_cast<std::uint8_t>(clear.size() % kAesBlockSize);
  const std::size_t whole = clear.size() / kAesBlockSize;
  std::uint8_t* dst = out.data() + kAesTailSize;
  std::lock_guard<std::mutex> lock(mu_);
  ecbBlocks(roundKeys_->encrypt, clear.data(), dst, whole * kAesBlockSize);
  if (const std::size_t rest = clear.size() % kAesBlockSize; rest != 0) {
    std::uint8_t last[kAesBlockSize] = {};
    std::memcpy(last, clear.data() + whole * kAesBlockSize, rest);
    ecbBlocks(roundKeys_->encrypt, last, dst + whole * kAesBlockSize, kAesBlockSize);
  }
  return SizeResult::of(total);
}

SizeResult aesStreamClearLength(std::span<const std::uint8_t> stream) {
  if (stream.empty() || (stream.size() - kAesTailSize) % kAesBlockSize != 0) {
    return SizeResult::fail(kAgentBadFrame);
  }
  const std::size_t tail = stream[0];
  const std::size_t blocks = (stream.size() - kAesTailSize) / kAesBlockSize;
  if (tail >= kAesBlockSize || (blocks == 0 && tail != 0)) return SizeResult::fail(kAgentBadFrame);
  const std::size_t runBytes = blocks * kAesBlockSize;
  return SizeResult::of(tail == 0 ? runBytes : runBytes - kAesBlockSize + tail);
}

SizeResult AgentCipher::decryptStream(std::span<const std::uint8_t> stream,
                                      std::span<std::uint8_t> out) const {
  const SizeResult clear = aesStreamClearLength(stream);
  if (!clear.ok()) return clear;
  if (out.size() < clear.size) return SizeResult::fail(kAgentBadArgument);
  const std::size_t blocks = (stream.size() - kAesTailSize) / kAesBlockSize;
  const std::uint8_t* src = stream.data() + kAesTailSize;
  // Blocks that fit whole go straight to `out`; a partial last block is
  // deciphered aside and only its clear bytes are copied.
  const std::size_t whole = std::min(blocks, clear.size / kAesBlockSize);
  std::lock_guard<std::mutex> lock(mu_);
  ecbBlocks(roundKeys_->decrypt, src, out.data(), whole * kAesBlockSize);
  if (whole < blocks) {
    const std::size_t at = whole * kAesBlockSize;
    std::uint8_t last[kAesBlockSize];
    ecbBlocks(roundKeys_->decrypt, src + at, last, kAesBlockSize);
    std::memcpy(out.data() + at, last, clear.size - at);
  }
  return clear;
}

AgentCipher& agentCipher() {
  // Leaked on purpose: threads may still send while statics are destroyed.
  static AgentCipher* cipher = new AgentCipher;
  return *cipher;
}

void AgentMakeSessionKey() { agentCipher().makeSessionKey(); }

AgentCode CLIENT_SetKeyFilePath(std::string_view path) { return agentCipher().setKeyFilePath(path); }

int AgentLoadKeyFile(AgentCipher& cipher, const std::string& path) {
  const auto numbers = readKeyFile(path);
  if (!numbers) return -1;
  cipher.setKeyNumbers(*numbers);
  return 0;
}

SizeResult AgentAesEncryptStream(std::span<const std::uint8_t> clear, std::span<std::uint8_t> out) {
  return agentCipher().encryptStream(clear, out);
}

SizeResult AgentAesDecryptStream(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out) {
  return agentCipher().decryptStream(stream, out);
}

}  // namespace agent
