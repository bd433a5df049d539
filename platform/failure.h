// Uncaught failures: any exception escaping a loop task, a queue task or a
// thread entry, and std::terminate, reach one handler with the exception's
// type name, its what() text and the call-stack symbols; then the process
// aborts (unless a test handler returns, see below).
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct UncaughtFailure {
  std::string name;    // exception type, e.g. "std::runtime_error"
  std::string reason;  // what()
  std::vector<std::string> callStack;
};

using UncaughtHandler = std::function<void(const UncaughtFailure&)>;

// The crash logger installs itself here. Returns the previous handler.
UncaughtHandler setUncaughtHandler(UncaughtHandler h);
// Installs std::set_terminate so escapes everywhere reach the handler.
void installTerminateHook();

// Called at every task boundary with the current exception. Calls the handler
// and then aborts, unless abort-on-uncaught is switched off (tests that check
// the handler do that).
void reportUncaught(std::exception_ptr e);
// For failures that are not exceptions (a deadlock caught by a check).
void reportFailure(const std::string& name, const std::string& reason);
void setAbortOnUncaught(bool on);

// Runs fn, routing any exception to reportUncaught.
void runGuarded(const std::function<void()>& fn);

}  // namespace platform
