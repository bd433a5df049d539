/*
 * Builds paths under the app's home folder or inside the bundle and runs small file operations on
 * them through the platform layer. Functions that take a name for a home path join it on by plain
 * string concatenation, while those that take a path use it as given. Failures surface at most as
 * an empty string, an empty list or zero.
 */
#include "foundation/mh_file_tool.h"

#include "platform/files.h"
#include "platform/home.h"

namespace foundation::MHFileTool {

std::string getResourcesFile(std::string_view name) {
  auto path = platform::safeChild(platform::AppHome::bundleRoot(), name);
  // A name that safeChild refuses and a resource that does not exist both end as "", which
  // isExistsFileInRescource relies on.
  if (!path || !platform::pathExists(*path)) return "";
  return *path;
}

std::string getLocalFilePath(std::string_view name) {
  return platform::AppHome::root() + "/Documents/" + std::string(name);
}

std::string createDir(std::string_view name) {
  const std::string path = getLocalFilePath(name);
  createDirWithDirPath(path);
  return path;
}

void createDirWithDirPath(const std::string& path) {
  if (!platform::isFolder(path)) platform::createFolder(path);
}

bool isExistsFileInDoc(std::string_view name) { return platform::pathExists(getLocalFilePath(name)); }

bool isExistsFileInRescource(std::string_view name) { return !getResourcesFile(name).empty(); }

std::string getFileNameByPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // "a/b.txt" gives "b.txt"; a path ending in a slash, such as "a/b/", gives "".
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void removeDirByPath(const std::string& path) { platform::removeItem(path); }

void removeDirByName(std::string_view name) { platform::removeItem(getLocalFilePath(name)); }

std::vector<std::string> getAllFileByName(const std::string& path) {
  auto names = platform::listFolder(path);
  if (!names) return {};
  return std::move(names).value();
}

void createApplicationSupportDirectory() { createDirWithDirPath(platform::AppHome::applicationSupport()); }

std::string getApplicationSupportFile(std::string_view name) {
  return platform::AppHome::applicationSupport() + "/" + std::string(name);
}

std::string getCacheFile(std::string_view name) {
  return platform::AppHome::root() + "/Library/Caches/" + std::string(name);
}

double sizeOfDirectory(const std::string& path) {
  auto items = platform::walkFolder(path);
  if (!items) return 0;
  double total = 0;
  for (const std::string& item : *items) {
    // Walked items are relative to the folder, so the path is put back in front; an item whose
    // attributes cannot be read adds nothing.
    auto attributes = platform::itemAttributes(path + "/" + item);
    if (attributes && attributes->type != platform::FileAttributes::Type::Folder) {
      total += static_cast<double>(attributes->size);
    }
  }
  return total;
}

}  // namespace foundation::MHFileTool
