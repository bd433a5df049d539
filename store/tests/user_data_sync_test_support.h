// Doubles shared by the user-data sync tests: the connection layer's agent
// bridge (ConnServices whose withAgent runs a test's function) and the
// connection object's side (UserDataHost) recording what it was asked.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/conn_services.h"
#include "store/user_data_sync.h"
#include "store/uvarlo_user.h"

namespace store::testing {

// User 1001; each request goes to `agent`, which answers for the handle.
class AgentBridge final : public ConnServices {
 public:
  using Agent = std::function<agent::AgentCode(const std::function<agent::AgentCode(agent::_ConnCB*)>&)>;
  explicit AgentBridge(Agent agent) : agent_(std::move(agent)) {}
  std::int64_t getNewMsgId() override { return 1; }
  std::string userId() const override { return "1001"; }
  std::string userName() const override { return "Ada"; }
  std::int32_t getCurrentTime() const override { return 0; }
  void sendRcvMsgAckWithMsgId(std::int64_t, std::int32_t) override {}
  void createLocalNotification(const platform::Dictionary&) override {}
  void setOffLineMsgs(platform::Array) override {}
  agent::AgentCode withAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>& call) override {
    return agent_(call);
  }

 private:
  Agent agent_;
};

// Company 7, online unless told otherwise.
class RecordingHost final : public UserDataHost {
 public:
  std::uint32_t companyId() const override { return 7; }
  bool isOnline() const override { return online; }
  void showNotConnectedAlert() override { ++alerts; }
  void saveEmpStatus(std::span<const std::uint8_t> list) override {
    std::lock_guard<std::mutex> lock(mu);
    statusLists.emplace_back(list.begin(), list.end());
  }
  void startUserDataTimer(int seconds) override {
    std::lock_guard<std::mutex> lock(mu);
    timer.push_back(seconds);
  }
  void stopUserDataTimer() override {
    std::lock_guard<std::mutex> lock(mu);
    timer.push_back(0);
  }
  void systemGroupSyncFinished() override { ++finished; }

  std::atomic<bool> online{true};
  std::atomic<int> alerts{0};
  std::atomic<int> finished{0};
  std::mutex mu;
  std::vector<int> timer;  // seconds started, 0 for a stop
  std::vector<std::vector<std::uint8_t>> statusLists;
};

// The per-install row of the logged-in user and the session's stamps.
inline void startUserDataSession(const UserDataStamps& stamps) {
  auto user = uVarloUser::getDatabase();
  ASSERT_TRUE(user->initDatabase());
  user->saveCurUser("alice", "alice-pass-16byt");
  UserDataConn::getConn().setLoginStamps(stamps);
}

}  // namespace store::testing
