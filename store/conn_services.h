// ConnServices: what the store asks of the connection layer (`conn`): new
// message ids, the logged-in user, the server-adjusted time, receipt
// acknowledgements, local notifications, the hand-over of the offline batch's
// stored-message list, and requests through the live agent handle. The connection layer installs its
// implementation at start; until then a blank one answers "no user", id 0
// and time 0, and sends nothing.
//
// Implementations must be thread-safe: the store calls them from the main
// thread, the message thread and the work queue, never while holding a store
// lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "agent/result_codes.h"
#include "platform/value.h"

namespace agent {
struct _ConnCB;
}

namespace store {

class ConnServices {
 public:
  virtual ~ConnServices() = default;
  // A new 64-bit message id (`getNewMsgId`).
  virtual std::int64_t getNewMsgId() = 0;
  // The logged-in user's employee id as decimal text; "" before a login.
  virtual std::string userId() const = 0;
  // The logged-in user's display name.
  virtual std::string userName() const = 0;
  // Server-adjusted seconds; 0 before a login answer.
  virtual std::int32_t getCurrentTime() const = 0;
  // Acknowledges a received message (command 64).
  virtual void sendRcvMsgAckWithMsgId(std::int64_t msgId, std::int32_t netId) = 0;
  // Raises the local alert for a stored record holding "msg_notice".
  virtual void createLocalNotification(const platform::Dictionary& record) = 0;
  // The offline batch's stored-message list ({"conv_id", "msg_id"}),
  // handed over only when something was stored (`conn::offLineMsgs`).
  virtual void setOffLineMsgs(platform::Array stored) = 0;
  // Runs `call` with the live agent handle while the connection keeps it
  // alive (a logout or reconnect waits for the call to return). Without a
  // handle `call` does not run and the result is kAgentNoHandle. `call`
  // must not block on the main thread.
  virtual agent::AgentCode withAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>& call) = 0;
  // The rights of the last accepted login answer (the per-install
  // database's isCanHundred and limits read them): the rights bits (0
  // before a login) and the value of one limit pair by key (none when the
  // answer had no such key, or before a login).
  virtual std::uint32_t loginRights() const { return 0; }
  virtual std::optional<std::uint32_t> loginLimit(std::uint32_t /*key*/) const { return std::nullopt; }
};

// Replaces the implementation (nullptr restores the blank one). Thread-safe.
void setConnServices(std::shared_ptr<ConnServices> services);
// The installed implementation; never null. Thread-safe.
std::shared_ptr<ConnServices> connServices();

}  // namespace store
