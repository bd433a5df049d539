/*
 * Registers one observer with the centre and appends a record per notification it is handed; one
 * mutex guards the list, and readers get copies that later posts cannot change.
 */
#include "platform/testsupport/notification_recorder.h"

#include "platform/clock.h"
#include "platform/thread.h"

namespace platform {

NotificationRecorder::NotificationRecorder(NotificationCenter& center) : center_(center) {
  // Registered in the constructor body, once mu_ and records_ exist, because the callback uses
  // both.
  center_.addObserver(this, std::string(), Value(), [this](const Notification& n) {
    // Built before the lock is taken, so waiting for mu_ does not skew the times. With two posts
    // at once, list order is lock order, and the times may run slightly backwards.
    Record r{n.name, n.object, n.userInfo, Thread::currentName(), monotonicNow(), wallNow()};
    std::lock_guard<std::mutex> lock(mu_);
    records_.push_back(std::move(r));
  });
}

NotificationRecorder::~NotificationRecorder() { center_.removeObserver(this); }

std::vector<NotificationRecorder::Record> NotificationRecorder::records() const {
  std::lock_guard<std::mutex> lock(mu_);
  return records_;
}

std::vector<NotificationRecorder::Record> NotificationRecorder::named(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<Record> out;
  for (const auto& r : records_) {
    if (r.name == name) out.push_back(r);
  }
  return out;
}

std::size_t NotificationRecorder::count(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::size_t n = 0;
  for (const auto& r : records_) n += r.name == name ? 1 : 0;
  return n;
}

std::vector<std::string> NotificationRecorder::names() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string> out;
  out.reserve(records_.size());
  for (const auto& r : records_) out.push_back(r.name);
  return out;
}

void NotificationRecorder::clear() {
  std::lock_guard<std::mutex> lock(mu_);
  records_.clear();
}

}  // namespace platform
