// StringUtil: the build's resource bundle, its localised texts and the
// build's identity values from the main bundle's Info.plist.
//
// The build bundle is the main-bundle resource named by "AppBundleName" with
// the type "bundle". It is opened on first use and kept; it is opened again
// only when the main bundle root itself changes (tests point it elsewhere).
// Texts are read from the language folder chosen by LanUtil.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle.h"

namespace foundation::StringUtil {

// The build bundle; nullptr when the main bundle has none.
std::shared_ptr<platform::Bundle> getBundle();
// The "AppBundleName" value ("" when missing).
std::string getAppBundleName();
// The path of "<name>.<type>" in the build bundle (just <name> for an empty
// type); none when missing or without a build bundle.
std::optional<std::string> getResPath(std::string_view name, std::string_view type);

// The text of `key` in table "Localizable" of the current language; the key
// itself when there is no entry (or no language bundle).
std::string getLocalizableString(std::string_view key);
// The text in table "AppLocalized" (a build's overrides), else the
// "Localizable" text.
std::string getAppLocalizableString(std::string_view key);
// A "Localizable" text that names the application: in Chinese, the formats of
// a few keys are filled with the application name (see the .cc); other keys
// and other languages come back unchanged.
std::string getLocalStringRelatedWithAppNameByKey(std::string_view key);

// "CFBundleDisplayName" of the language's "InfoPlist" table; in the Qemra
// build, unless the application type is the plain messenger's, that build's
// product name.
std::string getAppName();
// The PLAHU build's alert title there, else getAppName().
std::string getAlertTitle();
// The first of the user's preferred languages (user default
// "AppleLanguages", else the device's list); "" when there is none.
std::string getPreferredLanguage();

// Info.plist values of the main bundle ("" when missing).
std::string getAppVersion();      // "CFBundleShortVersionString"
std::string getAppReleaseDate();  // "AppReleaseDate"
std::string getSDKReleaseDate();  // "SDKReleaseDate"
std::string getAppBundleId();     // "CFBundleIdentifier"
// True when the bundle identifier is the maker's test build's.
bool isTestApp();
// The map service's access key for this build and identifier.
std::string getBaiduMapKey();
// "UMSdkKey", or the share kit's default key when missing or empty.
std::string getUMSdkKey();

// An Info.plist value of the main bundle as text ("" when missing): build
// settings that are not secrets (identifiers, product names).
std::string infoString(std::string_view key);

}  // namespace foundation::StringUtil
