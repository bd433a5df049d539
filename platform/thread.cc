/*
 * Threads, sleeps, descriptor waits, condition variables and semaphores, built so that blocking
 * goes through internal::park and not straight to the system. Each thread has a record that others
 * wake. A wake carries no reason, so the waits here loop: they recheck their own condition or
 * deadline and park again if the wake was not theirs. Deadlines are absolute times on the platform
 * clock, so repeated wakes do not lengthen a wait.
 */
#include "platform/thread.h"

#include <errno.h>
#include <poll.h>

#include <list>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/internal_scheduler.h"
#include "platform/runloop.h"

namespace platform {

// Shared by the Thread object and the running thread's closure, so it outlives whichever ends
// first. mu guards finished, joiners and th.
struct Thread::Control {
  std::string name;
  std::atomic<bool> cancelled{false};
  std::shared_ptr<internal::ThreadRecord> rec;
  std::mutex mu;
  bool finished = false;
  std::vector<std::shared_ptr<internal::ThreadRecord>> joiners;
  std::thread th;
};

namespace {

// Null on threads not started here. A raw pointer is enough, since the thread's closure holds the
// Control while it is set.
thread_local Thread::Control* tlControl = nullptr;
// A depth, not a flag: after two holds and one release it is 1 and the thread still counts as
// holding a lock.
thread_local int tlStoreLocks = 0;

std::shared_ptr<Thread::Control> start(std::string name, std::function<void()> fn, bool detached) {
  auto ctl = std::make_shared<Thread::Control>();
  ctl->name = name;
  // Made before the thread exists, so there is no gap in which the new thread is not yet counted.
  ctl->rec = internal::makeCountedRecord(name, false);
  auto entry = [ctl, fn = std::move(fn)] {
    internal::adoptRecord(ctl->rec);
    tlControl = ctl.get();
    runGuarded(fn);
    tlControl = nullptr;
    // Stop counting before a joiner can return, so a settle after join
    // never waits for this thread.
    internal::retireCurrent();
    std::vector<std::shared_ptr<internal::ThreadRecord>> joiners;
    {
      std::lock_guard<std::mutex> l(ctl->mu);
      // Set under the same lock that hands over the joiners: a joiner either sees finished or is
      // already in the list and gets woken.
      ctl->finished = true;
      joiners.swap(ctl->joiners);
    }
    for (auto& j : joiners) internal::wake(*j);
  };
  try {
    std::thread th(std::move(entry));
    if (detached) {
      th.detach();
    } else {
      std::lock_guard<std::mutex> l(ctl->mu);
      ctl->th = std::move(th);
    }
  } catch (const std::system_error& e) {
    // No thread will run to retire the record, so it is taken back here. th stays empty, which
    // makes a later join return at once.
    internal::discardRecord(*ctl->rec);
    reportFailure("ThreadStartFailed", "thread '" + name + "': " + e.what());
    std::lock_guard<std::mutex> l(ctl->mu);
    ctl->finished = true;
  }
  return ctl;
}

// Parks until the deadline passes; wakes meant for other waits are absorbed.
void parkUntil(const char* site, double deadline) {
  internal::ParkRequest req;
  req.site = site;
  req.deadline = deadline;
  for (;;) {
    internal::ParkResult r = internal::park(req);
    if (r != internal::ParkResult::Woken) return;
  }
}

double deadlineAfter(double timeout) {
  // A negative timeout means no deadline; 0 gives a deadline of now.
  return timeout < 0 ? internal::kForever : clock().monotonicNow() + timeout;
}

int waitOne(int fd, short events, double timeout, const char* site) {
  // poll skips negative descriptors, so without this check the call would sit until its timeout.
  if (fd < 0) {
    errno = EBADF;
    return -1;
  }
  pollfd p{fd, events, 0};
  internal::ScopedParkSite named(site);
  int r = waitPoll(&p, 1, timeout);
  // poll reports a closed descriptor as an event; it is turned into an error here so callers do
  // not take it for readiness.
  if (r > 0 && (p.revents & POLLNVAL)) {
    errno = EBADF;
    return -1;
  }
  return r > 0 ? 1 : r;
}

}  // namespace

// --- Thread ---

void Thread::detach(std::string name, std::function<void()> fn) { start(std::move(name), std::move(fn), true); }

Thread::Thread(std::string name, std::function<void()> fn) : control_(start(std::move(name), std::move(fn), false)) {}

Thread::~Thread() { join(); }

void Thread::join() {
  Control& c = *control_;
  {
    std::lock_guard<std::mutex> l(c.mu);
    // Already joined, detached or never started, so a repeated join does nothing.
    if (!c.th.joinable()) return;
  }
  // A thread waiting for its own end would never return, so it is reported and detached instead.
  if (c.rec.get() == &internal::current()) {
    reportFailure("Thread::join", "thread '" + c.name + "' tried to join itself");
    std::lock_guard<std::mutex> l(c.mu);
    c.th.detach();
    return;
  }
  internal::ParkRequest req;
  req.site = "Thread::join";
  req.waitingFor = c.rec.get();
  for (;;) {
    {
      std::lock_guard<std::mutex> l(c.mu);
      if (c.finished) break;
      // Registered again on each round, under the lock that guards finished, so the end cannot
      // slip in between the test and the registration. Duplicate entries cost only extra wakes.
      c.joiners.push_back(internal::currentShared());
    }
    if (internal::park(req) == internal::ParkResult::Deadlock) {
      // Already reported; let the thread run on by itself.
      std::lock_guard<std::mutex> l(c.mu);
      if (c.th.joinable()) c.th.detach();
      return;
    }
  }
  std::lock_guard<std::mutex> l(c.mu);
  // Joining with mu held cannot block the thread: setting finished was the last time it took mu.
  if (c.th.joinable()) c.th.join();  // the thread is past its last park
}

// Only sets a flag: a parked thread is not woken and has to poll for it.
void Thread::cancel() { control_->cancelled.store(true); }
bool Thread::isCancelled() const { return control_->cancelled.load(); }
bool Thread::currentIsCancelled() { return tlControl && tlControl->cancelled.load(); }

std::string Thread::currentName() {
  if (isMainThread()) return "main";
  return internal::nameOf(internal::current());
}

// --- Waits ---

void sleepFor(double seconds) {
  // Written as a negation so that NaN returns at once too.
  if (!(seconds > 0)) return;
  parkUntil("sleepFor", clock().monotonicNow() + seconds);
}

int waitPoll(struct pollfd* fds, unsigned long nfds, double timeout) {
  internal::ParkRequest req;
  req.site = "waitPoll";
  req.deadline = deadlineAfter(timeout);
  req.fds = fds;
  req.nfds = nfds;
  for (;;) {
    // Cleared on each round so that the count below holds no events from an earlier one.
    for (unsigned long i = 0; i < nfds; ++i) fds[i].revents = 0;
    switch (internal::park(req)) {
      case internal::ParkResult::FdReady: {
        int n = 0;
        for (unsigned long i = 0; i < nfds; ++i)
          if (fds[i].revents) ++n;
        return n;
      }
      case internal::ParkResult::TimedOut:
        return 0;
      case internal::ParkResult::Error:
        return -1;
      case internal::ParkResult::Deadlock:
        errno = EDEADLK;
        return -1;
      case internal::ParkResult::Woken:
        break;
    }
  }
}

int waitReadable(int fd, double timeout) { return waitOne(fd, POLLIN, timeout, "waitReadable"); }
int waitWritable(int fd, double timeout) { return waitOne(fd, POLLOUT, timeout, "waitWritable"); }

// --- CondVar ---

namespace {
struct Waiter {
  std::shared_ptr<internal::ThreadRecord> rec;
  std::atomic<bool> notified{false};
};
}  // namespace

struct CondVar::Impl {
  std::mutex mu;
  std::list<Waiter*> waiters;
};

CondVar::CondVar() : impl_(std::make_unique<Impl>()) {}
CondVar::~CondVar() = default;

void CondVar::wait(std::unique_lock<std::mutex>& lock) { waitUntil(lock, internal::kForever); }

bool CondVar::waitUntil(std::unique_lock<std::mutex>& lock, double deadline) {
  Waiter w;
  w.rec = internal::currentShared();
  {
    std::lock_guard<std::mutex> l(impl_->mu);
    // Queued before the caller's lock is released: a notifier that takes that lock next already
    // finds this waiter.
    impl_->waiters.push_back(&w);
  }
  lock.unlock();
  internal::ParkRequest req;
  req.site = "CondVar::wait";
  req.deadline = deadline;
  // The flag decides, not the wake, so a notification that arrives before the first park skips
  // parking.
  while (!w.notified.load()) {
    internal::ParkResult r = internal::park(req);
    if (r == internal::ParkResult::TimedOut || r == internal::ParkResult::Deadlock) break;
  }
  {
    // A notifier touches `w` only under this lock, so `w` may die after it.
    std::lock_guard<std::mutex> l(impl_->mu);
    // After a timeout the waiter must leave the list, as it lives on this stack. If a notifier got
    // in first, it has removed the entry already and the wait returns true despite the timeout.
    if (!w.notified.load()) impl_->waiters.remove(&w);
  }
  lock.lock();
  return w.notified.load();
}

bool CondVar::waitFor(std::unique_lock<std::mutex>& lock, double seconds) {
  return waitUntil(lock, nowPlus(seconds));
}

// Negative or NaN seconds count as 0: at clock 10, -3 gives a deadline of 10, whereas waitPoll
// takes -3 as forever.
double CondVar::nowPlus(double seconds) { return clock().monotonicNow() + (seconds > 0 ? seconds : 0); }

void CondVar::notifyOne() {
  std::shared_ptr<internal::ThreadRecord> rec;
  {
    std::lock_guard<std::mutex> l(impl_->mu);
    if (impl_->waiters.empty()) return;
    Waiter* w = impl_->waiters.front();
    impl_->waiters.pop_front();
    // The record is copied out because the waiter may return and destroy w as soon as mu is
    // released.
    rec = w->rec;
    w->notified.store(true);
  }
  internal::wake(*rec);
}

void CondVar::notifyAll() {
  std::vector<std::shared_ptr<internal::ThreadRecord>> recs;
  {
    std::lock_guard<std::mutex> l(impl_->mu);
    for (Waiter* w : impl_->waiters) {
      recs.push_back(w->rec);
      w->notified.store(true);
    }
    impl_->waiters.clear();
  }
  for (auto& r : recs) internal::wake(*r);
}

// --- Semaphore ---

Semaphore::Semaphore(long initial) : count_(initial) {}

void Semaphore::signal() {
  std::lock_guard<std::mutex> l(m_);
  ++count_;
  // Notified with m_ held, so a waiter cannot take the count and return while cv_ is still in use
  // here.
  cv_.notifyOne();
}

void Semaphore::wait() {
  internal::ScopedParkSite site("Semaphore::wait");
  std::unique_lock<std::mutex> l(m_);
  cv_.wait(l, [&] { return count_ > 0; });
  --count_;
}

bool Semaphore::waitFor(double seconds) {
  internal::ScopedParkSite site("Semaphore::wait");
  std::unique_lock<std::mutex> l(m_);
  // On a timeout the count is left untouched.
  if (!cv_.waitFor(l, seconds, [&] { return count_ > 0; })) return false;
  --count_;
  return true;
}

// --- Store locks ---

void markStoreLockHeld(bool held) { tlStoreLocks += held ? 1 : -1; }
bool storeLockHeld() { return tlStoreLocks > 0; }

void checkNoStoreLockHeld(const char* what) {
  if (storeLockHeld())
    reportFailure("StoreLockHeld", std::string(what) + " on thread '" + Thread::currentName() +
                                       "' while holding a store lock");
}

}  // namespace platform
