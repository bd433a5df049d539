// The news centre's pictures and style sheet: files of "DERivi.bundle"
// among the application's resources, read by path. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/image.h"

namespace news {

inline constexpr char kNewsBundleName[] = "DERivi.bundle";

std::string newsResourceFolder();
// The named picture ("pic_banner" reads "pic_banner.png", the screen
// scale's variant when there is one); an empty picture when it is missing.
platform::ui::Image newsImage(std::string_view name);
// "file://…/Detail.css" of the application's resources.
std::string detailStyleSheetUrl();

}  // namespace news
