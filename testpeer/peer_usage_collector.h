// The usage collector on the peer's HTTP side: POST /XC.gif with a form
// record, answered 200 and recorded as it came (the body and its
// Content-Type). The "collector" control line prints how many records came
// and the last one's "action" and "moduleId", or forgets them. Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testpeer/peer_http.h"

namespace testpeer {

inline constexpr char kUsageCollectorPath[] = "/XC.gif";

class PeerUsageCollector {
 public:
  struct Record {
    std::string contentType;
    std::string body;
  };

  PeerUsageCollector();
  PeerUsageCollector(const PeerUsageCollector&) = delete;
  PeerUsageCollector& operator=(const PeerUsageCollector&) = delete;

  void install(PeerHttp& http);
  std::vector<Record> records() const;
  void clear();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

void setControlledUsageCollector(PeerUsageCollector* collector);
// "" (the count and the last record's action and module) or "clear".
std::optional<std::string> usageCollectorControl(const std::string& arguments);

}  // namespace testpeer
