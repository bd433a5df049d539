#include "foundation/folder_layout.h"

#include <algorithm>
#include <vector>

#include "foundation/build_switches.h"
#include "foundation/log_util.h"
#include "foundation/session_facts.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/home.h"

namespace foundation::StringUtil {
namespace {

constexpr std::size_t kKeptLogFiles = 7;

// `folder`/`name` for a plain file name; "" (and a log line) otherwise.
std::string child(const std::string& folder, std::string_view name, const char* method) {
  if (folder.empty()) return "";
  auto path = platform::safeChild(folder, name);
  if (!path) {
    LogUtil::debug(std::string("StringUtil::") + method + " refused name: " + path.status().message());
    return "";
  }
  return *path;
}

std::string userChild(std::string_view name, const char* method) { return child(getFileDir(), name, method); }

// Creates the folder; answers it, or `fallback` when it cannot be made.
std::string folderOr(const std::string& folder, const std::string& fallback) {
  if (!folder.empty() && createFolderForPath(folder)) return folder;
  return fallback;
}

std::string logoName(std::string_view fmt, std::string_view empId, const char* method) {
  return child(newLogoPath(), platform::format(fmt, {empId, "0"}), method);
}

bool hasExtension(std::string_view name, std::string_view ext) {
  return name.size() > ext.size() + 1 && name.substr(name.size() - ext.size()) == ext &&
         name[name.size() - ext.size() - 1] == '.';
}

}  // namespace

void keepNewestFiles(const std::string& folder, std::vector<std::string> names, std::size_t keep) {
  if (names.size() <= keep) return;
  std::sort(names.begin(), names.end());
  LogUtil::debug(platform::format("日志文件个数%d", {names.size()}));
  for (std::size_t i = 0; i + keep < names.size(); ++i) {
    LogUtil::debug("remove " + names[i]);
    platform::removeItem(folder + "/" + names[i]);
  }
}

std::string getHomeDir() { return platform::AppHome::documents(); }
std::string getTempDir() { return platform::AppHome::tmp(); }

std::string getFileDir() {
  const std::optional<std::string> userId = sessionFacts()->userId();
  if (!userId) return getHomeDir();
  return child(getHomeDir(), *userId, "getFileDir");
}

bool createFolderForPath(const std::string& path) {
  if (path.empty()) return false;
  if (platform::pathExists(path)) return true;
  return platform::createFolder(path).isOk();
}

void deleteFile(const std::string& path) {
  if (!path.empty() && platform::pathExists(path)) platform::removeItem(path);
}

std::string newLogoPath() { return folderOr(userChild("logo", "newLogoPath"), getFileDir()); }
std::string newRcvFilePath() { return folderOr(userChild("receiveFile", "newRcvFilePath"), getFileDir()); }
std::string newRcvFileTemPath() {
  return folderOr(userChild("receiveTempFile", "newRcvFileTemPath"), getFileDir());
}
std::string getGuideImagePath() { return folderOr(getHomeDir() + "/receiveFile", getHomeDir()); }
std::string getRobotFilePath() { return folderOr(getHomeDir() + "/robotFile", ""); }

std::string newChatBackgroudPath() {
  const std::string path = userChild("chatBackgroud", "newChatBackgroudPath");
  createFolderForPath(path);
  return path;
}

std::string newSorbiPath() {
  const std::string path = userChild("sorbiFile", "newSorbiPath");
  createFolderForPath(path);
  return path;
}

std::string newAppIconPathWithAppid(std::string_view appId) {
  const std::string path = child(userChild("appIcons", "newAppIconPathWithAppid"), appId, "newAppIconPathWithAppid");
  createFolderForPath(path);
  return path;
}

std::string getUpdateInfoFilePath() {
  const std::string folder = getHomeDir() + "/updateInfo";
  if (!createFolderForPath(folder)) return getHomeDir();
  const std::optional<std::string> version = sessionFacts()->updateVersion();
  return child(folder, platform::format("ios_%@.txt", {version ? platform::Value(*version) : platform::Value()}),
               "getUpdateInfoFilePath");
}

bool isFilePathExist() {
  const std::string path = userChild("receiveFile", "isFilePathExist");
  return !path.empty() && platform::isFolder(path);
}

std::string existingRcvFilePath() {
  const std::string path = userChild("receiveFile", "existingRcvFilePath");
  return !path.empty() && platform::isFolder(path) ? path : std::string();
}

std::string getLogFilePath() { return getHomeDir() + "/uVarlo.log"; }
std::string getDataDbFilePath() { return userChild("uvarlo.sqlite", "getDataDbFilePath"); }
std::string getDownloaduvarloUserDbPath() { return userChild("uvarlo_user.sqlite", "getDownloaduvarloUserDbPath"); }

std::string getMapPath(std::string_view latitude, std::string_view longitude) {
  return child(newRcvFilePath(), platform::format("%@-%@.png", {latitude, longitude}), "getMapPath");
}

std::string getLogoFilePathBy(std::string_view empId, std::string_view) {
  return logoName("%@_%@.png", empId, "getLogoFilePathBy");
}
std::string getOfflineLogoFilePathBy(std::string_view empId, std::string_view logo) {
  return getLogoFilePathBy(empId, logo);
}
std::string getBigLogoFilePathBy(std::string_view empId, std::string_view) {
  return logoName("%@_big_%@.png", empId, "getBigLogoFilePathBy");
}
std::string getMicroLogoFilePathBy(std::string_view empId, std::string_view) {
  return logoName("%@_micro_%@.png", empId, "getMicroLogoFilePathBy");
}
std::string getProcessLogoFilePathBy(std::string_view empId, std::string_view) {
  return logoName("%@_process_%@.png", empId, "getProcessLogoFilePathBy");
}

std::string getEmpLogoPath(std::string_view name) {
  return child(newLogoPath(), platform::format("%@.png", {name}), "getEmpLogoPath");
}

std::string getDetailMergedGroupLogoName(const std::optional<std::string>& convId) {
  if (!convId) return "";
  return platform::format("%@.png", {*convId});
}

std::string getMergedGroupLogoPathWithName(std::string_view name) {
  return child(newLogoPath(), name, "getMergedGroupLogoPathWithName");
}

void deleteMergedGroupLogoByName(std::string_view name) { deleteFile(getMergedGroupLogoPathWithName(name)); }

void deleteUserLogoIfExist(std::string_view empId) {
  const std::string folder = newLogoPath();
  auto names = platform::listFolder(folder);
  if (!names || empId.empty()) return;
  const std::string prefix = std::string(empId) + "_";
  for (const std::string& name : *names) {
    if (name.compare(0, prefix.size(), prefix) == 0 && hasExtension(name, "png")) {
      platform::removeItem(folder + "/" + name);
    }
  }
}

std::string getCrashFileDirectory() { return getHomeDir() + "/CrashFileDirectory"; }

void clearLogFile() {
  const std::string crashFolder = getCrashFileDirectory();
  if (auto crashFiles = platform::listFolder(crashFolder)) keepNewestFiles(crashFolder, *crashFiles, kKeptLogFiles);

  const std::string home = getHomeDir();
  auto names = platform::listFolder(home);
  if (!names) return;
  std::vector<std::string> agentLogs;
  for (const std::string& name : *names) {
    if (name.compare(0, 6, "client") == 0 && hasExtension(name, "log")) agentLogs.push_back(name);
  }
  keepNewestFiles(home, std::move(agentLogs), kKeptLogFiles);
}

std::string getZipDbName() {
  if (!uVarloConfig::getConfig().needEncryptDB()) return "uVarlo_not_encrypt.zip";
  if (UIAdapterUtil::isQemraApp() || UIAdapterUtil::isVESKApp()) return "contactdb_ios.zip";
  return "uVarlo_encrypt_tulve2.zip";
}

std::string getZipDbFilePath() { return userChild(getZipDbName(), "getZipDbFilePath"); }

void transferFileToNewDir() {
  if (!sessionFacts()->userId()) return;  // only a user's own folder is reorganised
  const std::string user = getFileDir();
  if (user.empty() || platform::isFolder(user + "/receiveFile")) return;
  auto items = platform::walkFolder(user);
  if (!items) return;
  const std::string logo = newLogoPath();
  const std::string received = newRcvFilePath();
  std::string lastFolder;
  for (const std::string& item : *items) {
    const std::string path = user + "/" + item;
    if (platform::isFolder(path)) {
      lastFolder = item;
      continue;
    }
    if (!lastFolder.empty() && item.compare(0, lastFolder.size() + 1, lastFolder + "/") == 0) continue;
    const std::size_t slash = item.rfind('/');
    const std::string name = slash == std::string::npos ? item : item.substr(slash + 1);
    std::string target;
    if (name.find('_') != std::string::npos && hasExtension(name, "png")) {
      target = logo + "/" + item;
    } else if (name.compare(0, 13, "uvarlo.sqlite") != 0) {
      target = received + "/" + item;
    } else {
      continue;
    }
    if (slash != std::string::npos) createFolderForPath(target.substr(0, target.rfind('/')));
    platform::moveItem(path, target);
  }
}

}  // namespace foundation::StringUtil
