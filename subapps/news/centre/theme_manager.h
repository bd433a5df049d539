// The news centre's themes: folders of pictures in "ThemeResource" of the
// application's resources, the current one named by the user default
// "theme" ("系统默认" until another is chosen). A change is announced with
// "Notice_Theme_Changed" after the instance took it. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace news {

inline constexpr char kThemeKey[] = "theme";
inline constexpr char kDefaultTheme[] = "系统默认";
inline constexpr char kThemeChangedNotice[] = "Notice_Theme_Changed";

class ThemeManager {
 public:
  static ThemeManager& sharedInstance();

  std::string currentTheme();
  void initTheme();
  void changeThemeWithName(const std::string& name);
  // The theme's picture, or an empty one.
  platform::ui::Image themedImageWithName(std::string_view name) const;
  // The theme folders, in the file system's order; nothing when the
  // directory cannot be read.
  std::optional<std::vector<std::string>> listOfAllTheme() const;

  const std::string& themeName() const { return themeName_; }
  const std::string& themePath() const { return themePath_; }
  // The "navigationBar" picture as a pattern; white when the theme has none.
  const platform::ui::Image& themeImage() const { return themeImage_; }
  platform::ui::Color themeColor() const { return themeColor_; }
  platform::ui::Color oldColor() const { return platform::ui::Color::whiteColor(); }

  static std::string themeFolder();

 private:
  ThemeManager() = default;
  std::string themeName_;
  std::string themePath_;
  platform::ui::Image themeImage_;
  platform::ui::Color themeColor_ = platform::ui::Color::whiteColor();
};

}  // namespace news
