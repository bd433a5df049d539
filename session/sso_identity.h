// The airline build's single-sign-on identity and settings.
//
// Kept in the keychain (service "uVarlo.sso"): "username" and "password" of
// the last attempt, and "SM_USER" and "SM_KEY" that the portal hands back.
// Nothing of these is ever logged.
//
// The deployment's single-sign-on settings (forms-login address, realm,
// agent name, portal login address, the host of the portal page the account
// chooser opens) are values of the build's start-up, installed once; none
// is built into the code. Every address is HTTPS: the forms login carries
// the password and the portal answer carries SM_KEY.
#pragma once

#include <optional>
#include <string>

namespace session {

namespace SsoIdentity {
inline constexpr char kUsername[] = "username";
inline constexpr char kPassword[] = "password";
inline constexpr char kSmUser[] = "SM_USER";
inline constexpr char kSmKey[] = "SM_KEY";

// An absent value removes the item.
void save(const std::string& key, const std::optional<std::string>& value);
std::optional<std::string> load(const std::string& key);
}  // namespace SsoIdentity

struct SsoSettings {
  std::string formsLoginUrl;  // the single-sign-on server's forms-login address
  std::string realmId;        // two digits, "-" and a UUID
  std::string agentName;      // the 64-character Base64 agent name
  std::string portalLoginUrl;  // "/login.aspx" on the portal host
  std::string portalHost;      // host (and port) of the chooser's portal page

  static SsoSettings current();
  static void install(SsoSettings settings);
};

}  // namespace session
