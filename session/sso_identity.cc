#include "session/sso_identity.h"

#include <mutex>

#include "platform/keychain.h"

namespace session {

namespace {
constexpr char kService[] = "uVarlo.sso";

std::mutex& settingsMutex() {
  static std::mutex mu;
  return mu;
}
SsoSettings& settingsValue() {
  static SsoSettings* settings = new SsoSettings();  // lives for the process
  return *settings;
}
}  // namespace

void SsoIdentity::save(const std::string& key, const std::optional<std::string>& value) {
  auto keychain = platform::Keychain::shared();
  if (!value) {
    keychain->deleteGenericPassword(kService, key);
    return;
  }
  if (keychain->updateGenericPassword(kService, key, *value) != platform::kKeychainSuccess) {
    keychain->addGenericPassword(kService, key, *value);
  }
}

std::optional<std::string> SsoIdentity::load(const std::string& key) {
  auto answer = platform::Keychain::shared()->copyGenericPassword(kService, key);
  if (!answer.ok()) return std::nullopt;
  return std::string(answer.value.begin(), answer.value.end());
}

SsoSettings SsoSettings::current() {
  std::lock_guard<std::mutex> lock(settingsMutex());
  return settingsValue();
}

void SsoSettings::install(SsoSettings settings) {
  std::lock_guard<std::mutex> lock(settingsMutex());
  settingsValue() = std::move(settings);
}

}  // namespace session
