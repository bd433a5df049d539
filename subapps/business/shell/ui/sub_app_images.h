// The sub-app's own pictures: files of "VeskSubApplication.bundle" inside
// the application's resources, read by path (not through the build
// bundle's named pictures). Main thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/image.h"

namespace business {

inline constexpr char kSubAppBundleName[] = "VeskSubApplication.bundle";

// The sub-app folder's path.
std::string subAppImageFolder();
// The named picture ("navigationBack" reads "navigationBack.png"; the
// screen scale's variant when there is one); an empty picture when the file
// is missing.
platform::ui::Image subAppImage(std::string_view name);

}  // namespace business
