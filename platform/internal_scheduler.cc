/*
 * Keeps a process-wide table of thread records and lets a thread block until it is woken, an fd is
 * ready or its deadline passes. park() publishes the caller's state under the table mutex, then
 * polls its eventfd together with the request's fds; wake() leaves a permit and writes that
 * eventfd. Under a manual clock the main thread's park also moves time to the next deadline once
 * the other threads are quiet. Waits that form a cycle, or that HangWatch judges stuck, are
 * reported as failures. Functions ending in Locked expect the table mutex to be held.
 */
#include "platform/internal_scheduler.h"

#include <cxxabi.h>
#include <errno.h>
#include <execinfo.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string_view>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/thread.h"

namespace platform::internal {
namespace {

// mu guards the list, main and the shared fields of the records. mainRaw mirrors main, so that
// mainRecord() can compare pointers without the lock; setMain() changes both together.
struct Table {
  std::mutex mu;
  std::vector<std::shared_ptr<ThreadRecord>> records;
  std::shared_ptr<ThreadRecord> main;
  std::atomic<ThreadRecord*> mainRaw{nullptr};
  std::atomic<double> watchdog{10.0};
};

// Leaked on purpose: detached threads may still park while statics die.
Table& table() {
  static Table* t = new Table;
  return *t;
}

// Runs retireCurrent() at thread exit. The destructor body executes before rec is released, so the
// record tlRecord points to is still alive while it is taken out of the table.
struct Holder {
  std::shared_ptr<ThreadRecord> rec;
  ~Holder() {
    if (rec) retireCurrent();
  }
};
thread_local Holder tlHolder;
thread_local ThreadRecord* tlRecord = nullptr;
thread_local const char* tlSiteOverride = nullptr;

// An eventfd adds writes up in a counter and stays readable until read, so a wake that lands
// before the target reaches its poll still ends that poll.
void writeWake(const ThreadRecord& r) {
  const std::uint64_t one = 1;
  ssize_t n;
  do {
    n = ::write(r.wakeFd, &one, sizeof one);
  } while (n < 0 && errno == EINTR);
}

// One read resets the counter to zero however many wakes were written. The fd is non-blocking, so
// an empty counter ends the loop with EAGAIN instead of blocking.
void drainWake(const ThreadRecord& r) {
  std::uint64_t v;
  while (::read(r.wakeFd, &v, sizeof v) < 0 && errno == EINTR) {
  }
}

// The calling thread's CPU clock into its record. Table lock held.
void noteCpuClockLocked(ThreadRecord& rec) {
  // pthread_self() makes this the caller's clock, so it must run on the thread the record belongs
  // to; that is why adoptRecord() does it and makeCountedRecord() does not.
  rec.hasCpuClock = ::pthread_getcpuclockid(::pthread_self(), &rec.cpuClock) == 0;
}

// Returns -1 when the clock cannot be read; HangWatch::check() leaves such a thread out of its
// sample.
double secondsOn(clockid_t id) {
  timespec ts;
  if (::clock_gettime(id, &ts) != 0) return -1;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU time the process has used outside the calling thread.
double othersCpu() { return secondsOn(CLOCK_PROCESS_CPUTIME_ID) - secondsOn(CLOCK_THREAD_CPUTIME_ID); }

std::string secondsText(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

// Tells a watching main thread that the table changed. Table lock held.
void notifyWatcherLocked(Table& t, const ThreadRecord& self) {
  // Parking or leaving may be what the main thread needs to see before it moves time, hence the
  // write to its eventfd. Its own changes are skipped, or its next poll would return at once for
  // nothing.
  ThreadRecord* m = t.main.get();
  if (m && m != &self && m->watching) writeWake(*m);
}

void registerLocked(Table& t, std::shared_ptr<ThreadRecord> rec) {
  rec->registered = true;
  t.records.push_back(std::move(rec));
}

// A second call does nothing. Erasing drops the table's reference, so the caller must hold another
// one while it goes on using rec.
void unregisterLocked(Table& t, ThreadRecord& rec) {
  if (!rec.registered) return;
  rec.registered = false;
  rec.counted = false;
  auto it = std::find_if(t.records.begin(), t.records.end(),
                         [&](const auto& p) { return p.get() == &rec; });
  if (it != t.records.end()) t.records.erase(it);
}

// Follows the chain of "waits for" from `target`; a chain that comes back to
// `self` can never resolve. Table lock held.
bool formsCycleLocked(const ThreadRecord& self, ThreadRecord* target) {
  // A loop further down the chain that does not include self would be followed for ever, hence the
  // limit of 64 hops. Example: self waits for B, and B is parked waiting for self; the first hop
  // reaches B, the second finds self and returns true. Waiting for oneself is found on the first
  // hop.
  int hops = 0;
  for (ThreadRecord* r = target; r && hops < 64; ++hops) {
    if (r == &self) return true;
    // A thread that is running or has left the table is not blocked here, so the chain is open and
    // no deadlock is claimed.
    if (!r->parked || !r->registered) return false;
    r = r->waitingFor;
  }
  return false;
}

// UVARLO_WAIT_STACKS=1 records waiters' stacks under the real clock too.
bool waitStacksAsked() {
  static const bool asked = [] {
    const char* v = std::getenv("UVARLO_WAIT_STACKS");
    return v && *v && std::string_view(v) != "0";
  }();
  return asked;
}

std::string describeCycleLocked(const ThreadRecord& self, const char* site, ThreadRecord* target) {
  std::ostringstream os;
  os << "thread '" << self.name << "' would wait in " << site << " for '" << target->name << "'";
  int hops = 0;
  // Walks the same chain as formsCycleLocked() and stops on reaching self again, adding each
  // waiter's stack where one was recorded.
  for (ThreadRecord* r = target; r && r != &self && hops < 64; ++hops) {
    os << ", which waits in " << (r->site ? r->site : "?") << " for '"
       << (r->waitingFor ? r->waitingFor->name : std::string("?")) << "'";
    std::vector<std::string> stack = symbolize(r->waitStack);
    if (!stack.empty()) {
      os << "\n  stack of '" << r->name << "':";
      for (const auto& line : stack) os << "\n    " << line;
    }
    r = r->waitingFor;
  }
  return os.str();
}

// Splits seconds for ppoll: 1.5 becomes 1 s and 500000000 ns, and a negative value becomes zero.
// The carry keeps tv_nsec below one billion, as ppoll requires.
timespec toTimespec(double seconds) {
  if (seconds < 0) seconds = 0;
  timespec ts;
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000L;
  }
  return ts;
}

// Waits on the wake fd plus `fds`. Real-time timeout; negative = none.
int pollWith(ThreadRecord& self, pollfd* fds, std::size_t n, double timeout,
             std::vector<pollfd>& scratch) {
  // Slot 0 is the wake fd, so the caller's entry i sits at i + 1. The result code counts slot 0 as
  // well, which is why callers use anyReady() to tell their own fds from a wake.
  scratch.resize(n + 1);
  scratch[0] = pollfd{self.wakeFd, POLLIN, 0};
  for (std::size_t i = 0; i < n; ++i) scratch[i + 1] = pollfd{fds[i].fd, fds[i].events, 0};
  timespec ts{};
  const timespec* tsp = nullptr;
  // A negative or infinite timeout leaves tsp null, and ppoll then blocks until an fd is ready or
  // a signal arrives.
  if (timeout >= 0 && std::isfinite(timeout)) {
    ts = toTimespec(timeout);
    tsp = &ts;
  }
  int rc = ::ppoll(scratch.data(), scratch.size(), tsp, nullptr);
  if (rc < 0 && errno == EINTR) rc = 0;  // a spurious return; callers loop
  for (std::size_t i = 0; i < n; ++i) fds[i].revents = scratch[i + 1].revents;
  if (scratch[0].revents) drainWake(self);
  return rc;
}

// Any revents bit counts, so an error or hang-up ends a wait just as data does.
bool anyReady(const pollfd* fds, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (fds[i].revents) return true;
  return false;
}

// How long, in real time after it parked, a thread whose socket still has
// bytes or a connection request in flight counts as busy. Bounded, so a peer
// that never reads cannot keep the process busy for ever.
constexpr std::chrono::milliseconds kInFlightGrace(500);

// Busy means some counted thread is not parked; fdsReady means a parked thread is about to run
// because of its fds. Time may move when neither holds. Running threads that are not counted are
// ignored.
Quiescence checkOthersLocked(Table& t, const ThreadRecord& self) {
  Quiescence q;
  std::vector<pollfd> fds;
  const auto now = std::chrono::steady_clock::now();
  for (const auto& r : t.records) {
    if (r.get() == &self) continue;
    if (!r->parked) {
      if (r->counted) q.busy = true;
      continue;
    }
    // With the 500 ms grace, a thread parked 200 ms ago with unacknowledged bytes still holds time
    // back; at 600 ms its unsent data no longer does, though a ready fd still would.
    const bool recent = now - r->parkedAt < kInFlightGrace;
    for (const pollfd& p : r->fds) {
      fds.push_back(pollfd{p.fd, p.events, 0});
      // Under the lock, so a parked thread cannot close the fd meanwhile.
      if (recent && !q.fdsReady && socketSendInFlight(p.fd)) q.fdsReady = true;
    }
  }
  // The zero timeout keeps this from blocking while the table mutex is held.
  if (!q.busy && !q.fdsReady && !fds.empty()) {
    if (::poll(fds.data(), fds.size(), 0) > 0) q.fdsReady = true;
  }
  return q;
}

double earliestParkedDeadlineLocked(Table& t, const ThreadRecord& self) {
  double best = kForever;
  for (const auto& r : t.records)
    if (r.get() != &self && r->parked) best = std::min(best, r->deadline);
  return best;
}

// Clearing parked here, before the thread has actually run, makes a counted thread busy at once.
// Otherwise the next look at the table could find everything quiet and jump time past work that is
// due now.
void wakeDueLocked(Table& t, const ThreadRecord& self, double now) {
  for (const auto& r : t.records) {
    if (r.get() == &self || !r->parked || r->deadline > now) continue;
    r->parked = false;
    writeWake(*r);
  }
}

std::string describeLocked(Table& t) {
  std::ostringstream os;
  for (const auto& r : t.records) {
    // Running threads that are neither counted nor main are left out, since they do not hold time
    // back.
    if (!r->counted && r.get() != t.main.get() && !r->parked) continue;
    os << "  '" << r->name << "'";
    if (r.get() == t.main.get()) os << " (main)";
    if (r->parked) {
      os << ": parked in " << (r->site ? r->site : "?");
      if (std::isfinite(r->deadline)) os << " until " << r->deadline;
      if (!r->fds.empty()) os << " on " << r->fds.size() << " fd(s)";
      if (r->waitingFor) os << " waiting for '" << r->waitingFor->name << "'";
    } else {
      os << ": running";
    }
    os << "\n";
  }
  return os.str();
}

// The main thread blocked in a platform wait under the manual clock. Nothing
// else moves time then, so the wait moves it itself: whenever every other
// thread is parked and no fd is ready, time jumps to the earliest deadline
// (its own included). A wait nothing can end trips the watchdog.
ParkResult parkMainVirtual(ThreadRecord& self, const ParkRequest& req) {
  Table& t = table();
  std::vector<pollfd> scratch;
  HangWatch watch;
  bool fdsReady = false;
  double timeout = 0;  // look at the table at once; later, wait for news
  for (;;) {
    int rc = pollWith(self, req.fds, req.nfds, timeout, scratch);
    const int savedErrno = errno;
    std::unique_lock<std::mutex> l(t.mu);
    // Wakers clear parked under the lock, so finding it false means that wake() or wakeDueLocked()
    // got here, even if the poll itself timed out.
    const bool woken = !self.parked;
    const bool ownFd = rc > 0 && anyReady(req.fds, req.nfds);
    if (woken || ownFd || rc < 0) {
      self.parked = false;
      self.watching = false;
      self.waitingFor = nullptr;
      const bool permit = self.permit;
      self.permit = false;
      if (rc < 0) {
        errno = savedErrno;
        return ParkResult::Error;
      }
      if (ownFd) return ParkResult::FdReady;
      if (permit) return ParkResult::Woken;
      // Unparked without a permit: wakeDueLocked() did it because the deadline was reached, so the
      // clock decides between the two results.
      return clock().monotonicNow() >= req.deadline ? ParkResult::TimedOut : ParkResult::Woken;
    }
    Quiescence q = checkOthersLocked(t, self);
    // A thread whose fd became ready leaves its poll without writing our eventfd, so the next look
    // comes after 1 ms instead of 50 ms.
    fdsReady = q.fdsReady;
    // Threads that park or exit write our wake fd; the timeout is a fallback.
    timeout = fdsReady ? 0.001 : 0.05;
    if (!q.busy && !q.fdsReady && req.nfds > 0) {
      // Bytes may have reached our own fds after the poll above and before
      // the others were found quiet; look once more before moving time.
      for (std::size_t i = 0; i < req.nfds; ++i) req.fds[i].revents = 0;
      if (::poll(req.fds, req.nfds, 0) > 0) {
        self.parked = false;
        self.watching = false;
        self.waitingFor = nullptr;
        self.permit = false;
        return ParkResult::FdReady;
      }
    }
    if (!q.busy && !q.fdsReady) {
      // Say now is 10, our deadline 15 and a worker's 12. Time goes to 12 and the worker is woken;
      // once it has parked again without an earlier deadline, time goes to 15 and this wait
      // returns TimedOut. If no deadline is finite, control falls through to the watchdog.
      double next = std::min(earliestParkedDeadlineLocked(t, self), req.deadline);
      if (std::isfinite(next)) {
        const double now = clock().monotonicNow();
        // An overdue deadline leaves the clock alone, so time does not run backwards; the threads
        // that are due are still woken.
        if (next > now) setManualNow(clock(), next);
        wakeDueLocked(t, self, std::max(next, now));
        watch.restart();
        if (clock().monotonicNow() >= req.deadline) {
          self.parked = false;
          self.watching = false;
          self.waitingFor = nullptr;
          return ParkResult::TimedOut;
        }
        continue;
      }
    }
    // check() takes the table mutex itself, and std::mutex is not recursive, so the lock must be
    // released first.
    l.unlock();
    if (const auto why = watch.check()) {
      std::string reason;
      {
        std::lock_guard<std::mutex> g(t.mu);
        self.parked = false;
        self.watching = false;
        self.waitingFor = nullptr;
        reason = std::string("the main thread is blocked in ") + (self.site ? self.site : "?") +
                 " and nothing can wake it (" + *why + "); threads:\n" + describeLocked(t);
      }
      reportFailure("VirtualTime watchdog", reason);
      return ParkResult::Deadlock;
    }
  }
}

}  // namespace

// Non-blocking is what lets drainWake() read an empty counter. Without a wake fd a thread could
// not be woken at all, so failure aborts.
ThreadRecord::ThreadRecord() : wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (wakeFd < 0) {
    std::fprintf(stderr, "platform: eventfd failed: %s\n", std::strerror(errno));
    std::abort();
  }
}

// The fd lives as long as the last shared reference, so a holder such as Completion can still wake
// a record whose thread has ended.
ThreadRecord::~ThreadRecord() { ::close(wakeFd); }

// Reads the kernel clock rather than clock(), so a watchdog keeps measuring while manual time
// stands still.
double realNow() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The first call on a thread builds, names and registers a record; later calls return the cached
// pointer without locking.
ThreadRecord& current() {
  if (tlRecord) return *tlRecord;
  auto rec = std::make_shared<ThreadRecord>();
  Table& t = table();
  {
    std::lock_guard<std::mutex> l(t.mu);
    rec->tid = std::this_thread::get_id();
    noteCpuClockLocked(*rec);
    std::ostringstream os;
    os << "thread-" << rec->tid;
    rec->name = os.str();
    registerLocked(t, rec);
  }
  tlHolder.rec = rec;
  tlRecord = rec.get();
  return *rec;
}

std::shared_ptr<ThreadRecord> currentShared() {
  current();
  return tlHolder.rec;
}

// The creator registers the record before a thread owns it. Its tid and CPU clock are filled in by
// adoptRecord() on the thread itself.
std::shared_ptr<ThreadRecord> makeCountedRecord(const std::string& name, bool queueWorker) {
  auto rec = std::make_shared<ThreadRecord>();
  Table& t = table();
  std::lock_guard<std::mutex> l(t.mu);
  rec->name = name;
  rec->counted = true;
  rec->queueWorker = queueWorker;
  registerLocked(t, rec);
  return rec;
}

// Call before anything on the thread uses current(): a record made there would be replaced here
// but stay registered in the table.
void adoptRecord(std::shared_ptr<ThreadRecord> rec) {
  {
    std::lock_guard<std::mutex> l(table().mu);
    rec->tid = std::this_thread::get_id();
    noteCpuClockLocked(*rec);
  }
  // The kernel limits thread names to 15 bytes.
  ::pthread_setname_np(::pthread_self(), rec->name.substr(0, 15).c_str());
  tlRecord = rec.get();
  tlHolder.rec = std::move(rec);
}

// Does nothing without a record or when already retired, so an explicit call and the one at thread
// exit can both happen. The watcher is told after the removal, when its next look no longer counts
// this thread.
void retireCurrent() {
  ThreadRecord* self = tlRecord;
  if (!self) return;
  Table& t = table();
  std::lock_guard<std::mutex> l(t.mu);
  if (!self->registered) return;
  unregisterLocked(t, *self);
  notifyWatcherLocked(t, *self);
}

// Unlike retireCurrent(), works on a record that need not belong to the calling thread.
void discardRecord(ThreadRecord& rec) {
  Table& t = table();
  std::lock_guard<std::mutex> l(t.mu);
  unregisterLocked(t, rec);
  notifyWatcherLocked(t, rec);
}

// Copies under the lock because setMain() may rename a record.
std::string nameOf(const ThreadRecord& rec) {
  std::lock_guard<std::mutex> l(table().mu);
  return rec.name;
}

void wake(ThreadRecord& rec) {
  Table& t = table();
  std::lock_guard<std::mutex> l(t.mu);
  // The permit is kept even if the thread is not parked, so a wake that comes just before park()
  // makes that park return at once. Several wakes leave a single permit.
  rec.permit = true;
  if (rec.parked || rec.watching) {
    rec.parked = false;
    writeWake(rec);
  }
}

// The permit, deadline and cycle checks share one lock hold with publishing the parked state, so
// no wake or time change can slip in between. Woken may be spurious: callers must test their own
// condition again and loop.
ParkResult park(const ParkRequest& req) {
  ThreadRecord& self = current();
  Table& t = table();
  const char* site = tlSiteOverride ? tlSiteOverride : req.site;
  const bool manual = clock().isManual();
  // The waiter's stack only serves a deadlock report. Walking it costs
  // microseconds on every cross-thread wait, so it is taken under virtual
  // time (tests) or when asked for, and never under the table lock.
  void* frames[32];
  int framesTaken = 0;
  if (req.waitingFor && (manual || waitStacksAsked())) framesTaken = ::backtrace(frames, 32);
  {
    std::unique_lock<std::mutex> l(t.mu);
    if (self.permit) {
      self.permit = false;
      return ParkResult::Woken;
    }
    if (clock().monotonicNow() >= req.deadline) return ParkResult::TimedOut;
    if (req.waitingFor && formsCycleLocked(self, req.waitingFor)) {
      std::string reason = describeCycleLocked(self, site, req.waitingFor);
      // Unlocked first, so the failure report does not run under the table mutex.
      l.unlock();
      reportFailure("Deadlock", reason);
      return ParkResult::Deadlock;
    }
    // From here on wake() sees parked and writes the eventfd. A wake between the unlock and the
    // poll therefore leaves the fd readable, and the poll returns immediately.
    self.parked = true;
    self.parkedAt = std::chrono::steady_clock::now();
    self.site = site;
    self.deadline = req.deadline;
    // Other threads poll this copy in checkOthersLocked(), so they do not touch the caller's own
    // array.
    self.fds.clear();
    for (std::size_t i = 0; i < req.nfds; ++i) self.fds.push_back(pollfd{req.fds[i].fd, req.fds[i].events, 0});
    self.waitingFor = req.waitingFor;
    self.waitStack.assign(frames, frames + framesTaken);
    if (manual && &self == t.main.get()) self.watching = true;
    notifyWatcherLocked(t, self);
  }
  if (manual && &self == mainRecord()) return parkMainVirtual(self, req);

  std::vector<pollfd> scratch;
  double timeout = -1;  // under the manual clock only a wake ends the poll
  if (!manual && std::isfinite(req.deadline)) timeout = std::max(0.0, req.deadline - clock().monotonicNow());
  const int rc = pollWith(self, req.fds, req.nfds, timeout, scratch);
  // Taking the lock may change errno, so it is saved now and put back for the Error result.
  const int savedErrno = errno;
  bool permit;
  {
    std::lock_guard<std::mutex> l(t.mu);
    self.parked = false;
    self.waitingFor = nullptr;
    permit = self.permit;
    self.permit = false;
  }
  if (rc < 0) {
    errno = savedErrno;
    return ParkResult::Error;
  }
  if (rc > 0 && anyReady(req.fds, req.nfds)) return ParkResult::FdReady;
  if (permit) return ParkResult::Woken;
  if (clock().monotonicNow() >= req.deadline) return ParkResult::TimedOut;
  return ParkResult::Woken;
}

// Overrides nest: each scope restores what it found. Just the pointer is kept, so the text must
// outlive the scope.
ScopedParkSite::ScopedParkSite(const char* site) : prev_(tlSiteOverride) { tlSiteOverride = site; }
ScopedParkSite::~ScopedParkSite() { tlSiteOverride = prev_; }

// The constructing thread becomes the waiter, so wait() must be called on that same thread.
Completion::Completion() : waiter(currentShared()) {}

void Completion::signal() {
  // Set before the wake: in the other order the waiter could use up the permit, still read false
  // and park again with no further wake coming.
  done.store(true, std::memory_order_release);
  wake(*waiter);
}

bool Completion::wait(const char* site, ThreadRecord* waitingFor) {
  ParkRequest req;
  req.site = site;
  req.waitingFor = waitingFor;
  // A leftover permit from some other wake just causes one more round. False means that park()
  // reported a deadlock; an already signalled completion returns true without parking.
  while (!done.load(std::memory_order_acquire)) {
    if (park(req) == ParkResult::Deadlock) return false;
  }
  return true;
}

void setMain(std::shared_ptr<ThreadRecord> rec) {
  Table& t = table();
  std::lock_guard<std::mutex> l(t.mu);
  if (t.main && t.main != rec) t.main->watching = false;
  // Replaces just names of the kind current() generates; a name chosen by the creator stays. rec
  // may be null, which leaves no main thread.
  if (rec && rec->name.rfind("thread-", 0) == 0) rec->name = "main";
  t.main = rec;
  t.mainRaw.store(rec.get(), std::memory_order_release);
}

ThreadRecord* mainRecord() { return table().mainRaw.load(std::memory_order_acquire); }

std::shared_ptr<ThreadRecord> mainShared() {
  Table& t = table();
  std::lock_guard<std::mutex> l(t.mu);
  return t.main;
}

Quiescence checkOthers() {
  ThreadRecord& self = current();
  Table& t = table();
  std::lock_guard<std::mutex> l(t.mu);
  return checkOthersLocked(t, self);
}

double earliestParkedDeadline() {
  ThreadRecord& self = current();
  Table& t = table();
  std::lock_guard<std::mutex> l(t.mu);
  return earliestParkedDeadlineLocked(t, self);
}

void moveManualTime(double target) {
  ThreadRecord& self = current();
  Table& t = table();
  std::lock_guard<std::mutex> l(t.mu);
  // Time moves under the table lock: a thread about to park compares its
  // deadline with the clock under the same lock, so no deadline is skipped.
  if (target > clock().monotonicNow()) setManualNow(clock(), target);
  wakeDueLocked(t, self, clock().monotonicNow());
}

// Returns on a wake, a ready extra fd, a thread parking or leaving while the caller is main, or
// the timeout, without saying which, so the caller must look for work again. If a permit was
// already pending, the poll is skipped and extra's revents stay as they were.
void waitForActivity(double realSeconds, pollfd* extra, std::size_t n) {
  ThreadRecord& self = current();
  Table& t = table();
  {
    std::lock_guard<std::mutex> l(t.mu);
    if (self.permit) {
      self.permit = false;
      return;
    }
    self.watching = true;
  }
  std::vector<pollfd> scratch;
  pollWith(self, extra, n, realSeconds, scratch);
  std::lock_guard<std::mutex> l(t.mu);
  self.watching = false;
  self.permit = false;
}

std::string describeThreads() {
  Table& t = table();
  std::lock_guard<std::mutex> l(t.mu);
  return describeLocked(t);
}

double watchdogSeconds() { return table().watchdog.load(); }
void setWatchdogSeconds(double s) { table().watchdog.store(s); }

// The limit is read once here, so setWatchdogSeconds() affects watches built later.
HangWatch::HangWatch() : HangWatch(watchdogSeconds(), realNow()) {}

HangWatch::HangWatch(double limit, double start) : limit_(limit), start_(start), quietSince_(start) {}

void HangWatch::noteProgress() { progressed_ = true; }

// Dropping the CPU baselines and the start time begins all the limits anew; the flag moves
// quietSince_ at the next sample.
void HangWatch::restart() {
  start_ = realNow();
  cpuAtStart_.clear();
  progressed_ = true;
}

std::optional<std::string> HangWatch::check() {
  // Sampled every few milliseconds: a settle may take thousands of turns.
  const double now = realNow();
  if (now - lastSample_ < 0.005) return std::nullopt;
  lastSample_ = now;
  Sample s;
  s.now = now;
  // Subtracts the calling thread's CPU, so check() must run on the thread that does the waiting.
  s.othersCpu = othersCpu();
  {
    Table& t = table();
    std::lock_guard<std::mutex> l(t.mu);
    for (const auto& r : t.records) {
      if ((!r->counted && r != t.main) || !r->hasCpuClock) continue;
      const double cpu = secondsOn(r->cpuClock);
      if (cpu >= 0) s.threads.push_back({r.get(), r->name, cpu});
    }
  }
  return judge(s);
}

// With a limit of 10 there are three ways to fail: one thread used 10 s of CPU, nothing progressed
// for over 10 s, or the whole wait exceeded 60 s.
std::optional<std::string> HangWatch::judge(const Sample& s) {
  // A millisecond of CPU anywhere else counts as activity: a thread starved
  // by a loaded machine still gets that much now and then.
  if (progressed_ || s.othersCpu - othersCpuMark_ >= 0.001) {
    // The mark moves only when progress is noted, so small amounts add up: three samples of 0.4 ms
    // each reach 1.2 ms and count as activity.
    progressed_ = false;
    quietSince_ = s.now;
    othersCpuMark_ = s.othersCpu;
  }
  std::string busiest;
  double most = 0;
  for (const Sample::Cpu& c : s.threads) {
    // try_emplace stores the first reading as the baseline and keeps it afterwards. A thread first
    // seen at 42.0 s and now at 45.5 s has used 3.5 s.
    const double used = c.seconds - cpuAtStart_.try_emplace(c.id, c.seconds).first->second;
    if (used > most) {
      most = used;
      busiest = c.name;
    }
  }
  if (most >= limit_) return "'" + busiest + "' used " + secondsText(most) + " s of CPU time";
  if (s.now - quietSince_ > limit_) return "nothing ran for " + secondsText(limit_) + " s of real time";
  if (s.now - start_ > 6 * limit_) {
    // A spin that a loaded machine starved ends here too: name the busiest.
    std::string why = "it went on for " + secondsText(6 * limit_) + " s of real time";
    if (!busiest.empty()) why += "; '" + busiest + "' used " + secondsText(most) + " s of CPU time";
    return why;
  }
  return std::nullopt;
}

std::vector<std::string> symbolize(const std::vector<void*>& frames) {
  std::vector<std::string> out;
  if (frames.empty()) return out;
  char** syms = ::backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
  if (!syms) return out;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::string line = syms[i];
    // "binary(mangled+0x12) [0x...]": demangle the middle part when possible.
    auto open = line.find('(');
    auto plus = line.find('+', open == std::string::npos ? 0 : open);
    // The last test skips entries like "binary(+0x12)", which have no symbol name.
    // "app(_Z3foov+0x12)" becomes "app(foo()+0x12)"; a name that does not demangle is left as it
    // is.
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      std::string mangled = line.substr(open + 1, plus - open - 1);
      int status = 0;
      char* dem = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
      if (status == 0 && dem) line = line.substr(0, open + 1) + dem + line.substr(plus);
      std::free(dem);
    }
    out.push_back(std::move(line));
  }
  // backtrace_symbols() returns a single block, so the strings in it must not be freed one by one.
  std::free(syms);
  return out;
}

std::vector<std::string> captureStack(int skip) {
  void* frames[64];
  int n = ::backtrace(frames, 64);
  std::vector<void*> v;
  // Frame 0 is captureStack() itself, hence the + 1; a skip of 0 starts at its caller.
  for (int i = skip + 1; i < n; ++i) v.push_back(frames[i]);
  return symbolize(v);
}

}  // namespace platform::internal

namespace platform {

// Checks for sent bytes not yet acknowledged, then for a connect still awaiting its answer, which
// the byte count alone may not show. An fd on which both calls fail gives false.
bool socketSendInFlight(int fd) {
  int unacknowledged = 0;
  if (::ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0) return true;
  tcp_info info{};
  socklen_t length = sizeof info;
  return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_state == TCP_SYN_SENT;
}

}  // namespace platform
