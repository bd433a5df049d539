#include "agent/access_conn.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <vector>

#include "agent/client_agent.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace agent {
namespace {

constexpr std::uint8_t kRequestByte = 0;
constexpr std::uint8_t kTerminalType = 2;
constexpr int kLinkingStatusWrap = 5;
constexpr int kMobileNetType = 1;
constexpr int kMobileConnectTimeout = 10;
constexpr int kOtherConnectTimeout = 5;

void log(const std::string& line) { platform::debugLog(line); }

std::string signedText(AgentCode code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(code));
  return buf;
}

}  // namespace

AccessConn::AccessConn(std::shared_ptr<AccessEnvironment> environment) : env_(std::move(environment)) {}

int AccessConn::getConnectTimeout() {
  return env_->netType() == kMobileNetType ? kMobileConnectTimeout : kOtherConnectTimeout;
}

int AccessConn::connectServer(_ConnCB* handle) {
  if (!env_->isNetworkUsable()) return -1;
  return connectToAccessServer(handle);
}

int AccessConn::connectToAccessServer(_ConnCB* handle) {
  log("连接入管理服务器 当前程序版本是" + env_->runningVersion());
  const std::string account = env_->account();
  const std::string version = env_->newAppVersion();
  const int timeout = getConnectTimeout();
  auto attempt = [&](const ServerAddress& server, const char* which) {
    const AgentCode code = CLIENT_ConnectAccess(handle, server.host, server.port, account, kRequestByte, version,
                                                kTerminalType, timeout, timeout, "", 0);
    log(std::string("connectToAccessServer ") + which + "," + server.host + "," + std::to_string(server.port) +
        ",ret is " + signedText(code));
    return code;
  };

  ServerAddress used = env_->primaryServer();
  AgentCode code = attempt(used, "连接主服务器");
  if (code != kAgentOk) {
    used = env_->secondServer();
    code = attempt(used, "连接备服务器");
  }
  if (code != kAgentOk) {
    isUserExist = true;
    errMsg.clear();
    errCode = static_cast<std::int32_t>(code);
    // An answer that said no still carries what the server wants from us:
    // the wait of an overloaded server must be kept for the next attempt.
    if (isAccessResultCode(code)) {
      AccessAckRecord answer;
      CLIENT_GetAccessAck(handle, answer);
      storeOverloadWait(answer);
      env_->setUpdateState(UpdateState{});
    }
    if (isNetworkFailureCode(code)) {
      displayLinkingStatusTime = (displayLinkingStatusTime + 1) % kLinkingStatusWrap;
      log("connectToAccessServer 不显示未连接，显示连接中 " + std::to_string(displayLinkingStatusTime));
    } else if (code == kAgentUnknownAccount) {
      log("connectToAccessServer 用户不存在 未连接 不需要显示成 连接中");
      isUserExist = false;
      displayLinkingStatusTime = 0;
      errMsg = env_->localizedString("user_is_not_exist");
    }
    return -1;
  }
  processAccessAck(handle);
  env_->setCurrentServer(used.host);
  displayLinkingStatusTime = 0;
  isUserExist = true;
  return 0;
}

void AccessConn::storeOverloadWait(const AccessAckRecord& answer) {
  env_->setOverloadAutoConnectTime(answer.result() == kAccessResultOverloaded ? answer.overloadWait() : 0);
}

void AccessConn::processAccessAck(_ConnCB* handle) {
  AccessAckRecord answer;
  CLIENT_GetAccessAck(handle, answer);
  errCode = answer.result();
  errMsg = answer.resultText();
  log("processAccessAck retcode is " + std::to_string(errCode) + " retMsg is " + errMsg);
  storeOverloadWait(answer);
  if (answer.result() != kAccessResultOk) {
    env_->setUpdateState(UpdateState{});
    return;
  }
  env_->setLastConnIp(answer.imHost());
  env_->setLastConnPort(answer.imPort());
  env_->setLastConnTime(static_cast<std::int64_t>(std::floor(platform::wallNow())));

  UpdateState state;
  const std::int8_t flag = answer.updateFlag();
  if (flag == kUpdateOptional || flag == kUpdateForced) {
    log(flag == kUpdateOptional ? "可选更新" : "强制更新");
    state.forcedUpdate = flag == kUpdateForced;
    state.hasNewVersion = true;
    state.updateVersion = answer.newestVersion();
    state.updateUrl = answer.updateUrl();
    // A forced update leaves no newest version stored: the next start must
    // ask again rather than offer an optional update.
    env_->setNewAppVersion(flag == kUpdateOptional ? answer.newestVersion() : "");
    env_->setNewVersionUrl(flag == kUpdateOptional ? answer.updateUrl() : "");
    env_->setNewVersionTipUrl(answer.updateTipUrl());
  } else {
    log("没有更新");
    const std::string stored = env_->newAppVersion();
    if (compareVersions(env_->runningVersion(), stored) < 0) {
      log("有可选版本");
      state.hasNewVersion = true;
      state.updateUrl = env_->newVersionUrl();
      state.updateVersion = stored;
    }
  }
  env_->setUpdateState(state);
  log("new version is " + state.updateVersion + " updateFlag is " + std::to_string(flag) + " update url is " +
      state.updateUrl);
}

void AccessConn::removeLastConnectData() {
  env_->setLastConnIp("");
  env_->setLastConnPort(0);
  env_->setLastConnTime(0);
}

int compareVersions(std::string_view a, std::string_view b) {
  auto parts = [](std::string_view v) {
    std::vector<unsigned long long> out;
    std::size_t i = 0;
    while (i <= v.size()) {
      const std::size_t dot = v.find('.', i);
      const std::string_view part = v.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
      unsigned long long n = 0;
      std::from_chars(part.data(), part.data() + part.size(), n);
      out.push_back(n);
      if (dot == std::string_view::npos) break;
      i = dot + 1;
    }
    while (!out.empty() && out.back() == 0) out.pop_back();
    return out;
  };
  const auto pa = parts(a);
  const auto pb = parts(b);
  for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const unsigned long long x = i < pa.size() ? pa[i] : 0;
    const unsigned long long y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool isNetworkFailureCode(AgentCode code) {
  switch (code) {
    case kAgentRecvTimeout:
    case kAgentNoSocket:
    case kAgentPeerClosed:
    case 0xE003006A:
    case kAgentSendFailed:
    case kAgentHostLookup:
    case kAgentConnectTimeout:
    case kAgentConnectFailed:
    case kAgentServerLookup:
    case kAgentServerConnectTimeout:
    case kAgentShortRead:
      return true;
    default:
      return false;
  }
}

std::string ConnResult::getResultMsg(const std::function<std::string(std::string_view)>& localize) const {
  switch (resultCode) {
    case 4:
      return localize("connResult_invalidUser");
    case 1:
      return localize("connResult_noLogin");
    case 3:
    case 35:
      return localize("connResult_invalidPasswd");
    case 5:
      return localize("connResult_reqtimeout");
    case 12:
    case 36:
      return localize("connResult_forbiddenUser");
    default:
      return serverRetMsg.empty() ? localize("connResult_unkonwmError") : serverRetMsg;
  }
}

}  // namespace agent
