#include "foundation/uvarlo_config.h"

#include <array>
#include <mutex>

#include "foundation/des.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/text_case.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/plist.h"

namespace foundation {
namespace {

enum class Group { Server, Engine, Org, TabBar, Setting };
enum class Kind { Text, Number, Bool, Int };

enum Property : std::size_t {
#define UVARLO_CONFIG_ENUM(group, kind, getter, setter, key) k_##getter,
  UVARLO_CONFIG_PROPERTIES(UVARLO_CONFIG_ENUM)
#undef UVARLO_CONFIG_ENUM
      kPropertyCount
};

struct PropertyInfo {
  Group group;
  Kind kind;
  const char* key;
};

constexpr std::array<PropertyInfo, kPropertyCount> kProperties = {{
#define UVARLO_CONFIG_INFO(group, kind, getter, setter, key) {Group::group, Kind::kind, key},
    UVARLO_CONFIG_PROPERTIES(UVARLO_CONFIG_INFO)
#undef UVARLO_CONFIG_INFO
}};

// The keys saveUserConfig applies: hosts, ports and the file-server path.
constexpr std::array<Property, 9> kUserServerProperties = {
    k_primaryServerUrl, k_primaryServerPort, k_secondServerUrl, k_secondServerPort, k_otherServerUrl,
    k_otherServerPort,  k_fileServerUrl,     k_fileServerPort,  k_fileServerPath};

// The value a property takes from the flat dictionary (absent stays absent
// for text and number; yes/no and integer always hold a value).
platform::Value readingOf(Kind kind, const platform::Value& v) {
  switch (kind) {
    case Kind::Text:
    case Kind::Number:
      return v;
    case Kind::Bool:
      return platform::Value(v.boolValue());
    case Kind::Int:
      return platform::Value(v.intValue());
  }
  return v;
}

std::optional<std::string> textOf(const platform::Value& v) {
  if (v.isAbsent() || v.isNull()) return std::nullopt;
  if (v.isString()) return v.string();
  return v.description();
}

}  // namespace

struct uVarloConfig::Impl {
  mutable std::mutex mu;
  std::array<platform::Value, kPropertyCount> values;

