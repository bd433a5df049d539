/*
 * Builds and checks the stored form of a password. make writes scheme, rounds, salt and derived
 * key as one text joined by '$'; parse takes it apart again and is the single judge of what counts
 * as a verifier. matches repeats the derivation with the stored salt and rounds and compares the
 * results, while matchesLegacy handles only texts that parse rejects.
 */
#include "store/password_verifier.h"

#include <optional>
#include <vector>

#include "platform/crypto.h"
#include "platform/value.h"

namespace store::PasswordVerifier {
namespace {

struct Parts {
  unsigned rounds = 0;
  platform::Data salt;
  platform::Data derived;
};

// Empty fields are kept: "a$$b" gives "a", "" and "b", and a text without the separator gives one
// field. The views point into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::optional<Parts> parse(std::string_view stored) {
  const auto fields = split(stored, '$');
  if (fields.size() != 4 || fields[0] != kScheme) return std::nullopt;
  Parts parts;
  for (char ch : fields[1]) {
    // The bound is tested before each digit is added, so the largest possible result is 10,000,000
    // * 10 + 9 = 100,000,009, which fits a 32-bit unsigned.
    if (ch < '0' || ch > '9' || parts.rounds > 10'000'000) return std::nullopt;
    parts.rounds = parts.rounds * 10 + static_cast<unsigned>(ch - '0');
  }
  auto salt = platform::hexDecode(fields[2]);
  auto derived = platform::hexDecode(fields[3]);
  // An empty rounds field passes the loop with no digit read and is refused here as 0.
  if (parts.rounds == 0 || !salt || !derived || salt->size() != kSaltLength || derived->size() != kDerivedLength) {
    return std::nullopt;
  }
  parts.salt = std::move(*salt);
  parts.derived = std::move(*derived);
  return parts;
}

// Constant time in the bytes compared: no early exit on the first difference.
bool sameBytes(const platform::Data& a, const platform::Data& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences are gathered with OR, so one differing bit stays set to the end: 0x41 against 0x43
  // leaves 0x02 whatever follows.
  for (std::size_t i = 0; i < a.size(); ++i) diff = static_cast<unsigned char>(diff | (a[i] ^ b[i]));
  return diff == 0;
}

}  // namespace

std::string make(std::string_view password) {
  const platform::Data salt = platform::secureRandomBytes(kSaltLength);
  auto derived = platform::pbkdf2HmacSha1(password, salt, kRounds, kDerivedLength);
  // The rounds travel with the value, so texts made with another count still verify after kRounds
  // changes.
  return std::string(kScheme) + "$" + std::to_string(kRounds) + "$" + platform::hexString(salt) + "$" +
         platform::hexString(derived.value());
}

bool isVerifier(std::string_view stored) { return parse(stored).has_value(); }

bool matches(std::string_view stored, std::string_view password) {
  const auto parts = parse(stored);
  if (!parts) return false;
  auto derived = platform::pbkdf2HmacSha1(password, parts->salt, parts->rounds, parts->derived.size());
  return derived && sameBytes(*derived, parts->derived);
}

bool matchesLegacy(std::string_view stored, std::string_view password) {
  // Without this test the text of a verifier would itself be accepted as the password.
  if (isVerifier(stored)) return false;
  return sameBytes(platform::Data(stored.begin(), stored.end()), platform::Data(password.begin(), password.end()));
}

}  // namespace store::PasswordVerifier
