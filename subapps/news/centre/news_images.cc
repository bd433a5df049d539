/*
 * Builds paths into the application's bundle and loads pictures from there, reading the disk anew
 * on each call.
 */
#include "subapps/news/centre/news_images.h"

#include <cmath>

#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/url.h"
#include "platform/ui/window.h"

namespace news {

std::string newsResourceFolder() { return platform::Bundle::main()->path() + "/" + kNewsBundleName; }

platform::ui::Image newsImage(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos || name.find('/') != std::string_view::npos) return {};
  const std::string stem(name);
  const int scale = static_cast<int>(std::lround(platform::ui::Screen::scale()));
  // Tries the scaled file first, then the plain one, also when the first exists but fails to load.
  // Scale 2 looks for "@2x"; scales above 3 use "@3x".
  for (const std::string& suffix : {scale > 1 ? "@" + std::to_string(std::min(scale, 3)) + "x" : "", std::string()}) {
    const std::string path = newsResourceFolder() + "/" + stem + suffix + ".png";
    if (!platform::pathExists(path)) continue;
    auto image = platform::ui::Image::load(path);
    if (image.ok()) return *image;
  }
  return {};
}

std::string detailStyleSheetUrl() { return platform::fileUrlOfPath(platform::Bundle::main()->path() + "/Detail.css"); }

}  // namespace news
