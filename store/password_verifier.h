// The password verifier kept in user_info.user_passwd: a salted one-way
// derivation of the password, never the password itself.
//
//   "pbkdf2-sha1$<rounds>$<salt: 32 hex digits>$<derived key: 40 hex digits>"
//
// PBKDF2 with HMAC-SHA1 over the password's UTF-8 bytes, a random 16-byte
// salt per stored value and kRounds rounds. Rows written before verifiers
// hold the password as plain text; isVerifier tells the two apart.
#pragma once

#include <string>
#include <string_view>

namespace store::PasswordVerifier {

inline constexpr std::string_view kScheme = "pbkdf2-sha1";
inline constexpr unsigned kRounds = 10000;
inline constexpr std::size_t kSaltLength = 16;
inline constexpr std::size_t kDerivedLength = 20;

// A new verifier of the password with a fresh salt.
std::string make(std::string_view password);
// True when the stored text has the verifier's layout.
bool isVerifier(std::string_view stored);
// True when the stored verifier was made from this password. A stored text
// that is not a verifier never matches (see matchesLegacy).
bool matches(std::string_view stored, std::string_view password);
// True when a stored text of an earlier version (the password itself)
// equals the password. Compares in constant time.
bool matchesLegacy(std::string_view stored, std::string_view password);

}  // namespace store::PasswordVerifier
