/*
 * Keeps one process-wide services object behind a mutex; callers take a shared pointer to it and
 * make their calls after the lock is released.
 */
#include "store/conn_services.h"

#include <mutex>

namespace store {
namespace {

class BlankConnServices final : public ConnServices {
 public:
  std::int64_t getNewMsgId() override { return 0; }
  std::string userId() const override { return ""; }
  std::string userName() const override { return ""; }
  std::int32_t getCurrentTime() const override { return 0; }
  void sendRcvMsgAckWithMsgId(std::int64_t, std::int32_t) override {}
  void createLocalNotification(const platform::Dictionary&) override {}
  void setOffLineMsgs(platform::Array) override {}
  agent::AgentCode withAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>&) override {
    return agent::kAgentNoHandle;
  }
};

std::mutex& servicesMu() {
  static std::mutex mu;
  return mu;
}

// Returns a reference to the slot itself, so hold servicesMu() while reading or assigning it.
std::shared_ptr<ConnServices>& installed() {
  static std::shared_ptr<ConnServices> services = std::make_shared<BlankConnServices>();
  return services;
}

}  // namespace

void setConnServices(std::shared_ptr<ConnServices> services) {
  std::lock_guard<std::mutex> lock(servicesMu());
  // Dropping the last reference destroys the old implementation under the lock, so its destructor
  // must not call connServices().
  installed() = services ? std::move(services) : std::make_shared<BlankConnServices>();
}

std::shared_ptr<ConnServices> connServices() {
  std::lock_guard<std::mutex> lock(servicesMu());
  // The copy keeps an implementation alive for its caller even if another thread replaces it
  // meanwhile.
  return installed();
}

}  // namespace store
