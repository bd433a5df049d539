// MHFileTool: path operations on the application home (the app's root
// folder, holding "Documents/", "Library/Caches" and the application-support
// folder) and the main bundle. Errors are ignored; nothing is thrown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace foundation::MHFileTool {

// The main-bundle resource of that name (no type); "" when missing.
std::string getResourcesFile(std::string_view name);
std::string getLocalFilePath(std::string_view name);  // <home>/Documents/<name>
// Creates the documents path (with parents) unless it is a folder; answers it.
std::string createDir(std::string_view name);
void createDirWithDirPath(const std::string& path);
bool isExistsFileInDoc(std::string_view name);
bool isExistsFileInRescource(std::string_view name);
// The last component after "/" (the path itself without one).
std::string getFileNameByPath(std::string_view path);
void removeDirByPath(const std::string& path);
void removeDirByName(std::string_view name);
std::vector<std::string> getAllFileByName(const std::string& path);
void createApplicationSupportDirectory();
std::string getApplicationSupportFile(std::string_view name);
std::string getCacheFile(std::string_view name);  // <home>/Library/Caches/<name>
// Total bytes of every non-folder item below the path.
double sizeOfDirectory(const std::string& path);

}  // namespace foundation::MHFileTool
