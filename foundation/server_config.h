// ServerConfig: hosts, ports and paths of the servers, and the exact URL of
// every file-server, logo, update, robot and organisation service.
//
// It keeps no addresses: each getter reads uVarloConfig at the call, so a
// changed setting takes effect on the next URL. An absent port reads as 0;
// an absent host or path prints as "(null)" in a URL, as the formats print
// it. No builder checks its inputs or fails.
//
// Thread-safe: builders read the configuration, the user defaults and the
// session facts at each call and keep no state.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class ServerConfig {
 public:
  // The process-wide object, made once even when first calls race.
  static ServerConfig& shareServerConfig();

  ServerConfig(const ServerConfig&) = delete;
  ServerConfig& operator=(const ServerConfig&) = delete;

  // ---- Servers, from the configuration ----
  std::optional<std::string> primaryServer() const;  // "PrimaryServerUrl"
  std::int32_t primaryPort() const;                  // "PrimaryServerPort"
  std::optional<std::string> secondServer() const;
  std::int32_t secondPort() const;
  std::optional<std::string> otherServer() const;
  std::int32_t otherPort() const;
  std::optional<std::string> fileServer() const;
  std::int32_t fileServerPort() const;
  // "FileServerPath": the path between the port and the service path,
  // expected to begin and end with "/".
  std::optional<std::string> fileServerUrl() const;

  // The file server in use: the user default "current_server" (falling back
  // to the primary server) when "NeedSwitchFileServer" is on, else
  // fileServer().
  std::optional<std::string> getFileServer() const;
  // Logos come from the file server.
  std::optional<std::string> getLogoServer() const { return getFileServer(); }
  std::int32_t getLogoServerPort() const { return fileServerPort(); }
  std::optional<std::string> getLogoServerUrl() const { return fileServerUrl(); }
  // "https:" in the Qemra build, else "http:".
  std::string getProtocol() const;
  // The app-group suite shared with the share extension.
  std::string getShareName() const;

  // Single-sign-on and OA addresses, set at run time.
  std::optional<std::string> SSOServerUrl() const;
  void setSSOServerUrl(std::optional<std::string> url);
  std::optional<std::string> OAServerUrl() const;
  void setOAServerUrl(std::optional<std::string> url);

  // ---- URL builders ----
  std::string getApplistRequestUrl(std::string_view userId, std::string_view userCode) const;
  std::string getPicUploadUrl() const;
  std::string getPicDownloadUrl() const;       // the caller appends the key
  std::string getSmallPicDownloadUrl() const;  // key appended
  std::string getNewPicDownloadUrl() const;    // token appended
  std::string getNewSmallPicDownloadUrl() const;
  std::string getAudioFileUploadUrl() const;
  std::string getAudioFileDownloadUrl() const;  // key appended
  std::string getFileUploadTokenUrl() const;
  std::string getFileUploadUrl() const;
  std::string getFileDownloadUrl() const;
  std::string getLogoFileDownloadUrl() const;     // key appended
  std::string getBigLogoFileDownloadUrl() const;  // key appended
  std::string getLogoFileUploadUrl() const;
  std::string getLongMsgUploadUrl() const;
  std::string getLongMsgDownloadUrl() const;
  std::string getUpdateInfoUrl() const;
  std::string getUpdateUrl() const;
  // "" when no user is logged in.
  std::string getLogoUrlByEmpId(std::string_view empId) const;
  std::string getBigLogoUrlByEmpId(std::string_view empId) const;
  std::string getTulveLogoUploadUrlWithNewTimestamp(std::int32_t timestamp) const;
  std::string getOrgDbDownloadUrl() const;
  std::string getOrgUserDbDownloadUrl() const;
  std::string getAudioToTxtURL() const;
  std::string getRobotMenuURL() const;
  std::string getRobotTopicURL() const;
  std::string getLoginADInfoUrl(std::int32_t type) const;
  std::string getVeskAppBannerUrl() const;
  std::string getPDDeptShowConfigUrl() const;

 private:
  ServerConfig() = default;
  std::string logoUrl(const char* method, const char* format, std::string_view empId) const;

  mutable std::mutex mu_;
  std::optional<std::string> ssoServerUrl_;
  std::optional<std::string> oaServerUrl_;
};

}  // namespace foundation
