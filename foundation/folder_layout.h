// StringUtil: the folder layout. Every file the client keeps lives under the
// documents folder (the "home folder"); per-user data lives in the folder
// named by the logged-in user's id inside it. No path is stored: each getter
// recomputes it from the home folder and the current user id, so a change of
// user moves every per-user path at once.
//
// Names that come from outside (user, employee, app and conversation ids,
// logo names, coordinates, versions) must be plain file names: one holding
// "/", NUL, or being "." or "..", is refused with a log line and the getter
// answers "" (a folder getter with a fall-back answers the fall-back). With
// no user logged in the per-user folder is the home folder itself.
//
// Nothing here reports an error to the caller: failed creations give the
// fall-backs listed, deletions and moves ignore errors. Thread-safe.
#pragma once

#include <optional>
#include <string>
#include <vector>
#include <string_view>

namespace foundation::StringUtil {

std::string getHomeDir();  // the documents folder
std::string getTempDir();  // the app's temporary folder
// The per-user folder; never created here. "" when the user id is not a
// plain file name.
std::string getFileDir();

// True when something exists at the path, or the folder was made with every
// missing parent.
bool createFolderForPath(const std::string& path);
// Removes the file or folder when one exists; errors are ignored.
void deleteFile(const std::string& path);

// Folder getters that create their folder; on failure they answer the
// per-user folder (getGuideImagePath: the home folder; getRobotFilePath: "").
std::string newLogoPath();        // <user>/logo
std::string newRcvFilePath();     // <user>/receiveFile
std::string newRcvFileTemPath();  // <user>/receiveTempFile
std::string getGuideImagePath();  // <home>/receiveFile
std::string getRobotFilePath();   // <home>/robotFile
// Folder getters that create their folder and answer it whatever happens.
std::string newChatBackgroudPath();  // <user>/chatBackgroud
std::string newSorbiPath();          // <user>/sorbiFile
std::string newAppIconPathWithAppid(std::string_view appId);  // <user>/appIcons/<appId>
// <home>/updateInfo/ios_<update version>.txt; the home folder when
// "updateInfo" cannot be made.
std::string getUpdateInfoFilePath();
// True when the user's "receiveFile" is a folder.
bool isFilePathExist();
// The user's "receiveFile" when it is a folder, else "" (never the
// fallback newRcvFilePath answers): for what may delete there.
std::string existingRcvFilePath();

std::string getLogFilePath();               // <home>/uVarlo.log
std::string getDataDbFilePath();            // <user>/uvarlo.sqlite
std::string getDownloaduvarloUserDbPath();  // <user>/uvarlo_user.sqlite
// <user>/receiveFile/<latitude>-<longitude>.png
std::string getMapPath(std::string_view latitude, std::string_view longitude);

// Person logos in the logo folder (created). The logo argument is never part
// of the name: the second part is always "0".
std::string getLogoFilePathBy(std::string_view empId, std::string_view logo);         // <id>_0.png
std::string getOfflineLogoFilePathBy(std::string_view empId, std::string_view logo);  // same
std::string getBigLogoFilePathBy(std::string_view empId, std::string_view logo);      // <id>_big_0.png
std::string getMicroLogoFilePathBy(std::string_view empId, std::string_view logo);    // <id>_micro_0.png
std::string getProcessLogoFilePathBy(std::string_view empId, std::string_view logo);  // <id>_process_0.png
std::string getEmpLogoPath(std::string_view name);                                    // <name>.png
// "<conv_id>.png", or "" for a conversation without id.
std::string getDetailMergedGroupLogoName(const std::optional<std::string>& convId);
std::string getMergedGroupLogoPathWithName(std::string_view name);
void deleteMergedGroupLogoByName(std::string_view name);
// Removes the "png" files of the logo folder whose names begin with
// "<empId>_".
void deleteUserLogoIfExist(std::string_view empId);

// Keeps the newest 7 crash files and the newest 7 agent logs
// ("client*.log" in the home folder); names sort oldest first.
void clearLogFile();
// Deletes all but the `keep` last of `names` (files of `folder`) in name
// order: dated log and crash file names sort by day.
void keepNewestFiles(const std::string& folder, std::vector<std::string> names, std::size_t keep);

// Name of the downloadable organisation database archive.
std::string getZipDbName();
// The archive in the per-user folder.
std::string getZipDbFilePath();

// Moves files of an older flat layout into "logo" and "receiveFile"; does
// nothing once the user's "receiveFile" is a folder.
void transferFileToNewDir();

// "CrashFileDirectory" in the home folder.
std::string getCrashFileDirectory();

}  // namespace foundation::StringUtil
