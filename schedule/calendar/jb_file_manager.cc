/*
 * Builds paths under the app's folders, measures and creates folders, and reads and writes
 * property lists and pictures. Folder paths built here end with "/", and the size sums join entry
 * names straight onto them. Property list calls pass through one reader and one writer, which turn
 * a failure into an absent value or false. The list edits read the whole array, change it in
 * memory and write it back, with no lock here, so edits of one path have to come one at a time to
 * keep each other's changes.
 */
#include "schedule/calendar/jb_file_manager.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/plist.h"
#include "platform/ui/image.h"

namespace schedule {
namespace {

// Adds the slash only where it is missing, so applying it twice is harmless. An empty path turns
// into "/", which is why createDir turns one away before calling this.
std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::uint64_t sizeOf(const std::string& path) {
  auto attrs = platform::itemAttributes(path);
  // An entry whose attributes cannot be read counts as 0, so it does not stop a sum.
  return attrs.ok() ? attrs->size : 0;
}

bool isPlainFile(const std::string& path) { return platform::pathExists(path) && !platform::isFolder(path); }

// Folder entries joined without a separator, as the folder paths of this
// family end with "/".
template <class Filter>
std::uint64_t sumEntries(const std::string& folder, Filter keep) {
  // Lists the names directly in the folder and does not descend. A folder that cannot be listed
  // gives 0, the same as an empty one.
  auto names = platform::listFolder(folder);
  if (!names.ok()) return 0;
  std::uint64_t total = 0;
  for (const std::string& name : *names) {
    const std::string entry = folder + name;
    if (keep(entry)) total += sizeOf(entry);
  }
  return total;
}

std::optional<platform::Value> readRoot(const std::string& path) {
  // Also turns away an empty path and a folder. Missing and unreadable files both come back as
  // nothing, so a caller that must tell them apart tests for the file first.
  if (!JBBasicFileManager::isExistFileAtPath(path)) return std::nullopt;
  auto root = platform::readPlistFile(path);
  if (!root.ok()) return std::nullopt;
  return *root;
}

// The folder of a file not written yet is made first.
bool writeRoot(const platform::Value& root, const std::string& path) {
  if (path.empty()) return false;
  // A file that exists already has its folder, so the step is needed only for a new one.
  if (!platform::pathExists(path)) {
    // For "/docs/data/a" the folder is "/docs/data". A path without a slash, or with its only
    // slash in front, names no folder to make.
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !JBBasicFileManager::createDir(path.substr(0, slash)))
      return false;
  }
  return platform::writePlistFile(path, root, platform::PlistFormat::Xml).isOk();
}

}  // namespace

std::string JBBasicFileManager::DocumentsPath() { return platform::AppHome::documents(); }
std::string JBBasicFileManager::LibraryPath() { return platform::AppHome::library(); }
std::string JBBasicFileManager::CatchPath() { return platform::AppHome::caches(); }

std::string JBBasicFileManager::dirPathAtBasicPath(const std::string& base, const std::string& dirName) {
  // "/docs" and "data" give "/docs/data/"; without a folder name the result is the base itself,
  // ending in "/".
  std::string path = withSlash(base);
  if (!dirName.empty()) path = withSlash(path + dirName);
  return path;
}

std::string JBBasicFileManager::filePathAtBasicPath(const std::string& base, const std::string& fileName) {
  return withSlash(base) + fileName;
}

namespace {
// With no file name the result is the folder path with its closing slash. Nothing is created on
// disk; writing makes the folder later.
std::string inRoot(const std::string& root, const std::string& dir, const std::string& file) {
  std::string path = JBBasicFileManager::dirPathAtBasicPath(root, dir);
  if (!file.empty()) path += file;
  return path;
}
}  // namespace

