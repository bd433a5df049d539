// Resource bundles: the read-only main bundle (AppHome::bundleRoot()), the
// named bundles inside it ("VESKBundle.bundle") and the language folders
// inside those ("zh-Hans.lproj"). A bundle answers resource paths, values of
// its Info.plist and localised strings.
//
// Language: each lookup picks the bundle's language folder from the language
// override (the app's stored choice, e.g. "userLanguage") or else the
// profile's preferred languages, matching "zh-Hans-CN" to "zh-Hans", then
// "zh". Switching the override posts BundleLanguageDidChangeNotification.
//
// String tables: "<lang>.lproj/<table>.strings" (or "<table>.strings" at the
// root, for a bundle that is itself a language folder), either in the
// "key" = "value"; text form (UTF-8, or UTF-16 with or without a byte-order
// mark; comments and the usual escapes) or as a plist dictionary. A table is
// read once per bundle and then served from memory.
//
// All methods are thread-safe.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"

namespace platform {

class Bundle {
 public:
  // The bundle at AppHome::bundleRoot(); a new object when that root changes.
  static std::shared_ptr<Bundle> main();
  // The bundle at `path` (a folder); NotFound when there is none.
  static Result<std::shared_ptr<Bundle>> open(const std::string& path);

  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::string& path() const { return path_; }

  // "<name>.bundle" inside this bundle, opened.
  Result<std::shared_ptr<Bundle>> bundleNamed(std::string_view name) const;

  // The path of "<subfolder>/<name>.<type>" (just <name> when the type is
  // empty), looked for at the top level first, then in the current language
  // folder. Nothing for a missing file or a name that tries to leave the
  // bundle ("..", absolute paths).
  std::optional<std::string> pathForResource(std::string_view name, std::string_view type,
                                             std::string_view subfolder = "") const;

  // Info.plist at the root (empty when missing or unreadable; the latter is
  // logged). Keys: "AppBundleName", "CFBundleShortVersionString",
  // "CFBundleVersion", "CFBundleIdentifier", "CFBundleName",
  // "DTPlatformVersion", "AppReleaseDate", "SDKReleaseDate", "UMSdkKey", …
  const Dictionary& infoDictionary() const { return info_; }
  // The value, absent when missing.
  const Value& infoValue(std::string_view key) const { return info_[key]; }

  // The text of `key` in `table` for the current language. A missing key (or
  // table) answers `defaultValue` when that is non-empty, else the key.
  std::string localizedString(std::string_view key, std::string_view defaultValue = "",
                              std::string_view table = "Localizable") const;

  // Language folders present ("en", "zh-Hans"), sorted.
  const std::vector<std::string>& localizations() const { return localizations_; }
  // The language folder lookups use now; empty when the bundle has none.
  std::string currentLocalization() const;

  // ---- Process-wide language and test settings ------------------------------
  // The chosen interface language ("zh-Hans", "en"); empty returns to the
  // preferred languages. A change posts BundleLanguageDidChangeNotification
  // with {"language": lang}.
  static void setLanguageOverride(const std::string& lang);
  static std::string languageOverride();
  // Test mode: every string lookup answers its key.
  static void setIdentityStringTables(bool on);
  // Values that replace keys of the main bundle's Info.plist from now on:
  // the build and the deployment settings a scripted run or a test picks
  // ("AppBundleName", hosts). Empty: the file's own values again. The next
  // main() is a new object; bundles already handed out keep their values.
  static void setInfoOverrides(Dictionary overrides);

 private:
  explicit Bundle(std::string path, const Dictionary* infoOverrides = nullptr);
  const Dictionary& table(const std::string& file) const;

  std::string path_;
  Dictionary info_;
  std::vector<std::string> localizations_;
  std::string developmentRegion_;
  mutable std::mutex mu_;
  mutable std::map<std::string, Dictionary> tables_;  // by file path; empty if unreadable
};

// Parses a string table: the "key" = "value"; form (UTF-8 or UTF-16) or a
// plist dictionary of strings. InvalidArgument, with the line, for text that
// does not follow the form.
Result<Dictionary> parseStringTable(std::string_view bytes);

}  // namespace platform
