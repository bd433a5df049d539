/*
 * Joins picture names to the sub-app folder's path and loads the files, answering failure with an
 * empty picture.
 */
#include "subapps/business/shell/ui/sub_app_images.h"

#include "platform/bundle.h"

namespace business {

std::string subAppImageFolder() { return platform::Bundle::main()->path() + "/" + kSubAppBundleName; }

platform::ui::Image subAppImage(std::string_view name) {
  // Only a bare file name passes: a slash or ".." could lead out of the folder.
  if (name.empty() || name.find("..") != std::string_view::npos || name.find('/') != std::string_view::npos) return {};
  std::string file(name);
  if (file.find('.') == std::string::npos) file += ".png";
  auto image = platform::ui::Image::load(subAppImageFolder() + "/" + file);
  return image.ok() ? *image : platform::ui::Image();
}

}  // namespace business
