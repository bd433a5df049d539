/*
 * Recovers a session key by looking up enciphered values in a table built beforehand, and runs the
 * block cipher for the stream under such a key. KeyTable raises each possible byte with powMod
 * once, then recover needs lookups alone. StreamCipher puts a length byte before the blocks so
 * that decrypt can drop the zero fill that encrypt added.
 */
#include "testpeer/peer_crypto.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "testpeer/peer_protocol.h"

namespace testpeer {
namespace {

// The 128-bit product cannot overflow before the remainder is taken. With n 0 the cast keeps the
// low 64 bits.
std::uint64_t mulMod(std::uint64_t a, std::uint64_t b, std::uint64_t n) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return n == 0 ? static_cast<std::uint64_t>(p) : static_cast<std::uint64_t>(p % n);
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// One pass of AES-128-ECB over whole blocks, no padding.
bool ecb(bool encrypt, const std::uint8_t* key, const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1) {
    return false;
  }
  // With padding left on, decryption would hold back the last block and the length test below
  // would fail.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  int len = 0;
  if (n != 0 && EVP_CipherUpdate(ctx.get(), out, &len, in, static_cast<int>(n)) != 1) return false;
  return static_cast<std::size_t>(len) == n;
}

}  // namespace

// Square and multiply: base is squared for each bit of e and multiplied in where the bit is set.
// For 3^5 mod 7, base runs 3, 2, 4 and the result is 3 * 4 mod 7 = 5.
std::uint64_t powMod(std::uint64_t m, std::uint64_t e, std::uint64_t n) {
  std::uint64_t result = 1;
  std::uint64_t base = n == 0 ? m : m % n;
  for (; e != 0; e >>= 1) {
    if (e & 1) result = mulMod(result, base, n);
    base = mulMod(base, base, n);
  }
  return result;
}

std::string keyFileText(KeyNumbers key) {
  char buf[kKeyTextSize + 1];
  // The remainder limits each number to ten digits, so neither can push the other out of its
  // column; 3233 is written with six spaces before it.
  std::snprintf(buf, sizeof buf, "%10llu%10llu", static_cast<unsigned long long>(key.modulus % 10000000000ULL),
                static_cast<unsigned long long>(key.exponent % 10000000000ULL));
  return std::string(buf, kKeyTextSize);
}

KeyTable::KeyTable(KeyNumbers key) : key_(key) {
  for (int m = 0; m < 256; ++m) {
    const std::uint64_t c = powMod(static_cast<std::uint64_t>(m), key.exponent, key.modulus);
    auto [it, inserted] = byValue_.emplace(c, m);
    // A second byte with the same value spoils the entry for both. With exponent 2 and modulus 15,
    // bytes 1 and 4 both give 1, so value 1 cannot be recovered.
    if (!inserted) it->second = -1;
  }
}

std::optional<std::string> KeyTable::recover(std::span<const std::uint8_t> keyPart) const {
  if (keyPart.size() != frame::kKeyPartSize) return std::nullopt;
  std::string key;
  for (std::size_t i = 0; i < kSessionKeySize; ++i) {
    std::uint64_t c = 0;
    for (std::size_t b = 0; b < frame::kKeyValueSize; ++b) {
      // The lowest byte comes first: 01 02 followed by zeros is 513.
      c |= std::uint64_t{keyPart[i * frame::kKeyValueSize + b]} << (8 * b);
    }
    const auto it = byValue_.find(c);
    if (it == byValue_.end() || it->second < 0) return std::nullopt;
    key.push_back(static_cast<char>(it->second));
  }
  return key;
}

bool isWellFormedSessionKey(std::string_view key) {
  if (key.size() != kSessionKeySize) return false;
  for (std::size_t i = 0; i < 10; ++i) {
    if (key[i] < 'A' || key[i] > 'Z') return false;
  }
  for (std::size_t i = 10; i < 15; ++i) {
    if (key[i] < '0' || key[i] > '8') return false;
  }
  return key[15] == '9';
}

StreamCipher::StreamCipher(std::string_view key16) {
  // A short key leaves the remaining bytes zero, and a long one is cut.
  for (std::size_t i = 0; i < key_.size() && i < key16.size(); ++i) key_[i] = static_cast<std::uint8_t>(key16[i]);
}

Bytes StreamCipher::encrypt(std::span<const std::uint8_t> clear) const {
  const std::size_t blocks = (clear.size() + frame::kAesBlock - 1) / frame::kAesBlock;
  Bytes padded(blocks * frame::kAesBlock, 0);
  std::copy(clear.begin(), clear.end(), padded.begin());
  Bytes out(1 + padded.size());
  // 20 clear bytes fill two blocks, giving tail 4 and 33 bytes in all. Empty input gives the
  // single byte 0.
  out[0] = static_cast<std::uint8_t>(clear.size() % frame::kAesBlock);
  if (!ecb(true, key_.data(), padded.data(), padded.size(), out.data() + 1)) return {};
  return out;
}

std::optional<Bytes> StreamCipher::decrypt(std::span<const std::uint8_t> stream) const {
  if (stream.empty() || (stream.size() - 1) % frame::kAesBlock != 0) return std::nullopt;
  const std::uint8_t tail = stream[0];
  const std::size_t body = stream.size() - 1;
  if (tail >= frame::kAesBlock || (body == 0 && tail != 0)) return std::nullopt;
  Bytes clear(body);
  if (!ecb(false, key_.data(), stream.data() + 1, body, clear.data())) return std::nullopt;
  // A tail of 0 means that the last block is full. For tail 4 and a body of 32, 32 - 16 + 4 gives
  // back the 20 bytes.
  clear.resize(tail == 0 ? body : body - frame::kAesBlock + tail);
  return clear;
}

}  // namespace testpeer
