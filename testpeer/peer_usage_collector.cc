#include "testpeer/peer_usage_collector.h"

#include <mutex>
#include <sstream>

#include "platform/installed.h"
#include "platform/url.h"

namespace testpeer {

namespace {

platform::Installed<PeerUsageCollector*>& collectorSlot() {
  static platform::Installed<PeerUsageCollector*> slot;
  return slot;
}

}  // namespace

struct PeerUsageCollector::State {
  mutable std::mutex mu;
  std::vector<Record> records;
};

PeerUsageCollector::PeerUsageCollector() : state_(std::make_shared<State>()) {}

void PeerUsageCollector::install(PeerHttp& http) {
  std::shared_ptr<State> s = state_;
  http.server().route("POST", kUsageCollectorPath, [s](const platform::TestHttpRequest& req) {
    std::lock_guard<std::mutex> lock(s->mu);
    s->records.push_back({req.headers.value("Content-Type"), req.body});
    return platform::TestHttpResponse::text(200, "", "image/gif");
  });
}

std::vector<PeerUsageCollector::Record> PeerUsageCollector::records() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->records;
}

void PeerUsageCollector::clear() {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->records.clear();
}

void setControlledUsageCollector(PeerUsageCollector* collector) { collectorSlot().set(collector); }

std::optional<std::string> usageCollectorControl(const std::string& arguments) {
  std::istringstream in(arguments);
  std::string word;
  in >> word;
  PeerUsageCollector* collector = collectorSlot().get();
  if (!collector) return "collector: there is no usage collector";
  if (word == "clear") {
    collector->clear();
    return "";
  }
  if (!word.empty()) return std::nullopt;
  const auto records = collector->records();
  std::string answer = "collector " + std::to_string(records.size());
  if (!records.empty()) {
    if (auto fields = platform::formUrlDecode(records.back().body); fields.ok()) {
      for (const auto& [name, value] : *fields) {
        if (name == "action" || name == "moduleId") answer += " " + name + "=" + value;
      }
    }
  }
  return answer;
}

}  // namespace testpeer
