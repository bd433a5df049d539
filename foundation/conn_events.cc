#include "foundation/conn_events.h"

#include <utility>

namespace foundation {

platform::Value uVarloNotification::make(int cmdId, std::optional<platform::Dictionary> info) {
  return platform::Value::object(std::make_shared<uVarloNotification>(cmdId, std::move(info)));
}

std::shared_ptr<const uVarloNotification> uVarloNotification::of(const platform::Notification& n) {
  return n.object.object<uVarloNotification>();
}

StatusMonitor& StatusMonitor::getStatusMonitor() {
  static StatusMonitor monitor;  // initialised once even under racing first calls
  return monitor;
}

std::string StatusMonitor::getTips() const {
  TipsProvider provider;
  {
    std::lock_guard<std::mutex> lock(tipsMu_);
    provider = tips_;
  }
  // Called outside the lock: the provider reads the connection layer's state.
  return provider ? provider() : std::string();
}

void StatusMonitor::setTipsProvider(TipsProvider provider) {
  std::lock_guard<std::mutex> lock(tipsMu_);
  tips_ = std::move(provider);
}

}  // namespace foundation
