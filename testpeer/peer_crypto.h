// The server side of the session cipher: recovering the client's session
// key from the 128-byte key part, checking its form, and the AES stream form
// in both directions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "testpeer/peer_bytes.h"

namespace testpeer {

struct KeyNumbers {
  std::uint64_t modulus = 0;
  std::uint64_t exponent = 0;
};

// m^e mod n with exact 128-bit products; n == 0 means 64-bit wrapping
// arithmetic, e == 0 gives 1.
std::uint64_t powMod(std::uint64_t m, std::uint64_t e, std::uint64_t n);

// The 20-byte key-file text for `key` ("%10llu%10llu").
std::string keyFileText(KeyNumbers key);

// Table of m^E mod N for every byte m; a value maps back to its byte when
// exactly one byte gives it.
class KeyTable {
 public:
  explicit KeyTable(KeyNumbers key);
  // The 16 key characters behind a 128-byte key part, or nothing when a
  // value is not in the table or is ambiguous.
  std::optional<std::string> recover(std::span<const std::uint8_t> keyPart) const;
  KeyNumbers key() const { return key_; }

 private:
  KeyNumbers key_;
  std::unordered_map<std::uint64_t, int> byValue_;  // -1: more than one byte
};

// 10 capitals "A".."Z", 5 digits "0".."8", then "9".
bool isWellFormedSessionKey(std::string_view key);

// AES-128-ECB under a 16-character session key, in the stream form.
class StreamCipher {
 public:
  explicit StreamCipher(std::string_view key16);
  Bytes encrypt(std::span<const std::uint8_t> clear) const;
  // Nothing unless the stream is 1 + 16 N bytes with a tail below 16 (0 when
  // N is 0).
  std::optional<Bytes> decrypt(std::span<const std::uint8_t> stream) const;

 private:
  std::array<std::uint8_t, 16> key_{};
};

}  // namespace testpeer
