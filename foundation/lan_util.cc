/*
 * Settles the interface language and keeps the atomic flag, the opened language folder and the
 * stored user default in step with it. initUserLanguage reduces whatever it finds to one of two
 * codes and passes that to setUserlanguage, which updates flag, folder and default in this order.
 * The folder is found through StringUtil::getBundle, and the text lookups there read it back
 * through bundle().
 */
#include "foundation/lan_util.h"

#include <atomic>
#include <mutex>

#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "platform/dates.h"

namespace foundation::LanUtil {
namespace {

constexpr char kUserLanguageKey[] = "userLanguage";
constexpr char kChinese[] = "zh-Hans";
constexpr char kEnglish[] = "en";

std::atomic<bool>& chineseFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

struct LanguageBundle {
  std::mutex mu;
  std::shared_ptr<platform::Bundle> bundle;
};

// Allocated once and not destroyed, so lookups made while statics are torn down still find the
// mutex.
LanguageBundle& languageBundle() {
  static LanguageBundle* b = new LanguageBundle();
  return *b;
}

void loadBundle(const std::string& language) {
  std::shared_ptr<platform::Bundle> loaded;
  if (auto build = StringUtil::getBundle()) {
    if (auto path = build->pathForResource(language, "lproj")) {
      if (auto lang = platform::Bundle::open(*path)) loaded = *lang;
    }
  }
  // Keep the platform's own lookups (resources in language folders) on the
  // same language.
  platform::Bundle::setLanguageOverride(language);
  // The folder is opened before the lock is taken, so readers wait only for the pointer swap. When
  // a step above failed, null replaces the former folder.
  LanguageBundle& b = languageBundle();
  std::lock_guard<std::mutex> lock(b.mu);
  b.bundle = std::move(loaded);
}

}  // namespace

void initUserLanguage() {
  std::string language = userLanguage().value_or("");
  if (language.empty()) {
    platform::Array stored = UserDefaults::getUserDefaults()->arrayForKey("AppleLanguages");
    if (stored.empty()) {
      for (const auto& l : platform::preferredLanguages()) stored.emplace_back(l);
    }
    LogUtil::debug("LanUtil::initUserLanguage," + platform::Value(stored).description());
    language = stored.empty() ? std::string() : stored.front().stringValue();
  }
  // "zh-Hans-CN" is stored as "zh-Hans"; "zh-Hant", "fr" and an empty text become "en".
  setUserlanguage(language.find(kChinese) != std::string::npos ? kChinese : kEnglish);
}

std::optional<std::string> userLanguage() {
  const platform::Value v = UserDefaults::getUserDefaults()->objectForKey(kUserLanguageKey);
  if (!v.isString()) return std::nullopt;
  return v.string();
}

void setUserlanguage(std::string_view language) {
  // The text also serves as the folder name, unchanged: "zh-Hans-CN" would set the flag but look
  // for "zh-Hans-CN.lproj".
  const std::string lang(language);
  setIsChinese(lang);
  loadBundle(lang);
  auto store = UserDefaults::getUserDefaults();
  store->set(kUserLanguageKey, platform::Value(lang));
  store->synchronize();
}

void setIsChinese(std::string_view language) {
  chineseFlag().store(language.find(kChinese) != std::string_view::npos);
}

bool isChinese() { return chineseFlag().load(); }

std::shared_ptr<platform::Bundle> bundle() {
  LanguageBundle& b = languageBundle();
  std::lock_guard<std::mutex> lock(b.mu);
  return b.bundle;
}

}  // namespace foundation::LanUtil
