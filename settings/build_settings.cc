#include "settings/build_settings.h"

#include "foundation/uvarlo_config.h"
#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/url.h"

namespace settings {

platform::Dictionary userConfigurationLayer() {
  platform::Dictionary flat;
  const std::string path = foundation::uVarloConfig::userConfigPath();
  if (platform::pathExists(path) && !foundation::uVarloConfig::loadConfigWithPath(path, flat).isOk()) flat = {};
  return flat;
}

std::string buildSetting(const platform::Dictionary& userLayer, const char* key) {
  if (userLayer.contains(key)) return userLayer.stringForKey(key);
  auto bundle = platform::Bundle::main();
  return bundle ? bundle->infoValue(key).stringValue() : std::string();
}

bool isHttpsOrLocal(std::string_view address) {
  auto url = platform::parseUrl(std::string(address));
  if (!url.ok() || url.value().host.empty()) return false;
  const std::string& host = url.value().host;
  const bool local = host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]";
  return url.value().scheme == "https" || (url.value().scheme == "http" && local);
}

}  // namespace settings
