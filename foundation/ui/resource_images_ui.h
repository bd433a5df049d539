// StringUtil: pictures by resource name, for code that links the UI layer
// (platform_ui). The lookup itself is resource_images.h; this adds decoding
// and the main bundle's named-image fall-back. Inline so that the foundation
// library itself does not depend on the UI layer.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "foundation/log_util.h"
#include "foundation/mh_file_tool.h"
#include "foundation/resource_images.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/ui/image.h"

namespace foundation::StringUtil {

// The build bundle's variant for the device; else the main bundle's named
// image of the whole name; else the null picture (the miss is logged).
inline platform::ui::Image getImageByResName(std::string_view name) {
  if (auto path = getImagePathByResName(name)) {
    if (auto image = platform::ui::Image::load(*path)) return *image;
  }
  if (!name.empty()) {
    const int scale = static_cast<int>(std::lround(platform::deviceProfile().scale));
    if (auto image = platform::ui::imageNamed(platform::AppHome::bundleRoot(), name, scale)) return *image;
  }
  LogUtil::debug("StringUtil::getImageByResName mainbundle resName is " + std::string(name));
  return platform::ui::Image();
}

// The file-type icon; the null picture when the bundle lacks it.
inline platform::ui::Image getFileDefaultImage(std::string_view fileName) {
  if (auto path = getFileDefaultImagePath(fileName)) {
    if (auto image = platform::ui::Image::load(*path)) return *image;
  }
  return platform::ui::Image();
}

}  // namespace foundation::StringUtil

namespace foundation::MHFileTool {

// The picture read from the main-bundle resource of that name.
inline platform::ui::Image imageWithResourcesName(std::string_view name) {
  const std::string path = getResourcesFile(name);
  if (path.empty()) return platform::ui::Image();
  auto image = platform::ui::Image::load(path);
  return image ? *image : platform::ui::Image();
}

}  // namespace foundation::MHFileTool
