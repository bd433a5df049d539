// The record a device stand-in keeps of every call made on it, with the
// platform clock's time, so tests can assert what was asked and in which
// order. Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform::media {

struct MediaCall {
  std::string name;    // the call, e.g. "setCategory"
  std::string detail;  // its argument in text form ("" when none)
  double time = 0;     // monotonic seconds on the platform clock
};

class CallLog {
 public:
  void record(std::string name, std::string detail = {});
  std::vector<MediaCall> calls() const;
  // "name" or "name(detail)" for each call, in order.
  std::vector<std::string> summary() const;
  void clear();

 private:
  mutable std::mutex mu_;
  std::vector<MediaCall> calls_;
};

}  // namespace platform::media
