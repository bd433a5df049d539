// File helpers of the calendar widget: paths, folders and sizes
// (JBBasicFileManager), property-list files (JBPlistFileManager) and
// pictures (JBImageFileManager). Folder paths end with "/". The calendar
// cache uses the documents path, the existence test and the dictionary
// read and atomic write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace platform::ui {
class Image;
}

namespace schedule {

class JBBasicFileManager {
 public:
  static std::string DocumentsPath();
  static std::string LibraryPath();
  static std::string CatchPath();
  // base + "/" (unless it ends with one) + name + "/" (unless name is empty).
  static std::string dirPathAtBasicPath(const std::string& base, const std::string& dirName);
  // The same with the file name appended without a trailing "/".
  static std::string filePathAtBasicPath(const std::string& base, const std::string& fileName);
  static std::string pathInDocumentsWithDirPath(const std::string& dir, const std::string& file);
  static std::string pathInLibraryWithDirPath(const std::string& dir, const std::string& file);
  static std::string pathInCatchWithDirPath(const std::string& dir, const std::string& file);
  // Non-empty, exists, and is a folder exactly when isDir.
  static bool isFilePathExist(const std::string& path, bool isDir);
  static bool isExistFileAtPath(const std::string& path);
  static bool isExistDirAtPath(const std::string& path);
  static bool isExistFile(const std::string& name, const std::string& dir);
  static bool isExistDir(const std::string& name, const std::string& dir);
  // A file's size; a folder's files directly inside (not subfolders).
  static std::uint64_t fileSizeWithInDirectFolderAtPath(const std::string& path);
  // A file's size; a folder's entries directly inside, a subfolder counting
  // with its own entry's size.
  static std::uint64_t totalFilesSizeAtPath(const std::string& path);
  static bool isArriveUpperLimitAtPathsWithUpperLimitByByte(const std::vector<std::string>& paths,
                                                            std::uint64_t limit);
  static bool isArriveUpperLimitAtPathsWithUpperLimitByKByte(const std::vector<std::string>& paths,
                                                             std::uint64_t limit);
  static bool isArriveUpperLimitAtPathsWithUpperLimitByMByte(const std::vector<std::string>& paths,
                                                             std::uint64_t limit);
  // The folder (with "/" appended), created with its parents when missing;
  // none when that fails.
  static std::optional<std::string> createDir(const std::string& path);
  static std::optional<std::string> createDirAtPath(const std::string& name, const std::string& base);
  static bool deletePath(const std::string& path);
  static void deletePaths(const std::vector<std::string>& paths);
};

class JBPlistFileManager : public JBBasicFileManager {
 public:
  // The array (dictionary) stored in the file; none when missing or of
  // another kind.
  static std::optional<platform::Array> readDataFromPlistFileAtPath(const std::string& path);
  static std::optional<platform::Array> readArrDataFromPlistFileAtPath(const std::string& path);
  static std::optional<platform::Dictionary> readDicDataFromPlistFileAtPath(const std::string& path);
  // Writes an XML property list atomically, making the folder first when the
  // file does not exist yet. False for no data or on failure.
  static bool writeDataToPlistFileAtPath(const std::optional<platform::Array>& data, const std::string& path);
  static bool writeArrDataToPlistFileAtPath(const std::optional<platform::Array>& data, const std::string& path);
  static bool writeDicDataToPlistFileAtPath(const std::optional<platform::Dictionary>& data,
                                            const std::string& path);
  static bool appendDataToPlistFileAtPath(const platform::Value& item, const std::string& path);
  static bool removeDataFromPlistFileAtPath(const platform::Value& item, const std::string& path);
  static bool removeDataAtIndexFromPlistFileAtPath(std::size_t index, const std::string& path);
};

class JBImageFileManager : public JBBasicFileManager {
 public:
  static std::optional<platform::ui::Image> ImageAtPath(const std::string& path);
  // JPEG at the strongest compression, written atomically.
  static bool saveImgToPath(const platform::ui::Image* image, const std::string& path);
};

}  // namespace schedule