std::string JBBasicFileManager::pathInDocumentsWithDirPath(const std::string& dir, const std::string& file) {
  return inRoot(DocumentsPath(), dir, file);
}
std::string JBBasicFileManager::pathInLibraryWithDirPath(const std::string& dir, const std::string& file) {
  return inRoot(LibraryPath(), dir, file);
}
std::string JBBasicFileManager::pathInCatchWithDirPath(const std::string& dir, const std::string& file) {
  return inRoot(CatchPath(), dir, file);
}

bool JBBasicFileManager::isFilePathExist(const std::string& path, bool isDir) {
  if (path.empty() || !platform::pathExists(path)) return false;
  // The kind has to match too: a folder does not pass as a file, nor a file as a folder.
  return platform::isFolder(path) == isDir;
}
bool JBBasicFileManager::isExistFileAtPath(const std::string& path) { return isFilePathExist(path, false); }
bool JBBasicFileManager::isExistDirAtPath(const std::string& path) { return isFilePathExist(path, true); }
bool JBBasicFileManager::isExistFile(const std::string& name, const std::string& dir) {
  // If dir already ends with "/", the doubled slash still names the same file.
  return isExistFileAtPath(dir + "/" + name);
}
bool JBBasicFileManager::isExistDir(const std::string& name, const std::string& dir) {
  return isExistDirAtPath(dir + "/" + name);
}

// A file gives its own size and a path that does not exist gives 0. For a folder only the plain
// files directly in it count.
std::uint64_t JBBasicFileManager::fileSizeWithInDirectFolderAtPath(const std::string& path) {
  if (isExistFileAtPath(path)) return sizeOf(path);
  if (!isExistDirAtPath(path)) return 0;
  return sumEntries(path, [](const std::string& entry) { return isPlainFile(entry); });
}

std::uint64_t JBBasicFileManager::totalFilesSizeAtPath(const std::string& path) {
  if (isExistFileAtPath(path)) return sizeOf(path);
  if (!isExistDirAtPath(path)) return 0;
  // Subfolders count here as well, each with the size in its own attributes, not with the files
  // inside it.
  return sumEntries(path, [](const std::string&) { return true; });
}

bool JBBasicFileManager::isArriveUpperLimitAtPathsWithUpperLimitByByte(const std::vector<std::string>& paths,
                                                                       std::uint64_t limit) {
  std::uint64_t total = 0;
  for (const std::string& p : paths) total += totalFilesSizeAtPath(p);
  // Reaching the limit exactly is enough: files of 600 and 424 bytes meet a limit of 1024. A limit
  // of 0 is met even without paths.
  return total >= limit;
}
bool JBBasicFileManager::isArriveUpperLimitAtPathsWithUpperLimitByKByte(const std::vector<std::string>& paths,
                                                                        std::uint64_t limit) {
  return isArriveUpperLimitAtPathsWithUpperLimitByByte(paths, limit * 1024);
}
bool JBBasicFileManager::isArriveUpperLimitAtPathsWithUpperLimitByMByte(const std::vector<std::string>& paths,
                                                                        std::uint64_t limit) {
  // A limit of 2 becomes 2 * 1024 * 1024 = 2097152 bytes.
  return isArriveUpperLimitAtPathsWithUpperLimitByByte(paths, limit * 1024 * 1024);
}

std::optional<std::string> JBBasicFileManager::createDir(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::string dir = withSlash(path);
  // A folder that is already there counts as success, so callers can ask for it before each write.
  // The returned path ends with "/", ready for a file name.
  if (isExistDirAtPath(dir)) return dir;
  if (!platform::createFolder(dir).isOk()) return std::nullopt;
  return dir;
}

std::optional<std::string> JBBasicFileManager::createDirAtPath(const std::string& name, const std::string& base) {
  return createDir(dirPathAtBasicPath(base, name));
}

bool JBBasicFileManager::deletePath(const std::string& path) {
  if (path.empty()) return false;
  return platform::removeItem(path).isOk();
}

void JBBasicFileManager::deletePaths(const std::vector<std::string>& paths) {
  // Results are dropped, so one path that cannot be removed does not keep the rest from being
  // tried.
  for (const std::string& p : paths) deletePath(p);
}

