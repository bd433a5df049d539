// The agent's cipher state: the 16-character session key, the server's key
// numbers from "rsa_public.key", and the AES-128 round keys expanded from the
// session key. One process-wide instance serves whichever agent handle exists;
// tests make their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "agent/frame_format.h"
#include "agent/key_file.h"
#include "agent/result_codes.h"

namespace agent {

// 16 ASCII characters (no terminator is kept; the wire never carries one).
using SessionKey = std::array<char, kSessionKeyLength>;

// Draws a session key from the system's cryptographic random source:
// characters 1..10 capitals "A".."Z", 11..15 digits "0".."8", 16 always "9".
SessionKey drawSessionKey();

// c = m^E mod N by square-and-multiply with exact 128-bit intermediate
// products (so any 64-bit modulus gives the true residue). A modulus of 0
// means no reduction (64-bit wrapping arithmetic); an exponent of 0 gives 1.
std::uint64_t encipherKeyByte(std::uint8_t m, std::uint64_t modulus, std::uint64_t exponent);

// One value per input byte: out[i] = encipherKeyByte(bytes[i], N, E).
// Returns kAgentBadArgument when `out` is shorter than `bytes`.
AgentCode AgentEncipherKeyBytes(std::span<const std::uint8_t> bytes, KeyNumbers key,
                                std::span<std::uint64_t> out);

class AgentCipher {
 public:
  // A fresh session key is drawn; no key file is loaded (numbers 0).
  AgentCipher();
  ~AgentCipher();
  AgentCipher(const AgentCipher&) = delete;
  AgentCipher& operator=(const AgentCipher&) = delete;

  // Draws a new session key and expands its round keys.
  void makeSessionKey();
  // Installs a given key (tests, and vectors made outside the program).
  void setSessionKey(const SessionKey& key);
  SessionKey sessionKey() const;

  // Keeps the key-file path; refuses (kAgentBadArgument) an empty path or one
  // longer than 199 bytes, keeping the old one.
  AgentCode setKeyFilePath(std::string_view path);
  std::string keyFilePath() const;

  void setKeyNumbers(KeyNumbers numbers);
  KeyNumbers keyNumbers() const;

  // The type-101 key part: each session-key character enciphered with the
  // key numbers, as 16 little-endian u64 values (128 bytes).
  void writeEncipheredKey(std::span<std::uint8_t, kEncipheredKeySize> out) const;

  // AES stream form of `clear` into `out`; returns the stream size, or
  // kAgentBadArgument when `out` is too small.
  SizeResult encryptStream(std::span<const std::uint8_t> clear, std::span<std::uint8_t> out) const;
  // Clear bytes of a stream. kAgentBadFrame unless the stream is 1 + 16 N
  // bytes with a tail byte below 16 (and 0 when N is 0); kAgentBadArgument
  // when `out` cannot take the clear bytes. Nothing is written on failure.
  SizeResult decryptStream(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out) const;

 private:
  struct RoundKeys;
  void expandLocked();

  mutable std::mutex mu_;  // senders and the receive thread share the state
  SessionKey key_{};
  std::string keyFilePath_;
  KeyNumbers numbers_;
  std::unique_ptr<RoundKeys> roundKeys_;
};

// The process-wide cipher state.
AgentCipher& agentCipher();

// Draws a new session key into the process-wide state.
void AgentMakeSessionKey();

// Sets the key-file path of the process-wide state (before CLIENT_Init).
AgentCode CLIENT_SetKeyFilePath(std::string_view path);

// Loads the two numbers from `path` into `cipher`. Returns 0, or -1 when the
// file cannot be opened (the previous numbers stay).
int AgentLoadKeyFile(AgentCipher& cipher, const std::string& path);

// The clear-run length of a stream, validated as decryptStream does.
SizeResult aesStreamClearLength(std::span<const std::uint8_t> stream);

// Process-wide forms of the AES stream operations.
SizeResult AgentAesEncryptStream(std::span<const std::uint8_t> clear, std::span<std::uint8_t> out);
SizeResult AgentAesDecryptStream(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out);

}  // namespace agent
