// The IM login password kept for the business sub-app's salary lock. The
// keychain item "KTWPassword" of the account holds a PasswordVerifier of the
// password of its last login, never the password itself. An item of an
// earlier version holding the password in clear still matches (once, in
// constant time) and is then replaced by a verifier.
#pragma once

#include <string>
#include <string_view>

namespace store {

inline constexpr char kKTWPasswordService[] = "KTWPassword";

// After a login with `password`: the account's item becomes a new verifier.
void keepLoginPassword(const std::string& account, std::string_view password);
// Whether anything is kept for the account.
bool hasKeptLoginPassword(const std::string& account);
// Whether `typed` is the password kept for the account (exact: case and
// spaces count).
bool matchesKeptLoginPassword(const std::string& account, std::string_view typed);

}  // namespace store
