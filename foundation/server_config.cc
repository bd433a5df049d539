/*
 * Builds service URLs by filling templates with values fetched at the call: host, port and path
 * from the configuration, ids from the session facts, the user defaults or the caller. File and
 * logo URLs take their host from getFileServer(), which can switch servers, while the USCService
 * URLs use the other server. The head-picture URLs also carry a CRC-8 over their ids. The object
 * itself stores only the two addresses set at run time, and its mutex guards just those.
 */
#include "foundation/server_config.h"

#include "foundation/build_switches.h"
#include "foundation/crc_util.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/session_facts.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/format.h"

namespace foundation {
namespace {

using platform::Value;

// Keeps an absent string apart from an empty one: nullopt becomes an empty Value, which the
// formats print as "(null)", while "" adds nothing to the URL.
Value valueOf(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }

uVarloConfig& config() { return uVarloConfig::getConfig(); }

}  // namespace

// The object is never deleted, so callers that run during static destruction can still use it.
ServerConfig& ServerConfig::shareServerConfig() {
  static ServerConfig* instance = new ServerConfig();
  return *instance;
}

std::optional<std::string> ServerConfig::primaryServer() const { return config().primaryServerUrl(); }
std::int32_t ServerConfig::primaryPort() const { return config().primaryServerPort().intValue(); }
std::optional<std::string> ServerConfig::secondServer() const { return config().secondServerUrl(); }
std::int32_t ServerConfig::secondPort() const { return config().secondServerPort().intValue(); }
std::optional<std::string> ServerConfig::otherServer() const { return config().otherServerUrl(); }
std::int32_t ServerConfig::otherPort() const { return config().otherServerPort().intValue(); }
std::optional<std::string> ServerConfig::fileServer() const { return config().fileServerUrl(); }
std::int32_t ServerConfig::fileServerPort() const { return config().fileServerPort().intValue(); }
// Mind the names: this is the configuration's fileServerPath, while the configuration's own
// fileServerUrl is the host that fileServer() returns.
std::optional<std::string> ServerConfig::fileServerUrl() const { return config().fileServerPath(); }

// Only the host switches. The builders still pair it with the configured file-server port and
// path, so the current server has to answer on those too.
std::optional<std::string> ServerConfig::getFileServer() const {
  if (config().needSwitchFileServer()) return UserDefaults::getCurrentServer();
  return fileServer();
}

std::string ServerConfig::getProtocol() const { return UIAdapterUtil::isQemraApp() ? "https:" : "http:"; }

std::string ServerConfig::getShareName() const {
  const std::string tremsil = StringUtil::infoString("TremsilKorTemBundleIdentifier");
  // The emptiness test keeps an empty setting from matching an empty bundle id. The two group
  // names differ in letter case as well as in ending, so keep their spelling exactly.
  if (!tremsil.empty() && StringUtil::getAppBundleId() == tremsil) return "group.tremSil";
  return "group.tremsil.KorTem";
}

std::optional<std::string> ServerConfig::SSOServerUrl() const {
  // The copy is made under the lock, so a setter on another thread cannot change the string while
  // it is being read.
  std::lock_guard<std::mutex> lock(mu_);
  return ssoServerUrl_;
}
// Passing nullopt clears the address.
void ServerConfig::setSSOServerUrl(std::optional<std::string> url) {
  std::lock_guard<std::mutex> lock(mu_);
  ssoServerUrl_ = std::move(url);
}
std::optional<std::string> ServerConfig::OAServerUrl() const {
  std::lock_guard<std::mutex> lock(mu_);
  return oaServerUrl_;
}
void ServerConfig::setOAServerUrl(std::optional<std::string> url) {
  std::lock_guard<std::mutex> lock(mu_);
  oaServerUrl_ = std::move(url);
}

// The values must follow the placeholders in order and kind: %@ takes text, %d a whole number. The
// two ids come from the caller, but compid is read from the user defaults and logintype is fixed
// at 2.
std::string ServerConfig::getApplistRequestUrl(std::string_view userId, std::string_view userCode) const {
  return platform::format("%@//%@:%d/FilesService/appuser?userid=%@&usercode=%@&compid=%d&logintype=%d",
                          {getProtocol(), valueOf(getFileServer()), fileServerPort(), userId, userCode,
                           UserDefaults::getCompId(), 2});
}

std::string ServerConfig::getPicUploadUrl() const {
  return platform::format("http://%@:%d/image/upload", {valueOf(getFileServer()), fileServerPort()});
}

std::string ServerConfig::getPicDownloadUrl() const {
  return platform::format("http://%@:%d/image/download?type=0&key=", {valueOf(getFileServer()), fileServerPort()});
}

std::string ServerConfig::getSmallPicDownloadUrl() const {
  return platform::format("http://%@:%d/image/download?type=1&key=", {valueOf(getFileServer()), fileServerPort()});
}

// The type numbers depend on the service: image/download uses 0 for the picture and 1 for the
// small one, whereas FilesService/download uses 1 and 2. They cannot be carried over from one to
// the other.
std::string ServerConfig::getNewPicDownloadUrl() const {
  return platform::format("%@//%@:%d/FilesService/download/?type=1&token=",
                          {getProtocol(), valueOf(getFileServer()), fileServerPort()});
}

std::string ServerConfig::getNewSmallPicDownloadUrl() const {
  return platform::format("%@//%@:%d/FilesService/download/?type=2&token=",
                          {getProtocol(), valueOf(getFileServer()), fileServerPort()});
}

// No slash stands between the port, the path and the service name, so the configured path must
// bring both. With port 80 and path "/x/" the URL ends in ":80/x/fileupload"; with "/x" it would
// end in ":80/xfileupload".
std::string ServerConfig::getAudioFileUploadUrl() const {
  return platform::format("http://%@:%d%@fileupload",
                          {valueOf(getFileServer()), fileServerPort(), valueOf(fileServerUrl())});
}

std::string ServerConfig::getAudioFileDownloadUrl() const {
  return platform::format("http://%@:%d%@filedown?key=",
                          {valueOf(getFileServer()), fileServerPort(), valueOf(fileServerUrl())});
}

// Stops at the service root, the common beginning of the upload and download URLs below.
std::string ServerConfig::getFileUploadTokenUrl() const {
  return platform::format("%@//%@:%d%@FilesService/",
                          {getProtocol(), valueOf(getFileServer()), fileServerPort(), valueOf(fileServerUrl())});
}

std::string ServerConfig::getFileUploadUrl() const {
  return platform::format("%@//%@:%d%@FilesService/upload/",
                          {getProtocol(), valueOf(getFileServer()), fileServerPort(), valueOf(fileServerUrl())});
}

std::string ServerConfig::getFileDownloadUrl() const {
  return platform::format("%@//%@:%d%@FilesService/download/",
                          {getProtocol(), valueOf(getFileServer()), fileServerPort(), valueOf(fileServerUrl())});
}

// For logos, type 1 is the normal picture and type 0 the big one, here and in the headdown URLs.
std::string ServerConfig::getLogoFileDownloadUrl() const {
  return platform::format("http://%@:%d%@album?type=1&key=",
                          {valueOf(getLogoServer()), getLogoServerPort(), valueOf(getLogoServerUrl())});
}

std::string ServerConfig::getBigLogoFileDownloadUrl() const {
  return platform::format("http://%@:%d%@album?type=0&key=",
                          {valueOf(getLogoServer()), getLogoServerPort(), valueOf(getLogoServerUrl())});
}

// Logos and long messages share the audio endpoints, so a change to the audio URLs moves these
// three as well.
std::string ServerConfig::getLogoFileUploadUrl() const { return getAudioFileUploadUrl(); }
std::string ServerConfig::getLongMsgUploadUrl() const { return getAudioFileUploadUrl(); }
std::string ServerConfig::getLongMsgDownloadUrl() const { return getAudioFileDownloadUrl(); }

// The version becomes part of the file name: "2.5" asks for ios_2.5.txt in the directory that
// getUpdateUrl() returns.
std::string ServerConfig::getUpdateInfoUrl() const {
  return platform::format("http://%@:%d%@ios_%@.txt", {valueOf(getFileServer()), fileServerPort(),
                                                       valueOf(fileServerUrl()),
                                                       valueOf(sessionFacts()->updateVersion())});
}

std::string ServerConfig::getUpdateUrl() const {
  return platform::format("http://%@:%d%@", {valueOf(getFileServer()), fileServerPort(), valueOf(fileServerUrl())});
}

// Common part of the two headdown getters, whose templates differ only in the type number. A
// template must take seven values in this order: protocol, host, port, path, user id, checksum,
// empId. The method name is used only in the log line.
std::string ServerConfig::logoUrl(const char* method, const char* format, std::string_view empId) const {
  // The returned shared pointer keeps the provider alive until the call ends, even if another one
  // is installed meanwhile.
  const std::optional<std::string> userId = sessionFacts()->userId();
  if (!userId) return "";
  // The checksum covers the user id directly followed by empId, without a separator: "12" and
  // "345" give the CRC-8 of "12345". Swapping the two would change the result.
  const std::string rc = CRCUtil::getCrc8(platform::format("%@%@", {*userId, empId}));
  const std::string url = platform::format(format, {getProtocol(), valueOf(getLogoServer()), getLogoServerPort(),
                                                    valueOf(getLogoServerUrl()), *userId, rc, empId});
  LogUtil::debug(std::string("ServerConfig::") + method + "," + url);
  return url;
}

std::string ServerConfig::getLogoUrlByEmpId(std::string_view empId) const {
  return logoUrl("getLogoUrlByEmpId", "%@//%@:%d%@FilesService/headdown?srcid=%@&type=1&rc=%@&dstid=%@", empId);
}

std::string ServerConfig::getBigLogoUrlByEmpId(std::string_view empId) const {
  return logoUrl("getBigLogoUrlByEmpId", "%@//%@:%d%@FilesService/headdown?srcid=%@&type=0&rc=%@&dstid=%@", empId);
}

std::string ServerConfig::getTulveLogoUploadUrlWithNewTimestamp(std::int32_t timestamp) const {
  const std::optional<std::string> userId = sessionFacts()->userId();
  if (!userId) return "";
  // Here the timestamp takes the place of empId, printed in decimal: user "12" at 1700 gives the
  // CRC-8 of "121700". The same timestamp must go into t, so that the URL holds both parts of the
  // checked text.
  const std::string rc = CRCUtil::getCrc8(platform::format("%@%d", {*userId, timestamp}));
  const std::string url =
      platform::format("%@//%@:%d%@FilesService/headupload?userid=%@&t=%d&rc=%@",
                       {getProtocol(), valueOf(getLogoServer()), getLogoServerPort(), valueOf(getLogoServerUrl()),
                        *userId, timestamp, rc});
  LogUtil::debug("ServerConfig::getTulveLogoUploadUrlWithNewTimestamp," + url);
  return url;
}

// The scheme follows the build and the file name comes from getZipDbName(), unlike
// getOrgUserDbDownloadUrl(), where both are fixed.
std::string ServerConfig::getOrgDbDownloadUrl() const {
  const std::string url =
      platform::format("%@//%@:%d%@download/%@", {getProtocol(), valueOf(getFileServer()), fileServerPort(),
                                                  valueOf(fileServerUrl()), StringUtil::getZipDbName()});
  LogUtil::debug("ServerConfig::getOrgDbDownloadUrl,url is " + url);
  return url;
}

std::string ServerConfig::getOrgUserDbDownloadUrl() const {
  const std::string url = platform::format(
      "http://%@:%d%@download/%@",
      {valueOf(getFileServer()), fileServerPort(), valueOf(fileServerUrl()), "uvarlo_user.sqlite"});
  LogUtil::debug("ServerConfig::getOrgUserDbDownloadUrl,url is " + url);
  return url;
}

// This and the two robot URLs use the other server's host and port, so the file-server switch does
// not affect them.
std::string ServerConfig::getAudioToTxtURL() const {
  return platform::format("http://%@:%d/USCService/usc", {valueOf(otherServer()), otherPort()});
}

// The trailing "?" leaves the query for the caller to append.
std::string ServerConfig::getRobotMenuURL() const {
  return platform::format("http://%@:%d/USCService/robotmenu/?", {valueOf(otherServer()), otherPort()});
}

std::string ServerConfig::getRobotTopicURL() const {
  return platform::format("http://%@:%d/USCService/topic/?", {valueOf(otherServer()), otherPort()});
}

std::string ServerConfig::getLoginADInfoUrl(std::int32_t type) const {
  return platform::format("%@//%@:%d/FilesService/getAdsInfo?type=%d",
                          {getProtocol(), valueOf(getFileServer()), fileServerPort(), type});
}

std::string ServerConfig::getVeskAppBannerUrl() const {
  // Supplies only the usercode; the userid comes from userId(). Without a user the URL is still
  // built, with "(null)" for both, whereas the head-picture builders return "".
  const std::optional<CurrentUser> user = sessionFacts()->currentUser();
  return platform::format(
      "%@//%@:%d/FilesService/getAppInfo?userid=%@&usercode=%@&compid=%d&logintype=%d&appid=0&action=playimg",
      {getProtocol(), valueOf(getFileServer()), fileServerPort(), valueOf(sessionFacts()->userId()),
       user ? Value(user->empCode) : Value(), UserDefaults::getCompId(), 2});
}

// Combines the host from getFileServer() with the other server's port, so a change to either
// setting moves this URL.
std::string ServerConfig::getPDDeptShowConfigUrl() const {
  return platform::format("%@//%@:%d/rest/rule/findByTime", {getProtocol(), valueOf(getFileServer()), otherPort()});
}

}  // namespace foundation
