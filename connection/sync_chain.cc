#include "connection/sync_chain.h"

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/login_answer.h"
#include "connection/offline_phase.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/clock.h"
#include "platform/runloop.h"
#include "platform/timer.h"

namespace connection {

using foundation::LogUtil::debug;

const char* chainStepName(ChainStep step) {
  switch (step) {
    case ChainStep::Dept:
      return "dept";
    case ChainStep::DeptShowConfig:
      return "dept show config";
    case ChainStep::EmpDept:
      return "emp dept";
    case ChainStep::FixedGroups:
      return "fixed groups";
    case ChainStep::Robots:
      return "robots";
    case ChainStep::OfflineCount:
      return "offline count";
    case ChainStep::Done:
      return "done";
  }
  return "?";
}

SyncChain::SyncChain(conn& c) : conn_(c) { registerDefaultAnswers(); }

SyncChain::~SyncChain() = default;

void SyncChain::setStep(ChainStep step, StepSender sender) {
  std::lock_guard<std::mutex> lock(mu_);
  if (sender) {
    custom_[step] = std::move(sender);
  } else {
    custom_.erase(step);
  }
}

std::vector<ChainStep> SyncChain::sentSteps() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sent_;
}

void SyncChain::start() {
  session_ = conn_.generation();
  {
    std::lock_guard<std::mutex> lock(mu_);
    sent_.clear();
  }
  conn_.isSyncDeptShowTimeout = false;
  run(ChainStep::Dept);
}

void SyncChain::cancel() {
  ++generation_;
  current_ = static_cast<int>(ChainStep::Done);
  disarmWatchdog();
}

void SyncChain::stepFinished(ChainStep step) {
  if (session_.load() != conn_.generation()) return;  // the chain of a session that is gone
  int expected = static_cast<int>(step);
  // Only the current step ends, once: a late or repeated answer is ignored.
  if (!current_.compare_exchange_strong(expected, -1)) return;
  disarmWatchdog();
  run(static_cast<ChainStep>(static_cast<int>(step) + 1));
}

void SyncChain::run(ChainStep step) {
  for (; step != ChainStep::Done; step = static_cast<ChainStep>(static_cast<int>(step) + 1)) {
    // A reconnect or a loss while a step was being sent ends the chain.
    if (session_.load() != conn_.generation()) return;
    const std::uint64_t generation = ++generation_;
    current_ = static_cast<int>(step);
    StepSender sender;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (auto it = custom_.find(step); it != custom_.end()) sender = it->second;
    }
    if (!sender) {
      switch (step) {
        case ChainStep::Dept:
          sender = &SyncChain::sendDeptInfo;
          break;
        case ChainStep::DeptShowConfig:
          sender = &SyncChain::sendDeptShowConfig;
          break;
        case ChainStep::EmpDept:
          sender = &SyncChain::sendEmpDeptInfo;
          break;
        case ChainStep::FixedGroups:
          sender = &SyncChain::sendSystemGroupSync;
          break;
        case ChainStep::Robots:
          sender = &SyncChain::sendRobotSync;
          break;
        case ChainStep::OfflineCount:
          sender = &SyncChain::sendOfflineCount;
          break;
        case ChainStep::Done:
          break;
      }
    }
    if (!sender(conn_)) {
      debug(std::string("SyncChain step passed: ") + chainStepName(step));
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      sent_.push_back(step);
    }
    // The offline phase has timers of its own; every other step is passed
    // when its answer does not come.
    if (step != ChainStep::OfflineCount) {
      // The answer may already have ended the step on the message thread.
      if (current_.load() == static_cast<int>(step) && generation_.load() == generation) {
        armWatchdog(step, generation);
      }
    } else {
      current_ = static_cast<int>(ChainStep::Done);
    }
    return;
  }
  current_ = static_cast<int>(ChainStep::Done);
}

void SyncChain::armWatchdog(ChainStep step, std::uint64_t generation) {
  platform::runOnMainAndWait([this, step, generation] {
    if (watchdog_) watchdog_->invalidate();
    watchdog_ = platform::Timer::schedule(kChainStepTimeout, false, [this, step, generation](platform::Timer&) {
      if (generation_.load() != generation) return;
      debug(std::string("SyncChain no answer, passing step: ") + chainStepName(step));
      stepFinished(step);
    });
  });
}

