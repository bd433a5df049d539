/*
 * Answers the access step's questions by forwarding them to the session hooks, the server
 * configuration, the user defaults and the localized strings, and writes the step's results back
 * to those defaults. No answer is cached here, so a call reads the setting as it stands at that
 * moment. Optional settings that are absent become empty strings, so the access step needs no
 * separate case for them. The update state goes elsewhere: into fields of the connection object.
 */
#include "connection/access_environment.h"

#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "store/uvarlo_user.h"

namespace connection {

namespace UD = foundation::UserDefaults;

// hooks() returns a shared pointer by value, so the hooks object lives until this call ends even
// if setSessionHooks replaces it meanwhile.
bool FoundationAccessEnvironment::isNetworkUsable() { return conn_.hooks()->isNetworkUsable(); }
int FoundationAccessEnvironment::netType() { return conn_.hooks()->netType(); }

agent::ServerAddress FoundationAccessEnvironment::primaryServer() {
  const auto& config = foundation::ServerConfig::shareServerConfig();
  // The cast keeps the low 16 bits of the port, so 65537 would become 1.
  return {config.primaryServer().value_or(""), static_cast<std::uint16_t>(config.primaryPort())};
}

agent::ServerAddress FoundationAccessEnvironment::secondServer() {
  const auto& config = foundation::ServerConfig::shareServerConfig();
  return {config.secondServer().value_or(""), static_cast<std::uint16_t>(config.secondPort())};
}

std::string FoundationAccessEnvironment::account() { return UD::getUserAccount().value_or(""); }
std::string FoundationAccessEnvironment::runningVersion() { return store::uVarloUser::getVersion(1).value_or(""); }
std::string FoundationAccessEnvironment::localizedString(std::string_view key) {
  return foundation::StringUtil::getLocalizableString(key);
}
void FoundationAccessEnvironment::setOverloadAutoConnectTime(int seconds) { UD::setOverloadAutoConnectTime(seconds); }
void FoundationAccessEnvironment::setLastConnIp(const std::string& host) { UD::setLastConnIp(host); }
void FoundationAccessEnvironment::setLastConnPort(int port) { UD::setLastConnPort(port); }
void FoundationAccessEnvironment::setLastConnTime(std::int64_t seconds) {
  // Narrowed to 32 bits here; a value keeps its meaning up to 2147483647.
  UD::setLastConnTime(static_cast<std::int32_t>(seconds));
}
std::string FoundationAccessEnvironment::newAppVersion() { return UD::getNewAppVersion(); }
void FoundationAccessEnvironment::setNewAppVersion(const std::string& version) { UD::setNewAppVersion(version); }
std::string FoundationAccessEnvironment::newVersionUrl() { return UD::getNewVersionUrl().value_or(""); }
void FoundationAccessEnvironment::setNewVersionUrl(const std::string& url) { UD::setNewVersionUrl(url); }
void FoundationAccessEnvironment::setNewVersionTipUrl(const std::string& url) { UD::setNewVersionTipUrl(url); }
void FoundationAccessEnvironment::setCurrentServer(const std::string& host) { UD::setCurrentServer(host); }

// Copied onto the connection because the AccessConn that initConn uses is a local object and ends
// with that call.
void FoundationAccessEnvironment::setUpdateState(const agent::UpdateState& state) {
  conn_.forceUpdate = state.forcedUpdate;
  conn_.hasNewVersion = state.hasNewVersion;
  conn_.updateVersion.set(state.updateVersion);
  conn_.updateUrl.set(state.updateUrl);
}

}  // namespace connection
