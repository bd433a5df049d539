/*
 * Replaces the local database file with one downloaded as an archive, unless the current one holds
 * conversations. The old file is copied aside first and put back when the download, the unpacking
 * or the check fails. The database handle is closed before any file is touched and is not reopened
 * on failure, so the caller must open the database again.
 */
#include "connection/org_db_download.h"

#include <cmath>

#include "connection/conn.h"
#include "connection/login_conn.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/org_db_archive.h"
#include "foundation/server_config.h"
#include "platform/files.h"
#include "platform/http.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace connection {

using foundation::LogUtil::debug;

namespace {

constexpr int kDownloadRetries = 3;
constexpr const char* kKeptAsideSuffix = ".kept";

}  // namespace

void OrgDbDownload::setProgress(double p) {
  // Rounding NaN to an integer has no defined value. Otherwise 0.426 shows as 43%.
  if (std::isnan(p)) return;
  debug("下载数据库文件进度" + std::to_string(static_cast<int>(std::lround(p * 100))));
  conn_.setDownloadOrgTips(foundation::StringUtil::getLocalizableString("conn_download_org") +
                           std::to_string(static_cast<int>(std::lround(p * 100))) + "%");
}

DownloadOutcome OrgDbDownload::run() {
  auto& dao = store::uVarloDAO::getDatabase();
  // Stored conversations would be lost with the file they live in.
  if (dao.getDbHandle() || dao.initDatabase(conn_.userId.get())) {
    if (dao.getAllConvCount() > 0) {
      debug("-[LoginConn downloadOrgDb] the database holds conversations, syncing by packets instead");
      return {kDownloadNotNeeded, std::nullopt, std::nullopt};
    }
  }
  if (auto db = dao.getDbHandle()) db->close();
  dao.setDBHandleToNil();
  dao.setLastUserId(std::nullopt);

  const std::string dbPath = foundation::StringUtil::getDataDbFilePath();
  const std::string kept = dbPath + kKeptAsideSuffix;
  // Decides what restore does: with an earlier file the copy moves back over the new one, without
  // one whatever was unpacked is removed.
  const bool hadFile = platform::pathExists(dbPath);
  if (hadFile && !platform::copyItem(dbPath, kept, platform::ExistingTarget::Replace).isOk()) {
    debug("-[LoginConn downloadOrgDb] cannot keep the current database aside, not downloading");
    return {kDownloadFailed, std::nullopt, std::nullopt};
  }
  auto restore = [&] {
    if (hadFile) {
      platform::moveItem(kept, dbPath, platform::ExistingTarget::Replace);
    } else {
      platform::removeItem(dbPath);
    }
  };

  conn_.setConnStatus(2);
  conn_.setDownloadOrgTips(foundation::StringUtil::getLocalizableString("conn_download_org"));
  platform::HttpRequest request;
  request.url = foundation::ServerConfig::shareServerConfig().getOrgDbDownloadUrl();
  // Asks the server for no content coding, so the saved bytes are the archive itself.
  request.headers.set("Accept-Encoding", "identity");
  request.retriesOnTimeout = kDownloadRetries;
  request.userInfo = platform::Dictionary{{"download_type", "download_uvarlo"}};
  request.download = platform::HttpDownload{foundation::StringUtil::getZipDbFilePath(), {}, false};
  request.maxBodyBytes = foundation::StringUtil::kMaxOrgArchiveBytes;
  const platform::HttpResponse response = platform::HttpClient::shared().send(request);

  // All three are needed: an error page can arrive intact with another status, and a good answer
  // is no use without the file on disk.
  const bool received = response.ok() && response.status == 200 &&
                        platform::pathExists(foundation::StringUtil::getZipDbFilePath());
  if (!received) {
    debug(std::string("下载数据库文件失败 ") + platform::httpErrorName(response.error) + " status " +
          std::to_string(response.status));
    platform::removeItem(foundation::StringUtil::getZipDbFilePath());
    restore();
    return {kDownloadFailed, std::nullopt, std::nullopt};
  }
  setProgress(1.0);
  if (!foundation::StringUtil::unzipDb()) {
    debug("-[LoginConn downloadOrgDb] the archive cannot be unpacked, keeping the database");
    platform::removeItem(foundation::StringUtil::getZipDbFilePath());
    restore();
    return {kDownloadFailed, std::nullopt, std::nullopt};
  }
  // Must come before the kept copy is deleted, since a refused database is replaced by that copy.
  if (const platform::Status check = store::uVarlo::checkReceivedDatabase(dbPath); !check.isOk()) {
    debug("-[LoginConn downloadOrgDb] the downloaded database is refused: " + check.toString());
    restore();
    return {kDownloadFailed, std::nullopt, std::nullopt};
  }
  platform::removeItem(kept);
  DownloadOutcome outcome{kDownloadDone, std::nullopt, std::nullopt};
  // Without stamps the outcome is still done, with both fields empty.
  if (auto stamps = store::uVarloUser::getDatabase()->saveUpdateTimeFromDownloadUserDb()) {
    outcome.deptStamp = static_cast<std::uint32_t>(platform::longLongValueOf(stamps->deptUpdateTime));
    outcome.empDeptStamp = static_cast<std::uint32_t>(platform::longLongValueOf(stamps->empDeptUpdateTime));
  }
  return outcome;
}

}  // namespace connection
