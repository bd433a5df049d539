// The platform's own diagnostic sink. The foundation installs its logger here
// at start-up; until then lines go to standard error. Never pass secrets.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Writes one line (no trailing newline needed) to the installed sink, or to
// standard error. Thread-safe; lines from different threads never interleave
// on standard error.
void debugLog(const std::string& line);
// Replaces the sink (nullptr restores standard error). Thread-safe. A line
// being delivered on another thread while the sink is replaced may still reach
// the old sink, so a sink must stay valid until its callers are done.
void setDebugLogSink(std::function<void(const std::string&)> sink);

}  // namespace platform
