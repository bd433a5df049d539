// The access step's view of the application (agent/access_conn.h), answered
// from the foundation's settings and the connection layer's hooks.
#pragma once

#include "agent/access_conn.h"

namespace connection {

class conn;

// Adapter between the access step and the connection. initConn makes a new one for each connect
// attempt and shares it with the step's AccessConn; since it keeps nothing but the reference to
// the connection, no state is lost between attempts.
class FoundationAccessEnvironment final : public agent::AccessEnvironment {
 public:
  explicit FoundationAccessEnvironment(conn& c) : conn_(c) {}

  bool isNetworkUsable() override;
  int netType() override;
  agent::ServerAddress primaryServer() override;
  agent::ServerAddress secondServer() override;
  std::string account() override;
  std::string runningVersion() override;
  std::string localizedString(std::string_view key) override;
  void setOverloadAutoConnectTime(int seconds) override;
  void setLastConnIp(const std::string& host) override;
  void setLastConnPort(int port) override;
  void setLastConnTime(std::int64_t seconds) override;
  std::string newAppVersion() override;
  void setNewAppVersion(const std::string& version) override;
  std::string newVersionUrl() override;
  void setNewVersionUrl(const std::string& url) override;
  void setNewVersionTipUrl(const std::string& url) override;
  void setCurrentServer(const std::string& host) override;
  void setUpdateState(const agent::UpdateState& state) override;

 private:
  // Not owned, and it must outlive this object. The instance from conn::getConn() does, as it is
  // never destroyed.
  conn& conn_;
};

}  // namespace connection
