// The server key file "rsa_public.key": 20 bytes of text.
//
//   +----------------------+----------------------+
//   | modulus (10 bytes)   | exponent (10 bytes)  |
//   +----------------------+----------------------+
//   0                      10                     20
//
// Each field is read like a C decimal conversion confined to its 10 bytes:
// leading blanks skipped, then digits up to the first non-digit; a field
// without digits reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace agent {

inline constexpr char kKeyFileName[] = "rsa_public.key";
inline constexpr std::size_t kKeyFileFieldSize = 10;
inline constexpr std::size_t kKeyFileModulusOffset = 0;
inline constexpr std::size_t kKeyFileExponentOffset = 10;
inline constexpr std::size_t kKeyFileSize = 20;
// Longest key-file path the agent keeps.
inline constexpr std::size_t kKeyFilePathMax = 199;

struct KeyNumbers {
  std::uint64_t modulus = 0;
  std::uint64_t exponent = 0;
};

struct KeyFileText {
  KeyNumbers numbers;
  bool modulusHasDigits = false;
  bool exponentHasDigits = false;
};

// Reads the two fields from the first 20 bytes of `text` (fewer bytes read as
// fields that end early).
KeyFileText parseKeyFileText(std::span<const std::uint8_t> text);

// True when `text` may replace the key file: both fields hold digits, the
// modulus is above 255 (every key byte 0..255 must stay below it, or the
// server cannot recover the byte) and the exponent is not 0 (which would turn
// every byte into 1).
bool isUsableKeyUpdate(const KeyFileText& text);

// Reads the file at `path`. Nothing when it cannot be opened.
std::optional<KeyNumbers> readKeyFile(const std::string& path);

// Replaces the file at `path` with `content` (platform::atomicWrite: a
// flushed temporary in the same folder renamed over the old one, then the
// folder flushed), so a crash or power cut leaves either the old or the new
// key, never a torn one, and never the old one once the server uses the new
// one. False on any failure (the old file is then untouched).
bool writeKeyFileAtomically(const std::string& path, std::span<const std::uint8_t> content);

}  // namespace agent
