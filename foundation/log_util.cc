#include "foundation/log_util.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace foundation {
namespace {

struct LogState {
  std::mutex routeMu;
  std::shared_ptr<AgentLogRoute> route;

  // Guards the path and the rotate-and-append step, so two threads neither
  // rotate twice nor interleave their lines.
  std::mutex fileMu;
  std::string path;

  std::mutex consoleMu;
  bool platformSinkInstalled = false;
};

LogState& state() {
  // Leaked on purpose: lines may be logged while statics are destroyed.
  static LogState* s = new LogState;
  return *s;
}

// Set while this thread is inside debug(): a line that the writing itself
// produces (a platform diagnostic routed back here) goes to the console only.
thread_local bool tlsWriting = false;

// Echoes a line: the whole formatted line on standard output once this log
// is the platform's sink; before that the bare message goes to the
// platform's sink (standard error, or a test's capture).
void writeConsole(const std::string& line, std::string_view message) {
  LogState& s = state();
  {
    std::lock_guard<std::mutex> lock(s.consoleMu);
    if (s.platformSinkInstalled) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fflush(stdout);
      return;
    }
  }
  if (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  platform::debugLog(std::string(message));
}

void appendToAppLog(const std::string& line) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.fileMu);
  if (s.path.empty()) return;
  auto attrs = platform::itemAttributes(s.path);
  if (attrs.ok() && attrs->size > kAppLogRotateSize) {
    const std::string backup = s.path + kAppLogBackupSuffix;
    platform::removeItem(backup);
    platform::moveItem(s.path, backup, platform::ExistingTarget::Replace);
  }
  // Failures are silent: the line still reaches the console.
  (void)platform::appendToFile(s.path, line);
}

}  // namespace

namespace LogUtil {

void debug(std::string_view message) {
  if (message.empty()) return;
  if (tlsWriting) {
    writeConsole(std::string(message) + "\n", message);
    return;
  }
  struct WritingMark {
    WritingMark() { tlsWriting = true; }
    ~WritingMark() { tlsWriting = false; }
  } mark;
  const std::string text = platform::toValidUtf8(message);

  std::shared_ptr<AgentLogRoute> route;
  {
    std::lock_guard<std::mutex> lock(state().routeMu);
    route = state().route;
  }
  const bool taken = route && route->debug(text + "\n");
  if (!taken && !AppLogIsDebug()) {
    const std::string line =
        platform::format(kAppLogLineFormat, {AppLogTimestamp(), kAppLogMethodName, kAppLogLineNumber, text});
    appendToAppLog(line);
    writeConsole(line, text);
  }
}

void setAgentLogRoute(std::shared_ptr<AgentLogRoute> route) {
  std::lock_guard<std::mutex> lock(state().routeMu);
  state().route = std::move(route);
}

std::shared_ptr<AgentLogRoute> agentLogRoute() {
  std::lock_guard<std::mutex> lock(state().routeMu);
  return state().route;
}

void installAsPlatformLogSink() {
  {
    std::lock_guard<std::mutex> lock(state().consoleMu);
    state().platformSinkInstalled = true;
  }
  platform::setDebugLogSink([](const std::string& line) { debug(line); });
}

void uninstallPlatformLogSink() {
  platform::setDebugLogSink(nullptr);
  std::lock_guard<std::mutex> lock(state().consoleMu);
  state().platformSinkInstalled = false;
}

std::string redactedToken(std::string_view token) { return "<token, " + std::to_string(token.size()) + " characters>"; }

}  // namespace LogUtil

void AppLogSetPath(std::string_view path) {
  std::lock_guard<std::mutex> lock(state().fileMu);
  state().path = std::string(path);
}

std::string AppLogPath() {
  std::lock_guard<std::mutex> lock(state().fileMu);
  return state().path;
}

bool AppLogIsDebug() {
  constexpr int kAppLogLevel = 1;
  return kAppLogLevel > 1;
}

std::string AppLogTimestamp() {
  const double now = platform::wallNow();
  const double whole = std::floor(now);
  // The clock keeps milliseconds; rounding keeps 0.042 from reading as 41.
  long long micros = std::llround((now - whole) * 1e6);
  if (micros > 999999) micros = 999999;
  long long local = static_cast<long long>(whole) + platform::secondsFromGMT(now);
  long long ofDay = local % 86400;
  if (ofDay < 0) ofDay += 86400;
  return platform::format("%02d:%02d:%02d.%03d", {ofDay / 3600, ofDay / 60 % 60, ofDay % 60, micros / 1000});
}

void AppLogPrintf(std::string_view format, std::initializer_list<platform::Value> args) {
  const std::string line = platform::format(format, args);
  appendToAppLog(line);
  writeConsole(line, line);
}

}  // namespace foundation
