// For the mass picker's tests and benchmark: the mass limit (key "8" of the
// login's limit pairs) without a login, the installed connection services
// with that one answer replaced; and recipients written as "d<dept id>" and
// "e<employee id>".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "broadcast/mass_dao.h"
#include "store/conn_services.h"

namespace members::testing_mass {

// Call install once, then set as often as needed, then remove. services_ is empty before install
// and after remove, and set and remove do nothing while it is.
class MassLimitServices {
 public:
  void install(std::int32_t limit) {
    previous_ = store::connServices();
    // The services in place are saved first because the wrapper forwards to them and remove puts
    // them back. A second install without a remove between would wrap the first wrapper, and one
    // remove would bring back only that.
    auto services = std::make_shared<Services>(previous_);
    services->limit = limit;
    services_ = services;
    store::setConnServices(services);
  }
  void set(std::int32_t limit) {
    // Changes the installed object itself, so the next loginLimit call answers with the new number
    // and nothing is installed again.
    if (services_) services_->limit = limit;
  }
  void remove() {
    // A fixture's TearDown may run after its SetUp returned before install. previous_ is then null
    // and must not be installed.
    if (services_) store::setConnServices(previous_);
    services_.reset();
  }

 private:
  struct Services : store::ConnServices {
    explicit Services(std::shared_ptr<store::ConnServices> inner) : inner(std::move(inner)) {}
    std::int64_t getNewMsgId() override { return inner->getNewMsgId(); }
    std::string userId() const override { return inner->userId(); }
    std::string userName() const override { return inner->userName(); }
    std::int32_t getCurrentTime() const override { return inner->getCurrentTime(); }
    void sendRcvMsgAckWithMsgId(std::int64_t msgId, std::int32_t netId) override {
      inner->sendRcvMsgAckWithMsgId(msgId, netId);
    }
    void createLocalNotification(const platform::Dictionary& record) override {
      inner->createLocalNotification(record);
    }
    void setOffLineMsgs(platform::Array stored) override { inner->setOffLineMsgs(std::move(stored)); }
    agent::AgentCode withAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>& call) override {
      return inner->withAgent(call);
    }
    std::uint32_t loginRights() const override { return inner->loginRights(); }
    std::optional<std::uint32_t> loginLimit(std::uint32_t key) const override {
      // Every other key gets the wrapped services' answer.
      if (key == 8) return static_cast<std::uint32_t>(limit);
      return inner->loginLimit(key);
    }
    std::shared_ptr<store::ConnServices> inner;
    std::int32_t limit = 0;
  };
  std::shared_ptr<store::ConnServices> previous_;
  std::shared_ptr<Services> services_;
};

// Keeps the order of the recipients, so tests can compare it: department 3 followed by employee
// 1004 gives "d3", "e1004".
inline std::vector<std::string> massMemberNames(const std::vector<broadcast::MassRecipient>& members) {
  std::vector<std::string> out;
  for (const auto& m : members) {
    if (const auto* d = std::get_if<std::shared_ptr<store::Dept>>(&m)) {
      out.push_back("d" + std::to_string((*d)->dept_id));
    } else {
      out.push_back("e" + std::to_string(std::get<std::shared_ptr<store::Emp>>(m)->emp_id));
    }
  }
  return out;
}

}  // namespace members::testing_mass
