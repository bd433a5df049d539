#include "settings/chat_background_util.h"

#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/files.h"

namespace settings {

namespace {

bool keepsItsByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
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

std::string ChatBackgroundUtil::getCustomBackgroundNameOfConv(const std::string& convId) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  name.reserve(convId.size() + 4);
  for (const unsigned char c : convId) {
    if (keepsItsByte(c)) {
      name += static_cast<char>(c);
    } else {
      name += '%';
      name += kHex[c >> 4];
      name += kHex[c & 0xF];
    }
  }
  return name + ".jpg";
}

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
  if (!convId.empty()) {
    if (auto own = backgroundFromFile(getCustomBackgroundPathOfConv(convId))) return *own;
  }
  return getDefaultBackground();
}

}  // namespace settings
