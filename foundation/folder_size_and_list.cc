#include "foundation/folder_size_and_list.h"

#include <algorithm>
#include <climits>

#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"

namespace foundation {
namespace {

bool hasExtension(const std::string& name, const std::string& ext) {
  return name.size() > ext.size() + 1 && name.compare(name.size() - ext.size(), ext.size(), ext) == 0 &&
         name[name.size() - ext.size() - 1] == '.';
}

}  // namespace

std::vector<std::string> folderSizeAndList::getFileList(const std::string&) const {
  auto names = platform::listFolder(StringUtil::newRcvFilePath());
  if (!names) return {};
  return std::move(names).value();
}

std::uint64_t folderSizeAndList::fileSizeAtPath(const std::string& path) const {
  auto attributes = platform::itemAttributes(path);
  if (!attributes) return 0;
  return attributes->size;
}

std::string folderSizeAndList::singleFileSize(const std::string& path) const {
  // Display sizes are 32-bit; a larger file shows as the largest.
  const std::uint64_t size = std::min<std::uint64_t>(fileSizeAtPath(path), INT32_MAX);
  return StringUtil::getDisplayFileSize(static_cast<std::int32_t>(size));
}

std::int64_t folderSizeAndList::getALLFileSizeLong(const std::string&) const {
  const std::string folder = StringUtil::newRcvFilePath();
  std::int64_t pictures = 0;
  std::int64_t files = 0;
  for (const std::string& name : getFileList()) {
    const bool png = hasExtension(name, "png");
    if ((png && name.compare(0, 5, "small") == 0) || hasExtension(name, "amr")) continue;
    const auto size = static_cast<std::int64_t>(fileSizeAtPath(folder + "/" + name));
    (png ? pictures : files) += size;
  }
  UserDefaults::setPicStorage(platform::Value(pictures));
  UserDefaults::setFileStorage(platform::Value(files));
  return pictures + files;
}

}  // namespace foundation
