#include "connection/dispatcher.h"

#include <memory>

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/login_answer.h"
#include "connection/login_conn.h"
#include "connection/sync_chain.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;

Dispatcher::Dispatcher(conn& c) : conn_(c) { registerBuiltIns(); }

void Dispatcher::registerHandler(std::uint16_t command, RunOn where, RecordHandler handler) {
  std::lock_guard<std::mutex> lock(mu_);
  table_[command] = Entry{where, std::move(handler)};
}

void Dispatcher::unregisterHandler(std::uint16_t command) {
  std::lock_guard<std::mutex> lock(mu_);
  table_.erase(command);
}

bool Dispatcher::hasHandler(std::uint16_t command) const {
  std::lock_guard<std::mutex> lock(mu_);
  return table_.contains(command);
}

bool Dispatcher::dispatch(const agent::HostRecord& record) {
  const std::uint16_t command = record.command();
  // A display configuration that comes after its time-out is stale: the
  // chain has moved on to the employee-department step.
  if (command == agent::CMD_GETDEPTSHOWCONFIGACK && conn_.isSyncDeptShowTimeout.load()) {
    debug("获取部门显示配置超时，已经开始获取员工与部门关系了，因此不再处理此应答");
    return true;
  }
  Entry entry;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = table_.find(command);
    if (it != table_.end()) entry = it->second;
  }
  if (!entry.handler) {
    ++unknown_;
    debug("-[conn getMessage] no handler for command " + std::to_string(command));
    return false;
  }
  ++dispatched_;
  if (entry.where == RunOn::MessageThread) {
    entry.handler(record);
  } else {
    // The loop reuses its buffer: the queued handler gets its own copy.
    auto copy = std::make_shared<const agent::HostRecord>(record);
    conn_.addTaskToQueue([handler = std::move(entry.handler), copy] { handler(*copy); });
  }
  return true;
}

void Dispatcher::getMessage() {
  debug("-[conn getMessage]");
  agent::HostRecord record;
  while (!platform::Thread::currentIsCancelled()) {
    const agent::AgentCode code =
        conn_.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_GetMessage(h, &record); });
    if (code == agent::kAgentNothingQueued) {
      // Wakes the moment a record arrives; at most kEmptyQueuePause idle.
      const agent::AgentCode waited =
          conn_.withAgent([](agent::_ConnCB* h) { return agent::CLIENT_WaitForMessage(h, kEmptyQueuePause); });
      // The handle is being torn down: pause without holding it, so the
      // tear-down is not kept waiting behind this loop.
      if (waited == agent::kAgentNoHandle) platform::sleepFor(kEmptyQueuePause);
      continue;
    }
    if (static_cast<std::int32_t>(code) < 0) {
      if (conn_.userStatus.load() == 2) {
        platform::sleepFor(kOfflinePause);
      } else {
        handleAgentFailure(code == agent::kAgentNoHandle ? agent::kAgentBadArgument : code);
      }
      continue;
    }
    if (record.command() == agent::CMD_LOGOUTACK) break;
    dispatch(record);
  }
  debug("退出收消息线程");
}

void Dispatcher::handleAgentFailure(agent::AgentCode code) {
  conn_.isKick = false;
  conn_.isDisable = false;
  const char* name = foundation::NO_CONNECT_NOTIFICATION;
  switch (code) {
    case agent::kAgentDisabled:
      debug("-4，提示用户被禁用");
      conn_.isDisable = true;
      name = foundation::USER_DISABLE_NOTIFICATION;
      break;
    case agent::kAgentKicked:
      debug("-3，提示用户被离线");
      conn_.isKick = true;
      name = foundation::USER_NOTICE_OFFLINE;
      break;
    case agent::kAgentBadArgument:
      debug("-1，链接未初始化，显示手动链接按钮");
      break;
    case agent::kAgentNotConnected:
      debug("-2，链接断开，显示手动链接按钮");
      break;
    default:
      debug("其它错误nRet is " + std::to_string(static_cast<std::int32_t>(code)) + ",显示手动链接按钮");
      break;
  }
  // The state changes before the post, so observers read the new state and
  // the next poll (offline: quiet, once a second) cannot post a second time.
  conn_.userStatus = 2;
  if (const std::string self = conn_.userId.get(); !self.empty()) {
    store::uVarloDAO::getDatabase().updateUserStatus(self, 2);
  }
  // The session's chain, offline phase and their timers end before state 0
  // shows: the conversation list asks the automatic login the moment it
  // sees it, and that login refuses while an offline phase holds messages.
  // The phase's records go unsaved and unacknowledged; the server delivers
  // them again after the next login.
  const bool phaseOpen = !conn_.offline().isOfflineMsgFinish();
  conn_.endSessionWork();
  if (phaseOpen) debug("保存离线消息完毕的时候，发现用户已经离线了，这时把离线消息清空");
  conn_.setConnStatus(foundation::kConnStatusNotConnected);
  foundation::NotificationUtil::getUtil().sendNotificationWithName(name);
}

void Dispatcher::registerBuiltIns() {
  registerHandler(agent::CMD_LOGINACK, RunOn::MessageThread, [this](const agent::HostRecord& r) {
    debug("连接成功，收到登录应答，时间：" +
          std::to_string(static_cast<int>(platform::monotonicNow() - conn_.connStartTime.load())));
    debug("登录返回");
    conn_.connStartTime = platform::monotonicNow();
    conn_.loginConn().processLogin(std::span<const std::uint8_t>(r.body().data(), r.bodyLength()));
  });
  registerHandler(agent::CMD_CHECKTIMEACK, RunOn::MessageThread, [this](const agent::HostRecord& r) {
    conn_.processCheckTimeAck(readU32(r.body(), 0));
  });
  registerHandler(agent::CMD_SETRCVMSGFLAGACK, RunOn::MessageThread, [](const agent::HostRecord& r) {
    const std::string convId = readText(r.body(), 0, 20);
    const std::int32_t result = static_cast<std::int32_t>(readU32(r.body(), 20));
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        foundation::SET_CONV_RCV_MSG_FLAG_NOTIFICATION, platform::Value(),
        platform::Dictionary{{foundation::kConvIdKey, convId}, {foundation::kResultCodeKey, std::to_string(result)}});
  });
  // Answers that need nothing but their log line.
  registerHandler(agent::CMD_NOTIFYLOGOCHANGEACK, RunOn::MessageThread,
                  [](const agent::HostRecord&) { debug("头像变更后发给最近联系人应答"); });
  registerHandler(agent::CMD_SETUNREADMSGNUMACK, RunOn::MessageThread, [](const agent::HostRecord& r) {
    debug("收到设置未读消息数应答," + std::to_string(static_cast<std::int8_t>(r.body()[0])));
  });
}

}  // namespace connection