  platform::Value get(Property p) const {
    std::lock_guard<std::mutex> lock(mu);
    return values[p];
  }
  void set(Property p, platform::Value v) {
    std::lock_guard<std::mutex> lock(mu);
    values[p] = std::move(v);
  }
  void parseGroup(Group g, const platform::Dictionary& flat) {
    std::lock_guard<std::mutex> lock(mu);
    for (std::size_t i = 0; i < kPropertyCount; ++i) {
      if (kProperties[i].group != g) continue;
      values[i] = readingOf(kProperties[i].kind, flat[kProperties[i].key]);
    }
  }
};

uVarloConfig& uVarloConfig::getConfig() {
  static uVarloConfig* config = new uVarloConfig();
  return *config;
}

uVarloConfig::uVarloConfig() : impl_(std::make_unique<Impl>()) {
  parseConfig(platform::Dictionary());
}

uVarloConfig::~uVarloConfig() = default;

#define UVARLO_CONFIG_DEFINE_Text(getter, setter)                                          \
  std::optional<std::string> uVarloConfig::getter() const { return textOf(impl_->get(k_##getter)); } \
  void uVarloConfig::setter(std::optional<std::string> value) {                           \
    impl_->set(k_##getter, value ? platform::Value(std::move(*value)) : platform::Value()); \
  }
#define UVARLO_CONFIG_DEFINE_Number(getter, setter)                                         \
  platform::Value uVarloConfig::getter() const { return impl_->get(k_##getter); }          \
  void uVarloConfig::setter(platform::Value value) { impl_->set(k_##getter, std::move(value)); }
#define UVARLO_CONFIG_DEFINE_Bool(getter, setter)                                           \
  bool uVarloConfig::getter() const { return impl_->get(k_##getter).boolValue(); }         \
  void uVarloConfig::setter(bool value) { impl_->set(k_##getter, platform::Value(value)); }
#define UVARLO_CONFIG_DEFINE_Int(getter, setter)                                            \
  std::int32_t uVarloConfig::getter() const { return impl_->get(k_##getter).intValue(); }  \
  void uVarloConfig::setter(std::int32_t value) { impl_->set(k_##getter, platform::Value(value)); }
#define UVARLO_CONFIG_DEFINE(group, kind, getter, setter, key) UVARLO_CONFIG_DEFINE_##kind(getter, setter)
UVARLO_CONFIG_PROPERTIES(UVARLO_CONFIG_DEFINE)
#undef UVARLO_CONFIG_DEFINE
#undef UVARLO_CONFIG_DEFINE_Text
#undef UVARLO_CONFIG_DEFINE_Number
#undef UVARLO_CONFIG_DEFINE_Bool
#undef UVARLO_CONFIG_DEFINE_Int

void uVarloConfig::loadConfig() {
  platform::Dictionary merged;
  if (containsIgnoringCase(StringUtil::getAppBundleName(), "qemra")) {
    loadEncryptDefaultConfig(merged);
    loadEncryptAppConfig(merged);
  } else {
    loadDefaultConfig(merged);
    loadAppConfig(merged);
  }
  loadUserConfig(merged);
  parseConfig(merged);
}

namespace {

// Merges one layer and says in the log why it merged nothing.
void mergeLayer(const char* method, const std::string& file, const std::optional<std::string>& path,
                bool enciphered, platform::Dictionary& dic) {
  const std::string prefix = std::string("uVarloConfig::") + method + " ";
  if (!path) {
    LogUtil::debug(prefix + "no " + file + " in the build bundle; layer skipped");
    return;
  }
  platform::Status s =
      enciphered ? uVarloConfig::loadEncryptConfig(*path, dic) : uVarloConfig::loadConfigWithPath(*path, dic);
  if (!s.isOk()) LogUtil::debug(prefix + file + " not used: " + s.toString());
}

}  // namespace

void uVarloConfig::loadDefaultConfig(platform::Dictionary& dic) {
  mergeLayer("loadDefaultConfig", "DefaultConfig.plist", StringUtil::getResPath("DefaultConfig", "plist"), false,
             dic);
}

void uVarloConfig::loadAppConfig(platform::Dictionary& dic) {
  mergeLayer("loadAppConfig", "AppConfig.plist", StringUtil::getResPath("AppConfig", "plist"), false, dic);
}

void uVarloConfig::loadEncryptDefaultConfig(platform::Dictionary& dic) {
  mergeLayer("loadEncryptDefaultConfig", "JMDefaultConfig", StringUtil::getResPath("JMDefaultConfig", ""), true,
             dic);
}

void uVarloConfig::loadEncryptAppConfig(platform::Dictionary& dic) {
  mergeLayer("loadEncryptAppConfig", "JMAppConfig", StringUtil::getResPath("JMAppConfig", ""), true, dic);
}

void uVarloConfig::loadUserConfig(platform::Dictionary& dic) {
  const std::string path = userConfigPath();
  // No user layer is the normal state until the user saves server settings.
  if (!platform::pathExists(path)) return;
  platform::Status s = loadConfigWithPath(path, dic);
  if (!s.isOk()) LogUtil::debug("uVarloConfig::loadUserConfig UserConfig.plist not used: " + s.toString());
}

platform::Status uVarloConfig::loadConfigWithPath(const std::string& path, platform::Dictionary& dic) {
  auto root = platform::readPlistFile(path);
  if (!root) return root.status();
  if (!root->isDictionary()) return platform::Status::invalidArgument(path + ": root is not a dictionary");
  saveConfig(root->dictionary(), dic);
  return platform::Status::ok();
}

void uVarloConfig::saveConfig(const platform::Dictionary& source, platform::Dictionary& target) {
  for (const auto& [key, value] : source) {
    if (value.isDictionary()) {
      saveConfig(value.dictionary(), target);
    } else {
      target.set(key, value);
    }
  }
}

platform::Status uVarloConfig::loadEncryptConfig(const std::string& path, platform::Dictionary& dic) {
  auto text = platform::readWholeText(path);
  if (!text) return text.status();
  std::optional<std::string> plain = DES::decryptString(*text);
  if (!plain) return platform::Status::invalidArgument(path + ": does not decipher");
  auto root = platform::parsePlist(*plain);
  if (!root) return platform::Status::invalidArgument(path + ": deciphered text is not a property list");
  if (!root->isDictionary()) return platform::Status::invalidArgument(path + ": root is not a dictionary");
  saveConfig(root->dictionary(), dic);
  return platform::Status::ok();
}

void uVarloConfig::parseConfig(const platform::Dictionary& flat) {
  parseServerConfig(flat);
  parseEngineConfig(flat);
  parseOrgConfig(flat);
  parseTabBarConfig(flat);
  parseSettingConfig(flat);
}

void uVarloConfig::parseServerConfig(const platform::Dictionary& flat) { impl_->parseGroup(Group::Server, flat); }
void uVarloConfig::parseEngineConfig(const platform::Dictionary& flat) { impl_->parseGroup(Group::Engine, flat); }
void uVarloConfig::parseOrgConfig(const platform::Dictionary& flat) { impl_->parseGroup(Group::Org, flat); }
void uVarloConfig::parseTabBarConfig(const platform::Dictionary& flat) { impl_->parseGroup(Group::TabBar, flat); }
void uVarloConfig::parseSettingConfig(const platform::Dictionary& flat) {
  impl_->parseGroup(Group::Setting, flat);
}

platform::Status uVarloConfig::saveUserConfig(const platform::Dictionary& servers) {
  platform::Dictionary layer;
  layer.set("ServerConfig", platform::Value(servers));
  platform::Status s = platform::writePlistFile(userConfigPath(), platform::Value(layer), platform::PlistFormat::Xml);
  if (!s.isOk()) LogUtil::debug("uVarloConfig::saveUserConfig UserConfig.plist not written: " + s.toString());
  for (Property p : kUserServerProperties) {
    impl_->set(p, readingOf(kProperties[p].kind, servers[kProperties[p].key]));
  }
  return s;
}

std::string uVarloConfig::userConfigPath() { return platform::AppHome::documents() + "/UserConfig.plist"; }

}  // namespace foundation
