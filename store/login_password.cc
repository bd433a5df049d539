#include "store/login_password.h"

#include <cstdint>

#include "platform/keychain.h"
#include "store/password_verifier.h"

namespace store {

namespace {

void save(platform::Keychain& keychain, const std::string& account, const std::string& text) {
  const platform::ByteView bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (keychain.updateGenericPassword(kKTWPasswordService, account, bytes) != platform::kKeychainSuccess) {
    keychain.addGenericPassword(kKTWPasswordService, account, bytes);
  }
}

std::string kept(const platform::Keychain& keychain, const std::string& account) {
  if (account.empty()) return {};
  auto item = keychain.copyGenericPassword(kKTWPasswordService, account);
  if (!item.ok()) return {};
  return std::string(item.value.begin(), item.value.end());
}

}  // namespace

void keepLoginPassword(const std::string& account, std::string_view password) {
  if (account.empty()) return;
  save(*platform::Keychain::shared(), account, PasswordVerifier::make(password));
}

bool hasKeptLoginPassword(const std::string& account) { return !kept(*platform::Keychain::shared(), account).empty(); }

bool matchesKeptLoginPassword(const std::string& account, std::string_view typed) {
  auto keychain = platform::Keychain::shared();
  const std::string stored = kept(*keychain, account);
  if (stored.empty() || typed.empty()) return false;
  if (PasswordVerifier::isVerifier(stored)) return PasswordVerifier::matches(stored, typed);
  if (!PasswordVerifier::matchesLegacy(stored, typed)) return false;
  save(*keychain, account, PasswordVerifier::make(typed));
  return true;
}

}  // namespace store
