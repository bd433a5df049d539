#include "settings/chat_background_util.h"

#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/files.h"

namespace settings {

namespace {

// A conversation id names a file: one that could leave the folder gets no
// picture of its own.
bool backgroundNameIsSafe(const std::string& convId) {
  return !convId.empty() && convId.find('/') == std::string::npos && convId != "." && convId != "..";
}

std::optional<platform::ui::Image> backgroundFromFile(const std::string& path) {
  if (!platform::pathExists(path)) return std::nullopt;
  auto image = platform::ui::Image::load(path);
  if (!image) {
    foundation::LogUtil::debug("ChatBackgroundUtil: unreadable picture " + path);
    return std::nullopt;
  }
  return *image;
}

}  // namespace

std::string ChatBackgroundUtil::getCommonBackgroundName() { return "ChatBackground.jpg"; }

std::string ChatBackgroundUtil::getCustomBackgroundNameOfConv(const std::string& convId) { return convId + ".jpg"; }

std::string ChatBackgroundUtil::getCommonBackgroundPath() {
  return foundation::StringUtil::newChatBackgroudPath() + "/" + getCommonBackgroundName();
}

std::string ChatBackgroundUtil::getCustomBackgroundPathOfConv(const std::string& convId) {
  return foundation::StringUtil::newChatBackgroudPath() + "/" + getCustomBackgroundNameOfConv(convId);
}

platform::ui::Image ChatBackgroundUtil::getDefaultBackground() {
  if (auto common = backgroundFromFile(getCommonBackgroundPath())) return *common;
  return foundation::StringUtil::getImageByResName("ChatBackground_0.png");
}

platform::ui::Image ChatBackgroundUtil::getBackgroundOfConv(const std::string& convId) {
  if (backgroundNameIsSafe(convId)) {
    if (auto own = backgroundFromFile(getCustomBackgroundPathOfConv(convId))) return *own;
  }
  return getDefaultBackground();
}

}  // namespace settings
