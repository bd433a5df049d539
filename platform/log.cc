#include "platform/log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {
namespace {

using Sink = std::function<void(const std::string&)>;

struct SinkState {
  std::mutex mu;
  std::shared_ptr<const Sink> sink;  // null = standard error
  std::mutex stderrMu;               // keeps lines from different threads whole
};

SinkState& state() {
  // Leaked on purpose: lines may still be logged while statics are destroyed.
  static SinkState* s = new SinkState;
  return *s;
}

}  // namespace

void debugLog(const std::string& line) {
  SinkState& s = state();
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    sink = s.sink;
  }
  // Called outside the lock so a sink may itself log or replace the sink.
  if (sink) {
    (*sink)(line);
    return;
  }
  std::lock_guard<std::mutex> lock(s.stderrMu);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void setDebugLogSink(std::function<void(const std::string&)> sink) {
  std::shared_ptr<const Sink> next;
  if (sink) next = std::make_shared<const Sink>(std::move(sink));
  SinkState& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  s.sink = std::move(next);
}

}  // namespace platform
