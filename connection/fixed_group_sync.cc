#include "connection/fixed_group_sync.h"

#include <atomic>
#include <mutex>

#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/sync_chain.h"
#include "foundation/log_util.h"
#include "store/user_data_sync.h"

namespace connection {

using foundation::LogUtil::debug;

class FixedGroupSync::Host final : public store::UserDataHost {
 public:
  explicit Host(conn& c) : conn_(c) {}

  std::uint32_t companyId() const override { return static_cast<std::uint32_t>(conn_.compId.load()); }
  bool isOnline() const override { return conn_.hasHandle() && conn_.userStatus.load() == 0; }
  void showNotConnectedAlert() override {
    debug("未连接");
    std::function<void()> alert;
    {
      std::lock_guard<std::mutex> lock(mu_);
      alert = alert_;
    }
    if (alert) alert();
  }
  void saveEmpStatus(std::span<const std::uint8_t> statusList) override {
    StatusSaver saver;
    {
      std::lock_guard<std::mutex> lock(mu_);
      saver = saver_;
    }
    if (saver) saver(statusList);
  }
  void startUserDataTimer(int seconds) override {
    conn_.isUpdateUserDataCmd = true;
    conn_.startTimeoutTimer(seconds);
  }
  void stopUserDataTimer() override {
    conn_.isUpdateUserDataCmd = false;
    conn_.stopTimeoutTimer();
  }
  void systemGroupSyncFinished() override {
    // Inside the step's own sender (nothing to ask) the chain passes the
    // step by the sender's answer; ending it here as well would run the
    // next step twice.
    if (inSender_.load()) return;
    conn_.chain().stepFinished(ChainStep::FixedGroups);
  }

  conn& conn_;
  std::mutex mu_;
  StatusSaver saver_;
  std::function<void()> alert_;
  std::atomic<bool> inSender_{false};
};

FixedGroupSync::FixedGroupSync(conn& c) : conn_(c), host_(std::make_shared<Host>(c)) {}

void FixedGroupSync::setStatusSaver(StatusSaver saver) {
  std::lock_guard<std::mutex> lock(host_->mu_);
  host_->saver_ = std::move(saver);
}

void FixedGroupSync::setNotConnectedAlert(std::function<void()> alert) {
  std::lock_guard<std::mutex> lock(host_->mu_);
  host_->alert_ = std::move(alert);
}

bool FixedGroupSync::sendSystemGroupSync() {
  auto& sync = store::UserDataConn::getConn();
  store::UserDataStamps stamps = sync.stamps();
  stamps.oldVgroupTime = std::to_string(conn_.stamps.oldVgroup.load());
  stamps.VgroupTime = std::to_string(conn_.stamps.newVgroup.load());
  sync.setLoginStamps(stamps);
  host_->inSender_ = true;
  const bool sent = sync.sendSystemGroupSync();
  host_->inSender_ = false;
  return sent;
}

void FixedGroupSync::install() {
  store::setUserDataHost(host_);
  conn_.chain().setStep(ChainStep::FixedGroups, [this](conn&) { return sendSystemGroupSync(); });
  Dispatcher& d = conn_.dispatcher();
  d.registerHandler(agent::CMD_SYNCREGULARGROUPACK, RunOn::MessageThread, [](const agent::HostRecord& r) {
    store::UserDataConn::getConn().processSystemGroupSyncAck(r);
  });
  d.registerHandler(agent::CMD_CREATEREGULARGROUPNOTICE2, RunOn::MessageThread, [](const agent::HostRecord& r) {
    store::UserDataConn::getConn().processSystemGroupCreatePage(r);
  });
  d.registerHandler(agent::CMD_DELETEREGULARGROUPNOTICE, RunOn::MessageThread, [](const agent::HostRecord& r) {
    store::UserDataConn::getConn().processSystemGroupDeleteNotice(r);
  });
}

}  // namespace connection
