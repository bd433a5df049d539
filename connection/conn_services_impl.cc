// What the lower layers ask of the connection layer, answered by `conn`:
// the store's ConnServices, the app log's route into the agent log, the
// foundation's session facts and the status monitor's title text.
#include "agent/client_agent.h"
#include "connection/conn.h"
#include "connection/incoming_road.h"
#include "connection/login_conn.h"
#include "connection/offline_phase.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/session_facts.h"
#include "platform/value.h"
#include "store/conn_services.h"

namespace connection {

namespace {

// Adapters through which the store, the log and the foundation reach the session without depending
// on conn. Each one keeps a reference to conn and no state of its own, so an answer reflects the
// session at the moment of the call. installConnServices makes the adapters and registers them
// together with the title text callback.
class ConnServicesImpl final : public store::ConnServices {
 public:
  explicit ConnServicesImpl(conn& c) : c_(c) {}
  std::int64_t getNewMsgId() override { return c_.getNewMsgId(); }
  std::string userId() const override { return c_.userId.get(); }
  std::string userName() const override { return c_.userName.get(); }
  std::int32_t getCurrentTime() const override { return c_.getCurrentTime(); }
  void sendRcvMsgAckWithMsgId(std::int64_t msgId, std::int32_t netId) override {
    c_.road().sendRcvMsgAckWithMsgId(msgId, netId);
  }
  void createLocalNotification(const platform::Dictionary& record) override {
    c_.road().createLocalNotification(record);
  }
  void setOffLineMsgs(platform::Array stored) override { c_.offline().setBatchStored(std::move(stored)); }
  agent::AgentCode withAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>& call) override {
    return c_.withAgent(call);
  }
  // Gives 0 when no login rights are held, which a caller cannot tell apart from rights whose
  // value is 0.
  std::uint32_t loginRights() const override {
    auto rights = c_.loginConn().lastLoginRights();
    return rights ? rights->rights : 0;
  }
  // Empty when no login rights are held or the key is not among them. A limit stored as 0 is
  // returned as 0, so callers must test for presence and not for zero.
  std::optional<std::uint32_t> loginLimit(std::uint32_t key) const override {
    auto rights = c_.loginConn().lastLoginRights();
    if (!rights) return std::nullopt;
    for (const auto& [k, value] : rights->purview) {
      if (k == key) return value;
    }
    return std::nullopt;
  }

 private:
  conn& c_;
};

class AgentLogRouteImpl final : public foundation::AgentLogRoute {
 public:
  explicit AgentLogRouteImpl(conn& c) : c_(c) {}
  bool debug(std::string_view line) override {
    // Must not wait for the handle: a line logged from inside a withAgent call would otherwise
    // block on a lock its own thread may hold. The lambda returns kAgentOk whatever the write did,
    // so true means only that the line was handed over.
    return c_.tryWithAgent([&](agent::_ConnCB* h) {
             agent::CLIENT_WriteLog(h, line);
             return agent::kAgentOk;
           }) == agent::kAgentOk;
  }

 private:
  conn& c_;
};

class SessionFactsImpl final : public foundation::SessionFacts {
 public:
  explicit SessionFactsImpl(conn& c) : c_(c) {}
  std::optional<std::string> userId() const override {
    // One copy is both tested and returned, so a change by another thread in between cannot slip
    // an empty id through.
    std::string id = c_.userId.get();
    if (id.empty()) return std::nullopt;
    return id;
  }
  std::optional<std::string> updateVersion() const override {
    std::string v = c_.updateVersion.get();
    if (v.empty()) return std::nullopt;
    return v;
  }
  std::int32_t currentServerTime() const override { return c_.getCurrentTime(); }
  std::optional<foundation::CurrentUser> currentUser() const override {
    auto emp = c_.loginConn().tempEmp();
    if (!emp) return std::nullopt;
    // A missing name becomes an empty text, while a missing record makes the whole answer empty.
    return foundation::CurrentUser{emp->emp_id, emp->empCode.get(), emp->getEmpName().value_or("")};
  }

 private:
  conn& c_;
};

}  // namespace

// The adapters and the callback hold c by reference after this returns, so c must outlive their
// registration.
void installConnServices(conn& c) {
  store::setConnServices(std::make_shared<ConnServicesImpl>(c));
  foundation::LogUtil::setAgentLogRoute(std::make_shared<AgentLogRouteImpl>(c));
  foundation::setSessionFacts(std::make_shared<SessionFactsImpl>(c));
  foundation::StatusMonitor::getStatusMonitor().setTipsProvider([&c] { return c.getTips(); });
}

}  // namespace connection
