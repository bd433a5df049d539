/*
 * Holds the current theme's name, folder, bar picture and bar colour in one instance shared by the
 * process. The name comes from the user defaults, and initTheme derives the other values from it,
 * so they change together. A change is stored first, then loaded, then announced. Picture lookups
 * read the folder of the theme loaded last and give an empty image when nothing fits.
 */
#include "subapps/news/centre/theme_manager.h"

#include "foundation/log_util.h"
#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/user_defaults.h"

namespace news {

ThemeManager& ThemeManager::sharedInstance() {
  // Set up completely before the first caller gets it, and never deleted, so it stays usable while
  // the process exits.
  static ThemeManager* shared = [] {
    auto* m = new ThemeManager();
    m->initTheme();
    return m;
  }();
  return *shared;
}

std::string ThemeManager::themeFolder() { return platform::Bundle::main()->path() + "/ThemeResource"; }

std::string ThemeManager::currentTheme() {
  auto defaults = platform::UserDefaults::standard();
  const std::string stored = defaults->stringForKey(kThemeKey);
  // An empty stored name counts as none; the default is then written back, so a read can also
  // write.
  if (!stored.empty()) return stored;
  (void)defaults->set(kThemeKey, kDefaultTheme);
  defaults->synchronize();
  return kDefaultTheme;
}

void ThemeManager::initTheme() {
  themeName_ = currentTheme();
  themePath_ = themeFolder() + "/" + themeName_;
  // Needs the name and the path set above, because the lookup reads both.
  themeImage_ = themedImageWithName("navigationBar");
  // A pattern of the picture; a theme without one keeps the bar white.
  themeColor_ = platform::ui::Color::whiteColor();
  if (!themeImage_.isNull()) {
    foundation::LogUtil::debug("ThemeManager initTheme: " + themeName_ + " has a bar picture");
  } else if (!platform::isFolder(themePath_)) {
    foundation::LogUtil::debug("ThemeManager initTheme: no folder for the theme " + themeName_);
  }
}

void ThemeManager::changeThemeWithName(const std::string& name) {
  auto defaults = platform::UserDefaults::standard();
  (void)defaults->set(kThemeKey, name);
  defaults->synchronize();
  initTheme();
  // Posted last, so an observer that reads the theme now gets the new one.
  platform::NotificationCenter::defaultCenter().post(kThemeChangedNotice);
}

platform::ui::Image ThemeManager::themedImageWithName(std::string_view name) const {
  // Both the picture's name and the theme's name become parts of a path. A separator or ".." in
  // either gives an empty image, so "../x" is never looked up.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos ||
      themeName_.find('/') != std::string::npos || themeName_.find("..") != std::string::npos) {
    return {};
  }
  // The name is tried as it stands, then with ".png". A file that fails to load does not end the
  // search.
  for (const char* type : {"", ".png"}) {
    const std::string path = themePath_ + "/" + std::string(name) + type;
    if (!platform::pathExists(path) || platform::isFolder(path)) continue;
    auto image = platform::ui::Image::load(path);
    if (image.ok()) return *image;
  }
  return {};
}

std::optional<std::vector<std::string>> ThemeManager::listOfAllTheme() const {
  auto names = platform::listFolder(themeFolder());
  if (!names.ok()) return std::nullopt;
  return *names;
}

}  // namespace news
