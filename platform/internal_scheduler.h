// Private to the platform runtime: the per-thread parker and the global table
// of threads that virtual time and deadlock checks read.
//
// Every platform wait goes through park(). A thread marks itself parked only
// under the table lock and re-checks its permit there; a waker marks the
// target running under the same lock before writing its eventfd. So the table
// never shows a thread as parked while a wake for it is in flight, and
// quiescence read from it is exact.
#pragma once

#include <chrono>
#include <poll.h>
#include <time.h>

#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <thread>
#include <vector>

namespace platform {
class Clock;
}

namespace platform::internal {

constexpr double kForever = std::numeric_limits<double>::infinity();

struct ThreadRecord {
  ThreadRecord();
  ~ThreadRecord();
  ThreadRecord(const ThreadRecord&) = delete;
  ThreadRecord& operator=(const ThreadRecord&) = delete;

  const int wakeFd;  // eventfd; written to wake the thread out of poll()
  // The thread's CPU-time clock, read by the virtual-time watchdog; set on
  // the thread itself when it registers or adopts the record.
  clockid_t cpuClock{};
  bool hasCpuClock = false;

  // Guarded by the table lock.
  std::string name;
  std::thread::id tid;
  bool counted = false;      // started by Thread or a queue: counts for quiescence
  bool queueWorker = false;  // a queue's worker: its own run loop never runs
  bool registered = false;
  bool parked = false;
  bool permit = false;    // a wake that arrived while running; consumed by the next park
  bool watching = false;  // main thread waiting for any change in the table
  const char* site = nullptr;
  double deadline = kForever;
  std::vector<pollfd> fds;
  std::chrono::steady_clock::time_point parkedAt;  // real time, for the in-flight grace
  ThreadRecord* waitingFor = nullptr;
  std::vector<void*> waitStack;  // captured when waiting for a specific thread
};

enum class ParkResult { Woken, TimedOut, FdReady, Deadlock, Error };

struct ParkRequest {
  const char* site = "wait";
  double deadline = kForever;  // on the installed clock
  pollfd* fds = nullptr;       // revents are filled in on return
  std::size_t nfds = 0;
  // The thread whose progress ends this wait (join, queue sync, wait on main):
  // a cycle through such waits is reported as a deadlock instead of hanging.
  ThreadRecord* waitingFor = nullptr;
};

// The calling thread's record, made and registered on first use.
ThreadRecord& current();
std::shared_ptr<ThreadRecord> currentShared();

// A record for a thread about to be started, registered (and counted) at
// once so that quiescence never misses a thread that has not begun to run.
std::shared_ptr<ThreadRecord> makeCountedRecord(const std::string& name, bool queueWorker);
// Called first thing on the new thread.
void adoptRecord(std::shared_ptr<ThreadRecord> rec);
// Called last thing on a platform thread: it stops counting.
void retireCurrent();
// Unregisters a record whose thread never started.
void discardRecord(ThreadRecord& rec);

std::string nameOf(const ThreadRecord& rec);

// Wakes rec out of its current or next park (a permit).
void wake(ThreadRecord& rec);

// Parks until woken, the deadline passes, or one of the fds is ready. May
// return early; callers re-check their condition and park again.
ParkResult park(const ParkRequest& req);

// Names the wait site for parks inside a generic primitive (a semaphore over
// a condition variable, an idle queue worker).
class ScopedParkSite {
 public:
  explicit ScopedParkSite(const char* site);
  ~ScopedParkSite();
  ScopedParkSite(const ScopedParkSite&) = delete;
  ScopedParkSite& operator=(const ScopedParkSite&) = delete;

 private:
  const char* prev_;
};

// One-shot completion that the thread which made it parks on (sync, join,
// wait on main). Share it with the signalling side through a shared_ptr.
struct Completion {
  Completion();
  void signal();
  // False when the wait was abandoned because it would deadlock.
  bool wait(const char* site, ThreadRecord* waitingFor);

  std::atomic<bool> done{false};
  const std::shared_ptr<ThreadRecord> waiter;
};

// The main thread.
void setMain(std::shared_ptr<ThreadRecord> rec);
ThreadRecord* mainRecord();
std::shared_ptr<ThreadRecord> mainShared();

// --- Virtual time (test_clock.cc) ---

struct Quiescence {
  bool busy = false;       // a counted thread is running
  bool fdsReady = false;   // an fd a parked thread waits on is ready
};
// Looks at every thread except the caller.
Quiescence checkOthers();
// Earliest deadline among parked threads other than the caller.
double earliestParkedDeadline();
// Moves the manual clock to t and wakes every parked thread whose deadline
// has passed (not the caller).
void moveManualTime(double t);
// Main thread, between settle steps: waits up to realSeconds of real time for
// any change (a wake, a thread parking or exiting, an extra fd ready).
void waitForActivity(double realSeconds, pollfd* extra, std::size_t n);
std::string describeThreads();
double watchdogSeconds();
void setWatchdogSeconds(double s);

// Tells a settle or a main-thread wait that makes no headway from one that is
// only slow. A loaded machine stretches real time, not the CPU time the work
// needs, so the watch trips (after watchdogSeconds()) only when one thread
// has used that much CPU time since the watch began (a spin, or a live-lock
// of posts or wakes), or when that much real time passes in which no other
// thread used the CPU and the caller noted no progress (a thread stuck
// outside a platform wait, or an fd that no one reads). Whatever runs, six
// times the limit in real time ends the wait: nothing slow takes that long.
class HangWatch {
 public:
  // What the watch reads at one look: real seconds, the CPU seconds every
  // thread but the caller has used, and each counted thread's CPU seconds.
  struct Sample {
    struct Cpu {
      const void* id;
      std::string name;
      double seconds;
    };
    double now = 0;
    double othersCpu = 0;
    std::vector<Cpu> threads;
  };
  HangWatch();
  // A watch of `limit` seconds begun at real time `start` (tests feed it
  // samples through judge()).
  HangWatch(double limit, double start);
  // The caller did work or moved time: the real-time measure starts again.
  void noteProgress();
  // Forgets the CPU used so far as well (time moved for a waiting main thread).
  void restart();
  // Why the work counts as hung; empty while it goes on. Table lock not held.
  std::optional<std::string> check();
  // The verdict on one sample (check() takes one every few milliseconds).
  std::optional<std::string> judge(const Sample& s);

 private:
  double limit_;
  double start_;
  double lastSample_ = 0;
  double quietSince_;
  double othersCpuMark_ = 0;
  bool progressed_ = true;
  std::unordered_map<const void*, double> cpuAtStart_;
};

// Implemented in test_clock.cc: sets a ManualClock's time.
void setManualNow(Clock& c, double t);

// Real monotonic seconds (never the installed clock): watchdogs only.
double realNow();

// Symbolised call stack of the calling thread.
std::vector<std::string> captureStack(int skip);
std::vector<std::string> symbolize(const std::vector<void*>& frames);

}  // namespace platform::internal
