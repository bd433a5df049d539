// Uncaught failures: any exception escaping a loop task, a queue task or a
// thread entry, and std::terminate, reach one handler with the exception's
// type name, its what() text and the call-stack symbols; then the process
// aborts (unless a test handler returns, see below).
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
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

// For tests that check a failure is reported: while alive, failures are
// recorded (from any thread) instead of aborting the process. Restores the
// previous handler and abort setting when it goes.
class ScopedFailureCapture {
 public:
  ScopedFailureCapture();
  ~ScopedFailureCapture();
  ScopedFailureCapture(const ScopedFailureCapture&) = delete;
  ScopedFailureCapture& operator=(const ScopedFailureCapture&) = delete;

  std::vector<UncaughtFailure> failures() const;
  std::size_t count() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
  UncaughtHandler previous_;
  bool previousAbort_;
};

}  // namespace platform
