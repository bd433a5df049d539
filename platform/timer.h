// Timers on a thread's run loop, read off the installed clock.
//
// A repeating timer's next fire is the previous scheduled fire plus the
// interval; on the real clock a loop late by more than one interval skips the
// missed fires, on the manual clock every scheduled instant fires in order.
// A timer armed inside a callback (or for "now") fires in a later turn.
// Timers do not keep their target alive: owners invalidate in tear-down.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Callback = std::function<void(Timer&)>;

  // Scheduled on the calling thread's loop.
  static std::shared_ptr<Timer> schedule(double interval, bool repeats, Callback cb);
  // Scheduled on the given loop (thread-safe).
  static std::shared_ptr<Timer> scheduleOn(RunLoop& loop, double interval, bool repeats, Callback cb);

  // Idempotent. An invalidated timer never fires again, even when already due
  // in the same loop turn.
  void invalidate();
  bool isValid() const;
  // Runs the callback now without changing the schedule (a one-shot timer is
  // invalidated by it, as on the phone).
  void fire();
  // Monotonic time of the next fire.
  double fireDate() const;
  double interval() const;
  bool repeats() const;

  struct State;
  explicit Timer(std::shared_ptr<State> s);
  ~Timer();
  State& state() { return *state_; }

 private:
  std::shared_ptr<State> state_;
};

// Delayed calls keyed by target, for debounces:
// performAfterDelay(this, "search", 0.3, fn); cancelPreviousPerform(this, "search").
// Runs on the calling thread's loop.
void performAfterDelay(const void* target, const std::string& key, double delay, std::function<void()> fn);
void cancelPreviousPerform(const void* target, const std::string& key);
void cancelPreviousPerform(const void* target);  // every key of the target

}  // namespace platform
