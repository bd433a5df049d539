/*
 * Turns an exception or a named failure into one record and hands it to the single process-wide
 * handler, or to stderr when none is set. Task guards and std::terminate meet in deliver(), and
 * the decision to abort comes after it returns. The handler and the abort flag sit in one shared
 * State, which ScopedFailureCapture overrides for its own lifetime, so nested captures must end in
 * reverse order of creation.
 */
#include "platform/failure.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "platform/internal_scheduler.h"

namespace platform {
namespace {

// `mu` guards only `handler`; the flag is atomic so that the reporting paths can read it without
// the lock.
struct State {
  std::mutex mu;
  UncaughtHandler handler;
  std::atomic<bool> abortOnUncaught{true};
};

// Allocated once and never freed, so a failure reported during static destruction still finds a
// live mutex and handler.
State& state() {
  static auto* s = new State;
  return *s;
}

std::string demangle(const char* name) {
  if (!name) return "unknown";
  int status = 0;
  char* dem = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = (status == 0 && dem) ? dem : name;
  std::free(dem);
  return out;
}

void deliver(const UncaughtFailure& f) {
  // The handler is copied under the lock and called after its release, so one that calls
  // setUncaughtHandler does not deadlock on `mu`.
  UncaughtHandler h;
  {
    State& s = state();
    std::lock_guard<std::mutex> l(s.mu);
    h = s.handler;
  }
  if (h) {
    try {
      h(f);
    } catch (...) {
      // A failing crash handler must not hide the original failure.
      std::fprintf(stderr, "platform: the uncaught-failure handler threw\n");
    }
    return;
  }
  std::fprintf(stderr, "Uncaught %s: %s\n", f.name.c_str(), f.reason.c_str());
  for (const auto& line : f.callStack) std::fprintf(stderr, "  %s\n", line.c_str());
}

UncaughtFailure describe(std::exception_ptr e) {
  UncaughtFailure f;
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    f.name = demangle(typeid(ex).name());
    f.reason = ex.what();
  } catch (...) {
    // A thrown value outside std::exception has only its type to report: `throw 42` gives the name
    // "int" and an empty reason.
    f.name = demangle(abi::__cxa_current_exception_type() ? abi::__cxa_current_exception_type()->name()
                                                          : nullptr);
  }
  return f;
}

[[noreturn]] void terminateHook() {
  UncaughtFailure f;
  if (std::exception_ptr e = std::current_exception()) {
    f = describe(e);
  } else {
    f.name = "std::terminate";
    f.reason = "terminate called without an active exception";
  }
  f.callStack = internal::captureStack(1);
  deliver(f);
  // A terminate handler may not return, so this abort ignores abortOnUncaught, even while a
  // capture is recording.
  std::abort();
}

}  // namespace

UncaughtHandler setUncaughtHandler(UncaughtHandler h) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.mu);
  UncaughtHandler prev = std::move(s.handler);
  s.handler = std::move(h);
  return prev;
}

void installTerminateHook() { std::set_terminate(terminateHook); }

void reportUncaught(std::exception_ptr e) {
  UncaughtFailure f = describe(e);
  f.callStack = internal::captureStack(1);
  deliver(f);
  if (state().abortOnUncaught.load()) std::abort();
}

void reportFailure(const std::string& name, const std::string& reason) {
  UncaughtFailure f;
  f.name = name;
  f.reason = reason;
  f.callStack = internal::captureStack(1);
  deliver(f);
  if (state().abortOnUncaught.load()) std::abort();
}

void setAbortOnUncaught(bool on) { state().abortOnUncaught.store(on); }

struct ScopedFailureCapture::State {
  mutable std::mutex mu;
  std::vector<UncaughtFailure> got;
};

ScopedFailureCapture::ScopedFailureCapture() : state_(std::make_shared<State>()) {
  previousAbort_ = state().abortOnUncaught.exchange(false);
  // The lambda shares ownership of the list, so a copy of the handler still running on another
  // thread can record after the capture object is gone.
  std::shared_ptr<State> s = state_;
  previous_ = setUncaughtHandler([s](const UncaughtFailure& f) {
    std::lock_guard<std::mutex> l(s->mu);
    s->got.push_back(f);
  });
}

ScopedFailureCapture::~ScopedFailureCapture() {
  setUncaughtHandler(std::move(previous_));
  state().abortOnUncaught.store(previousAbort_);
}

std::vector<UncaughtFailure> ScopedFailureCapture::failures() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->got;
}

std::size_t ScopedFailureCapture::count() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->got.size();
}

void runGuarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    reportUncaught(std::current_exception());
  }
}

}  // namespace platform