// ---- Property lists ------------------------------------------------------------

std::optional<platform::Array> JBPlistFileManager::readDataFromPlistFileAtPath(const std::string& path) {
  std::optional<platform::Value> root = readRoot(path);
  // A file whose root is something other than an array is reported like an unreadable one.
  if (!root || !root->isArray()) return std::nullopt;
  return root->array();
}

std::optional<platform::Array> JBPlistFileManager::readArrDataFromPlistFileAtPath(const std::string& path) {
  return readDataFromPlistFileAtPath(path);
}

std::optional<platform::Dictionary> JBPlistFileManager::readDicDataFromPlistFileAtPath(const std::string& path) {
  std::optional<platform::Value> root = readRoot(path);
  // The calendar cache reads through here, so a file with an array at its root reaches it as no
  // dictionary.
  if (!root || !root->isDictionary()) return std::nullopt;
  return root->dictionary();
}

bool JBPlistFileManager::writeDataToPlistFileAtPath(const std::optional<platform::Array>& data,
                                                    const std::string& path) {
  // Absent data returns false and leaves the file alone; an empty array is data and is written.
  return data && writeRoot(platform::Value(*data), path);
}

bool JBPlistFileManager::writeArrDataToPlistFileAtPath(const std::optional<platform::Array>& data,
                                                       const std::string& path) {
  return writeDataToPlistFileAtPath(data, path);
}

bool JBPlistFileManager::writeDicDataToPlistFileAtPath(const std::optional<platform::Dictionary>& data,
                                                       const std::string& path) {
  return data && writeRoot(platform::Value(*data), path);
}

bool JBPlistFileManager::appendDataToPlistFileAtPath(const platform::Value& item, const std::string& path) {
  if (item.isAbsent()) return false;
  // Without a readable array the list starts empty, so the first append creates the file.
  platform::Array stored = readDataFromPlistFileAtPath(path).value_or(platform::Array());
  stored.push_back(item);
  return writeDataToPlistFileAtPath(stored, path);
}

bool JBPlistFileManager::removeDataFromPlistFileAtPath(const platform::Value& item, const std::string& path) {
  if (item.isAbsent()) return false;
  std::optional<platform::Array> stored = readDataFromPlistFileAtPath(path);
  if (!stored) return false;
  // Removes each element equal to the item and keeps the order of the others: taking a from a, b,
  // a leaves b. If none is equal, the same list is written again and the result is that of the
  // write.
  stored->erase(std::remove(stored->begin(), stored->end(), item), stored->end());
  return writeDataToPlistFileAtPath(stored, path);
}

bool JBPlistFileManager::removeDataAtIndexFromPlistFileAtPath(std::size_t index, const std::string& path) {
  std::optional<platform::Array> stored = readDataFromPlistFileAtPath(path);
  // An index at or past the end returns false before anything is written, which covers an empty
  // list too.
  if (!stored || index >= stored->size()) return false;
  stored->erase(stored->begin() + static_cast<std::ptrdiff_t>(index));
  return writeDataToPlistFileAtPath(stored, path);
}

// ---- Pictures ------------------------------------------------------------------

std::optional<platform::ui::Image> JBImageFileManager::ImageAtPath(const std::string& path) {
  auto image = platform::ui::Image::load(path);
  // The reason for a failed load is dropped; the caller only learns that there is no picture.
  if (!image.ok()) return std::nullopt;
  return *image;
}

bool JBImageFileManager::saveImgToPath(const platform::ui::Image* image, const std::string& path) {
  if (!image || path.empty()) return false;
  // The same folder step as for property lists, needed only when the file is new.
  if (!platform::pathExists(path)) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !createDir(path.substr(0, slash))) return false;
  }
  auto bytes = image->encodeJpeg(0.0);
  // Encoding comes before the write, so a picture that cannot be encoded leaves an existing file
  // as it was.
  if (!bytes.ok()) return false;
  return platform::atomicWrite(path, *bytes).isOk();
}

}  // namespace schedule
