// LanUtil: the interface language, simplified Chinese ("zh-Hans") or
// English ("en"), chosen apart from the phone's language and kept in the
// user default "userLanguage". Holds the language folder of the build bundle
// that localised texts are read from, and the process-wide Chinese flag.
//
// All functions are thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle.h"

namespace foundation::LanUtil {

// At launch: the stored choice, else the first preferred language; anything
// containing "zh-Hans" is Chinese, everything else English. Stores the result,
// sets the flag and loads the language bundle.
void initUserLanguage();
// The stored "userLanguage" text; none when not set.
std::optional<std::string> userLanguage();
// Sets the flag, loads the language's bundle, stores the text and writes the
// user defaults to disk at once.
void setUserlanguage(std::string_view language);
// The flag from a language text: true when it contains "zh-Hans".
void setIsChinese(std::string_view language);
bool isChinese();
// The current language folder of the build bundle ("<lang>.lproj" opened as
// a bundle); nullptr before initUserLanguage, or when the build bundle has no
// folder for the language.
std::shared_ptr<platform::Bundle> bundle();

}  // namespace foundation::LanUtil