void SyncChain::disarmWatchdog() {
  platform::runOnMainAndWait([this] {
    if (watchdog_) watchdog_->invalidate();
    watchdog_.reset();
  });
}

// ---- default steps ----

bool SyncChain::sendDeptInfo(conn& c) {
  const std::uint32_t held = c.stamps.oldDept.load();
  if (!isNewerStamp(held, c.stamps.newDept.load())) return false;
  c.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_GetDeptInfo(h, held, agent::kTerminalPhone); });
  c.setDownloadOrgTips(foundation::StringUtil::getLocalizableString("conn_dept_synchronizing"));
  return true;
}

bool SyncChain::sendDeptShowConfig(conn&) {
  // The display configuration is the organisation feature's; with its switch
  // off there is nothing to ask.
  return false;
}

bool SyncChain::sendEmpDeptInfo(conn& c) {
  const std::uint32_t held = c.stamps.oldEmpDept.load();
  if (!isNewerStamp(held, c.stamps.newEmpDept.load())) return false;
  c.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_GetEmpDeptInfo(h, held, agent::kTerminalPhone); });
  c.setDownloadOrgTips(foundation::StringUtil::getLocalizableString("conn_emp_synchronizing"));
  return true;
}

bool SyncChain::sendSystemGroupSync(conn& c) {
  const std::uint32_t held = c.stamps.oldVgroup.load();
  return c.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_SyncSystemGroup(h, held); }) == agent::kAgentOk;
}

bool SyncChain::sendRobotSync(conn& c) {
  agent::StampRequest request;
  request.stamp = c.stamps.oldRobot.load();
  debug("SyncChain::sendRobotSync old time is " + std::to_string(static_cast<std::int32_t>(request.stamp)) +
        ", new time is " + std::to_string(static_cast<std::int32_t>(c.stamps.newRobot.load())));
  // Robots held as new as the login's: straight on to the offline count.
  if (!isRobotSyncNeeded(request.stamp, c.stamps.newRobot.load())) return false;
  return c.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_SyncRobotInfo(h, &request); }) ==
         agent::kAgentOk;
}

bool SyncChain::sendOfflineCount(conn& c) {
  c.offline().getOfflineMsgNum();
  return true;
}

void SyncChain::registerDefaultAnswers() {
  Dispatcher& d = conn_.dispatcher();
  // The organisation pages are stored by the organisation feature, which
  // registers its own handlers; these only keep the chain moving. The
  // stamps are left as they were, so the next login asks again.
  d.registerHandler(agent::CMD_GETDEPTLISTACK, RunOn::MessageThread,
                    [this](const agent::HostRecord&) { stepFinished(ChainStep::Dept); });
  d.registerHandler(agent::CMD_GETDEPTSHOWCONFIGACK, RunOn::MessageThread, [this](const agent::HostRecord&) {
    debug("收到了部门显示配置应答");
    conn_.isSyncDeptShowCmd = false;
    stepFinished(ChainStep::DeptShowConfig);
  });
  d.registerHandler(agent::CMD_GETUSERDEPTACK, RunOn::MessageThread,
                    [this](const agent::HostRecord&) { stepFinished(ChainStep::EmpDept); });
  d.registerHandler(agent::CMD_SYNCREGULARGROUPACK, RunOn::MessageThread, [this](const agent::HostRecord& r) {
    const std::uint16_t count = readU16(r.body(), 4);
    debug("固定群组应答总数" + std::to_string(count));
    // Announced groups arrive as notices the fixed-group feature counts; it
    // ends the step. Without one, the step's time-out passes it.
    if (count == 0) stepFinished(ChainStep::FixedGroups);
  });
  d.registerHandler(agent::CMD_ROBOTSYNC_RSP, RunOn::MessageThread, [this](const agent::HostRecord&) {
    debug("收到了机器人资料同步应答");
    stepFinished(ChainStep::Robots);
  });
}

}  // namespace connection
