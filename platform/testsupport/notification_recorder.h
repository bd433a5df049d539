// Records every notification posted on a centre (name, object, userInfo, the
// posting thread's name and the clock times), for tests that assert what was
// announced and in which order.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notification_center.h"
#include "platform/value.h"

namespace platform {

class NotificationRecorder {
 public:
  struct Record {
    std::string name;
    Value object;
    Dictionary userInfo;
    std::string thread;    // Thread::currentName() of the poster
    double monotonic = 0;  // platform clock at the post
    double wall = 0;
  };

  // Starts recording at once; stops when destroyed.
  explicit NotificationRecorder(NotificationCenter& center = NotificationCenter::defaultCenter());
  ~NotificationRecorder();
  NotificationRecorder(const NotificationRecorder&) = delete;
  NotificationRecorder& operator=(const NotificationRecorder&) = delete;

  std::vector<Record> records() const;
  // Records of one name, in posting order.
  std::vector<Record> named(std::string_view name) const;
  std::size_t count(std::string_view name) const;
  // Every recorded name in posting order (handy for sequence assertions).
  std::vector<std::string> names() const;
  void clear();

 private:
  NotificationCenter& center_;
  mutable std::mutex mu_;
  std::vector<Record> records_;
};

}  // namespace platform
