/*
 * Looks up localised texts, resource paths and the build's identity values. Texts come from the
 * language folder held by LanUtil, which itself finds that folder through getBundle here; identity
 * values come straight from the main bundle's Info.plist through infoString. Names, titles and map
 * keys are then chosen by the application type and the bundle identifier. The opened build bundle
 * is the only state kept, guarded by its own mutex.
 */
#include "foundation/localized_strings.h"

#include <mutex>

#include "foundation/build_switches.h"
#include "foundation/lan_util.h"
#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "foundation/user_defaults.h"
#include "platform/dates.h"
#include "platform/format.h"
#include "platform/home.h"

namespace foundation::StringUtil {
namespace {

struct BuildBundle {
  std::mutex mu;
  std::string root;  // main bundle root the build bundle was found in
  bool opened = false;
  std::shared_ptr<platform::Bundle> bundle;
};

BuildBundle& buildBundle() {
  static BuildBundle* b = new BuildBundle();
  return *b;
}

std::string languageText(std::string_view key, std::string_view table, std::string_view defaultValue = "") {
  auto lang = LanUtil::bundle();
  // Without a language folder the lookup still answers with text: the default when one was given,
  // else the key itself.
  if (!lang) return std::string(defaultValue.empty() ? key : defaultValue);
  return lang->localizedString(key, defaultValue, table);
}

}  // namespace

std::shared_ptr<platform::Bundle> getBundle() {
  BuildBundle& b = buildBundle();
  std::lock_guard<std::mutex> lock(b.mu);
  const std::string root = platform::AppHome::bundleRoot();
  // A failed attempt is remembered too, since the flag is set before opening: a missing bundle is
  // logged once per root, and later calls return null at once. The lock is held throughout, so
  // concurrent first callers share one bundle.
  if (!b.opened || b.root != root) {
    b.root = root;
    b.opened = true;
    b.bundle.reset();
    const std::string name = platform::Bundle::main()->infoDictionary().stringForKey("AppBundleName");
    if (name.empty()) {
      LogUtil::debug("StringUtil::getBundle no AppBundleName in the main bundle's Info.plist");
    } else if (auto opened = platform::Bundle::main()->bundleNamed(name)) {
      b.bundle = *opened;
    } else {
      LogUtil::debug("StringUtil::getBundle " + opened.status().toString());
    }
  }
  return b.bundle;
}

std::string getAppBundleName() { return infoString("AppBundleName"); }

std::optional<std::string> getResPath(std::string_view name, std::string_view type) {
  auto bundle = getBundle();
  if (!bundle) return std::nullopt;
  return bundle->pathForResource(name, type);
}

std::string getLocalizableString(std::string_view key) { return languageText(key, "Localizable"); }

std::string getAppLocalizableString(std::string_view key) {
  // Passed as the default, this marker comes back when the table has no entry or no folder is
  // loaded, and the lookup moves on to "Localizable". An entry whose text equals the marker counts
  // as missing too.
  constexpr std::string_view kMissing = "default_value";
  std::string text = languageText(key, "AppLocalized", kMissing);
  if (text == kMissing) return getLocalizableString(key);
  return text;
}

std::string getLocalStringRelatedWithAppNameByKey(std::string_view key) {
  std::string text = getLocalizableString(key);
  // Only the Chinese texts of the keys below are treated as formats. A new key needs as many
  // arguments here as its text has placeholders.
  if (!LanUtil::isChinese()) return text;
  if (key == "usual_clear_data" || key == "notification_notification_tip_sound_and_vibrator") {
    return platform::format(text, {getAppName()});
  }
  if (key == "me_uvarlo_groups" || key == "select_custom_groups_tip") {
    const std::string word = UIAdapterUtil::isQemraApp() ? infoString("QemraProductWord") : getAppName();
    return platform::format(text, {word});
  }
  if (key == "notification_notification_tip") {
    // This text names the application twice, so the name is passed twice.
    const std::string name = getAppName();
    return platform::format(text, {name, name});
  }
  return text;
}

std::string getAppName() {
  // Both conditions must hold; otherwise the name follows the interface language. With no language
  // folder loaded, the result is the literal key "CFBundleDisplayName".
  if (UIAdapterUtil::isQemraApp() && UIAdapterUtil::isCombineApp()) return infoString("QemraProductName");
  return languageText("CFBundleDisplayName", "InfoPlist");
}

std::string getAlertTitle() {
  if (UIAdapterUtil::isPLAHUApp()) return infoString("PlaHuAlertTitle");
  return getAppName();
}

// Independent of LanUtil's choice: with "fr" first in the list this answers "fr" while the
// interface runs in English.
std::string getPreferredLanguage() {
  const platform::Array stored = UserDefaults::getUserDefaults()->arrayForKey("AppleLanguages");
  if (!stored.empty()) return stored.front().stringValue();
  const auto device = platform::preferredLanguages();
  return device.empty() ? std::string() : device.front();
}

std::string getAppVersion() { return infoString("CFBundleShortVersionString"); }
std::string getAppReleaseDate() { return infoString("AppReleaseDate"); }
std::string getSDKReleaseDate() { return infoString("SDKReleaseDate"); }
std::string getAppBundleId() { return infoString("CFBundleIdentifier"); }

bool isTestApp() {
  const std::string testId = infoString("TestAppBundleIdentifier");
  // The empty check matters: if both Info.plist values were missing, two empty texts would compare
  // equal and the build would pass for the test app.
  return !testId.empty() && getAppBundleId() == testId;
}

std::string getBaiduMapKey() {
  const std::string id = getAppBundleId();
  // These two application types do not reach the default key: an identifier that differs from
  // their own, or an own identifier missing from Info.plist, selects the key they share.
  if (UIAdapterUtil::isPLAHUApp() || UIAdapterUtil::isTORVELINApp()) {
    const bool plahu = UIAdapterUtil::isPLAHUApp();
    const std::string own = infoString(plahu ? "PlaHuBundleIdentifier" : "TorVelinBundleIdentifier");
    if (!own.empty() && id == own) return Secrets::get(plahu ? secret::kMapKeyPlaHu : secret::kMapKeyTorVelin);
    return Secrets::get(secret::kMapKeyPlaHuTorVelinOther);
  }
  const std::string tremsil = infoString("TremsilKorTemBundleIdentifier");
  if (!tremsil.empty() && id == tremsil) return Secrets::get(secret::kMapKeyTremsilKorTem);
  return Secrets::get(secret::kMapKeyDefault);
}

std::string getUMSdkKey() {
  std::string key = infoString("UMSdkKey");
  if (key.empty()) return Secrets::get(secret::kShareKitDefaultKey);
  return key;
}

std::string infoString(std::string_view key) {
  // Reads the main bundle, not the build bundle, so it works even when getBundle answers null.
  return platform::Bundle::main()->infoDictionary().stringForKey(key);
}

}  // namespace foundation::StringUtil
