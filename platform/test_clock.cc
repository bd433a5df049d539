/*
 * Lets a test move time by hand and run the work that falls due on the way. The clock keeps a
 * monotonic reading and a wall offset in atomics that other threads may read.
 * VirtualTime::advance() and runUntil() alternate one jump to the nearest deadline with one
 * settle(), so work due at one instant runs before time reaches the next. settle() sets no new
 * time itself; it turns the main loop until nothing there or on another thread is left to do. Both
 * stepping calls need a manual clock, which ScopedManualClock installs.
 */
#include "platform/test_clock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/failure.h"
#include "platform/internal_runloop.h"
#include "platform/internal_scheduler.h"
#include "platform/runloop.h"
#include "platform/time_change.h"

namespace platform {

struct ManualClock::Impl {
  std::atomic<double> now{0};
  std::atomic<double> wallBase{0};
};

ManualClock::ManualClock(double wallBase) : impl_(std::make_unique<Impl>()) { impl_->wallBase.store(wallBase); }

double ManualClock::monotonicNow() const { return impl_->now.load(std::memory_order_acquire); }

// Rounds to whole milliseconds, halves up: a sum of 10.0006 becomes floor(10001.1) / 1000 =
// 10.001.
double ManualClock::wallNow() const {
  const double w = impl_->wallBase.load() + impl_->now.load(std::memory_order_acquire);
  return std::floor(w * 1000.0 + 0.5) / 1000.0;
}

void ManualClock::setWallBase(double wallBase) {
  impl_->wallBase.store(wallBase);
  SignificantTimeChangeMonitor::shared().noteWallClockSet();
}

namespace internal {
// Leaves a clock of another type untouched, as the cast then gives null. The release store pairs
// with the acquire loads of the readers, so a thread that sees the new time also sees what was
// written before it.
void setManualNow(Clock& c, double t) {
  if (auto* m = dynamic_cast<ManualClock*>(&c)) m->impl_->now.store(t, std::memory_order_release);
}
}  // namespace internal

namespace {

bool requireMain(const char* what) {
  if (isMainThread()) return true;
  reportFailure(what, "must be called on the main thread");
  return false;
}

bool requireManual(const char* what) {
  if (clock().isManual()) return true;
  reportFailure(what, "needs a ManualClock (ScopedManualClock)");
  return false;
}

// The next instant anything is due: a main-loop item or a parked thread's
// deadline (a worker loop in run() parks until its own next item).
double nextDeadline() { return std::min(internal::earliestParkedDeadline(), RunLoop::main().nextDueTime()); }

}  // namespace

void VirtualTime::settle() {
  if (!requireMain("VirtualTime::settle")) return;
  RunLoop& mainLoop = RunLoop::main();
  RunLoop::Impl& m = mainLoop.impl();
  internal::HangWatch watch;
  std::vector<pollfd> fds;
  std::vector<RunLoop::SourceId> ids;
  const bool wasRunning = m.running.exchange(true);  // posts to main now wake us
  // Puts the earlier flag back on each way out, the watchdog's return included, so a settle()
  // called from inside a running loop leaves that loop marked as running.
  struct Restore {
    RunLoop::Impl& m;
    bool was;
    ~Restore() { m.running.store(was); }
  } restore{m, wasRunning};
  for (;;) {
    if (const auto why = watch.check()) {
      reportFailure("VirtualTime watchdog",
                    "settle found no quiescence: " + *why + "; threads:\n" + internal::describeThreads());
      return;
    }
    // What just ran may have queued more or woken a thread, so start over before judging the
    // others.
    if (m.runTurn() + m.dispatchSources() > 0) {
      watch.noteProgress();
      continue;
    }
    if (mainLoop.nextDueTime() <= clock().monotonicNow()) continue;
    internal::Quiescence q = internal::checkOthers();
    if (!q.busy && !q.fdsReady) {
      // A thread posts before it parks, so a post that raced with the check
      // above is visible now.
      if (mainLoop.nextDueTime() <= clock().monotonicNow()) continue;
      return;
    }
    m.enabledSources(fds, ids);
    // The wait is bounded so that the watchdog is consulted again even if no signal comes.
    internal::waitForActivity(q.fdsReady ? 0.001 : 0.05, fds.data(), fds.size());
  }
}

void VirtualTime::advance(double seconds) {
  if (!requireMain("VirtualTime::advance") || !requireManual("VirtualTime::advance")) return;
  const double target = clock().monotonicNow() + std::max(seconds, 0.0);
  settle();
  // A deadline equal to the target still counts. It is read afresh after each settle because woken
  // work can add a nearer one: from 0 to 10, a timer at 3 that re-arms for 6 gives stops at 3, 6
  // and 10.
  for (double t; (t = nextDeadline()) <= target;) {
    internal::moveManualTime(t);
    settle();
  }
  internal::moveManualTime(target);
  settle();
}

bool VirtualTime::runUntil(const std::function<bool()>& pred, double virtualLimitSeconds) {
  if (!requireMain("VirtualTime::runUntil") || !requireManual("VirtualTime::runUntil")) return pred();
  settle();
  const double end = clock().monotonicNow() + std::max(virtualLimitSeconds, 0.0);
  while (!pred()) {
    const double t = nextDeadline();
    // Nothing more is due within the limit, so time goes to exactly the limit and the predicate
    // gets one last look.
    if (t > end) {
      internal::moveManualTime(end);
      settle();
      return pred();
    }
    internal::moveManualTime(t);
    settle();
  }
  return true;
}

void VirtualTime::setWatchdog(double seconds) { internal::setWatchdogSeconds(seconds); }

std::string VirtualTime::describeThreads() { return internal::describeThreads(); }

ScopedManualClock::ScopedManualClock(double wallBase) : clock_(std::make_shared<ManualClock>(wallBase)) {
  installClock(clock_);
  RunLoop::setMainThread();
  internal::resetMainLoop();
}

// Empties the loop while the clock its due times belong to is still installed, then brings the
// system clock back.
ScopedManualClock::~ScopedManualClock() {
  internal::resetMainLoop();
  installClock(nullptr);
}

}  // namespace platform
