// StringUtil: images by resource name from the build bundle, with the
// screen-density rules of the device, and the icon of a file type. These
// answer resource paths; foundation/ui/resource_images_ui.h loads them as pictures (and
// adds the main bundle's named-image fall-back) for code that links the UI
// layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation::StringUtil {

// The resource names tried in the build bundle for `name`, in order, as
// (base, type) pairs with "@2x"/"@3x" variants chosen by the device profile
// (idiom, scale, longer screen side). A name without "." has the type "png";
// empty for an empty name, base or type (such names skip the build bundle).
std::vector<std::pair<std::string, std::string>> imageCandidates(std::string_view name);

// The path of the first candidate found in the build bundle; none (and a
// log line naming the name) when there is none.
std::optional<std::string> getImagePathByResName(std::string_view name);

// Whether a file extension is a video's (lower-cased first).
bool isVideoFile(std::string_view extension);
// The icon resource name for a file name or path, chosen by its lower-cased
// extension ("chat_files_pdf", ..., "chat_files_unknow").
std::string getFileDefaultImageName(std::string_view fileName);
// That icon's "png" in the build bundle; none when missing.
std::optional<std::string> getFileDefaultImagePath(std::string_view fileName);

}  // namespace foundation::StringUtil
