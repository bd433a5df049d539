// LogUtil: the program's debug log. Callers pass a finished message that
// begins with their own method's name; it is written as plain text, never
// read as a format. No password, key, token or archive password may be
// passed here (tokens go through redactedToken first).
//
// Where a line goes:
//   - while the connection layer holds an agent handle, into the agent's
//     daily log (through the installed AgentLogRoute);
//   - otherwise into the app log "uVarlo.log" (once AppLogSetPath has run)
//     and onto the console.
//
// App-log line: "HH:mm:ss.SSS [DEBU](+[LogUtil debug:] 23) <message>\n" in
// local time. The file is moved to "<path>.bak" (one generation) before a
// line is added once it has grown past 1 MiB. Each line opens, appends and
// closes the file, so nothing written before a crash is lost.
//
// The console echo: once installAsPlatformLogSink() has made this log the
// platform's sink (at launch), the whole line goes to standard output; before
// that the bare message goes to the platform's sink (standard error, or a
// test's capture). Everything here is thread-safe.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace foundation {

// The connection layer's way into the agent's log. Installed once the
// connection layer exists; foundation does not know the agent.
class AgentLogRoute {
 public:
  virtual ~AgentLogRoute() = default;
  // Offered every line (ending in "\n"). While an agent handle exists, writes
  // it into the agent's log at its debug level as plain text and answers
  // true; otherwise answers false and the line goes to the app log.
  virtual bool debug(std::string_view line) = 0;
};

namespace LogUtil {

// Writes one line (see above). An empty message writes nothing. Ill-formed
// UTF-8 is written with U+FFFD in place of the bad bytes.
void debug(std::string_view message);

// Installs the route into the agent's log (nullptr: none). A line being
// written on another thread may still reach the previous route.
void setAgentLogRoute(std::shared_ptr<AgentLogRoute> route);
// The route installed now (nullptr: none).
std::shared_ptr<AgentLogRoute> agentLogRoute();

// Makes this log the platform's diagnostic sink, so platform lines reach the
// app log too; the console echo then goes to standard output. Called once at
// launch. uninstallPlatformLogSink() puts standard error back.
void installAsPlatformLogSink();
void uninstallPlatformLogSink();

// The form in which a token (app-platform token, push device token) may
// appear in a log: a marker with its length, never its characters.
std::string redactedToken(std::string_view token);

}  // namespace LogUtil

// ---- The app-log writer ----

// The size past which the app log is moved aside (strictly more rotates).
inline constexpr std::uint64_t kAppLogRotateSize = 1048576;
inline constexpr const char* kAppLogBackupSuffix = ".bak";
// The line format and its fixed values.
inline constexpr const char* kAppLogLineFormat = "%s [DEBU](%s %d) %s\n";
inline constexpr const char* kAppLogMethodName = "+[LogUtil debug:]";
inline constexpr int kAppLogLineNumber = 23;

// Sets the app-log path; "" stops writing the file (console only).
void AppLogSetPath(std::string_view path);
std::string AppLogPath();
// True when the app-log level is above 1 (it is 1): app-log lines are then
// not written.
bool AppLogIsDebug();
// Local time of day "HH:mm:ss.SSS" on the platform clock; a fresh text per
// call.
std::string AppLogTimestamp();
// Formats one line (platform::format rules) and writes it: rotation, append
// to the file, console echo. `format` must be a literal of the caller's own;
// texts from elsewhere go in `args`.
void AppLogPrintf(std::string_view format, std::initializer_list<platform::Value> args);

}  // namespace foundation
