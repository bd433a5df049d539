/*
 * Appends timestamped calls to a mutex-guarded list and hands out copies of it.
 */
#include "platform/media/call_log.h"

#include "platform/clock.h"

namespace platform::media {

void CallLog::record(std::string name, std::string detail) {
  const double now = monotonicNow();
  std::lock_guard<std::mutex> lock(mu_);
  calls_.push_back({std::move(name), std::move(detail), now});
}

std::vector<MediaCall> CallLog::calls() const {
  std::lock_guard<std::mutex> lock(mu_);
  return calls_;
}

std::vector<std::string> CallLog::summary() const {
  std::vector<std::string> out;
  // Loops over a copy; calls() takes mu_ itself, so locking here too would deadlock. {"play", ""}
  // gives "play", {"seek", "3"} gives "seek(3)".
  for (const MediaCall& c : calls()) out.push_back(c.detail.empty() ? c.name : c.name + "(" + c.detail + ")");
  return out;
}

void CallLog::clear() {
  std::lock_guard<std::mutex> lock(mu_);
  calls_.clear();
}

}  // namespace platform::media
