// The host side of the access step: `AccessConn` asks the primary access
// server and then the second one, keeps the outcome for the login screens
// (errCode, errMsg, isUserExist, displayLinkingStatusTime) and stores the
// answer's update state and entry server in the host's settings.
// `ConnResult` turns a login result into the text shown to the user.
//
// What the step needs from the application (server addresses, network
// state, stored settings, strings, the connection layer's update flags)
// comes through AccessEnvironment, so the step runs against a test double.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "agent/access_ack.h"
#include "agent/result_codes.h"

namespace agent {

struct _ConnCB;

struct ServerAddress {
  std::string host;
  std::uint16_t port = 0;
};

// The connection layer's view of an available update.
struct UpdateState {
  bool forcedUpdate = false;
  bool hasNewVersion = false;
  std::string updateVersion;
  std::string updateUrl;
};

class AccessEnvironment {
 public:
  virtual ~AccessEnvironment() = default;

  // Application manager.
  virtual bool isNetworkUsable() = 0;
  virtual int netType() = 0;  // 1: the mobile data network
  // Server configuration.
  virtual ServerAddress primaryServer() = 0;
  virtual ServerAddress secondServer() = 0;
  // The stored account and the running application's version.
  virtual std::string account() = 0;
  virtual std::string runningVersion() = 0;
  // Localised text of a string key.
  virtual std::string localizedString(std::string_view key) = 0;

  // User defaults of the access step ("overload_auto_connect_time",
  // "last_conn_ip", "last_conn_port", "last_conn_time", "new_app_version"_
  // account, "new_version_url", "new_version_tip_url", "current_server").
  virtual void setOverloadAutoConnectTime(int seconds) = 0;
  virtual void setLastConnIp(const std::string& host) = 0;
  virtual void setLastConnPort(int port) = 0;
  virtual void setLastConnTime(std::int64_t seconds) = 0;
  // The newest version known; the running version when none is stored.
  virtual std::string newAppVersion() = 0;
  virtual void setNewAppVersion(const std::string& version) = 0;
  virtual std::string newVersionUrl() = 0;
  virtual void setNewVersionUrl(const std::string& url) = 0;
  virtual void setNewVersionTipUrl(const std::string& url) = 0;
  virtual void setCurrentServer(const std::string& host) = 0;

  // The connection layer's update flags.
  virtual void setUpdateState(const UpdateState& state) = 0;
};

class AccessConn {
 public:
  explicit AccessConn(std::shared_ptr<AccessEnvironment> environment);

  // -1 without a usable network; else connectToAccessServer.
  int connectServer(_ConnCB* handle);
  // 0 when an access server answered and the IM connection is up; -1 with
  // errCode, errMsg, isUserExist and displayLinkingStatusTime set.
  int connectToAccessServer(_ConnCB* handle);
  // Stores what the handle's access answer says (settings, update state).
  void processAccessAck(_ConnCB* handle);
  // 10 s on the mobile data network, else 5 s.
  int getConnectTimeout();
  // Forgets the cached entry server (host "", port 0, time 0).
  void removeLastConnectData();

  bool isUserExist = true;
  int displayLinkingStatusTime = 0;
  std::int64_t errCode = 0;
  std::string errMsg;

 private:
  void storeOverloadWait(const AccessAckRecord& answer);

  std::shared_ptr<AccessEnvironment> env_;
};

// -1, 0 or 1 as version `a` is lower than, equal to or higher than `b`,
// comparing dot-separated parts as numbers ("2.10" is above "2.9").
int compareVersions(std::string_view a, std::string_view b);

// True for the codes of a failed network (not of an answer that said no).
bool isNetworkFailureCode(AgentCode code);

class ConnResult {
 public:
  int resultCode = 0;
  std::string serverRetMsg;

  // The text for resultCode: the localised text of its key, or for a code
  // without a key the server's text when there is one.
  std::string getResultMsg(const std::function<std::string(std::string_view)>& localize) const;
};

}  // namespace agent
