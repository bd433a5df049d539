/*
 * Supplies the port's default answers and the one process-wide slot that holds the installed port.
 * Reconnecting is a fixed sequence over overridable steps, so an installed port changes the steps
 * but not their order. A mutex guards the slot.
 */
#include "conversations/session_port.h"

#include <mutex>

#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/notification_util.h"
#include "foundation/user_defaults.h"

namespace conversations {

SessionPort::~SessionPort() = default;

std::string SessionPort::account() const { return foundation::UserDefaults::getUserAccount().value_or(""); }
std::string SessionPort::loginToken() const { return foundation::UserDefaults::getLoginToken(); }

void SessionPort::loginAction() {
  auto& c = connection::conn::getConn();
  // Login is tried only after initConn succeeds; either failure falls through, and the state is
  // set before observers are notified.
  if (c.initConn() && c.login()) return;
  c.setConnStatus(foundation::kConnStatusNotConnected);
  foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::NO_CONNECT_NOTIFICATION);
}

bool SessionPort::reconnect() {
  stopAutoConnTimer();
  if (!beginConnecting()) return false;
  loginAction();
  return true;
}

namespace {
std::mutex gPortMu;
std::shared_ptr<SessionPort>& installed() {
  static auto* port = new std::shared_ptr<SessionPort>();  // lives for the process
  return *port;
}
}  // namespace

void installSessionPort(std::shared_ptr<SessionPort> port) {
  std::lock_guard<std::mutex> lock(gPortMu);
  installed() = std::move(port);
}

std::shared_ptr<SessionPort> sessionPort() {
  static const auto standIn = std::make_shared<SessionPort>();
  std::lock_guard<std::mutex> lock(gPortMu);
  // Returns a shared owner, so a port replaced meanwhile stays alive for its caller.
  return installed() ? installed() : standIn;
}

}  // namespace conversations
